/*
 * Models a postal-code field's text, cursor and selection without touching a window. content_ has
 * a fixed length: typing overwrites a digit position, deleting blanks it, and the dash stays put.
 * character() and key() pass input on to the editing methods, which set edited_ when they change a
 * digit. The caller reports focus through the enter methods, which store remembered_ for escape(),
 * asks canLeave() before focus goes, and calls returnAfterRefusedExit() if that refuses.
 */
#include "ui/PostalCodeField.h"

#include "support/Ascii.h"

#include <algorithm>
#include <cstdlib>

namespace zort {

using ascii::IsDigit;
using code_field::IsDigitPosition;
using code_field::kBlank;
using code_field::kDash;
using code_field::kDashPosition;

PostalCodeField::PostalCodeField() {
    content_.fill(kBlank);
    content_[kDashPosition] = kDash;
    remembered_ = text();
}

std::string PostalCodeField::text() const {
    return std::string(content_.begin(), content_.end());
}

// Blanks shown as '_' also reach the clipboard through copy(). Pasted back, a '_' is no digit and
// becomes a blank again.
std::string PostalCodeField::displayText() const {
    std::string shown = text();
    std::replace(shown.begin(), shown.end(), kBlank, kBlankShown);
    return shown;
}

int PostalCodeField::firstDigitAtOrAfter(int position) const {
    return position == kDashPosition ? position + 1 : position;
}

// The range is half-open, and a dash inside it stays. With the dash at index 2, blanking from 2 to
// 4 clears index 3 and leaves the cursor there.
void PostalCodeField::blankSelection() {
    const int start = selectionStart();
    const int stop = start + selectionLength();
    for (int i = start; i < stop; ++i) {
        if (IsDigitPosition(i))
            content_[i] = kBlank;
    }
    edited_ = true;
    collapseTo(firstDigitAtOrAfter(start));
}

namespace {

// What a unit outside ASCII becomes: no position takes it.
constexpr char kNoAscii = '\x7F';

// Works on one UTF-16 unit, so a surrogate pair becomes two such characters and takes two
// positions in a paste.
char Narrow(char16_t unit) {
    return unit < 0x80 ? static_cast<char>(unit) : kNoAscii;
}

} // namespace

PostalCodeField::CharacterOutcome PostalCodeField::character(char16_t key) {
    CharacterOutcome outcome;
    switch (key) {
    case 0: // swallowed by the key hook
    case kEnter:
        break;
    case kEscape:
        escape();
        break;
    case kBackspace:
        backspace();
        break;
    case kCopy:
        if (selectionLength() > 0)
            outcome.copied = copy();
        break;
    case kCut:
        if (selectionLength() > 0)
            outcome.copied = cut();
        break;
    case kPaste:
        outcome.pasteWanted = true;
        break;
    default:
        outcome.beep = type(Narrow(key)) == KeyResult::Refused;
        break;
    }
    return outcome;
}

void PostalCodeField::key(Key key) {
    switch (key) {
    case Key::Delete:
        deleteForward();
        break;
    case Key::Left:
        left();
        break;
    case Key::Right:
        right();
        break;
    case Key::Home:
        home();
        break;
    case Key::End:
        end();
        break;
    case Key::Up:
    case Key::Down:
        break;
    case Key::SelectAll:
        selectAll();
        break;
    }
}

PostalCodeField::KeyResult PostalCodeField::type(char c) {
    // A selection of one character counts as a cursor at its start, so a digit simply overwrites
    // it. A longer one is blanked before the character is judged, hence also when that character
    // is then refused.
    if (selectionLength() >= 2)
        blankSelection();
    else
        collapseTo(selectionStart());

    // A dash typed early jumps to the first digit after the dash and leaves the skipped positions
    // as they are. From the dash position on, it falls through and is refused.
    if (c == kDash && cursor_ < kDashPosition) {
        collapseTo(kDashPosition + 1);
        return KeyResult::Accepted;
    }
    if (!IsDigit(c))
        return KeyResult::Refused;
    if (cursor_ == kDashPosition) {
        // Only a mouse click puts the cursor on the dash; the digit is dropped.
        collapseTo(kDashPosition + 1);
        return KeyResult::Accepted;
    }
    if (cursor_ >= kLength)
        return KeyResult::Accepted; // behind the last position nothing is added
    content_[cursor_] = c;
    edited_ = true;
    collapseTo(firstDigitAtOrAfter(cursor_ + 1));
    return KeyResult::Accepted;
}

void PostalCodeField::backspace() {
    if (selectionLength() >= 2) {
        blankSelection();
        return;
    }
    // Going back over the dash takes the digit before it: with the dash at index 2, a cursor at 3
    // blanks index 1 and stops there.
    int position = selectionStart() - 1;
    if (position == kDashPosition)
        --position;
    if (position < 0) {
        collapseTo(0);
        return;
    }
    content_[position] = kBlank;
    edited_ = true;
    collapseTo(position);
}

void PostalCodeField::deleteForward() {
    if (selectionLength() >= 2) {
        blankSelection();
        return;
    }
    const int position = selectionStart();
    collapseTo(position);
    if (position < kLength && IsDigitPosition(position)) {
        content_[position] = kBlank;
        edited_ = true;
    }
}

void PostalCodeField::left() {
    int position = std::max(0, cursor_ - 1);
    if (position == kDashPosition)
        --position;
    collapseTo(position);
}

void PostalCodeField::right() {
    int position = std::min(kLength, cursor_ + 1);
    if (position == kDashPosition)
        ++position;
    collapseTo(position);
}

void PostalCodeField::home() {
    collapseTo(0);
}
void PostalCodeField::end() {
    collapseTo(kLength);
}

std::string PostalCodeField::copy() const {
    return displayText().substr(static_cast<std::size_t>(selectionStart()),
                                static_cast<std::size_t>(selectionLength()));
}

std::string PostalCodeField::cut() {
    // Copied before blanking, since copy() reads the selection that blankSelection() collapses.
    std::string copied = copy();
    if (selectionLength() > 0)
        blankSelection();
    return copied;
}

void PostalCodeField::paste(const std::string& pasted) {
    const int start = selectionStart();
    if (selectionLength() > 0) {
        for (int i = start; i < start + selectionLength(); ++i) {
            if (IsDigitPosition(i))
                content_[i] = kBlank;
        }
    }
    // Pasted at 0 with the dash at index 2, both "00950" and "00-950" give "00-950". Elsewhere a
    // character that is no digit uses up its position and leaves it blank; what does not fit is
    // dropped.
    int position = start;
    for (char c : pasted) {
        if (position >= kLength)
            break;
        if (position == kDashPosition) {
            ++position;
            if (c == kDash)
                continue; // the dash of the pasted text stands at the dash
            if (position >= kLength)
                break;
        }
        content_[position++] = IsDigit(c) ? c : kBlank;
    }
    // The pasted result is written as the whole text at once and becomes
    // the text that Escape restores. A paste is an edit. The cursor stands
    // where typing the same characters would have left it: past the dash.
    remembered_ = text();
    edited_ = true;
    collapseTo(firstDigitAtOrAfter(position));
}

void PostalCodeField::paste(std::u16string_view pasted) {
    std::string narrow;
    narrow.reserve(pasted.size());
    for (char16_t unit : pasted)
        narrow.push_back(Narrow(unit));
    paste(narrow);
}

void PostalCodeField::escape() {
    // Without an edit the selection is left alone too. After a restore, the cleared edited_ lets
    // canLeave() pass even if the old text has blanks.
    if (!edited_)
        return;
    for (int i = 0; i < kLength; ++i)
        content_[i] = remembered_[static_cast<std::size_t>(i)];
    edited_ = false;
    selectAll();
}

void PostalCodeField::selectAll() {
    anchor_ = 0;
    cursor_ = kLength;
}

void PostalCodeField::select(int anchor, int cursor) {
    anchor_ = std::clamp(anchor, 0, kLength);
    cursor_ = std::clamp(cursor, 0, kLength);
}

void PostalCodeField::enterByKeyboard() {
    remembered_ = text();
    selectAll();
}

void PostalCodeField::enterByMouse(int position) {
    remembered_ = text();
    collapseTo(std::clamp(position, 0, kLength));
}

bool PostalCodeField::canLeave() const {
    if (!edited_)
        return true;
    return std::none_of(content_.begin(), content_.end(), [](char c) { return c == kBlank; });
}

void PostalCodeField::returnAfterRefusedExit() {
    const auto blank = std::find(content_.begin(), content_.end(), kBlank);
    const int position = blank == content_.end() ? 0 : static_cast<int>(blank - content_.begin());
    // Selecting the blank as one character lets the next typed digit fill it, as type() overwrites
    // in place. With no blank, the first position is selected.
    anchor_ = position;
    cursor_ = position + 1;
}

} // namespace zort
