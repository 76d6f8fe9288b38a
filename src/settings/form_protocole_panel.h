#pragma once

#include <QLabel>
#include <cstdint>
#include <string>

// Colour of a panel that no byte type has painted (the toolkit's button face).
constexpr std::uint32_t kDefaultPanelColor = 0xF0F0F0;

// A coloured panel with a centred caption that can be clicked: the byte boxes, channel bars and
// palette brushes of the frame-protocol window. Its colour is the byte type it shows, so it is
// kept as the $00BBGGRR value the file and the palettes compare.
// One character typed in a text frame's constant or separator editor as the one byte it stands
// for (characters beyond Latin-1 become "?"), and back.
std::string TextFrameByte(const QString& typed);
QString TextFrameByteText(const std::string& byte);

class TCaptionPanel : public QLabel {
    Q_OBJECT
public:
    enum TBevel { bvNone, bvLowered, bvRaised };

    explicit TCaptionPanel(QWidget* parent = nullptr);

    int Tag = 0;
    // The type letter a byte box was read with when it names none of the four byte types; the
    // writer gives it back, so such a byte keeps its place in TYPE.
    char UnknownTypeLetter = 0;

    std::uint32_t Color() const { return FColor; }
    void SetColor(std::uint32_t colour);
    // The caption as the file holds it, byte for byte: a text frame's byte box holds exactly one
    // byte whatever that byte is, so a saved frame keeps as many bytes as its length says.
    std::string Caption() const { return FCaption; }
    void SetCaption(const std::string& caption);

    TBevel BevelInner() const { return FInner; }
    TBevel BevelOuter() const { return FOuter; }
    int BevelWidth() const { return FBevelWidth; }
    // A brush in use: inner bevel lowered, no outer bevel, width 2.
    void SetPressedLook();
    // A brush not in use: no inner bevel, outer bevel raised, width 1.
    void SetRaisedLook();

signals:
    void clicked(QObject* sender);

protected:
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    void ApplyBevel();

    std::string FCaption;
    std::uint32_t FColor = 0;
    TBevel FInner = bvNone;
    TBevel FOuter = bvRaised;
    int FBevelWidth = 1;
};

// A Qt colour from a $00BBGGRR value.
QColor ColorFromBgr(std::uint32_t colour);
