// The balloon measure window: its channel columns, the name editor, the colour choice, the save
// button by device kind, the phase layouts and the blinking bar.
#include "measures/form_8measures.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>
#include <QTimer>
#include <functional>

#include "app/controls.h"
#include "app/forms.h"
#include "balloon_window.h"
#include "console/console_types.h"
#include "console/form_base.h"
#include "measures/balloon_line_series.h"
#include "settings/protocol_model.h"

namespace {

constexpr unsigned kNavy = 0x800000;
constexpr unsigned kSilver = 0xC0C0C0;

// A plain left click at the label's centre (the QTest default position); this is how the name
// editor is opened over a channel's name label.
void ClickLabel(QWidget* label) {
    QTest::mouseClick(label, Qt::LeftButton);
}

}  // namespace

// Channels of integer or decimal format each get a column, numbered from 1, so the eight protocol
// channels fill slots 1 to 8 in order.
TEST(BalloonColumns, EightMeasureChannelsGiveEightColumnsAtTheirPlacesWithTheDefaultPalette) {
    BalloonWindow window;
    window.SetProtocol({{"Temp", cfInteger},
                        {"Pres", cfDecimal},
                        {"Lum", cfInteger},
                        {"V4", cfInteger},
                        {"V5", cfInteger},
                        {"V6", cfDecimal},
                        {"V7", cfInteger},
                        {"V8", cfInteger}});
    window.Load();

    // Expected swatch colour of column k is palette[k - 1]; the comparison is on the unsigned
    // value PanelColour returns.
    const unsigned palette[] = {0x0000FF, 0x00FF00, 0xFFFF00, 0xFF00FF,
                                0x000080, 0xC0DCC0, 0xF0CAA6, 0x800080};
    EXPECT_EQ(Form_8Measures->FChannelCount, 8);
    for (int k = 1; k <= 8; ++k) {
        SCOPED_TRACE(k);
        TLabel* tag = Form_8Measures->FTagLabels[k];
        ASSERT_NE(tag, nullptr);
        // Columns are 75 pixels apart. For k = 1 the tag sits at x 30, the name label at 10, the
        // swatch at 14 and the graph check at 40. For k = 8 the tag is at 555 and the name at 535.
        EXPECT_EQ(tag->geometry(), QRect(30 + 75 * (k - 1), 4, 40, 20));
        EXPECT_EQ(tag->text(), QStringLiteral("M%1").arg(k));
        EXPECT_EQ(NameLabel(k)->geometry(), QRect(75 * k - 65, 24, 70, 20));
        EXPECT_EQ(NameLabel(k)->toolTip(), QString::fromUtf8("Nom de la mesure n° %1").arg(k));
        // A freshly loaded column shows this placeholder until a measure frame fills it.
        EXPECT_EQ(Form_8Measures->FValueLabels[k]->text(), "----");
        EXPECT_EQ(Swatch(k)->geometry(), QRect(75 * k - 61, 42, 14, 16));
        EXPECT_EQ(PanelColour(Swatch(k)), palette[k - 1]);
        EXPECT_EQ(GraphCheck(k)->pos(), QPoint(75 * k - 35, 65));
    }
    EXPECT_EQ(NameLabel(1)->text(), "Temp");
    EXPECT_EQ(Form_8Measures->ChannelNames(),
              (std::vector<std::string>{"Temp", "Pres", "Lum", "V4", "V5", "V6", "V7", "V8"}));
}

