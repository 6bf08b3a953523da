// files/plot.h — the plot frame of a drawing: the rectangle a plot shows,
// kept in the header at offsets 170 to 229 (`PlotFrame`), and the ways of
// making it from sizes, a window, the view, the extents or two frame lines.
// The frame command with its method menu and value readers is plotcmd.cpp.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "common/event.h"
#include "common/types.h"
#include "files/cmd.h"
#include "files/services.h"
#include "store/drawing.h"
#include "toolkit/list.h"

struct Panel;
struct InterfaceObject;

inline constexpr int kFrameHeaderOffset = 170;
inline constexpr int kFrameBytes = 60;
inline constexpr std::int16_t kNoPlotter = 99;
inline constexpr float kFrameTolerance = 1e-3f;  // model units, and radians
inline constexpr float kFrameBound = 10000.0f;   // the corner's and sizes' limit

// Byte offsets within the frame (header offset = 170 + offset).
namespace pframe {
inline constexpr int kPresent = 0;     // u16: 1 a frame is made
inline constexpr int kKept2 = 2;       // 2 bytes no frame method writes
inline constexpr int kRotation = 4;    // f32 radians
inline constexpr int kCornerX = 8;     // f32: the reference (lower-right) corner
inline constexpr int kCornerY = 12;
inline constexpr int kFrameScale = 16; // f32
inline constexpr int kKept20 = 20;     // 4 bytes no frame method writes
inline constexpr int kPlotScale = 24;  // f32
inline constexpr int kHeight = 28;     // f32, along the turned y axis
inline constexpr int kWidth = 32;      // f32, along the turned x axis
inline constexpr int kChooser = 36;    // u16: 0 or 1
inline constexpr int kPlotter = 38;    // u16: 99 none
inline constexpr int kName = 40;       // 20 bytes
inline constexpr int kNameBytes = 20;
}  // namespace pframe

struct PlotFrame {
    std::uint8_t bytes[kFrameBytes] = {};
};

// Every byte 0, the name 18 blanks (and two zero bytes), present 1, both
// scales 1.0, plotter 99.
void DWF_plot_ResetFrame(PlotFrame& f);
float DWF_plot_Real(const PlotFrame& f, int offset);
void DWF_plot_SetReal(PlotFrame& f, int offset, float v);
std::int16_t DWF_plot_Word(const PlotFrame& f, int offset);
void DWF_plot_SetWord(PlotFrame& f, int offset, std::int16_t v);
// The plotter map's name: 20 blanks, then up to 19 characters of name.
void DWF_plot_SetPlotterName(PlotFrame& f, const char* name);

// The current drawing's frame out of its header, and back: the header keeps
// its own bytes at 172-173 and 190-193 (the older layout's counts), which no
// frame method writes. A clear writes a frame of none: every value 0, the
// name 20 blanks, plotter 99, present 0.
void DWF_plot_LoadFrame(PlotFrame& f);
void DWF_plot_StoreFrame(const PlotFrame& f);
void DWF_plot_ClearFrame();

// A frame line: unit normal, distance and its ends' parameters; an end is
// (nx·c + ny·t, ny·c - nx·t).
struct FrameLine {
    float nx = 0, ny = 0, c = 0, t1 = 0, t2 = 0;
};

// The frames of the methods, each from a reset frame; rotation = -view angle.
// 0; 1 no frame (the sizes out of 0.0001..10000, nothing dragged, an empty
// box, lines that are parallel or not at right angles).
std::int16_t DWF_plot_FrameFromSizes(PlotFrame& f, float viewAngle, float x, float y, float height, float width);
// A window dragged from a to c in the view turned by viewAngle: the corner is
// (c.x, a.y). 1 when nothing was dragged (a second point is then asked).
std::int16_t DWF_plot_FrameFromWindow(PlotFrame& f, float viewAngle, const float a[2], const float c[2]);
// The second point of a window whose corner is set: 0; 1 a width or height
// not above 0 (message 40).
std::int16_t DWF_plot_FrameSecondPoint(PlotFrame& f, float viewAngle, const float p[2]);
// The view of scale s, size (w, h) and centre (cx, cy), turned by a: its
// lower-right corner when not turned.
void DWF_plot_FrameFromView(PlotFrame& f, float s, float w, float h, float cx, float cy, float a);
// The box of the extents: 1 when it holds nothing (min above max).
std::int16_t DWF_plot_FrameFromBox(PlotFrame& f, float minX, float minY, float maxX, float maxY);
std::int16_t DWF_plot_FrameFromLines(PlotFrame& f, const FrameLine& first, const FrameLine& second);
// The pairs of lines that meet at right angles at the point (within the
// tolerance): the number of line indices written to pairs (two per pair, at
// most capacity).
int DWF_plot_FindCornerPairs(int count, const FrameLine* lines, const float point[2], int* pairs, int capacity);
// Whole degrees, minutes and seconds of an angle in degrees (the degrees
// negative for a negative angle).
void DWF_plot_SplitDegrees(double degrees, double parts[3]);

