/*
 * Builds the update window and runs its three steps as a small state machine on FStep, driven by
 * Timer_Update. Each tick sets the previous step's final colour, turns the next step navy and
 * hands that step's call to RunStep. RunStep stops the timer, runs the call, records any refusal,
 * advances FStep and restarts the timer. Steps 3 and 4 close the run, and the window is hidden
 * only when no step failed. FFailed and Label_UpdateReason are state shared by RunStep, EndStep
 * and FitReasons, and ResetSteps empties both.
 */
#include "settings/form_update.h"

#include <QGroupBox>
#include <QGuiApplication>
#include <QLabel>
#include <QScreen>
#include <QTimer>
#include <algorithm>
#include <string>

#include "app/call_trace.h"
#include "app/forms.h"
#include "measures/form_8measures.h"
#include "measures/form_measures_n.h"
#include "settings/form_gsm.h"
#include "settings/form_radio.h"
#include "settings/form_settings_look.h"
#include "workspace/form_start.h"

using namespace settings_look;

namespace {

constexpr int kStepInterval = 500;
constexpr int kWidth = 280;
constexpr int kMargin = 6;
constexpr int kReasonWidth = 260;
constexpr int kReasonHeight = 60;
// ToolkitColour reads $00BBGGRR, so 0x0000FF below is red and 0x800000 is navy.
const QColor kSilver = ToolkitColour(0xC0C0C0);  // waiting
const QColor kNavy = ToolkitColour(0x800000);    // under way
const QColor kGreen = ToolkitColour(0x008000);   // done
const QColor kRed = ToolkitColour(0x0000FF);     // refused

QLabel* StepLabel(QWidget* parent, const char* name, const QString& caption, int top) {
    auto* label = new QLabel(caption, parent);
    label->setObjectName(name);
    label->setGeometry(24, top, 230, 22);
    QFont font = label->font();
    font.setBold(true);
    label->setFont(font);
    SetFontColour(label, kSilver);
    return label;
}

}  // namespace

TForm_Update::TForm_Update(QWidget* parent) : QWidget(parent) {
    setObjectName("Form_Update");
    setWindowTitle(QString::fromUtf8("Update"));
    // A first height; FitReasons sets it again from the reasons' height.
    setFixedSize(kWidth, 200);

    GroupBox_Update = new QGroupBox(QString::fromUtf8("Mise à jour carte Zobalu"), this);
    GroupBox_Update->setObjectName("GroupBox_Update");
    GroupBox_Update->setGeometry(10, 10, 260, 120);
    Label_UpdateFrequency = StepLabel(GroupBox_Update, "Label_UpdateFrequency",
                                      QString::fromUtf8("Fréquence Radio"), 26);
    Label_UpdateSDX =
        StepLabel(GroupBox_Update, "Label_UpdateSDX", QString::fromUtf8("Paramètres SD & Ext"), 56);
    Label_UpdateGSM =
        StepLabel(GroupBox_Update, "Label_UpdateGSM", QString::fromUtf8("Paramètres GSM"), 86);

    Label_UpdateReason = new QLabel(this);
    Label_UpdateReason->setObjectName("Label_UpdateReason");
    Label_UpdateReason->setGeometry(10, 134, kReasonWidth, kReasonHeight);
    Label_UpdateReason->setWordWrap(true);
    Label_UpdateReason->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    SetFontColour(Label_UpdateReason, kRed);

    Timer_Update = new QTimer(this);
    Timer_Update->setObjectName("Timer_Update");
    Timer_Update->setInterval(kStepInterval);
    connect(Timer_Update, &QTimer::timeout, this, &TForm_Update::Timer_UpdateTimer);

    // Centred on the primary screen's free area; with no screen the window stays where it is.
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
    FormCreate();
}

void TForm_Update::FormCreate() {
    SilverLabels();
    FStep = 0;
}

void TForm_Update::SilverLabels() {
    for (QLabel* label : {Label_UpdateFrequency, Label_UpdateSDX, Label_UpdateGSM})
        SetFontColour(label, kSilver);
}

void TForm_Update::ResetSteps() {
    TraceCall("ResetSteps");
    SilverLabels();
    FStep = 0;
    FFailed.clear();
    Label_UpdateReason->clear();
    FitReasons();
}

void TForm_Update::FitReasons() {
    // Every reason stays readable, however many steps were refused: the window grows to them.
    const int height = std::max(kReasonHeight, Label_UpdateReason->heightForWidth(kReasonWidth));
    Label_UpdateReason->resize(kReasonWidth, height);
    setFixedSize(kWidth, Label_UpdateReason->y() + height + kMargin);
}

template <typename Call>
void TForm_Update::RunStep(QLabel* label, Call call) {
    // The interval is restarted only after the call, so the next step always comes 500 ms after
    // the call returns.
    Timer_Update->stop();
    // The call may block the thread: show the step under way first.
    GroupBox_Update->repaint();
    std::string reason;
    if (!call(reason)) {
        FFailed.push_back(label);
        SetFontColour(label, kRed);
        // Each refusal adds one line such as "Paramètres GSM : reason" below the previous ones.
        const QString line = label->text() + QStringLiteral(" : ") + QString::fromStdString(reason);
        const QString before = Label_UpdateReason->text();
        Label_UpdateReason->setText(before.isEmpty() ? line : before + '\n' + line);
        FitReasons();
    }
    // The step advances even when refused, so the run always goes through all three steps.
    ++FStep;
    Timer_Update->setInterval(kStepInterval);
    Timer_Update->start();
}

void TForm_Update::EndStep(QLabel* label) {
    const bool failed = std::find(FFailed.begin(), FFailed.end(), label) != FFailed.end();
    SetFontColour(label, failed ? kRed : kGreen);
}

void TForm_Update::Timer_UpdateTimer() {
    switch (FStep) {
        case 0:
            // A new run: the reasons of the last one no longer hold.
            FFailed.clear();
            Label_UpdateReason->clear();
            // Shrinks the window back to its 200-pixel height after a run that showed reasons.
            FitReasons();
            // Navy is set before RunStep so that its repaint shows the step under way.
            SetFontColour(Label_UpdateFrequency, kNavy);
            RunStep(Label_UpdateFrequency,
                    [](std::string& reason) { return Form_Radio->SendRadioSettings(&reason); });
            break;
        case 1:
            EndStep(Label_UpdateFrequency);
            SetFontColour(Label_UpdateSDX, kNavy);
            RunStep(Label_UpdateSDX, [](std::string& reason) {
                const std::string& type = Form_Start->FProjectType;
                // Ballon and Pludo2 use the eight-measure window and Fusee the other measure
                // window; any other project type sends nothing and counts as done, in green.
                if (type == "Ballon" || type == "Pludo2")
                    return Form_8Measures->ProgramBoardMeasures(&reason);
                if (type == "Fusee") return Form_Measures_n->ProgramBoardMeasures(&reason);
                return true;
            });
            break;
        case 2:
            EndStep(Label_UpdateSDX);
            SetFontColour(Label_UpdateGSM, kNavy);
            RunStep(Label_UpdateGSM,
                    [](std::string& reason) { return Form_GSM->ProgramGSM(&reason); });
            break;
        case 3:
            EndStep(Label_UpdateGSM);
            // The timer keeps running, so the last label shows its colour for one more interval
            // before the run ends.
            FStep = 4;
            break;
        case 4:
            // Back to 0 so that the next start of the timer begins a new run.
            FStep = 0;
            Timer_Update->stop();
            // A refused step stays on show with its reason until the user closes the window.
            if (FFailed.empty()) hide();
            break;
        default:
            break;
    }
}
