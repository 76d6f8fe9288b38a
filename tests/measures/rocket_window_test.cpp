// The rocket measure window as a user meets it: channel columns and pages, the channel count
// and rate, name and colour editing, the phase layouts, the display file with save and cancel,
// the board programming, the test measures and the record folder.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QLineSeries>
#include <QPushButton>
#include <QRadioButton>
#include <QSlider>
#include <QStyle>
#include <QStyleOptionButton>
#include <QTabWidget>
#include <QTest>
#include <QTimer>
#include <QWheelEvent>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "app/controls.h"
#include "app/forms.h"
#include "console/form_base.h"
#include "measures/colour_text.h"
#include "measures/form_8measures.h"
#include "measures/form_measures_n.h"
#include "measures/rocket_data_folder.h"
#include "settings/form_protocole.h"
#include "support/rocket_session.h"
#include "support/unreadable_file.h"
#include "support/wait_until.h"
#include "workspace/form_start.h"
#include "workspace/text_file.h"

namespace {

// Longest wait for what the link or a timer brings: a loaded machine may take long, a waiter
// returns as soon as what it waits for has come.
constexpr int kGuardMs = 60000;

// Dereferences the global window pointer without a check. Each test calls it only while its
// RocketSession is alive.
TForm_Measures_n& Window() {
    return *Form_Measures_n;
}

// Keeps only the raw bytes of each command the emulated station received, in order, so a whole
// sequence can be compared with one vector.
std::vector<std::string> CommandsOf(StationEmulator& station) {
    std::vector<std::string> commands;
    for (const ReceivedCommand& command : station.Commands()) commands.push_back(command.bytes);
    return commands;
}

TEST(RocketColumns, OneColumnPerMeasureChannelAtItsPlaceAndOneSetAfterAnotherProject) {
    RocketSession session;
    for (int k = 1; k <= 8; ++k) {
        SCOPED_TRACE(k);
        // Columns are numbered 1 to 8, so channel k is looked up at index k.
        ASSERT_NE(Window().FNameLabels[k], nullptr);
        // Columns sit 75 pixels apart starting at x = 10: channel 3 is at 75·2+10 = 160, and its
        // width of 70 leaves a 5-pixel gap before channel 4.
        EXPECT_EQ(Window().FNameLabels[k]->geometry(), QRect(75 * (k - 1) + 10, 24, 70, 20));
        EXPECT_EQ(Window().FTagLabels[k]->text(), QString("M%1").arg(k));
        EXPECT_EQ(Window().FValueLabels[k]->text(), "----");
        // Pages count from 0 while columns count from 1, so channel k's page is tab k-1.
        EXPECT_EQ(Window().PageControl_Graphs->tabText(k - 1), QString("V%1").arg(k));
    }

    // Another protocol whose third channel is a date: no column there, one set of pages.
    Form_protocole->FChannels[3].Format = cfDate;
    // Changing the protocol does nothing by itself; both rebuilds are then called by hand, as a
    // project load would do.
    Form_protocole->FProtocole.Frame.ChannelCount = 5;
    Window().BuildChannelControls();
    Window().BuildCharts();
    // Channel 3 is a date and gets no column, and channels 6 to 8 lie past the new count of 5.
    // That leaves columns 1, 2, 4 and 5.
    EXPECT_EQ(Window().FNameLabels[3], nullptr);
    EXPECT_NE(Window().FNameLabels[4], nullptr);
    EXPECT_EQ(Window().FNameLabels[6], nullptr);
    // The pages are not cut down to the protocol: eight remain, so the rebuild neither adds a
    // second set nor drops any.
    EXPECT_EQ(Window().PageControl_Graphs->count(), 8);
    int nameLabels = 0;
    // Name labels are counted by their tooltip over the whole panel, so labels left from the first
    // build would also be counted. Four means the rebuild removed them.
    for (const TLabel* label : Window().Panel_Channels->findChildren<TLabel*>())
        if (label->toolTip().startsWith(QString::fromUtf8("Nom de la mesure"))) ++nameLabels;
    EXPECT_EQ(nameLabels, 4);
}

TEST(RocketChannelCount, TrackBarSetsRateAndPeriodAndShowsOnlyTheAcquiredChannels) {
    RocketSession session;
    // The mark is cleared first, so a mark seen afterwards comes from the channel change alone.
    Window().FModified = false;
    session.UseChannels(4);
    EXPECT_EQ(Window().FUsedChannelCount, 4);
    // Four channels give 640 Hz, shown with leading spaces, and a period of 1/640 s = 1.5625 ms,
    // shown as "1.563 ms".
    EXPECT_EQ(Window().ComboBox_Frequence->currentText(), "  640 Hz");
    EXPECT_EQ(Window().Label_Recurrence->text(), "1.563 ms");
    EXPECT_TRUE(Window().FModified);
    for (int k = 1; k <= 8; ++k) {
        SCOPED_TRACE(k);
        // Only the pages and columns of the first four channels stay visible.
        EXPECT_EQ(Window().PageControl_Graphs->isTabVisible(k - 1), k <= 4);
        EXPECT_EQ(Window().FNameLabels[k]->isHidden(), k > 4);
    }
    // Applying the same count again is expected to end with the mark clear.
    session.UseChannels(4);
    EXPECT_FALSE(Window().FModified);

    // Choosing a rate sets the count.
    emit Window().ComboBox_Frequence->activated(7);
    Window().ComboBox_Frequence->setCurrentIndex(7);
    emit Window().ComboBox_Frequence->activated(7);
    // Rate index n-1 stands for n channels, so index 7 gives eight channels and a period of 3.817
    // ms.
    EXPECT_EQ(Window().TrackBar_Channels->value(), 8);
    EXPECT_EQ(Window().FUsedChannelCount, 8);
    EXPECT_EQ(Window().Label_Recurrence->text(), "3.817 ms");
}

// What the user does to the track bar, from a count of 1.
struct TTrackBarAction {
    // Names the action in a failure trace.
    const char* name;
    // Acts on the channel track bar the way a user would.
    std::function<void(QSlider*)> act;
};

TEST(RocketChannelCount, EveryWayOfMovingTheTrackBarAppliesTheCount) {
    RocketSession session;
    // The window is shown so that key, mouse and wheel events reach the slider.
    Window().show();
    const TTrackBarAction actions[] = {
        {"arrow key", [](QSlider* bar) { QTest::keyClick(bar, Qt::Key_Right); }},
        {"end key", [](QSlider* bar) { QTest::keyClick(bar, Qt::Key_End); }},
        {"click on the groove",
         [](QSlider* bar) {
             // Clicks 3 pixels from the right end of the groove, at mid height. How far the slider
             // moves depends on the style; the test needs only a value above 1.
             QTest::mouseClick(bar, Qt::LeftButton, {},
                               QPoint(bar->width() - 3, bar->height() / 2));
         }},
        {"wheel",
         [](QSlider* bar) {
             const QPointF at(bar->width() / 2.0, bar->height() / 2.0);
             // Builds one wheel notch (120 units) upward at the slider's centre and sends it
             // straight to the slider.
             QWheelEvent wheel(at, bar->mapToGlobal(at), QPoint(), QPoint(0, 120), Qt::NoButton,
                               Qt::NoModifier, Qt::NoScrollPhase, false);
             QApplication::sendEvent(bar, &wheel);
         }},
    };
    for (const TTrackBarAction& action : actions) {
        SCOPED_TRACE(action.name);
        // Each action starts from one channel with the mark cleared, so every action is judged
        // from the same start.
        session.UseChannels(1);
        Window().FModified = false;
        action.act(Window().TrackBar_Channels);
        // The new count is whatever the slider reached; any value above 1 shows that the action
        // moved it.
        const int n = Window().TrackBar_Channels->value();
        ASSERT_GT(n, 1);
        EXPECT_EQ(Window().FUsedChannelCount, n);
        // The rate combo follows at index n-1. Page n-1 is the last visible page and page n the
        // first hidden one.
        EXPECT_EQ(Window().ComboBox_Frequence->currentIndex(), n - 1);
        EXPECT_TRUE(Window().PageControl_Graphs->isTabVisible(n - 1));
        EXPECT_FALSE(Window().PageControl_Graphs->isTabVisible(n));
        EXPECT_TRUE(Window().FModified);
    }
}

TEST(RocketChannelNames, EnterRenamesLabelAndPageAPanelClickTheLabelOnly) {
    RocketSession session;
    Window().show();
    Window().FModified = false;
    // The clicked signal carries the label itself, which tells the window whose editor to open.
    emit Window().FNameLabels[2]->clicked(Window().FNameLabels[2]);
    ASSERT_TRUE(Window().Edit_ChannelName->isVisible());
    Window().Edit_ChannelName->setText("Pression");
    // Return commits the name: both the label and page 2 take it, the mark is set and the editor
    // hides.
    QTest::keyClick(Window().Edit_ChannelName, Qt::Key_Return);
    EXPECT_EQ(Window().FNameLabels[2]->text(), "Pression");
    EXPECT_EQ(Window().PageControl_Graphs->tabText(1), "Pression");
    EXPECT_TRUE(Window().FModified);
    EXPECT_FALSE(Window().Edit_ChannelName->isVisible());

    emit Window().FNameLabels[3]->clicked(Window().FNameLabels[3]);
    Window().Edit_ChannelName->setText("Temp");
    // A click on empty panel space at (5, 90) also commits, but it renames only the label; page 3
    // keeps "V3".
    QTest::mouseClick(Window().Panel_Channels, Qt::LeftButton, {}, QPoint(5, 90));
    EXPECT_EQ(Window().FNameLabels[3]->text(), "Temp");
    EXPECT_EQ(Window().PageControl_Graphs->tabText(2), "V3");
    EXPECT_FALSE(Window().Edit_ChannelName->isVisible());
}

// A user clicks on the name of channel k.
void ClickName(int k) {
    // A real mouse click rather than an emitted signal, so it goes through the label's own event
    // handling.
    QTest::mouseClick(Window().FNameLabels[k], Qt::LeftButton);
}

// A user types a name over what the editor shows.
void TypeName(const QString& name) {
    // Ctrl+A selects the editor's text, so the typed name replaces it instead of being appended.
    QTest::keyClick(Window().Edit_ChannelName, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(Window().Edit_ChannelName, name);
}

// The editor shows nothing and stands for no channel.
void ExpectEditorForgotten() {
    EXPECT_TRUE(Window().Edit_ChannelName->isHidden());
    EXPECT_EQ(Window().Edit_ChannelName->text(), "");
    // The Tag property holds the channel the editor stands for; 0 means none.
    EXPECT_EQ(Window().Edit_ChannelName->property("Tag").toInt(), 0);
}

TEST(RocketChannelNames, AClickOnANameOpensItsEditorAndEnterRenamesIt) {
    RocketSession session;
    session.UseChannels(8);
    Window().show();
    Window().FModified = false;
    ClickName(2);
    ASSERT_TRUE(Window().Edit_ChannelName->isVisible());
    EXPECT_EQ(Window().Edit_ChannelName->text(), "V2");
    // The editor opens over the name: it has the same x and is the child found at the label's
    // centre, so it covers the label.
    EXPECT_EQ(Window().Edit_ChannelName->x(), Window().FNameLabels[2]->x());
    // The editor is the widget under the mouse where the name was.
    EXPECT_EQ(Window().Panel_Channels->childAt(Window().FNameLabels[2]->geometry().center()),
              Window().Edit_ChannelName);
    TypeName("Dist2");
    QTest::keyClick(Window().Edit_ChannelName, Qt::Key_Return);
    EXPECT_EQ(Window().FNameLabels[2]->text(), "Dist2");
    EXPECT_EQ(Window().PageControl_Graphs->tabText(1), "Dist2");
    EXPECT_TRUE(Window().FModified);
    ExpectEditorForgotten();

    // A click on a value label of a column is no click on the panel: an open editor stays.
    ClickName(4);
    TypeName("Haut");
    // A click on the value label of column 6 neither commits nor closes, so channel 4 still reads
    // "V4" until Return.
    QTest::mouseClick(Window().FValueLabels[6], Qt::LeftButton);
    EXPECT_TRUE(Window().Edit_ChannelName->isVisible());
    EXPECT_EQ(Window().FNameLabels[4]->text(), "V4");
    QTest::keyClick(Window().Edit_ChannelName, Qt::Key_Return);
    EXPECT_EQ(Window().FNameLabels[4]->text(), "Haut");
}

TEST(RocketChannelNames, TheEditorForgetsItsTextOnEscapeCancelAndRebuild) {
    RocketSession session;
    session.UseChannels(8);
    // Saving first writes a file with V1 to V8, which cancel later reads back.
    Window().BitBtn_SaveClick();  // a file holding V1 to V8
    Window().show();

    // Enter, then cancel: the file's name comes back and no later click brings the old text.
    ClickName(2);
    TypeName("Dist2");
    QTest::keyClick(Window().Edit_ChannelName, Qt::Key_Return);
    // Cancel reads the file back, so the name committed with Enter returns to "V2". It also hides
    // the window, which is why show() follows.
    QTest::mouseClick(Window().BitBtn_Annuler, Qt::LeftButton);
    EXPECT_EQ(Window().FNameLabels[2]->text(), "V2");
    ExpectEditorForgotten();
    Window().show();
    ClickName(5);
    // A click on another name must not bring back the dropped text, and cancel leaves the mark
    // clear.
    EXPECT_EQ(Window().FNameLabels[2]->text(), "V2");
    EXPECT_FALSE(Window().FModified);

    // Escape drops what was typed.
    TypeName("Alt");
    // Escape over channel 5 drops "Alt" without committing it.
    QTest::keyClick(Window().Edit_ChannelName, Qt::Key_Escape);
    EXPECT_EQ(Window().FNameLabels[5]->text(), "V5");
    ExpectEditorForgotten();
    Window().show();
    ClickName(6);
    EXPECT_EQ(Window().FNameLabels[5]->text(), "V5");
    // The next editor shows channel 6's own name, not the dropped text.
    EXPECT_EQ(Window().Edit_ChannelName->text(), "V6");

    // A rebuild of the columns (a project load) drops it too.
    TypeName("Vide");
    // A rebuild while text is typed also empties the editor, and "Vide" must not reach channel 6.
    Window().BuildChannelControls();
    ExpectEditorForgotten();
    ClickName(3);
    EXPECT_EQ(Window().FNameLabels[6]->text(), "V6");
    EXPECT_EQ(Window().Edit_ChannelName->text(), "V3");
}

TEST(RocketChannelNames, SaveKeepsANameTypedWithoutEnterCancelDropsIt) {
    RocketSession session;
    session.UseChannels(8);
    Window().show();
    ClickName(2);
    TypeName("Dist2");
    // A save with the editor still open first commits its text, so the name reaches the label, the
    // page and the file.
    QTest::mouseClick(Window().BitBtn_Save, Qt::LeftButton);
    EXPECT_EQ(Window().FNameLabels[2]->text(), "Dist2");
    EXPECT_EQ(Window().PageControl_Graphs->tabText(1), "Dist2");
    // The display file holds each name as a "CHANNEL_k = name" line ending in CR LF.
    EXPECT_NE(FileBytes(Window().DisplayFilePath()).find("CHANNEL_2 = Dist2\r\n"),
              std::string::npos);
    ExpectEditorForgotten();

    Window().show();
    ClickName(3);
    TypeName("Dist3");
    // Cancel drops the typed text, so both the label and the saved file keep V3.
    QTest::mouseClick(Window().BitBtn_Annuler, Qt::LeftButton);
    EXPECT_EQ(Window().FNameLabels[3]->text(), "V3");
    ExpectEditorForgotten();
    EXPECT_NE(FileBytes(Window().DisplayFilePath()).find("CHANNEL_3 = V3\r\n"), std::string::npos);
}

TEST(RocketChannelColours, ANewColourReachesSwatchAndCurveTheSameColourMarksNothing) {
    RocketSession session;
    Window().FModified = false;
    TPanel* swatch = Window().FColorPanels[2];
    // ColorDialog is a replaceable function that returns an optional colour. Here it hands back
    // the colour it was given, like a user who keeps the same colour.
    Window().ColorDialog = [](const QColor& initial) { return std::optional<QColor>(initial); };
    Window().ChannelColorClick(swatch);
    // An unchanged colour does not mark the window as modified.
    EXPECT_FALSE(Window().FModified);
    Window().ColorDialog = [](const QColor&) { return std::optional<QColor>(QColor(1, 2, 3)); };
    Window().ChannelColorClick(swatch);
    EXPECT_TRUE(Window().FModified);
    // Colours are stored with red in the low byte: QColor(1, 2, 3) is stored as 0x030201.
    EXPECT_EQ(Window().FDisplay.Titles[2].Color, 0x030201u);
    EXPECT_EQ(swatch->palette().color(QPalette::Window), QColor(1, 2, 3));
    // The new colour reaches both the swatch background and the chart series.
    EXPECT_EQ(Window().FSeries[2]->color(), QColor(1, 2, 3));
}

TEST(RocketLayouts, MissionShowsChartsOnlyPreparationKeepsTheSdCardOff) {
    RocketSession session;
    // The box is checked first, so the preparation layout can be seen to uncheck it.
    Window().CheckBox_UseSD->setChecked(true);
    // The mission layout shows the window, hides the menu and the four setting groups, collapses
    // the button panel to 0 and moves the channels group up to y = 1.
    Window().SetMissionLayout();
    EXPECT_TRUE(Window().isVisible());
    for (QWidget* group : {static_cast<QWidget*>(Window().Panel_Menu),
                           static_cast<QWidget*>(Window().GroupBox_SDCard),
                           static_cast<QWidget*>(Window().GroupBox_Recurrence),
                           static_cast<QWidget*>(Window().GroupBox_Acquisitions),
                           static_cast<QWidget*>(Window().GroupBox_ExternSerialData)})
        EXPECT_TRUE(group->isHidden());
    EXPECT_EQ(Window().Panel_Buttons->height(), 0);
    EXPECT_EQ(Window().GroupBox_Channels->y(), 1);

    // The preparation layout hides the window, unchecks and disables SD, puts the channels group
    // back at y = 87 and gives the buttons 34 pixels.
    Window().SetPreparationLayout();
    EXPECT_FALSE(Window().isVisible());
    EXPECT_FALSE(Window().CheckBox_UseSD->isChecked());
    EXPECT_FALSE(Window().CheckBox_UseSD->isEnabled());
    EXPECT_EQ(Window().GroupBox_Channels->y(), 87);
    EXPECT_EQ(Window().Panel_Buttons->height(), 34);
}

// Whether a button shows its caption whole: the style's text area, inside the frame, holds the
// caption and the style's margin.
bool ShowsCaptionWhole(const QPushButton* button) {
    QStyleOptionButton option;
    option.initFrom(button);
    option.text = button->text();
    // The contents rect is where the style draws the caption inside the button's frame.
    const QRect area =
        button->style()->subElementRect(QStyle::SE_PushButtonContents, &option, button);
    const int margin = button->style()->pixelMetric(QStyle::PM_ButtonMargin, &option, button);
    // The caption's width plus the style margin must fit: a 60-pixel caption with a 6-pixel margin
    // needs an area at least 66 wide.
    return button->fontMetrics().horizontalAdvance(button->text()) + margin <= area.width();
}

TEST(RocketLayouts, TheMeasureButtonLiesWholeInsideItsGroupWhateverItsCaption) {
    RocketSession session;
    Window().SetPreparationLayout();
    Window().show();
    // The group and its controls are found by object name, so a rename makes the test fail here.
    auto* group = Window().findChild<QGroupBox*>("GroupBox_Acquisitions");
    ASSERT_NE(group, nullptr);
    auto* button = group->findChild<QPushButton*>("Button_Mesure");
    auto* automatic = group->findChild<QRadioButton*>("RadioButton_Automatique");
    auto* manual = group->findChild<QRadioButton*>("RadioButton_Manuel");
    ASSERT_TRUE(button && automatic && manual);

    // As created, wider, and at the settings file's default size.
    for (const QSize size : {QSize(640, 620), QSize(1161, 643), QSize(300, 400)}) {
        SCOPED_TRACE(QString("%1 x %2").arg(size.width()).arg(size.height()).toStdString());
        Window().resize(size);
        // A resize may take effect later, so the test waits until the window has the new size.
        ASSERT_TRUE(WaitUntil([&] { return Window().size() == size; }, kGuardMs));
        // contentsRect leaves out the group's frame and title, so the button must lie within the
        // usable inside.
        EXPECT_TRUE(group->contentsRect().contains(button->geometry()))
            << "button " << button->x() << "," << button->y() << " " << button->width() << "x"
            << button->height() << " in a group of " << group->width() << "x" << group->height();
        // "Mesurer" as created, "Start" in automatic mode, "Mesure" back in manual mode.
        std::vector<QString> captions{button->text()};
        EXPECT_TRUE(ShowsCaptionWhole(button)) << button->text().toStdString();
        // Each caption change is checked at each size, since a longer caption could overflow a
        // narrow group.
        QTest::mouseClick(automatic, Qt::LeftButton);
        captions.push_back(button->text());
        EXPECT_TRUE(ShowsCaptionWhole(button)) << button->text().toStdString();
        QTest::mouseClick(manual, Qt::LeftButton);
        captions.push_back(button->text());
        EXPECT_TRUE(ShowsCaptionWhole(button)) << button->text().toStdString();
        EXPECT_EQ(captions[1], "Start");
        EXPECT_EQ(captions[2], "Mesure");
    }

    // The groups keep their places across the window at its own width.
    Window().resize(640, 620);
    ASSERT_TRUE(WaitUntil([] { return Window().width() == 640; }, kGuardMs));
    // At 640 wide the three groups share y = 198, a width of 157 and a height of 100. The
    // acquisitions group starts at 320 and the extern data group at 320+157+2 = 479.
    EXPECT_EQ(Window().GroupBox_SDCard->geometry(), QRect(2, 198, 157, 100));
    EXPECT_EQ(group->geometry(), QRect(320, 198, 157, 100));
    EXPECT_EQ(Window().GroupBox_ExternSerialData->geometry(), QRect(479, 198, 157, 100));
    Window().hide();
}

TEST(RocketConnection, SaveButtonFollowsTheDeviceKind) {
    struct Case {
        int kind;
        const char* caption;
        int width;
        bool enabled;
        bool boardShown;
        bool stationShown;
    };
    RocketSession session;
    // No device gives the plain caption at 100 wide. A board lengthens both the caption and the
    // width to 250. A station keeps the long caption at 100 wide, with the button disabled.
    const Case cases[] = {{dkNone, "Enregistrer", 100, true, false, false},
                          {dkBoard, "Enregistrer et Programmer", 250, true, true, false},
                          {dkStation, "Enregistrer et Programmer", 100, false, false, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kind);
        Form_Base->FDeviceKind = c.kind;
        // FormActivate reads the device kind each time, so setting the kind and then activating
        // applies it.
        Window().FormActivate();
        EXPECT_EQ(Window().BitBtn_Save->text(), c.caption);
        EXPECT_EQ(Window().BitBtn_Save->width(), c.width);
        EXPECT_EQ(Window().BitBtn_Save->isEnabled(), c.enabled);
        EXPECT_EQ(!Window().Image_BoardConnected->isHidden(), c.boardShown);
        EXPECT_EQ(!Window().Image_StationConnected->isHidden(), c.stationShown);
        // The no-connection image is hidden exactly when the board image is shown.
        EXPECT_EQ(Window().Image_BoardNoConnected->isHidden(), c.boardShown);
    }
}

// ---- display file

const std::string kSavedFile =
    "[DATA STORAGE]\r\nSDCard=FALSE\r\n[EXTERN DATA]\r\nSerial=FALSE\r\n[CHANNELS]\r\n"
    "NUMBER = 3\r\nCHANNEL_1 = V1\r\nCHANNEL_2 = V2\r\nCHANNEL_3 = V3\r\nCHANNEL_4 = V4\r\n"
    "CHANNEL_5 = V5\r\nCHANNEL_6 = V6\r\nCHANNEL_7 = V7\r\nCHANNEL_8 = V8\r\n"
    "COLOR_1 = clRed\r\nCOLOR_2 = clLime\r\nCOLOR_3 = clAqua\r\nCOLOR_4 = clFuchsia\r\n"
    "COLOR_5 = clMaroon\r\nCOLOR_6 = clMoneyGreen\r\nCOLOR_7 = clSkyBlue\r\nCOLOR_8 = clPurple\r\n";

TEST(RocketDisplayFile, SavedThenReadBackGivesEveryNameColourAndTheCount) {
    RocketSession session;
    session.UseChannels(3);
    // The save writes exactly kSavedFile: NUMBER 3, but all eight names and colours, with colours
    // as names such as clRed.
    Window().BitBtn_SaveClick();
    EXPECT_EQ(FileBytes(Window().DisplayFilePath()), kSavedFile);
    EXPECT_EQ(Window().Label_Message->text(), "Fichier OK");
    EXPECT_FALSE(Window().FModified);

    // Another load of the project reads them back, channel 1 included.
    Window().FNameLabels[1]->setText("X");
    Window().FDisplay.Titles[8].Color = 0;
    session.UseChannels(6);
    Window().BuildChannelControls();
    EXPECT_EQ(Window().FNameLabels[1]->text(), "V1");
    // clRed reads back as 0x0000FF, since red sits in the low byte.
    EXPECT_EQ(Window().FDisplay.Titles[1].Color, 0x0000FFu);
    EXPECT_EQ(Window().FDisplay.Titles[8].Color, 0x800080u);
    EXPECT_EQ(Window().FUsedChannelCount, 3);
    EXPECT_FALSE(Window().FModified);
}

TEST(RocketDisplayFile, OddLinesAreSkippedAndABadColourEndsTheReadingAfterWhatCameBeforeAndIsTold) {
    RocketSession session;
    // The file holds a NUMBER that is no number, channel and colour numbers past 8, an empty name,
    // a padded name, a hex colour, the bad colour "mauve" and a colour after it.
    WriteFileAtomically(Window().DisplayFilePath(),
                        "[DATA STORAGE]\r\nSDCard=TRUE\r\n[EXTERN DATA]\r\nSerial= TRUE\r\n"
                        "[CHANNELS]\r\nNUMBER = two\r\nCHANNEL_12 = Far\r\nCHANNEL_2 = \r\n"
                        "CHANNEL_3 =   Alt\r\nCOLOR_11 = nothing\r\nCOLOR_3 = $00123456\r\n"
                        "COLOR_4 = mauve\r\nCOLOR_5 = clBlack\r\n");
    Window().FModified = true;
    Window().ReadDisplayFile();
    const std::vector<QString> boxes = session.DialogTexts();
    // Only the bad colour is reported, in one box that names it.
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_TRUE(boxes[0].contains("mauve")) << boxes[0].toStdString();
    // Reading clears the mark even when it stops at a bad colour.
    EXPECT_FALSE(Window().FModified);
    EXPECT_TRUE(Window().FUseSD);
    EXPECT_TRUE(Window().FUseExternSerial);
    // The unreadable NUMBER leaves a count of 1.
    EXPECT_EQ(Window().FUsedChannelCount, 1);
    // The empty name keeps "V2", and the padded "   Alt" is read as "Alt".
    EXPECT_EQ(Window().FNameLabels[2]->text(), "V2");
    EXPECT_EQ(Window().FNameLabels[3]->text(), "Alt");
    // "$00123456" is read as hex, giving 0x123456.
    EXPECT_EQ(Window().FDisplay.Titles[3].Color, 0x123456u);
    EXPECT_EQ(Window().FDisplay.Titles[5].Color, 0x000080u);  // not reached: still its default
}

TEST(RocketDisplayFile, TheBalloonLayoutChangesNothingButTheMark) {
    RocketSession session;
    session.UseChannels(5);
    // A file with a RECURRENCE section is not applied at all: SD, serial, the count, name 1 and
    // colour 1 keep their values, and only the mark is cleared.
    WriteFileAtomically(Window().DisplayFilePath(),
                        "[RECURRENCE]\r\nPERIOD=00010\r\n[DATA STORAGE]\r\nSDCard=TRUE\r\n"
                        "[EXTERN DATA]\r\nSerial=TRUE\r\n[CHANNELS]\r\nNUMBER = 8\r\n"
                        "CHANNEL_1 = Ballon1\r\nCOLOR_1 = clBlack\r\n");
    Window().FModified = true;
    Window().ReadDisplayFile();
    EXPECT_FALSE(Window().FUseSD);
    EXPECT_FALSE(Window().FUseExternSerial);
    EXPECT_EQ(Window().FUsedChannelCount, 5);
    EXPECT_EQ(Window().FNameLabels[1]->text(), "V1");
    EXPECT_EQ(Window().FDisplay.Titles[1].Color, 0x0000FFu);
    EXPECT_FALSE(Window().FModified);
}

TEST(RocketDisplayFile, CancelBringsBackTheSavedNameAndHides) {
    RocketSession session;
    Window().BitBtn_SaveClick();
    Window().show();
    // Label and page are renamed directly, without the editor, so cancel must restore both from
    // the file.
    Window().FNameLabels[2]->setText("Renamed");
    Window().PageControl_Graphs->setTabText(1, "Renamed");
    Window().BitBtn_Annuler->click();
    EXPECT_EQ(Window().FNameLabels[2]->text(), "V2");
    EXPECT_EQ(Window().PageControl_Graphs->tabText(1), "V2");
    EXPECT_FALSE(Window().isVisible());
    EXPECT_FALSE(Window().FModified);
}

TEST(RocketDisplayFile, AFileThatCannotBeReadIsToldAndNeverWrittenOver) {
    RocketSession session(8, 'B');
    session.AnswerWith(mrNo);
    session.Connect();
    session.UseChannels(3);
    Window().BitBtn_SaveClick();
    const std::string saved = FileBytes(Window().DisplayFilePath());
    // The good file is moved aside so it can be restored at the end.
    std::filesystem::rename(Window().DisplayFilePath(), Window().DisplayFilePath() + ".kept");
    const std::size_t boxesBefore = session.DialogTexts().size();

    // UnreadableFile puts a socket at the file's path, as the is_socket check after the save
    // shows.
    UnreadableFile unreadable(Window().DisplayFilePath());
    // As a project load does: both measure windows read the file, the rocket one tells it.
    Form_8Measures->BuildChannelControls();
    Window().BuildChannelControls();
    std::vector<QString> boxes = session.DialogTexts();
    ASSERT_EQ(boxes.size(), boxesBefore + 1);
    EXPECT_TRUE(boxes.back().contains(QString::fromUtf8("n'ont pas été lus")))
        << boxes.back().toStdString();

    // The message of the first save has gone with its timer.
    ASSERT_TRUE(WaitUntil([] { return Window().Label_Message->isHidden(); }, kGuardMs));
    Window().show();
    session.Station().ClearCommands();
    // Saving now must not replace the unreadable path. It adds one box, leaves the socket, shows
    // no OK message and sends nothing to the board.
    QTest::mouseClick(Window().BitBtn_Save, Qt::LeftButton);
    boxes = session.DialogTexts();
    ASSERT_EQ(boxes.size(), boxesBefore + 2);
    EXPECT_TRUE(boxes.back().contains(QString::fromUtf8("n'est pas remplacé")))
        << boxes.back().toStdString();
    EXPECT_TRUE(std::filesystem::is_socket(Window().DisplayFilePath()));
    EXPECT_TRUE(Window().Label_Message->isHidden());
    // 200 ms of events give any command time to reach the station before its list is checked as
    // empty.
    RunEventsFor(200);
    EXPECT_TRUE(session.Station().Commands().empty());

    // Readable again: the cancel reads it and the save writes it back as it was.
    unreadable.Remove();
    std::filesystem::rename(Window().DisplayFilePath() + ".kept", Window().DisplayFilePath());
    // Cancel reads the restored file. The save then writes the same bytes and reports both board
    // and file OK without a new box.
    QTest::mouseClick(Window().BitBtn_Annuler, Qt::LeftButton);
    Window().show();
    QTest::mouseClick(Window().BitBtn_Save, Qt::LeftButton);
    EXPECT_EQ(FileBytes(Window().DisplayFilePath()), saved);
    EXPECT_EQ(Window().Label_Message->text(), "Carte et Fichier OK");
    EXPECT_EQ(session.DialogTexts().size(), boxesBefore + 2);
}

// ---- board

TEST(RocketBoard, SaveWithABoardSendsCountAndSwitches) {
    RocketSession session(8, 'B');
    session.AnswerWith(mrNo);
    session.Connect();
    session.UseChannels(5);
    session.Station().ClearCommands();
    Window().BitBtn_SaveClick();
    EXPECT_EQ(Window().Label_Message->text(), "Carte et Fichier OK");
    // The test waits for the last command, then compares the whole list: the count command "$C5%"
    // with no line end, then extern serial off, then SD off.
    ASSERT_TRUE(session.Station().WaitForCommand("$SD0%\r\n", kGuardMs));
    EXPECT_EQ(CommandsOf(session.Station()),
              (std::vector<std::string>{"$C5%", "$XS0%\r\n", "$SD0%\r\n"}));
}

TEST(RocketBoard, ProgrammingSendsFiveCommandsWithTheProjectNameOnEightCharacters) {
    struct Case {
        const char* project;
        const char* nameCommand;
    };
    for (const Case& c :
         {Case{"Alpha", "$SDN=Alpha___%\r\n"}, Case{"Lanceur2019", "$SDN=Lanceur2%\r\n"}}) {
        SCOPED_TRACE(c.project);
        RocketSession session(8, 'B', c.project);
        session.AnswerWith(mrNo);
        session.Connect();
        session.UseChannels(3);
        // Extern serial is checked, so the fifth command is "$XS1%".
        Window().CheckBox_UseExternSerialData->setChecked(true);
        session.Station().ClearCommands();
        Window().ProgramBoardMeasures();
        ASSERT_TRUE(session.Station().WaitForCommand("$XS1%\r\n", kGuardMs));
        // Programming sends five commands in this order, starting with "$MCON%".
        EXPECT_EQ(CommandsOf(session.Station()),
                  (std::vector<std::string>{"$MCON%\r\n", "$C3%\r\n", "$SD0%\r\n", c.nameCommand,
                                            "$XS1%\r\n"}));
    }
}

// ---- test measures

TEST(RocketTestMeasures, AnswerOfFiveNPlusTwoCharactersIsShownAsReceived) {
    RocketSession session;
    session.UseChannels(2);
    // FPlotX is the x of the next plotted point.
    Window().FPlotX = 7;
    const long long before = Form_Base->FFramesReceived;
    // For two channels the answer is "$D" plus five characters per value: 5·2+2 = 12. Values are
    // shown as received ("0567") but plotted as numbers (567).
    HandleMeasureLine("$D1234;0567;");
    EXPECT_EQ(Window().FValueLabels[1]->text(), "1234");
    EXPECT_EQ(Window().FValueLabels[2]->text(), "0567");
    EXPECT_EQ(Window().FSeries[2]->at(0), QPointF(7, 567));
    EXPECT_EQ(Window().FPlotX, 8);
    EXPECT_EQ(Form_Base->FFramesReceived, before + 1);
    // Answers of 11 and 13 characters are dropped and not counted as frames.
    for (const char* other : {"$D1234;0567", "$D1234;0567;;"}) {
        HandleMeasureLine(other);
        EXPECT_EQ(Form_Base->FFramesReceived, before + 1);
    }
    // At x = 1000 the points are added, then every curve is emptied.
    Window().FPlotX = 1000;
    HandleMeasureLine("$D0001;0002;");
    EXPECT_EQ(Window().FSeries[1]->count(), 0);
    EXPECT_EQ(Window().FPlotX, 0);
}

TEST(RocketTestMeasures, ASeriesOfTenShowsNineAnswersAndCountsDown) {
    RocketSession session(8, 'B');
    session.AnswerWith(mrNo);
    session.Connect();
    session.UseChannels(2);
    // The station answers every test request with these two values.
    session.Station().SetRocketTestValues({1234, 567});
    session.Station().ClearCommands();
    const long long before = Form_Base->FFramesReceived;
    Window().RadioButton_Automatique->click();
    ASSERT_EQ(Window().Button_Mesure->text(), "Start");
    std::vector<QString> counts;
    // Records every count the edit shows during the series.
    QObject::connect(Window().Edit_nFrames, &QLineEdit::textChanged,
                     [&counts](const QString& text) { counts.push_back(text); });
    Window().Button_Mesure->click();
    EXPECT_EQ(Window().Button_Mesure->text(), "Stop");
    ASSERT_TRUE(Window().Timer_TestMeasures->isActive());
    EXPECT_EQ(Window().Timer_TestMeasures->interval(), 100);
    // The ticks are given here rather than waited for, each after the answer to the one before,
    // as the station answers within the 100 ms between two ticks.
    Window().Timer_TestMeasures->stop();
    // Counts the "$D?%" requests the station has received.
    auto requests = [&session] {
        int count = 0;
        for (const std::string& command : CommandsOf(session.Station()))
            count += command == "$D?%\r\n";
        return count;
    };
    // Ten ticks send ten requests. Each of the first nine waits for its answer, and the tenth ends
    // the series before its answer arrives, so nine frames are counted.
    for (int tick = 1; tick <= 10; ++tick) {
        SCOPED_TRACE(tick);
        Window().Timer_TestMeasuresTimer();
        if (tick == 10) break;
        ASSERT_TRUE(
            WaitUntil([&] { return Form_Base->FFramesReceived == before + tick; }, kGuardMs));
    }
    EXPECT_EQ(Window().Button_Mesure->text(), "Start");
    EXPECT_FALSE(Window().Timer_TestMeasures->isActive());
    // The last request reaches the station; a while for its answer, which must not be counted.
    ASSERT_TRUE(WaitUntil([&] { return requests() == 10; }, kGuardMs));
    RunEventsFor(300);
    EXPECT_EQ(requests(), 10);
    EXPECT_EQ(Form_Base->FFramesReceived, before + 9);
    // The counter shows 9 down to 0, then goes back to 10 for the next series.
    EXPECT_EQ(counts,
              (std::vector<QString>{"9", "8", "7", "6", "5", "4", "3", "2", "1", "0", "10"}));
    EXPECT_EQ(Window().Edit_nFrames->text(), "10");
    EXPECT_EQ(Window().FValueLabels[2]->text(), "0567");
}

// ---- record folder and file

TEST(RocketRecordFolder, NewProjectGetsItsFolderAndAnOpenedOneItsHighestRecord) {
    RocketSession session;
    // A new project gets a Vol_Data folder, record number 0 and a stem inside that folder.
    const std::string folder = Form_Start->FProjectDir + "Vol_Data/";
    EXPECT_TRUE(std::filesystem::is_directory(folder));
    EXPECT_EQ(Form_Base->FRecordNumber, 0);
    EXPECT_EQ(Form_Base->FDataStem, folder + "Vol_Data");

    std::filesystem::create_directory(folder + "old");
    // The expected 12 comes from old/Vol_Data012.bin, so records in subfolders count. Neither
    // "ABC" nor the .csv file is taken, since 99 would exceed 12.
    for (const char* name :
         {"Vol_Data007.bin", "old/Vol_Data012.bin", "Vol_DataABC.bin", "Vol_Data099.csv"})
        WriteFileAtomically(folder + name, "x");
    // The folder is scanned again to find the highest record.
    PrepareDataFolder();
    EXPECT_EQ(Form_Base->FRecordNumber, 12);
}

TEST(RocketRecordFile, ARecordThatCannotBeWrittenIsReportedAndNoOlderFileIsExported) {
    RocketSession session;
    const std::string folder = Form_Start->FProjectDir + "Vol_Data/";
    // A folder stands where the record file should go.
    std::filesystem::create_directory(folder + "Vol_Data001.bin");
    WriteFileAtomically(folder + "Vol_Data001.csv", "older export");
    // An empty buffer: index 0 still makes the save try to write the file.
    Window().FRecordFileName = folder + "Vol_Data001.bin";
    Window().FBufferIndex = 0;
    // The write fails on the folder in the way. There is one box with the failure message, and the
    // older export stays untouched.
    Window().SaveRecordFile();
    const std::vector<QString> dialogs = session.DialogTexts();
    ASSERT_EQ(dialogs.size(), 1u);
    EXPECT_TRUE(dialogs[0].startsWith(
        QString::fromUtf8("Le fichier d'enregistrement n'a pas pu être écrit.")));
    EXPECT_EQ(FileBytes(folder + "Vol_Data001.csv"), "older export");
}

}  // namespace
