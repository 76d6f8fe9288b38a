#pragma once

#include <QWidget>
#include <array>
#include <cstdint>
#include <string>

#include "settings/protocol_model.h"

class QButtonGroup;
class QComboBox;
class QCheckBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QScrollBar;
class QTabWidget;
class QTimer;
class TCaptionPanel;
class TImage;
class TPanel;
struct TProtocolReadResult;
struct TProtocolWriteInput;

// Window "ZOBALU - Protocole": the radio frame of the project's board. The upper half lays out
// the frame byte by byte on a strip of coloured boxes painted with a palette of byte types; the
// lower half cuts measure channels out of it. The protocol is read from and saved to the
// project's ".prot" file; the measure windows build their columns from the channel table at each
// project load. Shown without being modal, hidden and never closed.
class TForm_protocole : public QWidget {
    Q_OBJECT
public:
    explicit TForm_protocole(QWidget* parent = nullptr);

    // Reads the project's protocol file into the window, then rebuilds the channel columns of
    // both measure windows. A missing file keeps the protocol in place.
    void LoadProtocol();
    // Writes the window's protocol to path, asking before it replaces a file. True when written.
    bool SaveProtocol(const std::string& path);
    // Removes every byte box, byte-number label and channel bar from the strip.
    void ClearFrameDisplay();

    // The protocol of the open project. The measure windows read the channel count
    // (FProtocole.Frame.ChannelCount) and, for k from 1 to it, FChannels[k].Name and .Format.
    TProtocole FProtocole;
    TChannelTable FChannels{};
    // Owner map: which channel owns each frame byte.
    TByteMap FByteMap{};
    int FSelectedFormat = cfInteger;

    // Editor state. FChannelCounter counts the channel slots: the counted channels plus, while
    // FCountPending is set, one started and not yet validated, which is always the last slot.
    int FTextNature = 1;
    int FDisplayedBytes = 0;
    int FChannelCounter = 0;
    int FEditedChannel = 0;
    bool FNewChannel = false;
    bool FCountPending = false;
    int SelectedByteType = 0;  // 0 none, 1 constant, 2 variable, 4 separator
    std::array<TCaptionPanel*, kMaxFrameBytes + 1> FBytePanels{};
    std::array<QLabel*, kMaxFrameBytes + 1> FByteLabels{};
    std::array<TCaptionPanel*, kMaxChannels + 1> FChannelBars{};

    // Upper half: top bar, serial rate, nature, frame length, palettes, strip.
    TPanel* Panel_Menu;
    TImage* Image_Save;
    TImage* Image_New;
    TImage* Image_Open;
    TImage* Image_Print;
    TImage* Image_Pdf;
    QGroupBox* GroupBox_Serial;
    QLabel* Label_DataRate;
    QComboBox* ComboBox_BaudRate;
    QGroupBox* GroupBox_Nature;
    QRadioButton* RadioButton_TextNature;
    QRadioButton* RadioButton_BinaryNature;
    QGroupBox* GroupBox_Recurrence;
    QLabel* Label_ms;
    QLineEdit* Edit_Recurrence;
    QTabWidget* PageControl_Trames;
    QLabel* Label_DataQuantity;
    QLineEdit* Edit_FrameLength;
    QGroupBox* GroupBox_TextComposition;
    TCaptionPanel* Panel_TextConstant;
    TCaptionPanel* Panel_TextVariable;
    TCaptionPanel* Panel_TextChecksum;
    QLabel* Labe_Character;
    TCaptionPanel* Panel_TextSep;
    QLineEdit* Edit_TextConstant;
    QLineEdit* Edit_TextSep;
    QGroupBox* GroupBox_BinaryComposition;
    TCaptionPanel* Panel_BinConstant;
    TCaptionPanel* Panel_BinVariable;
    TCaptionPanel* Panel_BinChecksum;
    QLineEdit* Edit_BinConstant;
    QWidget* Panel_BackFrame;
    QWidget* Panel_Frame;
    QScrollBar* ScrollBar_Frame;
    QTimer* Timer_Edit;

    // Lower half: the channel editor and the bottom buttons.
    QGroupBox* GroupBox_Channels;
    QLineEdit* LabeledEdit_ChannelName;
    QLineEdit* LabeledEdit_StartByte;
    QLineEdit* LabeledEdit_ChannelLength;
    QGroupBox* GroupBox_BinaryFormat;
    QRadioButton* RadioButton_BigEndian;
    QRadioButton* RadioButton_LittleEndian;
    QCheckBox* CheckBox_SignedDigit;
    QGroupBox* GroupBox_TextFormat;
    QRadioButton* RadioButton_Integer;
    QRadioButton* RadioButton_Decimal;
    QRadioButton* RadioButton_Latitude;
    QRadioButton* RadioButton_Longitude;
    QRadioButton* RadioButton_Date;
    QRadioButton* RadioButton_Time;
    QPushButton* SpeedButton_New;
    QPushButton* SpeedButton_Valid;
    QPushButton* SpeedButton_Erase;
    QPushButton* BitBtn_Save;
    QPushButton* BitBtn_Annuler;
    QLabel* Label_Message;
    QTimer* Timer_Message;

public slots:
    void FormCreate();
    void FormResize();
    void Image_SaveClick();
    void RadioButton_TextNatureClick();
    void Edit_FrameLengthKeyPress(int key);
    void ScrollBar_FrameScroll();
    void Panel_TextConstantClick();
    void Panel_TextVariableClick();
    void Panel_TextSepClick();
    void Panel_TextChecksumClick();
    void Panel_BinConstantClick();
    void Panel_BinVariableClick();
    void Panel_BinChecksumClick();
    void Edit_TextConstantKeyPress(int key);
    void Edit_TextConstantEnter();
    void Edit_BinConstantKeyPress(int key);
    void Edit_TextSepKeyPress(int key);
    void Timer_EditTimer();
    void BytePanelClick(QObject* sender);

    void SpeedButton_NewClick();
    void SpeedButton_ValidClick();
    void SpeedButton_EraseClick();
    void ChannelBarClick(QObject* sender);
    void RadioButton_FormatClick(QObject* sender);
    void LabeledEdit_ChannelNameKeyPress(int key);
    void LabeledEdit_StartByteKeyPress(int key);
    void LabeledEdit_ChannelLengthKeyPress(int key);
    void BitBtn_SaveClick();
    void BitBtn_AnnulerClick();
    void Timer_MessageTimer();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void BuildControls();
    // Reads the protocol file into the editor and reports its error; false when there is none.
    bool ReadProtocolFile();
    void ApplyReadResult(const TProtocolReadResult& result);
    std::string ProtocolReadPath() const;
    // What the writer takes from the window; channels receives the validated channels.
    TProtocolWriteInput ProtocolWriteInput(TChannelTable& channels) const;
    std::string ProtocolSavePath() const;
    // Byte box i and its number label, on the strip.
    void MakeByteBox(int i, const std::string& caption, std::uint32_t colour);
    void FreeByteBox(int i);
    void SetUpScrollBar();
    TCaptionPanel* MakeChannelBar(int k);
    // Puts channel k into the editor, as a click on its bar does.
    void ShowChannel(int k);
    void ClearChannelEditor();
    void CheckFormatButton(int format);
    // Drops a started channel that was never validated: its slot and pending count go.
    void AbandonNewChannel();
    void PlaceTextComposition();

    // The protocol file that the last load could not read; empty once one is read. The window
    // then shows nothing of that file and does not save over it.
    std::string FUnreadPath;
    QButtonGroup* FFormatButtons;
    QWidget* FCompositionArea;
};
