// platform/uidlg.cpp — the dialogs' state, the scripted operator and the
// snapshot drawing of open dialogs. The procedures may end, destroy or open
// dialogs while they run, so a dialog is always looked up again by its handle
// after a procedure returns.
#include "platform/uidlg.h"

#include "platform/gwl.h"
#include "platform/headless.h"
#include "platform/render.h"
#include "platform/uifrm.h"

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cmath>
#include <cstring>
#include <deque>
#include <map>
#include <sstream>
#include <thread>

namespace {

// Handles count up from here and are not reused before UI_dlg_Reset, so a stale handle finds
// nothing rather than a later dialog. They are never 0, which create and UI_dlg_Open return for
// failure.
constexpr int kFirstDialog = 0x3000001;
// create adds this to the template's height and drawControl adds it to each control's y, so the
// two must keep using the same value.
constexpr int kTitleBar = 20;  // the title bar above a dialog's controls

// The live state of one control. def keeps the template as it was, while text starts as the
// template's text and then changes on its own. The vector of items does not grow after create, so
// an Item pointer holds until its dialog is erased.
struct Item {
    UiControlTemplate def;
    std::string text;
    bool enabled = true;
    bool checked = false;
    // 0 means no limit. It binds only UI_oper_TypeText; UI_dlg_SetText and UI_dlg_AppendText may
    // store longer text.
    int limit = 0;
    // The spin range and place, changed only by UI_dlg_SetSpin. An operator's spin sends a message
    // and leaves the position to the procedure.
    int low = 0, high = 100, position = 0;
    std::intptr_t prop = 0;
    // Owned by the open dialog: made by the first UI_dlg_BeginDraw and released in destroy or
    // UI_dlg_Reset. An Item has no destructor for it, so copying an Item shares the surface
    // without taking a reference.
    cairo_surface_t* picture = nullptr;
};

// A modal dialog is only marked by UI_dlg_End and lives on until UI_dlg_Run has read its result; a
// modeless one is removed at once.
struct Dialog {
    std::string title;
    int owner = 0;
    UiDialogProc proc = nullptr;
    bool modal = false;
    bool ended = false;
    // Set only by UI_oper_Cancel, when the procedure did not end the dialog itself. It makes the
    // echo say "cancel" instead of naming a button.
    bool cancelled = false;
    int result = 0;
    int pressed = 0;  // the last control pressed
    UiRect rect;
    std::vector<Item> items;
    std::map<int, int> timers;  // id -> milliseconds
};

void realSleep(int ms) {
    if (ms > 0) std::this_thread::sleep_for(std::chrono::milliseconds(ms));
}

// The whole state of the dialog system, held once and shared by all functions here. UI_dlg_Reset
// replaces it with a fresh one, so a new field gets its default back there unless it is saved
// explicitly.
struct Layer {
    // A map keeps its other entries in place when one is added or erased, so opening a second
    // dialog does not move the first. Its order is the order of opening, as handles only rise.
    std::map<int, Dialog> dialogs;
    int next = kFirstDialog;
    std::deque<UiStep> steps;
    UiStepSource source = nullptr;
    void* sourceContext = nullptr;
    // Not owned. Each hook may be null and is tested before it is called.
    const UiDialogFrontEnd* front = nullptr;
    std::FILE* echo = nullptr;
    std::map<int, std::uint32_t> brushes;
    int nextBrush = 1;
    bool quit = false;
    void (*sleeper)(int) = realSleep;
    UiHelpPage help;
    bool helpOpen = false;
    UiHelpNavigator navigator = nullptr;
    // The title of each chooser asked for, in order, whether or not it was answered.
    std::vector<std::string> choosers;
};

Layer& layer() {
    static Layer l;
    return l;
}

// The pointer is good only until the dialog is erased, and any UI_dlg_Send or front end hook may
// do that.
Dialog* find(int handle) {
    auto& d = layer().dialogs;
    auto it = d.find(handle);
    return it == d.end() ? nullptr : &it->second;
}

// When a dialog repeats an id, the first control in template order is the one found.
Item* item(int handle, int id) {
    Dialog* d = find(handle);
    if (!d) return nullptr;
    for (Item& i : d->items)
        if (i.def.id == id) return &i;
    return nullptr;
}

void changed(int handle, int id) {
    if (layer().front && layer().front->changed) layer().front->changed(handle, id);
}

// Flushed line by line, so the echo is complete up to the last event even if the program stops
// suddenly.
void say(const std::string& line) {
    if (layer().echo) {
        std::fprintf(layer().echo, "%s\n", line.c_str());
        std::fflush(layer().echo);
    }
}

// A label without its mnemonic marks.
std::string plain(const std::string& label) {
    std::string out;
    for (std::size_t i = 0; i < label.size(); ++i) {
        // A single mark is dropped and the letter after it kept: "&Open" gives "Open".
        if (label[i] == '&' && i + 1 < label.size() && label[i + 1] != '&') continue;
        // Of a doubled mark the first is skipped and the second copied: "A&&B" gives "A&B".
        if (label[i] == '&') ++i;
        out += label[i];
    }
    return out;
}

// Builds the dialog from its template and registers it, but sends no message; the callers send
// UI_WM_INITDIALOG once the handle can be found. Returns 0 when there is no such template or no
// procedure.
int create(int resource, int number, int owner, UiDialogProc proc, bool modal) {
    const UiDialogTemplate* t = UI_uifrm_FindDialog(resource, number);
    if (!t || !proc) return 0;
    Layer& l = layer();
    Dialog d;
    d.title = t->title;
    d.owner = owner;
    d.proc = proc;
    d.modal = modal;
    // The rectangle includes the title bar: a template of 200 by 100 gives {0, 0, 200, 120}.
    d.rect = {0, 0, t->width, t->height + kTitleBar};
    for (const UiControlTemplate& c : t->controls) {
        Item i;
        i.def = c;
        i.text = c.text;
        d.items.push_back(std::move(i));
    }
    const int handle = l.next++;
    l.dialogs.emplace(handle, std::move(d));
    return handle;
}

// Tells the procedure first, while the dialog and its texts can still be read, then the front end,
// and only then frees the pictures and erases the entry.
void destroy(int handle) {
    if (!find(handle)) return;
    UI_dlg_Send(handle, UI_WM_DESTROY, 0, 0);
    Dialog* d = find(handle);
    if (!d) return;
    // The closing line of a modal dialog is written by UI_dlg_Run, which knows the answer.
    if (!d->modal) say("dialog " + d->title + ": closed");
    if (layer().front && layer().front->closed) layer().front->closed(handle);
    // The closed hook is outside code as well, so the pointer from before it is not used again.
    d = find(handle);
    if (!d) return;
    for (Item& i : d->items)
        if (i.picture) cairo_surface_destroy(i.picture);
    layer().dialogs.erase(handle);
}

// The next step, looked at without taking it: false when there is none.
bool peek(UiStep*& step) {
    // The source is asked only when the queue is empty and for one step at a time, so steps queued
    // with UI_oper_Step go first. The pointer handed out is to the front of the queue and ends
    // with the next pop_front.
    Layer& l = layer();
    if (l.steps.empty() && l.source) {
        UiStep s;
        if (l.source(l.sourceContext, s)) l.steps.push_back(std::move(s));
    }
    if (l.steps.empty()) return false;
    step = &l.steps.front();
    return true;
}

// Uses the same operator functions a caller could use directly. A ticks step ignores the handle,
// as UI_oper_Tick runs the timers of all open dialogs.
void apply(int handle, const UiStep& s) {
    switch (s.kind) {
    case UiStep::Kind::type: UI_oper_TypeText(handle, s.item, s.text); break;
    case UiStep::Kind::check: UI_oper_Check(handle, s.item, s.value); break;
    case UiStep::Kind::press: UI_oper_Press(handle, s.item); break;
    case UiStep::Kind::ticks: UI_oper_Tick(s.value); break;
    case UiStep::Kind::choose: break;  // no chooser is open: nothing to choose
    }
}

// Works the dialog with the steps there are: true when at least one was taken.
bool work(int handle) {
    bool any = false;
    UiStep* s = nullptr;
    while (UI_dlg_IsOpen(handle) && !UI_dlg_Ended(handle) && peek(s)) {
        // Copied and removed before it is applied. A press may open a nested modal dialog, whose
        // own work loop takes the following steps from the same queue; a step left at the front
        // would be run again there.
        const UiStep step = *s;
        layer().steps.pop_front();
        apply(handle, step);
        any = true;
    }
    return any;
}

// A chooser's answer: the next step when it is a choose step.
bool chosen(std::string& text) {
    UiStep* s = nullptr;
    // A step of another kind stays in the queue for the dialog that comes after the chooser.
    if (!peek(s) || s->kind != UiStep::Kind::choose) return false;
    text = s->text;
    layer().steps.pop_front();
    return true;
}

// Ignores case byte by byte. The casts are needed because tolower is undefined for negative char
// values other than EOF.
bool equalFolded(const std::string& a, const std::string& b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i]))) return false;
    return true;
}

