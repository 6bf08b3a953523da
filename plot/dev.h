// plot/dev.h — the output device as the element display sees it while plot
// output runs. Plotting itself is not built: the device answers with the
// values of a plain screen-like device, and every call is recorded
// (PLOTCALLS) so that the display's plot path can be followed.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// The recorded calls, one line each, at most kPlotCallLimit (older ones go).
inline constexpr std::size_t kPlotCallLimit = 10000;
extern std::vector<std::string> PLOTCALLS;
void PLT_trace_Record(std::string line);
void PLT_dev_Reset();

// Device properties by code: 0 colour mode (byte), 1 pen width (real), 2
// scale factor (real), 4 scale flag (byte), 5 draws arcs itself (byte), 6
// wide note strokes (byte), 7 four dash base lengths (4 reals), 8 resolution
// (real, 0 unknown). Returns 0, or -1 for an unknown code or no value.
int PLT_dev_Query(int code, void* value);
// Non-zero when the device renders the width as a line mode of its own.
int PLT_dev_LineWidthMode(int width);
// Sets count palette entries from first on from fractions.
int PLT_dev_SetColours(int first, const char* palette, int count, const float fractions[][3]);