// Channel 2 (latitude) and channel 4 (time) are neither integer nor decimal, so they get no
// column. Channels 11 and 12 fall past slot 10 and get none either.
TEST(BalloonColumns, ChannelsOfOtherFormatsOrBeyondTenGetNoColumn) {
    BalloonWindow window;
    std::vector<std::pair<std::string, int>> channels = {
        {"Temp", cfInteger}, {"Lat", cfLatitude}, {"Lum", cfDecimal}, {"Heure", cfTime}};
    for (int k = 5; k <= 12; ++k) channels.emplace_back("V" + std::to_string(k), cfInteger);
    window.SetProtocol(channels);
    window.Load();

    // The count includes every protocol channel, even those without a column.
    EXPECT_EQ(Form_8Measures->FChannelCount, 12);
    for (int k : {2, 4}) {
        SCOPED_TRACE(k);
        EXPECT_FALSE(Form_8Measures->HasColumn(k));
        EXPECT_EQ(Form_8Measures->FTagLabels[k], nullptr);
        // A channel without a column has a null tag label and an empty name.
        EXPECT_EQ(Form_8Measures->ChannelName(k), "");
    }
    // Columns are placed by channel number and never packed together: channel 3 lands at 30 + 75 *
    // 2 = 180 even though slot 2 is empty.
    EXPECT_EQ(Form_8Measures->FTagLabels[3]->x(), 180);  // the slot of channel 2 stays empty
    EXPECT_TRUE(Form_8Measures->HasColumn(10));
    EXPECT_FALSE(Form_8Measures->HasColumn(11));
    // Eight swatches are expected: channels 1, 3 and 5 to 10.
    EXPECT_EQ(Form_8Measures->findChildren<TPanel*>(QRegularExpression("^Panel_Color")).size(), 8);

    // Everything that walks the columns passes over the missing ones.
    Form_8Measures->AddMeasureFrame("100335;0123;0456;0789;1011;1213;1415;1617;1819");
    // This call, the next two and the frame just above all walk the slots, and each must pass over
    // the null entries at slots 2 and 4.
    Form_8Measures->SetMissionLayout();
    Form_8Measures->SetPreparationLayout();
    Form_8Measures->ApplyChannelColors();
    // After the leading field, the frame's fields go by channel number, so the fourth field, 0789,
    // belongs to channel 3.
    EXPECT_EQ(Form_8Measures->FValueLabels[3]->text(), "0789");
    // The frame holds values only up to channel 8. Column 10 is therefore set to empty text rather
    // than kept at its placeholder.
    EXPECT_EQ(Form_8Measures->FValueLabels[10]->text(), "");
}

TEST(BalloonColumns, AnUnchangedNameConfirmedWithEnterLeavesTheWindowUnmodified) {
    BalloonWindow window;
    // Channels made this way are named Voie1, Voie2 and so on, which the expectations below rely
    // on.
    window.SetMeasureChannels(3);
    window.Load();
    QLineEdit* editor = Control<QLineEdit>("Edit_ChannelName");

    ClickLabel(NameLabel(2));
    ASSERT_FALSE(editor->isHidden());
    EXPECT_EQ(editor->text(), "Voie2");
    // The editor is placed over the clicked label and filled with that label's caption.
    EXPECT_EQ(editor->x(), NameLabel(2)->x());
    QTest::keyClick(editor, Qt::Key_Return);
    EXPECT_TRUE(editor->isHidden());
    // Confirming text equal to the caption hides the editor without marking the window modified.
    EXPECT_FALSE(Form_8Measures->FModified);

    ClickLabel(NameLabel(2));
    editor->selectAll();
    // The editor keeps only ten characters: "Pression e" is P-r-e-s-s-i-o-n, a space and e.
    QTest::keyClicks(editor, "Pression et plus");  // cut at ten characters
    QTest::keyClick(editor, Qt::Key_Return);
    EXPECT_EQ(NameLabel(2)->text(), "Pression e");
    EXPECT_TRUE(Form_8Measures->FModified);
}

