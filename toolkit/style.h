// toolkit/style.h — named panel styles: the list of styles that panels, the
// message area and the prompt area take their numbers, colours and text from,
// and the style file that defines them. A style's colour slots hold palette
// entries (pens); the defaults are interface colours, pen = interface colour
// + 125.
//
// Record layout (settled once; the widget constructors and the message lines
// rely on it). A style body is 192 bytes:
//   +0   five float32 numbers            +84  the text: 99 characters and a NUL
//   +20  c1..c16, int32 palette entries  +184 the further word (written by the
//                                              etched-area constructor)
//                                        +188 c17
// The further word lies after the whole 99-character text, so a full-length
// text is never overwritten by it. A named style is its 32-byte name (31
// characters and a NUL) followed by the body: 224 bytes; the list keeps the
// link to the next style itself, so no pointer sits in the record.
//
// Style file (found in the platform directory, place 1 of toolkit/desc.h):
//   STYLESECTION "name";  ...  ENDOFSECT;   a style set (the set keyword of
//                                            the style-set name file)
//   DEFINE_STYLE;  STYLE_LABEL word;  <attribute> value; ...  END_STYLE;
//   DEFINE name, value;
// Attribute keywords: kStyleAttributes below. Colour values are U-words
// (kStyleColourNames: interface colours 0..12) or C-words "Crrrgggbbb"
// (three 3-digit components 0..255).
#pragma once

#include <cstddef>
#include <cstdint>

inline constexpr int kStyleNameChars = 31;
inline constexpr int kStyleColourSlots = 16;
inline constexpr int kStyleTextChars = 99;

// The part of a style copied into every panel made with it.
struct StyleBody {
    float numbers[5] = {};                        // defaults 100, 10, 10, 10, 0.01
    std::int32_t colours[kStyleColourSlots] = {}; // c1..c16, palette entries
    char text[kStyleTextChars + 1] = {};          // the style's text, NUL-terminated
    std::int32_t word = 0;                        // the etched area's value
    std::int32_t colour17 = 0;                    // c17
};
static_assert(offsetof(StyleBody, colours) == 20 && offsetof(StyleBody, text) == 84 &&
              offsetof(StyleBody, word) == 184 && offsetof(StyleBody, colour17) == 188 &&
              sizeof(StyleBody) == 192);

struct PanelStyle {
    char name[kStyleNameChars + 1] = {};  // upper-cased
    StyleBody body;
};
static_assert(offsetof(PanelStyle, body) == 32 && sizeof(PanelStyle) == 224);

// Fills a body with the defaults; -1 for null, else 0.
std::int32_t UIT_style_Defaults(StyleBody* body);
// Appends a zeroed style at the end of the list and hands it out in style
// (valid until the list is freed): 0, or -1 when memory runs out (the list is
// unchanged, style null).
std::int32_t UIT_style_New(PanelStyle*& style);
// Empties the list of named styles.
void UIT_style_FreeAll();
// Copies the first style whose name equals name exactly (case counts; the
// style file stores its names upper-cased) into style: 0; an unknown name
// gives -1 and the default style (name empty).
std::int32_t UIT_style_Find(const char* name, PanelStyle& style);

// Further look values that panels draw with beside a style's body: seven
// words, 28 bytes. A style's own block holds UIT_style_LookDefault(); a new
// panel takes UIT_style_PanelLook() in its place (toolkit/panel.h). Kept apart from the body,
// whose text they must never overlay.
struct StyleLook {
    std::int32_t focusPen = 0;     // frame of the edit field in progress
    std::int32_t hintPen = 0;      // frame of an item that has a hint
    std::int32_t sunkenPen = 0;    // face of an item drawn pressed
    std::int32_t greyedPen = 0;    // text of a disabled item
    std::int32_t markPen = 0;      // marks of toggles, radios and pop-up buttons
    float focusWidth = 0;          // how far the focus frame lies outside the field
    std::int32_t flags = 0;        // bit 1: draw hint frames
};
static_assert(sizeof(StyleLook) == 28);
// The look blocks of a style and of a new panel, with the pens of the
// current colour map.
StyleLook UIT_style_LookDefault();
StyleLook UIT_style_PanelLook();
// The number of styles in the list.
std::int32_t UIT_style_Count();
// The layer pen of colour number n (interface colour c is number c + 125):
// its palette entry while the screen's colour map is loaded, else n itself
// (pens and colour numbers one to one); -1 outside 0..255.
std::int32_t UIT_style_ColourPen(std::int32_t n);
// The layer pen of interface colour c (0..15).
std::int32_t UIT_style_InterfacePen(std::int32_t c);

