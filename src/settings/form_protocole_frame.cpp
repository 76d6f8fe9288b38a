// Frame-protocol window: the frame strip, its length, the nature switch and the byte palettes.
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QScrollBar>
#include <QTimer>
#include <string>

#include "app/application.h"
#include "settings/form_protocole.h"
#include "settings/form_protocole_panel.h"
#include "settings/protocol_file.h"
#include "workspace/text_helpers.h"

namespace {

// Box i starts at x = 35 × (i − 1), so box 3 sits at x = 70 and a 20-byte strip is 700 pixels
// wide.
constexpr int kBoxWidth = 35;
constexpr int kBoxHeight = 28;
constexpr int kLabelHeight = 15;
// The vertical offset from the scroll bar's top to the channels group, used only while the scroll
// bar is shown.
constexpr int kChannelsBelowScrollBar = 17;

bool IsEnter(int key) {
    // Both the main Return key and the keypad Enter key commit an edit.
    return key == Qt::Key_Return || key == Qt::Key_Enter;
}

// An inline editor left empty or holding only blanks gives nothing to a brush: a blank byte
// is removed when the file is read, and the frame would come back one byte short.
bool HoldsText(const QLineEdit* edit) {
    return !edit->text().trimmed().isEmpty();
}

}  // namespace

// Shows the composition group that matches the nature radio button at (180, 0) and hides the other
// group.
void TForm_protocole::PlaceTextComposition() {
    const bool text = RadioButton_TextNature->isChecked();
    QGroupBox* shown = text ? GroupBox_TextComposition : GroupBox_BinaryComposition;
    QGroupBox* hidden = text ? GroupBox_BinaryComposition : GroupBox_TextComposition;
    hidden->hide();
    shown->move(180, 0);
    shown->show();
    // Byte orders only make sense for a binary frame's values.
    GroupBox_BinaryFormat->setEnabled(!text);
}

void TForm_protocole::RadioButton_TextNatureClick() {
    // FTextNature is 1 for text and 0 for binary. The length editor and BytePanelClick read it to
    // choose between the text brushes and the binary brushes.
    FTextNature = RadioButton_TextNature->isChecked() ? 1 : 0;
    PlaceTextComposition();
}

// Creates box i and its number label underneath it. The arrays are indexed directly by i, which
// runs from 1, and Tag = i lets BytePanelClick find the slot again.
void TForm_protocole::MakeByteBox(int i, const std::string& caption, std::uint32_t colour) {
    auto* box = new TCaptionPanel(Panel_Frame);
    box->setObjectName(QStringLiteral("BytePanel%1").arg(i));
    box->setGeometry(kBoxWidth * (i - 1), 0, kBoxWidth, kBoxHeight);
    box->Tag = i;
    box->SetCaption(caption);
    box->SetColor(colour);
    box->setCursor(Qt::PointingHandCursor);
    // The signal carries the box itself, and BytePanelClick casts it back to find the box's Tag.
    connect(box, &TCaptionPanel::clicked, this, &TForm_protocole::BytePanelClick);
    box->show();
    FBytePanels[static_cast<std::size_t>(i)] = box;

    auto* label = new QLabel(QString::number(i), Panel_Frame);
    label->setObjectName(QStringLiteral("ByteLabel%1").arg(i));
    label->setGeometry(kBoxWidth * (i - 1), kBoxHeight, kBoxWidth, kLabelHeight);
    label->setAlignment(Qt::AlignCenter);
    label->show();
    FByteLabels[static_cast<std::size_t>(i)] = label;
}

// Deletes the box and its label and nulls both slots, so the null checks in BytePanelClick and
// Edit_TextSepKeyPress skip the slot.
void TForm_protocole::FreeByteBox(int i) {
    const auto at = static_cast<std::size_t>(i);
    delete FBytePanels[at];
    FBytePanels[at] = nullptr;
    delete FByteLabels[at];
    FByteLabels[at] = nullptr;
}

// The scroll range is the strip width minus the visible width. A 700-pixel strip in a 500-pixel
// back panel gives a maximum of 200, and the strip starts scrolled back to 0.
void TForm_protocole::SetUpScrollBar() {
    if (FDisplayedBytes * kBoxWidth < Panel_BackFrame->width()) {
        Panel_Frame->move(0, 0);
        ScrollBar_Frame->hide();
    } else {
        ScrollBar_Frame->show();
        ScrollBar_Frame->setMaximum(FDisplayedBytes * kBoxWidth - Panel_BackFrame->width());
        ScrollBar_Frame->setValue(0);
    }
}

