// commands/inquire/panel.h — the element inquiry panel: its state and edits
// (one element's attributes and payload words, paged in a table, written
// back on demand, listed to a file or the status window), and the form
// that shows them.
#pragma once

#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "common/types.h"

// The form's and panel's description (data/sysWIN/uid), and the file under
// the installation root whose presence enables the panel's menu entry.
inline constexpr const char* kInquiryPanelForm = "kvinqpnl";
inline constexpr const char* INQ_PANEL_FILE = "sysWIN/uid/kvinqpnl.uid";

struct Panel;
struct InterfaceObject;
struct RawEvent;
// The open form: its id (-1 while closed) and its panel.
struct PanelFormState {
    std::int32_t form = -1;
    std::unique_ptr<Panel> panel;
};
extern PanelFormState INQPANELFORM;

// Opens the element inquiry panel (action 107): -1 and nothing while the
// drawing header's byte 48 is 0; else 0 (also when it is open already).
std::int32_t INQ_panel_Open();
// The toolkit's callbacks: building the panel and showing the state;
// closing (the display redrawn, the panel and the payload copy freed); an
// event: 0 a panel event handled, -1 one that is not the panel's.
std::int32_t INQ_panel_Init(InterfaceObject* record);
std::int32_t INQ_panel_Close(std::int32_t word);
std::int32_t INQ_panel_Event(RawEvent* raw, std::int16_t* status);
// The state in the panel's items (nothing while the handle has a 0 word).
std::int32_t INQ_panel_Refresh();
// The element under the locator becomes the inquired one.
void INQ_panel_PickElement();

// --- One payload word as the panel's third column shows it --------------------
// The interpretation of payload word index of an element whose attribute
// record is attr (word 0 type, word 1 subtype) and whose payload holds
// length words: a real, a number, its halves "low high", its four bytes in
// memory order as signed numbers, or (type 3002) its two low bytes as
// signed numbers and its high half; the boundaries of a fill (type 2110)
// are walked from word 9. Texts are at most kDwordTextBytes with the end.
inline constexpr int kDwordTextBytes = 48;
// true and text written when the type interprets its words and index lies
// inside the payload; false, text untouched, otherwise.
bool INQ_panel_FormatDword(const std::int16_t* attr, int index, const std::uint32_t* payload, int length,
                           char* text);
// Reads text back into payload word index by the same rule: true when the
// word was written; false (the word untouched) for a text that does not
// read as that shape, a value out of its range or not finite, an index
// outside the payload, or a type without an interpretation.
bool INQ_panel_ParseDword(const std::int16_t* attr, int index, std::uint32_t* payload, int length,
                          const char* text);

// --- Element listings ----------------------------------------------------------
// Every line goes through the defaults' log printer, so that a listing to
// the standard output stream is shown in the status window.

// Nested listings (members, links, a composite's container) stop at this
// depth, and an element already being listed on the path is not listed
// again beneath itself: a self-member or a member cycle ends at once.
inline constexpr int kListingDepth = 12;

// The listing of element h (attr its attribute record, payload its length
// words) at depth, members and links listed beneath it; a handle with a 0
// word lists the whole model (the handle's row, or the current model's).
void INQ_panel_FormatElement(std::FILE* stream, const ElementHandle& h, const std::int16_t* attr,
                             const std::uint32_t* payload, int length, int depth);
// The secondary record at data dword offset of the current model, and the
// link list record there, each listed word by word (the links in full).
void INQ_panel_ListSecondary(std::int32_t offset, std::FILE* stream, int depth);
void INQ_panel_ListLinks(std::int32_t offset, std::FILE* stream, std::uint16_t row, int depth);
// The name of an attribute byte value (attribute words 6 and 7).
void INQ_panel_PrintAttrName(std::FILE* stream, int value);
void INQ_panel_Indent(std::FILE* stream, int depth);
// h's attribute record and payload; false when h has no entry.
bool INQ_panel_LoadElement(const ElementHandle& h, std::int16_t* attr, std::vector<std::uint32_t>& payload);

// --- The panel's state (panel_state.cpp) -------------------------------------------------
// What the panel shows and edits: the element, its attribute record (word 8
// the owner container, 13-16 the low halves of its record offsets, read
// from the directory), a copy of its payload, the print file and the first
// payload row of the table. Nothing reaches the store before
// INQ_panel_StoreElement.
inline constexpr int kPanelRows = 13;
inline constexpr int kPrintNameChars = 83;
struct InquiryPanelState {
    ElementHandle handle;
    std::int16_t attributes[20] = {};
    std::vector<std::uint32_t> payload;
    std::int16_t length = 0;
    bool printToFile = false;
    char nameBuffer[kPrintNameChars + 1] = {};
    std::int32_t firstRow = 0;
};
extern InquiryPanelState INQPANEL;
void INQ_panel_ResetState();
// Loads INQPANEL.handle: a handle with a 0 word, or one without an entry,
// is the empty element (zero attributes, one zero payload word).
void INQ_panel_Reload();
// A typed value for panel item key (1, 2 the handle; 10-17 attribute words;
// 101-139 the table's index, raw word and interpretation columns; 1005 the
// print file, one blank for the status window). A word at or past the
// payload's length is refused. Returns 0.
int INQ_panel_ApplyValue(int key, const char* text);
// The table's pages (keys 1003, 1004) and the chain (25 back, 26 on).
void INQ_panel_PageForward();
void INQ_panel_PageBack();
void INQ_panel_StepChain(bool next);
// Writes the attribute record and the payload copy back (key 1001).
void INQ_panel_StoreElement();
// The listing of the element to the print file (appended) or, without one
// or when it cannot be opened, to the status window (key 1006).
void INQ_panel_Print();
// The three texts of table row r (index, raw word, interpretation); blank
// texts past the payload.
void INQ_panel_RowTexts(int r, std::string& index, std::string& raw, std::string& meaning);