// --- The text of a plot job, one row per line ----------------------------------
inline constexpr int kJobTextRowBytes = 288;
// What a tab shows as.
inline constexpr char kJobTextTab[7] = "      ";

// The number of lines of the text (lines end at a line feed; a last line
// without one counts when it is not empty).
int DWF_plot_JobTextLines(const char* text, std::size_t length);
// Line n (from 0) into row: the control characters after the line feed
// before it skipped, ended early by a carriage return, tabs shown as
// kJobTextTab, cut at the row's capacity (287 characters and a terminator).
// The row's length, or -1 when the text has no line n (row empty).
int DWF_plot_JobTextRow(const char* text, std::size_t length, int n, char row[kJobTextRowBytes]);

// --- The plot report program ------------------------------------------------------
// The setting that names the program, and the names it is looked for under
// in the program's own directory when the setting is not there.
inline constexpr const char* kReportProgramSetting = "KVDRAFT_PLOT_REPORT";
inline constexpr const char* kReportProgramNames[2] = {"kvplotrep", "kvreport"};
inline constexpr std::int16_t kReportNotStarted = 53;

// The report program's path: the setting's, else one of the two names in
// the directory of the running program, when that file can be run; "" none.
std::string DWF_plot_ReportProgram();
std::int16_t DWF_plot_ProgramPresent();
// Starts the program detached on the report, its arguments exactly (the
// program, the report path) and no shell between: 0; 53 it could not be
// started (the report file is kept).
std::int16_t DWF_plot_StartProgram(const char* reportPath);

// --- The plot frame command (plotcmd.cpp) -------------------------------------
// The plot sub-command of the drawing-file command is command 19: its messages
// are section 19.
inline constexpr std::int16_t kPlotSection = 19;
// Messages of section 19 the frame shows (field messages) and its menus (line
// messages; a menu's number is its key group).
namespace pmsg {
inline constexpr std::int16_t kNotHere = 7, kCorner = 11, kHeight = 13, kWidth = 15, kFewLines = 20,
                              kNotCandidate = 21, kNoPair = 22, kNotListed = 23, kNoPlotter = 26,
                              kAskStore = 34, kHeightDropsPlotter = 36, kWidthDropsPlotter = 37,
                              kEmptyWindow = 40, kRotation = 41, kPlotScale = 42, kFrameScale = 43,
                              kAskStoreEnd = 44, kAskClear = 45, kNoExtents = 56, kNotRightAngle = 57,
                              kTooManyLines = 58, kNotAdded = 48, kPlotting = 49, kMemberFirst = 50,
                              kNoDevices = 52, kNotFinished = 53, kJobsNotListed = 29;
inline constexpr std::int16_t kMenuPlot = 1, kMenuMethods = 2, kMenuForm = 3, kMenuClear = 4, kMenuMap = 6,
                              kMenuCancel = 8, kMenuStore = 9, kMenuCollect = 12;
}  // namespace pmsg

// The frame command's state: the working frame, the pending message (shown
// with the next prompt, cleared after the next input), the view whose angle
// the methods read, the dialogue's form selection byte and the hand-over to
// the list plot (the options-block flag, the frame and the current entry).
struct PlotFrameState {
    PlotFrame frame;
    std::int16_t pending = 0;
    std::int32_t view = -1;
    std::int16_t formSelection = 0;
    std::int16_t optionsFlag = 0;
    PlotFrame optionBlock;
    std::uint8_t optionEntry[kDrawingEntryBytes] = {};
    bool ended = false;  // a command selection or the end of input was met
};
extern PlotFrameState PLOTFRAME;
void DWF_plot_ResetFrameState();

