#include "measures/form_measures_n.h"

#include <QPushButton>

#include "app/call_trace.h"

TForm_Measures_n::TForm_Measures_n(QWidget* parent) : QWidget(parent) {
    setObjectName("Form_Measures_n");
    setWindowTitle(QString::fromUtf8("ZOBALU - Mesures"));

    Button_Mesure = new QPushButton(QStringLiteral("Mesurer"), this);
    Button_Mesure->setObjectName("Button_Mesure");
    Button_Mesure->setEnabled(false);
}

void TForm_Measures_n::ProgramBoardMeasures() {
    TraceCall("Form_Measures_n.ProgramBoardMeasures");
}

void TForm_Measures_n::BuildChannelControls() {
    TraceCall("Form_Measures_n.BuildChannelControls");
}

void TForm_Measures_n::BuildCharts() {
    TraceCall("BuildCharts");
}

void TForm_Measures_n::SetMissionLayout() {
    TraceCall("SetMissionLayout");
}

void TForm_Measures_n::SetPreparationLayout() {
    TraceCall("SetPreparationLayout");
}

void TForm_Measures_n::ApplyChannelColors() {
    TraceCall("Form_Measures_n.ApplyChannelColors");
}

void TForm_Measures_n::RunAcquisition() {
    TraceCall("Form_Measures_n.RunAcquisition");
}

void TForm_Measures_n::SaveRecordFile() {
    TraceCall("Form_Measures_n.SaveRecordFile");
}

void TForm_Measures_n::FormActivate() {
    TraceCall("Form_Measures_n.FormActivate");
}

void HandleMeasureLine(const std::string&) {
    TraceCall("HandleMeasureLine");
}
