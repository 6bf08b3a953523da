// dispsvc/dispatch.h — drawing one element of the outside store: whether it
// is shown, its line attributes, its colour (by draw mode, line weight, parts,
// classes and views), its plot line style, and the drawer of its type.
#pragma once

#include <cstdint>

// Renderer colour context.
struct ColourContext {
    std::int32_t instanceLevel;   // depth at which the outermost instance began
    std::int32_t compositeLevel;  // the same for composite instances
    std::int32_t overrideLevel;   // depth at which a fixed colour began, 0 none
    std::int32_t overrideColour;  // the fixed colour (model colour)
    std::int32_t partsMode;
};
extern ColourContext COLOURCTX;
void SSR_dispatch_Reset();

// The logical colour of a model colour: 1..120 -> c - 1, 0 -> 120; the special
// colours the draw modes choose (121 and above) pass as they are.
int SSR_ssr_LogicalColor(int colour);

int SSR_ssr_DispatchElement(const std::int32_t h[2], std::int32_t header[20], int length);
int SSR_ssr_LoadElementAttributes(const std::int32_t h[2], std::int32_t header[20]);
int SSR_ssr_SelectColor(const std::int32_t header[20], int compositeLevel, int instanceLevel);
int SSR_ssr_ColorByPriority(int colour, int kind, int view);
int SSR_ssr_PartHeaderStyle(const std::int32_t h[2], int n, std::int32_t* style);
int SSR_ssr_ClearNoteSwitch(const std::int32_t owner[2]);
int SSR_ssr_MapLineStyle(int code);
