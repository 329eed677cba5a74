#pragma once

#include "ui/Design.h"
#include "ui/WindowBehaviour.h"
#include "ui/win32/CodeFieldEdit.h"
#include "ui/win32/SettingsRegistry.h"

#include <array>
#include <filesystem>
#include <memory>

#include <windows.h>

#include <oleacc.h>

namespace zort::win {

// The program's window on Windows: the designed controls as the system's
// own (static labels, group boxes, push buttons, a list box and the code
// field), with the window's behaviour (WindowBehaviour) behind their events.
class MainWindow : private WindowControls, private FieldHost {
  public:
    // Creates the window and its controls and runs FormCreate, which may
    // already ask the program to end; the window is not shown yet.
    MainWindow(HINSTANCE instance, std::filesystem::path libraryPath);
    ~MainWindow() override;
    MainWindow(const MainWindow&) = delete;
    MainWindow& operator=(const MainWindow&) = delete;

    void show(int showCommand);
    // The keys and clicks the window handles before the control they are
    // for: Tab, Enter on a button, and a click that would take the focus
    // from a code field that may not be left. True when it was handled.
    bool preTranslate(const MSG& message);

    HWND hwnd() const { return window_; }

  private:
    static LRESULT CALLBACK WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
    LRESULT handle(UINT message, WPARAM wParam, LPARAM lParam);

    HWND control(ControlId id) const { return controls_[static_cast<std::size_t>(id)]; }
    const design::Control* designOf(HWND window) const;
    void createControls(HINSTANCE instance);
    void applyFonts();
    void layOut();
    void sizeLabel(ControlId label);
    design::Rect frameFor(const design::Rect& clientAtDesign) const;
    void placeWindow();
    void nameForAssistiveTechnology();
    void drawLabel(const DRAWITEMSTRUCT& item);

    HWND focusedControl() const;
    bool mayLeaveFieldFor(HWND target);
    bool giveFocusTo(HWND target);
    bool tab(bool backwards);
    // The commands beyond the face: the system menu's entries, and the
    // menu of a right click on the face at `screen` (keyboard: nothing).
    void addToSystemMenu();
    void showCommandMenu(HWND clicked, LPARAM screen);
    void runCommand(WindowCommand command);

    // What the behaviour asks of the window.
    void setCaption(ControlId label, std::string_view text) override;
    void clearList() override;
    void addToList(std::string_view text) override;
    std::string fieldText() const override;
    bool moveFocus(ControlId target) override;
    void messageBox(std::string_view text, std::string_view caption, MessageIcon icon) override;
    void errorDialog(std::string_view text) override;
    void reportError(std::string_view errorText) override;
    void requestTermination(int exitCode) override;
    bool mayLeaveField() override;
    void setFieldText(std::string_view code) override;
    std::optional<std::string> findTown(const TownSearcher& search) override;
    std::optional<AwardChoices> awardDialog(const AwardChoices& initial, std::string_view note,
                                            std::string_view callbook) override;
    std::filesystem::path documentsFolder() override;
    SettingsStore& settings() override;
    void beginWork() override;
    void workProgress(std::optional<double> shownPart) override;
    void endWork() override;
    bool openPage(const std::filesystem::path& page) override;

    // What the code field asks of the window.
    void fieldKeyPress(char16_t& key) override;
    bool isSiblingControl(HWND window) const override;

    WindowBehaviour behaviour_;
    HINSTANCE instance_;
    HWND window_ = nullptr;
    SettingsRegistry settings_;
    HWND progress_ = nullptr; // shown once a long job takes long
    HWND progressBar_ = nullptr;
    std::array<HWND, design::kControls.size()> controls_{};
    std::array<HFONT, design::kControls.size()> fonts_{};
    std::unique_ptr<CodeFieldEdit> field_;
    HWND lastFocus_ = nullptr; // the control that has the focus when the window is active
    IAccPropServices* accessibility_ = nullptr; // none where the system offers none
    UINT dpi_ = design::kDesignedDpi;
};

} // namespace zort::win
