// The balloon window and its display file: the save writes what the window shows, and reading
// a file sets the period, the switches, the names, the colours and the graphs.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <filesystem>

#include "app/controls.h"
#include "app/forms.h"
#include "balloon_window.h"
#include "console/form_base.h"
#include "measures/form_8measures.h"
#include "serial/serial_port_list.h"
#include "settings/protocol_model.h"
#include "support/unreadable_file.h"
#include "workspace/form_start.h"

namespace {

// The exact bytes, with CRLF line ends, that the first test expects a save to write for three
// channels at a 60-second period with graph 1 drawing channels 1 and 3; the other tests edit
// copies of it to make their input files.
const std::string kExample =
    "[RECURRENCE]\r\n00060\r\n[DATA STORAGE]\r\nSDCard=FALSE\r\n[EXTERN DATA]\r\n"
    "Serial=FALSE\r\nSerialPortRedirection=COM---\r\n[DISPLAY]\r\n[CHANNELS]\r\n"
    "CHANNEL_1 = Temp\r\nCHANNEL_2 = Pression\r\nCHANNEL_3 = Lum\r\n\r\nCOLOR_1 = clRed\r\n"
    "COLOR_2 = clLime\r\nCOLOR_3 = clAqua\r\n\r\n[GRAPHS]\r\nNUMBER = 1\r\n\r\n[GRAPH_1]\r\n"
    "CURVE_1 = 1\r\nCURVE_2 = 3\r\nCURVE_3 =\r\nCURVE_4 =\r\n";

}  // namespace

TEST(BalloonDisplayFile, TheSaveWritesTheExampleAndTheWindowReadsItBack) {
    BalloonWindow window;
    window.SetProtocol({{"Temp", cfInteger}, {"Pression", cfInteger}, {"Lum", cfDecimal}});
    window.Load();
    // Index 2, followed by its change handler, is the period that kExample writes as 00060.
    Form_8Measures->ComboBox_Recurrence->setCurrentIndex(2);
    Form_8Measures->ComboBox_RecurrenceChange();
    Form_8Measures->PageControl_Graphs->setCurrentIndex(1);  // creates graph 1
    // A new graph starts with no channel ticked, so these two clicks give CURVE_1 = 1 and CURVE_2
    // = 3 in the saved file.
    GraphCheck(1)->click();
    GraphCheck(3)->click();

    Form_8Measures->BitBtn_Save->click();
    EXPECT_EQ(window.DisplayFileBytes(), kExample);
    EXPECT_EQ(Form_8Measures->Label_Message->text(), "Fichier OK");
    // The save rebuilds the series from the saved graph: its four curve slots are series 1 to 4,
    // and channel 3, the second curve, feeds series 2.
    EXPECT_EQ(Form_8Measures->FSeriesCount, 4);
    EXPECT_EQ(Form_8Measures->FChannelSeries[3], std::vector<int>{2});
    EXPECT_FALSE(Form_8Measures->FModified);
}

TEST(BalloonDisplayFile, APeriodOf45SecondsReadsBackAsOneMinute) {
    BalloonWindow window;
    window.SetMeasureChannels(3);
    std::string file = kExample;
    // 45 is not one of the recurrence box's periods; the reading shows it as the 1 mn entry and 60
    // seconds.
    file.replace(file.find("00060"), 5, "00045");
    window.WriteDisplayFile(file);
    window.Load();
    EXPECT_EQ(Form_8Measures->ComboBox_Recurrence->currentText(), "1 mn");
    EXPECT_EQ(Form_8Measures->Edit_Recurrence->text(), "60");
    EXPECT_EQ(NameLabel(2)->text(), "Pression");
    EXPECT_EQ(PanelColour(Swatch(3)), 0xFFFF00u);
}

TEST(BalloonDisplayFile, ARocketLayoutSetsOnlyTheSwitchesAndTheRedirectionBox) {
    BalloonWindow window;
    window.SetMeasureChannels(2);
    window.Load();
    // Written after Load, so only the explicit ReadDisplayFile below sees it; it has no
    // [RECURRENCE] section, no redirection line and no [GRAPHS] section.
    window.WriteDisplayFile(
        "[DATA STORAGE]\r\nSDCard=TRUE\r\n[EXTERN DATA]\r\nSerial=TRUE\r\n[CHANNELS]\r\n"
        "NUMBER = 2\r\nCHANNEL_1 = Acc\r\nCHANNEL_2 = Gyr\r\nCOLOR_1 = clBlue\r\n"
        "COLOR_2 = clBlue\r\n");
    // Index 4 is 1800 seconds; the period and FModified are set first so the reading can be seen
    // to keep the period and clear the flag.
    Form_8Measures->ComboBox_Recurrence->setCurrentIndex(4);
    Form_8Measures->ComboBox_RecurrenceChange();
    Form_8Measures->FModified = true;

    Form_8Measures->ReadDisplayFile();

    EXPECT_TRUE(Form_8Measures->FUseSD);
    EXPECT_TRUE(Form_8Measures->FUseExternSerial);
    // With no SerialPortRedirection line, the reading takes the line after Serial=TRUE for the
    // port name.
    EXPECT_EQ(Form_8Measures->FExternPortName, "[CHANNELS]");
    EXPECT_TRUE(Form_8Measures->CheckBox_Redirection->isChecked());
    EXPECT_FALSE(Form_8Measures->SerialPortList_Ext->isHidden());
    EXPECT_EQ(Form_8Measures->Edit_Recurrence->text(), "1800");
    // Names are not taken from this layout: Voie1 is what the window shows for a channel the file
    // does not name, as in the unreadable-file test.
    EXPECT_EQ(NameLabel(1)->text(), "Voie1");
    EXPECT_EQ(PanelColour(Swatch(1)), 0x0000FFu);
    EXPECT_FALSE(Form_8Measures->FModified);
    EXPECT_TRUE(window.Dialogs().empty());
}

