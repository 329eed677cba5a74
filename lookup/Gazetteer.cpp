/*
 * Parses the gazetteer text into memory and answers lookups by region key and by shared code. A
 * GazetteerReader joins the pieces read from the file into lines and passes each to take(), which
 * moves through the stages version, shared count, shared codes, places count and places, and fills
 * its Gazetteer on the way. The first bad line ends the read with an error, so a caller gets a
 * complete result or none. Place records hold indexes into the gmina and region lists, and each
 * region maps to one contiguous stretch of the places.
 */
#include "lookup/Gazetteer.h"

#include "lookup/RegionFinder.h"
#include "support/Ascii.h"
#include "support/InputFile.h"
#include "text/Cp1250.h"
#include "text/TextCodec.h"

#include <algorithm>
#include <charconv>
#include <memory>

namespace zort {
namespace {

// The bundled gazetteer is about 1 MB; no gazetteer is anywhere near this.
constexpr std::uint64_t kMaxGazetteerBytes = std::uint64_t{32} << 20;
constexpr std::size_t kMaxLineBytes = std::size_t{1} << 20;
constexpr std::size_t kPiece = std::size_t{64} << 10;

// "NN-NNN" as its five digits' number.
std::optional<std::uint32_t> CodeNumber(std::string_view text) {
    // Checks the length first, so the index and the substrings below stay in bounds. Signs, blanks
    // and missing digits are refused.
    if (text.size() != 6 || text[2] != '-' || !ascii::IsDigits(text.substr(0, 2)) ||
        !ascii::IsDigits(text.substr(3)))
        return std::nullopt;
    // "31-042" gives 31042; leading zeros drop out, so "00-950" gives 950.
    std::uint32_t value = 0;
    for (char c : text) {
        if (c != '-')
            value = value * 10 + static_cast<std::uint32_t>(c - '0');
    }
    return value;
}

std::optional<std::uint64_t> Count(std::string_view text) {
    std::uint64_t value = 0;
    // from_chars takes no leading blank or plus sign and reports overflow. The end test refuses
    // trailing text, so "12x" is no count, and neither is an empty text.
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (ec != std::errc() || end != text.data() + text.size())
        return std::nullopt;
    return value;
}

std::vector<std::string_view> Words(std::string_view text) {
    std::vector<std::string_view> words;
    for (std::size_t at = 0; at < text.size();) {
        // With no blank left, find gives npos and min turns it into the end of the text. In "GA
        // GS" the second blank yields an empty word, which is skipped, leaving GA and GS. The
        // views point into `text`, which must outlive them.
        const std::size_t end = std::min(text.find(' ', at), text.size());
        if (end > at)
            words.push_back(text.substr(at, end - at));
        at = end + 1;
    }
    return words;
}

} // namespace

std::filesystem::path GazetteerBeside(const std::filesystem::path& library) {
    return library.parent_path() / std::string(kGazetteerFileName);
}

std::span<const Gazetteer::Place> Gazetteer::placesOf(std::string_view regionKey) const {
    // An unknown key gives an empty span, as does a region without places. The span points into
    // places_, so it must not outlive the gazetteer.
    const auto found = regionPlaces_.find(regionKey);
    if (found == regionPlaces_.end())
        return {};
    return std::span<const Place>(places_).subspan(found->second.first,
                                                   found->second.second - found->second.first);
}

std::vector<std::string_view> SharedCodes::of(std::uint32_t code) const {
    // The binary search needs codes_ in ascending order, which the reader enforces as it takes the
    // lines. The views returned point into the stored strings.
    const auto found = std::lower_bound(codes_.begin(), codes_.end(), code,
                                        [](const std::pair<std::uint32_t, std::string>& entry,
                                           std::uint32_t c) { return entry.first < c; });
    if (found == codes_.end() || found->first != code)
        return {};
    return Words(found->second);
}

// Reads a gazetteer line by line as its pieces come, each line checked and
// taken into the gazetteer, up to its end or, for the shared codes alone,
// up to where the places begin.
class GazetteerReader {
  public:
    GazetteerReader(std::string_view version, bool sharedOnly)
        : version_(version), sharedOnly_(sharedOnly) {}

