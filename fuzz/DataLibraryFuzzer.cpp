// libFuzzer target: any bytes as a data library, read as the programs read
// it: through a named file, checked as at start-up, searched and dumped.
// Its work follows the input: the dump and the search visit only the
// blocks present.
#include "data/DataLibrary.h"
#include "data/LibrarySource.h"
#include "data/StartupCheck.h"
#include "fuzz/NamedFile.h"
#include "lookup/PostalSearch.h"

#include <cstddef>
#include <cstdint>
#include <sstream>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const NamedFile file(data, size);
    if (!file.ok())
        return 0;
    auto check = zort::CheckDataLibrary(file.path());
    if (!check.library)
        return 0;
    const zort::DataLibrary& library = *check.library;
    (void)library.damage();
    for (const char* code : {"00-950", "12-   ", "99-999"})
        (void)zort::SearchPostalCode(code, check.header->lastRegionId, library);
    std::ostringstream dump;
    zort::WriteLibraryDump(library, zort::DumpMode::Stored, dump);
    zort::WriteLibraryDump(library, zort::DumpMode::Ansi, dump);
    return 0;
}
