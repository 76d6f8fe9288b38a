// Localisation window: map settings, chart panel, test point and test track, RESET.
#include <QAction>
#include <QCheckBox>
#include <QColorDialog>
#include <QComboBox>
#include <QFrame>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QLineSeries>
#include <QPushButton>
#include <QSlider>
#include <QTimer>

#include "app/dialogs.h"
#include "app/forms.h"
#include "console/form_base.h"
#include "map/form_localisation.h"

namespace {

// The built-in test track: a climb from 703 m to 1006 m, one line every 10 seconds.
const char* const kTestTrack[] = {
    "#G090615;100336;4254.07700N;00021.42790E;00703;10",
    "#G090615;100346;4254.06611N;00021.43070E;00704;10",
    "#G090615;100356;4254.02622N;00021.41950E;00713;10",
    "#G090615;100406;4253.98044N;00021.40820E;00735;10",
    "#G090615;100416;4253.93655N;00021.39340E;00771;10",
    "#G090615;100426;4253.89600N;00021.38420E;00804;10",
    "#G090615;100436;4253.85222N;00021.37190E;00836;10",
    "#G090615;100446;4253.80711N;00021.35450E;00875;10",
    "#G090615;100456;4253.76877N;00021.33690E;00921;10",
    "#G090615;100506;4253.72588N;00021.32090E;00962;10",
    "#G090615;100516;4253.68144N;00021.29470E;01006;11",
};
// The number of lines in kTestTrack. Timer_MapTestTimer feeds steps 2 to this value and resets the
// map at the step after it.
constexpr int kTestTrackSteps = 11;

// Text that is not a whole number, such as an empty label or "-----", gives 0. So FRefreshTicks or
// FTrackLength become 0 when their label holds no number.
int LabelInteger(const QLabel* label) {
    bool ok = false;
    const int value = label->text().trimmed().toInt(&ok);
    return ok ? value : 0;
}

// A typed position in the model's layout "xxxx.xxxxxN;xxxxx.xxxxxE": the positions of a GPS
// line read it right only then.
bool PositionFitsModel(const std::string& text) {
    // In the model, 'd' needs a digit, 'H' needs N or S and 'V' needs E or W. Every other
    // character ('.' and ';') must match exactly. The size test comes first, so the loop never
    // reads past either string. For example, "4254.07700N;00021.42790E" has 24 characters and
    // fits.
    static const char model[] = "dddd.dddddH;ddddd.dddddV";
    if (text.size() != sizeof model - 1) return false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        switch (model[i]) {
            case 'd':
                if (c < '0' || c > '9') return false;
                break;
            case 'H':
                if (c != 'N' && c != 'S') return false;
                break;
            case 'V':
                if (c != 'E' && c != 'W') return false;
                break;
            default:
                if (c != model[i]) return false;
        }
    }
    return true;
}

}  // namespace

// ---- map settings

void TForm_localisation::TrackBar_ZoomChange() {
    Label_Zoom->setText(QString::number(TrackBar_Zoom->value()));
}

void TForm_localisation::TrackBar_ZoomMouseUp() {
    // One write short of FRefreshTicks, so the write below completes the interval and the new zoom
    // shows at once.
    FRefreshCount = FRefreshTicks - 1;
    WriteMapPage();
}

void TForm_localisation::CheckBox_AllTheTrackChange() {
    FWholeTrack = CheckBox_AllTheTrack->isChecked();
}

void TForm_localisation::TrackBar_TrackLengthChange() {
    FTrackLength = TrackBar_TrackLength->value();
    Label_TrackLength->setText(QString::number(FTrackLength));
}

void TForm_localisation::ComboBox_RateChange() {
    const QString text = ComboBox_Rate->currentText();
    const struct {
        const char* choice;
        const char* writes;
    } rates[] = {{"10 s", "5"}, {"20 s", "10"}, {"30 s", "15"}, {"60 s", "30"}};
    for (const auto& rate : rates)
        if (text == QLatin1String(rate.choice)) Label_Rate->setText(QLatin1String(rate.writes));
    FRefreshTicks = LabelInteger(Label_Rate);
}

