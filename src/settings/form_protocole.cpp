// Frame-protocol window: its controls, creation state, key routing and resizing.
#include "settings/form_protocole.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QTabWidget>
#include <QTimer>
#include <QValidator>
#include <algorithm>

#include "app/controls.h"
#include "settings/form_protocole_panel.h"
#include "settings/protocol_file.h"

namespace {

// The window opens at 820 by 580; BuildControls places every fixed control against these two
// sizes, and resizeEvent later repositions the ones that follow the window's width or height.
constexpr int kWindowWidth = 820;
constexpr int kWindowHeight = 580;
// The frame strip's visible part starts at (16, 214) and is 64 high, so the scroll bar under it
// starts at y 278; the strip's inner panel is 4000 wide, wider than the window, and only part of
// it is seen at a time.
constexpr int kStripLeft = 16;
constexpr int kStripTop = 214;
constexpr int kStripHeight = 64;
constexpr int kStripWidth = 4000;
constexpr int kScrollBarHeight = 16;
// Interval of Timer_Edit, in milliseconds.
constexpr int kEditInterval = 2000;
// Timer_Message fires once after one second and then hides both Label_Message and the window.
constexpr int kMessageInterval = 1000;
// Both colours are read through ColorFromBgr, in blue-green-red order; each is a grey with three
// equal bytes, so the order does not change them.
constexpr std::uint32_t kMenuColor = 0xE1E1E1;
constexpr std::uint32_t kStripColor = 0xE8E8E8;

// Sets the object name and hands back the same pointer, so a widget can be created, named and
// stored in one expression.
template <typename T>
T* Named(T* widget, const char* name) {
    widget->setObjectName(QString::fromLatin1(name));
    return widget;
}

// A plain QWidget does not paint its palette's Window colour unless autoFillBackground is on, so
// the flag is set before the colour.
void Paint(QWidget* widget, std::uint32_t colour) {
    widget->setAutoFillBackground(true);
    QPalette colours = widget->palette();
    colours.setColor(QPalette::Window, ColorFromBgr(colour));
    widget->setPalette(colours);
}

// Builds one byte-type brush: a raised, clickable caption panel in the byte type's colour. The
// caller connects its clicked signal to the matching handler.
TCaptionPanel* MakeBrush(QWidget* parent, const char* name, std::uint32_t colour,
                         const char* caption, const QRect& place) {
    auto* brush = Named(new TCaptionPanel(parent), name);
    brush->SetColor(colour);
    brush->SetCaption(caption);
    brush->setGeometry(place);
    brush->setCursor(Qt::PointingHandCursor);
    brush->SetRaisedLook();
    return brush;
}

// Builds a hidden, centred line edit that sits just under a brush; maxLength bounds what may be
// typed, for example 1 for the text constant and 3 for the binary one.
QLineEdit* MakeInlineEditor(QWidget* parent, const char* name, int maxLength, const QRect& place) {
    auto* edit = Named(new QLineEdit(parent), name);
    edit->setMaxLength(maxLength);
    edit->setAlignment(Qt::AlignCenter);
    edit->setGeometry(place);
    edit->hide();
    return edit;
}

// The rate box takes only its items: while typing, the beginning of one; a text left unfinished
// goes back to the rate last chosen. A rate the board does not offer would be saved in a
// protocol that no longer opens.
class TRateValidator : public QValidator {
public:
    // Parented to the box, so it is deleted together with the box.
    explicit TRateValidator(QComboBox* box) : QValidator(box), FBox(box) {}
    // Returns Acceptable for an exact item, Intermediate for the beginning of any item, and
    // Invalid otherwise. With items 1200 and 2400, "12" is Intermediate, "1200" is Acceptable and
    // "13" is Invalid. An empty text is the beginning of every item, so it is Intermediate
    // whenever the box has items.
    State validate(QString& input, int&) const override {
        State state = Invalid;
        for (int i = 0; i < FBox->count(); ++i) {
            const QString item = FBox->itemText(i);
            if (item == input) return Acceptable;
            if (item.startsWith(input)) state = Intermediate;
        }
        return state;
    }
    // Called when editing ends on a text that is not Acceptable. currentIndex is -1 when no item
    // is chosen, so the max falls back to the first item.
    void fixup(QString& input) const override {
        input = FBox->itemText(std::max(0, FBox->currentIndex()));
    }

private:
    QComboBox* FBox;
};

// Unnamed caption: nothing refers to it after it is placed.
QLabel* MakeCaption(QWidget* parent, const QString& text, const QRect& place) {
    auto* label = new QLabel(text, parent);
    label->setGeometry(place);
    return label;
}

}  // namespace