// The whole command: the frame out of the header; with none the method menu
// (key group 2, keys 1-6); then the dialogue. 512 when a command selection
// (or the cancel key in the menu) ended it, else the dialogue's result; done
// 1 only when the frame was stored and the dialogue finished.
std::int16_t DWF_plot_FrameCommand(std::int16_t& done);
// The methods: 0 a frame was made, else the menu is shown again.
std::int16_t DWF_plot_FrameByPlotter();
std::int16_t DWF_plot_FrameBySizes();
std::int16_t DWF_plot_FrameByLines();
std::int16_t DWF_plot_FrameByWindow();
std::int16_t DWF_plot_FrameFromViewCommand();
std::int16_t DWF_plot_FrameFromExtents();
// The two value readers; from form 1 when the dialogue asks. 0 taken (or
// kept), 1 cancelled.
std::int16_t DWF_plot_ReadPoint(int fromForm, CommandEvent& ev, float& x, float& y, float minimum, float maximum);
std::int16_t DWF_plot_ReadValue(int fromForm, int step, CommandEvent& ev, float& value, float minimum, float maximum);
// The angle of the view remembered by the menu (attribute 23), 0 without one.
float DWF_plot_ViewAngle();
// The frame lines of the models the extents walk: lines of style 7 shown on
// screen, at most capacity; -1 when there are more.
int DWF_plot_CollectFrameLines(FrameLine* lines, ElementHandle* handles, int capacity);

// --- The frame dialogue and the plotter choice (plotdlg.cpp) --------------------
// The name text of no plotter: a frame whose name begins otherwise has one.
inline constexpr char kNoPlotterText[13] = "            ";
bool DWF_plot_PlotterChosen(const PlotFrame& f);
// The dialogue over the working frame: form actions (key group 3: 1 rotation,
// 2 corner, 3 frame scale, 4 plot scale factor, 5 plotter, 6 height, 7
// width), clear (group 4 key 1), store (group 9: 1 store, 2 store and end, 3
// hand to the list plot, 4 end), each confirmed by no data. 512 after a
// command selection, else 0; done 1 only when stored and finished.
std::int16_t DWF_plot_FrameDialogue(std::int16_t& done);
// Keeps the screen menu's selection (the item shown and whether item 8 is
// shown), the current view (the screen menu's current button) and its
// centre, zoom, angle and rectangle, given back when the frame form closes.
void DWF_plot_SaveViewState();
struct FrameViewState {
    bool saved = false;        // the view's attributes were read
    std::int32_t item = 0;     // the shown arrangement (-1 none; 0 also without a screen menu)
    std::int32_t has8 = 0;     // item 8 was shown
    std::int32_t view = -1;
    float centre[2] = {};
    float zoom = 0, rotation = 0;
    float rect[4] = {};
};
extern FrameViewState FRAMEVIEW;

