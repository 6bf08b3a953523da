// platform/uitext.cpp — the read-only text window and the presenter a front end installs for
// it.
#include "platform/uitext.h"

namespace {
UiTextPresenter g_presenter = nullptr;
}  // namespace

void UI_text_SetPresenter(UiTextPresenter presenter) { g_presenter = presenter; }
bool UI_text_HasPresenter() { return g_presenter != nullptr; }

void UI_text_Show(const UiTextWindow& window) {
    if (g_presenter) g_presenter(window);
}
