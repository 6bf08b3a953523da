// display/busy.h — the busy window: a small window whose picture swings
// while the program works between start-up and the first drawing. Its
// picture comes from "sysWIN\busy.pic" (run mode 2: "sysWIN\busyses.pic")
// in the current directory or under the installation root: lines of
// "move X Y" and "draw X Y" in the unit square after a marker line.
#pragma once

#include <cstdint>
#include <vector>

struct BusyIndicator {
    std::int32_t created = 0;   // the window exists
    std::int32_t closed = 0;    // closed for good
    std::int32_t stopped = 0;   // the picture rests
    std::int32_t animate = 0;   // animation allowed
    std::int32_t missing = 0;   // no picture file was found
    std::int32_t object = 0;    // interface object id
    std::int32_t segment = 0;   // the picture's segment key
    std::int16_t angle = 0;     // degrees 0..358
    float step = 2;             // degrees per tick, +2 or -2
    float turned = 0;           // the picture's present rotation, degrees
    std::int32_t shown = 0;     // stopped and shown (the old name of the stop)
    std::int32_t steps = 0;     // ticks since the reset
    std::vector<std::vector<float>> strokes;  // the picture's polylines (x, y pairs)
};
extern BusyIndicator BUSY;

// The 17-character marker of a recognised picture file's second line.
inline constexpr const char* kBusyMarker = "kvdraft busy pict";

void DSP_busy_Create();
std::int32_t DSP_busy_Draw();
void DSP_busy_Stop();
void DSP_busy_Rest();
std::int32_t DSP_busy_IsStopped();
void DSP_busy_Step();
void DSP_busy_Refresh(std::int32_t on);
void DSP_busy_Close();
// Reads a picture's text: 1 recognised (strokes set), 0 not.
int DSP_busy_ParsePicture(const char* text, std::vector<std::vector<float>>& strokes);
void DSP_busy_Reset();
