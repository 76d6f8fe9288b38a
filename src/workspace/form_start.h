#pragma once
#include <QWidget>
class TForm_Start : public QWidget {
    Q_OBJECT
public:
    explicit TForm_Start(QWidget* parent = nullptr);
};
