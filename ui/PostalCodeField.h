#pragma once

#include "lookup/CodeField.h"

#include <algorithm>
#include <array>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>

namespace zort {

// The postal-code entry as a plain model of the code field's text (see
// CodeField.h): overwrite typing, blanks read as spaces, and the exit test.
// Positions are 0-based; the cursor runs from 0 to kLength (behind the last
// position).
class PostalCodeField {
  public:
    static constexpr int kLength = code_field::kLength;
    static constexpr char kBlankShown = '_';

    enum class KeyResult {
        Accepted, // the key did what it does (possibly nothing visible)
        Refused,  // the key is not allowed here: the caller beeps
    };

    PostalCodeField();

    // Six characters: each digit position gives its digit or a space.
    std::string text() const;
    // What is drawn: blanks as '_'.
    std::string displayText() const;

    bool edited() const { return edited_; }
    int cursor() const { return cursor_; }
    int selectionStart() const { return std::min(anchor_, cursor_); }
    int selectionLength() const { return std::abs(cursor_ - anchor_); }

    // The characters of the keys that are not typed into a position.
    static constexpr char16_t kEnter = 13;
    static constexpr char16_t kEscape = 27;
    static constexpr char16_t kBackspace = 8;
    static constexpr char16_t kCopy = 3;   // Ctrl+C
    static constexpr char16_t kPaste = 22; // Ctrl+V
    static constexpr char16_t kCut = 24;   // Ctrl+X

    // What a character typed in the field asks of the window, besides
    // showing the field again.
    struct CharacterOutcome {
        bool beep = false;                 // the key was refused
        std::optional<std::string> copied; // goes to the clipboard
        bool pasteWanted = false;          // the clipboard's text is to be pasted
    };
    // A character the key hook let through, as the field's key handling
    // sees it: Enter (13) does nothing, Escape (27) and Backspace (8) are
    // their keys, Ctrl+C, Ctrl+X and Ctrl+V (3, 24, 22) the clipboard's,
    // and any other character is typed.
    CharacterOutcome character(char16_t key);

    // The keys that are no characters.
    enum class Key { Delete, Left, Right, Home, End, Up, Down, SelectAll };
    void key(Key key);

    // Typing one character that the key hook let through.
    KeyResult type(char c);
    void backspace();
    void deleteForward();
    void left();
    void right();
    void home();
    void end();

    // Clipboard: copy gives the selected text as shown; cut blanks the
    // selection after copying; paste fills from the selection start.
    std::string copy() const;
    std::string cut();
    void paste(const std::string& text);
    // Pasting text as the clipboard holds it: a unit outside ASCII fits no
    // position.
    void paste(std::u16string_view text);

    void escape();
    void selectAll();
    // Sets the selection as the mouse leaves it; the cursor ends at `cursor`.
    void select(int anchor, int cursor);

    // Focus arrives from the keyboard (Tab) or from the program: the whole
    // text is selected. By mouse: the cursor stands at the click.
    void enterByKeyboard();
    void enterByMouse(int position);

    // The exit test: an edited field may not be left while any digit
    // position is blank.
    bool canLeave() const;
    // The focus returns after a refused exit: the first blank position is
    // selected, and the remembered text stays as it was.
    void returnAfterRefusedExit();

  private:
    int firstDigitAtOrAfter(int position) const;
    void blankSelection();
    void collapseTo(int position) { anchor_ = cursor_ = position; }

    std::array<char, kLength> content_; // digit or ' ' at digit positions, '-' at the dash
    bool edited_ = false;
    std::string remembered_;
    int anchor_ = 0;
    int cursor_ = 0;
};

} // namespace zort
