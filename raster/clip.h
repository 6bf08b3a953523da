// raster/clip.h — clipboard import. Not built yet: the paste dialog handles
// no message.
#pragma once

#include <cstdint>

// Dialog procedure of the paste dialog: (window, message, wParam, lParam) ->
// 0 handled, 1 not handled (always, until the dialog is built).
std::int32_t RAS_clip_PasteDialog(std::int32_t window, std::uint32_t message, std::int32_t wParam,
                                  std::intptr_t lParam);
