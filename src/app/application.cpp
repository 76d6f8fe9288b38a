#include "app/application.h"

#include "app/dialogs.h"

TApplication::TApplication(int& argc, char** argv) : QApplication(argc, argv) {}

bool TApplication::notify(QObject* receiver, QEvent* event) {
    try {
        return QApplication::notify(receiver, event);
    } catch (const std::exception& error) {
        ReportUnhandledError(error);
    } catch (...) {
        ReportUnhandledError("Erreur inconnue");
    }
    return false;
}

void ReportUnhandledError(const std::string& message) {
    ShowError(QStringLiteral("ZOBALU"), QString::fromStdString(message));
}

void ReportUnhandledError(const std::exception& error) {
    ReportUnhandledError(error.what());
}