// The dialogue's form (description kFrameForm) below the view: its items by
// key. A click on a value item makes it the next form action (no data);
// the unit shows only.
inline constexpr const char* kFrameForm = "kvplotfr";
namespace pform {
inline constexpr std::int32_t kRotation = 1, kUnit = 2, kFrameScale = 3, kPlotScale = 4, kPlotter = 5,
                              kCornerX = 6, kCornerY = 7, kHeight = 8, kWidth = 9, kScaledHeight = 10,
                              kScaledWidth = 11;
}
struct FrameFormState {
    std::int32_t form = -1;  // -1 while no form is open
    std::unique_ptr<Panel> panel;
};
extern FrameFormState FRAMEFORM;
// The form action a click on item key asks for (0 none): 1 rotation, 2 the
// corner (items 6, 7), 3, 4, 5 as their items, 6 the height (8, 10), 7 the
// width (9, 11).
std::int16_t DWF_plot_FormAction(std::int32_t key);
std::int32_t DWF_plot_FrameFormInit(InterfaceObject* record);
// The form's listener: a click on a value item sets the form selection byte
// and reports no data (0); other events of the panel are taken without a
// class (0); -1 for events that are not the panel's.
std::int32_t DWF_plot_FrameFormEvent(RawEvent* raw, std::int16_t* classWord);
// Fills every item from the working frame.
void DWF_plot_FrameFormTexts();
// The short name of the drawing unit (drawing units per inch): "in", "ft",
// "mm", "cm", "m", else "units".
const char* DWF_plot_UnitText(double unitsPerInch);
// The plotter item's text: "No plotter: own size" without one; the stored
// name and " (not listed)" when the catalogue has no plotter of that name and
// number; else the catalogue's name in 20 characters and one of two 12-
// character suffixes, kPaperSuffix, or kFormatSuffix (format set, the chooser
// word 0: the frame is the format drawing's, at full size). format tells which.
inline constexpr char kPaperSuffix[13] = "  paper     ";
inline constexpr char kFormatSuffix[13] = "  format    ";
std::string DWF_plot_PlotterText(const PlotFrame& f, bool& format);
// The view below the busy flag, the screen-menu pad hidden, item 8 hidden and
// item 0 shown where the saved selection was another, over the form: x -1..1,
// y from the form's top edge to 1 (left as it is without a form).
void DWF_plot_PlaceViewAboveForm();
// Closes the form (when open) and gives the view and the selection back.
void DWF_plot_CloseFrameForm();
// The frame shown in the view (the preview of the toolkit), and taken away.
void DWF_plot_ShowFramePreview(const PlotFrame& f);
// The plotter choice on the plotter map: 0 done (the picked plotter taken
// into the working frame, or none picked), 1 cancelled, no plotter or no
// map (message 26).
std::int16_t DWF_plot_ChoosePlotter();
// The plotter map: a window over the drawing area with each plotter of the
// catalogue in use at its position, labelled by name (or by number), one
// segment each; moving over one highlights it, a press on it picks it and
// reports no data. `PLOTTERMAP` holds the window, the hit table (catalogue
// indexes), the highlighted item and the pick.
struct PlotterMap {
    std::int32_t window = -1;
    std::vector<std::int32_t> hits;
    std::int32_t highlighted = -1;  // hit-table row under the pointer; -1 none
    std::int32_t armed = -1;        // hit-table row a press picks; -1 none
    std::int32_t picked = -1;       // catalogue index picked; -1 none
    std::int16_t pickedFlag = 0;
    std::int16_t byNumber = 0;      // the chooser mode word: labels by number
};
extern PlotterMap PLOTTERMAP;
std::int16_t DWF_plot_OpenPlotterMap();
std::int16_t DWF_plot_DrawPlotterMap();
std::int32_t DWF_plot_PlotterMapEvent(RawEvent* raw, std::int16_t* classWord);
void DWF_plot_ClosePlotterMap();
// The segment key of a hit-table row: a tag in the top byte, then the row.
std::int32_t DWF_plot_PlotterMapKey(std::int32_t hit);
// Catalogue entry index into the frame: rotation -viewAngle, height and
// width the paper's in drawing units, its name (19 characters at most after
// 20 blanks) and number. 0; 1 no such entry.
std::int16_t DWF_plot_TakePlotter(PlotFrame& f, std::int32_t index, float viewAngle);
// Forgets the cached plotter count (tests).
void DWF_plot_ResetPlotterCount();

// --- The plot menu, the device list and the list plot (plotmenu.cpp) -----------
// The plot list: the drawings collected (the first with the frame the frame
// dialogue handed over), the main rows, the device and copies they are
// plotted with, the pending message of the collecting loop, the plots made.
struct PlotListState {
    std::vector<FilesPlotDrawing> drawings;
    std::int32_t mainRows = 0;
    std::int32_t window = -1;        // the plot list window; -1 closed
    std::int16_t memberMode = 0;     // 1: picks are further members of the sheet before them
    std::int16_t patternMode = 0;    // 1: a typed text is the catalogue's pattern
    std::int16_t state = 0;          // the collecting loop's: 0, 2, 3 catalogue, 1 directory files, 4 directories
    bool removed = false;            // a row was just taken out by a pick in the plot list
    char pattern[21] = {};           // the pattern text (at most 20 characters)
    std::string device;
    std::int32_t copies = 1;
    std::string jobText;
    std::int16_t pending = 0;
    std::int32_t plotted = 0;
};
extern PlotListState PLOTLIST;
// The plot list window's callbacks: a row's text (the drawing's locator and
// identifier, main row or member, its sheet number), and a pick that takes
// the row out (a main row with the members after it).
std::int32_t DWF_plot_ListRowText(std::int32_t row, const char*& text, ListRowAttributes& flags, std::int32_t listId);
std::int32_t DWF_plot_RemoveRow(std::int32_t row, std::int16_t* classWord, std::int32_t listId);
// Menus of the collecting loop besides the list's work (kMenuCollect): the
// left list's pages and the pattern key, and the member mode.
inline constexpr std::int16_t kMenuListPages = 15, kMenuMembers = 16;
void DWF_plot_ResetMenuState();

