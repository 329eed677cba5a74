#pragma once

#include <functional>

#include <windows.h>

namespace zort::win {

// Shows `window` modal over `owner` with the focus in `focus`, and runs
// its messages until `open` turns false; `own` sees each message first and
// says whether it took it. A quit message ends the loop and is posted
// again for the program's own loop. The owner takes the activation back
// before the window is destroyed.
void RunModal(HWND owner, HWND window, HWND focus, const bool& open,
              const std::function<bool(MSG&)>& own);

} // namespace zort::win
