/*
 * Works out, line by line, what the recording files gain from a batch of sent mission lines, and
 * counts frames and measures on the way. Add can be called again for later batches, and each call
 * appends to the same totals. LinkBytes gives the bytes the same lines take on the link.
 */
#include "support/expected_recording.h"

#include "console/recording_rules.h"

void TExpectedRecording::Add(const std::vector<std::string>& sent) {
    for (const std::string& line : sent) {
        // The line's kind picks the recording rule; a kind not listed here adds nothing and counts
        // nothing.
        switch (LineKind(line)) {
            case 'M':
                // A measure line with bad separators is dropped whole: it is written to no file
                // and not counted as a good frame.
                if (!MeasureSeparatorsOk(line)) break;
                data += DataJournalLine(line) + "\r\n";
                ++goodFrames;
                ++measures;
                break;
            case 'G':
                if (!GpsLineAccepted(line)) break;
                gps += GpsTrackLine(line) + "\r\n";
                ++goodFrames;
                break;
            case 'S':
                ++goodFrames;
                break;
            case 'X': {
                ++goodFrames;
                const std::string payload(ExtPayload(line));
                // The frame counts as good even when its payload only says there is no external
                // data; only the append is skipped.
                if (!IsNoExtDataPayload(payload)) ext += payload;
                break;
            }
            default:
                break;
        }
    }
}

std::size_t LinkBytes(const std::vector<std::string>& sent) {
    std::size_t bytes = 0;
    // Each line travels with its three-byte end, so a 10-character line counts as 13 bytes.
    for (const std::string& line : sent) bytes += line.size() + 3;  // "%\r\n"
    return bytes;
}
