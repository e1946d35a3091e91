#pragma once

#include <functional>

// F1 in a view's dialog opens the program's help. The help belongs to the
// main window, which installs how it is opened; until then F1 does nothing.
void SetViewHelp(std::function<void()> open);
void OpenViewHelp();