    // Good for one call per reader: the stage and counters are not reset, and the gazetteer is
    // moved out on success.
    Result<Gazetteer> read(const std::filesystem::path& path) {
        auto file = InputFile::Open(path, InputFile::Kind::Regular);
        if (!file)
            return file.error();
        // The size may be unknown here, so the loop below also counts the bytes as they arrive.
        if (file->size() && *file->size() > kMaxGazetteerBytes)
            return Error{ErrorKind::TooLarge, "plik ma " + std::to_string(*file->size()) +
                                                  " bajtów, a spis miejscowości najwyżej " +
                                                  std::to_string(kMaxGazetteerBytes)};
        // Holds the unfinished line between pieces, since a piece may end anywhere, even inside a
        // UTF-8 character.
        std::string pending;
        // The shared codes alone are a few kilobytes at the file's start.
        const std::size_t pieceSize = sharedOnly_ ? kPiece / 8 : kPiece;
        const auto buffer = std::make_unique_for_overwrite<char[]>(pieceSize);
        const std::span<char> piece(buffer.get(), pieceSize);
        std::uint64_t total = 0;
        for (;;) {
            auto got = file->read(piece);
            if (!got)
                return got.error();
            if (*got == 0)
                break;
            if ((total += *got) > kMaxGazetteerBytes)
                return Damaged("plik rośnie w trakcie czytania");
            pending.append(piece.data(), *got);
            std::size_t start = 0;
            for (std::size_t end; (end = pending.find('\n', start)) != std::string::npos;
                 start = end + 1) {
                if (auto taken = take(std::string_view(pending).substr(start, end - start)); !taken)
                    return taken.error();
                // Tested after each line, so a read of the shared codes alone returns without
                // looking at the places count or anything after it.
                if (done())
                    return std::move(gazetteer_);
            }
            // Drops the lines already taken in one go. take() copies what it keeps, so nothing
            // still points into `pending`.
            pending.erase(0, start);
            // What is left has no line end yet; without this limit a file with no line breaks
            // would pile up here.
            if (pending.size() > kMaxLineBytes)
                return Damaged("wiersz dłuższy niż 1 MiB");
        }
        // The last line may lack its line end.
        if (!pending.empty()) {
            if (auto taken = take(pending); !taken)
                return taken.error();
        }
        // Too few places show up here; too many are refused by place() as they come.
        if (stage_ != Stage::Places || placesLeft_ != 0)
            return Damaged("spis kończy się przed czasem");
        return std::move(gazetteer_);
    }

  private:
    enum class Stage { Version, SharedCount, Shared, PlacesCount, Places };

    bool done() const { return sharedOnly_ && stage_ == Stage::PlacesCount; }

    Error Damaged(const std::string& why) const {
        return Error{ErrorKind::CannotRead,
                     "wiersz " + std::to_string(line_) + ": uszkodzony spis miejscowości: " + why};
    }

    Result<void> take(std::string_view text) {
        // Counted before any check, so messages number lines from 1 with blank and comment lines
        // included.
        ++line_;
        if (!text.empty() && text.back() == '\r')
            text.remove_suffix(1);
        if (text.empty() || text.front() == '#')
            return {};
        if (!ascii::IsAscii(text) && !IsValidUtf8(text))
            return Damaged("to nie jest UTF-8");
        // Splits at the first tab only; later tabs stay in the value.
        const auto tab = text.find('\t');
        if (tab == std::string_view::npos)
            return Damaged("brak tabulatora");
        const std::string_view key = text.substr(0, tab), value = text.substr(tab + 1);
        switch (stage_) {
        case Stage::Version:
            if (key != "wersja")
                return Damaged("pierwszy wiersz to nie „wersja”");
            // Another version's file is not reported as damaged, so this error is built without
            // the line number.
            if (value != version_)
                return Error{ErrorKind::CannotRead, "spis miejscowości do biblioteki „" +
                                                        std::string(value) +
                                                        "”, a biblioteka to „" + version_ + "”"};
            stage_ = Stage::SharedCount;
            return {};
        case Stage::SharedCount:
            return counted(key, value, "wspólne", Stage::Shared, sharedLeft_);
        case Stage::Shared:
            return sharedCode(key, value);
        case Stage::PlacesCount:
            return counted(key, value, "miejscowości", Stage::Places, placesLeft_);
        case Stage::Places:
            return place(key, value);
        }
        return {};
    }