void setColour(cairo_t* cr, double r, double g, double b) { cairo_set_source_rgb(cr, r, g, b); }

// Red is in the lowest byte: 0x0000FF gives r = 1, g = 0, b = 0.
void colourOf(std::uint32_t c, double& r, double& g, double& b) {
    r = (c & 0xFF) / 255.0;
    g = ((c >> 8) & 0xFF) / 255.0;
    b = ((c >> 16) & 0xFF) / 255.0;
}

// The half pixel puts a line of width 1 on whole pixels. With x = 0 and w = 10 the path runs from
// 0.5 to 9.5 and covers pixels 0 to 9, so the frame stays inside the box. The line width is set by
// UI_dlg_DrawDialogs.
void frame(cairo_t* cr, double x, double y, double w, double h) {
    cairo_rectangle(cr, x + 0.5, y + 0.5, w - 1, h - 1);
    cairo_stroke(cr);
}

// One line of text, vertically centred in the box, from its left edge plus
// inset (or centred when centre is set), clipped to the box.
void textIn(cairo_t* cr, double x, double y, double w, double h, const std::string& text, bool centre, double inset) {
    cairo_save(cr);
    cairo_rectangle(cr, x, y, w, h);
    cairo_clip(cr);
    const double width = PF_render_TextWidth(text);
    // Rounded down to keep the text on whole pixels: a text 41 wide in a box of 100 starts at 29,
    // not 29.5. Centred text wider than the box is cut at both ends by the clip.
    const double left = centre ? x + std::floor((w - width) / 2) : x + inset;
    const double baseline = y + std::floor((h + GW_CELL_HEIGHT) / 2);
    PF_render_Text(cr, left, baseline, text);
    cairo_restore(cr);
}

