// libFuzzer target: any bytes as a data library, read as the programs read
// it. Its work follows the input: the dump visits only the blocks present,
// and the search's region scan ends where the last present block does.
#include "DataLibrary.h"
#include "LibrarySource.h"
#include "PostalSearch.h"
#include "StartupCheck.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <sstream>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    auto library = zort::DataLibrary::FromBytes({data, size});
    if (!library)
        return 0;
    const auto header =
        zort::ParseLibraryHeader(zort::LoadDataString(*library, 0, zort::kHeaderCapacity));
    const auto blocks = library->BlockNumbers();
    // The region scan runs to the last block present, and no further than a
    // few hundred blocks past the first region ID: beyond that it repeats
    // the same code on absent IDs.
    const std::int32_t lastPresent = blocks.empty() ? 0 : blocks.back() * 16 - 1;
    const std::int32_t lastRegionId =
        std::min({header.lastRegionId, lastPresent, zort::kFirstRegionId + 4096});
    for (const char* code : {"00-950", "12-   ", "99-999"})
        zort::SearchPostalCode(code, lastRegionId, *library);
    std::ostringstream dump;
    zort::WriteLibraryDump(*library, zort::DumpMode::Stored, dump);
    zort::WriteLibraryDump(*library, zort::DumpMode::Ansi, dump);
    return 0;
}
