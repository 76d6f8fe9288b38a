#pragma once

#include <stdexcept>
#include <string>

// Colours as the display files write them: $00BBGGRR values (blue in the high byte), named
// after the toolkit's colour names where they have one ("clRed"), else "$" and eight upper-case
// hexadecimal digits.

// A colour text that is neither a colour name nor a number. Its text is the French message.
class EColourConvertError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The colour's name from the table of twenty names, else "$" and eight hex digits.
std::string ColourToText(unsigned colour);

// A name of the table, "clNone", "clDefault" or a system colour name, else a decimal or "$"
// hexadecimal integer. Throws EColourConvertError for anything else.
unsigned TextToColour(const std::string& text);
