// libFuzzer target: any bytes as a data library, read as the programs read
// it. Its work follows the input: the dump and the search visit only the
// blocks present.
#include "DataLibrary.h"
#include "LibrarySource.h"
#include "PostalSearch.h"
#include "StartupCheck.h"

#include <cstddef>
#include <cstdint>
#include <sstream>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    auto library = zort::DataLibrary::FromBytes({data, size});
    if (!library)
        return 0;
    const auto header =
        zort::ParseLibraryHeader(zort::LoadDataString(*library, 0, zort::kHeaderCapacity));
    for (const char* code : {"00-950", "12-   ", "99-999"})
        (void)zort::SearchPostalCode(code, header.lastRegionId, *library);
    std::ostringstream dump;
    zort::WriteLibraryDump(*library, zort::DumpMode::Stored, dump);
    zort::WriteLibraryDump(*library, zort::DumpMode::Ansi, dump);
    return 0;
}