    Result<void> counted(std::string_view key, std::string_view value, std::string_view expected,
                         Stage next, std::uint64_t& left) {
        const auto count = Count(value);
        if (key != expected || !count)
            return Damaged("oczekiwany wiersz „" + std::string(expected) + "”");
        left = *count;
        stage_ = next;
        // With no shared codes to come, the Shared stage must be skipped: sharedCode() decrements
        // before it tests, and would wrap round from 0.
        if (next == Stage::Shared && left == 0)
            stage_ = Stage::PlacesCount;
        return {};
    }

    Result<void> sharedCode(std::string_view key, std::string_view value) {
        const auto code = CodeNumber(key);
        auto& codes = gazetteer_.shared_.codes_;
        // Finding a blank proves the value is not empty, so front() may follow. A code with a
        // single region has no blank and is refused.
        if (!code || value.find(' ') == std::string_view::npos || value.front() == ' ')
            return Damaged("kod wspólny to „NN-NNN<TAB>REGION REGION…”");
        // Strictly rising, so a repeated code is refused too; SharedCodes::of depends on this
        // order.
        if (!codes.empty() && codes.back().first >= *code)
            return Damaged("kody wspólne nie idą po kolei");
        codes.emplace_back(*code, value);
        if (--sharedLeft_ == 0)
            stage_ = Stage::PlacesCount;
        return {};
    }

    Result<void> place(std::string_view key, std::string_view value) {
        if (key == "R") {
            gazetteer_.regions_.emplace_back(value);
            // Starts the region as the empty range [at, at); each place then moves its end.
            // Refusing a second R line for a key keeps a region's places contiguous.
            const std::size_t at = gazetteer_.places_.size();
            if (!gazetteer_.regionPlaces_.emplace(std::string(value), std::pair{at, at}).second)
                return Damaged("region " + std::string(value) + " drugi raz");
            return {};
        }
        if (key == "G") {
            if (gazetteer_.regions_.empty())
                return Damaged("gmina przed regionem");
            gazetteer_.gminas_.emplace_back(value);
            return {};
        }
        if (gazetteer_.gminas_.empty())
            return Damaged("miejscowość przed gminą");
        if (placesLeft_ == 0)
            return Damaged("więcej miejscowości, niż spis zapowiada");
        Gazetteer::Place place;
        place.name = key;
        // Folded once at load, so a search need not fold the names again.
        place.folded = FoldForMatch(Utf8ToCp1250(key));
        // Indexes stay valid when the vectors grow or the gazetteer is moved; pointers would not.
        place.gmina = static_cast<std::uint32_t>(gazetteer_.gminas_.size() - 1);
        place.region = static_cast<std::uint32_t>(gazetteer_.regions_.size() - 1);
        for (std::string_view word : Words(value)) {
            const auto plus = word.find('+');
            // Without a plus, substr(0, npos) is the whole word and K is 0. "31-001+4" becomes
            // 31001 to 31005, both ends included, while "99-998+2" would reach 100000 and is
            // refused.
            const auto first = CodeNumber(word.substr(0, plus));
            const auto more = plus == std::string_view::npos ? std::optional<std::uint64_t>(0)
                                                             : Count(word.substr(plus + 1));
            if (!first || !more || *first + *more > 99999)
                return Damaged("kod „" + std::string(word) + "” to nie NN-NNN ani NN-NNN+K");
            place.codes.emplace_back(*first, static_cast<std::uint32_t>(*first + *more));
        }
        if (place.codes.empty())
            return Damaged("miejscowość bez kodu");
        gazetteer_.places_.push_back(std::move(place));
        // Set after the push, so the end lies one past the new place.
        gazetteer_.regionPlaces_[gazetteer_.regions_.back()].second = gazetteer_.places_.size();
        --placesLeft_;
        return {};
    }

    std::string version_;
    bool sharedOnly_;
    Stage stage_ = Stage::Version;
    std::uint64_t sharedLeft_ = 0, placesLeft_ = 0;
    std::uint64_t line_ = 0;
    Gazetteer gazetteer_;
};

Result<Gazetteer> Gazetteer::Load(const std::filesystem::path& path, std::string_view version) {
    return GazetteerReader(version, false).read(path);
}

Result<SharedCodes> Gazetteer::LoadShared(const std::filesystem::path& path,
                                          std::string_view version) {
    // The partly filled gazetteer is discarded; only its shared codes are moved out.
    auto read = GazetteerReader(version, true).read(path);
    if (!read)
        return read.error();
    return std::move(read->shared_);
}

} // namespace zort
