#pragma once

#include <cstdint>
#include <filesystem>

// How a replacing file names the temporary file it writes first, beside its
// target, and how the ones a dead process left are found again: the
// system layers share this, each with its own way of asking whether a
// process runs.
namespace zort {

// TARGET.tmp-PROCESS-ATTEMPT.
std::filesystem::path TemporaryNameOf(const std::filesystem::path& target, std::uint64_t process,
                                      int attempt);

// Whether the process of that number is running (or cannot be told from
// one that is).
bool ProcessRuns(std::uint64_t process);

// Removes, in the target's folder, the temporary files of that target that
// a process no longer running left behind (killed, or stopped by a full
// disk or a read-only folder); at most kMaxEntriesLooked entries of the
// folder are looked at, and nothing that cannot be removed is said.
inline constexpr std::size_t kMaxEntriesLooked = 100000;
void RemoveStaleTemporaries(const std::filesystem::path& target);

} // namespace zort
