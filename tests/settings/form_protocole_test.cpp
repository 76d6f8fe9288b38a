// The frame-protocol window driven as a user does: loading a project's protocol (errors, what
// stays, the measure windows rebuilt from the table just loaded), the frame strip and its
// palettes, the channel editor, saving and reopening.
#include "settings/form_protocole.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QFocusEvent>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QTest>
#include <QTimer>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <memory>
#include <string>
#include <tuple>
#include <vector>

#include "app/call_trace.h"
#include "app/controls.h"
#include "app/forms.h"
#include "console/form_base.h"
#include "settings/form_protocole_panel.h"
#include "settings/protocol_file.h"
#include "support/app_windows.h"
#include "support/temp_home.h"
#include "support/wait_until.h"
#include "workspace/form_start.h"
#include "workspace/workspace_types.h"

namespace {

namespace fs = std::filesystem;
using Lines = std::vector<std::string>;

// Joins the lines, putting CR LF after each one, including the last.
std::string Crlf(const Lines& lines) {
    std::string text;
    for (const std::string& line : lines) text += line + "\r\n";
    return text;
}

// Reads a whole file as raw bytes, so CR LF and single-byte accented characters compare exactly.
// Returns an empty string when the file cannot be opened.
std::string ReadBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The example's header up to [CHANNELS]: an 8-byte text frame with a ';' separator, TYPE giving
// one letter per byte and COMPOSITION one caption per byte. The error cases replace NATURE at
// index 2, LENGTH at 5 and COMPOSITION at 8.
const Lines kHead = {
    "[PROTOCOLE]",   "BAUD_RATE = 4800", "NATURE = TEXT",          "", "[FRAME]",   "LENGTH = 8",
    "SEPARATOR = ;", "TYPE = CVVVSVVV",  "COMPOSITION = $VVV;VVV", "", "[CHANNELS]"};

// One channel section numbered i, preceded by a blank line.
Lines Channel(int i, const std::string& name, int start, int length, const std::string& format) {
    return {"",
            "[CHANNEL_" + std::to_string(i) + "]",
            "NAME = " + name,
            "START = " + std::to_string(start),
            "LENGTH = " + std::to_string(length),
            "FORMAT = " + format};
}

// The frame of the example with the channel sections given.
std::string Protocol(const std::vector<Lines>& channels) {
    Lines lines = kHead;
    // NUMBER is the count of sections passed in, so here it always matches them.
    lines.push_back("NUMBER = " + std::to_string(channels.size()));
    for (const Lines& channel : channels) lines.insert(lines.end(), channel.begin(), channel.end());
    return Crlf(lines);
}

// Temp owns bytes 2 to 4 and Pression bytes 6 to 8, which are the V bytes around the ';' at byte
// 5.
const std::string kExample =
    Protocol({Channel(1, "Temp", 2, 3, "INTEGER"), Channel(2, "Pression", 6, 3, "DECIMAL")});

// What a measure window found in the protocol window when it rebuilt its columns.
struct TColumnsSeen {
    // The count stays -1 until a rebuild is seen. The names come from FChannels 1..count, because
    // the table starts at 1.
    int count = -1;
    std::vector<std::string> names;
};

class ProtocolWindow : public testing::Test {
protected:
    // Points the start window at project Vol of type Ballon under the temporary home, sets pdmOpen
    // mode, and creates the directory so the .prot file can be written.
    ProtocolWindow() {
        FWindows = std::make_unique<AppWindows>();
        Form_Start->FProjectType = "Ballon";
        Form_Start->FProjectName = "Vol";
        Form_Start->FProjectDir = FHome.ProjectsDir() + "Ballon/Vol/";
        Form_Base->FProjectDialogMode = pdmOpen;
        fs::create_directories(Form_Start->FProjectDir);
        W = Form_protocole;
        W->show();
        // Each traced call whose name contains BuildChannelControls is stored under its full name,
        // so each measure window keeps its own last rebuild, together with the count and names the
        // protocol window held at that moment.
        SetCallObserver([this](const std::string& operation) {
            if (operation.find("BuildChannelControls") == std::string::npos) return;
            TColumnsSeen seen;
            seen.count = W->FProtocole.Frame.ChannelCount;
            for (int k = 1; k <= seen.count; ++k) seen.names.push_back(W->FChannels[k].Name);
            FColumns[operation] = seen;
        });
    }
    ~ProtocolWindow() override {
        // The observer captures this, so it is removed before the fixture is destroyed.
        SetCallObserver(nullptr);
        FWindows.reset();
    }

    std::string Path() const { return Form_Start->FProjectDir + "Vol.prot"; }
    // Writes the text as the project's protocol, forgets the rebuilds seen so far, then loads it.
    void Load(const std::string& text) {
        std::ofstream(Path(), std::ios::binary) << text;
        FColumns.clear();
        W->LoadProtocol();
    }

    // The texts of all dialogs raised since the fixture started, oldest first.
    std::vector<std::string> Messages() const {
        std::vector<std::string> texts;
        for (const TDialogRequest& request : FWindows->Dialogs())
            texts.push_back(request.text.toStdString());
        return texts;
    }
    std::string LastMessage() const {
        const auto messages = Messages();
        return messages.empty() ? std::string() : messages.back();
    }

    // Byte boxes are numbered from 1, like the frame bytes.
    TCaptionPanel* Box(int i) const { return W->FBytePanels[i]; }
    std::string Types() const {
        std::string letters;
        // ByteTypeLetter turns each box's colour back into its TYPE letter, so the result reads
        // like the file's TYPE line.
        for (int i = 1; i <= W->FDisplayedBytes; ++i) letters += ByteTypeLetter(Box(i)->Color());
        return letters;
    }
    std::string Captions() const {
        std::string text;
        for (int i = 1; i <= W->FDisplayedBytes; ++i) text += Box(i)->Caption();
        return text;
    }
    void Click(QWidget* widget) { QTest::mouseClick(widget, Qt::LeftButton); }
    void Type(QLineEdit* edit, const QString& text) {
        // The contents are selected first, so the typed text replaces them.
        edit->selectAll();
        for (const QChar c : text) {
            // Characters below 0x80 are typed with their key; the others are sent as a bare text
            // event.
            if (c.unicode() < 0x80) {
                QTest::keyClicks(edit, QString(c));
                continue;
            }
            // A key of a national layout: the event carries the character, not a key code.
            QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(c));
            QApplication::sendEvent(edit, &press);
        }
    }
    void Enter(QLineEdit* edit) { QTest::keyClick(edit, Qt::Key_Return); }
    // A frame length only takes effect on Enter.
    void SetLength(int n) {
        Type(W->Edit_FrameLength, QString::number(n));
        Enter(W->Edit_FrameLength);
    }
    // A channel as the user enters it: New, start, length, Valid.
    void AddChannel(int start, int length) {
        W->SpeedButton_New->click();
        Type(W->LabeledEdit_StartByte, QString::number(start));
        Type(W->LabeledEdit_ChannelLength, QString::number(length));
        W->SpeedButton_Valid->click();
    }
    // Which channel owns each byte 1..n, as digits ("0" for none).
    std::string Owners(int n) const {
        std::string owners;
        for (int j = 1; j <= n; ++j)
            owners += W->FByteMap[j].Used ? char('0' + W->FByteMap[j].Channel) : '0';
        return owners;
    }

