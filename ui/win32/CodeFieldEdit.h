#pragma once

#include "ui/CodeFieldController.h"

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

// The postal-code field: a system edit control that maps its keys, clicks,
// menu and focus changes to the field's controller (CodeFieldController)
// and shows what the controller gives it. The control never changes its
// own text.
class CodeFieldEdit : private CodeFieldView {
  public:
    CodeFieldEdit(HWND edit, FieldHost& host);
    ~CodeFieldEdit() override;
    CodeFieldEdit(const CodeFieldEdit&) = delete;
    CodeFieldEdit& operator=(const CodeFieldEdit&) = delete;

    HWND hwnd() const { return edit_; }
    // Six characters, blanks as spaces.
    std::string text() const { return controller_.text(); }

    // Whether the focus may go from `focused` to `target`, controls of the
    // window; when not, the exit has been refused.
    bool mayLeave(HWND focused, HWND target);
    // Entry by the keyboard (Tab) or by the program: the whole text is
    // selected and remembered. The caller then gives it the focus.
    void enterByProgram();
    // A whole code ("NN-NNN") put in by the program, as a paste of it.
    void setCode(std::string_view code);

  private:
    static LRESULT CALLBACK Proc(HWND window, UINT message, WPARAM wParam, LPARAM lParam,
                                 UINT_PTR id, DWORD_PTR self);
    LRESULT handle(UINT message, WPARAM wParam, LPARAM lParam);
    LRESULT original(UINT message, WPARAM wParam, LPARAM lParam);
    bool handleKeyDown(WPARAM key);
    void showContextMenu(LPARAM position);
    void takeSelectionFromControl();

    // What the controller asks of the control.
    void show(std::string_view displayText, int anchor, int cursor) override;
    void beep() override;
    void setClipboardText(std::string_view text) override;
    std::u16string clipboardText() override;
    void keepFocus() override;
    void reportError(std::string_view text) override;

    HWND edit_;
    FieldHost& host_;
    CodeFieldController controller_;
    int anchor_ = 0;       // where a mouse selection started
    bool clicked_ = false; // a click is giving the control the focus
};

} // namespace zort::win
