// plot/job.h — plot jobs and the batch plotting run.
//
// A job plots each sheet of a list (a base drawing and the overlays that
// follow it) once per copy on the device of the request; every job leaves a
// job file (plot/msg.h). The batch run:
//   kvdraft -plt -l FILE     plot a list file     (-lr FILE: remove it after)
//   kvdraft -plt -s TEXT     plot by selection: "dr<drive> di<directory|*>
//                            fi<field|*> id<identifier pattern> cp<unit multiplier> vw<view>"
//   kvdraft -plt -spool DIR [SECONDS]  plot every "*.plt" list file arriving in DIR
//   kvdraft -plt -v          version line
#pragma once

#include "files/head.h"

#include <string>
#include <vector>

#include "plot/dev.h"
#include "plot/list.h"
#include "plot/out.h"

// The drawing entry of a list-file drawing: drive, directory, directory-file
// name and identifier, the rest blank, for the drawing check and load.
void PLT_job_EntryOf(const PlotDrawingEntry& e, std::uint8_t entry[kDrawingEntryBytes]);

struct OutputDevice;

// How one job runs: the copy index, the list-plot device (plotting by
// selection), the display driver over the device's methods, the
// display-layer plot mode (2 and 3: the built-in default devices 0 and 1),
// the plotted area of a plot of what the display shows (drawing units: its
// lower left corner and size, framed on the paper as a sheet's area; width 0:
// none), and, for a plot of what the display layer shows, the function that
// draws it (else each drawing of the sheet is loaded and drawn).
struct JobOptions {
    int copyIndex = 0;
    bool listPlot = false;
    bool display = false;
    int displayMode = 0;
    float x = 0, y = 0, width = 0, height = 0;
    void (*draw)() = nullptr;
    int view = 0;  // a list plot's view record (0 none)
};
// The device file of plotting by selection, under the installation's plot
// directory, and the output naming of its plots: a drawing path holding the
// marker is the output's name with the marker replaced.
inline constexpr const char* kListPlotDevice = "listplot.dev";
// The most copies a run makes of a sheet (a device's maximum copies lower it).
inline constexpr int kMostCopies = 999;
inline constexpr const char* kListPlotMarker = ":\\plin\\";
inline constexpr const char* kListPlotReplacement = ":\\plou\\";

// One job (one copy of the sheet list[first, last)): device set up, passes,
// title lines, close, post command and job status; copies may become 1 (a
// post-processing command makes the copies). 0 plotted, 1 a drawing failed or
// the plot was cancelled, -1 no device.
// Makes the following plots measure instead of drawing: each job stores the
// device x and y of the paper's corners (0, 0) and (width, height) into
// extents (four floats) and sends nothing to the device; null plots again.
void PLT_job_MeasureExtents(float* extents);
// The preview switch: while it is on, every job goes through the display
// driver into the preview window (plot/prev.h) and the device's paper is
// shown there; one copy, and no output file, job file, control method or
// post-processing command.
void PLT_job_SetPreview(bool on);
bool PLT_job_Previewing();
// Whether a job of the last PLT_job_PlotDrawing run failed or was refused.
bool PLT_job_RunFailed();

int PLT_job_RunJob(const PlotRequest& request, std::vector<PlotListNode>& list, std::size_t first, std::size_t last,
                   const JobOptions& options, int& copies);

// The steps of a job. PLT_job_Setup creates the device (the request's, the
// list-plot device, or a built-in default one), opens the job file and, for
// copy 0, the control method's job (which may change copies; at most the
// device's maximum copies are made); makes it the current device, starts its
// output (begin) and shows the job's header lines. 0 set up; 1 the device's
// output could not be begun (the job is still finished, as failed); -1 no
// device or the control method refused (message 4; nothing to finish).
// PLT_job_PlotSheet draws one pass of the sheet list[first, last): each
// drawing loaded with its settings, the base drawing framed, its overlays and
// format drawing after it; the display list is off and the overlay
// colour-code words are the device's while it runs. PLT_job_Finish ends the
// job: the end line, the driver's end, the output closed, the post-processing
// command, the job status, the device destroyed; 0 plotted, 1 failed or
// cancelled.
struct PlotJob {
    DevicePtr device;
    std::string jobFile;
    PlotDrawingKey key;  // the base drawing, as the device's job node
    bool failed = false;
    int copies = 1;      // 1 after a device with a post-processing command
    // The base drawing's settings as its sheet was plotted (its plotter and
    // scale name it in the title block); framed false until it was drawn.
    PlotSettings sheetSettings;
    bool framed = false;
};
int PLT_job_Setup(PlotJob& job, const PlotRequest& request, const JobOptions& options, int& copies,
                  const std::vector<PlotListNode>& list, std::size_t first, std::size_t last);
