// platform/uifrm.h — the dialog layer of the defaults editor: resource files
// describing windows with their controls and strings, control values, lists
// and message boxes. This is the headless layer: it keeps every window's
// controls and answers as a scripted operator would (UI_oper_*). A windowed
// layer would offer the same calls.
//
// One layer serves the whole process. A plug-in carries its own copy of this
// module; when the program that loaded it exports one too (the test host does),
// both use the program's, so host and plug-in see the same windows.
//
// Resource file (text): '#' comment lines, and
//   string <id> <text>          a string of the resource file
//   window <number> <title>     a window; the controls below belong to it
//   text <id> | toggle <id>     a text field, a toggle
//   list <id> [item|item|...]   a list with its entries
//   dialog <number> <width> <height> <title>
//                               a dialog template (platform/uidlg.h); the
//                               controls below belong to it, each
//   <kind> <id> <x> <y> <width> <height> [text]
//                               with kind one of button, default (the default
//                               button), edit, field (a read-only text box),
//                               log (a multi-line read-only text), check,
//                               radio, label, spin (up and down arrows) or
//                               canvas (a drawing control)
// Ids are ints; object 0 of a window is the window itself. In a dialog, sizes
// and places are pixels; ids are 1..65535 and unique; every control lies
// inside its dialog; texts hold at most 255 characters; lines at most 1,024.
// A file that breaks one of these rules is refused as a whole.
#pragma once

#include <string>
#include <vector>

inline constexpr int UI_ATTR_TEXT = 1793;    // text of a text control
inline constexpr int UI_ATTR_STATE = 517;    // 0/1 state of a toggle

// Message-box buttons and answers.
inline constexpr int UI_BUTTON_OK = 1;
inline constexpr int UI_BUTTON_CANCEL = 2;
inline constexpr int UI_BUTTON_YES = 3;
inline constexpr int UI_BUTTON_NO = 4;
inline constexpr int UI_BUTTONS_OK = 1;             // OK alone
inline constexpr int UI_BUTTONS_YES_NO_CANCEL = 2;  // Yes, No, Cancel
inline constexpr int UI_BUTTON_RETRY = 5;
inline constexpr int UI_BUTTONS_RETRY_CANCEL = 3;   // Retry, Cancel

extern "C" {
// Loads a resource file (a system path): its id (> 0), or -1 when it cannot be
// read or holds no window. A file loaded before gives its id again.
int UI_uiapi_LoadResourceFile(const char* path);
// Ends the dialog environment: every window and resource is dropped. -1, the
// result a caller hands on when it gives up.
int UI_uiapi_ExitEnv(void);
// The window of that number in the resource (created at the first call, the
// same window until it is destroyed): its id (> 0), 0 when there is none.
int UI_uiapi_FindWinById(int resource, int number);
// A string of the resource, or null.
const char* UI_uiapi_FindStringById(int resource, int id);

// Window calls: 0, or -1 for an unknown window.
int UI_uiapi_WinSetParent(int window, int parent);
int UI_uiapi_InitWindow(int window);
int UI_uiapi_MapObject(int window);
int UI_uiapi_DestroyWindow(int window);

// Integer attributes of a window (object 0) or a control: 0, or -1 for an
// unknown window or object.
int UI_uiapi_GetAttr(int window, int object, int attribute, int* value);
int UI_uiapi_SetAttr(int window, int object, int attribute, int value);
// Text attributes; the text read is cut to size - 1 characters.
int UI_uiapi_GetAttrText(int window, int object, int attribute, char* text, int size);
int UI_uiapi_SetAttrText(int window, int object, int attribute, const char* text);

// Lists: 0, or -1 for an unknown list or a position outside it.
int UI_uiapi_ListDeleteItems(int window, int object);
int UI_uiapi_ListAddItems(int window, int object, const char* const* items, int count);
int UI_uiapi_ListSetPosition(int window, int object, int position);
int UI_uiapi_ListSelectItems(int window, int object, int position);
// The selected position (-1 none) and the number of entries.
int UI_uiapi_ListGetInfo(int window, int object, int* position, int* count);

// Shows a message and returns the operator's answer (a UI_BUTTON_*). An
// answer the scripted operator holds goes first; else a layer that shows real
// dialogs asks the person at the screen; else the scripted default.
int UI_uiapi_MessageBox(int window, const char* title, const char* text, int buttons);

// Installed by a layer that shows real dialogs (null: none): shows the message
// with its buttons and returns the answer, UI_BUTTON_CANCEL when the dialog is
// dismissed.
typedef int (*UiMessagePresenter)(int window, const char* title, const char* text, int buttons);
void UI_uifrm_SetPresenter(UiMessagePresenter presenter);

// The layer's instance for this process (see above); not for callers.
void* UI_uifrm_Instance(void);
}

// ---- Dialog templates ----

enum class UiControlKind { button, defaultButton, edit, field, log, check, radio, label, spin, canvas };
struct UiControlTemplate {
    int id = 0;
    UiControlKind kind = UiControlKind::label;
    int x = 0, y = 0, width = 0, height = 0;
    std::string text;
};
struct UiDialogTemplate {
    int number = 0;
    int width = 0, height = 0;
    std::string title;
    std::vector<UiControlTemplate> controls;
};
inline constexpr int UI_TEMPLATE_SIDE_MAX = 2048;
inline constexpr int UI_TEMPLATE_CONTROLS_MAX = 200;
inline constexpr int UI_TEMPLATE_TEXT_MAX = 255;
inline constexpr int UI_RESOURCE_LINE_MAX = 1024;

// The dialog template of that number in a loaded resource, or null.
const UiDialogTemplate* UI_uifrm_FindDialog(int resource, int number);
// Why the last UI_uiapi_LoadResourceFile gave -1 ("LINE: reason", or a file
// that cannot be read); "" after one that loaded.
std::string UI_uifrm_LoadError();
// Checks a resource text as a file of it is checked: 0, or -1 with the reason.
int UI_uifrm_CheckResource(const std::string& text, std::string& why);

// ---- The scripted operator and what it sees (tests, journal replay) ----

// Types into a text control, sets a toggle, picks a list entry: 0, or -1 for
// an unknown control or position.
int UI_oper_Type(int window, int object, const std::string& text);
int UI_oper_Toggle(int window, int object, bool on);
int UI_oper_Pick(int window, int object, int position);
// Queues the answer to the next message box. Without one the operator answers
// Cancel (where it is offered), else OK: nothing is done that was not asked for.
void UI_oper_Answer(int button);

struct UiShownMessage {
    int window;
    std::string title;
    std::string text;
    int buttons;
    int answer;
};
const std::vector<UiShownMessage>& UI_oper_Messages();

struct UiWindowView {
    bool exists = false;
    bool initialised = false;
    bool mapped = false;
    int parent = 0;
    std::string title;
};
UiWindowView UI_oper_Window(int window);
// The entries of a list, in order.
std::vector<std::string> UI_oper_ListItems(int window, int object);
// Forgets queued answers and shown messages; windows stay (tests).
void UI_oper_Forget();
// How many resource files were loaded (tests).
int UI_oper_ResourceLoads();

// Drops every window, resource, queued answer and shown message (tests).
void UI_uifrm_Reset();