// FormCreate sets the starting values through the controls, so it must run after BuildControls has
// created them.
TForm_protocole::TForm_protocole(QWidget* parent) : QWidget(parent) {
    setObjectName("Form_protocole");
    setWindowTitle(QString::fromUtf8("ZOBALU - Protocole"));
    BuildControls();
    FormCreate();
}

void TForm_protocole::BuildControls() {
    resize(kWindowWidth, kWindowHeight);
    // The width may shrink to 600, but the height cannot go below the designed 580.
    setMinimumSize(600, kWindowHeight);

    Panel_Menu = Named(new TPanel(this), "Panel_Menu");
    Paint(Panel_Menu, kMenuColor);
    Panel_Menu->setGeometry(0, 0, kWindowWidth, 40);
    const char* imageNames[] = {"Image_New", "Image_Open", "Image_Save", "Image_Print",
                                "Image_Pdf"};
    const char* imageTexts[] = {"Nouveau", "Ouvrir", "Enregistrer", "Imprimer", "PDF"};
    // The five menu images are created in a loop and then handed to their named members by index,
    // in the order of imageNames.
    TImage* images[5];
    for (int i = 0; i < 5; ++i) {
        images[i] = Named(new TImage(Panel_Menu), imageNames[i]);
        images[i]->setGeometry(8 + 36 * i, 4, 32, 32);
        images[i]->setAlignment(Qt::AlignCenter);
        // With no picture loaded, each image shows the first three letters of its text, for
        // example "Enr" for Enregistrer.
        images[i]->setText(QString::fromUtf8(imageTexts[i]).left(3));
    }
    Image_New = images[0];
    Image_Open = images[1];
    Image_Open->setToolTip(QStringLiteral("Open"));
    Image_Save = images[2];
    Image_Save->setToolTip(QStringLiteral("Enregistrer le protocole"));
    Image_Save->setCursor(Qt::PointingHandCursor);
    Image_Print = images[3];
    Image_Pdf = images[4];

    GroupBox_Serial =
        Named(new QGroupBox(QString::fromUtf8("Liaison série"), this), "GroupBox_Serial");
    GroupBox_Serial->setGeometry(8, 48, 230, 56);
    // The spaces in the caption leave room for ComboBox_BaudRate, which is placed at x 70 over the
    // label.
    Label_DataRate = Named(
        MakeCaption(GroupBox_Serial, QString::fromUtf8("Débit :                          bits/s"),
                    QRect(10, 24, 210, 22)),
        "Label_DataRate");
    ComboBox_BaudRate = Named(new QComboBox(GroupBox_Serial), "ComboBox_BaudRate");
    ComboBox_BaudRate->setEditable(true);
    // NoInsert keeps a typed rate from becoming a new item; together with TRateValidator, the
    // items stay exactly the rates in kProtocolBaudRates.
    ComboBox_BaudRate->setInsertPolicy(QComboBox::NoInsert);
    for (const std::string& rate : kProtocolBaudRates)
        ComboBox_BaudRate->addItem(QString::fromStdString(rate));
    ComboBox_BaudRate->setGeometry(70, 22, 100, 24);
    ComboBox_BaudRate->setValidator(new TRateValidator(ComboBox_BaudRate));
    // The rate shown, typed or set by a load, is the one chosen: an unfinished text goes back to
    // it.
    connect(ComboBox_BaudRate, &QComboBox::editTextChanged, this, [this](const QString& text) {
        // Only an exact match changes the current item. Typing "2400" makes it current; editing
        // the text down to "24" leaves 2400 current, so fixup puts "2400" back if editing ends
        // there.
        const int item = ComboBox_BaudRate->findText(text);
        if (item >= 0 && item != ComboBox_BaudRate->currentIndex())
            ComboBox_BaudRate->setCurrentIndex(item);
    });

    GroupBox_Nature = Named(new QGroupBox(QStringLiteral("Nature"), this), "GroupBox_Nature");
    GroupBox_Nature->setGeometry(246, 48, 170, 56);
    RadioButton_TextNature =
        Named(new QRadioButton(QStringLiteral("Texte"), GroupBox_Nature), "RadioButton_TextNature");
    RadioButton_TextNature->setGeometry(10, 24, 70, 22);
    RadioButton_BinaryNature = Named(new QRadioButton(QStringLiteral("Binaire"), GroupBox_Nature),
                                     "RadioButton_BinaryNature");
    RadioButton_BinaryNature->setGeometry(86, 24, 80, 22);

    GroupBox_Recurrence =
        Named(new QGroupBox(QString::fromUtf8("Récurrence"), this), "GroupBox_Recurrence");
    GroupBox_Recurrence->setGeometry(424, 48, 130, 56);
    Edit_Recurrence = Named(new QLineEdit(GroupBox_Recurrence), "Edit_Recurrence");
    // Edit_Recurrence takes a single character.
    Edit_Recurrence->setMaxLength(1);
    Edit_Recurrence->setGeometry(10, 22, 60, 24);
    Label_ms = Named(MakeCaption(GroupBox_Recurrence, QStringLiteral("ms"), QRect(78, 24, 30, 22)),
                     "Label_ms");

    PageControl_Trames = Named(new QTabWidget(this), "PageControl_Trames");
    // The three tab pages are empty widgets; the frame controls are children of the window itself,
    // placed over the area the tabs cover (y 112 to 298).
    for (const char* tab : {"Trame Capteurs", "Trame GPS", "Trame Service"})
        PageControl_Trames->addTab(new QWidget, QString::fromUtf8(tab));
    PageControl_Trames->setGeometry(8, 112, kWindowWidth - 16, 186);

    // Frame length and palettes sit over the first tab's page.
    Label_DataQuantity =
        Named(MakeCaption(this, QString::fromUtf8("Nombre d'octets :"), QRect(20, 150, 110, 22)),
              "Label_DataQuantity");
    Edit_FrameLength = Named(new QLineEdit(this), "Edit_FrameLength");
    Edit_FrameLength->setMaxLength(2);
    Edit_FrameLength->setGeometry(130, 148, 40, 24);

    // Holds both composition boxes at the same place (x 180); only one is shown at a time, the
    // binary one being hidden at the end of this block.
    FCompositionArea = new QWidget(this);
    FCompositionArea->setGeometry(16, 142, 620, 68);
    GroupBox_TextComposition = Named(new QGroupBox(QStringLiteral("Composition"), FCompositionArea),
                                     "GroupBox_TextComposition");
    GroupBox_TextComposition->setGeometry(180, 0, 430, 68);
    MakeCaption(GroupBox_TextComposition, QString::fromUtf8("Type d'octets :"),
                QRect(8, 26, 90, 22));
    Panel_TextConstant = MakeBrush(GroupBox_TextComposition, "Panel_TextConstant", kColorConstant,
                                   "$", QRect(100, 20, 35, 28));
    Panel_TextConstant->setToolTip(QStringLiteral("Valeur constante"));
    Panel_TextVariable = MakeBrush(GroupBox_TextComposition, "Panel_TextVariable", kColorVariable,
                                   "V", QRect(140, 20, 35, 28));
    Panel_TextChecksum = MakeBrush(GroupBox_TextComposition, "Panel_TextChecksum", kColorChecksum,
                                   "CS", QRect(180, 20, 35, 28));
    // The checksum brushes start hidden in both compositions.
    Panel_TextChecksum->hide();
    Labe_Character = Named(MakeCaption(GroupBox_TextComposition, QString::fromUtf8("Séparateur :"),
                                       QRect(240, 26, 80, 22)),
                           "Labe_Character");
    Panel_TextSep = MakeBrush(GroupBox_TextComposition, "Panel_TextSep", kColorSeparator, ";",
                              QRect(320, 20, 35, 28));
    // The inline editors sit at y 48, directly under their brushes, which span y 20 to 48.
    Edit_TextConstant =
        MakeInlineEditor(GroupBox_TextComposition, "Edit_TextConstant", 1, QRect(100, 48, 35, 18));
    Edit_TextSep =
        MakeInlineEditor(GroupBox_TextComposition, "Edit_TextSep", 1, QRect(320, 48, 35, 18));

    GroupBox_BinaryComposition =
        Named(new QGroupBox(QStringLiteral("Composition"), FCompositionArea),
              "GroupBox_BinaryComposition");
    GroupBox_BinaryComposition->setGeometry(180, 0, 430, 68);
    MakeCaption(GroupBox_BinaryComposition, QString::fromUtf8("Type d'octets :"),
                QRect(8, 26, 90, 22));
    Panel_BinConstant = MakeBrush(GroupBox_BinaryComposition, "Panel_BinConstant", kColorConstant,
                                  "$FF", QRect(100, 20, 35, 28));
    Panel_BinConstant->setToolTip(QStringLiteral("Valeur constante"));
    Panel_BinVariable = MakeBrush(GroupBox_BinaryComposition, "Panel_BinVariable", kColorVariable,
                                  "$xx", QRect(140, 20, 35, 28));
    Panel_BinChecksum = MakeBrush(GroupBox_BinaryComposition, "Panel_BinChecksum", kColorChecksum,
                                  "CS", QRect(180, 20, 35, 28));
    Panel_BinChecksum->hide();
    Edit_BinConstant =
        MakeInlineEditor(GroupBox_BinaryComposition, "Edit_BinConstant", 3, QRect(100, 48, 35, 18));
    GroupBox_BinaryComposition->hide();

    // Panel_BackFrame is as wide as the window's inner width and clips the 4000-wide Panel_Frame;
    // scrolling moves Panel_Frame inside it.
    Panel_BackFrame = Named(new QWidget(this), "Panel_BackFrame");
    Panel_BackFrame->setGeometry(kStripLeft, kStripTop, kWindowWidth - 2 * kStripLeft,
                                 kStripHeight);
    Panel_Frame = Named(new QWidget(Panel_BackFrame), "Panel_Frame");
    Paint(Panel_Frame, kStripColor);
    Panel_Frame->setGeometry(0, 0, kStripWidth, kStripHeight);
    ScrollBar_Frame = Named(new QScrollBar(Qt::Horizontal, this), "ScrollBar_Frame");
    ScrollBar_Frame->setGeometry(kStripLeft, kStripTop + kStripHeight,
                                 kWindowWidth - 2 * kStripLeft, kScrollBarHeight);
    ScrollBar_Frame->setMinimum(0);
    // With a range of 0 to 0 the scroll bar starts hidden and cannot move.
    ScrollBar_Frame->setMaximum(0);
    ScrollBar_Frame->hide();

    Timer_Edit = Named(new QTimer(this), "Timer_Edit");
    Timer_Edit->setInterval(kEditInterval);

    GroupBox_Channels =
        Named(new QGroupBox(QStringLiteral("Voies de mesure"), this), "GroupBox_Channels");
    // Its top is taken from the scroll bar: 214 + 64 = 278.
    GroupBox_Channels->setGeometry(8, ScrollBar_Frame->y(), kWindowWidth - 16, 228);
    // Puts a caption at y 22 and its line edit under it at y 42. A maxLength of 0 leaves the
    // edit's default length limit in place.
    auto edit = [this](const char* name, const QString& caption, int left, int width,
                       int maxLength) {
        MakeCaption(GroupBox_Channels, caption, QRect(left, 22, 160, 18));
        auto* line = Named(new QLineEdit(GroupBox_Channels), name);
        line->setGeometry(left, 42, width, 24);
        if (maxLength > 0) line->setMaxLength(maxLength);
        return line;
    };
    LabeledEdit_ChannelName = edit("LabeledEdit_ChannelName", QStringLiteral("Nom  :"), 12, 200, 0);
    LabeledEdit_StartByte =
        edit("LabeledEdit_StartByte", QString::fromUtf8("Début (n° Octet) :"), 230, 60, 2);
    LabeledEdit_ChannelLength =
        edit("LabeledEdit_ChannelLength", QStringLiteral("Longueur (Octets) :"), 380, 60, 2);

    // The eight formats make one choice: the button checked is the format a channel receives.
    // The byte orders sit beside the text formats and are open in a binary frame.
    FFormatButtons = new QButtonGroup(this);
    auto format = [this](QGroupBox* group, const char* name, const char* caption, int tag,
                         const QRect& place) {
        auto* button = Named(new QRadioButton(QString::fromUtf8(caption), group), name);
        button->setProperty("Tag", tag);
        button->setGeometry(place);
        FFormatButtons->addButton(button, tag);
        // toggled fires both for the button losing the check and for the one gaining it; only the
        // gaining one calls RadioButton_FormatClick, so the handler runs once per change.
        connect(button, &QRadioButton::toggled, this, [this, button](bool checked) {
            if (checked) RadioButton_FormatClick(button);
        });
        return button;
    };
    GroupBox_TextFormat = Named(new QGroupBox(QStringLiteral("Format texte"), GroupBox_Channels),
                                "GroupBox_TextFormat");
    GroupBox_TextFormat->setGeometry(64, 96, 284, 86);
    RadioButton_Integer = format(GroupBox_TextFormat, "RadioButton_Integer", "Entier", cfInteger,
                                 QRect(10, 20, 120, 20));
    RadioButton_Decimal = format(GroupBox_TextFormat, "RadioButton_Decimal", "Decimal", cfDecimal,
                                 QRect(10, 40, 120, 20));
    RadioButton_Latitude = format(GroupBox_TextFormat, "RadioButton_Latitude", "Latitude",
                                  cfLatitude, QRect(10, 60, 120, 20));
    RadioButton_Longitude = format(GroupBox_TextFormat, "RadioButton_Longitude", "Longitude",
                                   cfLongitude, QRect(150, 20, 120, 20));
    RadioButton_Date =
        format(GroupBox_TextFormat, "RadioButton_Date", "Date", cfDate, QRect(150, 40, 120, 20));
    RadioButton_Time =
        format(GroupBox_TextFormat, "RadioButton_Time", "Heure", cfTime, QRect(150, 60, 120, 20));
    GroupBox_BinaryFormat = Named(new QGroupBox(QStringLiteral("Sens binaire"), GroupBox_Channels),
                                  "GroupBox_BinaryFormat");
    GroupBox_BinaryFormat->setGeometry(360, 96, 284, 86);
    RadioButton_BigEndian = format(GroupBox_BinaryFormat, "RadioButton_BigEndian",
                                   "Poids fort en premier", cfBigEndian, QRect(10, 20, 170, 20));
    RadioButton_LittleEndian =
        format(GroupBox_BinaryFormat, "RadioButton_LittleEndian", "Poids fort en dernier",
               cfLittleEndian, QRect(10, 40, 170, 20));
    // The sign box is outside FFormatButtons and can be set together with any format.
    CheckBox_SignedDigit = Named(new QCheckBox(QString::fromUtf8("Signé"), GroupBox_BinaryFormat),
                                 "CheckBox_SignedDigit");
    CheckBox_SignedDigit->setGeometry(10, 60, 120, 20);

    auto button = [this](QWidget* parent, const char* name, const QString& caption,
                         const QRect& place) {
        auto* pushButton = Named(new QPushButton(caption, parent), name);
        pushButton->setGeometry(place);
        return pushButton;
    };
    SpeedButton_New = button(GroupBox_Channels, "SpeedButton_New", QStringLiteral("Nouveau"),
                             QRect(670, 30, 110, 30));
    SpeedButton_Valid = button(GroupBox_Channels, "SpeedButton_Valid", QStringLiteral("Valider"),
                               QRect(670, 70, 110, 30));
    SpeedButton_Erase = button(GroupBox_Channels, "SpeedButton_Erase", QStringLiteral("Effacer"),
                               QRect(670, 110, 110, 30));
    BitBtn_Annuler = button(this, "BitBtn_Annuler", QStringLiteral("Annuler"),
                            QRect(8, kWindowHeight - 40, 100, 30));
    BitBtn_Save = button(this, "BitBtn_Save", QStringLiteral("&Enregistrer"),
                         QRect(kWindowWidth - 108, kWindowHeight - 40, 100, 30));
    // Starts hidden; it shows the save result in green bold text and is hidden again by
    // Timer_MessageTimer.
    Label_Message = Named(new QLabel(QStringLiteral("Fichier OK"), this), "Label_Message");
    Label_Message->setGeometry(kWindowWidth / 2 - 100, kWindowHeight - 36, 200, 22);
    Label_Message->setAlignment(Qt::AlignCenter);
    Label_Message->setStyleSheet(QStringLiteral("color: #008000; font-weight: bold;"));
    Label_Message->hide();
    Timer_Message = Named(new QTimer(this), "Timer_Message");
    Timer_Message->setInterval(kMessageInterval);

    // Handlers.
    connect(Image_Save, &TImage::clicked, this, &TForm_protocole::Image_SaveClick);
    for (QRadioButton* nature : {RadioButton_TextNature, RadioButton_BinaryNature})
        connect(nature, &QRadioButton::toggled, this, [this](bool checked) {
            if (checked) RadioButton_TextNatureClick();
        });
    connect(ScrollBar_Frame, &QScrollBar::valueChanged, this,
            &TForm_protocole::ScrollBar_FrameScroll);
    connect(Panel_TextConstant, &TCaptionPanel::clicked, this,
            &TForm_protocole::Panel_TextConstantClick);
    connect(Panel_TextVariable, &TCaptionPanel::clicked, this,
            &TForm_protocole::Panel_TextVariableClick);
    connect(Panel_TextSep, &TCaptionPanel::clicked, this, &TForm_protocole::Panel_TextSepClick);
    connect(Panel_TextChecksum, &TCaptionPanel::clicked, this,
            &TForm_protocole::Panel_TextChecksumClick);
    connect(Panel_BinConstant, &TCaptionPanel::clicked, this,
            &TForm_protocole::Panel_BinConstantClick);
    connect(Panel_BinVariable, &TCaptionPanel::clicked, this,
            &TForm_protocole::Panel_BinVariableClick);
    connect(Panel_BinChecksum, &TCaptionPanel::clicked, this,
            &TForm_protocole::Panel_BinChecksumClick);
    connect(Timer_Edit, &QTimer::timeout, this, &TForm_protocole::Timer_EditTimer);
    connect(SpeedButton_New, &QPushButton::clicked, this, &TForm_protocole::SpeedButton_NewClick);
    connect(SpeedButton_Valid, &QPushButton::clicked, this,
            &TForm_protocole::SpeedButton_ValidClick);
    connect(SpeedButton_Erase, &QPushButton::clicked, this,
            &TForm_protocole::SpeedButton_EraseClick);
    connect(BitBtn_Save, &QPushButton::clicked, this, &TForm_protocole::BitBtn_SaveClick);
    connect(BitBtn_Annuler, &QPushButton::clicked, this, &TForm_protocole::BitBtn_AnnulerClick);
    connect(Timer_Message, &QTimer::timeout, this, &TForm_protocole::Timer_MessageTimer);
    // Key handlers run before the edit takes the key, and the constant editor's focus handler.
    for (QLineEdit* watched :
         {Edit_FrameLength, Edit_TextConstant, Edit_BinConstant, Edit_TextSep, Edit_Recurrence,
          LabeledEdit_ChannelName, LabeledEdit_StartByte, LabeledEdit_ChannelLength})
        watched->installEventFilter(this);
}

