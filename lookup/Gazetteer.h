#pragma once

#include "lookup/RangeRule.h"
#include "support/Result.h"

#include <cstdint>
#include <filesystem>
#include <map>
#include <span>
#include <string>
#include <string_view>
#include <vector>

// The gazetteer that ships beside the data library (zort-miejscowosci.txt,
// made with the library by cmake/MakeDataLibrary.py): every locality with
// its gmina, the region (ZORT designator) it lies in and the codes that
// serve it, and every code that serves more than one region with those
// regions. UTF-8 text:
//   wersja<TAB>the library's version text, as the Info box shows it
//   wspólne<TAB>N, then N lines: NN-NNN<TAB>region keys, the library's answer first
//   miejscowości<TAB>N, then blocks: R<TAB>key, G<TAB>gmina, locality<TAB>codes
// where codes are NN-NNN or NN-NNN+K (that code and the K after it),
// separated by blanks. It belongs to one version of the library: one of
// another version is refused, so that a user's own library is never
// answered from the bundled one's places.
namespace zort {

inline constexpr std::string_view kGazetteerFileName = "zort-miejscowosci.txt";

// The gazetteer beside a library file.
std::filesystem::path GazetteerBeside(const std::filesystem::path& library);

// The codes that serve several regions: for each, the regions' keys, the
// library's answer first.
class SharedCodes {
  public:
    // The regions a code (its five digits as a number) serves, when more
    // than one, the library's answer first; none otherwise.
    std::vector<std::string_view> of(std::uint32_t code) const;
    std::size_t size() const { return codes_.size(); }

  private:
    friend class GazetteerReader;
    // In the gazetteer's order, by code: each with its keys as written
    // ("GA GS"), split when asked for (a lookup asks for one or two).
    std::vector<std::pair<std::uint32_t, std::string>> codes_;
};

class Gazetteer {
  public:
    struct Place {
        std::string name;   // UTF-8, as the register writes it
        std::string folded; // as find compares it (FoldForMatch, Windows-1250)
        std::uint32_t gmina = 0;
        std::uint32_t region = 0;
        std::vector<CodeSpan> codes; // lowest first
    };

    // The whole gazetteer at `path`, for the library whose version text
    // (UTF-8) is `version`. Errors (CannotRead), each a sentence after the
    // file's name: it cannot be read (the system's reason), it is damaged
    // ("wiersz N: …"), or it is another version's.
    [[nodiscard]] static Result<Gazetteer> Load(const std::filesystem::path& path,
                                                std::string_view version);
    // Only its shared codes, read from its start and no further: what a
    // lookup needs. The same errors.
    [[nodiscard]] static Result<SharedCodes> LoadShared(const std::filesystem::path& path,
                                                        std::string_view version);

    const std::vector<Place>& places() const { return places_; }
    // The places of one region, in the gazetteer's order (by gmina, then
    // name).
    std::span<const Place> placesOf(std::string_view regionKey) const;
    const std::string& gminaOf(const Place& place) const { return gminas_[place.gmina]; }
    const std::string& regionOf(const Place& place) const { return regions_[place.region]; }
    const SharedCodes& shared() const { return shared_; }

  private:
    friend class GazetteerReader;
    std::vector<Place> places_;
    std::vector<std::string> gminas_;
    std::vector<std::string> regions_;
    std::map<std::string, std::pair<std::size_t, std::size_t>, std::less<>> regionPlaces_;
    SharedCodes shared_;
};

} // namespace zort
