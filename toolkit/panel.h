// toolkit/panel.h — panels and their items: the toolkit's forms. A panel owns
// a chain of items (labels, entry fields, buttons, toggles, radio buttons,
// lists, pop-up choices, numeric fields with arrows) laid out in one
// interface object; its owner addresses every item by its key, reads and
// writes its state, text, choices and number, and passes each raw event
// through the panel's filter, which says whether the event touched an item
// and how (the item's hit code). Items are made by the widget constructors
// (toolkit/widg.h) from interface descriptions and appended here.
//
// Every search walks the chain in append order and takes the first match.
// Results: 0, or -1 for an unknown key or a bad argument (null or 0 where an
// operation says so). Drawing goes to the graphics layer by role: looks are
// segment pens of the item's parts.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "toolkit/cell.h"
#include "toolkit/list.h"
#include "toolkit/style.h"

struct MenuTable;  // toolkit/menu.h
struct RawEvent;   // common/event.h

// Item types.
inline constexpr std::int32_t ITEM_LABEL = 0;
inline constexpr std::int32_t ITEM_ENTRY = 1;
inline constexpr std::int32_t ITEM_BUTTON = 2;
inline constexpr std::int32_t ITEM_RADIO = 3;
inline constexpr std::int32_t ITEM_TOGGLE = 4;
inline constexpr std::int32_t ITEM_CHECK = 5;
inline constexpr std::int32_t ITEM_CHOICE = 6;  // the toggle switch with a mark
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

// Hit codes: how the last event touched an item.
namespace hit {
inline constexpr std::int32_t triggered = 1, pressed = 2, picked = 3, previousField = 4, nextField = 5,
                              over = 6, up = 7, down = 8;
}

// The key names that complete an edit: the layer's Enter and Tab keys; the
// names beginning with "u" (Shift-Tab, Shift-Enter) go to the previous field.
inline constexpr const char* kPanelCompletionKeys[4] = {"enter", "tab", "untab", "uenter"};
inline constexpr const char* kPanelCompletionKey = "enter";
inline constexpr int kPanelCompletionBytes = 10;
// The hint item's texts over an item without a hint (A) and over no item (B).
inline constexpr const char* kHintNone = "";
inline constexpr const char* kHintOff = " ";
// The answer of UIT_panel_GetNumber for an item that is no numeric field.
inline constexpr float kPanelNoNumber = -1.0e30f;
// The pop-up of a cycle item without an edit field is this much taller.
inline constexpr float kCyclePopupFactor = 1.2f;
// Longest value text an item hands out (the typed-text buffer's size).
inline constexpr std::size_t kPanelValueChars = 512;

// Button box grid (type 14).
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

// The action record of a button (type 2): what selects it in
// UIT_panel_SetToggles and UIT_panel_GetChoiceState.
struct ButtonExt {
    std::int32_t mask = 0;        // bit mask
    std::int32_t firstCode = 0;   // an entry kind for box buttons
    std::int32_t secondCode = 0;  // the value (command code) for box buttons
    bool hasCommand = false;
    std::string command;          // copy of the button's command text
};

// One choice of a list or pop-up choice.
struct PanelChoice {
    std::optional<std::string> text;  // none when it could not be copied
    std::int32_t mark = 0;            // 1 marked (the selected row of a list)
    std::int32_t value = 0;
    std::unique_ptr<PanelChoice> next;
};

// The extension of a list (13) and a pop-up choice (15).
struct ChoiceList {
    std::int32_t unused = 0;
    std::int32_t button = 0;          // the pop-up button of a pop-up choice
    std::int32_t listWindow = -1;     // the open list window, -1 none (a list item starts at 0)
    ListRowFunction row = nullptr;    // null: the panel's default
    ListSelectFunction select = nullptr;
    std::int32_t count = 0;
    std::int32_t selected = 0;        // index of the selected choice, from 0
    std::optional<std::string> title;
    std::unique_ptr<PanelChoice> first;
};

// The extension of a numeric field (18).
struct NumberLimits {
    std::int32_t up = 0;           // the arrow buttons
    std::int32_t down = 0;
    std::int32_t pendingStep = 0;  // 0 none, 1 up, 2 down
    float step = 1;                // rounded toward zero for integer fields; never 0
    float minimum = 0;
    float maximum = 0;
    std::int32_t formatKind = 0;   // 0 integer, 1 real
    std::int32_t clampState = 0;   // 0 in range, -1 raised to the minimum, 1 lowered to the maximum
    char format[16] = "%d";        // printf-style, at most 15 characters
};

// A radio group: the one-word cell that holds its current member.
struct RadioGroup {
    std::vector<std::int32_t> keys;  // member keys in append order
    struct PanelItem* member = nullptr;
};

