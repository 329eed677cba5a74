#pragma once

#include "ui/AwardChoices.h"

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <windows.h>

namespace zort::win {

// "Dyplom z dziennika" on Windows: the logs (added through the open
// dialog), the confirmations that count, the callbook, the applicant and
// the pages' folder. Tab moves between the controls and Alt with a
// caption's letter reaches it; Enter on "Zapisz i otwórz" (or anywhere
// but a button) gives the choices, Escape or "Anuluj" closes.
class AwardDialog {
  public:
    AwardDialog(HINSTANCE instance, HWND owner, const AwardChoices& initial, std::string_view note,
                std::string_view callbook);
    AwardDialog(const AwardDialog&) = delete;
    AwardDialog& operator=(const AwardDialog&) = delete;
    ~AwardDialog();

    std::optional<AwardChoices> run();

  private:
    static LRESULT CALLBACK WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
    LRESULT handle(UINT message, WPARAM wParam, LPARAM lParam);
    void create();
    HWND child(const wchar_t* kind, std::string_view text, DWORD style, DWORD extended = 0,
               int id = 0);
    void addLogs();
    void removeLog();
    void chooseFolder();
    AwardChoices chosen() const;
    bool reachByLetter(wchar_t letter);

    HINSTANCE instance_;
    HWND owner_;
    AwardChoices initial_;
    std::string note_, callbook_;
    HWND window_ = nullptr;
    HWND logs_ = nullptr, add_ = nullptr, remove_ = nullptr;
    HWND qsl_ = nullptr, lotw_ = nullptr, eqsl_ = nullptr, useCallbook_ = nullptr;
    HWND call_ = nullptr, name_ = nullptr, address_ = nullptr, folder_ = nullptr;
    HWND choose_ = nullptr;
    HFONT font_ = nullptr;
    std::vector<std::filesystem::path> paths_; // by the list's rows
    // Each caption with its "&" letter, and the control the letter reaches.
    std::vector<std::pair<std::string_view, HWND>> letters_;
    std::optional<AwardChoices> result_;
    bool open_ = false;
};

// The system's open dialog for logs, one or several; none when cancelled.
std::vector<std::filesystem::path> ChooseLogs(HWND owner);

} // namespace zort::win
