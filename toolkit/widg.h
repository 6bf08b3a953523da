// toolkit/widg.h — widget constructors: one per kind of panel item. Each
// allocates a PanelItem (toolkit/panel.h), fills kind, key, state and
// extension, and has the graphics layer draw it in the current window: a
// bevelled frame in the pens of the panel's style, the label text or picture,
// and the decoration of its kind. Every item gets a picture segment of its own
// (PanelItem::segment), with nested segments for its frame, label and second
// text, so that it can be redrawn or removed alone. The picture is the item's
// frame handle and, for most kinds, its area (what a pointer event on it
// names); a numeric field's and a pop-up choice's area is the field alone,
// so that their arrows and pop-up button are named apart.
//
// Coordinates are description units, 0..100 across the panel, y up; they
// become the panel's -1..1 space as v * 0.01 * 2 - 1 (UIT_desc_ToUnit).
// A constructor returns null, and draws nothing, when memory runs out.
//
// Style pens (colour slots c1..c17 of the style body): c1 background, c2 text,
// c3 and c9 shaded edges of frames and buttons, c4 and c6 lit edges, c5 button
// face, c7 greyed text, c8 hint text, c10 entry text, c11 pressed face, c12
// title face, c13 highlight, c14 title text, c15 entry face, c16 marks. The
// fifth number of the style is the bevel width in panel units.
//
// Picture labels (description option word, UIT_desc_SetOption): with value 1
// a label "PIC:<file>" names a picture file; bit 2 also draws the text; bit 4
// names the picture of item number n "pic<n>.bmp" (three digits at least).
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/gwl.h"
#include "toolkit/panel.h"
#include "toolkit/style.h"

// Frame kinds of UIT_widg_Build.
inline constexpr std::int32_t FRAME_RAISED = 0;
inline constexpr std::int32_t FRAME_BUTTON = 1;
inline constexpr std::int32_t FRAME_ETCHED = 3;
inline constexpr std::int32_t FRAME_GROUP = 4;
inline constexpr std::int32_t FRAME_TITLE_BAR = 5;

// Background flags of UIT_widg_Background.
inline constexpr std::int32_t BACKGROUND_DRAWN = 32;
inline constexpr std::int32_t BACKGROUND_NONE = 33;

inline constexpr const char* kPicturePrefix = "PIC:";

// The last frame drawn: its segment and its outline (panel coordinates).
struct FrameRecord {
    std::int32_t handle = 0;
    std::vector<GwPoint> outline;
};

// A text placed by UIT_widg_PlaceText.
struct PlacedText {
    std::string text;
    std::int32_t handle = 0;
};

using ItemPtr = std::unique_ptr<PanelItem>;

// --- helpers -------------------------------------------------------------------
// Draws a bevelled frame; with coordFlag the rectangle is in description
// units, else in panel coordinates (and the frame lies inside it by the bevel
// width). The gap (description units along the top edge) is left open in a
// group frame. Returns the record of this frame, valid until the next call.
const FrameRecord& UIT_widg_Build(const StyleBody& style, std::int32_t frameKind, std::int32_t pressed,
                                  float x0, float y0, float x1, float y1, float gapStart, float gapEnd,
                                  std::int32_t coordFlag);
// Width and height of a text in panel units (the layer's pixels over the
// window's size); 0 and 0 when the layer gives none.
void UIT_widg_TextExtent(const std::string& text, float& width, float& height);
// Draws the item's label at (x, y) description units, as text or picture;
// width and height of what was drawn in panel units. 0, or -1 for a null item.
std::int32_t UIT_widg_SetLabel(const StyleBody& style, PanelItem* item, const char* label, float x,
                               float y, std::int32_t number, float& width, float& height);
// Stores the state and redraws a picture button in its on or off look.
std::int32_t UIT_widg_SetLook(const StyleBody& style, PanelItem* item, std::int32_t state);
// Draws a text at (x, y) description units in the style's text pen.
const PlacedText& UIT_widg_PlaceText(const StyleBody& style, float x, float y, const char* text);
// Converts a point between the window space and the world space of object's
// window (flag 0 window to world, 1 world to window). 0, or -1 unknown object
// or no answer from the layer.
std::int32_t UIT_widg_ConvertPoint(std::int32_t flag, const float in[2], std::int32_t object, float out[2]);

