// Frame-protocol window: the channel editor (new, validate, show by its bar, erase, format).
#include <QAbstractButton>
#include <QButtonGroup>
#include <QLineEdit>
#include <QRadioButton>
#include <algorithm>
#include <string>

#include "app/application.h"
#include "app/dialogs.h"
#include "settings/form_protocole.h"
#include "settings/form_protocole_panel.h"
#include "settings/protocol_file.h"
#include "workspace/text_helpers.h"

namespace {

constexpr int kBoxWidth = 35;
constexpr int kBarTop = 45;
constexpr int kBarHeight = 16;

// Return and the keypad's Enter both count, so either key moves focus to the next field.
bool IsEnter(int key) {
    return key == Qt::Key_Return || key == Qt::Key_Enter;
}

void Refuse(const char* text) {
    ShowError(QStringLiteral("Erreur"), QString::fromLatin1(text));
}

// Calls visit for each byte of start..start+length-1 that the 99-entry tables hold.
template <typename Visit>
void ForEachByte(int start, int length, Visit visit) {
    // The sum is taken in 64 bits so a huge length cannot overflow int; start 98 with length 5
    // stops at byte 99, and a start of 0 or less begins at byte 1.
    const long long last = std::min<long long>(kMaxFrameBytes, 1LL * start + length - 1);
    for (long long j = std::max(1, start); j <= last; ++j) visit(static_cast<std::size_t>(j));
}

}  // namespace

// Tag k is how ChannelBarClick finds the channel again, and a hidden bar is skipped when
// ProtocolWriteInput gathers channels, so a started channel is never saved until validated.
TCaptionPanel* TForm_protocole::MakeChannelBar(int k) {
    // Owned by the window and kept off the strip until a validation places it.
    auto* bar = new TCaptionPanel(Panel_Frame);
    bar->hide();
    bar->Tag = k;
    bar->SetColor(kColorChannelBar);
    bar->setCursor(Qt::PointingHandCursor);
    connect(bar, &TCaptionPanel::clicked, this, &TForm_protocole::ChannelBarClick);
    // Any bar already in slot k is destroyed first, so each slot holds at most one bar.
    delete FChannelBars[static_cast<std::size_t>(k)];
    FChannelBars[static_cast<std::size_t>(k)] = bar;
    return bar;
}

void TForm_protocole::AbandonNewChannel() {
    // Only the pending slot is dropped; counted channels and their bytes stay.
    if (!FCountPending) return;
    const int slot = FChannelCounter;
    // The range check keeps the slot a valid index into FChannelBars before it is freed.
    if (slot >= 1 && slot <= kMaxChannels) {
        delete FChannelBars[static_cast<std::size_t>(slot)];
        FChannelBars[static_cast<std::size_t>(slot)] = nullptr;
        FChannelCounter = slot - 1;
    }
    FCountPending = false;
    FNewChannel = false;
    // The editor is cleared only when it was showing the dropped slot.
    if (FEditedChannel == slot) ClearChannelEditor();
}

void TForm_protocole::ClearChannelEditor() {
    FEditedChannel = 0;
    FNewChannel = false;
    LabeledEdit_ChannelName->clear();
    LabeledEdit_StartByte->clear();
    LabeledEdit_ChannelLength->clear();
}

// Button ids in FFormatButtons are format values; a format outside cfBigEndian..cfTime may still
// check a button but leaves FSelectedFormat unchanged.
void TForm_protocole::CheckFormatButton(int format) {
    if (QAbstractButton* button = FFormatButtons->button(format)) button->setChecked(true);
    if (format >= cfBigEndian && format <= cfTime) FSelectedFormat = format;
}

void TForm_protocole::SpeedButton_NewClick() {
    // A channel started and left unvalidated gives its slot to this one.
    AbandonNewChannel();
    // The check comes after AbandonNewChannel, so an abandoned slot does not count against the
    // limit of 99.
    if (FChannelCounter >= kMaxChannels) {
        Refuse("No more than 99 channels in a frame");
        return;
    }
    // The new channel always takes the last slot, which keeps the pending slot at FChannelCounter.
    FChannelCounter = FChannelCounter + 1;
    FEditedChannel = FChannelCounter;
    LabeledEdit_ChannelName->setText(QStringLiteral("Voie %1").arg(FEditedChannel));
    LabeledEdit_StartByte->clear();
    LabeledEdit_ChannelLength->clear();
    MakeChannelBar(FEditedChannel);
    FNewChannel = true;
    // The slot is not yet in FProtocole.Frame.ChannelCount; validation adds it once.
    FCountPending = true;
    LabeledEdit_StartByte->setFocus();
}

