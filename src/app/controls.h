#pragma once

#include <QFrame>
#include <QLabel>
#include <QString>
#include <QValidator>

// Small controls the windows are built from: a picture and a caption that can be clicked, and a
// plain panel. Each carries an integer Tag, as the windows tell their run-time controls apart by
// it.

class TImage : public QLabel {
    Q_OBJECT
public:
    explicit TImage(QWidget* parent = nullptr);
    int Tag = 0;
    // Loads the picture from a file; false when the file is missing or not a readable image.
    bool LoadFromFile(const QString& path);
signals:
    void clicked(QObject* sender);
    void doubleClicked(QObject* sender);

protected:
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
};

class TLabel : public QLabel {
    Q_OBJECT
public:
    explicit TLabel(const QString& caption = QString(), QWidget* parent = nullptr);
    int Tag = 0;
signals:
    void clicked(QObject* sender);

protected:
    void mouseReleaseEvent(QMouseEvent* event) override;
};

class TPanel : public QFrame {
    Q_OBJECT
public:
    explicit TPanel(QWidget* parent = nullptr);
    int Tag = 0;
};

// Keeps out of a line edit the characters that would break the board command its text goes into
// ("%", "$", CR, LF and the field's own separators). Typed, pasted or dropped text is filtered
// alike: the other characters are kept, the forbidden ones dropped.
class TCommandTextValidator : public QValidator {
    Q_OBJECT
public:
    explicit TCommandTextValidator(const QString& alsoForbidden, QObject* parent = nullptr);
    State validate(QString& input, int& pos) const override;

private:
    QString FForbidden;
};
