/*
 * Gives the program streams that carry UTF-8 to and from a console, and plain bytes to and from
 * anything else. Each handle is tested once, and its stream gets either a console buffer defined
 * here or the run-time's own. The console buffers convert through UTF-16 and hold back a character
 * cut at the end of a piece until the rest of it arrives. Console output gathers until a piece is
 * full or the stream is flushed, so the last text needs a flush.
 */
#include "cli/System.h"

#include "text/TextCodec.h"

#include <cstdio>
#include <iostream>
#include <streambuf>
#include <string>

#include <fcntl.h>
#include <io.h>
#include <windows.h>

namespace zort::cli {
namespace {

bool IsConsole(HANDLE handle) {
    DWORD mode = 0;
    // The call succeeds only for a console handle; the mode itself is not used.
    return ::GetConsoleMode(handle, &mode) != 0;
}

// How many leading bytes of `text` are whole UTF-8 characters.
std::size_t WholeCharacters(const std::string& text) {
    std::size_t end = text.size();
    // Three bytes back are enough to meet the lead byte of a cut character. For E2 82 at the end,
    // 82 is skipped, then E2 announces 3 bytes where only 2 are there, so `end` falls before E2.
    for (std::size_t back = 1; back <= 3 && back <= text.size(); ++back) {
        const auto c = static_cast<unsigned char>(text[text.size() - back]);
        if ((c & 0xC0) == 0x80)
            continue;
        const std::size_t length = c >= 0xF0 ? 4 : c >= 0xE0 ? 3 : c >= 0xC0 ? 2 : 1;
        if (length > back)
            end = text.size() - back;
        break;
    }
    return end;
}

// UTF-8 written to a console as UTF-16, whatever the console's code page.
class ConsoleWriter : public std::streambuf {
  public:
    explicit ConsoleWriter(HANDLE console) : console_(console) {}

  protected:
    int_type overflow(int_type c) override {
        if (!traits_type::eq_int_type(c, traits_type::eof())) {
            pending_.push_back(traits_type::to_char_type(c));
            if (pending_.size() >= kPiece && !writeWhole())
                return traits_type::eof();
        }
        return traits_type::not_eof(c);
    }
    std::streamsize xsputn(const char* text, std::streamsize count) override {
        pending_.append(text, static_cast<std::size_t>(count));
        if (pending_.size() >= kPiece && !writeWhole())
            return 0;
        return count;
    }
    int sync() override { return writeWhole() ? 0 : -1; }

  private:
    static constexpr std::size_t kPiece = 4096;

    bool writeWhole() {
        const std::size_t whole = WholeCharacters(pending_);
        const std::u16string units = Utf8ToUtf16(std::string_view(pending_).substr(0, whole));
        // What stays is at most the three bytes of a cut character, which the next write
        // completes.
        pending_.erase(0, whole);
        for (std::size_t done = 0; done < units.size();) {
            DWORD wrote = 0;
            // The console may take fewer units than offered, so the loop goes on from `done`; a
            // call that takes none counts as a failure, or the loop would never end.
            if (!::WriteConsoleW(console_, units.data() + done,
                                 static_cast<DWORD>(units.size() - done), &wrote, nullptr) ||
                wrote == 0)
                return false;
            done += wrote;
        }
        return true;
    }

    HANDLE console_;
    std::string pending_;
};

// What is typed at a console, read as UTF-16 and handed on as UTF-8; Ctrl+Z
// ends it, as on Windows it does.
class ConsoleReader : public std::streambuf {
  public:
    explicit ConsoleReader(HANDLE console) : console_(console) {}

  protected:
    int_type underflow() override {
        // A read may leave no text, as when it brings only a high surrogate; reading goes on then,
        // because returning nothing would mean the end of input.
        while (!ended_) {
            char16_t units[1024];
            DWORD got = 0;
            if (!::ReadConsoleW(console_, units, static_cast<DWORD>(std::size(units)), &got,
                                nullptr) ||
                got == 0) {
                ended_ = true;
                break;
            }
            std::u16string typed = high_ + std::u16string(units, got);
            high_.clear();
            if (const auto end = typed.find(u'\x1A'); end != std::u16string::npos) {
                // Text before the Ctrl+Z is still handed on; `ended_` makes the next call report
                // the end.
                typed.resize(end);
                ended_ = true;
            } else if (typed.back() >= 0xD800 && typed.back() <= 0xDBFF) {
                high_ = typed.back(); // its pair comes with the next read
                typed.pop_back();
            }
            text_ = Utf16ToUtf8(typed);
            if (!text_.empty()) {
                // The stream reads straight from `text_`, which is replaced only when all of it
                // has been consumed.
                setg(text_.data(), text_.data(), text_.data() + text_.size());
                return traits_type::to_int_type(text_[0]);
            }
        }
        return traits_type::eof();
    }

  private:
    HANDLE console_;
    std::string text_;
    std::u16string high_;
    bool ended_ = false;
};

} // namespace

StandardStreams OpenStandardStreams() {
    std::ios::sync_with_stdio(false);
    const HANDLE input = ::GetStdHandle(STD_INPUT_HANDLE);
    const HANDLE output = ::GetStdHandle(STD_OUTPUT_HANDLE);
    const HANDLE error = ::GetStdHandle(STD_ERROR_HANDLE);
    // Files and pipes: bytes as they are.
    ::_setmode(::_fileno(stdin), _O_BINARY);
    ::_setmode(::_fileno(stdout), _O_BINARY);
    ::_setmode(::_fileno(stderr), _O_BINARY);
    // Static, because the result holds only references; the buffers come before the streams that
    // use them and so outlive them.
    static ConsoleReader consoleIn(input);
    static ConsoleWriter consoleOut(output), consoleErr(error);
    // Unlike std::cin, `in` is not tied to an output stream, so reading does not flush a prompt.
    static std::istream in(IsConsole(input) ? &consoleIn : std::cin.rdbuf());
    static std::ostream out(IsConsole(output) ? &consoleOut : std::cout.rdbuf());
    static std::ostream err(IsConsole(error) ? &consoleErr : std::cerr.rdbuf());
    err.setf(std::ios::unitbuf); // each message at once, as std::cerr
    return {in, out, err};
}

} // namespace zort::cli
