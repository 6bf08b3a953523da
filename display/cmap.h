// display/cmap.h — colour maps of the output devices: the screen's and the
// plot device's palette of at most 256 entries (intensities 0..255) and, for
// every colour number 0..255, the palette entry that shows it. Every
// operation works on the map of the current target (the plot device while
// DisplayTarget is 1). The screen palette starts from the colour-map file
// "sysWIN\colours.scr" under the installation root (the plot device's from
// "sysWIN\colours.plt").
#pragma once

#include <cstdint>

struct ColourMap {
    std::uint8_t loaded = 0;     // the screen palette was read and handed to the layer
    std::int32_t option = 0;     // key 300 of the file; 27 when a file has none
    std::uint16_t count = 0;     // palette entries in use
    std::uint16_t size = 0;      // entries reserved on the device (0: none are added)
    std::uint32_t threshold = 0; // squared distance a new colour must exceed to be added
    std::uint8_t entries[256][3] = {};
    std::uint8_t map[256] = {};
};
extern ColourMap COLOURMAPS[2];  // 0 screen, 1 plot device

// The current target's map.
ColourMap& DSP_cmap_Current();
void DSP_cmap_Reset();

std::int16_t DSP_cmap_Load();
std::int16_t DSP_cmap_ReadFile();
// Reads colour-map lines into map (the file forms of key 300, 301 and
// palette entries); the device count decides the small-device defaults.
void DSP_cmap_ReadLines(ColourMap& map, const char* text, int deviceColours);
std::int16_t DSP_cmap_LoadPlotPalette();
std::int16_t DSP_cmap_GetEntry(int entry, float* rgb);
std::int32_t DSP_cmap_FindOrAdd(int r, int g, int b, int* R, int* G, int* B);
std::int16_t DSP_cmap_SetColourRGB(std::int32_t gc, const char* attribute, float r, float g, float b);
std::int16_t DSP_cmap_SetColour(std::int32_t gc, int colour);
std::int32_t DSP_cmap_PenOf(int colour);
// Makes a palette entry the current colour of the graphics layer; gc names
// the graphics context and is not used by the one-context layer.
void DSP_cmap_SetPen(std::int32_t gc, std::int32_t pen);
std::int16_t DSP_cmap_MapColours(int n, const float table[][3]);
std::int16_t DSP_cmap_MapColour(int c, const float table[][3]);
