/*
 * Makes the bare splash window with its object name and title.
 */
#include "app/form_splash.h"

TForm_Splash::TForm_Splash(QWidget* parent) : QWidget(parent) {
    setObjectName("Form_Splash");
    setWindowTitle(QString::fromUtf8("ZOBALU"));
}
