/*
 * Makes the owned buffers for whole files and the error values that both platform readers return:
 * a reader passes ForSize the size of the file it has opened, then fills writable() to its end.
 */
#include "support/FileBytes.h"

#include <algorithm>
#include <new>
#include <string>

namespace zort {

FileBytes FileBytes::CopyOf(std::span<const std::uint8_t> bytes) {
    FileBytes copy;
    copy.data_ = std::make_unique_for_overwrite<std::uint8_t[]>(bytes.size());
    copy.size_ = bytes.size();
    std::copy(bytes.begin(), bytes.end(), copy.data_.get());
    return copy;
}

Result<FileBytes> FileBytes::ForSize(std::uint64_t size, const FileLimit& limit) {
    // Checked before the allocation, so an oversized file costs no memory; a size equal to maxSize
    // still passes.
    if (size > limit.maxSize) {
        return Error{ErrorKind::TooLarge, "plik ma " + std::to_string(size) + " bajtów, a " +
                                              std::string(limit.kind) + " najwyżej " +
                                              std::to_string(limit.maxSize)};
    }
    FileBytes file;
    try {
        // The bytes start uninitialised, so the caller must fill all of writable() before anything
        // reads bytes().
        file.data_ = std::make_unique_for_overwrite<std::uint8_t[]>(size);
    } catch (const std::bad_alloc&) {
        return Error{ErrorKind::TooLarge, "za mało pamięci na " + std::to_string(size) + " bajtów"};
    }
    file.size_ = static_cast<std::size_t>(size);
    return file;
}

Error NotARegularFile() {
    return Error{ErrorKind::CannotRead, "to nie jest zwykły plik"};
}

Error ShrankWhileRead() {
    return Error{ErrorKind::CannotRead, "plik skrócił się w trakcie czytania"};
}

} // namespace zort
