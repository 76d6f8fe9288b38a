// The readers of the link-level answers (handshake, version, identity, signal strength) on any
// line the station could send: they never fail, and what they take stays within what the
// captions and the project file expect.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <string>

#include "console/station_protocol.h"

namespace {

void Check(bool condition) {
    if (!condition) std::abort();
}

bool IsSuffix(const std::string& text, const std::string& whole) {
    return text.size() <= whole.size() &&
           whole.compare(whole.size() - text.size(), text.size(), text) == 0;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string line(reinterpret_cast<const char*>(data), size);

    const char kind = LineKind(line);
    Check(kind == (size >= 2 ? line[1] : '\0'));
    Check(IsHandshakeAnswer(line) == (kind == '#'));

    // The caption shows "v" and at most four more characters taken after the first "v".
    const std::string version = VersionText(line);
    Check(!version.empty() && version.size() <= 5 && version[0] == 'v');
    const std::size_t firstV = line.find('v');
    Check(firstV != std::string::npos || version == "v");
    if (firstV != std::string::npos) Check(line.compare(firstV, version.size(), version) == 0);

    const std::optional<TIdentityAnswer> identity = ParseIdentityAnswer(line);
    Check(identity.has_value() == (kind == 'S' || kind == 'K' || kind == 'B'));
    if (identity) {
        Check(identity->kind == kind && identity->identifier.size() <= 8);
        Check(line.compare(2, identity->identifier.size(), identity->identifier) == 0);
    }

    const std::string digits = RssiDigits(line);
    Check(digits.size() <= 3);
    if (size > 2) Check(line.compare(2, digits.size(), digits) == 0);
    const std::string caption = RssiText(line);
    Check(caption.size() >= 4 && caption[0] == '-' && IsSuffix("dBm", caption));
    Check(caption.size() <= digits.size() + 4);
    return 0;
}
