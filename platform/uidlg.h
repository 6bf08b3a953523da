// platform/uidlg.h — dialogs of the dialog layer: made from the dialog
// templates of a resource file (platform/uifrm.h), run modally or modelessly,
// each by a dialog procedure that receives the messages below; timers, a
// message pump, a file chooser, a list chooser (the printer chooser) and a
// help viewer.
//
// The layer keeps every dialog's state (controls, texts, checks, timers,
// drawing controls as pixel pictures). A front end that shows real dialogs
// (the window layer's, platform/uigtk.h) mirrors that state and reports what
// the person at the screen does; without one the dialogs are headless and the
// scripted operator works them:
//   - steps queued by tests (UI_oper_Step) or read from the event script
//     (UI_dlg_SetStepSource) work the next dialog that is open: type a text,
//     check a box, press a button, choose a file or a list entry, pass n ticks
//     of the timers;
//   - a dialog still open when the steps run out is cancelled, and so is a
//     chooser without its "choose" step.
// Cancelling a dialog sends it UI_WM_SYSCOMMAND with UI_SC_CLOSE; one that is
// still open afterwards is ended (modal: result UI_IDCANCEL) or destroyed.
//
// Coordinates are pixels of the device screen (GW_DEVICE_WIDTH x
// GW_DEVICE_HEIGHT), which the main window shows.
#pragma once

#include <cairo.h>

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

// Messages of a dialog procedure.
inline constexpr std::uint32_t UI_WM_DESTROY = 2;
inline constexpr std::uint32_t UI_WM_PAINT = 15;
inline constexpr std::uint32_t UI_WM_QUIT = 18;
inline constexpr std::uint32_t UI_WM_INITDIALOG = 272;   // lParam: the parameter of the run
inline constexpr std::uint32_t UI_WM_COMMAND = 273;      // wParam: the control id
inline constexpr std::uint32_t UI_WM_SYSCOMMAND = 274;   // wParam: UI_SC_CLOSE
inline constexpr std::uint32_t UI_WM_TIMER = 275;        // wParam: the timer id
inline constexpr std::uint32_t UI_WM_VSCROLL = 277;      // wParam: UI_SB_*, lParam: the spin control's id
inline constexpr std::uint32_t UI_WM_CTLCOLOREDIT = 307; // lParam: the control id; result: a brush, 0 none
inline constexpr std::uintptr_t UI_SC_CLOSE = 0xF060;
inline constexpr std::uintptr_t UI_SB_LINEUP = 0;
inline constexpr std::uintptr_t UI_SB_LINEDOWN = 1;
inline constexpr int UI_IDOK = 1;
inline constexpr int UI_IDCANCEL = 2;

// The main window (the device screen) and the desktop as owners.
inline constexpr int UI_MAIN_WINDOW = 0x1000000;
inline constexpr int UI_DESKTOP = 0;

using UiDialogProc = std::intptr_t (*)(int dialog, std::uint32_t message, std::uintptr_t wParam, std::intptr_t lParam);

struct UiRect {
    int left = 0, top = 0, right = 0, bottom = 0;
};

// ---- running dialogs ----

// Runs the template modally over the owner: the procedure gets
// UI_WM_INITDIALOG with param, then every message until UI_dlg_End. Returns
// the value given to UI_dlg_End (UI_IDCANCEL when cancelled), or -1 when the
// template is missing.
int UI_dlg_Run(int resource, int number, int owner, UiDialogProc proc, std::intptr_t param);
// Creates a modeless dialog: its handle, or 0 when the template is missing.
int UI_dlg_Open(int resource, int number, int owner, UiDialogProc proc, std::intptr_t param);
// Ends a modal dialog with a result (it closes when its procedure returns);
// destroys a modeless one. 0, or -1 for an unknown dialog.
int UI_dlg_End(int dialog, int result);
// Destroys a dialog: the procedure gets UI_WM_DESTROY. 0 or -1.
int UI_dlg_Destroy(int dialog);
// Whether the dialog is open; whether a modal one has ended (it closes once
// its run returns).
bool UI_dlg_IsOpen(int dialog);
bool UI_dlg_Ended(int dialog);
// Sends a message to a dialog's procedure: its result, 0 for an unknown dialog.
std::intptr_t UI_dlg_Send(int dialog, std::uint32_t message, std::uintptr_t wParam, std::intptr_t lParam);
// The dialog's title.
std::string UI_dlg_Title(int dialog);