// d and i must be copies, not references into the layer, because UI_dlg_Background runs the
// dialog's procedure and that may erase the dialog.
void drawControl(cairo_t* cr, int handle, const Dialog& d, const Item& i) {
    // Control positions in a template count from below the title bar.
    const double x = d.rect.left + i.def.x, y = d.rect.top + kTitleBar + i.def.y;
    const double w = i.def.width, h = i.def.height;
    const double ink = i.enabled ? 0.0 : 0.55;
    switch (i.def.kind) {
    case UiControlKind::button:
    case UiControlKind::defaultButton:
        setColour(cr, 0.86, 0.86, 0.86);
        cairo_rectangle(cr, x, y, w, h);
        cairo_fill(cr);
        setColour(cr, 0, 0, 0);
        frame(cr, x, y, w, h);
        // A second frame one pixel further in marks the default button.
        if (i.def.kind == UiControlKind::defaultButton) frame(cr, x + 1, y + 1, w - 2, h - 2);
        setColour(cr, ink, ink, ink);
        textIn(cr, x, y, w, h, plain(i.text), true, 0);
        break;
    case UiControlKind::edit:
    case UiControlKind::field:
    case UiControlKind::log: {
        // The procedure is asked for edit and field only; a log gets 0xFFFFFFFF back and stays
        // white.
        const std::uint32_t bg = UI_dlg_Background(handle, i.def.id);
        double r = 1, g = 1, b = 1;
        if (bg != 0xFFFFFFFF) colourOf(bg, r, g, b);
        setColour(cr, r, g, b);
        cairo_rectangle(cr, x, y, w, h);
        cairo_fill(cr);
        setColour(cr, 0, 0, 0);
        frame(cr, x, y, w, h);
        setColour(cr, ink, ink, ink);
        if (i.def.kind == UiControlKind::log) {
            // The last lines that fit.
            std::vector<std::string> lines;
            std::string current;
            for (char c : i.text) {
                if (c == '\n') {
                    lines.push_back(current);
                    current.clear();
                } else if (c != '\r') {
                    current += c;
                }
            }
            // Text after the last newline is a line too, but a newline at the very end does not
            // add an empty one.
            if (!current.empty()) lines.push_back(current);
            const std::size_t fit = static_cast<std::size_t>(std::max(0.0, (h - 4) / GW_CELL_HEIGHT));
            const std::size_t first = lines.size() > fit ? lines.size() - fit : 0;
            std::string shown;
            for (std::size_t k = first; k < lines.size(); ++k) shown += lines[k] + "\n";
            UI_dlg_DrawText(cr, static_cast<int>(x) + 3, static_cast<int>(y) + 2, static_cast<int>(x + w) - 2,
                            static_cast<int>(y + h) - 2, shown);
        } else {
            textIn(cr, x, y, w, h, i.text, false, 3);
        }
        break;
    }
    case UiControlKind::check:
    case UiControlKind::radio: {
        // The box is a square of 12, centred on the control's height; the label begins 4 pixels to
        // its right. Radio buttons are drawn the same way as check boxes.
        const double side = 12, by = y + std::floor((h - side) / 2);
        setColour(cr, 1, 1, 1);
        cairo_rectangle(cr, x, by, side, side);
        cairo_fill(cr);
        setColour(cr, ink, ink, ink);
        frame(cr, x, by, side, side);
        if (i.checked) {
            cairo_rectangle(cr, x + 3, by + 3, side - 6, side - 6);
            cairo_fill(cr);
        }
        textIn(cr, x + side + 4, y, w - side - 4, h, plain(i.text), false, 0);
        break;
    }
    case UiControlKind::label:
        setColour(cr, ink, ink, ink);
        textIn(cr, x, y, w, h, plain(i.text), false, 0);
        break;
    case UiControlKind::spin:
        setColour(cr, 0.86, 0.86, 0.86);
        cairo_rectangle(cr, x, y, w, h);
        cairo_fill(cr);
        setColour(cr, 0, 0, 0);
        frame(cr, x, y, w, h);
        cairo_move_to(cr, x, y + std::floor(h / 2) + 0.5);
        cairo_line_to(cr, x + w, y + std::floor(h / 2) + 0.5);
        cairo_stroke(cr);
        // An arrow up in the upper half, down in the lower.
        cairo_move_to(cr, x + w / 2, y + 2);
        cairo_line_to(cr, x + w - 3, y + h / 2 - 2);
        cairo_line_to(cr, x + 3, y + h / 2 - 2);
        cairo_close_path(cr);
        cairo_move_to(cr, x + w / 2, y + h - 2);
        cairo_line_to(cr, x + w - 3, y + h / 2 + 2);
        cairo_line_to(cr, x + 3, y + h / 2 + 2);
        cairo_close_path(cr);
        // Both triangles are closed parts of one path, so a single fill paints them.
        cairo_fill(cr);
        break;
    case UiControlKind::canvas:
        if (i.picture) {
            cairo_set_source_surface(cr, i.picture, x, y);
            cairo_paint(cr);
        } else {
            // The same white that UI_dlg_BeginDraw gives a new picture, so a canvas looks alike
            // before and after its first empty drawing.
            setColour(cr, 1, 1, 1);
            cairo_rectangle(cr, x, y, w, h);
            cairo_fill(cr);
        }
        setColour(cr, 0, 0, 0);
        frame(cr, x, y, w, h);
        break;
    }
}

}  // namespace

// ---- running dialogs ---------------------------------------------------------------