struct PanelItem {
    std::int32_t kind = 0;          // type, ITEM_*
    std::int32_t hitCode = 0;       // how the last event touched it (hit::*)
    std::int32_t segment = 0;       // its picture: the frame handle
    std::int32_t field = 0;         // the edit field (1, 7, 15, 18); a radio's inner mark
    std::int32_t area = 0;          // what pointer events name when they fall on it
    std::int32_t mark = 0;          // indicator: a radio's outer mark, a cycle's pointer mark
    std::int32_t textHandle = 0;    // the text object
    std::int32_t key = 0;
    std::int32_t label = 0;         // label handle
    std::int32_t labelText = 0;     // label text object
    std::uint8_t state = 0;         // on (1) or off
    std::uint8_t disabled = 0;
    std::uint8_t hidden = 0;
    std::uint8_t sunken = 0;        // drawn pressed
    std::uint8_t plainEcho = 0;     // typed text echoed as typed (1) or masked
    std::uint8_t entry = 0;         // takes typed text (1, 7, 18)
    bool hasPicture = false;
    std::int32_t picture[2] = {};   // the greyed and the normal image (2, 17)
    std::variant<std::monostate, ButtonBoxExt, ButtonExt, NumberLimits, ChoiceList> ext;
    RadioGroup* group = nullptr;    // radios (3, 17): the group's cell, not owned
    std::optional<std::string> hint;
    std::int32_t nextField = 0;     // the links UIT_panel_EditNext follows
    std::int32_t previousField = 0;
    // Kept beside the fields: the texts the layer shows (it hands none back),
    // the drawn frame inside the picture and the item's rectangle.
    std::string text;               // the text object's text
    std::string labelString;        // the label's text
    std::int32_t body = 0;          // the frame drawn inside the picture
    std::int32_t second = 0;        // a second text or decoration
    std::string extra;              // fourth text of a box button, third text of a choice
    std::int32_t value = 0;         // value of a choice button (6)
    float rect[4] = {};             // panel coordinates
    float textAt[2] = {};           // where the text object's text is drawn (panel coordinates)
    float labelAt[2] = {};          // where the label's text is drawn
    std::int32_t textIn = 0;        // the segment the text object lies in (0: the picture)
    std::int32_t textPen = 0;       // the pen of the text object's text
};

struct Panel {
    std::int32_t formId = -1;       // the interface object it lives in, -1 none
    std::string name;
    std::int32_t window = 0;        // the layer's window of the panel, 0 not realised
    StyleBody style;                // copy of a style's body
    StyleLook look;                 // further look values
    // Working words.
    std::int32_t savedEcho = 0;     // the echo's field when the panel was made
    std::int32_t editField = 0;     // the edit field in progress
    std::int32_t hintKey = 0;       // the item that shows hints, 0 none
    std::int32_t lastHovered = 0;   // the object under the pointer at the last pointer event
    std::int32_t pen = 0;
    std::int32_t editKey = 0;       // the key of the field being edited, 0 none
    std::vector<std::unique_ptr<PanelItem>> items;
    CellList extra;                 // cells {two words} of the description reader
    std::int32_t words[4] = {};
    std::vector<std::unique_ptr<RadioGroup>> groups;
};

// An extra cell of the description reader.
struct PanelCell {
    std::int32_t word[2] = {};
};

// --- panels ---------------------------------------------------------------------------
// A panel with no items, the default style (the style "PANEL" when known)
// and the panel look; null when memory runs out.
std::unique_ptr<Panel> UIT_panel_New();
// Releases every item (and every pending pick or choice that names one),
// the extra cells and the panel; the pointer becomes null.
void UIT_panel_Free(std::unique_ptr<Panel>& panel);
// Appends at the end; a list item also goes to the registry of list items.
// A null item writes a status-window line and answers -1.
std::int32_t UIT_panel_AppendItem(Panel* panel, std::unique_ptr<PanelItem> item);
// Shows or hides the panel's window; opens the list windows of its shown list
// items (closes them when hiding). -1 for a null or unrealised panel, or a
// list to open while the panel's object is unknown.
std::int32_t UIT_panel_Show(Panel* panel, std::int32_t on);
std::int32_t UIT_panel_AppendCell(CellList& head, PanelCell*& cell);
std::int32_t UIT_panel_NewGroup(Panel* panel, RadioGroup*& group);

