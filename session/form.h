// session/form.h — the system defaults form: the drafting program's own
// editor of the defaults record, a form with a frame of command items and
// pages of fields (sysWIN/uid/kvdefrm.uid: variant 0 the frame, variants
// 1..7 and 9 the pages). It edits a working copy page by page; saving writes
// the defaults file (the per-user one, defaults/file.h) and applies the new
// values at once; leaving without saving gives the record back as it was.
// Opened by File > System defaults (action 105) and by `kvdraft -def`, where
// closing it ends the program.
//
// Frame items: page items 1..7 and 9 (key = page), 10 built-in values, 11
// quit without saving, 12 save, 13 close, 14 help, 21 unit name, 22 page
// title, 23 message line, 30 the page area, 10020 the hint line.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "defaults/record.h"
#include "toolkit/panel.h"

struct InterfaceObject;
struct RawEvent;

inline constexpr const char* kDefaultsFormFile = "kvdefrm";
inline constexpr int kDefaultsPages = 10;
inline constexpr int kDefaultsNumberItems = 15;
inline constexpr std::int32_t kDefaultsHelpContext = 26000;
// Handed to the graphics layer when a save changed `performance`: full and fast display.
inline constexpr const char* kPerformanceCommands[2] = {"display_speed full", "display_speed fast"};

// Frame item keys.
namespace dfkey {
inline constexpr std::int32_t builtin = 10, quit = 11, save = 12, close = 13, help = 14, unitName = 21,
                              pageTitle = 22, message = 23, pageArea = 30, hint = 10020;
}

struct DefaultsPage {
    std::unique_ptr<Panel> panel;   // made on first show
    std::int32_t window = -1;       // the page's window over the page area
};

struct DefaultsFormState {
    std::int32_t formId = -1;            // -1 while closed
    std::unique_ptr<Panel> frame;
    DefaultsPage pages[kDefaultsPages];
    std::int32_t current = 0;            // the page shown, 0 none yet
    std::vector<std::int32_t> numbers;   // numeric and text entry items of the page (at most 15)
    std::int32_t pending = 0;            // a numeric item whose value was out of range
    std::int32_t refused = 0;            // the item whose entry was refused, until entered again
    std::string shown;                   // the message line's text
    float previousFactor = 1;            // upi when the lengths were last scaled
    bool changed = false, unitsChanged = false, applied = false, validating = false, loading = false,
         quitRequested = false;
    char keptPerformance = 0, keptArrowScale = 0, keptBoxDisplay = 0;
    std::string path;                    // the defaults file the form reads and writes
    // The input test page: kind of the event shown last, buttons shown, the
    // last pressing value, the armed mark and the cell greyed by the last event.
    std::int16_t lastKind = 0;
    std::int32_t lastButtons = -1, lastPress = 0, greyed = 0;
    bool mark = false;
    // Ends the program after the form closed in the defaults-editor mode.
    void (*exit)(int code) = nullptr;
};
extern DefaultsFormState DEFAULTSFORM;
// The saved copy (the live record at opening) and the working copy.
extern DefaultsRecord DEFAULTSSAVED;
extern DefaultsRecord DEFAULTSWORK;