    // The temporary home holds the projects and types directories for the test's lifetime.
    TempHome FHome;
    std::unique_ptr<AppWindows> FWindows;
    TForm_protocole* W = nullptr;
    std::map<std::string, TColumnsSeen> FColumns;
};

// ---- loading

TEST_F(ProtocolWindow, LoadBuildsTheStripTheBarsAndTheMeasureColumnsFromTheFile) {
    Load(kExample);
    EXPECT_TRUE(Messages().empty());
    EXPECT_EQ(W->ComboBox_BaudRate->currentText(), "4800");
    EXPECT_EQ(W->FProtocole.BaudRate, 4800);
    EXPECT_EQ(W->Edit_FrameLength->text(), "8");
    ASSERT_EQ(W->FDisplayedBytes, 8);
    EXPECT_EQ(Types(), "CVVVSVVV");
    EXPECT_EQ(Captions(), "$VVV;VVV");
    // Boxes are 35 wide and 28 high, starting at x 0, so box 3 starts at 2 × 35 = 70. Its number
    // label sits under it at y 28 and is 15 high.
    EXPECT_EQ(Box(3)->geometry(), QRect(70, 0, 35, 28));
    EXPECT_EQ(W->FByteLabels[3]->text(), "3");
    EXPECT_EQ(W->FByteLabels[3]->geometry(), QRect(70, 28, 35, 15));
    ASSERT_NE(W->FChannelBars[2], nullptr);
    // Channel 2 starts at byte 6 and is 3 long, so its bar starts at x = 5 × 35 = 175, is 3 × 35 =
    // 105 wide, and sits at y 45 below the labels.
    EXPECT_EQ(W->FChannelBars[2]->geometry(), QRect(175, 45, 105, 16));
    EXPECT_EQ(W->FChannelBars[2]->text(), "Pression");
    EXPECT_EQ(W->FChannelBars[2]->Color(), kColorChannelBar);
    // Byte 1 ($) and byte 5 (;) are free. Bytes 2 to 4 belong to Temp and bytes 6 to 8 to
    // Pression.
    EXPECT_EQ(Owners(8), "01110222");
    // FORMAT = DECIMAL reads back as cfDecimal, with Nature 1.
    EXPECT_EQ(W->FChannels[2].Format, cfDecimal);
    EXPECT_EQ(W->FChannels[2].Nature, 1);
    // Both measure windows rebuilt their columns during this load and saw the two channels in file
    // order.
    for (const char* window :
         {"Form_8Measures.BuildChannelControls", "Form_Measures_n.BuildChannelControls"}) {
        SCOPED_TRACE(window);
        ASSERT_EQ(FColumns.count(window), 1u);
        EXPECT_EQ(FColumns[window].count, 2);
        EXPECT_EQ(FColumns[window].names, (std::vector<std::string>{"Temp", "Pression"}));
    }
}

TEST_F(ProtocolWindow, NumberZeroRebuildsBothMeasureWindowsWithNoColumn) {
    Load(kExample);
    // NUMBER = 0 with the same frame gives no bar, no owned byte and no message, and both windows
    // are rebuilt with zero columns.
    Load(Protocol({}));
    EXPECT_TRUE(Messages().empty());
    EXPECT_EQ(W->FChannelBars[1], nullptr);
    EXPECT_EQ(Owners(8), "00000000");
    for (const char* window :
         {"Form_8Measures.BuildChannelControls", "Form_Measures_n.BuildChannelControls"})
        EXPECT_EQ(FColumns[window].count, 0) << window;
}

TEST_F(ProtocolWindow, AProjectWithoutProtocolFileKeepsThePreviousOneWithoutAWord) {
    Load(kExample);
    fs::remove(Path());
    FColumns.clear();
    // With the file gone, LoadProtocol raises nothing and keeps the strip, bars and channels. The
    // measure windows are rebuilt with the two channels still held.
    W->LoadProtocol();
    EXPECT_TRUE(Messages().empty());
    EXPECT_EQ(W->FDisplayedBytes, 8);
    EXPECT_NE(W->FChannelBars[1], nullptr);
    EXPECT_EQ(FColumns["Form_Measures_n.BuildChannelControls"].count, 2);
}

// What a faulty file leaves after a good one was loaded: the strip, the bars and the table.
struct TLoadErrorCase {
    const char* what;
    std::string file;
    const char* message;
    int boxes;              // byte boxes on the strip
    int count;              // channel count afterwards
    std::string bars;       // which of channels 1..3 have a bar on the strip
    const char* firstName;  // FChannels[1].Name afterwards
};

TEST_F(ProtocolWindow, AFaultyFileReportsItsNumberAndKeepsWhatWasReadBeforeTheError) {
    Lines badNature = kHead;
    // NATURE gets a value the loader does not accept.
    badNature[2] = "NATURE = BINARY";
    Lines badComposition = kHead;
    // COMPOSITION gets a blank where the separator was.
    badComposition[8] = "COMPOSITION = $VVV VVV";
    // Drops the last header line, [CHANNELS].
    const std::string noChannels = Crlf(Lines(kHead.begin(), kHead.end() - 1));
    // Channel 2 starts at byte 0, and it is read after channel 1 was accepted.
    const std::string threeChannels =
        Protocol({Channel(1, "A", 1, 2, "INTEGER"), Channel(2, "B", 0, 2, "DECIMAL"),
                  Channel(3, "C", 7, 1, "HEX")});
    // Header errors leave no box on the strip but keep the previous two channels. A missing
    // channel section leaves the 8 boxes. A bad channel leaves a count of 3, only channel 1's bar,
    // and the name A.
    const std::vector<TLoadErrorCase> cases = {
        {"nature", Crlf(badNature), "Erreur protocole n°2", 0, 2, "000", "Temp"},
        {"composition", Crlf(badComposition), "Erreur protocole n°11", 0, 2, "000", "Temp"},
        {"no channels", noChannels, "Erreur protocole n°20", 8, 2, "000", "Temp"},
        {"channel errors", threeChannels, "Erreur protocole n°303", 8, 3, "100", "A"},
    };
    for (const TLoadErrorCase& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case first loads the good example, so what stays after the fault can be compared.
        Load(kExample);
        Load(c.file);
        EXPECT_EQ(LastMessage(), c.message);
        EXPECT_EQ(W->FDisplayedBytes, c.boxes);
        EXPECT_EQ(W->FProtocole.Frame.ChannelCount, c.count);
        std::string bars;
        for (int k = 1; k <= 3; ++k)
            bars += W->FChannelBars[k] && W->FChannelBars[k]->isVisible() ? '1' : '0';
        EXPECT_EQ(bars, c.bars);
        EXPECT_EQ(W->FChannels[1].Name, c.firstName);
        // The measure window is rebuilt even after an error, with whatever count stays.
        EXPECT_EQ(FColumns["Form_8Measures.BuildChannelControls"].count, c.count);
    }
}