int UI_dlg_Run(int resource, int number, int owner, UiDialogProc proc, std::intptr_t param) {
    // The modal run: create, initialise, work the steps, let the front end or a cancel finish it,
    // then read the result and destroy. Returns -1 when the dialog could not be created.
    const int handle = create(resource, number, owner, proc, true);
    if (!handle) return -1;
    // Sent before the opened hook, so the front end first sees the controls as the procedure
    // filled them. The procedure may close the dialog here, hence the test before each later
    // stage.
    UI_dlg_Send(handle, UI_WM_INITDIALOG, 0, param);
    if (UI_dlg_IsOpen(handle) && layer().front && layer().front->opened) layer().front->opened(handle);
    if (UI_dlg_IsOpen(handle)) UI_dlg_Send(handle, UI_WM_PAINT, 0, 0);
    const bool stepped = work(handle);
    if (UI_dlg_IsOpen(handle) && !UI_dlg_Ended(handle)) {
        // Without steps the person at the screen works a shown dialog; the
        // scripted operator cancels what its steps left open.
        if (!stepped && layer().front && layer().front->runModal) layer().front->runModal(handle);
        // Also catches a runModal that returned with the dialog still unfinished, so no modal
        // dialog outlives this call.
        if (UI_dlg_IsOpen(handle) && !UI_dlg_Ended(handle)) UI_oper_Cancel(handle);
    }
    Dialog* d = find(handle);
    // The procedure destroyed its dialog outright, so there is no stored result, and no title left
    // for the echo.
    if (!d) return UI_IDCANCEL;
    const int result = d->ended ? d->result : UI_IDCANCEL;
    std::string answer = "cancel";
    if (!d->cancelled && d->ended) {
        // The label of the last pressed control is preferred when that was a button: "&OK" is
        // echoed as "OK". Otherwise, as after a check box whose command ended the dialog, the line
        // reads "ended" and the number.
        answer = "ended " + std::to_string(result);
        for (const Item& i : d->items)
            if (i.def.id == d->pressed &&
                (i.def.kind == UiControlKind::button || i.def.kind == UiControlKind::defaultButton))
                answer = plain(i.text);
    }
    say("dialog " + d->title + ": " + answer);
    // d is dead after this, which is why the result was copied before.
    destroy(handle);
    return result;
}

// Opens a modeless dialog and returns without working any steps; UI_dlg_Wait does that.
int UI_dlg_Open(int resource, int number, int owner, UiDialogProc proc, std::intptr_t param) {
    const int handle = create(resource, number, owner, proc, false);
    if (!handle) return 0;
    UI_dlg_Send(handle, UI_WM_INITDIALOG, 0, param);
    if (UI_dlg_IsOpen(handle) && layer().front && layer().front->opened) layer().front->opened(handle);
    if (UI_dlg_IsOpen(handle)) UI_dlg_Send(handle, UI_WM_PAINT, 0, 0);
    if (const Dialog* d = find(handle)) say("dialog " + d->title + ": open");
    // 0 also when the procedure closed the dialog while it was being initialised, so the caller
    // never gets a dead handle.
    return UI_dlg_IsOpen(handle) ? handle : 0;
}

// For a modal dialog this only records the result: UI_dlg_Run is still on the stack and removes
// the dialog when it gets control back. A modeless one is destroyed here and its result is
// dropped.
int UI_dlg_End(int handle, int result) {
    Dialog* d = find(handle);
    if (!d) return -1;
    if (!d->modal) {
        destroy(handle);
        return 0;
    }
    d->ended = true;
    d->result = result;
    return 0;
}

// Removes either kind at once. For a modal dialog UI_dlg_Run then finds nothing and returns
// UI_IDCANCEL.
int UI_dlg_Destroy(int handle) {
    if (!find(handle)) return -1;
    destroy(handle);
    return 0;
}

bool UI_dlg_IsOpen(int handle) { return find(handle) != nullptr; }

// False for a closed handle too, so loops test UI_dlg_IsOpen as well.
bool UI_dlg_Ended(int handle) {
    Dialog* d = find(handle);
    return d && d->ended;
}

// Calls the procedure directly, with no queue, so everything it does has happened on return. An
// unknown handle gives 0, which looks the same as a procedure answering 0.
std::intptr_t UI_dlg_Send(int handle, std::uint32_t message, std::uintptr_t wParam, std::intptr_t lParam) {
    Dialog* d = find(handle);
    if (!d || !d->proc) return 0;
    const UiDialogProc proc = d->proc;
    return proc(handle, message, wParam, lParam);
}

std::string UI_dlg_Title(int handle) {
    Dialog* d = find(handle);
    return d ? d->title : std::string();
}

// ---- controls ------------------------------------------------------------------------

int UI_dlg_SetText(int handle, int id, const char* text) {
    Item* i = item(handle, id);
    if (!i) return -1;
    // A null text clears the control.
    i->text = text ? text : "";
    changed(handle, id);
    return 0;
}

int UI_dlg_GetText(int handle, int id, char* text, int size) {
    Item* i = item(handle, id);
    if (!i || !text || size <= 0) return -1;
    // One byte is kept for the terminator: "hello" into a size of 4 gives "hel" and returns 3.
    const std::size_t n = std::min(i->text.size(), static_cast<std::size_t>(size - 1));
    std::memcpy(text, i->text.data(), n);
    text[n] = '\0';
    return static_cast<int>(n);
}

int UI_dlg_AppendText(int handle, int id, const char* text) {
    Item* i = item(handle, id);
    if (!i) return -1;
    if (text) i->text += text;
    changed(handle, id);
    return 0;
}

