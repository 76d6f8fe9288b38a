#include "workspace/form_start.h"
TForm_Start::TForm_Start(QWidget* parent) : QWidget(parent) {}
