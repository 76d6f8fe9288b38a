#include "measures/form_measures_n.h"

#include "app/call_trace.h"

TForm_Measures_n::TForm_Measures_n(QWidget* parent) : QWidget(parent) {
    setObjectName("Form_Measures_n");
    setWindowTitle(QString::fromUtf8("ZOBALU - Mesures"));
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
