// display/view_scale.h — the view scale and centre of the current window (the
// current button window of the current screen menu): the scale is the
// window's zoom attribute (21), the centre its centre attribute (22). The
// element display reads the scale back when it sizes text and line ends.
#pragma once

#include <cstdint>

// Messages of the current section that show the x and y of a point.
inline constexpr std::int16_t kViewPointXMessage = 136, kViewPointYMessage = 137;

// A scale of 0 (either sign) or not a number is ignored; any other is
// bounded to 0.001..1000, stored as the current window's zoom and shown
// (DSP_view_ShowScale).
void DSP_view_SetScale(double scale);
// The current window's centre becomes {x, y, 0}.
void DSP_view_SetCentre(const float point[2]);
// Clears message line 3, shows the point's x and y, and centres the window
// on it: mapped from the current container's frame to the model unless a
// sub-container is open.
void DSP_view_ShowPoint(const float point[2]);
// Shows message n with at most 10 16-bit parameter words.
void DSP_msg_ShowWords(std::int16_t n, std::int16_t count, const std::int16_t* words);