int UI_dlg_LimitText(int handle, int id, int characters) {
    Item* i = item(handle, id);
    if (!i) return -1;
    // A negative limit becomes 0, no limit. Text already longer is not cut.
    i->limit = std::max(0, characters);
    changed(handle, id);
    return 0;
}

int UI_dlg_SetCheck(int handle, int id, int checked) {
    Item* i = item(handle, id);
    if (!i) return -1;
    // Sends no UI_WM_COMMAND and leaves other radio buttons as they are, unlike UI_oper_Check.
    i->checked = checked != 0;
    changed(handle, id);
    return 0;
}

int UI_dlg_GetCheck(int handle, int id) {
    Item* i = item(handle, id);
    return i && i->checked ? 1 : 0;
}

int UI_dlg_Enable(int handle, int id, int enabled) {
    Item* i = item(handle, id);
    if (!i) return -1;
    i->enabled = enabled != 0;
    changed(handle, id);
    return 0;
}

int UI_dlg_IsEnabled(int handle, int id) {
    Item* i = item(handle, id);
    return i && i->enabled ? 1 : 0;
}

int UI_dlg_SetSpin(int handle, int id, int low, int high, int position) {
    Item* i = item(handle, id);
    if (!i) return -1;
    i->low = low;
    i->high = high;
    i->position = position;
    changed(handle, id);
    return 0;
}

int UI_dlg_SetProp(int handle, int id, std::intptr_t value) {
    Item* i = item(handle, id);
    if (!i) return -1;
    i->prop = value;
    changed(handle, id);
    return 0;
}

std::intptr_t UI_dlg_GetProp(int handle, int id) {
    Item* i = item(handle, id);
    return i ? i->prop : 0;
}

// Numbers start at 1, so a procedure that returns 0 has named no brush. The mask keeps every
// colour below 0x1000000, apart from the 0xFFFFFFFF that UI_dlg_Background uses for "none".
int UI_dlg_Brush(std::uint32_t colour) {
    Layer& l = layer();
    const int h = l.nextBrush++;
    l.brushes[h] = colour & 0xFFFFFF;
    return h;
}

std::uint32_t UI_dlg_Background(int handle, int id) {
    Item* i = item(handle, id);
    if (!i || (i->def.kind != UiControlKind::edit && i->def.kind != UiControlKind::field)) return 0xFFFFFFFF;
    // The procedure may destroy the dialog while answering, so i is not used after this.
    const std::intptr_t brush = UI_dlg_Send(handle, UI_WM_CTLCOLOREDIT, 0, id);
    auto it = layer().brushes.find(static_cast<int>(brush));
    return brush > 0 && it != layer().brushes.end() ? it->second : 0xFFFFFFFF;
}

// ---- places -----------------------------------------------------------------------------

void UI_dlg_ScreenSize(int& width, int& height) {
    width = static_cast<int>(HeadlessLayer::DeviceWidth());
    height = static_cast<int>(HeadlessLayer::DeviceHeight());
}

int UI_dlg_GetRect(int window, UiRect& rect) {
    // Both stand for the whole screen, with no dialog behind them.
    if (window == UI_MAIN_WINDOW || window == UI_DESKTOP) {
        int w, h;
        UI_dlg_ScreenSize(w, h);
        rect = {0, 0, w, h};
        return 0;
    }
    Dialog* d = find(window);
    if (!d) return -1;
    rect = d->rect;
    return 0;
}

int UI_dlg_Move(int handle, int x, int y) {
    Dialog* d = find(handle);
    if (!d) return -1;
    // The size is kept: {10, 10, 110, 60} moved to 0, 5 becomes {0, 5, 100, 55}.
    const int w = d->rect.right - d->rect.left, h = d->rect.bottom - d->rect.top;
    d->rect = {x, y, x + w, y + h};
    changed(handle, 0);
    return 0;
}

int UI_dlg_Owner(int handle) {
    Dialog* d = find(handle);
    return d ? d->owner : 0;
}

// ---- timers and the pump ------------------------------------------------------------------

int UI_dlg_SetTimer(int handle, int id, int ms) {
    Dialog* d = find(handle);
    if (!d || ms <= 0) return -1;
    // Setting an id again replaces its interval.
    d->timers[id] = ms;
    if (layer().front && layer().front->timersChanged) layer().front->timersChanged(handle);
    return 0;
}

int UI_dlg_KillTimer(int handle, int id) {
    Dialog* d = find(handle);
    if (!d || !d->timers.erase(id)) return -1;
    if (layer().front && layer().front->timersChanged) layer().front->timersChanged(handle);
    return 0;
}

// Only raises the flag; it takes effect when UI_dlg_Wait or UI_dlg_TakeQuit reads and clears it.
void UI_dlg_PostQuit() { layer().quit = true; }

bool UI_dlg_TakeQuit() {
    const bool q = layer().quit;
    layer().quit = false;
    return q;
}

