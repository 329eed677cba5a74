#pragma once

// The programs' exit statuses, zort-cli's and the window's, each named for
// what it means. Status 1 is a whole answer with something in it that the
// user asked after and that is not there: which, each command says.
namespace zort {

inline constexpr int kExitOk = 0;
inline constexpr int kExitNotFound =
    1; // lookup: a code not found, without a region or invalid; find: nothing matches
inline constexpr int kExitFindings = 1; // check: the library has findings
inline constexpr int kExitUsage = 2;    // the command line is malformed, or an input is unreadable
// The library is missing, foreign, unreadable, cut short or damaged: zort-cli
// before any answer, the window at start-up.
inline constexpr int kExitLibrary = 3;
inline constexpr int kExitOutput = 4;     // an output could not be written
inline constexpr int kExitDamagedLog = 5; // a radio log is damaged; the records before it count
// A callbook could not be used: unreachable, the login refused, its address
// refused.
inline constexpr int kExitCallbook = 6;
// The program met what it cannot go on from (no memory left, an internal
// error), said in one line; as sysexits.h's EX_SOFTWARE.
inline constexpr int kExitInternal = 70;

} // namespace zort
