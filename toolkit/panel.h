// toolkit/panel.h — panels and their items: the records that interface
// descriptions and table files are read into. A panel holds a copy of a style
// body (every item is drawn with it), the platform handle of the window area
// it is drawn in, the form it belongs to, its items in append order and its
// radio groups. Items are built by the widget constructors (toolkit/widg.h);
// once appended the panel owns them.
//
// Only the services that the description reader, the widget constructors and
// the forms built so far need are here: making and freeing panels, appending
// and finding items, radio groups, hints, entry options, choices, field links,
// enabling, item texts, field editing and the event filter (buttons and entry
// fields; see UIT_panel_FilterEvent).
// Results: 0, or -1 for an unknown key or a bad argument.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <variant>
#include <vector>

#include "toolkit/style.h"

struct MenuTable;  // toolkit/menu.h
struct RawEvent;   // session/input.h

// Item kinds.
inline constexpr std::int32_t ITEM_LABEL = 0;
inline constexpr std::int32_t ITEM_ENTRY = 1;
inline constexpr std::int32_t ITEM_BUTTON = 2;
inline constexpr std::int32_t ITEM_RADIO = 3;
inline constexpr std::int32_t ITEM_TOGGLE = 4;
inline constexpr std::int32_t ITEM_CHECK = 5;
inline constexpr std::int32_t ITEM_CHOICE = 6;
inline constexpr std::int32_t ITEM_LABELLED_ENTRY = 7;
inline constexpr std::int32_t ITEM_PLAIN_AREA = 8;
inline constexpr std::int32_t ITEM_MARK_BOX = 9;
inline constexpr std::int32_t ITEM_TEXT = 10;
inline constexpr std::int32_t ITEM_ETCHED = 11;
inline constexpr std::int32_t ITEM_LIST = 13;
inline constexpr std::int32_t ITEM_BUTTON_BOX = 14;
inline constexpr std::int32_t ITEM_CYCLE = 15;
inline constexpr std::int32_t ITEM_TITLE_TEXT = 16;
inline constexpr std::int32_t ITEM_PICTURE_BUTTON = 17;
inline constexpr std::int32_t ITEM_NUMERIC = 18;

// The key of a plain label, which programs never address.
inline constexpr std::int32_t ITEM_KEY_NONE = -10001;

// Button box grid (kind 14).
struct ButtonBoxExt {
    std::int32_t count = 0;    // buttons placed so far
    std::int32_t columns = 0;  // grid counts
    std::int32_t rows = 0;
    std::int32_t order = 0;    // 0 row by row, 1 column by column
    std::int32_t value = 0;    // the further value of the description
    std::int32_t segment = 0;  // segment of the box
    float cellScale = 1;       // cells are this fraction of their grid share
    float rect[4] = {};        // x0, y0, x1, y1 in panel coordinates (-1..1)
};

// What selects a button in UIT_panel_SetToggles and UIT_panel_GetChoiceState (kind 2).
struct ButtonExt {
    std::int32_t mask = 0;        // bit mask
    std::int32_t firstCode = 0;   // an entry kind for box buttons
    std::int32_t secondCode = 0;  // the value (command code) for box buttons
    bool hasCommand = false;
    std::string command;          // copy of the button's command text
};

// Numeric field (kind 18).
struct NumericExt {
    std::vector<float> arrows;  // spin-arrow outline points x, y, ... (empty without arrows)
    float value = 0;            // initial value
    float step = 1;             // never 0
    float lower = 0;
    float upper = 0;
    std::int32_t arrowSwitch = 0;  // 0 draws spin arrows
    std::string unit;
    std::int32_t range = 0;     // -1 below, 1 above, 0 inside: last GetNumber
};

// Cycle choice (kind 15).
struct CycleExt {
    std::string text1;
    std::string text2;
    std::int32_t flag = 0;
};

// List item (kind 13); its list window is opened by the list code.
struct ListExt {
    float rect[4] = {};
    std::int32_t window = -1;  // list window id, -1 while none is open
};

struct RadioGroup {
    std::vector<std::int32_t> keys;  // member keys in append order
};

struct PanelChoice {
    std::string text;
    std::int32_t value = 0;
    std::int32_t value2 = 0;
};

// One item of a panel. The fields keep the roles of the 76-byte item of the
// original 32-bit layout; the record is never persisted, so it holds owning
// members instead of pointers.
struct PanelItem {
    std::int32_t kind = 0;
    std::int32_t segment = 0;     // picture segment opened for the item (both handle words)
    std::int32_t second = 0;      // second text or decoration
    std::int32_t body = 0;        // the frame
    std::int32_t label = 0;       // label text or picture
    std::int32_t key = 0;
    std::string text;             // text placed at the item (kinds 3..7, 18), or its label
    std::int32_t textHandle = 0;
    std::uint8_t state = 0;
    std::uint8_t greyed = 0;
    std::uint8_t entry = 0;       // 1 for the editable kinds 1, 7 and 18
    std::uint8_t option = 0;      // entry option
    bool hasPicture = false;
    std::int32_t picture[2] = {}; // two image handles of a picture label
    std::variant<std::monostate, ButtonBoxExt, ButtonExt, NumericExt, CycleExt, ListExt> ext;
    RadioGroup* group = nullptr;  // radio and picture buttons: the group they belong to
    bool hasHint = false;
    std::string hint;
    std::int32_t value = 0;       // value of a choice item
    std::string extra;            // fourth text of a box button, third text of a choice
    std::vector<PanelChoice> choices;
    std::int32_t selected = -1;   // index of the selected choice
    std::int32_t next = 0;        // field links: keys editing moves to
    std::int32_t other = 0;
    std::int32_t eventWord = 0;   // 0 until the operator enters the item
    float rect[4] = {};           // panel coordinates
};

