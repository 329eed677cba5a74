#pragma once

#include "ui/WindowBehaviour.h"

#include <optional>
#include <string>
#include <vector>

#include <windows.h>

namespace zort::win {

// "Znajdź miejscowość" on Windows: a modal window with a text field and,
// below it, a list view of the regions found for its text, searched again
// as the user types. Enter (in the field or on a row) or a double click on
// a row chooses that row; Escape closes. Up and Down in the field move
// through the rows.
class FindTownDialog {
  public:
    FindTownDialog(HINSTANCE instance, HWND owner, WindowControls::TownSearcher search);
    FindTownDialog(const FindTownDialog&) = delete;
    FindTownDialog& operator=(const FindTownDialog&) = delete;
    ~FindTownDialog();

    // Shows the dialog until it is closed; the code of the row chosen.
    std::optional<std::string> run();

  private:
    static LRESULT CALLBACK WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
    LRESULT handle(UINT message, WPARAM wParam, LPARAM lParam);
    void create();
    void layOut();
    void fitColumns();
    void showMatches();
    void choose();
    bool preTranslate(MSG& message);

    HINSTANCE instance_;
    HWND owner_;
    WindowControls::TownSearcher search_;
    HWND window_ = nullptr;
    HWND label_ = nullptr, text_ = nullptr, rows_ = nullptr, status_ = nullptr;
    HWND hint_ = nullptr, ok_ = nullptr, cancel_ = nullptr;
    HFONT font_ = nullptr;
    std::vector<std::string> codes_; // by row
    std::optional<std::string> chosen_;
    bool open_ = false;
};

} // namespace zort::win
