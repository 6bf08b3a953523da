// plot/form.h — the plot set-up form: the form in which the operator
// chooses, inspects, edits, creates and saves device-definition files. One
// toolkit form of two description files: the main panel (page buttons 1..6,
// new 10, choose 11, save 12, save as 13, discard 14, close 15, help 16; the
// file name 20, unit 21, page title 22, message line 23, description 24,
// device type 25; the page area 30) and nine page panels (variants 1..9 of
// the page file). Pages 1..6 edit the settings of one OutputDevice
// (plot/formpage.cpp), page 7 chooses a device file, page 8 saves under a
// new name, page 9 makes a new device from a template. Opened from the
// plotting menu and from page 7 of the system defaults form (no name, page 7).
//
// While the form is open every length of the edited device is held in the
// file units of its own unit factor, so that what the pages show is what the
// definition file holds. Saving writes a temporary file beside the name,
// checks every write and the close, and renames it over the name; a save that
// fails leaves the old file as it was.
//
// New devices (page 9) are made in the user's own definition directory
// (setting KVDRAFT_PLOT_DEVICES, else $XDG_CONFIG_HOME/kvdraft/plot, else
// ~/.config/kvdraft/plot, made owner-only), never under the installation
// root; pages 7 and 9 list that directory first.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "common/event.h"
#include "plot/dev.h"
#include "plot/list.h"

struct Panel;
struct InterfaceObject;

// The description files of the form (its header and main panel) and of its
// page panels.
inline constexpr const char* kPlotFormFile = "kvpltfrm";
inline constexpr const char* kPlotPageFile = "kvpltpg";
// Help contexts: the form's, and the page's as the form's plus the page.
inline constexpr std::int32_t kPlotFormHelp = 25000;
inline constexpr int kPlotFormPages = 9;
inline constexpr std::size_t kPlotApplyItems = 15;

// Main panel items.
namespace pfkey {
inline constexpr std::int32_t newDevice = 10, choose = 11, save = 12, saveAs = 13, discard = 14, close = 15,
                              help = 16, fileName = 20, unit = 21, title = 22, message = 23, description = 24,
                              type = 25, pageArea = 30;
}

// Messages of the form's message line.
namespace pfmsg {
inline constexpr const char* namedNoNew = "This form edits one device file: no new device can be made here.";
inline constexpr const char* modifiedNoNew = "The device is changed: save or discard the changes first.";
inline constexpr const char* namedNoChoose = "This form edits one device file: no other device can be chosen.";
inline constexpr const char* modifiedNoChoose = "The device is changed: save or discard the changes first.";
inline constexpr const char* unsaved = "The device is changed: save it, or discard the changes, then close.";
inline constexpr const char* saved = "The device file is saved.";
inline constexpr const char* notSaved = "The device file cannot be written; nothing was saved.";
inline constexpr const char* noDelete = "The device file cannot be removed.";
inline constexpr const char* noNewName = "No new device file can be made in the user's device directory.";
inline constexpr const char* noDevice = "The device cannot be read from this file.";
inline constexpr const char* emptyList = "No device file is found.";
inline constexpr const char* range = "The value must be a number from %g to %g.";
inline constexpr const char* badUnit = "The unit factor must be a number above 0.";
inline constexpr const char* badEntry = "There is no such entry.";
inline constexpr const char* noDescription = "(no description)";
inline constexpr const char* newDescription = "New device: not saved yet";
inline constexpr const char* editName = "Choose a device from the list";
inline constexpr const char* oneEntry = "(only this device is found)";
}  // namespace pfmsg

// The built-in default devices offered first on page 7.
inline constexpr const char* kBuiltInDeviceFile[2] = {"plot\\default0.dev", "plot\\default1.dev"};
inline constexpr const char* kBuiltInDeviceText[2] = {"Built-in print device, portrait",
                                                      "Built-in print device, landscape"};
// New device files in the user's own directory are "device<N>.dev".
inline constexpr const char* kNewDeviceBase = "device";
inline constexpr const char* kNewDeviceExtension = ".dev";

using PlotFormClose = void (*)();

struct PlotFormState {
    std::int32_t form = -1;  // the form's interface object, -1 while closed
    std::unique_ptr<Panel> main;
    std::array<std::unique_ptr<Panel>, kPlotFormPages + 1> pages;
    std::array<std::int32_t, kPlotFormPages + 1> windows{};  // page windows' objects, -1 none
    std::int32_t page = 0;
    std::int32_t pressed = 0;  // main item marked as the page's button
    DevicePtr device;
    std::optional<std::string> name;  // the definition the form was opened for
    std::int32_t named = 0, modified = 0, opened = 0, newDevice = 0, builtIn = 0;
    std::int32_t driverKind = 2;
    float unitShown = 1;
    std::vector<std::int32_t> applyList;
    std::int32_t errorItem = 0;
    InputHandler check = nullptr;
    PlotFormClose closed = nullptr;
    std::vector<DefinitionPair> definitions;
    std::int32_t chosen = -1;      // the list entry chosen on page 7
    std::int32_t buttonState = 0;  // the main panel state last set
    // Page 2: the colour entry edited and the values entered for it.
    std::int32_t colourEntry = 0;
    std::array<float, 4> penValues{};
    std::array<std::int32_t, 3> components{};
    // Page 4: the width entry edited.
    std::int32_t widthEntry = 0;
    // The text an edit held when Enter completed it (before the toolkit's
    // numeric field bounded it), read by the page handlers.
    std::int32_t typedKey = 0;
    std::string typedText;
};
extern PlotFormState PLOTFORM;

