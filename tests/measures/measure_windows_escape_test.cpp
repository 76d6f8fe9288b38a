// Escape in the two measure windows: it cancels the settings being edited in the preparation
// layout, and does nothing in the mission layout, where the window is the live display and has
// no way back once hidden.
#include <gtest/gtest.h>

#include <QApplication>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <functional>

#include "app/call_trace.h"
#include "app/controls.h"
#include "app/forms.h"
#include "app/pause.h"
#include "console/form_base.h"
#include "measures/form_8measures.h"
#include "measures/form_measures_n.h"
#include "support/link_session.h"
#include "support/rocket_session.h"
#include "support/wait_until.h"

namespace {

// Escape pressed in a window the user has just brought to the front. A button answers its
// shortcut as a click seen on screen: pressed at once, released and clicked a moment later.
// Returns whether the cancel button took the key.
bool PressEscape(QWidget* window) {
    QApplication::setActiveWindow(window);
    if (!window->isActiveWindow()) {
        ADD_FAILURE() << "the window is not the active one";
        return false;
    }
    QTest::keyClick(window, Qt::Key_Escape);
    return window->findChild<QPushButton*>("BitBtn_Annuler")->isDown();
}

void ClickPicture(TImage* picture) {
    QTest::mouseClick(picture, Qt::LeftButton);
}

}  // namespace

TEST(MeasureWindowsEscape, TheBalloonWindowCancelsWithEscapeInThePreparationLayoutOnly) {
    LinkSession session;
    session.OpenNewProject("Ballon");
    SetCallObserver(nullptr);
    SetPauseObserver(nullptr);
    QLineEdit* editor = Form_8Measures->Edit_ChannelName;
    const QString name = Form_8Measures->FNameLabels[1]->text();

    for (int round = 1; round <= 2; ++round) {
        SCOPED_TRACE(round);
        // Preparation: a renamed channel, then Escape.
        Form_Base->BitBtn_Mesures->click();
        ASSERT_TRUE(Form_8Measures->isVisible());
        QTest::mouseClick(Form_8Measures->FNameLabels[1], Qt::LeftButton);
        editor->selectAll();
        QTest::keyClicks(editor, "Autre");
        QTest::keyClick(editor, Qt::Key_Return);
        ASSERT_TRUE(Form_8Measures->FModified);
        EXPECT_TRUE(PressEscape(Form_8Measures));
        EXPECT_TRUE(WaitUntil([] { return !Form_8Measures->isVisible(); }, 60000));
        EXPECT_EQ(Form_8Measures->FNameLabels[1]->text(), name);
        EXPECT_FALSE(Form_8Measures->FModified);

        // Mission: the window shows the frames; Escape leaves it as it is.
        session.EnterMission();
        ASSERT_TRUE(Form_8Measures->isVisible());
        Form_8Measures->AddMeasureFrame("100335;0123;0456;0789;1011;1213;1415;1617;1819");
        EXPECT_FALSE(PressEscape(Form_8Measures));
        EXPECT_TRUE(Form_8Measures->isVisible());
        EXPECT_EQ(Form_8Measures->FValueLabels[1]->text(), "0123");
        EXPECT_FALSE(Form_8Measures->Memo_RawFrames->toPlainText().isEmpty());
        session.EnterPreparation();
    }
}

TEST(MeasureWindowsEscape, TheRocketWindowCancelsWithEscapeInThePreparationLayoutOnly) {
    RocketSession session;
    for (int round = 1; round <= 2; ++round) {
        SCOPED_TRACE(round);
        Form_Base->BitBtn_Mesures->click();
        ASSERT_TRUE(Form_Measures_n->isVisible());
        EXPECT_TRUE(PressEscape(Form_Measures_n));
        EXPECT_TRUE(WaitUntil([] { return !Form_Measures_n->isVisible(); }, 60000));

        session.EnterMission();
        ASSERT_TRUE(Form_Measures_n->isVisible());
        EXPECT_FALSE(PressEscape(Form_Measures_n));
        EXPECT_TRUE(Form_Measures_n->isVisible());
        ClickPicture(Form_Base->Image_MissionPhase);
        ASSERT_EQ(Form_Base->FPhase, mpPreparation);
    }
}