int PLT_job_PlotSheet(PlotJob& job, const std::vector<PlotListNode>& list, std::size_t first, std::size_t last,
                      const JobOptions& options);
int PLT_job_Finish(PlotJob& job);
// Loads a drawing of a sheet (the installed loader): 0 loaded. For a base
// drawing (mode 0) settings become the 60-byte settings block of the loaded
// drawing's header with each field the given settings flag taken from them.
// The entry's role word becomes mode. keep is not used (each drawing is loaded
// with the colours of its own colour record).
int PLT_job_LoadWithSettings(int mode, PlotDrawingEntry& entry, PlotSettings& settings, int keep);
// A line of the running job: appended to its job file and, on the batch
// road, shown through the device's control method. PLT_job_ShowMessage does
// the same with numbered message n (PLT_msg_Print) and its text.
void PLT_job_ShowText(const char* text);
void PLT_job_ShowMessage(int number, const char* text);

// Fits a plotted area of width x height (absolute values) to the device's
// paper: with the fit switch the output scale and centring offsets, with the
// centre switch only the offsets (a negative one widens the paper); then the
// plotted-area size. A non-zero mode only checks. 0, or -1 for a zero side.
int PLT_job_SetScale(OutputDevice& device, int mode, float width, float height);


// The frame of a sheet from its settings: the area (origin, width and
// height; a plotter of the catalogue named by the settings gives its paper
// in mode 0, its plotting area in mode 2, the format drawing's), widened by
// the device's margins and turned by the rotation, is fitted to the paper
// (PLT_job_SetScale) and its lower left corner placed at the margins. The
// model scale is drawing units per inch. 0, or the error of PLT_job_SetScale
// (-1: no area, nothing changed).
int PLT_job_ComputeFrame(OutputDevice& device, int mode, PlotSettings& settings, double modelScale);

// 0, or -1 when a job cannot be set up (the rest of the list is not plotted).
int PLT_job_PlotDrawing(int interactive, const PlotRequest& request, std::vector<PlotListNode>& list);
// 0 plotted, 1 a plot failed, -2 when the list file cannot be read. With
// remove, a list that plotted is removed (-1 when it cannot be) and one whose
// plot failed is kept under its name with kFailedListSuffix after it.
inline constexpr const char* kFailedListSuffix = ".failed";
int PLT_job_PlotFile(const char* name, int remove);
// Polls directory every seconds until a stop is asked (SIGINT, SIGTERM or
// PLT_job_StopSpooler); plots the first list file not yet failed. At most
// polls polls when polls > 0 (tests). 0 when stopped.
int PLT_job_RunSpooler(const char* directory, int seconds, int polls = 0);
void PLT_job_StopSpooler();

// Plots every drawing the selection text names (or the one entry given):
// directory "*" every drawing directory of the drive, field "*" every
// directory file, an identifier pattern ('?' any character) the drawings that
// match; each on the list-plot device, once. 0; 1 when a drawing was refused
// or failed; -1 when nothing is given or the drive cannot be listed.
int PLT_job_PlotSpec(const char* spec, const PlotDrawingEntry* entry, int interactive);

// ---- interactive start (plot/job.cpp) ----

// Display-layer plot mode: 0 none; 1 the request's device, 2 and 3 the
// built-in default devices 0 and 1. Non-zero only while an interactive plot runs.
extern int PlotDisplayMode;
struct PlotOptions {
    std::int32_t mode = 1;
    std::int32_t objectOne = 1;  // plot the interface object 1
    std::int32_t topLevel = 1;   // plot the top-level objects
};
// Plots what the display layer shows on the request's device, copies times
// (once with a post-processing command): the display hands every primitive
// to the plot output while the plot runs. What the view window shows (the
// window of the current screen-menu button: its field about its centre) is
// framed on the paper as a sheet's area is. 0, or -1 when the first job
// cannot be set up.
int PLT_job_StartInteractive(const PlotRequest& request, const PlotSettings* settings, const PlotDrawingEntry& entry,
                             const PlotOptions* options);