// Works pending steps, then reports one event: a quit, or a timer whose id goes into timer. Each
// path that reports a quit clears the flag, so one UI_dlg_PostQuit is seen once.
std::uint32_t UI_dlg_Wait(int handle, int& timer) {
    Layer& l = layer();
    timer = 0;
    work(handle);
    if (l.quit) {
        l.quit = false;
        return UI_WM_QUIT;
    }
    if (l.front && l.front->waitTimer) {
        int id = 0;
        // Here the front end does the waiting and no UI_WM_TIMER is sent from this function. A
        // quit posted meanwhile wins over the timer.
        if (l.front->waitTimer(handle, id) && !l.quit) {
            timer = id;
            return UI_WM_TIMER;
        }
        l.quit = false;
        return UI_WM_QUIT;
    }
    Dialog* d = find(handle);
    // Looked up only now because the steps may have closed the dialog. Without a timer nothing
    // could end the wait, so it counts as a quit.
    if (!d || d->timers.empty()) return UI_WM_QUIT;
    int shortest = d->timers.begin()->second, first = d->timers.begin()->first;
    for (const auto& [id, ms] : d->timers)
        if (ms < shortest) {
            shortest = ms;
            first = id;
        }
    l.sleeper(shortest);
    // The procedure may kill its timers or the dialog here; the id was copied beforehand, so it
    // can still be reported.
    UI_dlg_Send(handle, UI_WM_TIMER, static_cast<std::uintptr_t>(first), 0);
    if (l.quit) {
        l.quit = false;
        return UI_WM_QUIT;
    }
    timer = first;
    return UI_WM_TIMER;
}

void UI_dlg_SetSleeper(void (*sleeper)(int)) { layer().sleeper = sleeper ? sleeper : realSleep; }

// ---- drawing controls -------------------------------------------------------------------------

cairo_t* UI_dlg_BeginDraw(int handle, int id, int& width, int& height) {
    Item* i = item(handle, id);
    if (!i || i->def.kind != UiControlKind::canvas) return nullptr;
    width = i->def.width;
    height = i->def.height;
    // The picture is kept between calls, so later drawing adds to what is there. Only the first
    // call paints it white.
    if (!i->picture) {
        i->picture = cairo_image_surface_create(CAIRO_FORMAT_RGB24, width, height);
        cairo_t* cr = cairo_create(i->picture);
        cairo_set_source_rgb(cr, 1, 1, 1);
        cairo_paint(cr);
        cairo_destroy(cr);
    }
    // The caller owns this context and gives it back through UI_dlg_EndDraw.
    return cairo_create(i->picture);
}

void UI_dlg_EndDraw(int handle, int id, cairo_t* cr) {
    // Released before the lookup, so the context is freed even when the dialog has gone in the
    // meantime.
    if (cr) cairo_destroy(cr);
    if (Item* i = item(handle, id); i && i->picture) {
        // Finishes pending drawing before the front end is told and may read the pixels.
        cairo_surface_flush(i->picture);
        changed(handle, id);
    }
}

// Borrowed, not a new reference: null before the first drawing, and gone with the dialog.
cairo_surface_t* UI_dlg_Picture(int handle, int id) {
    Item* i = item(handle, id);
    return i ? i->picture : nullptr;
}

void UI_dlg_DrawText(cairo_t* cr, int left, int top, int right, int bottom, const std::string& text) {
    if (!cr || right <= left || bottom <= top) return;
    cairo_save(cr);
    cairo_rectangle(cr, left, top, right - left, bottom - top);
    cairo_clip(cr);
    int row = 0;
    std::string line;
    auto flush = [&] {
        // The baseline is the bottom edge of the row's cell, so row 0 is drawn one cell height
        // below top.
        PF_render_Text(cr, left, top + (row + 1) * GW_CELL_HEIGHT, line);
        line.clear();
        ++row;
    };
    for (char c : text) {
        // Stops once a row would begin below the box. A row that begins inside but does not fit is
        // still drawn, and the clip cuts it.
        if (top + row * GW_CELL_HEIGHT >= bottom) break;
        if (c == '\n') {
            flush();
        } else if (c == '\t') {
            // Fills up to the next multiple of 8: after "ab" it adds 6 spaces, after 8 characters
            // another 8.
            line.append(8 - line.size() % 8, ' ');
        } else if (c != '\r') {
            line += c;
        }
    }
    if (!line.empty() && top + row * GW_CELL_HEIGHT < bottom) flush();
    cairo_restore(cr);
}

// ---- choosers and help ----------------------------------------------------------------------------

int UI_dlg_ChooseFile(int owner, const char* title, const char* filter, char* buffer, int size) {
    Layer& l = layer();
    if (!buffer || size <= 1) return 0;
    l.choosers.push_back(title ? title : "");
    std::string name;
    int result = 0;
    if (chosen(name)) {
        // A name that does not fit with its terminator counts as a cancel and is not shortened:
        // with size 8, 7 characters pass and 8 do not. The buffer is then left alone.
        result = !name.empty() && name.size() < static_cast<std::size_t>(size) ? 1 : 0;
        if (result) std::memcpy(buffer, name.c_str(), name.size() + 1);
    } else if (l.front && l.front->chooseFile) {
        result = l.front->chooseFile(owner, title ? title : "", filter ? filter : "", buffer, size) == 1 ? 1 : 0;
    }
    say(std::string("file chooser ") + (title ? title : "") + ": " + (result ? buffer : "cancel"));
    return result;
}

int UI_dlg_ChooseItem(int owner, const char* title, const std::vector<std::string>& items, int& index) {
    Layer& l = layer();
    l.choosers.push_back(title ? title : "");
    std::string text;
    int result = 0;
    if (chosen(text)) {
        // An answer is an item's text in any case, or its number counted from 1: "2" picks
        // items[1]. The first item that matches either way wins.
        for (std::size_t k = 0; k < items.size() && !result; ++k)
            if (equalFolded(items[k], text) || text == std::to_string(k + 1)) {
                index = static_cast<int>(k);
                result = 1;
            }
    } else if (l.front && l.front->chooseItem) {
        // The hook works on a copy, so index changes only for an accepted choice within the list.
        int k = index;
        if (l.front->chooseItem(owner, title ? title : "", items, k) == 1 && k >= 0 &&
            static_cast<std::size_t>(k) < items.size()) {
            index = k;
            result = 1;
        }
    }
    say(std::string("chooser ") + (title ? title : "") + ": " +
        (result ? items[static_cast<std::size_t>(index)] : std::string("cancel")));
    return result;
}

