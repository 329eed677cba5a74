#pragma once

#include "ui/AwardChoices.h"

namespace zort::win {

// The window's settings in the registry, one text value each under
// HKCU\Software\ZORT, as Windows programs keep theirs; the uninstaller
// offers to remove the key.
class SettingsRegistry final : public SettingsStore {
  public:
    SettingsValues read(std::string& failure) override;
    bool write(const SettingsValues& values) override;
};

} // namespace zort::win
