#pragma once

#include "PostalCodeField.h"

#include <string>
#include <string_view>

#include <windows.h>

namespace zort::win {

// What the code field needs of its window.
class FieldHost {
  public:
    virtual ~FieldHost() = default;
    // The window's key hook: sees every typed character first and may
    // replace it by 0, which the field then does nothing with.
    virtual void fieldKeyPress(char16_t& key) = 0;
    // Whether `window` is another control of the same window, so that the
    // focus going there is the field being left.
    virtual bool isSiblingControl(HWND window) const = 0;
};

// The postal-code field: a system edit control that shows the
// PostalCodeField model and routes every key, clipboard action, menu
// command and mouse selection through it. The control never changes its
// own text.
class CodeFieldEdit {
  public:
    CodeFieldEdit(HWND edit, FieldHost& host);
    ~CodeFieldEdit();
    CodeFieldEdit(const CodeFieldEdit&) = delete;
    CodeFieldEdit& operator=(const CodeFieldEdit&) = delete;

    HWND hwnd() const { return edit_; }
    // Six characters, blanks as spaces.
    std::string text() const { return model_.text(); }
    bool canLeave() const { return model_.canLeave(); }

    // Entry by the keyboard (Tab) or by the program: the whole text is
    // selected and remembered. The caller then gives it the focus.
    void enterByProgram();
    // A refused exit: beep, the focus stays here with the first blank
    // position selected, and the error is reported.
    void refuseExit();

  private:
    static LRESULT CALLBACK Proc(HWND window, UINT message, WPARAM wParam, LPARAM lParam,
                                 UINT_PTR id, DWORD_PTR self);
    LRESULT handle(UINT message, WPARAM wParam, LPARAM lParam);
    LRESULT original(UINT message, WPARAM wParam, LPARAM lParam);
    bool handleKeyDown(WPARAM key);
    void typeCharacter(char16_t key);
    void pasteFromClipboard();
    void copyToClipboard(const std::string& text);
    void showContextMenu(LPARAM position);
    void takeSelectionFromControl();
    void show();

    HWND edit_;
    FieldHost& host_;
    PostalCodeField model_;
    int anchor_ = 0; // where a mouse selection started
};

} // namespace zort::win