void TForm_localisation::Panel_TrackColorClick() {
    // The dialog opens on the panel's colour. Cancelling keeps that colour, but FTrackColor is
    // still re-read from the panel and the page may still be written.
    ColorDialog->setCurrentColor(Panel_TrackColor->palette().color(QPalette::Window));
    if (ColorDialog->exec() == QDialog::Accepted) {
        QPalette palette = Panel_TrackColor->palette();
        palette.setColor(QPalette::Window, ColorDialog->currentColor());
        Panel_TrackColor->setPalette(palette);
    }
    FTrackColor = TrackColorHtml();
    // Two writes short of the interval. The write below, made only once the map has more than one
    // point, uses one of them, and the write after it reaches the interval.
    FRefreshCount = FRefreshTicks - 2;
    if (FPointCount > 1) WriteMapPage();
}

void TForm_localisation::RadioButton_SatelliteChange() {
    FRefreshCount = FRefreshTicks - 1;
    WriteMapPage();
}

void TForm_localisation::RadioButton_StreetMapChange() {
    FRefreshCount = FRefreshTicks - 1;
    WriteMapPage();
}

void TForm_localisation::Button_PauseTrackClick() {
    // The button text holds the state. "Pause" means tracking is on, so this click stops it; any
    // other text turns tracking back on.
    if (Button_PauseTrack->text() == QLatin1String("Pause")) {
        FTracking = false;
        Button_PauseTrack->setText(QStringLiteral("Reprendre"));
    } else {
        FTracking = true;
        Button_PauseTrack->setText(QStringLiteral("Pause"));
    }
}

void TForm_localisation::Button_ParametersClick() {
    // A height of exactly 50 is the collapsed panel. Any other height counts as expanded, so the
    // click collapses it.
    if (Panel_LocalisationData->height() == 50) {
        Panel_LocalisationData->setFixedHeight(150);
        Button_Parameters->setText(QStringLiteral("Cacher param."));
    } else {
        Panel_LocalisationData->setFixedHeight(50);
        Button_Parameters->setText(QStringLiteral("Voir param."));
        // The browser takes the room at once, so the page is drawn for its new height.
        if (layout()) layout()->activate();
        FRefreshCount = FRefreshTicks - 1;
        WriteMapPage();
    }
    Panel_LocalisationData->update();
}

// ---- altitude chart panel

void TForm_localisation::MenuItem1Click() {
    // Grows by 100 in each direction only while narrower than 480, so widths run 280, 380, 480.
    // MenuItem2Click undoes this while wider than 280.
    if (Panel_GraphAltitude->width() < 480)
        Panel_GraphAltitude->resize(Panel_GraphAltitude->width() + 100,
                                    Panel_GraphAltitude->height() + 100);
}

void TForm_localisation::MenuItem2Click() {
    if (Panel_GraphAltitude->width() > 280)
        Panel_GraphAltitude->resize(Panel_GraphAltitude->width() - 100,
                                    Panel_GraphAltitude->height() - 100);
}

void TForm_localisation::Panel_GraphAltitudeMouseDown(int X, int Y) {
    FDragStartX = X;
    FDragStartY = Y;
    FDragging = true;
}

void TForm_localisation::Panel_GraphAltitudeMouseMove(int X, int Y) {
    if (!FDragging) return;
    // Shifts the panel by the distance the pointer moved from the press point, but only between a
    // press and its release.
    Panel_GraphAltitude->move(Panel_GraphAltitude->x() + X - FDragStartX,
                              Panel_GraphAltitude->y() + Y - FDragStartY);
}

void TForm_localisation::Panel_GraphAltitudeMouseUp() {
    FDragging = false;
}

// ---- test point and test track

