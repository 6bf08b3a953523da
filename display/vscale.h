// display/vscale.h — the view scale and centre of the current window, as far
// as the view control needs them: the scale is the window's zoom attribute,
// the centre its centre attribute. The rest of the window's view (zoom by
// box, pan, fit) is not built yet.
#pragma once

// A scale of 0 (either sign) is ignored; any other is bounded to 0.001..1000,
// stored as the current window's zoom and shown (DSP_view_ShowScale).
void DSP_view_SetScale(double scale);
// The current window's centre becomes {x, y, 0}.
void DSP_view_SetCentre(const float point[2]);