// The plot menu (key group 1: 1 the plot frame, 2 a list plot, 3 the job
// queue; 8/1 ends): 512 after a command selection, else 0; done 1 when the
// frame was stored and finished. Allowed 0 refuses the frame (message 7).
std::int16_t DWF_cmd_PlotMenu(std::int16_t allowed, std::uint8_t entry[kDrawingEntryBytes], std::int16_t& done);
// Line 3: where the drawing is stored (drive, directory, directory file and
// the identifier's fields); the device picked for the list plot.
void DWF_cmd_ShowDrawingLocation(const std::uint8_t entry[kDrawingEntryBytes]);
void DWF_cmd_ShowPlotDevice();
// The device list: 0 with the picked definition file's path in name; 1 none
// listed (message 52) or none picked. The pick is kept for later lists.
std::int16_t DWF_plot_ChooseDevice(std::string& name);
std::string DWF_plot_PickedDevice();
std::string DWF_plot_PickedDescription();
std::int32_t DWF_plot_DeviceRowText(std::int32_t row, const char*& text, ListRowAttributes& flags, std::int32_t listId);
std::int32_t DWF_plot_DeviceRowPicked(std::int32_t row, std::int16_t* classWord, std::int32_t listId);
// The list plot: a device, the options (no data takes them), the collecting
// loop, the plot. 512 after a command selection, else 0.
std::int16_t DWF_plot_ListPlot(const std::uint8_t entry[kDrawingEntryBytes]);
// Drawings picked in the catalogue list of the entry's directory (function
// keys 12: 1 plot, 3 clear and end; 15: pages; a typed page; no data plots).
std::int16_t DWF_plot_CollectList(const std::uint8_t entry[kDrawingEntryBytes]);
// Adds a drawing (a further member of the sheet before it when member): 0;
// -1 a member with no sheet before it (message 50).
std::int16_t DWF_plot_AddDrawing(const std::uint8_t entry[kDrawingEntryBytes], bool member);
// With the whole-sets option a main row brings the further members of its
// drawing set: the drawings of its directory file whose identifiers match
// it in the set field. The members added.
std::int32_t DWF_plot_AddSetMembers(const std::uint8_t entry[kDrawingEntryBytes]);
// Plots the list on its device and empties it: 0; 1 nothing listed or the
// plot failed (message 53).
std::int16_t DWF_plot_Finish();

// The job queue (plot menu key 3): the jobs of the job directory in a list
// (key group 13: 1, 2 pages, 3 choose jobs to cancel, 4 view a job; 14: 1 a
// device's jobs, 2 all, 3 the user's own; 6: 1 list again, 2 end); in choose
// mode picks mark jobs and no data cancels them (a job being plotted stays);
// in view mode a pick shows the job's text. 512 after a command selection,
// 1 when the jobs cannot be listed (message 29), else 0.
std::int16_t DWF_plot_JobQueue();
std::int16_t DWF_plot_ListJobs(std::int32_t page);
std::int32_t DWF_plot_JobRowText(std::int32_t row, const char*& text, ListRowAttributes& flags, std::int32_t listId);
std::int32_t DWF_plot_JobRowPicked(std::int32_t row, std::int16_t* classWord, std::int32_t listId);
// The job text view: a form (description kJobTextForm; items 0 previous
// page, 1 close, 2 next page) with the text's lines in a list over it.
inline constexpr const char* kJobTextForm = "kvjobtxt";
inline constexpr std::int32_t kJobTextPrevious = 0, kJobTextClose = 1, kJobTextNext = 2;
std::int32_t DWF_plot_JobTextInit(struct InterfaceObject* record);
std::int32_t DWF_plot_JobTextClose(std::int32_t word);
std::int32_t DWF_plot_JobTextEvent(RawEvent* raw, std::int16_t* classWord);
// The view's form, its list (-1 none) and its panel (null none).
std::int32_t DWF_plot_JobTextForm();
std::int32_t DWF_plot_JobTextList();
struct Panel* DWF_plot_JobTextPanel();
const std::vector<FilesJob>& DWF_plot_ListedJobs();
std::int16_t DWF_plot_JobQueueMode();
const std::string& DWF_plot_ViewedJobText();
void DWF_plot_ResetJobQueue();
