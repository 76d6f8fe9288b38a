#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "settings/protocol_model.h"

// The frame-protocol file "<name>.prot" of a project (and "<type>.prot" of a project type):
//
//   [PROTOCOLE]
//   BAUD_RATE = 4800
//   NATURE = TEXT
//
//   [FRAME]
//   LENGTH = 8
//   SEPARATOR = ;
//   TYPE = CVVVSVVV
//   COMPOSITION = $VVV;VVV
//
//   [CHANNELS]
//   NUMBER = 2
//
//   [CHANNEL_1]
//   NAME = Temp
//   START = 2
//   LENGTH = 3
//   FORMAT = INTEGER
//   ... one such section per channel
//
// A text frame gives one character per byte in COMPOSITION. The captions of a binary frame hold
// up to three characters ("$FF", "$xx"), which cannot be told apart end to end: a binary frame
// writes each caption as its length in bytes (one digit) followed by its bytes, "3$FF3$xx1;".

// The rates that the window offers, in its order; BAUD_RATE must be one of them.
extern const std::vector<std::string> kProtocolBaudRates;

// The word of a channel format in the file ("INTEGER"...); empty for a code without one.
std::string ChannelFormatKeyword(int format);
// The code of a format word, compared exactly; cfNone when it is none of the eight.
int ChannelFormatFromKeyword(const std::string& keyword);

// Byte types: the colour of a byte box ($00BBGGRR) is its type, the file gives it as a letter.
constexpr std::uint32_t kColorConstant = 0xF0CAA6;   // clSkyBlue, "C"
constexpr std::uint32_t kColorVariable = 0xC0DCC0;   // clMoneyGreen, "V"
constexpr std::uint32_t kColorSeparator = 0xC0C0C0;  // clSilver, "S"
constexpr std::uint32_t kColorChecksum = 0xB3B3FF;   // "U"
// A channel's bar under its bytes.
constexpr std::uint32_t kColorChannelBar = 0xB0FFFF;
// The letter of a byte-box colour; 0 when the colour is none of the four types.
char ByteTypeLetter(std::uint32_t colour);
// The colour of a type letter; false for a letter other than C, V, S and U.
bool ByteTypeColour(char letter, std::uint32_t& colour);

// Error numbers of the reader ("Erreur protocole n°" and the number).
enum TProtocolError {
    peNone = 0,
    peBaudRate = 1,
    peNature = 2,
    peNoFrame = 3,
    peFrameLengthKey = 4,
    peFrameLengthValue = 5,
    peSeparatorKey = 6,
    // LENGTH outside 0..99: the byte tables hold 99 entries.
    peFrameLengthRange = 7,
    peTypeKey = 8,
    peTypeLength = 9,
    peCompositionKey = 10,
    peCompositionLength = 11,
    peNoChannels = 20,
    peNumber = 21,
    peNoChannelHeader = 22,
    // NUMBER outside 0..99: the channel table holds 99 entries.
    peNumberRange = 23,
    peChannelName = 25,
};
// Errors of channel i are i * 100 plus one of these.
enum TChannelError {
    ceStart = 1,   // START missing or not an integer
    ceLength = 2,  // LENGTH missing or not an integer
    ceFormat = 3,  // FORMAT missing or not a keyword
    // START outside 1..99, LENGTH outside 1..99, or the channel running past byte 99: the owner
    // map and the byte boxes are numbered 1..99.
    ceStartRange = 4,
    ceLengthRange = 5,
    ceBeyondLastByte = 6,
};
constexpr int ChannelErrorNumber(int channel, TChannelError error) {
    return channel * 100 + error;
}

// What a read brought, in file order. Reading stops at the first error of the head (1 to 23);
// a field reached before it is in force, the later ones are not.
struct TProtocolReadResult {
    int Error = peNone;  // the last error met, 0 for none

    bool BaudRateRead = false;
    std::string BaudRateText;  // one of kProtocolBaudRates
    int BaudRate = 0;
    bool NatureRead = false;
    int Nature = 1;  // 1 TEXT, 0 BIN
    bool LengthRead = false;
    int Length = 0;  // 0..99
    bool SeparatorRead = false;
    std::string Separator;  // the separator brush's caption: one character or nothing
    bool TypesRead = false;
    std::string Types;  // blanks removed; as long as the frame once the frame is built
    // The byte boxes are built: Captions holds Length captions (Types as many letters).
    bool FrameBuilt = false;
    std::vector<std::string> Captions;
    bool CountRead = false;
    int ChannelCount = 0;  // 0..99
    // The channel table: the previous one with every field that the file gave in place of its
    // value. Fields whose line failed keep their value; Start + Length - 1 never passes 99.
    TChannelTable Channels{};
    // Channels 1 to this number were read before any error of the channels: the window validates
    // them as its channel editor does.
    int ChannelsToValidate = 0;
};

// Reads a protocol file's text over the previous channel table. Never fails; lines end at
// CR LF, LF or CR, and a line missing at the end of the text reads as an empty one.
TProtocolReadResult ParseProtocolFile(const std::string& bytes, const TChannelTable& previous);

// What the writer takes from the window.
struct TProtocolWriteInput {
    std::string BaudRate;               // the rate's text
    bool TextNature = true;             // "TEXT", else "BIN"
    std::string LengthText;             // the frame length's text
    std::string Separator;              // the separator brush's caption
    std::string Types;                  // one letter per byte
    std::vector<std::string> Captions;  // one per byte
    int ChannelCount = 0;  // channels 1..ChannelCount of Channels are written (at most 99)
    const TChannelTable* Channels = nullptr;
};

// The COMPOSITION value of a frame: the captions end to end for a text frame, each caption after
// its length for a binary one.
std::string FormatComposition(const std::vector<std::string>& captions, bool textNature);

// The file's text, lines ended by CR LF.
std::string FormatProtocolFile(const TProtocolWriteInput& input);

// A channel entry that the file carries and the reader takes back: start and length of 1 or more
// within the 99 bytes, and one of the eight formats.
bool IsDefinedChannel(const TChannel& channel);

// Why the file that FormatProtocolFile(input) gives would not load as input stands: refused by
// the reader, a channel refused by the validation each loaded channel goes through (past the
// frame, over another channel's bytes), or something read back other than written. A sentence
// in French naming the field, the bytes or the channel at fault; empty when the file would load
// as it stands (a channel name comes back without its leading blanks, as the reader trims them).
std::string ProtocolWriteFault(const TProtocolWriteInput& input);
