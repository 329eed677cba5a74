#pragma once

#include "adif/Fields.h"

#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <vector>

// What the award dialog (Ctrl+O) asks: the logs, the confirmations that
// count, the applicant, the pages' folder and the callbook; and how what
// it remembers is kept between runs, as plain names and texts that each
// system keeps where it keeps settings (the registry under
// HKCU\Software\ZORT on Windows, ~/.config/zort/okno.conf elsewhere).
namespace zort {

struct AwardChoices {
    std::vector<std::filesystem::path> logs; // not remembered
    unsigned confirmations = adif::kQsl;     // adif::Confirmation bits
    std::string call, name, address;         // the applicant, as typed
    std::filesystem::path folder;            // where the pages go
    bool callbook = false;                   // ask the callbook the user set up
    friend bool operator==(const AwardChoices&, const AwardChoices&) = default;
};

// The settings as names and texts: "wersja" (kSettingsVersion), and each
// remembered choice.
using SettingsValues = std::map<std::string, std::string>;
inline constexpr int kSettingsVersion = 1;

SettingsValues ValuesOf(const AwardChoices& choices);
// The choices the values remember, over `defaults`; when the values are
// damaged or from a newer version, the defaults alone and `warning` says
// so in one line (the next save replaces them). No values: the defaults,
// no warning.
AwardChoices ChoicesOf(const SettingsValues& values, AwardChoices defaults, std::string& warning);

// Why pages cannot be written in the folder (Polish, one line), after
// making it when it is missing; nothing when they can.
std::optional<std::string> PageFolderProblem(const std::filesystem::path& folder);

// Where a system keeps the window's settings: read whole, written whole.
class SettingsStore {
  public:
    virtual ~SettingsStore() = default;
    // Nothing when there are none; `failure` says why they could not be read.
    virtual SettingsValues read(std::string& failure) = 0;
    virtual bool write(const SettingsValues& values) = 0;
};

// The file store: one "name=text" line each, UTF-8.
class SettingsFile final : public SettingsStore {
  public:
    explicit SettingsFile(std::filesystem::path path) : path_(std::move(path)) {}
    // $XDG_CONFIG_HOME/zort/okno.conf, else ~/.config/zort/okno.conf; empty
    // when neither is known.
    static std::filesystem::path DefaultPath();
    SettingsValues read(std::string& failure) override;
    bool write(const SettingsValues& values) override;

  private:
    std::filesystem::path path_;
};

} // namespace zort