// --- finding and reading items --------------------------------------------------------
PanelItem* UIT_panel_FindItem(Panel* panel, std::int32_t key);
std::int32_t UIT_panel_GetItemState(Panel* panel, std::int32_t key);
std::int32_t UIT_panel_GetItemHandle(Panel* panel, std::int32_t key);
// The text object (types 0-7, 10, 11, 15, 17, 18), 0 otherwise or unknown.
std::int32_t UIT_panel_GetTextObject(Panel* panel, std::int32_t key);
// The text object of a text box (10) only.
std::int32_t UIT_panel_GetItemTextObject(Panel* panel, std::int32_t key);
// Copies the item's value text into buffer (size bytes, at least 1; cut to
// fit and always terminated): the typed-text buffer for masked entries, the
// text object's text for types 0-2, 7, 15, 17, 18, else the label's. -1 for
// a null buffer, size 0 or an unknown key.
std::int32_t UIT_panel_GetItemValue(Panel* panel, std::int32_t key, char* buffer, std::size_t size);
std::int32_t UIT_panel_GetItemValue(Panel* panel, std::int32_t key, std::string& text);
// The selected index, its text into buffer (size bytes, cut to fit; null
// buffer: none) and its value; -1 without an extension or a choice there.
std::int32_t UIT_panel_GetChoice(Panel* panel, std::int32_t key, char* buffer, std::size_t size,
                                 std::int32_t* value);

// --- changing items ---------------------------------------------------------------------
std::int32_t UIT_panel_SetItemText(Panel* panel, std::int32_t key, const char* text);
std::int32_t UIT_panel_SetItemState(Panel* panel, std::int32_t key, std::int32_t on);
std::int32_t UIT_panel_EnableItem(Panel* panel, std::int32_t key, std::int32_t on);
std::int32_t UIT_panel_ShowItem(Panel* panel, std::int32_t key, std::int32_t on);
std::int32_t UIT_panel_SetHint(Panel* panel, std::int32_t key, const char* text);
std::int32_t UIT_panel_ClearHint(Panel* panel, std::int32_t key);
std::int32_t UIT_panel_SetPlainEcho(Panel* panel, std::int32_t key, std::int32_t flag);
std::int32_t UIT_panel_SetLinks(Panel* panel, std::int32_t key, std::int32_t previous, std::int32_t next);
std::int32_t UIT_panel_MarkEditField(Panel* panel, std::int32_t on, std::int32_t field);
// Unlinks and releases one item (and a pending pick or choice naming it).
std::int32_t UIT_panel_DeleteItem(Panel* panel, std::int32_t key);

// --- choices ------------------------------------------------------------------------------
std::int32_t UIT_panel_AddChoice(Panel* panel, std::int32_t key, std::int32_t mark, std::int32_t value,
                                 const char* text);
std::int32_t UIT_panel_AddChoices(Panel* panel, std::int32_t key, std::int32_t n, const std::int32_t* marks,
                                  const std::int32_t* values, const char* const* texts);
// mode 0: the n-th choice from 1 (0 also the first); mode 1: the choice of value n.
std::int32_t UIT_panel_ChangeChoice(Panel* panel, std::int32_t key, std::int32_t mode, std::int32_t n,
                                    const char* text, std::int32_t mark, std::int32_t value);
// mode 0: index n from 0; mode 1: all; mode 2: the choice of value n.
std::int32_t UIT_panel_RemoveChoice(Panel* panel, std::int32_t key, std::int32_t mode, std::int32_t n);
std::int32_t UIT_panel_SelectChoice(Panel* panel, std::int32_t key, std::int32_t index);
std::int32_t UIT_panel_SetListTitle(Panel* panel, std::int32_t key, const char* text);
std::int32_t UIT_panel_SetListCallbacks(Panel* panel, std::int32_t key, ListRowFunction row,
                                        ListSelectFunction select);
std::int32_t UIT_panel_HighlightListRow(Panel* panel, std::int32_t key, std::int32_t row);
PanelChoice* UIT_choice_Nth(PanelChoice* first, std::int32_t n);
void UIT_choice_FreeList(std::unique_ptr<PanelChoice>& first);

// --- numeric fields -------------------------------------------------------------------------
// mode 1 reads the shown text and takes a pending step; other modes take value.
std::int32_t UIT_panel_FormatNumber(Panel* panel, std::int32_t key, std::int32_t mode, double value);
float UIT_panel_GetNumber(Panel* panel, std::int32_t key);
std::int32_t UIT_panel_GetClampState(Panel* panel, std::int32_t key);
std::int32_t UIT_panel_SetClampState(Panel* panel, std::int32_t key, std::int32_t state);
std::int32_t UIT_panel_TakeStep(Panel* panel, std::int32_t key);