void UI_dlg_ShowHelp(int owner, const UiHelpPage& page, UiHelpNavigator navigator) {
    Layer& l = layer();
    l.help = page;
    l.helpOpen = true;
    l.navigator = navigator;
    say("help " + page.title);
    // Called last, when the new page and navigator are already stored and can be read back.
    if (l.front && l.front->showHelp) l.front->showHelp(owner, page);
}

void UI_dlg_FollowLink(std::int32_t context) {
    if (layer().helpOpen && layer().navigator) layer().navigator(context);
}

void UI_dlg_CloseHelp() {
    Layer& l = layer();
    if (!l.helpOpen) return;
    // Closed before the hook is called, so a hook that calls UI_dlg_CloseHelp again returns at
    // once.
    l.helpOpen = false;
    l.help = UiHelpPage{};
    if (l.front && l.front->closeHelp) l.front->closeHelp();
}

// ---- the scripted operator -----------------------------------------------------------------------------

void UI_dlg_SetEcho(std::FILE* out) { layer().echo = out; }

// Reads one step, such as "type 101 Hello world" for control 101. Returns 0 and fills step, or
// returns -1 and fills why; step is untouched on failure.
int UI_dlg_ParseStep(const std::string& words, UiStep& step, std::string& why) {
    std::istringstream in(words);
    std::string kind;
    in >> kind;
    UiStep s;
    auto rest = [&] {
        std::string r;
        // Leading blanks are skipped, blanks inside the text are kept.
        std::getline(in >> std::ws, r);
        return r;
    };
    auto noMore = [&] {
        std::string extra;
        return !(in >> extra);
    };
    if (kind == "type") {
        if (!(in >> s.item)) {
            why = "type needs a control id and a text";
            return -1;
        }
        s.kind = UiStep::Kind::type;
        // May be empty: "type 101" alone clears the control.
        s.text = rest();
    } else if (kind == "check") {
        if (!(in >> s.item >> s.value) || (s.value != 0 && s.value != 1) || !noMore()) {
            why = "check needs a control id and 0 or 1";
            return -1;
        }
        s.kind = UiStep::Kind::check;
    } else if (kind == "press") {
        if (!(in >> s.item) || !noMore()) {
            why = "press needs a control id";
            return -1;
        }
        s.kind = UiStep::Kind::press;
    } else if (kind == "choose") {
        s.kind = UiStep::Kind::choose;
        s.text = rest();
        if (s.text.empty()) {
            why = "choose needs a name";
            return -1;
        }
    } else if (kind == "ticks") {
        if (!(in >> s.value) || s.value < 1 || s.value > 100000 || !noMore()) {
            why = "ticks needs a count of 1..100000";
            return -1;
        }
        s.kind = UiStep::Kind::ticks;
    } else {
        why = "unknown dialog step \"" + kind + "\" (type, check, press, choose, ticks)";
        return -1;
    }
    step = std::move(s);
    return 0;
}

void UI_oper_Step(const UiStep& step) { layer().steps.push_back(step); }

// The context is handed back to the source as it is and is not owned. Both survive UI_dlg_Reset.
void UI_dlg_SetStepSource(UiStepSource source, void* context) {
    layer().source = source;
    layer().sourceContext = context;
}

void* UI_dlg_StepSourceContext() { return layer().sourceContext; }

// Each round fires every timer once, whatever its interval, and without sleeping.
void UI_oper_Tick(int n) {
    for (int k = 0; k < n; ++k) {
        // The timers are listed before any is sent, because a procedure may change the maps being
        // walked. A timer set during a round therefore first fires in the next.
        std::vector<std::pair<int, int>> due;
        for (const auto& [handle, d] : layer().dialogs)
            for (const auto& [id, ms] : d.timers) due.emplace_back(handle, id);
        for (const auto& [handle, id] : due) {
            Dialog* d = find(handle);
            // An earlier procedure in this round may have killed the timer or closed the dialog.
            if (d && d->timers.count(id)) UI_dlg_Send(handle, UI_WM_TIMER, static_cast<std::uintptr_t>(id), 0);
        }
    }
}

void UI_oper_Press(int handle, int id) {
    Item* i = item(handle, id);
    Dialog* d = find(handle);
    if (!i || !d || !i->enabled) return;
    // Stored before the message, as the procedure may end the dialog in answer to it and
    // UI_dlg_Run then names this control.
    d->pressed = id;
    UI_dlg_Send(handle, UI_WM_COMMAND, static_cast<std::uintptr_t>(id), 0);
}

// Works as a click does: the new state is stored first, then the command is sent, so a procedure
// calling UI_dlg_GetCheck sees the new value. For a radio button checked is ignored, as it can
// only be switched on.
void UI_oper_Check(int handle, int id, int checked) {
    Item* i = item(handle, id);
    if (!i || !i->enabled) return;
    if (i->def.kind == UiControlKind::radio) {
        // The radio buttons of a dialog are one group.
        if (Dialog* d = find(handle))
            for (Item& other : d->items)
                if (other.def.kind == UiControlKind::radio) other.checked = false;
        i->checked = true;
    } else {
        i->checked = checked != 0;
    }
    changed(handle, id);
    UI_oper_Press(handle, id);
}