void TForm_protocole::LabeledEdit_ChannelNameKeyPress(int key) {
    if (IsEnter(key)) LabeledEdit_StartByte->setFocus();
}

void TForm_protocole::LabeledEdit_StartByteKeyPress(int key) {
    if (IsEnter(key)) LabeledEdit_ChannelLength->setFocus();
}

// Validation is by the button only.
void TForm_protocole::LabeledEdit_ChannelLengthKeyPress(int) {}

// The sender's "Tag" property names the format; values outside cfBigEndian..cfTime are ignored.
void TForm_protocole::RadioButton_FormatClick(QObject* sender) {
    const int tag = sender ? sender->property("Tag").toInt() : 0;
    if (tag >= cfBigEndian && tag <= cfTime) FSelectedFormat = tag;
}

void TForm_protocole::SpeedButton_ValidClick() {
    const int k = FEditedChannel;
    // Nothing started or shown: there is no slot to store into.
    if (k < 1 || k > FChannelCounter || k > kMaxChannels) return;
    long long start = 0;
    long long length = 0;
    // Both fields are parsed before anything changes; the first that is not an integer stops the
    // validation.
    for (auto [edit, value] : {std::pair{LabeledEdit_StartByte, &start},
                               std::pair{LabeledEdit_ChannelLength, &length}}) {
        const std::string text = edit->text().toStdString();
        if (!TryReadInteger(text, *value)) {
            ReportUnhandledError("'" + text + "' n'est pas une valeur entière valide");
            return;
        }
    }
    if (start < 1 || length < 1) {
        Refuse("Channel start and length must be 1 or more");
        return;
    }
    // With 10 bytes on the strip, start 8 and length 4 end at byte 11 and are refused.
    if (start + length - 1 > FDisplayedBytes) {
        Refuse("Channel length overflow frame data");
        return;
    }
    const int first = static_cast<int>(start);
    const int count = static_cast<int>(length);
    const int last = first + count - 1;
    // Bytes already owned by channel k itself pass, so a channel can be moved over its own bytes;
    // this check also runs before any state changes.
    for (int j = first; j <= last; ++j) {
        const TFrameFormat& owner = FByteMap[static_cast<std::size_t>(j)];
        if (owner.Used == 1 && owner.Channel != k) {
            Refuse("New channel override existing channel");
            return;
        }
    }

    // Read before the flags are reset, because it decides below whether old bytes must be
    // released.
    const bool wasNew = FNewChannel;
    // The pending flag is cleared right after, so the count grows only once per channel.
    if (FCountPending) FProtocole.Frame.ChannelCount = FProtocole.Frame.ChannelCount + 1;
    FCountPending = false;
    FNewChannel = false;

    const std::string separator = Panel_TextSep->Caption();
    // The byte just after the channel becomes a separator when it lies on the strip: a channel on
    // bytes 3..5 of a 10-byte strip marks byte 6.
    if (!separator.empty() && last + 1 <= FDisplayedBytes) {
        TCaptionPanel* box = FBytePanels[static_cast<std::size_t>(last + 1)];
        if (box) {
            box->SetCaption(separator);
            box->SetColor(kColorSeparator);
            // Clearing the stored letter makes the save take the type from the box colour.
            box->UnknownTypeLetter = 0;
        }
    }

    TCaptionPanel* bar = FChannelBars[static_cast<std::size_t>(k)];
    // A slot can lack a bar, as when it came from a file, so one is made here.
    if (!bar) bar = MakeChannelBar(k);
    bar->setGeometry(kBoxWidth * (first - 1), kBarTop, kBoxWidth * count, kBarHeight);
    bar->setText(LabeledEdit_ChannelName->text());
    bar->Tag = k;
    bar->show();

    // The caption follows the frame nature, while the colour always comes from the text variable
    // palette box.
    const std::string variable =
        FTextNature == 1 ? Panel_TextVariable->Caption() : Panel_BinVariable->Caption();
    for (int j = first; j <= last; ++j) {
        TCaptionPanel* box = FBytePanels[static_cast<std::size_t>(j)];
        if (!box) continue;
        box->SetColor(Panel_TextVariable->Color());
        box->SetCaption(variable);
        box->UnknownTypeLetter = 0;
    }

    TChannel& channel = FChannels[static_cast<std::size_t>(k)];
    // A copy of the old channel is kept because its fields are overwritten before its old bytes
    // are released.
    const TChannel previous = channel;
    channel.Name = LabeledEdit_ChannelName->text().toStdString();
    channel.Start = first;
    channel.Length = count;
    channel.Nature = FTextNature;
    channel.Format = FSelectedFormat;

    // An existing channel gives up its old bytes only now that the new ones are its own, so a
    // refused validation leaves every counted channel owning its bytes.
    if (!wasNew)
        ForEachByte(previous.Start, previous.Length, [this, k](std::size_t j) {
            if (FByteMap[j].Channel == k) FByteMap[j] = TFrameFormat{};
        });
    ForEachByte(first, count, [this, k](std::size_t j) {
        FByteMap[j].Channel = k;
        FByteMap[j].Used = 1;
    });
}