TEST_F(ProtocolWindow, HostileFilesNeverReachOutsideTheTables) {
    // A 10 MB run of one character, used both as a whole file and as a channel name.
    const std::string huge(10 * 1024 * 1024, 'x');
    Lines longName = kHead;
    longName.push_back("NUMBER = 1");
    for (const std::string& line : Channel(1, huge, 2, 3, "INTEGER")) longName.push_back(line);
    Lines bigLength = kHead;
    // Index 5 is the LENGTH line.
    bigLength[5] = "LENGTH = 100000";
    const struct {
        const char* what;
        std::string file;
        const char* message;
    } cases[] = {
        {"huge frame length", Crlf(bigLength), "Erreur protocole n°7"},
        {"negative count", Protocol({}).replace(Protocol({}).find("NUMBER = 0"), 10, "NUMBER = -1"),
         "Erreur protocole n°23"},
        {"start 0", Protocol({Channel(1, "A", 0, 3, "INTEGER")}), "Erreur protocole n°104"},
        {"past byte 99", Protocol({Channel(1, "A", 90, 20, "INTEGER")}), "Erreur protocole n°106"},
        {"one 10 MB line", huge, "Erreur protocole n°1"},
        {"10 MB name", Crlf(longName), ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Load(kExample);
        const std::size_t before = Messages().size();
        Load(c.file);
        // Compares the message this load added, or an empty string if it added none.
        EXPECT_EQ(Messages().size() > before ? LastMessage() : std::string(), c.message);
        // Whatever the file, the strip and the channel count stay within kMaxFrameBytes and
        // kMaxChannels.
        EXPECT_LE(W->FDisplayedBytes, kMaxFrameBytes);
        EXPECT_LE(W->FProtocole.Frame.ChannelCount, kMaxChannels);
    }
}

// ---- the frame strip and its palettes

TEST_F(ProtocolWindow, FrameLengthGrowsAndShrinksTheStripOnEnter) {
    // A new window starts with variable bytes only.
    SetLength(6);
    ASSERT_EQ(W->FDisplayedBytes, 6);
    EXPECT_EQ(Captions(), "VVVVVV");
    EXPECT_EQ(Types(), "VVVVVV");
    // Choosing the binary nature swaps the visible composition group.
    W->RadioButton_BinaryNature->click();
    EXPECT_FALSE(W->GroupBox_TextComposition->isVisible());
    EXPECT_TRUE(W->GroupBox_BinaryComposition->isVisible());
    SetLength(8);
    // The six existing bytes keep V, and the two bytes added in a binary frame get $xx.
    EXPECT_EQ(Captions(), "VVVVVV$xx$xx");
    SetLength(3);
    EXPECT_EQ(W->FDisplayedBytes, 3);
    // Boxes and labels past the new length are deleted, not just hidden, since findChild by name
    // finds neither.
    EXPECT_EQ(W->findChild<QWidget*>("BytePanel4"), nullptr);
    EXPECT_EQ(W->findChild<QWidget*>("ByteLabel4"), nullptr);
    // Lengths of 0 and -5 are ignored and raise no message, as the single message counted below
    // shows.
    for (const char* text : {"0", "-5"}) {
        SetLength(std::stoi(text));
        EXPECT_EQ(W->FDisplayedBytes, 3) << text;
    }
    // A length that is not a number keeps the strip and raises one conversion dialog.
    Type(W->Edit_FrameLength, "x");
    Enter(W->Edit_FrameLength);
    EXPECT_EQ(W->FDisplayedBytes, 3);
    EXPECT_EQ(Messages().size(), 1u);  // the conversion error
}

TEST_F(ProtocolWindow, WideStripScrollsAndPushesTheChannelGroupDownOnResize) {
    // 800 pixels is narrower than 99 boxes.
    W->resize(800, W->height());
    SetLength(99);
    // 99 × 35 = 3465 pixels.
    EXPECT_EQ(Box(99)->geometry().right() + 1, 3465);
    EXPECT_TRUE(W->ScrollBar_Frame->isVisible());
    // The scroll range is the strip's width less the width of the visible back panel.
    EXPECT_EQ(W->ScrollBar_Frame->maximum(), 3465 - W->Panel_BackFrame->width());
    // The group's top before any resize.
    const int groupTop = W->GroupBox_Channels->y();
    EXPECT_EQ(groupTop, W->ScrollBar_Frame->y());  // Enter does not move the group
    W->resize(820, W->height());
    QApplication::processEvents();
    // A resize lays the group out 17 pixels lower, under the scroll bar that is now visible.
    EXPECT_EQ(W->GroupBox_Channels->y(), W->ScrollBar_Frame->y() + 17);
    W->ScrollBar_Frame->setValue(100);
    // Scrolling by 100 moves the strip 100 pixels to the left.
    EXPECT_EQ(W->Panel_Frame->x(), -100);
    SetLength(5);
    W->resize(800, W->height());
    QApplication::processEvents();
    // Five boxes take 175 pixels, so the bar hides and the group goes back to the bar's top.
    EXPECT_FALSE(W->ScrollBar_Frame->isVisible());
    EXPECT_EQ(W->GroupBox_Channels->y(), W->ScrollBar_Frame->y());
}

TEST_F(ProtocolWindow, BrushesPaintBytesAndShowWhichOneIsInUse) {
    SetLength(4);
    // Clicking a byte before any brush is chosen changes nothing.
    Click(Box(1));  // no brush yet
    EXPECT_EQ(Types(), "VVVV");

    Click(W->Panel_TextConstant);
    // The chosen brush is drawn lowered with a bevel width of 2, and the others stay raised.
    EXPECT_EQ(W->Panel_TextConstant->BevelInner(), TCaptionPanel::bvLowered);
    EXPECT_EQ(W->Panel_TextConstant->BevelWidth(), 2);
    EXPECT_EQ(W->Panel_TextSep->BevelOuter(), TCaptionPanel::bvRaised);
    // Choosing the constant brush opens its editor. Enter sets the brush caption to the typed text
    // and closes the editor.
    ASSERT_TRUE(W->Edit_TextConstant->isVisible());
    Type(W->Edit_TextConstant, "#");
    Enter(W->Edit_TextConstant);
    EXPECT_FALSE(W->Edit_TextConstant->isVisible());
    EXPECT_EQ(W->Panel_TextConstant->Caption(), "#");
    // Painting byte 1 gives it type C and caption #.
    Click(Box(1));
    Click(W->Panel_TextSep);
    // Choosing the separator brush releases the constant brush.
    EXPECT_EQ(W->Panel_TextConstant->BevelInner(), TCaptionPanel::bvNone);
    Click(Box(3));
    EXPECT_EQ(Types(), "CVSV");
    EXPECT_EQ(Captions(), "#V;V");

    // Enter in the separator editor renames the brush and every separator byte.
    Type(W->Edit_TextSep, ",");
    Enter(W->Edit_TextSep);
    // Byte 3, painted with ';', now reads ','.
    EXPECT_EQ(Captions(), "#V,V");

    // The separator brush does not paint a binary frame.
    W->RadioButton_BinaryNature->click();
    // Byte 2 stays V.
    Click(Box(2));
    EXPECT_EQ(Types(), "CVSV");
    Click(W->Panel_BinConstant);
    // The binary constant takes a caption such as $A5, which is then painted on byte 4.
    Type(W->Edit_BinConstant, "$A5");
    Enter(W->Edit_BinConstant);
    Click(Box(4));
    EXPECT_EQ(Captions(), "#V,$A5");
}

TEST_F(ProtocolWindow, InlineEditorsCloseAfterTwoSecondsUnlessTheConstantOneHasTheFocus) {
    // The inline editors close on a two-second timer.
    EXPECT_EQ(W->Timer_Edit->interval(), 2000);
    Click(W->Panel_TextSep);
    ASSERT_TRUE(W->Timer_Edit->isActive());
    // Clicking the separator brush starts the timer, whose timeout hides the editor and stops the
    // timer.
    EXPECT_TRUE(WaitUntil([this] { return !W->Edit_TextSep->isVisible(); }, 15000));
    EXPECT_FALSE(W->Timer_Edit->isActive());

    Click(W->Panel_TextConstant);
    ASSERT_TRUE(W->Timer_Edit->isActive());
    QFocusEvent focusIn(QEvent::FocusIn);
    // A focus-in on the constant editor stops the timer, so the editor stays open while the user
    // types in it.
    QApplication::sendEvent(W->Edit_TextConstant, &focusIn);
    EXPECT_FALSE(W->Timer_Edit->isActive());
    EXPECT_TRUE(W->Edit_TextConstant->isVisible());
}

// ---- the channel editor

TEST_F(ProtocolWindow, ValidationRefusesOverflowOverlapAndStartsBelowOne) {
    SetLength(10);
    // Channel 1 covers bytes 2 to 4, and byte 5 after it becomes a separator.
    AddChannel(2, 3);
    EXPECT_EQ(W->FProtocole.Frame.ChannelCount, 1);
    EXPECT_EQ(Types(), "VVVVSVVVVV");
    EXPECT_EQ(Owners(10), "0111000000");

    // Each refused case: an end past byte 10 (8 + 4 − 1 = 11), an overlap at byte 4, a start of 0,
    // and a length of 0. Each raises an error dialog and changes neither the count nor the owners.
    const struct {
        int start, length;
        const char* message;
    } refused[] = {{8, 4, "Channel length overflow frame data"},
                   {4, 2, "New channel override existing channel"},
                   {0, 2, "Channel start and length must be 1 or more"},
                   {6, 0, "Channel start and length must be 1 or more"}};
    for (const auto& c : refused) {
        SCOPED_TRACE(c.message);
        AddChannel(c.start, c.length);
        EXPECT_EQ(LastMessage(), c.message);
        EXPECT_EQ(FWindows->Dialogs().back().kind, TDialogKind::Error);
        EXPECT_EQ(W->FProtocole.Frame.ChannelCount, 1);
        EXPECT_EQ(Owners(10), "0111000000");
    }
    // A channel ending on the last box gets no separator; the one before it does.
    AddChannel(10, 1);
    // A channel on byte 10 alone is accepted.
    EXPECT_EQ(W->FProtocole.Frame.ChannelCount, 2);
    EXPECT_EQ(W->FChannelCounter, 2);  // the refused new channels left no slot behind
    EXPECT_EQ(Types(), "VVVVSVVVVV");
    // Channel 3 on bytes 7 and 8 ends before byte 9, which becomes its separator.
    AddChannel(7, 2);
    EXPECT_EQ(Types(), "VVVVSVVVSV");
}

TEST_F(ProtocolWindow, AChannelMovedOntoItsOwnBytesIsAcceptedAndReleasesTheOthers) {
    SetLength(10);
    AddChannel(4, 3);
    AddChannel(8, 2);
    // Clicking a bar loads that channel into the editor.
    Click(W->FChannelBars[1]);
    EXPECT_EQ(W->LabeledEdit_StartByte->text(), "4");
    // Moving the channel from 4–6 to 3–5 overlaps only its own bytes, so Valid accepts it and byte
    // 6 is freed.
    Type(W->LabeledEdit_StartByte, "3");
    W->SpeedButton_Valid->click();
    EXPECT_EQ(Owners(10), "0011100220");
    EXPECT_EQ(W->FChannels[1].Start, 3);
    // The bar moves to byte 3, at x = 2 × 35 = 70.
    EXPECT_EQ(W->FChannelBars[1]->x(), 70);
    EXPECT_EQ(W->FProtocole.Frame.ChannelCount, 2);
    // Byte 6 becomes the separator after the channel; byte 7, the old one, stays a separator.
    EXPECT_EQ(Types(), "VVVVVSSVVS");
}

TEST_F(ProtocolWindow, ErasingTheFirstOfThreeMovesTheOthersDownAndShowsTheNextOne) {
    SetLength(12);
    AddChannel(1, 2);
    AddChannel(4, 2);
    AddChannel(7, 2);
    // The second bar is kept, to check that the same widget is renumbered rather than rebuilt.
    TCaptionPanel* second = W->FChannelBars[2];
    Click(W->FChannelBars[1]);
    W->SpeedButton_Erase->click();
    EXPECT_EQ(W->FProtocole.Frame.ChannelCount, 2);
    EXPECT_EQ(W->FChannelCounter, 2);
    // Bars and numbers shift down by one: the old second bar becomes bar 1 with Tag 1, and slot 3
    // is empty.
    EXPECT_EQ(W->FChannelBars[1], second);
    EXPECT_EQ(second->Tag, 1);
    EXPECT_EQ(second->x(), 105);  // stays at its place on the strip
    EXPECT_EQ(W->FChannelBars[3], nullptr);
    // The owners are renumbered: bytes 4 and 5 now belong to channel 1, and bytes 7 and 8 to
    // channel 2.
    EXPECT_EQ(Owners(9), "000110220");
    // The editor shows the channel that took the erased one's place.
    EXPECT_EQ(W->FEditedChannel, 1);
    EXPECT_EQ(W->LabeledEdit_StartByte->text(), "4");

    // Erasing the last channel leaves nothing in the editor, and Erase then does nothing.
    Click(W->FChannelBars[2]);
    W->SpeedButton_Erase->click();
    EXPECT_EQ(W->FEditedChannel, 0);
    EXPECT_TRUE(W->LabeledEdit_ChannelName->text().isEmpty());
    // Erase with nothing in the editor leaves the one remaining channel.
    W->SpeedButton_Erase->click();
    EXPECT_EQ(W->FProtocole.Frame.ChannelCount, 1);

    ASSERT_TRUE(W->SaveProtocol(Path()));
    const std::string saved = ReadBytes(Path());
    // The saved sections are renumbered from 1. The channel keeps the name Voie 2 it got as the
    // second channel created.
    EXPECT_NE(saved.find("NUMBER = 1\r\n\r\n[CHANNEL_1]\r\nNAME = Voie 2\r\nSTART = 4\r\n"),
              std::string::npos)
        << saved;
}

TEST_F(ProtocolWindow, AnAbandonedNewChannelLeavesNoGapAndNoPendingCount) {
    SetLength(10);
    AddChannel(1, 2);
    // New takes a slot number before any validation.
    W->SpeedButton_New->click();  // started, never validated
    EXPECT_EQ(W->FChannelCounter, 2);
    Click(W->FChannelBars[1]);
    // Choosing another channel abandons the new one: the counter goes back and no count is
    // pending.
    EXPECT_EQ(W->FChannelCounter, 1);
    EXPECT_FALSE(W->FCountPending);
    Type(W->LabeledEdit_StartByte, "2");
    W->SpeedButton_Valid->click();
    EXPECT_EQ(W->FProtocole.Frame.ChannelCount, 1);

    // New pressed twice numbers one slot; erasing a started channel leaves the count.
    W->SpeedButton_New->click();
    W->SpeedButton_New->click();
    // The second New reuses the same pending slot, so the name is still Voie 2.
    EXPECT_EQ(W->LabeledEdit_ChannelName->text(), "Voie 2");
    // Erasing the started channel drops its slot and leaves the validated channel alone.
    W->SpeedButton_Erase->click();
    EXPECT_EQ(W->FChannelCounter, 1);
    EXPECT_EQ(W->FProtocole.Frame.ChannelCount, 1);
    AddChannel(6, 2);
    EXPECT_EQ(W->FProtocole.Frame.ChannelCount, 2);
}

TEST_F(ProtocolWindow, NewIsRefusedAtNinetyNineChannels) {
    SetLength(99);
    // A one-byte channel on every byte makes 99 channels.
    for (int i = 1; i <= 99; ++i) AddChannel(i, 1);
    ASSERT_EQ(W->FProtocole.Frame.ChannelCount, 99);
    W->SpeedButton_New->click();
    // The 100th New is refused with a message and takes no slot.
    EXPECT_EQ(LastMessage(), "No more than 99 channels in a frame");
    EXPECT_EQ(W->FChannelCounter, 99);
    EXPECT_FALSE(W->FCountPending);
}

TEST_F(ProtocolWindow, FormatButtonsGiveTheirTagAndByteOrdersAreOfferedInABinaryFrame) {
    // Integer is the default format, and the binary formats are disabled in a text frame.
    EXPECT_EQ(W->FSelectedFormat, cfInteger);
    EXPECT_FALSE(W->GroupBox_BinaryFormat->isEnabled());
    W->RadioButton_Time->click();
    EXPECT_EQ(W->FSelectedFormat, cfTime);
    W->RadioButton_BinaryNature->click();
    ASSERT_TRUE(W->GroupBox_BinaryFormat->isEnabled());
    // In a binary frame, the byte-order buttons give their own format and uncheck the text format
    // buttons.
    W->RadioButton_LittleEndian->click();
    EXPECT_EQ(W->FSelectedFormat, cfLittleEndian);
    EXPECT_FALSE(W->RadioButton_Time->isChecked());
    SetLength(4);
    AddChannel(1, 2);
    // A channel takes the format selected when it is validated, here with Nature 0.
    EXPECT_EQ(W->FChannels[1].Format, cfLittleEndian);
    EXPECT_EQ(W->FChannels[1].Nature, 0);
    // Channel bytes 1 and 2 show $xx, byte 3 the ';' separator after them, and byte 4 $xx.
    EXPECT_EQ(Captions(), "$xx$xx;$xx");
}

// ---- saving and reopening

TEST_F(ProtocolWindow, AnEditedProtocolSavedAndReopenedComesBackTheSame) {
    Load(kExample);
    // A third channel is started with New, named Lum, then confirmed with Enter.
    W->SpeedButton_New->click();
    Type(W->LabeledEdit_ChannelName, "Lum");
    Enter(W->LabeledEdit_ChannelName);
    // Lengthening to 12 adds V boxes 9 to 12.
    SetLength(12);
    // Each loaded channel gets its separator again, so the byte after channel 2 is one.
    Click(W->Panel_TextSep);
    // Byte 9 is painted with the separator brush, and the new channel then takes bytes 10 to 12.
    Click(Box(9));
    Type(W->LabeledEdit_StartByte, "10");
    Type(W->LabeledEdit_ChannelLength, "3");
    // The longitude format is saved as LONGITUDE.
    W->RadioButton_Longitude->click();
    W->SpeedButton_Valid->click();
    W->ComboBox_BaudRate->setCurrentText("9600");

    // Answering No to the overwrite question leaves the file as kExample.
    FWindows->AnswerWith(mrNo);
    // The image's clicked signal is emitted directly.
    W->Image_Save->clicked(W->Image_Save);
    ASSERT_EQ(FWindows->Dialogs().back().title, "Fichier existant");
    EXPECT_EQ(FWindows->Dialogs().back().text, "Ecraser le fichier existant ?");
    EXPECT_TRUE(FWindows->Dialogs().back().informationIcon);
    EXPECT_EQ(ReadBytes(Path()), kExample);

    FWindows->AnswerWith(mrYes);
    W->Image_Save->clicked(W->Image_Save);
    const std::string saved = ReadBytes(Path());
    // The expected file has rate 9600, length 12, a separator at byte 9 in TYPE and COMPOSITION,
    // and three channel sections.
    const std::string expected =
        Crlf({"[PROTOCOLE]", "BAUD_RATE = 9600", "NATURE = TEXT", "", "[FRAME]", "LENGTH = 12",
              "SEPARATOR = ;", "TYPE = CVVVSVVVSVVV", "COMPOSITION = $VVV;VVV;VVV", "",
              "[CHANNELS]", "NUMBER = 3"}) +
        Crlf(Channel(1, "Temp", 2, 3, "INTEGER")) + Crlf(Channel(2, "Pression", 6, 3, "DECIMAL")) +
        Crlf(Channel(3, "Lum", 10, 3, "LONGITUDE"));
    EXPECT_EQ(saved, expected);

    // Loading and then saving again gives the same bytes, so the round trip is stable.
    W->LoadProtocol();
    W->SaveProtocol(Path());
    EXPECT_EQ(ReadBytes(Path()), expected);
}

TEST_F(ProtocolWindow, ABinaryFrameSavedAndReopenedKeepsItsCaptions) {
    W->RadioButton_BinaryNature->click();
    SetLength(4);
    // The binary constant $AA is painted on byte 1.
    Click(W->Panel_BinConstant);
    Type(W->Edit_BinConstant, "$AA");
    Enter(W->Edit_BinConstant);
    Click(Box(1));
    AddChannel(2, 2);
    ASSERT_TRUE(W->SaveProtocol(Path()));
    const std::string first = ReadBytes(Path());
    // In a binary frame, each caption in COMPOSITION is preceded by its length: 3 for $AA and $xx,
    // 1 for ';'.
    EXPECT_NE(first.find("COMPOSITION = 3$AA3$xx3$xx1;\r\n"), std::string::npos) << first;
    W->LoadProtocol();
    EXPECT_TRUE(Messages().empty());
    // The nature is read back from the file.
    EXPECT_TRUE(W->RadioButton_BinaryNature->isChecked());
    EXPECT_EQ(Captions(), "$AA$xx$xx;");
    W->SaveProtocol(Path());
    EXPECT_EQ(ReadBytes(Path()), first);
}

TEST_F(ProtocolWindow, ALengthTypedWithoutEnterIsNotSavedSinceTheStripDoesNotShowIt) {
    Load(kExample);
    // The user types a new length and saves without pressing Enter: the strip still holds
    // eight bytes, and a file claiming twelve would never read back.
    Type(W->Edit_FrameLength, "12");
    ASSERT_EQ(W->FDisplayedBytes, 8);
    // SaveProtocol writes the 8 bytes the strip shows, so the file equals kExample.
    ASSERT_TRUE(W->SaveProtocol(Path()));
    EXPECT_EQ(ReadBytes(Path()), kExample);
    const std::size_t asked = Messages().size();  // the overwrite question
    W->LoadProtocol();
    // Reloading the saved file raises no message.
    EXPECT_EQ(Messages().size(), asked) << LastMessage();
    EXPECT_EQ(Captions(), "$VVV;VVV");
}

TEST_F(ProtocolWindow, AnAccentedConstantAndSeparatorStayOneByteEachThroughSaveAndReopen) {
    SetLength(4);
    Click(W->Panel_TextConstant);
    // é and ° go through Type as text events with no key code.
    Type(W->Edit_TextConstant, QString::fromUtf8("é"));
    Enter(W->Edit_TextConstant);
    Click(Box(1));
    Type(W->Edit_TextSep, QString::fromUtf8("°"));
    Enter(W->Edit_TextSep);
    Click(W->Panel_TextSep);
    Click(Box(3));
    EXPECT_EQ(Box(1)->text(), QString::fromUtf8("é"));
    EXPECT_EQ(Box(3)->text(), QString::fromUtf8("°"));

    ASSERT_TRUE(W->SaveProtocol(Path()));
    const std::string first = ReadBytes(Path());
    // Each of the two characters is written as a single byte in the file, not as two UTF-8 bytes,
    // and Captions holds the same bytes.
    EXPECT_NE(first.find("SEPARATOR = \xB0\r\nTYPE = CVSV\r\nCOMPOSITION = \xE9V\xB0V\r\n"),
              std::string::npos)
        << first;
    W->LoadProtocol();
    EXPECT_TRUE(Messages().empty());
    EXPECT_EQ(Captions(), "\xE9V\xB0V");
    // On screen, the box shows the character again.
    EXPECT_EQ(Box(1)->text(), QString::fromUtf8("é"));
    W->SaveProtocol(Path());
    EXPECT_EQ(ReadBytes(Path()), first);
}

TEST_F(ProtocolWindow, SavePathFollowsTheProjectDialogMode) {
    Load(kExample);
    // pdmNewType saves under the types directory, by type and project name. The other two modes
    // save in the project directory.
    const struct {
        int mode;
        std::string path;
    } cases[] = {
        {pdmNewType, FHome.TypesDir() + "Ballon/Vol/Vol.prot"},
        {pdmNewProject, Path()},
        {pdmOpen, Path()},
    };
    fs::create_directories(FHome.TypesDir() + "Ballon/Vol");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.mode);
        // The target is removed first, so reading it back proves this click wrote it.
        fs::remove(c.path);
        Form_Base->FProjectDialogMode = c.mode;
        W->Image_SaveClick();
        EXPECT_EQ(ReadBytes(c.path), kExample);
    }
}

