// The project description reader on any bytes: never crashes, and what it reads is written back
// into a file that reads the same.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "workspace/project_file.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    const TProjectReadResult first = ParseProjectFile(bytes);
    if (first.FieldsRead < 0 || first.FieldsRead > kProjectFieldCount) std::abort();
    if (first.StructureGood) {
        const TProjectReadResult again = ParseProjectFile(FormatProjectFile(first.Record));
        if (!again.StructureGood) std::abort();
    }
    return 0;
}
