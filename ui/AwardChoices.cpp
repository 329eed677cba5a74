/*
 * Turns the award dialog's choices into named texts and back, keeps those texts in a file of
 * name=text lines, and tests whether a folder can take pages. ValuesOf and ChoicesOf must use the
 * same keys, as what one writes the other looks up. A saved set passes from ValuesOf to
 * SettingsFile::write, and later from SettingsFile::read to ChoicesOf, which takes it as a whole
 * or falls back on the defaults.
 */
#include "ui/AwardChoices.h"

#include "support/FileBytes.h"
#include "support/OutputFile.h"
#include "support/Paths.h"
#include "support/SystemReason.h"

#include <cstdlib>
#include <fstream>
#include <system_error>

namespace zort {

namespace {

constexpr std::string_view kVersionKey = "wersja";
// The settings' whole file is small; a larger one is no settings file.
constexpr FileLimit kSettingsLimit{64 * 1024, "plik ustawień"};

constexpr std::pair<unsigned, std::string_view> kConfirmationKeys[] = {
    {adif::kQsl, "qsl"}, {adif::kLotw, "lotw"}, {adif::kEqsl, "eqsl"}};

std::string Flag(bool on) {
    return on ? "1" : "0";
}

} // namespace

SettingsValues ValuesOf(const AwardChoices& choices) {
    SettingsValues values{{std::string(kVersionKey), std::to_string(kSettingsVersion)},
                          {"znak", choices.call},
                          {"nazwisko", choices.name},
                          {"adres", choices.address},
                          {"folder", TextOf(choices.folder)},
                          {"baza_znakow", Flag(choices.callbook)}};
    for (const auto& [bit, key] : kConfirmationKeys)
        values[std::string(key)] = Flag((choices.confirmations & bit) != 0);
    return values;
}

AwardChoices ChoicesOf(const SettingsValues& values, AwardChoices defaults, std::string& warning) {
    if (values.empty())
        return defaults;
    const auto version = values.find(std::string(kVersionKey));
    // Only digits pass, so "-1" or "1a" counts as damage and std::stoi below cannot fail for want
    // of a number.
    if (version == values.end() || version->second.empty() ||
        version->second.find_first_not_of("0123456789") != std::string::npos) {
        warning = "Ustawienia okna są uszkodzone: pomijam je (zapiszą się od nowa).";
        return defaults;
    }
    // The length is tested first: four digits at most fit an int, so std::stoi cannot overflow.
    // "12345" is taken as newer without being converted.
    if (version->second.size() > 4 || std::stoi(version->second) > kSettingsVersion) {
        warning = "Ustawienia okna są z nowszej wersji programu: pomijam je.";
        return defaults;
    }
    // The values go into a copy, so damage found late can still give back the untouched defaults.
    AwardChoices choices = defaults;
    auto text = [&](const char* key, std::string& into) {
        if (const auto found = values.find(key); found != values.end())
            into = found->second;
    };
    bool damaged = false;
    // A missing flag gives nothing and leaves the default; a text other than 0 or 1 also marks the
    // whole set as damaged, which is judged once at the end.
    auto flag = [&](std::string_view key) -> std::optional<bool> {
        const auto found = values.find(std::string(key));
        if (found == values.end())
            return std::nullopt;
        if (found->second != "0" && found->second != "1") {
            damaged = true;
            return std::nullopt;
        }
        return found->second == "1";
    };
    text("znak", choices.call);
    text("nazwisko", choices.name);
    text("adres", choices.address);
    if (const auto found = values.find("folder"); found != values.end() && !found->second.empty())
        choices.folder = PathOf(found->second);
    // Each flag changes its own bit alone: defaults with only kQsl set, read with qsl=0 and
    // lotw=1, end with only kLotw.
    for (const auto& [bit, key] : kConfirmationKeys)
        if (const auto on = flag(key))
            choices.confirmations =
                *on ? choices.confirmations | bit : choices.confirmations & ~bit;
    if (const auto on = flag("baza_znakow"))
        choices.callbook = *on;
    // An empty path is relative too, so the defaults must bring an absolute folder for values that
    // name none.
    if (damaged || choices.folder.is_relative()) {
        warning = "Ustawienia okna są uszkodzone: pomijam je (zapiszą się od nowa).";
        return defaults;
    }
    return choices;
}

std::optional<std::string> PageFolderProblem(const std::filesystem::path& folder) {
    if (folder.empty() || !folder.is_absolute())
        return std::string("to nie jest pełna ścieżka folderu");
    std::error_code error;
    std::filesystem::create_directories(folder, error);
    if (error)
        return SystemReason(error.default_error_condition().value());
    if (!std::filesystem::is_directory(folder, error))
        return std::string("to nie jest folder");
    // A file made and removed at once: the only sure test of writing there.
    const std::filesystem::path probe = folder / ".zort-zapis-proba";
    {
        // The inner block closes the file before it is removed, since Windows as a rule does not
        // delete a file that is open.
        std::ofstream file(probe, std::ios::binary);
        if (!file)
            return std::string("brak prawa zapisu");
    }
    std::filesystem::remove(probe, error);
    return std::nullopt;
}

std::filesystem::path SettingsFile::DefaultPath() {
    const char* config = std::getenv("XDG_CONFIG_HOME");
    std::filesystem::path base = config && *config ? PathOf(config) : std::filesystem::path();
    if (base.empty() || base.is_relative()) {
        const char* home = std::getenv("HOME");
        // With an empty path read() finds no settings and write() returns false.
        if (!home || !*home)
            return {};
        base = PathOf(home) / ".config";
    }
    return base / "zort" / "okno.conf";
}

SettingsValues SettingsFile::read(std::string& failure) {
    SettingsValues values;
    std::error_code error;
    // symlink_status does not follow a link, so a link to a missing target is not taken for absent
    // settings but goes on to the reading.
    if (path_.empty() || !std::filesystem::exists(std::filesystem::symlink_status(path_, error)))
        return values;
    const auto bytes = ReadRegularFile(path_, kSettingsLimit);
    if (!bytes) {
        failure = TextOf(path_) + ": " + bytes.error().message;
        return values;
    }
    const auto span = bytes->bytes();
    const std::string_view text(reinterpret_cast<const char*>(span.data()), span.size());
    std::size_t at = 0;
    while (at < text.size()) {
        // The last line may lack its line break: in "a=1\nb=2" the second search finds none, end
        // becomes the size, 7, and at becomes 8, which ends the loop.
        const std::size_t end = std::min(text.find('\n', at), text.size());
        std::string_view line = text.substr(at, end - at);
        at = end + 1;
        if (!line.empty() && line.back() == '\r')
            line.remove_suffix(1);
        if (line.empty() || line.front() == '#')
            continue;
        const auto equals = line.find('=');
        if (equals == std::string_view::npos) {
            failure = TextOf(path_) + ": wiersz bez „=”";
            return {};
        }
        // The first equals sign splits the line, so "adres=a=b" keeps "a=b" as its text; a
        // repeated name keeps its last text.
        values[std::string(line.substr(0, equals))] = std::string(line.substr(equals + 1));
    }
    return values;
}

bool SettingsFile::write(const SettingsValues& values) {
    if (path_.empty())
        return false;
    std::error_code error;
    std::filesystem::create_directories(path_.parent_path(), error);
    std::string text = "# Ustawienia okna programu ZORT (zort); usunięcie pliku je przywraca.\n";
    for (const auto& [key, value] : values) {
        std::string shown = value;
        // A line break inside a value could start a line without an equals sign, on which read()
        // rejects the whole file.
        for (char& c : shown)
            if (c == '\n' || c == '\r')
                c = ' ';
        text += key + "=" + shown + "\n";
    }
    return WriteFileReplacing(path_,
                              {reinterpret_cast<const std::uint8_t*>(text.data()), text.size()},
                              Readers::OwnerOnly)
        .ok();
}

} // namespace zort