TEST_F(ProtocolWindow, BottomButtonsSaveThenHideAndCancelBackToTheFile) {
    Load(kExample);
    Click(W->FChannelBars[1]);
    W->SpeedButton_Erase->click();
    // Cancel after an erase hides the window and goes back to the file, so both channels return.
    W->BitBtn_Annuler->click();
    EXPECT_FALSE(W->isVisible());
    EXPECT_EQ(W->FProtocole.Frame.ChannelCount, 2);
    EXPECT_EQ(W->FChannels[1].Name, "Temp");

    W->show();
    Click(W->FChannelBars[1]);
    W->SpeedButton_Erase->click();
    // Save after an erase writes one channel, shows "Fichier OK", then hides the window.
    W->BitBtn_Save->click();
    EXPECT_TRUE(W->Label_Message->isVisible());
    EXPECT_EQ(W->Label_Message->text(), "Fichier OK");
    EXPECT_TRUE(WaitUntil([this] { return !W->isVisible(); }, 15000));
    EXPECT_NE(ReadBytes(Path()).find("NUMBER = 1\r\n"), std::string::npos);
}

// ---- a save writes only what loads back

// A text frame of n variable bytes with the channel sections given.
std::string Frame(int n, const std::vector<Lines>& channels) {
    // A header with n variable bytes, so TYPE and COMPOSITION are each n V long.
    Lines lines = {"[PROTOCOLE]",
                   "BAUD_RATE = 4800",
                   "NATURE = TEXT",
                   "",
                   "[FRAME]",
                   "LENGTH = " + std::to_string(n),
                   "SEPARATOR = ;",
                   "TYPE = " + std::string(n, 'V'),
                   "COMPOSITION = " + std::string(n, 'V'),
                   "",
                   "[CHANNELS]",
                   "NUMBER = " + std::to_string(channels.size())};
    for (const Lines& channel : channels) lines.insert(lines.end(), channel.begin(), channel.end());
    return Crlf(lines);
}

