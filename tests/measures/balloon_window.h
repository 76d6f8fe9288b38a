#pragma once

// The balloon measure window of a project "Vol" as the project loading leaves it: a temporary
// home, the twelve windows, a frame protocol filled in directly, and the display file of the
// project.

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "support/app_windows.h"
#include "support/temp_home.h"

class QCheckBox;
class QWidget;
class TLabel;
class TPanel;

class BalloonWindow {
public:
    explicit BalloonWindow(const std::string& projectType = "Ballon");
    ~BalloonWindow();

    // Channels 1 to n of the protocol: name and format code.
    void SetProtocol(const std::vector<std::pair<std::string, int>>& channels);
    // n channels named "Voie1" ... all INTEGER.
    void SetMeasureChannels(int n);
    // What loading the project does to the window: reset, columns (which read the display
    // file), graphs.
    void Load();

    std::string DisplayFilePath() const;
    void WriteDisplayFile(const std::string& bytes);
    std::string DisplayFileBytes() const;

    // Colour chooser answers: the colour to choose, or nothing for a cancel.
    void AnswerColoursWith(std::optional<unsigned> colour) { FColour = colour; }
    int ColourRequests() const { return FColourRequests; }

    const std::vector<TDialogRequest>& Dialogs() const { return FWindows.Dialogs(); }
    TempHome& Home() { return FHome; }

private:
    TempHome FHome;
    AppWindows FWindows;
    std::optional<unsigned> FColour;
    int FColourRequests = 0;
};

// The window's run-time controls of channel k.
TLabel* NameLabel(int k);
TPanel* Swatch(int k);
QCheckBox* GraphCheck(int k);
// A window control by its object name.
template <typename T>
T* Control(const char* name);

// The colour of a panel ($00BBGGRR) and the text colour of a label.
unsigned PanelColour(const QWidget* panel);
unsigned TextColour(const QWidget* label);

#include "app/forms.h"
#include "measures/form_8measures.h"

template <typename T>
T* Control(const char* name) {
    return Form_8Measures->findChild<T*>(name);
}