// Which interface objects are plotted: the top-level ones, else object 1,
// else the current screen-menu button's; shown and not hidden. The handles
// chosen go to the display layer ("plot_window <handle>").
int PLT_job_SelectPlotWindow(std::int32_t object);
// The plot window of an interactive run: the plot target set (the element
// display draws into the plot output), the window's size read from the display
// layer ("w,h"; the smaller side is the window unit), and, unless mode is
// neither 0 nor 1, the interface object 55001 made under the root (a
// rectangle -1..1). 0; -8 when the object exists; -6 when it cannot be made.
inline constexpr std::int32_t kPlotWindowObject = 55001;
struct PlotWindowState {
    int open = 0;
    std::int32_t savedTarget = 0;
    long width = 0, height = 0, unit = 0;
};
extern PlotWindowState PLOTWINDOW;
int PLT_job_OpenWindow(int mode);
// The plot window object 55001 under the root of the interface objects:
// 0 made; -8 when it exists; -6 when it cannot be made.
int PLT_job_CreateWindowObject();
// Ends a run: the object 55001 destroyed, the plot target put back. 0.
int PLT_job_EndRun();
// What draws the plot of an interactive start (the display's redraw by default).
void PLT_job_SetInteractiveDraw(void (*draw)());
// The start-up of a batch run: the batch graphics layer, the text markup
// characters, the globals, the drawing store's start-up state and the
// default text, as an interactive start sets them. 0, or -1 when the store
// cannot start.
int PLT_job_InitBatch();
// The batch run's plot window: its title (number 64), the root of the
// interface objects over (-1, -1) .. (1, 1), the line styles. 0.
inline constexpr int kBatchWindowNumber = 64;
int PLT_job_InitWindow();
// The exit status of the batch run: 0 plotted, 1 usage, an unreadable list or a failed job.
int PLT_job_RunBatch(int count, const char* program, const char* const* arguments);

// The drawing loader of the jobs (the drawing files' loader by default).
using PlotDrawingLoader = int (*)(const PlotDrawingEntry& entry);
void PLT_job_SetLoader(PlotDrawingLoader loader);
// Loads a drawing of a plot through the installed loader: 0 loaded.
int PLT_job_LoadDrawing(const PlotDrawingEntry& entry);

// ---- plots started from a form (plot/job.cpp) ----

// A plot of the current drawing from a form (the list plot's preview and its
// direct plot): the interactive state kept around it as PLT_job_PlotCurrent
// keeps it, with the form's abort poll and progress line. The abort poll
// stops the plot when the operator's input holds the cancel text (a string
// event); the progress line turns a mark after its text every 8th call, in
// the message area (mode 1), closed again after the plot; the job's lines go
// to the log and the job file (message outputs 3). The result of
// PLT_job_PlotDrawing, 1 when the plot was cancelled.
inline constexpr const char* kFormCancelText = "PLOT_STOP";
inline constexpr const char* kFormProgressText = "Plotting";
struct FormPlotState {
    int counter = 0;    // 0..4: the pending input is read at 0 (and for every poll of another kind than 2)
    int cancelled = 0;  // the cancel text was read: every later poll answers 1
    int calls = 0, turn = 0;
    int shown = 0;      // the progress line is in the message area
    // The current drawing is being plotted: the progress line stays off (a
    // message area opened while the plot holds the display would leave its
    // window behind over the drawing area).
    int current = 0;
    std::string line;
};
extern FormPlotState FORMPLOT;
int PLT_job_PlotCurrentFromForm(const PlotRequest& request, std::vector<PlotListNode>& list);
// Kind 1 between primitives and at the end, 2 inside a primitive: 1 stop, 0 go on.
int PLT_job_FormAbortPoll(int kind);
void PLT_job_FormProgress();

// ---- access check and title block (plot/job_access.cpp) ----

// How a drawing is found for the access check: 0 with its state word and
// owner (8 characters), or non-zero when it cannot be found or read.
using PlotAccessLookup = int (*)(const PlotDrawingEntry& entry, int& state, std::string& owner);
void PLT_job_SetAccessLookup(PlotAccessLookup lookup);
// Asks the user for the owner's name (null: no dialog, the drawing is refused).
using PlotOwnerPrompt = std::string (*)(const std::string& prompt);
void PLT_job_SetOwnerPrompt(PlotOwnerPrompt prompt);
// 0 allowed, -1 refused, -2 refused because the drawing cannot be found.
int PLT_job_CheckAccess(const PlotDrawingEntry& entry);
// The user is the account's (never a setting); the privileged user comes from
// the setting KVDRAFT_PLOT_ADMIN. 0 allowed, -1 no user name, -2 user differs.
int PLT_job_CheckUser(const std::string& owner);
int PLT_job_AskOwner(const std::string& prompt, const std::string& owner);
// Month and day of a stored day of the year in the stored year (two digits,
// 19xx above 50, else 20xx): leap years have a 29 February. 0, 0 outside the year.
void PLT_job_MonthDay(int year2, int dayOfYear, int& month, int& day);
// The title-block lines the device's switches ask for.
std::vector<std::string> PLT_job_TitleLines(const std::string& jobText, const std::vector<PlotListNode>& sheet,
                                            const struct OutputDevice& device);
// The title block of a sheet: its lines (PLT_job_TitleLines) shown as job
// lines after the sheet's drawings. 0.
int PLT_job_DrawTitleBlock(const std::string& jobText, const std::vector<PlotListNode>& sheet,
                           const struct OutputDevice& device);