// One save scenario: the file to start from, the user's actions, and either the refusal to expect
// or what a reload must show.
struct TSaveCase {
    const char* what;
    std::string file;                // loaded first
    std::function<void()> act;       // what the user does before "Enregistrer"
    std::string refusal;             // the start of the message; "" when the save goes through
    std::vector<std::string> names;  // the channels read back after a save that went through
    std::string captions;            // the strip read back
    bool byImage = false;            // saved by the disk image, which takes no focus
};

TEST_F(ProtocolWindow, WhatTheLoaderWouldRefuseIsNeverSavedAndTheUserIsToldWhy) {
    // Clears the editor with Backspace, types the text if there is any, then presses Enter.
    auto clearAndEnter = [this](QLineEdit* edit, const QString& text) {
        edit->selectAll();
        QTest::keyClick(edit, Qt::Key_Backspace);
        if (!text.isEmpty()) QTest::keyClicks(edit, text);
        Enter(edit);
    };
    const std::vector<std::string> both = {"Temp", "Pression"};
    // The last two cases: a NUMBER of 3 with only two sections saves and reads back the two, and a
    // frame shortened to 7 under Pression (bytes 6 to 8) is refused, naming the bytes and the
    // frame length.
    const std::vector<TSaveCase> cases = {
        {"Enter in the recurrence box, the separator editor never opened", kExample,
         [&] {
             // Enter in the recurrence box, with the separator editor never opened, does not blank
             // the separator.
             Type(W->Edit_Recurrence, "5");
             Enter(W->Edit_Recurrence);
         },
         "", both, "$VVV;VVV"},
        {"a cleared constant editor, then the constant painted", kExample,
         [&] {
             SetLength(10);
             Click(W->Panel_TextConstant);
             // The constant is emptied and then painted on byte 10, and the reload shows byte 10
             // as $.
             clearAndEnter(W->Edit_TextConstant, "");
             Click(Box(10));
         },
         // Byte 9 comes back as the separator that follows channel 2 at each load.
         "", both, "$VVV;VVV;$"},
        {"a blank separator editor, then a separator painted", kExample,
         [&] {
             SetLength(10);
             Click(W->Panel_TextSep);
             // The separator is set to a blank and painted on byte 10, and it reads back as ';'.
             clearAndEnter(W->Edit_TextSep, " ");
             Click(Box(10));
         },
         "", both, "$VVV;VVV;;"},
        {"a blank binary constant", kExample,
         [&] {
             W->RadioButton_BinaryNature->click();
             Click(W->Panel_BinConstant);
             // A blank binary constant painted on byte 1 reads back as $FF.
             clearAndEnter(W->Edit_BinConstant, "   ");
             Click(Box(1));
         },
         // Loaded channels are validated again, which gives their bytes the binary caption.
         "", both, "$FF$xx$xx$xx;$xx$xx$xx"},
        {"binary, lengthened, back to text",
         kExample,
         [&] {
             // Bytes 9 and 10 get $xx in the binary frame. Going back to text leaves them with
             // more than one character, so the save is refused and names them.
             W->RadioButton_BinaryNature->click();
             SetLength(10);
             W->RadioButton_TextNature->click();
         },
         "Octets 9 et 10 : une trame texte a un seul caractère par octet",
         {},
         ""},
        {"a rate that is not offered, typed then Enter", kExample,
         [&] {
             // 2400 is not in the list, so Enter leaves 4800 selected and the save goes through.
             QLineEdit* rate = W->ComboBox_BaudRate->lineEdit();
             rate->setFocus();
             Type(rate, "2400");
             Enter(rate);
             EXPECT_EQ(W->ComboBox_BaudRate->currentText(), "4800");
         },
         "", both, "$VVV;VVV"},
        {"the beginning of a rate, saved while still in the box",
         kExample,
         [&] {
             // The partial text 96 stays in the box. Saving by the image, which takes no focus,
             // sees 96 and refuses.
             QLineEdit* rate = W->ComboBox_BaudRate->lineEdit();
             rate->setFocus();
             Type(rate, "96");
             EXPECT_EQ(W->ComboBox_BaudRate->currentText(), "96");
         },
         "Débit : « 96 » n'est pas l'un des débits proposés",
         {},
         "",
         true},
        {"a count beyond the channel sections",
         Crlf(kHead) + "NUMBER = 3\r\n" + Crlf(Channel(1, "Temp", 2, 3, "INTEGER")) +
             Crlf(Channel(2, "Pression", 6, 3, "DECIMAL")),
         [] {}, "", both, "$VVV;VVV"},
        {"a channel left past a shortened frame",
         kExample,
         [&] { SetLength(7); },
         "Voie 2 « Pression » : elle occupe les octets 6 à 8, au-delà de la trame (7 octets)",
         {},
         ""},
    };
    // Overwrite questions are answered Yes, so only refusals can stop a save.
    FWindows->AnswerWith(mrYes);
    for (const TSaveCase& c : cases) {
        SCOPED_TRACE(c.what);
        Load(c.file);
        W->show();
        c.act();
        const std::size_t before = Messages().size();
        Click(c.byImage ? static_cast<QWidget*>(W->Image_Save) : W->BitBtn_Save);
        if (!c.refusal.empty()) {
            // A refusal gives an error dialog that starts with the expected text and contains
            // "Rien n'a été écrit.". The file is unchanged, the window stays open, and no success
            // label shows.
            ASSERT_GT(Messages().size(), before);
            EXPECT_EQ(LastMessage().substr(0, c.refusal.size()), c.refusal) << LastMessage();
            EXPECT_NE(LastMessage().find("Rien n'a été écrit."), std::string::npos);
            EXPECT_EQ(FWindows->Dialogs().back().kind, TDialogKind::Error);
            EXPECT_EQ(ReadBytes(Path()), c.file);
            EXPECT_TRUE(W->isVisible());
            EXPECT_FALSE(W->Label_Message->isVisible());
            continue;
        }
        ASSERT_TRUE(W->Label_Message->isVisible()) << LastMessage();
        // On success, the label timer is stopped and the label hidden, so the window stays open
        // for the reload.
        W->Timer_Message->stop();
        W->Label_Message->hide();
        const std::size_t saved = Messages().size();
        // Reloading what was written must raise no message and give back the expected channels and
        // strip.
        W->LoadProtocol();
        EXPECT_EQ(Messages().size(), saved) << LastMessage();
        EXPECT_EQ(FColumns["Form_8Measures.BuildChannelControls"].names, c.names);
        EXPECT_EQ(Captions(), c.captions);
        EXPECT_EQ(W->FChannelBars[2] && W->FChannelBars[2]->isVisible(), true);
    }
}

