#pragma once

#include <string>
#include <string_view>

// Small text and time helpers used by every window. They work on bytes: a character is one
// byte, positions count from 1, and a blank is the space character only. None of them fails.

// The part of text after the first marker; empty when marker is empty or absent.
std::string TextAfter(const std::string& marker, const std::string& text);
// The part of text before the first marker; text itself when marker is empty or absent.
std::string TextBefore(const std::string& marker, const std::string& text);
// Blanks added after text up to width characters; never shortens.
std::string PadRightSpaces(const std::string& text, int width);
// "0" characters put in front of text up to width characters; never shortens.
std::string PadLeftZeros(const std::string& text, int width);
std::string TrimRightSpaces(const std::string& text);
std::string TrimLeftSpaces(const std::string& text);
std::string StripLeadingZeros(const std::string& text);
std::string RemoveSpaces(const std::string& text);
std::string RemoveChar(const std::string& text, char character);
// The part after the last "\"; empty when there is none or the path ends with one.
std::string LastPathComponent(const std::string& path);
// Style 0: "HH:MM:SS"; style 1: "HHh MMmn SSs". Hours are not capped.
std::string FormatDuration(long long seconds, int style);
// Seconds read from "HH?MM?SS" at fixed positions (characters 3 and 6 are not looked at). A part
// is a number when it holds optional leading blanks, an optional sign and digits, nothing else.
// A bad hours part keeps minutes*60+seconds, a bad minutes part keeps only the seconds, a bad
// (or missing) seconds part gives 0.
long long ParseDuration(const std::string& text);
// Field number n (from 1) of text cut at delimiter. Without delimiter: the whole text; beyond the
// last field: the last field; an empty field from the second up to the n-th: "" (an empty first
// field does not count). Blanks are kept.
std::string GetField(const std::string& text, int n, char delimiter);
// Each byte as two upper-case hex digits, pairs joined by one blank.
std::string BytesToHex(const std::string& text);

// Reads a whole text as a decimal integer: optional leading blanks, an optional sign, one digit
// or more and nothing after. False for anything else, an empty text included.
bool TryReadInteger(std::string_view text, long long& value);

// The board reads a command up to "%" and starts one at "$"; CR and LF end a line on the link.
// These never belong inside a field sent to it.
inline constexpr std::string_view kCommandBreakers = "%$\r\n";
// text without any byte of kCommandBreakers nor of alsoForbidden (a field's own separator).
std::string RemoveCommandBreakers(std::string_view text, std::string_view alsoForbidden = {});
