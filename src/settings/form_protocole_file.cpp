// Frame-protocol window: loading and saving the protocol file, the bottom buttons.
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QTimer>
#include <filesystem>
#include <string>
#include <system_error>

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
    std::error_code error;
    if (!std::filesystem::exists(path, error)) return false;
    // Read before anything is cleared: a file that cannot be read leaves the protocol in place,
    // and the window remembers that what it shows did not come from that file.
    std::string bytes;
    try {
        if (!FileExists(path))
            throw EInOutError("Impossible de lire le fichier " + path + " : c'est un dossier");
        bytes = ReadFileBytes(path);
    } catch (const EInOutError& failure) {
        FUnreadPath = path;
        ShowError(QStringLiteral("Protocole"),
                  QString::fromUtf8(failure.what()) +
                      QString::fromUtf8("\nLe protocole affiché ne vient pas de ce fichier."),
                  this);
        return false;
    }
    FUnreadPath.clear();
    AbandonNewChannel();
    ClearFrameDisplay();
    // Every byte loses its owner, up to the longest frame: a longer frame loaded before would
    // otherwise leave owners past this one's end, which a lengthened frame meets again.
    FByteMap.fill(TFrameFormat{});
    const TProtocolReadResult result = ParseProtocolFile(bytes, FChannels);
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

TProtocolWriteInput TForm_protocole::ProtocolWriteInput(TChannelTable& channels) const {
    TProtocolWriteInput input;
    input.BaudRate = ComboBox_BaudRate->currentText().toStdString();
    input.TextNature = RadioButton_TextNature->isChecked();
    // The strip is what is saved: a length typed but not applied with Enter would describe
    // boxes that are not there.
    input.LengthText = std::to_string(FDisplayedBytes);
    input.Separator = Panel_TextSep->Caption();
    for (int i = 1; i <= FDisplayedBytes; ++i) {
        const TCaptionPanel* box = FBytePanels[static_cast<std::size_t>(i)];
        char letter = ByteTypeLetter(box->Color());
        if (letter == 0) letter = box->UnknownTypeLetter ? box->UnknownTypeLetter : 'V';
        input.Types += letter;
        input.Captions.push_back(box->Caption());
    }
    // The channels are those the editor validated, shown by their bars, in their order. A
    // count that a faulty file gave beyond the channels it held adds none: such a slot has
    // neither bar nor content of its own.
    int count = 0;
    for (int k = 1; k <= FProtocole.Frame.ChannelCount && k <= kMaxChannels; ++k) {
        const TCaptionPanel* bar = FChannelBars[static_cast<std::size_t>(k)];
        if (bar && !bar->isHidden())
            channels[static_cast<std::size_t>(++count)] = FChannels[static_cast<std::size_t>(k)];
    }
    input.ChannelCount = count;
    input.Channels = &channels;
    return input;
}

bool TForm_protocole::SaveProtocol(const std::string& path) {
    if (path.empty()) return false;
    std::error_code error;
    if (!FUnreadPath.empty() && std::filesystem::exists(path, error)) {
        ShowError(QStringLiteral("Protocole non enregistré"),
                  QString::fromUtf8("Le protocole du projet n'a pas pu être lu : la fenêtre ne "
                                    "le montre pas, et l'enregistrer remplacerait le fichier ") +
                      QString::fromStdString(path) +
                      QString::fromUtf8(" par ce qu'elle montre. Rien n'a été écrit."),
                  this);
        return false;
    }
    TChannelTable channels{};
    const TProtocolWriteInput input = ProtocolWriteInput(channels);
    // Nothing is written that the loader would refuse or read otherwise.
    const std::string fault = ProtocolWriteFault(input);
    if (!fault.empty()) {
        ShowError(QStringLiteral("Protocole non enregistré"),
                  QString::fromUtf8(fault) + QString::fromUtf8("\nRien n'a été écrit."), this);
        return false;
    }
    if (FileExists(path) &&
        AskYesNo(QStringLiteral("Fichier existant"),
                 QStringLiteral("Ecraser le fichier existant ?"), this, true) != mrYes)
        return false;
    FProtocole.Frame.Length = FDisplayedBytes;
    Edit_FrameLength->setText(QString::number(FDisplayedBytes));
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