TEST_F(ProtocolWindow, EnterInAnEmptyEditorKeepsTheBrushCaption) {
    SetLength(3);
    // For both text brushes: Enter in an emptied editor closes it and keeps the caption, and a
    // typed # then becomes the caption.
    for (auto [brush, edit, caption] :
         {std::tuple{W->Panel_TextConstant, W->Edit_TextConstant, "$"},
          std::tuple{W->Panel_TextSep, W->Edit_TextSep, ";"}}) {
        SCOPED_TRACE(caption);
        Click(brush);
        edit->clear();
        Enter(edit);
        EXPECT_FALSE(edit->isVisible());
        EXPECT_EQ(brush->Caption(), caption);
        Click(brush);
        Type(edit, "#");
        Enter(edit);
        EXPECT_EQ(brush->Caption(), "#");
    }
    // The recurrence box hands its Enter to the separator: the brush keeps "#".
    Click(W->Panel_TextSep);
    // Byte 2 is painted with # before the editor is emptied.
    Click(Box(2));
    W->Edit_TextSep->clear();
    Type(W->Edit_Recurrence, "2");
    Enter(W->Edit_Recurrence);
    EXPECT_EQ(Captions(), "V#V");
}

TEST_F(ProtocolWindow, ALoadFreesEveryByteThatALongerFrameBeforeItsChannelsOwned) {
    // A 40-byte frame with channel 2 on bytes 26 to 29.
    Load(Frame(40, {Channel(1, "Tout", 1, 2, "INTEGER"), Channel(2, "Loin", 26, 4, "INTEGER")}));
    ASSERT_EQ(Owners(30).substr(25, 4), "2222");
    // A 20-byte frame with no channel, then lengthened to 30.
    Load(Frame(20, {}));
    SetLength(30);
    const std::size_t before = Messages().size();
    // The channel on bytes 27 and 28 covers bytes that channel 2 of the previous file owned, and
    // it is accepted without a message.
    AddChannel(27, 2);
    EXPECT_EQ(Messages().size(), before) << LastMessage();
    EXPECT_EQ(W->FProtocole.Frame.ChannelCount, 1);
    EXPECT_EQ(Owners(30), std::string(26, '0') + "1100");
    // Every byte from 31 up to kMaxFrameBytes is free.
    for (int j = 31; j <= kMaxFrameBytes; ++j) EXPECT_EQ(W->FByteMap[j].Used, 0) << j;
}