// ---- controls ----

// Texts: set, read (cut to size - 1 characters), append at the end (a log).
int UI_dlg_SetText(int dialog, int item, const char* text);
int UI_dlg_GetText(int dialog, int item, char* text, int size);
int UI_dlg_AppendText(int dialog, int item, const char* text);
// The longest text the operator may type into an edit control (0: no limit).
int UI_dlg_LimitText(int dialog, int item, int characters);
// Checks and radio buttons: 0 or 1.
int UI_dlg_SetCheck(int dialog, int item, int checked);
int UI_dlg_GetCheck(int dialog, int item);
int UI_dlg_Enable(int dialog, int item, int enabled);
int UI_dlg_IsEnabled(int dialog, int item);
// A spin control's range and position.
int UI_dlg_SetSpin(int dialog, int item, int low, int high, int position);
// A value kept on a control for its dialog procedure.
int UI_dlg_SetProp(int dialog, int item, std::intptr_t value);
std::intptr_t UI_dlg_GetProp(int dialog, int item);
// A brush of a colour (0x00BBGGRR), for UI_WM_CTLCOLOREDIT: its handle (> 0).
int UI_dlg_Brush(std::uint32_t colour);
// 0 or -1 for an unknown dialog or control.

// ---- places ----

// The rectangle of a dialog, of the main window or of the desktop.
int UI_dlg_GetRect(int window, UiRect& rect);
// Moves a dialog (top left corner).
int UI_dlg_Move(int dialog, int x, int y);
// The screen's size in pixels.
void UI_dlg_ScreenSize(int& width, int& height);
// The owner a dialog was made with.
int UI_dlg_Owner(int dialog);

// ---- timers and the pump ----

int UI_dlg_SetTimer(int dialog, int id, int milliseconds);
int UI_dlg_KillTimer(int dialog, int id);
// Posts the quit request that ends a message loop; UI_dlg_TakeQuit tells
// whether one is pending and takes it.
void UI_dlg_PostQuit();
bool UI_dlg_TakeQuit();
// Waits for the next message of the loop of a modeless dialog: UI_WM_TIMER
// with the timer's id (after the procedure got it) or UI_WM_QUIT (the quit
// request). The front end waits for the timers; headless, the next tick is
// asked of the sleeper (the shortest timer's period), then every timer ticks
// once. Returns the message; UI_WM_QUIT also when the dialog has no timer.
std::uint32_t UI_dlg_Wait(int dialog, int& timer);
// Headless waits: the sleeper (tests: none; null restores real sleeping).
void UI_dlg_SetSleeper(void (*sleeper)(int milliseconds));

// ---- drawing controls ----

// A Cairo context on a drawing control's picture (white at first), the
// control's size in width and height; null for an unknown control. The
// front end is told of the change when it is released.
cairo_t* UI_dlg_BeginDraw(int dialog, int item, int& width, int& height);
void UI_dlg_EndDraw(int dialog, int item, cairo_t* cr);
// The picture of a drawing control (for the front end and snapshots), or null.
cairo_surface_t* UI_dlg_Picture(int dialog, int item);
// Text in the screen's face (8 x 16 cells), lines at '\n', tabs to columns of
// 8, inside the rectangle, clipped to it.
void UI_dlg_DrawText(cairo_t* cr, int left, int top, int right, int bottom, const std::string& text);

// ---- choosers and help ----

// The file chooser: 1 with the chosen name in buffer, 0 when cancelled; a
// name that does not fit (size - 1 characters) is refused like a cancel,
// never cut. start is the name offered first (may be empty).
int UI_dlg_ChooseFile(int owner, const char* title, const char* filter, char* buffer, int size);
// The list chooser: 1 with the chosen entry's index, 0 when cancelled.
int UI_dlg_ChooseItem(int owner, const char* title, const std::vector<std::string>& items, int& index);

// One help page: its title, its lines, and the pages it leads to.
struct UiHelpPage {
    std::string file;    // the help file it comes from
    std::string title;
    std::vector<std::string> lines;
    struct Link {
        std::int32_t context = 0;
        std::string text;
    };
    std::vector<Link> links;
};
// Asked for the page of a link the person follows.
using UiHelpNavigator = void (*)(std::int32_t context);
// Shows a page in the help viewer (opened at the first page, modeless).
void UI_dlg_ShowHelp(int owner, const UiHelpPage& page, UiHelpNavigator navigator);
// Closes the help viewer.
void UI_dlg_CloseHelp();
// The person follows a link of the page shown: the navigator is asked.
void UI_dlg_FollowLink(std::int32_t context);