void TForm_protocole::FormCreate() {
    FDisplayedBytes = 0;
    // Starting state: the text nature with its composition, no channels, the integer format, 600
    // bits/s and a 5-byte frame.
    SelectedByteType = 0;
    // FTextNature is set before the button is checked, so the nature handler that the check may
    // set off already sees the text nature.
    FTextNature = 1;
    // setChecked emits toggled only when the state changes; on a fresh window no nature is checked
    // yet, so RadioButton_TextNatureClick runs here.
    RadioButton_TextNature->setChecked(true);
    PlaceTextComposition();
    FChannelCounter = 0;
    FSelectedFormat = cfInteger;
    // Likewise runs RadioButton_FormatClick with the integer button on a fresh window.
    RadioButton_Integer->setChecked(true);
    FNewChannel = false;
    FCountPending = false;
    FProtocole.Frame.Length = 0;
    // Setting the text of the editable box emits editTextChanged, and the lambda above then makes
    // the "600" item current if kProtocolBaudRates holds it.
    ComboBox_BaudRate->setCurrentText(QStringLiteral("600"));
    Edit_FrameLength->setText(QStringLiteral("5"));
}

bool TForm_protocole::eventFilter(QObject* watched, QEvent* event) {
    // Gaining focus in the text-constant editor runs Edit_TextConstantEnter before the editor sees
    // any key.
    if (event->type() == QEvent::FocusIn && watched == Edit_TextConstant) {
        Edit_TextConstantEnter();
    } else if (event->type() == QEvent::KeyPress) {
        // The handlers get only the key code, not the typed text, and what they return is not
        // used.
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (watched == Edit_FrameLength) {
            Edit_FrameLengthKeyPress(key);
        } else if (watched == Edit_TextConstant) {
            Edit_TextConstantKeyPress(key);
        } else if (watched == Edit_BinConstant) {
            Edit_BinConstantKeyPress(key);
        } else if (watched == Edit_TextSep || watched == Edit_Recurrence) {
            Edit_TextSepKeyPress(key);
        } else if (watched == LabeledEdit_ChannelName) {
            LabeledEdit_ChannelNameKeyPress(key);
        } else if (watched == LabeledEdit_StartByte) {
            LabeledEdit_StartByteKeyPress(key);
        } else if (watched == LabeledEdit_ChannelLength) {
            LabeledEdit_ChannelLengthKeyPress(key);
        }
    }
    // The base class returns false, so every event still reaches the watched edit after its
    // handler has run.
    return QWidget::eventFilter(watched, event);
}