// The pending flag is left as it is; only the editor and FEditedChannel change.
void TForm_protocole::ShowChannel(int k) {
    const TChannel& channel = FChannels[static_cast<std::size_t>(k)];
    FEditedChannel = k;
    FNewChannel = false;
    LabeledEdit_ChannelName->setText(QString::fromStdString(channel.Name));
    LabeledEdit_StartByte->setText(QString::number(channel.Start));
    LabeledEdit_ChannelLength->setText(QString::number(channel.Length));
    CheckFormatButton(channel.Format);
}

void TForm_protocole::ChannelBarClick(QObject* sender) {
    const auto* bar = qobject_cast<TCaptionPanel*>(sender);
    if (!bar) return;
    const int k = bar->Tag;
    // Leaving a started channel without validating it drops it, so the count never waits on it.
    if (FCountPending && k != FChannelCounter) AbandonNewChannel();
    // Bars whose tag is outside the slots in use are ignored.
    if (k < 1 || k > FChannelCounter) return;
    ShowChannel(k);
}

void TForm_protocole::SpeedButton_EraseClick() {
    const int k = FEditedChannel;
    if (k < 1 || k > FChannelCounter || k > kMaxChannels) return;
    // A pending channel owns no bytes in FByteMap yet, so none are released for it.
    const bool erasedNew = FCountPending && k == FChannelCounter;
    if (!erasedNew) {
        const TChannel& channel = FChannels[static_cast<std::size_t>(k)];
        ForEachByte(channel.Start, channel.Length, [this, k](std::size_t j) {
            if (FByteMap[j].Channel == k) FByteMap[j] = TFrameFormat{};
        });
    }
    delete FChannelBars[static_cast<std::size_t>(k)];
    // Later slots move down one: with four slots, erasing 2 moves 3 to 2 and 4 to 3, updating bar
    // tags and byte owners as they go.
    for (int j = k; j < FChannelCounter; ++j) {
        const auto at = static_cast<std::size_t>(j);
        FChannelBars[at] = FChannelBars[at + 1];
        if (FChannelBars[at]) FChannelBars[at]->Tag = j;
        FChannels[at] = FChannels[at + 1];
        // Going upward renames owners j+1 to j only after slot j's old owners are gone, so two
        // channels never share a number.
        for (TFrameFormat& owner : FByteMap)
            if (owner.Used == 1 && owner.Channel == j + 1) owner.Channel = j;
    }
    // The top pointer was copied down, so it is only cleared here, not deleted.
    FChannelBars[static_cast<std::size_t>(FChannelCounter)] = nullptr;
    FChannelCounter = FChannelCounter - 1;
    // Erasing a counted channel lowers the saved count; otherwise the pending flag is cleared, and
    // a pending slot that moved down stays last.
    if (k <= FProtocole.Frame.ChannelCount && !erasedNew) {
        FProtocole.Frame.ChannelCount = FProtocole.Frame.ChannelCount - 1;
    } else {
        FCountPending = false;
    }
    // The editor moves on to the channel that took the slot, so a following validation stores
    // what it shows.
    if (k <= FChannelCounter && !(FCountPending && k == FChannelCounter)) {
        ShowChannel(k);
    } else {
        ClearChannelEditor();
    }
}
