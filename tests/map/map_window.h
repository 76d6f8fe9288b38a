#pragma once

#include <QDir>
#include <QLabel>
#include <QLocale>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "app/forms.h"
#include "map/form_localisation.h"
#include "support/app_windows.h"
#include "support/temp_home.h"
#include "workspace/form_start.h"

// The windows as the program creates them, with a "Ballon" project's maps folder prepared as
// the main window prepares it (map number 0), in a temporary home. The map window writes and
// counts its pages; only the browser test shows them (MapView::Browser).
class MapWindow {
public:
    explicit MapWindow(MapView map = MapView::Hidden) : FLocale(QLocale()), FWindows(map) {
        Form_Start->FUserDir = FHome.Home();
        Form_Start->FMapsFolder = FHome.Home() + "Vol_Maps/";
        QDir().mkpath(QString::fromStdString(Form_Start->FMapsFolder));
        Form_localisation->FMapsStem = Form_Start->FMapsFolder + "Vol_Maps";
        Form_localisation->FMapNumber = 0;
    }
    ~MapWindow() { QLocale::setDefault(FLocale); }

    static TForm_localisation* Map() { return Form_localisation; }
    std::string MapsFolder() const { return Form_Start->FMapsFolder; }
    std::string PagePath(const char* name) const { return MapsFolder() + name; }
    std::string Home() const { return FHome.Home(); }
    const std::vector<TDialogRequest>& Dialogs() const { return FWindows.Dialogs(); }

    static std::string ReadBytes(const std::string& path) {
        std::ifstream in(path, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }
    // The point lines of a page ("[lat,lng]," or "[lat,lng]"), in order.
    static std::vector<std::string> PointLines(const std::string& page) {
        std::vector<std::string> points;
        std::size_t from = 0;
        while ((from = page.find("\r\n        [", from)) != std::string::npos) {
            from += 2;
            const std::size_t end = page.find("\r\n", from);
            points.push_back(page.substr(from + 8, end - from - 8));
        }
        return points;
    }
    static std::string Text(const QLabel* label) { return label->text().toStdString(); }

private:
    QLocale FLocale;
    TempHome FHome;
    AppWindows FWindows;
};
