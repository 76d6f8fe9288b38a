#include "app/application.h"

#include <QLibraryInfo>

#include "app/dialogs.h"

TApplication::TApplication(int& argc, char** argv) : QApplication(argc, argv) {
    // The interface is French whatever the system's language, Qt's standard buttons and dialogs
    // included. Their texts come with Qt (Debian package qt6-translations-l10n); without them
    // those stay in English and nothing else changes.
    if (FQtTranslation.load(QStringLiteral("qtbase_fr"),
                            QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        installTranslator(&FQtTranslation);
}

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
