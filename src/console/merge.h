#pragma once

#include <cstddef>
#include <string>

// The merged journal of a balloon recording: each GPS position on the same line as the measures
// taken one second before it.
//
// Format (UTF-8, every line ended by CR LF):
// - line 1: the data journal's header, ";", the GPS track's header (an empty file has an empty
//   header);
// - then, in the order of the GPS track, one line per GPS line that found a partner: the data
//   line, ";", the GPS line, each cut to its first 60 bytes.
//
// Join rule, walking the GPS lines in order with a data position that starts at the first data
// line:
// - the GPS time is bytes 8-13 of the GPS line read as an integer; a GPS line without one is
//   left out and the position does not move;
// - a data line's time is bytes 1-8 with every ":" removed, read as an integer, 0 when it is not
//   one;
// - the partner is the first data line at or after the position whose time is exactly the GPS
//   time minus 1, comparing the six-digit numbers, so 10:03:59 pairs with 100360 and never with
//   100400; the position then moves just past the partner;
// - a GPS line without a partner there is left out and the position goes back to the first data
//   line (it is not searched again from there: only the next GPS line benefits).
// An integer is optional leading blanks, an optional sign and decimal digits, nothing else.
//
// Every line of both files takes part, however long the recording: a recording of a million
// frames is merged as a whole, not cut at some table size.

// Bytes kept of each data and GPS line on a merged line.
inline constexpr std::size_t kMergedPartWidth = 60;

// The merged journal of a data journal and a GPS track given as the bytes of their files (lines
// ended by CR LF, LF or CR).
std::string MergedJournal(const std::string& dataJournal, const std::string& gpsTrack);

// Reads the data journal and the GPS track whole and replaces the merged journal with their
// merge. The merged journal is written to a temporary file in its folder, synced to disk and
// renamed over the old one, so an error or a crash leaves the old file whole, never half a new
// one. Throws EInOutError (workspace/text_file.h) with a French message when a file cannot be
// read or written.
void MergeGpsIntoData(const std::string& dataJournalPath, const std::string& gpsTrackPath,
                      const std::string& mergedPath);