// ---- echo, front end, scripted operator ----

// Headless runs print each dialog's title and answer (null: silent).
void UI_dlg_SetEcho(std::FILE* out);

// One step of the scripted operator.
struct UiStep {
    enum class Kind { type, check, press, choose, ticks } kind = Kind::press;
    int item = 0;      // type, check, press
    int value = 0;     // check: 0/1; ticks: how many
    std::string text;  // type, choose
};
// Parses "type ID TEXT", "check ID 0|1", "press ID", "choose TEXT", "ticks N":
// 0, or -1 with the reason.
int UI_dlg_ParseStep(const std::string& words, UiStep& step, std::string& why);
// Queues a step for the dialogs (tests); these go before the step source.
void UI_oper_Step(const UiStep& step);
// The source of further steps (an event script): fills the next step and
// returns true, or returns false when its next item is not a dialog step.
using UiStepSource = bool (*)(void* context, UiStep& step);
void UI_dlg_SetStepSource(UiStepSource source, void* context);
void* UI_dlg_StepSourceContext();
// Every timer of every open dialog ticks n times (the test clock).
void UI_oper_Tick(int n);
// What the operator does, as the front end reports it for the person at the
// screen too: each gives the dialog procedure what the control sends.
void UI_oper_Press(int dialog, int item);
void UI_oper_Check(int dialog, int item, int checked);
void UI_oper_TypeText(int dialog, int item, const std::string& text);
void UI_oper_Spin(int dialog, int item, std::uintptr_t code);
void UI_oper_Cancel(int dialog);

// The front end that shows real dialogs; every entry may be null.
struct UiDialogFrontEnd {
    void (*opened)(int dialog);                   // show it
    void (*changed)(int dialog, int item);        // a control changed (0: the dialog: title, place)
    void (*closed)(int dialog);                   // hide and forget it
    // Runs the toolkit until the modal dialog has ended (UI_dlg_End).
    void (*runModal)(int dialog);
    // Runs the toolkit until a timer of the dialog ticked (true, with its
    // id) or the quit request was posted.
    bool (*waitTimer)(int dialog, int& timer);
    void (*timersChanged)(int dialog);
    int (*chooseFile)(int owner, const char* title, const char* filter, char* buffer, int size);
    int (*chooseItem)(int owner, const char* title, const std::vector<std::string>& items, int& index);
    void (*showHelp)(int owner, const UiHelpPage& page);
    void (*closeHelp)();
};
void UI_dlg_SetFrontEnd(const UiDialogFrontEnd* frontEnd);
bool UI_dlg_HasFrontEnd();

// What a dialog holds (front end, snapshots, tests).
struct UiControlView {
    int id = 0;
    int kind = 0;  // a UiControlKind
    int x = 0, y = 0, width = 0, height = 0;
    std::string text;
    bool enabled = true;
    bool checked = false;
    int limit = 0;
    int spinLow = 0, spinHigh = 0, spinPosition = 0;
    std::uint32_t background = 0xFFFFFFFF;  // 0x00BBGGRR from UI_WM_CTLCOLOREDIT, else none
};
struct UiDialogView {
    bool open = false;
    bool modal = false;
    std::string title;
    int owner = 0;
    UiRect rect;
    std::vector<UiControlView> controls;
    std::vector<std::pair<int, int>> timers;  // id, milliseconds
};
UiDialogView UI_oper_Dialog(int dialog);
// The open dialogs, oldest first.
std::vector<int> UI_oper_OpenDialogs();
// The help page shown last ("" title when the viewer is closed).
const UiHelpPage& UI_oper_HelpPage();
bool UI_oper_HelpOpen();
// The choosers that ran: their titles, in order.
const std::vector<std::string>& UI_oper_Choosers();
// The background colour of a field as its procedure gives it now.
std::uint32_t UI_dlg_Background(int dialog, int item);

// Draws every open dialog over a picture of the device screen: a framed box
// with its title bar and its controls (snapshots).
void UI_dlg_DrawDialogs(cairo_t* cr);

// Drops every dialog, timer, step, brush and the help viewer (tests).
void UI_dlg_Reset();