struct Panel {
    StyleBody style;              // copied from a named style
    std::int32_t area = 0;        // platform handle of the panel area
    std::int32_t formId = -1;     // form the panel belongs to
    std::int32_t window = 0;      // window handle given at creation
    std::int32_t hintKey = 0;     // item that shows hints, 0 for none
    std::int32_t editKey = 0;     // entry item being edited, 0 for none
    std::vector<std::unique_ptr<PanelItem>> items;
    std::vector<std::unique_ptr<RadioGroup>> groups;
};

// A panel with no items and the default style; null when memory runs out.
std::unique_ptr<Panel> UIT_panel_New();
// Frees the panel with its items and clears the pointer.
void UIT_panel_Free(std::unique_ptr<Panel>& panel);
// Appends item at the end; the panel owns it. -1 for a null panel or item.
std::int32_t UIT_panel_AppendItem(Panel* panel, std::unique_ptr<PanelItem> item);
// The first item with that key, or null.
PanelItem* UIT_panel_FindItem(Panel* panel, std::int32_t key);
// Appends an empty radio group to the panel and returns it in group; -1 when
// memory runs out.
std::int32_t UIT_panel_NewGroup(Panel* panel, RadioGroup*& group);
// Replaces the item's hint text and hands it to the graphics layer; -1 for a
// null text or an unknown key.
std::int32_t UIT_panel_SetHint(Panel* panel, std::int32_t key, const char* text);
// Entry kinds 1, 7 and 18 take the flag as their option; others are left.
std::int32_t UIT_panel_SetEntryOption(Panel* panel, std::int32_t key, std::int32_t flag);
// Appends a choice {text copy, value, value2} to a choice, cycle or list item.
std::int32_t UIT_panel_AddChoice(Panel* panel, std::int32_t key, std::int32_t value,
                                 std::int32_t value2, const char* text);
std::int32_t UIT_panel_LinkItems(Panel* panel, std::int32_t key, std::int32_t next,
                                 std::int32_t other);
// Enables (1) or greys (0) an item and redraws it; 0 also when already so.
std::int32_t UIT_panel_EnableItem(Panel* panel, std::int32_t key, std::int32_t on);

// --- Item texts, field editing and events ----------------------------------------

// The key whose name completes the edit of an entry field (the layer's key
// event after typed text), compared on the panel's completion-word length.
inline constexpr const char* kPanelCompletionKey = "enter";
inline constexpr int kPanelCompletionBytes = 10;

// Shows text in the item (its label or field text) and hands it to the
// graphics layer. -1 for an unknown key or a null text.
std::int32_t UIT_panel_SetItemText(Panel* panel, std::int32_t key, const char* text);
// The text of an item: for an entry field what was typed into it (its text
// when nothing was). -1 for an unknown key.
std::int32_t UIT_panel_GetItemValue(Panel* panel, std::int32_t key, std::string& text);
// Starts editing an entry field (kinds 1, 7, 18): it becomes the panel's edit
// in progress. Other kinds: 0 and nothing. -1 for an unknown key.
std::int32_t UIT_panel_EditItem(Panel* panel, std::int32_t key);
// Ends the edit in progress, if any. -1 for a null panel.
std::int32_t UIT_panel_EndEdit(Panel* panel);
// The platform handle of an item (its picture segment), 0 for none.
std::int32_t UIT_panel_GetItemHandle(Panel* panel, std::int32_t key);

// The device event that hits an item: a select press (sub-kind SUB_PICK)
// whose select data names the panel's window; the item is the one whose
// segment the layer finds under the event's point.
// Results, with item set when one was hit (null otherwise):
//   1  a button or field was hit: an enabled item under the pointer (a field
//      then starts editing), or the field being edited was completed by the
//      completion key;
//   0  typed text went into the field being edited (it replaces its text);
//  -1  the event is not the panel's, or falls on a greyed item.
std::int32_t UIT_panel_FilterEvent(RawEvent* raw, Panel* panel, PanelItem*& item);

// Choice buttons and menu entries carry the same three selectors: a button's
// mask, first code and second code are an entry's flags, kind and value
// (toolkit/menu.h), and an entry's key is its command id.

// State of a choice button or menu entry. With a panel, the button with that
// key gives its first code (value), enabled = not greyed, its command text
// (copied when text is given) and its second code (word); without one, the
// first entry of the table whose command id is key gives its kind, enabled
// state, command text and value. 0, or -1 when not found.
std::int32_t UIT_panel_GetChoiceState(Panel* panel, const MenuTable* table, std::int32_t key,
                                      std::int32_t& value, std::string* text, std::int32_t& enabled,
                                      std::int32_t& word);
// Mass enabling: every button (kind 2) of the panel and every entry of the
// table (either may be null) whose selectors match takes the state: mode 0
// the mask has a bit of key, 1 all, 2 first code 0 and second code key, 3
// first code key. Buttons are enabled or greyed (UIT_panel_EnableItem),
// entries get their enabled word. Returns the number matched.
std::int32_t UIT_panel_SetToggles(Panel* panel, MenuTable* table, std::int32_t mode, std::int32_t key,
                                  std::int32_t state);