TEST_F(ProtocolWindow, AProtocolFileThatCannotBeReadIsToldAndNeverSavedOver) {
    const struct {
        const char* what;
        bool folder;
    } cases[] = {{"a folder in its place", true}, {"a file that may not be read", false}};
    FWindows->AnswerWith(mrYes);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Load(kExample);
        fs::remove(Path());
        // Contents that stay on disk without being read.
        const std::string unread = "[PROTOCOLE]\r\nBAUD_RATE = 9600\r\n";
        if (c.folder) {
            fs::create_directory(Path());
        } else {
            std::ofstream(Path(), std::ios::binary) << unread;
            // All permissions are removed. If the file still opens, they do not apply to this
            // process, so they are restored and the case is skipped.
            fs::permissions(Path(), fs::perms::none);
            if (std::ifstream(Path()).is_open()) {
                // The superuser reads it all the same.
                fs::permissions(Path(), fs::perms::owner_all);
                continue;
            }
        }
        FColumns.clear();
        W->LoadProtocol();
        // The message starts with the path and says that the protocol shown does not come from
        // that file.
        EXPECT_EQ(LastMessage().rfind("Impossible de lire le fichier " + Path(), 0), 0u)
            << LastMessage();
        EXPECT_NE(LastMessage().find("Le protocole affiché ne vient pas de ce fichier."),
                  std::string::npos);
        // The project load goes on with the protocol in place.
        EXPECT_EQ(FColumns["Form_Measures_n.BuildChannelControls"].count, 2);
        EXPECT_EQ(Captions(), "$VVV;VVV");

        // Saving is then refused: nothing is written, the window stays open, and no success label
        // shows.
        Click(W->BitBtn_Save);
        EXPECT_NE(LastMessage().find("Rien n'a été écrit."), std::string::npos) << LastMessage();
        EXPECT_TRUE(W->isVisible());
        EXPECT_FALSE(W->Label_Message->isVisible());
        if (c.folder) {
            EXPECT_TRUE(fs::is_directory(Path()));
            fs::remove(Path());
        } else {
            // Permissions are restored so the file can be read back unchanged.
            fs::permissions(Path(), fs::perms::owner_all);
            EXPECT_EQ(ReadBytes(Path()), unread);
        }
        // Once a file is read again, the window saves as before.
        Load(kExample);
        Click(W->BitBtn_Save);
        EXPECT_TRUE(W->Label_Message->isVisible()) << LastMessage();
        W->Timer_Message->stop();
        W->Label_Message->hide();
        W->show();
    }
}

}  // namespace