// One attribute keyword of the style file and what it sets.
enum class StyleValue { text, value, number, colour };
struct StyleAttribute {
    const char* keyword;
    StyleValue value;
    std::int32_t slot;        // number 0..4, colour slot 0..15 (c1..c16), 16 for c17
    std::int32_t secondSlot;  // a second colour slot, -1 none
};
inline constexpr int kStyleAttributeCount = 21;
inline constexpr int kStyleColourNameCount = 13;

// Attribute keywords in the order they are tried, and the U-words of
// interface colours 0..12.
inline constexpr StyleAttribute kStyleAttributes[kStyleAttributeCount] = {
    {"STYLETEXT", StyleValue::text, 0, -1},
    {"PANEL_SCALE_PERCENT", StyleValue::value, 0, -1},
    {"LABEL_HEIGHT_PERCENT", StyleValue::number, 1, -1},
    {"BUTTON_MARGIN_WIDTH", StyleValue::number, 2, -1},
    {"BEVEL_WIDTH_PERCENT", StyleValue::number, 3, -1},
    {"LINE_SPACING", StyleValue::number, 4, -1},
    {"BACKGROUND_COLOR", StyleValue::colour, 0, -1},
    {"FOREGROUND_COLOR", StyleValue::colour, 1, -1},
    {"HIGHLIGHT_COLOR", StyleValue::colour, 4, -1},
    {"BUTTON_FACE_TEXT_COLOR", StyleValue::colour, 9, -1},
    {"BUTTON_PRESSED_FACE_COLOR", StyleValue::colour, 10, -1},
    {"SHADOW_EDGE_COLOR", StyleValue::colour, 11, -1},
    {"LABEL_COLOR", StyleValue::colour, 2, 8},
    {"SELECTED_ROW_FRAME_COLOR", StyleValue::colour, 7, -1},
    {"SELECTED_ROW_BG_COLOR", StyleValue::colour, 6, -1},
    {"ENTRY_TEXT_COLOR", StyleValue::colour, 8, -1},
    {"PROMPT_HIGHLIGHT_COLOR", StyleValue::colour, 16, -1},
    {"BUTTON_LIGHT_COLOR", StyleValue::colour, 3, 5},
    {"FRAME_DARK_EDGE_COLOR", StyleValue::colour, 12, -1},
    {"FRAME_LIGHT_EDGE_COLOR", StyleValue::colour, 13, -1},
    {"TITLE_COLOR", StyleValue::colour, 15, -1},
};

inline constexpr const char* kStyleColourNames[kStyleColourNameCount] = {
    "UI_BLACK",         "UI_WHITE",         "UI_SHADE",         "UI_DARK",          "UI_TEXT",
    "UI_BUTTON_SHADOW", "UI_BUTTON_BORDER", "UI_WINDOW_BORDER", "UI_CAPTION_LIGHT", "UI_CAPTION_SHADE",
    "UI_CAPTION_TITLE", "UI_SELECT",        "UI_TITLE",
};

// When keyword (upper-cased) is an attribute keyword, reads its value, the
// next token of the open description file, and stores it when apply is set:
// 0. -1 for any other keyword (nothing is read). A text longer than 99
// characters is cut there and an undefined colour leaves the slot as it was;
// both are reported in the status window.
std::int32_t UIT_style_ReadAttribute(std::int32_t apply, const char* keyword, StyleBody* body);
// The palette entry of a colour word (see above); -1 for a word that names
// no colour (neither a U-word nor a well-formed C-word).
std::int32_t UIT_style_ParseColour(const char* word);

// File names in the platform directory.
inline constexpr const char* kStyleFileName = "kvstyle.sty";
inline constexpr const char* kStyleSetFileName = "kvstyle.sty";  // read for its sections
inline constexpr int kStyleSetNamesMax = 128;

// Reads the style file into the (emptied) style list; with a set name that
// the style-set name file lists, only the styles inside that section. -1 when
// the file cannot be opened, else 0.
std::int32_t UIT_desc_ReadStyles(const char* setName);
// Reads the style-set names (up to 128; an earlier list is freed first).
// -1 when the file cannot be opened.
std::int32_t UIT_desc_ReadStyleSetNames(std::int32_t& count, const char* const*& names);

void UIT_style_Reset();  // empties list, set names and the colour stand-in (tests)