// Replaces the whole text of an edit control and sends the procedure no message. With a limit of
// 3, "hello" is stored as "hel"; the limit counts bytes.
void UI_oper_TypeText(int handle, int id, const std::string& text) {
    Item* i = item(handle, id);
    if (!i || !i->enabled || i->def.kind != UiControlKind::edit) return;
    // What the control does not take is not typed.
    i->text = i->limit > 0 && text.size() > static_cast<std::size_t>(i->limit) ? text.substr(0, static_cast<std::size_t>(i->limit)) : text;
    changed(handle, id);
}

void UI_oper_Spin(int handle, int id, std::uintptr_t code) {
    Item* i = item(handle, id);
    if (!i || !i->enabled || i->def.kind != UiControlKind::spin) return;
    UI_dlg_Send(handle, UI_WM_VSCROLL, code, id);
}

void UI_oper_Cancel(int handle) {
    Dialog* d = find(handle);
    if (!d) return;
    // The procedure gets the first say and may end or destroy the dialog itself; a result it sets
    // with UI_dlg_End is kept.
    UI_dlg_Send(handle, UI_WM_SYSCOMMAND, UI_SC_CLOSE, 0);
    d = find(handle);
    if (!d) return;
    if (d->modal && !d->ended) {
        d->ended = true;
        d->cancelled = true;
        d->result = UI_IDCANCEL;
    } else if (!d->modal) {
        // A modeless dialog still open after the message is removed whatever the procedure
        // answered.
        destroy(handle);
    }
}

void UI_dlg_SetFrontEnd(const UiDialogFrontEnd* frontEnd) { layer().front = frontEnd; }
bool UI_dlg_HasFrontEnd() { return layer().front != nullptr; }

// A copy of the dialog's state that stays valid after the dialog closes. For an unknown handle it
// is a default view.
UiDialogView UI_oper_Dialog(int handle) {
    UiDialogView v;
    Dialog* d = find(handle);
    if (!d) return v;
    v.open = true;
    v.modal = d->modal;
    v.title = d->title;
    v.owner = d->owner;
    v.rect = d->rect;
    for (const Item& i : d->items) {
        UiControlView c;
        c.id = i.def.id;
        c.kind = static_cast<int>(i.def.kind);
        c.x = i.def.x;
        c.y = i.def.y;
        c.width = i.def.width;
        c.height = i.def.height;
        c.text = i.text;
        c.enabled = i.enabled;
        c.checked = i.checked;
        c.limit = i.limit;
        c.spinLow = i.low;
        c.spinHigh = i.high;
        c.spinPosition = i.position;
        v.controls.push_back(std::move(c));
    }
    for (const auto& [id, ms] : d->timers) v.timers.emplace_back(id, ms);
    // Backgrounds are asked of the procedure, which may look the dialog up.
    for (UiControlView& c : v.controls) c.background = UI_dlg_Background(handle, c.id);
    return v;
}

// Returns a copied list, so a caller can walk it while dialogs open and close.
std::vector<int> UI_oper_OpenDialogs() {
    std::vector<int> out;
    for (const auto& [handle, d] : layer().dialogs) out.push_back(handle);
    return out;
}

const UiHelpPage& UI_oper_HelpPage() { return layer().help; }
bool UI_oper_HelpOpen() { return layer().helpOpen; }
const std::vector<std::string>& UI_oper_Choosers() { return layer().choosers; }

// Draws in order of opening, so a newer dialog covers an older one.
void UI_dlg_DrawDialogs(cairo_t* cr) {
    for (int handle : UI_oper_OpenDialogs()) {
        Dialog* d = find(handle);
        if (!d) continue;
        const double x = d->rect.left, y = d->rect.top;
        const double w = d->rect.right - d->rect.left, h = d->rect.bottom - d->rect.top;
        cairo_save(cr);
        cairo_set_line_width(cr, 1);
        setColour(cr, 0.93, 0.93, 0.93);
        cairo_rectangle(cr, x, y, w, h);
        cairo_fill(cr);
        setColour(cr, 0.13, 0.27, 0.53);
        cairo_rectangle(cr, x, y, w, kTitleBar);
        cairo_fill(cr);
        setColour(cr, 1, 1, 1);
        textIn(cr, x, y, w, kTitleBar, d->title, false, 6);
        setColour(cr, 0, 0, 0);
        frame(cr, x, y, w, h);
        // Each control: copied first, as drawing asks the procedure for colours.
        const std::vector<Item> items = d->items;
        // drawControl needs the dialog's place, which must not be read through d once a procedure
        // has run.
        const Dialog copy = *d;
        for (const Item& i : items) drawControl(cr, handle, copy, i);
        cairo_restore(cr);
    }
}

// Drops all dialogs without UI_WM_DESTROY or the closed hook, so no procedure runs. Only the step
// source, its context and the front end are carried over; echo, sleeper, brushes and handle
// numbers start afresh.
void UI_dlg_Reset() {
    Layer& l = layer();
    for (auto& [handle, d] : l.dialogs)
        for (Item& i : d.items)
            if (i.picture) cairo_surface_destroy(i.picture);
    const UiStepSource source = l.source;
    void* context = l.sourceContext;
    const UiDialogFrontEnd* front = l.front;
    l = Layer{};
    l.source = source;
    l.sourceContext = context;
    l.front = front;
}
