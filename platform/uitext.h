// platform/uitext.h — a read-only text window that a front end shows: the
// status window of the defaults code. Without a front end nothing is shown
// (the caller keeps the text). The window layer installs the presenter.
#pragma once

#include <cstddef>
#include <string>

struct UiTextWindow {
    bool open = false;           // false: the window is closed
    std::string caption;
    int x = 0, y = 0;            // desktop place
    int width = 0, height = 0;
    const std::string* text = nullptr;  // the whole text
    const char* appended = nullptr;     // what was just appended (may be null)
    std::size_t appendedLength = 0;
};
using UiTextPresenter = void (*)(const UiTextWindow& window);

void UI_text_SetPresenter(UiTextPresenter presenter);
bool UI_text_HasPresenter();
// Shows the window as it is now (nothing without a presenter).
void UI_text_Show(const UiTextWindow& window);
