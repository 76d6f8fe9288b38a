// Qt's own boxes and choosers speak the interface's French: every message box, file chooser and
// colour chooser of the program, shown for real as a user sees it, names its buttons in French.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QDialog>
#include <QDialogButtonBox>
#include <QTimer>
#include <functional>
#include <map>
#include <string>

#include "app/colour_dialog.h"
#include "app/dialogs.h"

namespace {

using TButtons = std::map<QDialogButtonBox::StandardButton, std::string>;

// The standard buttons of the modal window that `show` opens, each with its text without the
// shortcut's "&", read once the window is up; the window is then cancelled so that `show`
// returns.
TButtons ButtonsShownBy(const std::function<void()>& show) {
    TButtons buttons;
    QTimer poll;
    poll.setInterval(10);
    QObject::connect(&poll, &QTimer::timeout, [&] {
        auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        if (!dialog) return;
        poll.stop();
        if (auto* box = dialog->findChild<QDialogButtonBox*>())
            for (QAbstractButton* button : box->buttons())
                buttons[box->standardButton(button)] = button->text().remove('&').toStdString();
        dialog->reject();
    });
    poll.start();
    show();
    return buttons;
}

struct TDialogCase {
    const char* shown;
    std::function<void()> show;
    TButtons expected;
};

}  // namespace

TEST(StandardDialogs, ShowTheirButtonsInFrench) {
    using B = QDialogButtonBox;
    const TDialogCase cases[] = {
        {"Yes/No question",
         [] { AskYesNo("Confirmation", "Intégrer la carte connectée dans votre projet ?"); },
         {{B::Yes, "Oui"}, {B::No, "Non"}}},
        {"OK/Cancel question",
         [] { AskOkCancel("Effacement", "Vous confirmez l'effacement du projet P ?"); },
         {{B::Ok, "OK"}, {B::Cancel, "Annuler"}}},
        {"No/OK/Cancel question",
         [] { AskNoOkCancel("Fichier Projet", "Ecraser le fichier existant ?"); },
         {{B::No, "Non"}, {B::Ok, "OK"}, {B::Cancel, "Annuler"}}},
        {"folder chooser",
         [] {
             TFileDialog chooser(TFileDialogKind::Directory);
             chooser.Title = "Exportation du projet \"P\"";
             chooser.Execute();
         },
         {{B::Open, "Choisir"}, {B::Cancel, "Annuler"}}},
        {"file chooser",
         [] {
             TFileDialog chooser(TFileDialogKind::OpenFile);
             chooser.Title = "Choisir le fichier Zip d'un projet Zobalu";
             chooser.Filter = "Archives zip (*.zip)";
             chooser.Execute();
         },
         {{B::Open, "Ouvrir"}, {B::Cancel, "Annuler"}}},
        {"colour chooser",
         [] {
             TColorDialog chooser;
             chooser.Execute();
         },
         {{B::Ok, "OK"}, {B::Cancel, "Annuler"}}},
    };
    for (const TDialogCase& c : cases) {
        SCOPED_TRACE(c.shown);
        EXPECT_EQ(ButtonsShownBy(c.show), c.expected);
    }
}
