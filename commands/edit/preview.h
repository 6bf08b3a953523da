// commands/edit/preview.h — a look at another drawing without leaving the
// command: the drawing asked for is loaded into a scratch model, shown in the
// overview window at a size that fits, its free notes and labels drawn, and
// the scratch model deleted again.
#pragma once

#include <cstdint>

#include "common/types.h"

// The number of the scratch model a previewed drawing is loaded into.
inline constexpr std::uint16_t kPreviewModelNumber = 5001;
// The request's directory (3 characters) and qualifier (4) when the current
// drawing has no directory of its own.
inline constexpr char kPreviewDirectory[] = "DWG";
inline constexpr char kPreviewQualifier[] = "LIST";
// The fixed name of the free-notes container.
inline constexpr char kFreeNotesContainer[2] = {'N', 'T'};
// The box grows by the smaller of its sides times this on every side; the
// centre lies this fraction of the box's sides from its low corner; the
// view's sides are the box's divided by the drawing's scale times the scale
// factor, and a side above the limit (or none that can be measured) is shown
// at the limit.
inline constexpr double kPreviewMargin = 0.05;
inline constexpr double kPreviewCentre = 0.5;
inline constexpr double kPreviewScaleFactor = 200.0;
inline constexpr double kPreviewSizeLimit = 6.0;

// The overview state shared with the overview window.
struct PreviewState {
    std::uint16_t previewModel = 0;  // row of the scratch model; the last row after it is deleted
    float previewScale = 0;          // the previewed drawing's scale
    float viewHeight = 0, viewWidth = 0;
    float centreX = 0, centreY = 0;
    std::int16_t loadStatus = 0;     // the load's status (0 loaded)
};
extern PreviewState PREVIEWSTATE;
void EDT_preview_Reset();

// Asks for a drawing identifier and previews it: -1 when a drawing was
// previewed or none was given; else the prompt's status.
std::int16_t EDT_preview_ShowDrawing();
// Loads the drawing of entry into the scratch model and draws it; a drawing
// that cannot be loaded leaves no scratch model and the work model current.
void EDT_preview_LoadAndDraw(std::uint8_t* entry);
// Draws the free notes and labels of the current (preview) model.
void EDT_preview_DrawFreeNotes();
// The walk of EDT_preview_DrawFreeNotes: h is the element last drawn, the
// next one drawn on return ({0, 0} at the end).
void EDT_preview_DrawNotesOfChain(ElementHandle& h);
