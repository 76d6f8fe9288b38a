/*
 * Converts colours to and from text: a name from a fixed table, "$" followed by hexadecimal
 * digits, or a decimal number. Values are $00BBGGRR, so clRed is 0x0000FF and clBlue is 0xFF0000.
 * ColourToText writes only the names in kColourNames and hexadecimal otherwise. TextToColour also
 * accepts the read-only system names and throws EColourConvertError when nothing matches.
 */
#include "measures/colour_text.h"

#include <cstdint>
#include <cstdio>
#include <string_view>

#include "workspace/text_helpers.h"

namespace {

struct TNamedColour {
    std::string_view Name;
    unsigned Value;
};

// The names that a colour is written with.
constexpr TNamedColour kColourNames[] = {
    {"clBlack", 0x000000}, {"clMaroon", 0x000080},     {"clGreen", 0x008000},
    {"clOlive", 0x008080}, {"clNavy", 0x800000},       {"clPurple", 0x800080},
    {"clTeal", 0x808000},  {"clGray", 0x808080},       {"clSilver", 0xC0C0C0},
    {"clRed", 0x0000FF},   {"clLime", 0x00FF00},       {"clYellow", 0x00FFFF},
    {"clBlue", 0xFF0000},  {"clFuchsia", 0xFF00FF},    {"clAqua", 0xFFFF00},
    {"clWhite", 0xFFFFFF}, {"clMoneyGreen", 0xC0DCC0}, {"clSkyBlue", 0xF0CAA6},
    {"clCream", 0xF0FBFF}, {"clMedGray", 0xA4A0A0},
};

// Names that are read but never written: no colour, the default colour, and the system colours
// (values with the high byte set, as the toolkit numbers them).
constexpr TNamedColour kReadOnlyNames[] = {
    {"clNone", 0x1FFFFFFF},
    {"clDefault", 0x20000000},
    {"clScrollBar", 0x80000000},
    {"clBackground", 0x80000001},
    {"clActiveCaption", 0x80000002},
    {"clInactiveCaption", 0x80000003},
    {"clMenu", 0x80000004},
    {"clWindow", 0x80000005},
    {"clWindowFrame", 0x80000006},
    {"clMenuText", 0x80000007},
    {"clWindowText", 0x80000008},
    {"clCaptionText", 0x80000009},
    {"clActiveBorder", 0x8000000A},
    {"clInactiveBorder", 0x8000000B},
    {"clAppWorkspace", 0x8000000C},
    {"clHighlight", 0x8000000D},
    {"clHighlightText", 0x8000000E},
    {"clBtnFace", 0x8000000F},
    {"clBtnShadow", 0x80000010},
    {"clGrayText", 0x80000011},
    {"clBtnText", 0x80000012},
    {"clInactiveCaptionText", 0x80000013},
    {"clBtnHighlight", 0x80000014},
    {"cl3DDkShadow", 0x80000015},
    {"cl3DLight", 0x80000016},
    {"clInfoText", 0x80000017},
    {"clInfoBk", 0x80000018},
    {"clHotLight", 0x8000001A},
    {"clGradientActiveCaption", 0x8000001B},
    {"clGradientInactiveCaption", 0x8000001C},
    {"clMenuHighlight", 0x8000001D},
    {"clMenuBar", 0x8000001E},
    {"clForm", 0x8000001F},
};

bool SameTextIgnoringCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        // Only ASCII A-Z are folded, so every other byte must match exactly.
        const auto lower = [](char c) { return (c >= 'A' && c <= 'Z') ? char(c - 'A' + 'a') : c; };
        if (lower(a[i]) != lower(b[i])) return false;
    }
    return true;
}

bool ReadHex(std::string_view digits, unsigned& value) {
    // At most eight digits are allowed, so the result always fits in 32 bits.
    if (digits.empty() || digits.size() > 8) return false;
    std::uint32_t result = 0;
    for (const char c : digits) {
        int digit;
        if (c >= '0' && c <= '9')
            digit = c - '0';
        else if (c >= 'a' && c <= 'f')
            digit = c - 'a' + 10;
        else if (c >= 'A' && c <= 'F')
            digit = c - 'A' + 10;
        else
            return false;
        result = result * 16 + static_cast<std::uint32_t>(digit);
    }
    value = result;
    return true;
}

}  // namespace

std::string ColourToText(unsigned colour) {
    for (const TNamedColour& named : kColourNames) {
        // The first name with that value wins. A value with no name, such as 0x00123456 or the
        // system colour 0x80000005, is written as "$00123456" or "$80000005".
        if (named.Value == colour) return std::string(named.Name);
    }
    char text[16];
    std::snprintf(text, sizeof text, "$%08X", colour);
    return text;
}

unsigned TextToColour(const std::string& text) {
    // Names are matched without regard to case, as the toolkit does.
    for (const TNamedColour& named : kColourNames) {
        if (SameTextIgnoringCase(text, named.Name)) return named.Value;
    }
    for (const TNamedColour& named : kReadOnlyNames) {
        if (SameTextIgnoringCase(text, named.Name)) return named.Value;
    }
    unsigned value = 0;
    // For example, "$1FFFFFFF" gives the same value as clNone.
    if (!text.empty() && text.front() == '$' && ReadHex(std::string_view(text).substr(1), value))
        return value;
    long long number = 0;
    // A negative number within the int32 range wraps modulo 2^32 in the cast, so "-1" gives
    // 0xFFFFFFFF.
    if (TryReadInteger(text, number) && number >= INT32_MIN && number <= UINT32_MAX)
        return static_cast<unsigned>(number);
    throw EColourConvertError("\"" + text + "\" n'est pas une couleur valide");
}