// Opens the form (nothing when it is open).
void UIT_form_OpenDefaults();
// Closes and frees the form: 0.
std::int32_t UIT_form_CloseDefaults();
// The form's event routine: 0 when the event was handled, else the panel
// filter's result.
std::int32_t UIT_form_DefaultsEvent(RawEvent* raw, std::int16_t* result);
// The form's display callback: frame, frame panel, page 1.
std::int32_t UIT_form_DefaultsInit(InterfaceObject* record);
// The close routine (also item 13's, 11's and the quit key's way out).
std::int32_t UIT_form_DefaultsCloseRequest(std::int32_t ignored);
// Shows page n (refused while a value is pending).
void UIT_form_DefaultsSelectPage(std::int32_t n);
// -1 when a numeric item is pending (its editing starts again), else 0.
std::int32_t UIT_form_DefaultsValidate();
void UIT_form_DefaultsMessage(const char* text);
// Saves: validates, writes, applies. 0, or -1 (pending value or failed write).
std::int32_t UIT_form_DefaultsSave();
// Scales the lengths of the working copy by upi over the previous factor.
void UIT_form_RescaleUnits();
// The drawing identifier fields as the item shows them, and an entered text
// stored into the record: 0, or -1 with the reason in error (record unchanged).
std::string UIT_form_FormatDrawingIdFields(const DefaultsRecord& record);
std::int32_t UIT_form_ParseDrawingIdFields(const char* text, DefaultsRecord& record, std::string& error);
// The unit name of a factor: one of five fixed names, else the factor.
std::string UIT_form_UnitName(float upi);
// The input test page: shows a raw event.
void UIT_form_ShowInputEvent(const RawEvent& raw);
// The current page's panel, null when none.
Panel* UIT_form_PagePanel();
// Makes page n's panel in a window of its own over the page area: false
// when it cannot be made.
bool UIT_form_DefaultsMakePage(std::int32_t n);
// Adds (1) or removes (0) the form's event routine as an input listener.
void UIT_form_DefaultsListen(std::int32_t on);

// The numeric and text entry items of the current page, in the order they
// are edited: a fill routine empties the list and registers its items (at
// most 15; an item the page does not hold is left out).
void UIT_form_RegisterNumber(std::int32_t key);
void UIT_form_ClearNumbers();
// A numeric item's value: 0 and the value when it lies inside the item's
// range (the pending item cleared, the changed flag set, editing moved on
// unless validating); -1 when it was outside (the item becomes pending) or
// not entered, the value untouched.
std::int32_t UIT_form_ReadReal(std::int32_t key, float& value);
std::int32_t UIT_form_ReadInteger(std::int32_t key, std::int32_t& value);
// A text item into a field of width bytes (at most width - 1 characters,
// or limit when given): a longer text is refused with a message (false).
bool UIT_form_ReadText(std::int32_t key, char* field, std::size_t width, std::size_t limit = 0);

// The pages' fill routines (the working copy into the items, 0) and item
// routines (an item's new state or value into the working copy: 0, or -1
// when the page has no item of that key).
void UIT_form_FillFilesPage();
void UIT_form_FillDisplayPage();
void UIT_form_FillUnitsPage();
void UIT_form_FillPathsPage();
void UIT_form_FillDimensionsPage();
void UIT_form_FillSizesPage();
void UIT_form_FillPlotPage();
void UIT_form_FillInputPage();
std::int32_t UIT_form_FilesItem(std::int32_t key);
std::int32_t UIT_form_DisplayItem(std::int32_t key);
std::int32_t UIT_form_UnitsItem(std::int32_t key);
std::int32_t UIT_form_PathsItem(std::int32_t key);
std::int32_t UIT_form_DimensionsItem(std::int32_t key);
std::int32_t UIT_form_SizesItem(std::int32_t key);
std::int32_t UIT_form_PlotItem(std::int32_t key);
std::int32_t UIT_form_InputItem(std::int32_t key);

// Whether a drawing identifier (20 characters, blank- or NUL-padded) names a
// drawing: not empty, and not the fixed identifier of an unnamed one.
bool UIT_form_IsNamedDrawing(const std::uint8_t* id);

// The per-user defaults file: $XDG_CONFIG_HOME/kvdraft/kvdtr.sys (else
// ~/.config/kvdraft/kvdtr.sys); empty when neither setting is there.
std::string UIT_form_UserDefaultsPath();

// The defaults-editor run mode after the layer is set up: the graphics
// window, the toolkit's drawing area and panel styles, the form alone, and
// the input loop until the form closes (which ends the program with code 0)
// or the input ends (0, nothing written). -1 when the form cannot be opened.
std::int32_t UIT_form_RunDefaultsEditor();

// Closes the form and resets the state (tests).
void UIT_form_ResetDefaults();