// --- editing --------------------------------------------------------------------------------
std::int32_t UIT_panel_EditItem(Panel* panel, std::int32_t key);
// Moves the edit along the field links by the item's hit code; each item is
// visited at most once, so a cycle of disabled fields ends.
void UIT_panel_EditNext(Panel* panel, std::int32_t key);
std::int32_t UIT_panel_EndEdit(Panel* panel);
std::int32_t UIT_panel_EchoChanged();
std::int32_t UIT_panel_DropSavedEcho(Panel* panel);
std::int32_t UIT_panel_ResumeEcho(Panel* panel);

// --- events ---------------------------------------------------------------------------------
// 1 an item was triggered (item set; its hit code says how), 0 the event fell
// on an item but asks for no action (item may be set), -1 not the panel's, or
// a disabled or hidden item. Typed text while a field is edited becomes the
// field's text (answer 0).
std::int32_t UIT_panel_FilterEvent(RawEvent* raw, Panel* panel, PanelItem*& item);
// The item a pointer-over event found (hit code over), null when none; clear
// the hit codes first so that an earlier event's does not count.
PanelItem* UIT_panel_HoveredItem(Panel* panel);
void UIT_panel_ClearHits(Panel* panel);

// --- constructors of list and pop-up choice items (toolkit/widg.cpp) ------------------------
// A list (13): its frame and area are one segment, the rectangle widened by
// the style's margin; no text object, no label; the list window opens with
// the panel.
std::unique_ptr<PanelItem> UIT_panel_NewList(const StyleBody& style, float x0, float y0, float x1, float y1,
                                             std::int32_t ignored, std::int32_t key);
// A pop-up choice (15) in description units: a label at (labelX, y), a field
// from fieldX of fieldWidth showing initial, either an edit field (editable)
// or a pointer mark, and the pop-up button beside it.
std::unique_ptr<PanelItem> UIT_panel_NewCycle(const StyleBody& style, float labelX, float y, float fieldX,
                                              float fieldWidth, const char* label, const char* initial,
                                              std::int32_t editable, std::int32_t key);

// --- default list functions and helpers ------------------------------------------------------
std::int32_t UIT_panel_ListRowText(std::int32_t row, const char*& text, ListRowAttributes& attributes,
                                   std::int32_t listId);
std::int32_t UIT_panel_ListPick(std::int32_t row, std::int16_t* classWord, std::int32_t listId);
std::int32_t UIT_panel_CycleRowText(std::int32_t row, const char*& text, ListRowAttributes& attributes,
                                    std::int32_t listId);
std::int32_t UIT_panel_CyclePick(std::int32_t row, std::int16_t* classWord, std::int32_t listId);
std::int32_t UIT_panel_CloseCyclePopup(std::int32_t listId);
std::int32_t UIT_panel_OpenCyclePopup(Panel* panel, PanelItem* item);
std::int32_t UIT_panel_RegisterList(Panel* panel, PanelItem* item);
void UIT_panel_UnregisterList(PanelItem* item);
void UIT_panel_SetState(const StyleBody& style, PanelItem* item, std::int32_t on);
void UIT_panel_Trigger(const StyleBody& style, PanelItem* item);
void UIT_panel_FlipLook(PanelItem* item);
// The pending list pick and pop-up choice (tests): the item and panel, null none.
void UIT_panel_Pending(PanelItem*& listItem, Panel*& listPanel, PanelItem*& cycleItem, Panel*& cyclePanel);
// Forgets the registry and the pending picks (tests).
void UIT_panel_Reset();

// --- choice buttons and menu entries ------------------------------------------------------
// Choice buttons and menu entries carry the same three selectors: a button's
// mask, first code and second code are an entry's flags, kind and value
// (toolkit/menu.h), and an entry's key is its command id.

// State of a choice button or menu entry. With a panel, the button with that
// key gives its first code (value), enabled = not disabled, its command text
// (copied when text is given) and its second code (word); without one, the
// first entry of the table whose command id is key gives its kind, enabled
// state, command text and value. 0, or -1 when not found.
std::int32_t UIT_panel_GetChoiceState(Panel* panel, const MenuTable* table, std::int32_t key,
                                      std::int32_t& value, std::string* text, std::int32_t& enabled,
                                      std::int32_t& word);
// Mass enabling: every button (type 2) of the panel and every entry of the
// table (either may be null) whose selectors match takes the state: mode 0
// the mask has a bit of key, 1 all, 2 first code 0 and second code key, 3
// first code key. Buttons are enabled or disabled (UIT_panel_EnableItem),
// entries get their enabled word. Returns the number matched.
std::int32_t UIT_panel_SetToggles(Panel* panel, MenuTable* table, std::int32_t mode, std::int32_t key,
                                  std::int32_t state);
