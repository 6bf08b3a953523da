#include "session/pick.h"

#include "platform/gwl.h"

namespace {
constexpr std::int32_t kInputCursor = 1;
constexpr std::int32_t kStandardCursor = 0;
}  // namespace

void SES_pick_SetInputCursor() { GW_cursor_Set(kInputCursor); }

void SES_pick_SetCursorMode() { GW_cursor_Set(kStandardCursor); }
