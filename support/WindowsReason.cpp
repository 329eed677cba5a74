/*
 * Maps Windows error numbers to the nearest errno value and lets SystemReason word it, so a
 * message does not depend on the system. Several Windows numbers can share one errno: a missing
 * file, a missing folder and an invalid name all become ENOENT.
 */
#include "support/SystemReason.h"
#include "support/WindowsHandle.h"

#include <cerrno>

namespace zort::windows {

std::string Reason(DWORD error) {
    switch (error) {
    case ERROR_FILE_NOT_FOUND:
    case ERROR_PATH_NOT_FOUND:
    case ERROR_INVALID_NAME:
    case ERROR_BAD_NETPATH:
        return SystemReason(ENOENT);
    case ERROR_ACCESS_DENIED:
        return SystemReason(EACCES);
    case ERROR_SHARING_VIOLATION:
    case ERROR_LOCK_VIOLATION:
        return SystemReason(EBUSY);
    case ERROR_FILENAME_EXCED_RANGE:
        return SystemReason(ENAMETOOLONG);
    case ERROR_NOT_ENOUGH_MEMORY:
    case ERROR_OUTOFMEMORY:
        return SystemReason(ENOMEM);
    case ERROR_TOO_MANY_OPEN_FILES:
        return SystemReason(EMFILE);
    case ERROR_DISK_FULL:
    case ERROR_HANDLE_DISK_FULL:
        return SystemReason(ENOSPC);
    case ERROR_WRITE_PROTECT:
        return SystemReason(EROFS);
    case ERROR_FILE_EXISTS:
    case ERROR_ALREADY_EXISTS:
        return SystemReason(EEXIST);
    case ERROR_DIRECTORY:
        return SystemReason(ENOTDIR);
    // ERROR_NO_DATA is what a write gets when the pipe is being closed, so it joins the broken
    // pipe.
    case ERROR_BROKEN_PIPE:
    case ERROR_NO_DATA:
        return SystemReason(EPIPE);
    case ERROR_CANT_RESOLVE_FILENAME:
        return SystemReason(ELOOP);
    // The number is kept in the text, so that an unmapped error can still be looked up.
    default:
        return "błąd systemu Windows " + std::to_string(error);
    }
}

} // namespace zort::windows