TEST(BalloonColumns, ANameTypedAndLeftWhenTheWindowHidesIsForgotten) {
    BalloonWindow window;
    window.SetMeasureChannels(3);
    window.Load();
    // The window must be visible for the hide below to close the editor.
    Form_8Measures->show();
    QLineEdit* editor = Control<QLineEdit>("Edit_ChannelName");

    ClickLabel(NameLabel(1));
    editor->selectAll();
    QTest::keyClicks(editor, "Temp");
    // Hiding the window with the editor open throws the typed text away, so the label and
    // FModified stay as they were.
    Form_8Measures->hide();
    EXPECT_TRUE(editor->isHidden());
    EXPECT_EQ(NameLabel(1)->text(), "Voie1");
    EXPECT_FALSE(Form_8Measures->FModified);

    // Shown again, a click on another name opens the editor there and stores nothing.
    Form_8Measures->show();
    ClickLabel(NameLabel(3));
    EXPECT_EQ(NameLabel(1)->text(), "Voie1");
    EXPECT_FALSE(Form_8Measures->FModified);
    EXPECT_EQ(editor->text(), "Voie3");
    // The editor's Tag property holds the number of the channel being edited; 0 means none.
    EXPECT_EQ(editor->property("Tag").toInt(), 3);

    // A click beside the columns confirms what is typed, as Enter does.
    editor->selectAll();
    QTest::keyClicks(editor, "Lum");
    // The point x 900 lies right of the last of the three columns, whose name label ends at 75 * 3
    // - 65 + 70 = 230.
    QTest::mouseClick(Form_8Measures->Panel_Channels, Qt::LeftButton, {}, QPoint(900, 10));
    EXPECT_EQ(NameLabel(3)->text(), "Lum");
    EXPECT_EQ(NameLabel(1)->text(), "Voie1");
    EXPECT_TRUE(editor->isHidden());

    // Hidden with the editor open on a name, then shown: a click on that same name offers the
    // label's caption, not the abandoned text.
    ClickLabel(NameLabel(2));
    editor->selectAll();
    QTest::keyClicks(editor, "Perdu");
    Form_8Measures->hide();
    Form_8Measures->show();
    // The "Perdu" typed before the hide must not come back; the editor is filled from the label
    // again.
    ClickLabel(NameLabel(2));
    EXPECT_EQ(editor->text(), "Voie2");
    QTest::keyClick(editor, Qt::Key_Return);
    EXPECT_EQ(Form_8Measures->ChannelNames(), (std::vector<std::string>{"Voie1", "Voie2", "Lum"}));
    Form_8Measures->hide();
}

