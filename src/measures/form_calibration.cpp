/*
 * Creates the calibration window with only its object name and caption.
 */
#include "measures/form_calibration.h"

TForm_Calibration::TForm_Calibration(QWidget* parent) : QWidget(parent) {
    setObjectName("Form_Calibration");
    setWindowTitle(QString::fromUtf8("ZOBALU - Calibration"));
}