// On Enter, changes the frame length. New boxes take the caption of the current nature's variable
// brush and the variable colour, and boxes that already exist keep their type.
void TForm_protocole::Edit_FrameLengthKeyPress(int key) {
    if (!IsEnter(key)) return;
    const std::string caption =
        FTextNature == 1 ? Panel_TextVariable->Caption() : Panel_BinVariable->Caption();
    const std::string text = Edit_FrameLength->text().toStdString();
    long long n = 0;
    // Text that is not an integer leaves the strip as it was and reports the error.
    if (!TryReadInteger(text, n)) {
        ReportUnhandledError("'" + text + "' n'est pas une valeur entière valide");
        return;
    }
    // Two characters cannot hold more than 99; the strip never holds more boxes than that.
    if (n > kMaxFrameBytes) n = kMaxFrameBytes;
    const int length = static_cast<int>(n);
    // A length of zero or less, or one equal to the current length, changes no box, but the scroll
    // bar is still set up again.
    if (length > 0 && length > FDisplayedBytes) {
        // Growing from 4 to 6 creates boxes 5 and 6.
        for (int i = FDisplayedBytes + 1; i <= length; ++i) MakeByteBox(i, caption, kColorVariable);
        FDisplayedBytes = length;
    } else if (length > 0 && length < FDisplayedBytes) {
        // Shrinking from 6 to 4 frees box 6 and then box 5, from the end of the strip.
        for (int i = FDisplayedBytes; i > length; --i) FreeByteBox(i);
        FDisplayedBytes = length;
    }
    SetUpScrollBar();
}

// Works like SetUpScrollBar but also moves the channels group below the scroll bar while the bar
// is shown. Unlike SetUpScrollBar, it keeps the scroll position.
void TForm_protocole::FormResize() {
    if (Panel_BackFrame->width() < FDisplayedBytes * kBoxWidth) {
        Panel_Frame->move(0, 0);
        // setMaximum clamps a value that is past the new range, so the offset read at the end
        // stays within the strip.
        ScrollBar_Frame->setMaximum(FDisplayedBytes * kBoxWidth - Panel_BackFrame->width());
        ScrollBar_Frame->show();
        GroupBox_Channels->move(GroupBox_Channels->x(),
                                ScrollBar_Frame->y() + kChannelsBelowScrollBar);
    } else {
        ScrollBar_Frame->hide();
        GroupBox_Channels->move(GroupBox_Channels->x(), ScrollBar_Frame->y());
        ScrollBar_Frame->setValue(0);
    }
    // The strip moves left by the scroll value: a value of 70 hides the first two boxes.
    Panel_Frame->move(-ScrollBar_Frame->value(), 0);
    update();
}

void TForm_protocole::ScrollBar_FrameScroll() {
    Panel_Frame->move(-ScrollBar_Frame->value(), 0);
}

// ---- palettes

void TForm_protocole::Panel_TextConstantClick() {
    // SelectedByteType codes: 1 is constant, 2 is variable and 4 is separator, as BytePanelClick
    // reads them. No handler here sets a checksum code.
    SelectedByteType = 1;
    Panel_TextConstant->SetPressedLook();
    // Only one brush in the palette looks pressed at a time.
    for (TCaptionPanel* other : {Panel_TextVariable, Panel_TextChecksum, Panel_TextSep})
        other->SetRaisedLook();
    // The editor shows the constant's byte as its Latin-1 character. The timer hides the editor
    // unless the user enters it, because Edit_TextConstantEnter stops the timer.
    Edit_TextConstant->setText(TextFrameByteText(Panel_TextConstant->Caption()));
    Edit_TextConstant->show();
    Timer_Edit->start();
}

void TForm_protocole::Panel_TextVariableClick() {
    // The variable brush has no editor, so its caption is not changed here.
    SelectedByteType = 2;
    Panel_TextVariable->SetPressedLook();
    for (TCaptionPanel* other : {Panel_TextConstant, Panel_TextChecksum, Panel_TextSep})
        other->SetRaisedLook();
}

void TForm_protocole::Panel_TextSepClick() {
    SelectedByteType = 4;
    Panel_TextSep->SetPressedLook();
    for (TCaptionPanel* other : {Panel_TextConstant, Panel_TextVariable, Panel_TextChecksum})
        other->SetRaisedLook();
    Edit_TextSep->setText(TextFrameByteText(Panel_TextSep->Caption()));
    Edit_TextSep->show();
    Timer_Edit->start();
}

