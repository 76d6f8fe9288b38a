// Frame-protocol window: loading and saving the protocol file, the bottom buttons.
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QTimer>
#include <string>

#include "app/call_trace.h"
#include "app/dialogs.h"
#include "app/forms.h"
#include "console/form_base.h"
#include "measures/form_8measures.h"
#include "measures/form_measures_n.h"
#include "settings/form_protocole.h"
#include "settings/form_protocole_panel.h"
#include "settings/protocol_file.h"
#include "workspace/form_start.h"
#include "workspace/text_file.h"
#include "workspace/workspace_types.h"

std::string TForm_protocole::ProtocolReadPath() const {
    const TForm_Start& start = *Form_Start;
    return start.FUserDir + "ZobaluData/Projects/" + start.FProjectType + "/" + start.FProjectName +
           "/" + start.FProjectName + ".prot";
}

std::string TForm_protocole::ProtocolSavePath() const {
    const TForm_Start& start = *Form_Start;
    const std::string file = start.FProjectName + ".prot";
    switch (Form_Base->FProjectDialogMode) {
        case pdmNewType:
            return start.FUserDir + "ZobaluData/ProjectTypes/" + start.FProjectType + "/" +
                   start.FProjectName + "/" + file;
        case pdmNewProject:
            return ProtocolReadPath();
        default: {
            std::string folder = start.FProjectDir;
            if (!folder.empty() && folder.back() != '/') folder += '/';
            return folder + file;
        }
    }
}

void TForm_protocole::ClearFrameDisplay() {
    for (int i = 1; i <= kMaxFrameBytes; ++i) FreeByteBox(i);
    for (TCaptionPanel*& bar : FChannelBars) {
        delete bar;
        bar = nullptr;
    }
    FDisplayedBytes = 0;
}

void TForm_protocole::ApplyReadResult(const TProtocolReadResult& result) {
    if (result.BaudRateRead) {
        ComboBox_BaudRate->setCurrentText(QString::fromStdString(result.BaudRateText));
        FProtocole.BaudRate = result.BaudRate;
    }
    if (result.NatureRead) {
        (result.Nature == 1 ? RadioButton_TextNature : RadioButton_BinaryNature)->setChecked(true);
        FProtocole.Nature = result.Nature;
    }
    if (result.LengthRead) {
        FProtocole.Frame.Length = result.Length;
        Edit_FrameLength->setText(QString::number(result.Length));
    }
    if (result.SeparatorRead) Panel_TextSep->SetCaption(result.Separator);
    if (result.TypesRead) FProtocole.Frame.Format.Types = result.Types;
    if (result.FrameBuilt) {
        for (int i = 1; i <= result.Length; ++i) {
            const char letter = result.Types[static_cast<std::size_t>(i - 1)];
            std::uint32_t colour = 0;
            const bool known = ByteTypeColour(letter, colour);
            MakeByteBox(i, result.Captions[static_cast<std::size_t>(i - 1)], colour);
            TCaptionPanel* box = FBytePanels[static_cast<std::size_t>(i)];
            if (!known) {
                // Left in the default panel colour; the letter goes back to the file as it came.
                box->SetColor(kDefaultPanelColor);
                box->UnknownTypeLetter = letter;
            }
        }
        FDisplayedBytes = result.Length;
    }
    if (result.CountRead) {
        FProtocole.Frame.ChannelCount = result.ChannelCount;
        FChannelCounter = result.ChannelCount;
    }
    for (int j = 1; j <= FProtocole.Frame.Length && j <= kMaxFrameBytes; ++j)
        FByteMap[static_cast<std::size_t>(j)] = TFrameFormat{};
    FChannels = result.Channels;
    // Each channel read before the first error goes through the editor's validation, as the
    // user would have entered it.
    for (int i = 1; i <= result.ChannelsToValidate; ++i) {
        const TChannel& channel = FChannels[static_cast<std::size_t>(i)];
        FNewChannel = true;
        LabeledEdit_ChannelName->setText(QString::fromStdString(channel.Name));
        LabeledEdit_StartByte->setText(QString::number(channel.Start));
        LabeledEdit_ChannelLength->setText(QString::number(channel.Length));
        CheckFormatButton(channel.Format);
        FEditedChannel = i;
        MakeChannelBar(i);
        SpeedButton_ValidClick();
    }
}

bool TForm_protocole::ReadProtocolFile() {
    const std::string path = ProtocolReadPath();
    if (!FileExists(path)) return false;
    AbandonNewChannel();
    ClearFrameDisplay();
    const TProtocolReadResult result = ParseProtocolFile(ReadFileBytes(path), FChannels);
    ApplyReadResult(result);
    if (result.Error != peNone)
        ShowMessage(QString::fromUtf8("Erreur protocole n°") + QString::number(result.Error), this);
    return true;
}

void TForm_protocole::LoadProtocol() {
    TraceCall("LoadProtocol");
    // A project without a protocol file keeps the protocol in place, and its new channel.
    ReadProtocolFile();
    FormResize();
    Form_8Measures->BuildChannelControls();
    Form_Measures_n->BuildChannelControls();
}

bool TForm_protocole::SaveProtocol(const std::string& path) {
    if (path.empty()) return false;
    if (FileExists(path) &&
        AskYesNo(QStringLiteral("Fichier existant"),
                 QStringLiteral("Ecraser le fichier existant ?"), this, true) != mrYes)
        return false;
    // The strip is what is saved: a length typed but not applied with Enter would describe
    // boxes that are not there, and the file would not read back.
    FProtocole.Frame.Length = FDisplayedBytes;
    Edit_FrameLength->setText(QString::number(FDisplayedBytes));

    TProtocolWriteInput input;
    input.BaudRate = ComboBox_BaudRate->currentText().toStdString();
    input.TextNature = RadioButton_TextNature->isChecked();
    input.LengthText = std::to_string(FDisplayedBytes);
    input.Separator = Panel_TextSep->Caption();
    for (int i = 1; i <= FDisplayedBytes; ++i) {
        const TCaptionPanel* box = FBytePanels[static_cast<std::size_t>(i)];
        char letter = ByteTypeLetter(box->Color());
        if (letter == 0) letter = box->UnknownTypeLetter ? box->UnknownTypeLetter : 'V';
        input.Types += letter;
        input.Captions.push_back(box->Caption());
    }
    input.ChannelCount = FProtocole.Frame.ChannelCount;
    input.Channels = &FChannels;
    FProtocole.Frame.Format.Types = input.Types;
    FProtocole.Frame.Format.Composition = FormatComposition(input.Captions, input.TextNature);
    WriteFileAtomically(path, FormatProtocolFile(input));
    return true;
}

void TForm_protocole::Image_SaveClick() {
    SaveProtocol(ProtocolSavePath());
}

void TForm_protocole::BitBtn_SaveClick() {
    if (!SaveProtocol(ProtocolSavePath())) return;
    Label_Message->setText(QStringLiteral("Fichier OK"));
    Label_Message->show();
    Timer_Message->start();
}

void TForm_protocole::BitBtn_AnnulerClick() {
    // Back to the file as saved; the measure windows keep what the project load gave them.
    ReadProtocolFile();
    FormResize();
    hide();
}
