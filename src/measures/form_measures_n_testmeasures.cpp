// The rocket measure window: test measures asked of a connected board, one or a series.

#include <QLabel>
#include <QLineEdit>
#include <QLineSeries>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>
#include <stdexcept>

#include "app/call_trace.h"
#include "app/controls.h"
#include "app/forms.h"
#include "console/form_base.h"
#include "console/station_protocol.h"
#include "measures/form_measures_n.h"
#include "serial/serial_port.h"
#include "workspace/text_helpers.h"

namespace {

// The number typed in an edit box; a text that is not one is an error for the user to see.
int TypedInteger(const QLineEdit* edit) {
    // Values past ±2147483647 are refused like non-numbers, so the cast to int below cannot
    // overflow.
    long long value = 0;
    if (!TryReadInteger(edit->text().toStdString(), value) || value < -2147483647 ||
        value > 2147483647)
        throw std::invalid_argument(QString::fromUtf8("« %1 » n'est pas un nombre entier valide.")
                                        .arg(edit->text())
                                        .toStdString());
    return static_cast<int>(value);
}

// The link state is set before the write, so the board's answer is handled as a test measure.
void SendTestRequest() {
    Form_Base->FLinkState = lsTestMeasure;
    Form_Base->SerialPort->WriteData(StationCommand::TestMeasureRocket());
}

}  // namespace

void TForm_Measures_n::RadioButton_ManuelClick() {
    Label_NMesuresTitle->setEnabled(false);
    Edit_nFrames->setEnabled(false);
    Button_Mesure->setText(QStringLiteral("Mesure"));
}

void TForm_Measures_n::RadioButton_AutomatiqueClick() {
    Label_NMesuresTitle->setEnabled(true);
    Edit_nFrames->setEnabled(true);
    Button_Mesure->setText(QStringLiteral("Start"));
    // Reading the box here means a text that is no number throws as soon as this mode is chosen.
    FTestTotal = TypedInteger(Edit_nFrames);
    FTestRemaining = FTestTotal;
}

void TForm_Measures_n::Edit_nFramesKeyPress(int key) {
    if (key != 13) return;
    FTestTotal = TypedInteger(Edit_nFrames);
    FTestRemaining = FTestTotal;
}

void TForm_Measures_n::Button_MesureClick() {
    if (RadioButton_Manuel->isChecked()) {
        SendTestRequest();
        return;
    }
    // The button caption is the series state: "Start" means no series is running, "Stop" means the
    // timer is sending.
    if (Button_Mesure->text() == QStringLiteral("Start")) {
        FTestTotal = TypedInteger(Edit_nFrames);
        FTestRemaining = FTestTotal;
        Button_Mesure->setText(QStringLiteral("Stop"));
        Timer_TestMeasures->start();
    } else {
        // The timer counts the box down, so a stop puts the typed total back.
        Edit_nFrames->setText(QString::number(FTestTotal));
        Button_Mesure->setText(QStringLiteral("Start"));
        Timer_TestMeasures->stop();
    }
}

// One request per tick. With a total of 3 the box shows 2, 1, then 0, and then 3 again for the
// next series.
void TForm_Measures_n::Timer_TestMeasuresTimer() {
    SendTestRequest();
    FTestRemaining -= 1;
    Edit_nFrames->setText(QString::number(FTestRemaining));
    if (FTestRemaining != 0) return;
    Timer_TestMeasures->stop();
    Button_Mesure->setText(QStringLiteral("Start"));
    Edit_nFrames->setText(QString::number(FTestTotal));
    FTestRemaining = FTestTotal;
    // The answer to this last request arrives in this state and is dropped.
    Form_Base->FLinkState = lsIgnore;
}

void TForm_Measures_n::ShowMeasureLine(const std::string& line) {
    for (int i = 1; i <= FUsedChannelCount; ++i) {
        // Channel i is the four characters from offset 5i-3: channel 1 at 2 to 5, channel 2 at 7
        // to 10.
        const std::string text = line.substr(static_cast<std::size_t>(5 * i - 3), 4);
        long long value = 0;
        // A field that does not read as a number is plotted as 0, but its label still shows the
        // raw text.
        if (!TryReadInteger(text, value)) value = 0;
        if (i <= kPages && FSeries[i]) FSeries[i]->append(FPlotX, static_cast<qreal>(value));
        if (FValueLabels[i]) FValueLabels[i]->setText(QString::fromStdString(text));
    }
    // At x = 1000 the clean-curves handler runs; otherwise x moves by one per line.
    if (FPlotX == 1000) {
        Image_CleanCurvesClick();
    } else {
        FPlotX += 1;
    }
}

void HandleMeasureLine(const std::string& line) {
    TraceCall("HandleMeasureLine");
    TForm_Measures_n* window = Form_Measures_n;
    // With 3 channels only 17-character lines are taken. Any other length is dropped without being
    // counted or marked as a good frame.
    if (line.size() != static_cast<std::size_t>(5 * window->FUsedChannelCount + 2)) return;
    Form_Base->FGoodFrame = true;
    window->ShowMeasureLine(line);
    Form_Base->FFramesReceived += 1;
}
