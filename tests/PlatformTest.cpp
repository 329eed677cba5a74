#include "Platform.h"

#include <gtest/gtest.h>

namespace zort {
namespace {

// An error that escapes a handler is reported with a closing full stop,
// unless its text is empty or ends in a character that sorts at or below
// the full stop ('.', '!', a blank).
TEST(ErrorReport, EndsInAFullStop) {
    const std::pair<const char*, const char*> cases[] = {
        {"Invalid input", "Invalid input."},
        {"Done.", "Done."},
        {"Stop!", "Stop!"},
        {"Path:", "Path:."},
        {"", ""},
    };
    for (const auto& [text, reported] : cases)
        EXPECT_EQ(WithClosingFullStop(QString::fromUtf8(text)).toStdString(), reported) << text;
}

} // namespace
} // namespace zort
