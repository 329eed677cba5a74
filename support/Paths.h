#pragma once

#include "support/Result.h"

#include <filesystem>
#include <string>
#include <string_view>

namespace zort {

// The programs' texts are UTF-8, paths among them; the system names files
// in its own form (UTF-16 on Windows, bytes elsewhere). These turn one into
// the other without the system's code page coming between.
std::filesystem::path PathOf(std::string_view utf8);
std::string TextOf(const std::filesystem::path& path);

// The folder of the running program's executable, where its library lies,
// whatever the length or the letters of its path; an error (CannotRead,
// with the reason) when the system does not tell it, never the working
// folder in its place.
[[nodiscard]] Result<std::filesystem::path> ProgramFolder();

} // namespace zort