// Channel 3 is drawn by two curves here, so a colour change must reach both series or neither.
TEST(BalloonColumns, ChoosingAColourRecoloursTheSwatchAndTheCurvesOnlyWhenItChanges) {
    BalloonWindow window;
    window.SetMeasureChannels(3);
    // GRAPH_1 draws channel 3 as both CURVE_1 and CURVE_2, which is why FChannelSeries[3] lists
    // series 1 and 2.
    window.WriteDisplayFile(
        "[DATA STORAGE]\r\nSDCard=FALSE\r\n[EXTERN DATA]\r\nSerial=FALSE\r\n"
        "SerialPortRedirection=COM---\r\n[DISPLAY]\r\n[CHANNELS]\r\nCHANNEL_1 = A\r\n\r\n"
        "COLOR_1 = clRed\r\n\r\n[GRAPHS]\r\nNUMBER = 1\r\n[GRAPH_1]\r\nCURVE_1 = 3\r\n"
        "CURVE_2 = 3\r\nCURVE_3 =\r\nCURVE_4 =\r\n");
    window.Load();
    ASSERT_EQ(Form_8Measures->FChannelSeries[3], (std::vector<int>{1, 2}));
    // Column 3's default palette colour, the third entry of the palette in the first test.
    const unsigned aqua = 0xFFFF00;

    struct Case {
        const char* what;
        // An empty answer stands for the colour dialog being cancelled.
        std::optional<unsigned> answer;
        int deviceKind;
        unsigned swatch, curve;
        bool modified;
    };
    const Case cases[] = {
        {"cancelled", std::nullopt, dkNone, aqua, aqua, false},
        {"same colour", aqua, dkNone, aqua, aqua, false},
        {"new colour, nothing connected", 0x123456, dkNone, 0x123456, aqua, true},
        {"new colour, board connected", 0x00FF00, dkBoard, 0x00FF00, 0x00FF00, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Reset each round so FModified reflects only this round's click.
        Form_8Measures->FModified = false;
        Form_Base->FDeviceKind = c.deviceKind;
        window.AnswerColoursWith(c.answer);
        QTest::mouseClick(Swatch(3), Qt::LeftButton);
        // The swatch and the stored title colour take any newly chosen colour. The curves change
        // at once only when a board is connected.
        EXPECT_EQ(PanelColour(Swatch(3)), c.swatch);
        EXPECT_EQ(Form_8Measures->FDisplay.Titles[3].Color, c.swatch);
        EXPECT_EQ(Form_8Measures->FSeries[1]->SeriesColor(), c.curve);
        EXPECT_EQ(Form_8Measures->FSeries[2]->SeriesColor(), c.curve);
        EXPECT_EQ(Form_8Measures->FModified, c.modified);
    }
    // The dialog is asked once per click, the cancelled and same-colour rounds included.
    EXPECT_EQ(window.ColourRequests(), 4);

    // A recording start gives the curves the swatches' colours.
    Form_Base->FDeviceKind = dkNone;
    window.AnswerColoursWith(0x0000FF);
    QTest::mouseClick(Swatch(3), Qt::LeftButton);
    // With nothing connected, the curve keeps the previous round's colour while the swatch takes
    // the new one. ApplyChannelColors then copies the swatches' colours onto the curves.
    EXPECT_EQ(Form_8Measures->FSeries[1]->SeriesColor(), 0x00FF00u);
    Form_8Measures->ApplyChannelColors();
    EXPECT_EQ(Form_8Measures->FSeries[1]->SeriesColor(), 0x0000FFu);
}

TEST(BalloonWindowActivation, TheSaveButtonFollowsTheKindOfDeviceConnected) {
    BalloonWindow window;
    window.SetMeasureChannels(2);
    window.Load();
    QPushButton* save = Control<QPushButton>("BitBtn_Save");
    // The board icon's tooltip is these two captions joined: "CARTE " + "BD123456" gives "CARTE
    // BD123456".
    Form_Base->Label_DeviceType->setText("CARTE ");
    Form_Base->Label_DeviceConnected->setText("BD123456");
    struct Case {
        int kind;
        const char* caption;
        int width;
        bool enabled;
        const char* boardIcon;
        const char* stationIcon;
    };
    // A board widens the save button to 250 and relabels it. A station relabels it but disables it
    // at width 100. With nothing connected, the plain caption comes back at width 100.
    const Case cases[] = {
        {dkBoard, "Enregistrer et Programmer", 250, true, "Image_BoardConnected",
         "Image_StationNoConnected"},
        {dkStation, "Enregistrer et Programmer", 100, false, "Image_BoardNoConnected",
         "Image_StationConnected"},
        {dkNone, "Enregistrer", 100, true, "Image_BoardNoConnected", "Image_StationNoConnected"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kind);
        Form_Base->FDeviceKind = c.kind;
        Form_8Measures->FormActivate();
        EXPECT_EQ(save->text(), c.caption);
        EXPECT_EQ(save->width(), c.width);
        EXPECT_EQ(save->isEnabled(), c.enabled);
        for (const char* icon :
             {"Image_BoardConnected", "Image_BoardNoConnected", "Image_BoardToUpdate",
              "Image_StationConnected", "Image_StationNoConnected", "Image_StationToUpdate"}) {
            SCOPED_TRACE(icon);
            // Each case shows exactly one board icon and one station icon; the other four must be
            // hidden.
            const bool shown =
                std::string(icon) == c.boardIcon || std::string(icon) == c.stationIcon;
            EXPECT_EQ(!Control<TImage>(icon)->isHidden(), shown);
        }
    }
    Form_Base->FDeviceKind = dkBoard;
    Form_8Measures->FormActivate();
    EXPECT_EQ(Control<TImage>("Image_BoardConnected")->toolTip(), "CARTE BD123456");

    // An unknown kind leaves everything as the previous dkBoard activation set it, so the width
    // stays 250.
    Form_Base->FDeviceKind = 7;  // unknown: nothing changes
    Form_8Measures->FormActivate();
    EXPECT_EQ(save->width(), 250);
}

TEST(BalloonWindowActivation, BringingTheWindowToTheFrontShowsTheDeviceNowConnected) {
    BalloonWindow window;
    window.SetMeasureChannels(2);
    window.Load();
    QPushButton* save = Control<QPushButton>("BitBtn_Save");
    Form_Base->FDeviceKind = dkNone;
    Form_8Measures->FormActivate();
    ASSERT_EQ(save->text(), "Enregistrer");

    // A board was identified while the window stood behind another one.
    Form_Base->FDeviceKind = dkBoard;
    Form_8Measures->show();
    // What the window system does when the user clicks the window: it becomes the active one.
    QApplication::setActiveWindow(Form_8Measures);
    ASSERT_TRUE(Form_8Measures->isActiveWindow());
    EXPECT_EQ(save->text(), "Enregistrer et Programmer");
    EXPECT_EQ(save->width(), 250);
    EXPECT_FALSE(Control<TImage>("Image_BoardConnected")->isHidden());
    Form_8Measures->hide();
}

TEST(BalloonWindowLayouts, TheMissionLayoutHighlightsTheChannelsOfTheGraphShown) {
    BalloonWindow window;
    window.SetMeasureChannels(4);
    window.WriteDisplayFile(
        "[DATA STORAGE]\r\nSDCard=FALSE\r\n[EXTERN DATA]\r\nSerial=FALSE\r\n"
        "SerialPortRedirection=COM---\r\n[DISPLAY]\r\n[CHANNELS]\r\nCHANNEL_1 = A\r\n\r\n"
        "COLOR_1 = clRed\r\n\r\n[GRAPHS]\r\nNUMBER = 1\r\n[GRAPH_1]\r\nCURVE_1 = 2\r\n"
        "CURVE_2 = 4\r\nCURVE_3 =\r\nCURVE_4 =\r\n");
    window.Load();
    auto* tabs = Control<QTabWidget>("PageControl_Graphs");

    Form_Base->FPhase = mpMission;
    // With tab 1 current, the expectations below show GRAPH_1's channels highlighted.
    tabs->setCurrentIndex(1);
    Form_8Measures->SetMissionLayout();
    EXPECT_TRUE(Form_8Measures->isVisible());
    EXPECT_TRUE(Form_8Measures->Panel_Menu->isHidden());
    // The mission layout hides the menu and lifts the channel group to the top at a height of 80.
    EXPECT_EQ(Form_8Measures->GroupBox_Channels->geometry().top(), 1);
    EXPECT_EQ(Form_8Measures->GroupBox_Channels->height(), 80);
    EXPECT_FALSE(tabs->isTabVisible(2));
    for (int k = 1; k <= 4; ++k) {
        SCOPED_TRACE(k);
        const bool inGraph = k == 2 || k == 4;
        // Channels outside the graph are greyed and lose their swatch. Graph checkboxes are hidden
        // for every channel during the mission.
        EXPECT_EQ(TextColour(Form_8Measures->FTagLabels[k]), inGraph ? kNavy : 0xD2A7A6);
        EXPECT_EQ(TextColour(NameLabel(k)), inGraph ? 0u : kSilver);
        EXPECT_EQ(Swatch(k)->isHidden(), !inGraph);
        EXPECT_TRUE(GraphCheck(k)->isHidden());
    }

    tabs->setCurrentIndex(0);
    // On tab 0 no channel is greyed; every name is drawn in colour 0.
    for (int k = 1; k <= 4; ++k) EXPECT_EQ(TextColour(NameLabel(k)), 0u);

    Form_Base->FPhase = mpPreparation;
    Form_8Measures->SetPreparationLayout();
    // The preparation layout hides the window, shows the menu again, moves the group down to 87
    // and makes it 109 high.
    EXPECT_FALSE(Form_8Measures->isVisible());
    EXPECT_FALSE(Form_8Measures->Panel_Menu->isHidden());
    EXPECT_EQ(Form_8Measures->GroupBox_Channels->geometry().top(), 87);
    EXPECT_EQ(Form_8Measures->GroupBox_Channels->height(), 109);
    EXPECT_TRUE(tabs->isTabVisible(2));
    EXPECT_FALSE(Control<QGroupBox>("GroupBox_Recurrence")->isEnabled());  // Ballon
    for (int k = 1; k <= 4; ++k) EXPECT_FALSE(GraphCheck(k)->isHidden());
}

TEST(BalloonWindowTimers, TheBottomBarBlinksWhileModifiedAndTheMessageHidesTheWindow) {
    BalloonWindow window;
    const unsigned still = 0xE1E1E1, dark = 0x808080;
    Form_8Measures->FModified = true;
    // Each tick while modified toggles the bottom bar between dark and still. The third tick
    // leaves it dark, and the tick after FModified is cleared must restore still.
    Form_8Measures->Timer_BlinkTimer();
    EXPECT_EQ(PanelColour(Form_8Measures->Panel_Buttons), dark);
    Form_8Measures->Timer_BlinkTimer();
    EXPECT_EQ(PanelColour(Form_8Measures->Panel_Buttons), still);
    Form_8Measures->Timer_BlinkTimer();
    Form_8Measures->FModified = false;
    Form_8Measures->Timer_BlinkTimer();
    EXPECT_EQ(PanelColour(Form_8Measures->Panel_Buttons), still);

    Form_8Measures->show();
    Form_8Measures->Label_Message->show();
    Form_8Measures->Timer_Message->start();
    // One message tick hides the window and the message, and stops its own timer.
    Form_8Measures->Timer_MessageTimer();
    EXPECT_FALSE(Form_8Measures->isVisible());
    EXPECT_TRUE(Form_8Measures->Label_Message->isHidden());
    EXPECT_FALSE(Form_8Measures->Timer_Message->isActive());
}

TEST(BalloonColumns, TheNameEditorForgetsItsTextOnEnterEscapeCancelAndRebuild) {
    BalloonWindow window;
    window.SetMeasureChannels(3);
    window.Load();
    QLineEdit* editor = Control<QLineEdit>("Edit_ChannelName");
    struct Case {
        const char* how;
        // How the edit is ended. The name field is the caption channel 1 must show right
        // afterwards.
        std::function<void()> end;
        const char* name;  // of channel 1 right after
    };
    const Case cases[] = {
        {"Enter", [&] { QTest::keyClick(editor, Qt::Key_Return); }, "Dist2"},
        {"Escape during the mission",
         [&] {
             Form_Base->FPhase = mpMission;
             Form_8Measures->SetMissionLayout();
             // Escape is only tried with the mission layout applied.
             QTest::keyClick(editor, Qt::Key_Escape);
         },
         "Voie1"},
        {"cancel", [&] { Form_8Measures->BitBtn_Annuler->click(); }, "Voie1"},
        {"rebuild", [&] { window.Load(); }, "Voie1"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.how);
        Form_8Measures->show();
        ClickLabel(NameLabel(1));
        editor->selectAll();
        QTest::keyClicks(editor, "Dist2");
        c.end();
        EXPECT_TRUE(editor->isHidden());
        // Every ending clears the editor's text and its Tag, so nothing stale can be offered on
        // the next click.
        EXPECT_EQ(editor->text(), "");
        EXPECT_EQ(editor->property("Tag").toInt(), 0);
        // Only Enter stores the typed name; Escape, cancel and rebuild leave the protocol name.
        EXPECT_EQ(NameLabel(1)->text(), c.name);

        // Back to the protocol's names; a click on a name then brings nothing old back.
        Form_Base->FPhase = mpPreparation;
        Form_8Measures->SetPreparationLayout();
        // Cancel in preparation brings back the protocol's names, which undoes the "Dist2" stored
        // by the Enter round.
        Form_8Measures->BitBtn_Annuler->click();
        Form_8Measures->show();
        ClickLabel(NameLabel(3));
        EXPECT_EQ(NameLabel(1)->text(), "Voie1");
        EXPECT_FALSE(Form_8Measures->FModified);
        EXPECT_EQ(editor->text(), "Voie3");
        // Close the editor before the next round opens it again on channel 1.
        QTest::keyClick(editor, Qt::Key_Return);
    }
    Form_8Measures->hide();
}