// --- constructors ---------------------------------------------------------------
void UIT_widg_Background(StyleBody& style, float x0, float y0, float x1, float y1, std::int32_t flag);
ItemPtr UIT_widg_Label(StyleBody& style, float x, float y, const char* text, std::int32_t key);
ItemPtr UIT_widg_Entry(StyleBody& style, float x0, float y0, float x1, float y1, const char* text,
                       std::int32_t key);
ItemPtr UIT_widg_Button(StyleBody& style, float x0, float y0, float x1, float y1, const char* text,
                        std::int32_t key, std::int32_t state);
// Places a button in the next cell of the box; null without a box.
ItemPtr UIT_widg_BoxButton(StyleBody& style, PanelItem* box, const char* label, const char* picture,
                           std::int32_t key, std::int32_t firstCode, const char* command,
                           std::int32_t secondCode, std::int32_t mask, std::int32_t state,
                           const char* text4);
// A radio button joins group (its key is added to the group).
ItemPtr UIT_widg_Radio(StyleBody& style, float x, float y, const char* text, std::int32_t key,
                       std::int32_t state, RadioGroup* group);
ItemPtr UIT_widg_Toggle(StyleBody& style, float x, float y, const char* text, std::int32_t key,
                        std::int32_t state);
ItemPtr UIT_widg_Check(StyleBody& style, float x, float y, const char* text, std::int32_t key,
                       std::int32_t state);
ItemPtr UIT_widg_Choice(StyleBody& style, float x, float y, float value, const char* text1,
                        const char* text2, const char* text3, std::int32_t key, std::int32_t state);
ItemPtr UIT_widg_LabelledEntry(StyleBody& style, float x, float y, float width, std::int32_t fieldLength,
                               const char* label, const char* text, std::int32_t key);
ItemPtr UIT_widg_PlainArea(StyleBody& style, float x0, float y0, float x1, float y1, std::int32_t key,
                           std::int32_t state);
// mode 0 left, 1 right, 2 up, 3 down.
ItemPtr UIT_widg_MarkBox(StyleBody& style, float x0, float y0, float x1, float y1, std::int32_t mode,
                         std::int32_t key, std::int32_t state);
ItemPtr UIT_widg_Text(StyleBody& style, float x0, float y0, float x1, float y1, std::int32_t key,
                      std::int32_t state);
// Stores value in the style's word.
ItemPtr UIT_widg_Area(StyleBody& style, float x0, float y0, float x1, float y1, std::int32_t value);
// cellScale: the share of its grid cell a button takes, in percent (0 or
// less: 100). order 0 fills row by row, 1 column by column.
ItemPtr UIT_widg_ButtonBox(StyleBody& style, float x0, float y0, float x1, float y1, float cellScale,
                           std::int32_t columns, std::int32_t rows, std::int32_t order, std::int32_t value,
                           std::int32_t key);
ItemPtr UIT_widg_TitleText(StyleBody& style, float x0, float y0, float x1, float y1, std::int32_t alignment,
                           const char* text, std::int32_t key);
ItemPtr UIT_widg_PictureButton(StyleBody& style, float x0, float y0, float x1, float y1, const char* label,
                               std::int32_t key, std::int32_t state, RadioGroup* group);
// A step of +-0 becomes 1.0.
ItemPtr UIT_widg_Numeric(StyleBody& style, float x0, float y0, float x1, float y1, float value, float step,
                         float lower, float upper, const char* label, const char* text, const char* unit,
                         std::int32_t arrowSwitch, std::int32_t key);
// (Lists and pop-up choices: UIT_panel_NewList and UIT_panel_NewCycle of
// toolkit/panel.h, built here with the other constructors.)

// --- looks --------------------------------------------------------------------
// Draws the item's text object (label false) or label (true) again with the
// text the item holds, in the current window.
void UIT_widg_ShowText(const StyleBody& style, PanelItem& item, bool label);
// Draws the on or off look of a toggle, check box, switch or radio button.
void UIT_widg_DrawState(const StyleBody& style, PanelItem& item);
// Draws the item pressed (sunken) or raised.
void UIT_widg_DrawSunken(PanelItem& item);

// Forgets the segment counter and the static records (tests).
void UIT_widg_Reset();