TEST(BalloonDisplayFile, AColourThatIsNoColourIsReportedAndEndsTheReading) {
    BalloonWindow window;
    window.SetMeasureChannels(3);
    std::string file = kExample;
    // 16 is the length of "COLOR_2 = clLime"; the new value is a word that names no colour.
    file.replace(file.find("COLOR_2 = clLime"), 16, "COLOR_2 = vert");
    window.WriteDisplayFile(file);
    window.Load();
    // The reading stops at the bad colour: the names before it are read, colour 1 is set, colour 2
    // keeps its default and no graph is read.
    EXPECT_EQ(NameLabel(3)->text(), "Lum");
    EXPECT_EQ(PanelColour(Swatch(1)), 0x0000FFu);
    EXPECT_EQ(PanelColour(Swatch(2)), 0x00FF00u);  // the default stays
    EXPECT_EQ(Form_8Measures->FFileGraphCount, 0);
    ASSERT_EQ(window.Dialogs().size(), 1u);
    EXPECT_TRUE(window.Dialogs()[0].text.contains("vert"))
        << window.Dialogs()[0].text.toStdString();
}

TEST(BalloonDisplayFile, ASaveThatCannotWriteSendsNothingAndStaysModified) {
    BalloonWindow window;
    window.SetMeasureChannels(2);
    window.Load();
    // A project folder that is never created, so the display file cannot be written there.
    Form_Start->FProjectDir = window.Home().ProjectsDir() + "Missing/";
    Form_8Measures->FModified = true;
    Form_8Measures->BitBtn_Save->click();
    EXPECT_TRUE(Form_8Measures->FModified);
    EXPECT_TRUE(Form_8Measures->Label_Message->isHidden());
    EXPECT_EQ(window.Dialogs().size(), 1u);
}

TEST(BalloonDisplayFile, AFileThatCannotBeReadIsToldAndNeverWrittenOver) {
    BalloonWindow window;
    window.SetMeasureChannels(3);
    // UnreadableFile puts a socket at the display path, as the is_socket check below shows, so
    // reading it fails while the path still exists.
    UnreadableFile unreadable(window.DisplayFilePath());
    window.Load();
    ASSERT_EQ(window.Dialogs().size(), 1u);
    EXPECT_TRUE(window.Dialogs()[0].text.contains(QString::fromUtf8("n'ont pas été lus")))
        << window.Dialogs()[0].text.toStdString();
    // The columns and graphs are built all the same, from the protocol.
    EXPECT_EQ(NameLabel(3)->text(), "Voie3");
    // No graph is read, so the create tab sits at index 1, right after the raw frames tab.
    EXPECT_EQ(Form_8Measures->FCreatePageIndex, 1);

    // Shown so the check below can tell that the refused save keeps the window open.
    Form_8Measures->show();
    Form_8Measures->BitBtn_Save->click();
    ASSERT_EQ(window.Dialogs().size(), 2u);
    EXPECT_TRUE(window.Dialogs()[1].text.contains(QString::fromUtf8("n'est pas remplacé")))
        << window.Dialogs()[1].text.toStdString();
    EXPECT_TRUE(std::filesystem::is_socket(window.DisplayFilePath()));
    EXPECT_TRUE(Form_8Measures->Label_Message->isHidden());
    EXPECT_TRUE(Form_8Measures->isVisible());

    // Readable again: the cancel reads it, and the save writes it back as it was.
    unreadable.Remove();
    window.WriteDisplayFile(kExample);
    // The cancel rereads the display file, which is how the names come back before the save.
    Form_8Measures->BitBtn_Annuler->click();
    EXPECT_EQ(NameLabel(2)->text(), "Pression");
    Form_8Measures->BitBtn_Save->click();
    // Read and written back, kExample comes out byte for byte, so the reading and the writing keep
    // the same order and spacing.
    EXPECT_EQ(window.DisplayFileBytes(), kExample);
    EXPECT_EQ(Form_8Measures->Label_Message->text(), "Fichier OK");
    EXPECT_EQ(window.Dialogs().size(), 2u);
}
