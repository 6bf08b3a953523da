// display/colour.h — the session's colour table: 120 user colours, five
// special colours and the 16 interface colours, kept as fractions 0..1, and
// the drawing colour record (type 3100) that carries a drawing's colours.
// Colours cross this interface as whole percentages 0..100.
#pragma once

#include <cstdint>

inline constexpr int kUserColours = 120;
inline constexpr int kSpecialColours = 5;
inline constexpr int kInterfaceColours = 16;
inline constexpr int kColourEntries = 141;
inline constexpr int kColourRecordWords = 131;

struct ColourTable {
    float rgb[kColourEntries][3] = {};       // 0..119 user, 120..124 special, 125..140 interface
    std::int16_t drawing = 120;              // table index of the drawing colour
    std::int16_t highlight = 121;            // of the highlight colour
    std::int16_t background = 122;           // of the background colour
    std::int16_t interfaceStandard = 57;     // standard-palette index of interface colour 0
    std::uint8_t roles[6][4] = {};           // opaque items stored with the drawing
    std::uint8_t levels[kUserColours + kSpecialColours] = {};
};
extern ColourTable COLOURTABLE;

// The colour override that new elements follow.
struct ColourOverride {
    std::int16_t mode = 0;           // 0 elements keep their colours, 1 new elements take the override
    std::int16_t colour = 0;         // the override colour
    std::int16_t deviceColours = 16; // the store refreshes its current colour only with 16 or more
};
extern ColourOverride COLOUROVERRIDE;
void DSP_colour_ResetOverride();

// Set while drawing colours must not be saved (a session flag; nothing sets it yet).
extern std::int16_t ColourSaveInhibit;

// Modes: 0 everything (roles, levels, session colour), 1 colours and
// assignments, 2 assignments only; every mode sets the interface colours and
// rebuilds the device map.
std::int16_t DSP_colour_Reset(int mode);
std::int16_t DSP_colour_GetStandard(int i, std::int16_t& r, std::int16_t& g, std::int16_t& b);
std::int16_t DSP_colour_NearestStandard(int r, int g, int b);
std::int16_t DSP_colour_GetRoles(int count, std::uint8_t items[6][4]);
std::int16_t DSP_colour_SetRoles(int count, const std::uint8_t items[6][4]);
std::int16_t DSP_colour_GetUser(int c, std::int16_t& r, std::int16_t& g, std::int16_t& b);
std::int16_t DSP_colour_SetUser(int c, int r, int g, int b);
// The colour number 1..120 of the nearest user colour, 0 when none is nearer
// than the start distance.
std::int16_t DSP_colour_NearestUser(int r, int g, int b);
std::int16_t DSP_colour_GetUserLevel(int c, std::int16_t& v);
std::int16_t DSP_colour_SetUserLevel(int c, int v);
std::int16_t DSP_colour_GetUserPen(int c, std::int32_t& pen);
std::int16_t DSP_colour_GetSpecial(int s, std::int16_t& r, std::int16_t& g, std::int16_t& b);
std::int16_t DSP_colour_SetSpecial(int s, int r, int g, int b);
std::int16_t DSP_colour_GetSpecialLevel(int s, std::int16_t& v);
std::int16_t DSP_colour_SetSpecialLevel(int s, int v);
std::int16_t DSP_colour_GetSpecialPen(int s, std::int32_t& pen);
// The device palette entry for percentages (may add one); -1 for a bad triple.
std::int32_t DSP_colour_DeviceEntryOf(int r, int g, int b);
void DSP_colour_InitInterface();
// Table entry c + 125 of interface colour c (0..15), else -1.
std::int32_t DSP_colour_InterfacePen(int c, std::int32_t& pen);
std::int16_t DSP_colour_LoadDrawingColours();
std::int16_t DSP_colour_SaveDrawingColours();
// Builds the 131-word record from the table / applies a record of n words
// (131, or the old forms of 10 and 27) to the table after a mode-0 reset.
void DSP_colour_BuildRecord(std::uint32_t words[kColourRecordWords]);
void DSP_colour_ApplyRecord(const std::uint32_t* words, int n);
