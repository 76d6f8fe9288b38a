#pragma once

#include <QApplication>
#include <QTranslator>
#include <exception>
#include <string>

// The application object. An error that escapes an event handler ends that handler only: it is
// shown in a message box and the application goes on.
class TApplication : public QApplication {
    Q_OBJECT
public:
    TApplication(int& argc, char** argv);
    bool notify(QObject* receiver, QEvent* event) override;

private:
    // Qt's own French texts: the buttons of message boxes and the file and colour choosers.
    QTranslator FQtTranslation;
};

// The default report of an unhandled error: a message box with the error's text.
void ReportUnhandledError(const std::string& message);
void ReportUnhandledError(const std::exception& error);
