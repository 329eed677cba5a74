// libFuzzer target: any bytes as a data library, read as the program reads it.
#include "DataLibrary.h"
#include "LibrarySource.h"
#include "PostalSearch.h"
#include "StartupCheck.h"

#include <cstddef>
#include <cstdint>
#include <sstream>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    auto library = zort::DataLibrary::FromBytes(std::vector<std::uint8_t>(data, data + size));
    if (!library)
        return 0;
    const auto header =
        zort::ParseLibraryHeader(zort::LoadDataString(*library, 0, zort::kHeaderCapacity));
    zort::SearchPostalCode("00-950", header.lastRegionId, *library);
    std::ostringstream dump;
    zort::WriteLibraryDump(*library, zort::DumpMode::Stored, dump);
    return 0;
}