// The checksum brushes stay hidden: the board computes no checksum the editor could describe.
void TForm_protocole::Panel_TextChecksumClick() {}
void TForm_protocole::Panel_BinChecksumClick() {}

void TForm_protocole::Panel_BinConstantClick() {
    SelectedByteType = 1;
    Panel_BinConstant->SetPressedLook();
    for (TCaptionPanel* other : {Panel_BinVariable, Panel_BinChecksum}) other->SetRaisedLook();
    // The binary constant's caption goes into the editor as UTF-8 text, without the Latin-1 byte
    // conversion that the text brushes use.
    Edit_BinConstant->setText(QString::fromStdString(Panel_BinConstant->Caption()));
    Edit_BinConstant->show();
}

void TForm_protocole::Panel_BinVariableClick() {
    SelectedByteType = 2;
    Panel_BinVariable->SetPressedLook();
    for (TCaptionPanel* other : {Panel_BinConstant, Panel_BinChecksum}) other->SetRaisedLook();
}

// ---- inline editors

void TForm_protocole::Edit_TextConstantKeyPress(int key) {
    if (!IsEnter(key)) return;
    // A blank entry keeps the brush's previous caption. Boxes already painted with the constant
    // keep their old caption, because only the separator repaints its boxes.
    if (HoldsText(Edit_TextConstant))
        Panel_TextConstant->SetCaption(TextFrameByte(Edit_TextConstant->text()));
    Edit_TextConstant->hide();
    Timer_Edit->start();
}

void TForm_protocole::Edit_TextConstantEnter() {
    // The user is typing: the editor stays open until Enter.
    Timer_Edit->stop();
}

void TForm_protocole::Edit_BinConstantKeyPress(int key) {
    if (!IsEnter(key)) return;
    if (HoldsText(Edit_BinConstant))
        Panel_BinConstant->SetCaption(Edit_BinConstant->text().toStdString());
    Edit_BinConstant->hide();
}

void TForm_protocole::Edit_TextSepKeyPress(int key) {
    // Runs for every key, not only Enter. After any key, each box whose colour matches the
    // separator brush takes the brush's current caption.
    if (IsEnter(key)) {
        // Enter in the recurrence box also lands here, with the separator editor never opened.
        if (HoldsText(Edit_TextSep)) Panel_TextSep->SetCaption(TextFrameByte(Edit_TextSep->text()));
        Edit_TextSep->hide();
    }
    // Boxes are matched to the separator only by colour, so every box painted with the separator
    // brush follows a change to it.
    for (int i = 1; i <= FDisplayedBytes; ++i) {
        TCaptionPanel* box = FBytePanels[static_cast<std::size_t>(i)];
        if (box && box->Color() == Panel_TextSep->Color())
            box->SetCaption(Panel_TextSep->Caption());
    }
}

void TForm_protocole::Timer_EditTimer() {
    // Hides only the two text-frame editors; the binary constant editor is hidden only by Enter.
    Timer_Edit->stop();
    Edit_TextConstant->hide();
    Edit_TextSep->hide();
}

// Paints the clicked box with the selected brush's colour and caption. The brush depends on the
// nature, and separator type 4 exists only for text frames, so any other code leaves the box
// untouched.
void TForm_protocole::BytePanelClick(QObject* sender) {
    const auto* clicked = qobject_cast<TCaptionPanel*>(sender);
    // A Tag outside 1..FDisplayedBytes is ignored, so a box past the current length cannot be
    // painted.
    if (!clicked || clicked->Tag < 1 || clicked->Tag > FDisplayedBytes) return;
    TCaptionPanel* box = FBytePanels[static_cast<std::size_t>(clicked->Tag)];
    TCaptionPanel* brush = nullptr;
    if (FTextNature == 1) {
        if (SelectedByteType == 1) brush = Panel_TextConstant;
        if (SelectedByteType == 2) brush = Panel_TextVariable;
        if (SelectedByteType == 4) brush = Panel_TextSep;
    } else {
        if (SelectedByteType == 1) brush = Panel_BinConstant;
        if (SelectedByteType == 2) brush = Panel_BinVariable;
    }
    if (!brush || !box) return;
    box->SetColor(brush->Color());
    box->SetCaption(brush->Caption());
    // Clearing the letter makes the byte's type follow its new colour when the frame is written.
    box->UnknownTypeLetter = 0;
}