// Stored for the next opening: the caller's input handler (removed while the
// form is open) and what is called after the form has closed.
void PLT_form_SetCallbacks(InputHandler check, PlotFormClose closed);
// Opens the form from the named definition (null: the built-in device) on
// the given page (1..9), unless a form is open already.
void PLT_form_Open(const char* name, std::int32_t page);
std::int32_t PLT_form_Init(InterfaceObject* record);
std::int32_t PLT_form_Quit(std::int32_t word);
std::int32_t PLT_form_Event(RawEvent* raw, std::int16_t* word);
std::int32_t PLT_form_Close();
// Applies the current page and shows page (pressed: the main item marked).
// -1 when an entry of the current page was refused (the page stays).
std::int32_t PLT_form_ShowPage(std::int32_t pressed, std::int32_t page);
// Reads the apply list's entries again: 0, or -1 at the first refused one.
std::int32_t PLT_form_Apply();
void PLT_form_UpdateButtons();
// 0 saved, -1 not (the message line says why).
std::int32_t PLT_form_Save();
// Driver kind 1..11 of a device type.
std::int32_t PLT_form_DriverKind(const char* type);
// Multiplies every length of the device the definition file holds by factor.
void PLT_form_ScaleLengths(OutputDevice* device, double factor);
void PLT_form_ToFileUnits(OutputDevice* device);
void PLT_form_ShowMessage(const char* text);
void PLT_form_AddApplyItem(std::int32_t key);
Panel* PLT_form_PagePanel();

// Pages 7 to 9.
void PLT_form_ShowDeviceList();
std::int32_t PLT_form_DeviceListItem(std::int32_t item, std::int32_t mode);
void PLT_form_ShowSaveAs();
std::int32_t PLT_form_SaveAsItem(std::int32_t item, std::int32_t mode);
void PLT_form_ShowTemplates();
std::int32_t PLT_form_TemplateItem(std::int32_t item, std::int32_t mode);

// ---- pages 1 to 6 (plot/formpage.cpp) ----
void PLT_form_ShowDevicePage();
void PLT_form_ShowColourPage();
void PLT_form_ShowOutputPage();
void PLT_form_ShowWidthPage();
void PLT_form_ShowPaperPage();
void PLT_form_ShowJobPage();
// Item handlers: mode 0 apply, 1 event. 0, or -1 for an item the page lacks.
std::int32_t PLT_form_DeviceItem(std::int32_t item, std::int32_t mode);
std::int32_t PLT_form_ColourItem(std::int32_t item, std::int32_t mode);
std::int32_t PLT_form_OutputItem(std::int32_t item, std::int32_t mode);
std::int32_t PLT_form_WidthItem(std::int32_t item, std::int32_t mode);
std::int32_t PLT_form_PaperItem(std::int32_t item, std::int32_t mode);
std::int32_t PLT_form_JobItem(std::int32_t item, std::int32_t mode);
// A number of the current page within its field's bounds: 0, or -1 refused
// (the item becomes the error item, nothing is written).
std::int32_t PLT_form_ReadNumber(std::int32_t item, std::int32_t mode, double& value);
std::int32_t PLT_form_ReadInteger(std::int32_t item, std::int32_t mode, std::int32_t& value);
// The item's text, trailing blanks cut; an empty text is none.
std::optional<std::string> PLT_form_ReadText(std::int32_t item, std::int32_t mode);
// The unit factor becomes factor, every length rescaled: 0, or -1 for a factor
// that is no number above 0 (nothing changes).
std::int32_t PLT_form_ChangeUnit(double factor);
const char* PLT_form_UnitText(double factor);
void PLT_form_ShowColourEntry(std::int32_t entry);
void PLT_form_ShowColourKind();
void PLT_form_ShowBlackWhiteItems();
void PLT_form_ShowPreview();
// The fractions of a grid cell (depth 8, 4 or 2 bits) and the cell of a
// colour of components 0..99.
void PLT_form_GridColour(std::int32_t index, std::int32_t depth, float rgb[3]);
std::int32_t PLT_form_GridIndex(const float rgb[3], std::int32_t depth);
// A pick of the colour grid's cell: its colour into the entered components.
void PLT_form_PickGridCell(std::int32_t index, std::int32_t depth);
// Page 2's colour grid: 2^depth cells of the colours PLT_form_GridColour
// gives, drawn in its own colours; the preview beside it shows the entered
// colour, and the grid's cell of that colour is framed.
inline constexpr std::int32_t kPlotGridDepth = 8;
inline constexpr std::int32_t kPlotGridColumns = 32;
inline constexpr std::int32_t kPlotGridSegment = 55260, kPlotPreviewSegment = 55250;
// The grid's and the preview's boxes in description units (x0, y0, x1, y1).
inline constexpr float kPlotGridBox[4] = {2, 32, 62, 44};
inline constexpr float kPlotPreviewBox[4] = {66, 32, 98, 44};
void PLT_form_DrawColourGrid();
// The grid cell under a device point while page 2 is shown, else -1.
std::int32_t PLT_form_GridCellAt(float x, float y);
void PLT_form_ShowWidthEntry(std::int32_t entry);
// Width entry 0..20: its label, code, width and bounds (none: null).
struct WidthEntryRef {
    const char* label = "";
    std::int32_t* code = nullptr;
    float* width = nullptr;
    float* lower = nullptr;
    float* upper = nullptr;
};
WidthEntryRef PLT_form_WidthEntry(OutputDevice* device, std::int32_t entry);
std::string PLT_form_FormatWidthEntry(OutputDevice* device, std::int32_t entry);
std::string PLT_form_FormatColourEntry(const OutputDevice* device, std::int32_t entry);
void PLT_form_ShowDeviceItems();
void PLT_form_ShowOutputItems();
void PLT_form_ShowPaperItems();
void PLT_form_ShowJobItems();

// Closes an open form without callbacks and clears the state (tests).
void PLT_form_ResetState();