void TForm_localisation::Button_MapPositionClick() {
    const std::string position = Edit_MapPosition->text().toStdString();
    // A malformed position is refused before any map state changes.
    if (!PositionFitsModel(position)) {
        ShowMessage(QString::fromUtf8("Position refusée : tapez-la comme le modèle "
                                      "xxxx.xxxxxN;xxxxx.xxxxxE (degrés et minutes avec cinq "
                                      "décimales, N ou S ; degrés et minutes avec cinq "
                                      "décimales, E ou W)."),
                    this);
        return;
    }
    // Test mode makes the first StartNewMap name the test page. Clearing it before the second call
    // means the next map gets a numbered page again.
    FTestMode = true;
    StartNewMap();
    // Fixed date, time and altitude 100, with 10 satellites. That is more than three, so
    // AddGPSPoint can make it the newest map point while tracking is on.
    const std::string line = "#G010116;120000;" + position + ";00100;10";
    FRefreshCount = FRefreshTicks - 1;
    AddGPSPoint(line, 1);
    FTestMode = false;
    StartNewMap();
}

void TForm_localisation::Button_LoadMapClick() {
    if (Button_LoadMap->text() == QLatin1String("Load map")) {
        FTestMode = true;
        StartNewMap();
        FRefreshCount = FRefreshTicks - 1;
        // The first line becomes index 1 and is kept as FLastGPSFrame, so RESET replays it.
        // FTestStep 2 makes the first timer tick feed the second line.
        AddGPSPoint(kTestTrack[0], 1);
        FLastGPSFrame = kTestTrack[0];
        FTestStep = 2;
        Button_LoadMap->setText(QStringLiteral("Stop test"));
        Timer_MapTest->start();
    } else {
        Timer_MapTest->stop();
        FTestMode = false;
        StartNewMap();
        Button_LoadMap->setText(QStringLiteral("Load map"));
    }
}

void TForm_localisation::EndTestTrack() {
    // With the timer stopped and test mode off, there is no test track to end.
    if (!Timer_MapTest->isActive() && !FTestMode) return;
    Timer_MapTest->stop();
    FTestMode = false;
    Button_LoadMap->setText(QStringLiteral("Load map"));
}

void TForm_localisation::Timer_MapTestTimer() {
    FRefreshCount = FRefreshTicks - 1;
    // Steps 2 to 11 feed kTestTrack[step - 1] as track index step. Step 12 resets the map and sets
    // FTestStep to 0. After the increment, the next tick runs at step 1, which only increments,
    // and then the track restarts from its second line.
    if (FTestStep >= 2 && FTestStep <= kTestTrackSteps) {
        AddGPSPoint(kTestTrack[FTestStep - 1], FTestStep);
    } else if (FTestStep == kTestTrackSteps + 1) {
        Button_ResetMapClick();
        FTestStep = 0;
    }
    ++FTestStep;
}

// ---- RESET

void TForm_localisation::Button_ResetMapClick() {
    // RESET returns the chart and counters to a first-point state. Length and rate are taken again
    // from their labels, so they match the controls.
    FWholeTrack = true;
    FAltitudeCurve->Clear();
    LineSeries_Level1->setColor(QColor(0xF0, 0xF0, 0xF0));
    LineSeries_SendSMS->setColor(QColor(0xF0, 0xF0, 0xF0));
    Form_Base->Label_NextSMSChrono->setText(QStringLiteral("-----"));
    SetAltitudeChartBackColor(QColor(0xF0, 0xF0, 0xF0));
    FPointCount = 1;
    // The main window's GPS index restarts at 1 together with FPointCount.
    Form_Base->FGpsIndex = 1;
    FTrackLength = LabelInteger(Label_TrackLength);
    FRefreshTicks = LabelInteger(Label_Rate);
    FRefreshCount = FRefreshTicks - 2;
    FTestStep = 2;
    // Replays the last received GPS line as point 1, so the new map starts where the balloon was
    // last seen. It is skipped when no line has arrived yet.
    if (!FLastGPSFrame.empty()) AddGPSPoint(FLastGPSFrame, 1);
    // Puts the movable chart panel back at its starting place.
    Panel_GraphAltitude->move(50, 50);
}