// Only the controls that span the window or sit at its bottom are moved; the group boxes at the
// top and the composition area keep their places.
void TForm_protocole::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    // The strip's frame, the scroll bar and the tabs span the window.
    Panel_Menu->setGeometry(0, 0, width(), 40);
    PageControl_Trames->setGeometry(8, 112, width() - 16, 186);
    // Width 1000, for example, gives a 968-wide strip and scroll bar (1000 - 2 × 16) and puts the
    // save button at x 892.
    Panel_BackFrame->setGeometry(kStripLeft, kStripTop, width() - 2 * kStripLeft, kStripHeight);
    ScrollBar_Frame->setGeometry(kStripLeft, kStripTop + kStripHeight, width() - 2 * kStripLeft,
                                 kScrollBarHeight);
    // The channel box grows and shrinks only in width; its height stays 228.
    GroupBox_Channels->resize(width() - 16, GroupBox_Channels->height());
    BitBtn_Save->move(width() - 108, height() - 40);
    BitBtn_Annuler->move(8, height() - 40);
    Label_Message->move(width() / 2 - 100, height() - 36);
    // FormResize runs last, after the strip has its new width.
    FormResize();
}

void TForm_protocole::Timer_MessageTimer() {
    // Stopping the timer makes it fire only once per start; the window is hidden rather than
    // closed, so its state stays for the next time it is shown.
    Label_Message->hide();
    Timer_Message->stop();
    hide();
}
