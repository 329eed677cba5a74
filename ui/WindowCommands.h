#pragma once

#include "data/Records.h"
#include "lookup/Gazetteer.h"
#include "support/Result.h"
#include "ui/AwardChoices.h"
#include "ui/Texts.h"

#include <array>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// What the window's two commands beyond its face do, with no toolkit:
// finding a town's regions, and writing the diploma page of a log. Each
// window only shows their dialogs and results.
namespace zort {

// The commands, as both windows offer them: by their keys (Ctrl and a
// letter) anywhere in the window, in the menu of a right click on the
// window's face, and on Windows in the system menu.
enum class WindowCommand { FindTown, AwardFromLog };
struct WindowCommandEntry {
    WindowCommand command;
    std::string_view caption;
    std::string_view keys; // as menus show them
    char letter;           // with Ctrl
};
inline constexpr WindowCommandEntry kWindowCommands[] = {
    {WindowCommand::FindTown, kFindTownCommand, kFindTownKeys, 'F'},
    {WindowCommand::AwardFromLog, kAwardCommand, kAwardKeys, 'O'},
};

// One region found for a town, as the find dialog lists it (UTF-8), and
// the code that leads to it: the first of its first range, "NN-NNN".
struct TownRow {
    std::string town; // the county or locality that matched
    Region region;
    std::string code;

    // What the dialog shows, one cell under each of kFindTownColumns.
    std::array<std::string_view, std::size(kFindTownColumns)> cells() const {
        return {town,
                region.countyName,
                region.provinceName,
                region.polskaDesignator,
                region.zortDesignator,
                code};
    }
};

struct TownSearch {
    std::vector<TownRow> rows; // as zort-cli find orders them
    // Shown under the field: empty, "Nie znaleziono", or the library's error.
    std::string status;
};

// The find dialog's searches while it is open: the gazetteer beside the
// library read once, when the dialog opens; the library afresh at each
// search.
class TownFinder {
  public:
    TownFinder(std::filesystem::path library, std::int32_t lastRegionId);

    // The regions whose county or a locality holds `text` (UTF-8), and the
    // gazetteer's localities that do, each with its own code. An empty
    // text (or one of blanks) finds nothing and says nothing, but that the
    // gazetteer cannot be used when it cannot (as a search that finds
    // nothing says too).
    TownSearch search(std::string_view text) const;

  private:
    std::filesystem::path library_;
    std::int32_t lastRegionId_;
    std::optional<Gazetteer> places_;
};

// The page's file name, made from the log's: "dyplom-" and its name
// without its extension, every character that is not a letter, a digit,
// '-' or '_' as '_', at most 60 bytes of it.
std::string PageFileName(const std::filesystem::path& log);

struct PageRequest {
    std::filesystem::path library;
    std::int32_t lastRegionId = 0;
    std::vector<std::filesystem::path> logs; // at least one; read together
    std::filesystem::path folder;            // where the page goes (created when missing); absolute
    // Now and then while the log is read: the part read, from 0 to 1.
    std::function<void(double part)> reading;
    // What counts and who applies (its logs and folder are the ones above).
    AwardChoices choices;
};

// Reads the log as zort-cli award does and writes its page, with the county
// map beside the library, as PageFileName names it in the folder; the
// page's path. Errors (one line in Polish, the log's name first) when the
// log cannot be read, is not a regular file or not ADIF, holds no contact, or is
// damaged (with the byte and the record, as zort-cli says it); then no page
// is written.
Result<std::filesystem::path> WriteAwardPage(const PageRequest& request);

} // namespace zort
