// platform/headless.cpp — the headless layer's state, request log, geometry
// and event delivery.
//
// Segments form a forest: a segment's parent is fixed when it is first opened
// (the innermost open segment, else the current window's own segment), and a
// parent always exists before its children, so the forest has no cycles and
// creation order lists every parent before its children.
#include "platform/headless.h"

#include "platform/clip.h"
#include "platform/file.h"
#include "platform/hnum.h"

#include "platform/path.h"
#include "platform/render.h"
#include "platform/uidlg.h"
#include "platform/uifrm.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <limits>
#include <set>
#include <utility>

namespace {

using hnum::Hex;
using hnum::Num;

// NaN and both infinities fail the test. The setters and drawing calls log their arguments first,
// then refuse through this check before they touch any state, so a refused call still shows in the
// log while the window or segment stays as it was.
bool Finite(std::initializer_list<float> values) {
    return std::all_of(values.begin(), values.end(), [](float v) { return std::isfinite(v); });
}

// The null result for an unknown number matters to both users: PostMainMessage refuses such a
// message, while Deliver falls back to writing the number itself in the log.
const char* MessageName(std::uint32_t message) {
    switch (message) {
    case GW_MSG_CREATE: return "create";
    case GW_MSG_SIZE: return "size";
    case GW_MSG_CLOSE: return "close";
    case GW_MSG_COMMAND: return "command";
    case GW_MSG_DROP: return "drop";
    default: return nullptr;
    }
}

const char* SpaceName(GwSpace s) {
    switch (s) {
    case GwSpace::device: return "device";
    case GwSpace::window: return "window";
    case GwSpace::world: return "world";
    }
    return "?";
}

// Accepts exactly one bit out of the low eight. For 0x08, 0x08 & 0x07 is 0 and it passes; for
// 0x0C, 0x0C & 0x0B leaves 0x08, so two bits at once are refused; 0x100 is a single bit but lies
// above the limit.
bool SingleKind(std::uint32_t kind) { return kind != 0 && kind <= 0x80 && (kind & (kind - 1)) == 0; }

using Window = HeadlessLayer::Window;

// The view's unit up vector and the unit vector to its right; an up vector
// without x or y part is taken as +y.
void ViewAxes(const Window& w, double& ux, double& uy, double& rx, double& ry) {
    ux = w.view.up[0];
    uy = w.view.up[1];
    const double len = std::hypot(ux, uy);
    // Written as a negated comparison so that a NaN length takes the fallback as well as a zero
    // one; a plain test for zero would let NaN through to the division.
    if (!(len > 0)) {
        ux = 0;
        uy = 1;
    } else {
        ux /= len;
        uy /= len;
    }
    // The right vector is the up vector turned a quarter clockwise, so it has unit length too. Up
    // (0, 1) gives right (1, 0), and up (1, 0) gives right (0, -1).
    rx = uy;
    ry = -ux;
}

// Goes in two steps: pixels to screen coordinates from -1 to 1 with y turned to point up, then
// into the window's placed rectangle. With placed x from 0 to 1, a point halfway across the device
// has sx = 0 and comes out as wx = -1, the window's left edge.
bool DeviceToWindow(const Window& w, double dx, double dy, double& wx, double& wy) {
    const auto& e = w.placed;
    // A window without width or height would divide by zero below. On false the outputs are left
    // untouched, so callers must test the result before using them.
    if (e[1] == e[0] || e[3] == e[2]) return false;
    const double sx = dx / HeadlessLayer::DeviceWidth() * 2 - 1;
    const double sy = 1 - dy / HeadlessLayer::DeviceHeight() * 2;
    wx = (sx - e[0]) / (e[1] - e[0]) * 2 - 1;
    wy = (sy - e[2]) / (e[3] - e[2]) * 2 - 1;
    return true;
}

// The inverse of DeviceToWindow, needing no guard because it only multiplies. With placed x from 0
// to 1, wx = 0 gives sx = 0.5 and so three quarters of the device width.
void WindowToDevice(const Window& w, double wx, double wy, double& dx, double& dy) {
    const auto& e = w.placed;
    const double sx = e[0] + (wx + 1) / 2 * (e[1] - e[0]);
    const double sy = e[2] + (wy + 1) / 2 * (e[3] - e[2]);
    dx = (sx + 1) / 2 * HeadlessLayer::DeviceWidth();
    dy = (1 - sy) / 2 * HeadlessLayer::DeviceHeight();
}

// Window coordinates -1 to 1 span the view field, centred on the target and turned with the up
// vector. With target x 50, field width 200 and up (0, 1), wx = 0.5 gives 50 + 0.5 * 100 = 100.
// The z of the result is the target's own z.
void WindowToWorld(const Window& w, double wx, double wy, std::array<double, 3>& p) {
    double ux, uy, rx, ry;
    ViewAxes(w, ux, uy, rx, ry);
    const double hw = w.view.field[0] / 2.0;
    const double hh = w.view.field[1] / 2.0;
    p[0] = w.view.target[0] + wx * hw * rx + wy * hh * ux;
    p[1] = w.view.target[1] + wx * hw * ry + wy * hh * uy;
    p[2] = w.view.target[2];
}

// Undoes WindowToWorld by projecting the offset from the target on the two view axes; this works
// because the axes are perpendicular and of unit length. World x 100 with target x 50 and field
// width 200 gives back 0.5. The point's z plays no part.
bool WorldToWindow(const Window& w, double x, double y, double& wx, double& wy) {
    if (w.view.field[0] == 0 || w.view.field[1] == 0) return false;
    double ux, uy, rx, ry;
    ViewAxes(w, ux, uy, rx, ry);
    const double dx = x - w.view.target[0];
    const double dy = y - w.view.target[1];
    wx = (dx * rx + dy * ry) / (w.view.field[0] / 2.0);
    wy = (dx * ux + dy * uy) / (w.view.field[1] / 2.0);
    return true;
}

}  // namespace

namespace {
// One screen a process: its size, set back when a layer is made.
float g_deviceWidth = GW_DEVICE_WIDTH, g_deviceHeight = GW_DEVICE_HEIGHT;
}  // namespace

// Static, and read from process-wide values: the geometry helpers above call it without a layer,
// so a change of size is seen at once by all later conversions.
float HeadlessLayer::DeviceWidth() { return g_deviceWidth; }
float HeadlessLayer::DeviceHeight() { return g_deviceHeight; }

int HeadlessLayer::SetDeviceSize(int width, int height) {
    // Both sides are checked before either is stored, so a refused size leaves the old one whole.
    // The two limits themselves are accepted.
    if (width < GW_DEVICE_MIN || width > GW_DEVICE_MAX || height < GW_DEVICE_MIN || height > GW_DEVICE_MAX)
        return GW_BAD_ARG;
    g_deviceWidth = static_cast<float>(width);
    g_deviceHeight = static_cast<float>(height);
    return GW_OK;
}

HeadlessLayer::HeadlessLayer() {
    g_deviceWidth = GW_DEVICE_WIDTH;
    g_deviceHeight = GW_DEVICE_HEIGHT;
    // Makes the record and the own segment of the initial window, so that view and drawing calls
    // work before any window has been selected.
    Current();
}

HeadlessLayer::~HeadlessLayer() {
    // The dialogs hold a bare pointer to the layer that supplies their steps, so it must be
    // withdrawn before this object goes. The comparison keeps a registration made since by another
    // layer in place.
    if (UI_dlg_StepSourceContext() == this) UI_dlg_SetStepSource(nullptr, nullptr);
}

// The callback that AttachScript registers, with the layer as its context. It works off the same
// items as NextEvent, but handles just those that make sense while a dialog is open, and hands a
// parsed step straight back to the dialog instead of storing it for the next one.
bool HeadlessLayer::DialogSteps(void* self, UiStep& step) {
    auto* l = static_cast<HeadlessLayer*>(self);
    GwInputItem item;
    // The finished flag is tested before NextItem, because NextItem removes what it returns; the
    // other way round an item would be lost after Finish.
    while (!l->finished_ && l->NextItem(item)) {
        if (!item.dialogStep.empty()) {
            std::string why;
            l->Record("dialog " + item.dialogStep);
            // The step was logged before it was parsed, so one that cannot be parsed still appears
            // in the log; the loop then moves on to the next item.
            if (UI_dlg_ParseStep(item.dialogStep, step, why) == 0) return true;
            continue;
        }
        if (item.answer != 0) {
            // An answer is handed to the scripted operator and is not itself a dialog step, so the
            // loop continues until a step turns up.
            UI_oper_Answer(item.answer);
            l->Record("answer " + std::to_string(item.answer));
            continue;
        }
        if (!item.clip.empty()) {
            l->TakeClip(item);
            continue;
        }
        if (!item.snapshot.empty()) {
            const int r = l->snapshotWriter_ ? l->snapshotWriter_(l->snapshotContext_, item.snapshot) : l->Snapshot(item.snapshot);
            l->Record("snapshot " + item.snapshot + " -> " + std::to_string(r));
            // The flag tells a stream that was set to null on purpose, which silences the message,
            // from one never set, which falls back to standard error.
            std::ostream* diag = l->scriptDiagSet_ ? l->scriptDiag_ : &std::cerr;
            if (r != GW_OK && diag) *diag << "kvdraft: the snapshot " << item.snapshot << " cannot be written\n";
            continue;
        }
        // Not for the dialog: it stays first in line for the session.
        l->queue_.push_front(std::move(item));
        return false;
    }
    return false;
}

void HeadlessLayer::Record(std::string line) { log_.Add(line); }

HeadlessLayer::Window& HeadlessLayer::Current() {
    // Indexing creates the record if there is none, so calling Current() has a side effect. Use
    // FindWindow where a lookup must not make a window.
    Window& w = windows_[current_];
    // A zero handle marks a record not set up yet. The creation number is therefore given once,
    // and WindowOrder can rely on it for stacking however often the window is selected later.
    if (w.handle == 0) w.made = nextWindow_++;
    w.handle = current_;
    // Primitives drawn with no segment open belong to the window's own segment.
    if (segments_.find(current_) == segments_.end()) {
        // The window's own segment uses the window's handle as its key, so window handles and
        // segment keys share one number space, and climbing a chain of parents can end at a window
        // handle.
        Segment& s = segments_[current_];
        s.key = current_;
        s.sequence = nextSequence_++;
        // segmentOrder_ lists by sequence what segments_ holds by key. The two must change
        // together: CollectHits looks up each ordered key with at(), which throws if the segment
        // is gone.
        segmentOrder_[s.sequence] = current_;
    }
    return w;
}

HeadlessLayer::Segment* HeadlessLayer::Find(std::int32_t key) {
    auto it = segments_.find(key);
    return it == segments_.end() ? nullptr : &it->second;
}

const HeadlessLayer::Window* HeadlessLayer::FindWindow(std::int32_t handle) const {
    auto it = windows_.find(handle);
    return it == windows_.end() ? nullptr : &it->second;
}

const HeadlessLayer::Segment* HeadlessLayer::FindSegment(std::int32_t key) const {
    auto it = segments_.find(key);
    return it == segments_.end() ? nullptr : &it->second;
}

// --- Main window -----------------------------------------------------------

void HeadlessLayer::SetMessageHook(GwMessageHook hook) {
    // A null hook is allowed and clears the old one; messages that arrive after that are still
    // taken off the queue and logged by Deliver, marked as having no hook.
    hook_ = hook;
    Record(hook ? "hook set" : "hook cleared");
}

int HeadlessLayer::PostMainMessage(std::uint32_t message, std::int32_t wParam, std::intptr_t lParam) {
    const char* name = MessageName(message);
    // A drop is refused here because its point and file name do not fit the two parameters.
    // QueueDrop carries them inside the item instead, and Deliver points lParam at them.
    if (!name || message == GW_MSG_DROP) {
        Record("post " + std::to_string(message) + " refused");
        return GW_BAD_ARG;
    }
    Record(std::string("post ") + name + " " + std::to_string(wParam) + " " + std::to_string(lParam));
    // The message is queued, not delivered: the hook runs when NextEvent reaches it, after
    // everything queued earlier.
    QueueMessage(message, wParam, lParam);
    return GW_OK;
}

void HeadlessLayer::Finish() {
    // Takes effect the next time NextEvent or DialogSteps is about to take an item. What is
    // already queued stays in the queue.
    finished_ = true;
    Record("finish");
}

// --- Windows and views -----------------------------------------------------

int HeadlessLayer::SelectWindow(std::int32_t handle) {
    // The call is logged before the handle is checked, as most calls of the layer do, so the log
    // shows what was asked for and not just what succeeded.
    log_.AddHex("select_window", handle);
    if (handle == 0) return GW_BAD_ARG;
    // A window selected for the first time while the root window was selected
    // by its handle is made inside the root window (the drawing area and its
    // view windows); taken by its name, the root stands for the screen, and
    // every other window is placed on the screen directly (NestWindow puts
    // it inside another).
    const std::int32_t before = current_;
    // Both values must be read before current_ changes and Current() runs: the latter makes the
    // record, after which a new window could no longer be told from an old one.
    const bool made = windows_.find(handle) == windows_.end();
    current_ = handle;
    Window& w = Current();
    if (made && !rootByName_ && before == GW_ROOT_WINDOW && handle != GW_ROOT_WINDOW) {
        w.parent = before;
        Place(handle);
    }
    // Selection by name holds for the next selected window alone. After this, a new window made
    // straight from the root handle is nested in the root again.
    rootByName_ = false;
    return GW_OK;
}

// Works out where a window lies on the screen from its extent, given relative to its parent, and
// then does the same for everything nested in it. Call it after any change of extent or parent,
// since the conversions, sizes and hit tests read the placed rectangle and not the extent.
void HeadlessLayer::Place(std::int32_t handle) {
    std::vector<std::int32_t> todo{handle};
    // The list grows while it is walked, so parents are placed before their children, which read
    // the parent's result. The bound on i ends the walk even if parents should form a loop.
    for (std::size_t i = 0; i < todo.size() && i <= windows_.size(); ++i) {
        auto it = windows_.find(todo[i]);
        if (it == windows_.end()) continue;
        Window& w = it->second;
        const Window* up = w.parent ? FindWindow(w.parent) : nullptr;
        // A window without a parent, or whose parent has been released, is laid directly on the
        // screen, where extent and placement are the same.
        if (!up) {
            w.placed = w.extent;
        } else {
            const auto& p = up->placed;
            const auto& e = w.extent;
            // Maps the extent's -1 to 1 onto the parent's rectangle. Inside a parent placed at x 0
            // to 1, an extent of -1 to 0 gives 0 + 0 / 2 * 1 = 0 and 0 + 1 / 2 * 1 = 0.5, the
            // parent's left half.
            w.placed = {static_cast<float>(p[0] + (e[0] + 1) / 2 * (p[1] - p[0])),
                        static_cast<float>(p[0] + (e[1] + 1) / 2 * (p[1] - p[0])),
                        static_cast<float>(p[2] + (e[2] + 1) / 2 * (p[3] - p[2])),
                        static_cast<float>(p[2] + (e[3] + 1) / 2 * (p[3] - p[2]))};
        }
        for (const auto& [h, child] : windows_)
            if (child.parent == todo[i] && h != todo[i]) todo.push_back(h);
    }
}

int HeadlessLayer::SelectWindowByName(std::string_view name) {
    Record("select_window_by_name " + std::string(name));
    // The root window is the one name known here; with any other name the selection stays as it
    // was.
    if (name != GW_ROOT_NAME) return GW_NOT_FOUND;
    current_ = GW_ROOT_WINDOW;
    Current();
    // Read by SelectWindow to decide whether the next new window is nested in the root or stands
    // on the screen by itself.
    rootByName_ = true;
    return GW_OK;
}

int HeadlessLayer::ReleaseWindow(std::int32_t handle) {
    Record("release_window " + Hex(handle));
    if (windows_.erase(handle) == 0) return GW_NOT_FOUND;
    // A window can exist without a segment of its own, for instance one made by EchoOpen, hence
    // the test. Where there is one, all that was drawn in the window goes with it.
    if (Find(handle)) EraseSubtree(handle);
    // Input and echo must not go on naming a window that no longer exists; zero means none for
    // both.
    if (inputWindow_ == handle) inputWindow_ = 0;
    if (echoWindow_ == handle) echoWindow_ = 0;
    if (current_ == handle) {
        current_ = GW_ROOT_WINDOW;
        // The current handle needs a record behind it. If the root itself was released, this makes
        // it anew, with a fresh segment and default settings.
        Current();
    }
    return GW_OK;
}

int HeadlessLayer::SetExtent(float x0, float x1, float y0, float y1) {
    Record("extent " + Num(x0) + " " + Num(x1) + " " + Num(y0) + " " + Num(y1));
    // Equal sides are refused because DeviceToWindow divides by the placed width and height. Sides
    // in reverse order are allowed, which is why sizes are taken with fabs and WindowBox sorts its
    // corners.
    if (!Finite({x0, x1, y0, y1}) || x0 == x1 || y0 == y1) return GW_BAD_ARG;
    Current().extent = {x0, x1, y0, y1};
    // Windows nested in this one move and scale with it, so the whole subtree is placed again.
    Place(current_);
    return GW_OK;
}

int HeadlessLayer::GetWindowSize(float& width, float& height) {
    Record("window_size");
    const auto& e = Current().placed;
    // The screen is 2 units wide, from -1 to 1, so half the placed width is the share of the
    // device. Placed from 0 to 1, a window is half the device wide.
    width = std::fabs(e[1] - e[0]) / 2 * HeadlessLayer::DeviceWidth();
    height = std::fabs(e[3] - e[2]) / 2 * HeadlessLayer::DeviceHeight();
    return GW_OK;
}

int HeadlessLayer::SetViewPosition(float x, float y, float z) {
    Record("view_position " + Num(x) + " " + Num(y) + " " + Num(z));
    if (!Finite({x, y, z})) return GW_BAD_ARG;
    // Stored with the view, but the conversions in this code work from target, up and field alone,
    // so moving the position does not shift where a point lands.
    Current().view.position = {x, y, z};
    return GW_OK;
}

int HeadlessLayer::SetViewTarget(float x, float y, float z) {
    Record("view_target " + Num(x) + " " + Num(y) + " " + Num(z));
    if (!Finite({x, y, z})) return GW_BAD_ARG;
    Current().view.target = {x, y, z};
    return GW_OK;
}

int HeadlessLayer::SetViewUp(float x, float y, float z) {
    Record("view_up " + Num(x) + " " + Num(y) + " " + Num(z));
    if (!Finite({x, y, z})) return GW_BAD_ARG;
    Current().view.up = {x, y, z};
    return GW_OK;
}

int HeadlessLayer::SetViewField(float width, float height) {
    Record("view_field " + Num(width) + " " + Num(height));
    // A zero field would make WorldToWindow divide by zero and leave nothing that could be hit or
    // drawn, so it never gets into the view from here.
    if (!Finite({width, height}) || width == 0 || height == 0) return GW_BAD_ARG;
    Current().view.field = {width, height};
    return GW_OK;
}

int HeadlessLayer::SetProjection(std::string_view projection) {
    Record("projection " + std::string(projection));
    Current().view.projection = std::string(projection);
    return GW_OK;
}

int HeadlessLayer::SetOptions(std::string_view options) {
    Record("options " + std::string(options));
    // Options are appended, not replaced. LastOption searches from the end, so setting the same
    // key again overrides the earlier value while the history is kept.
    Current().options.emplace_back(options);
    return GW_OK;
}

int HeadlessLayer::IncludeSegment(std::int32_t key, std::int32_t& include) {
    if (key == 0) {
        Record("include 0x0 refused");
        return GW_BAD_ARG;
    }
    // The counter belongs to the layer, not to the window, so an include number is unique across
    // all windows and is enough by itself to undo the include.
    include = nextInclude_++;
    Current().includes[include] = key;
    Record("include " + Hex(key) + " -> " + std::to_string(include));
    return GW_OK;
}

int HeadlessLayer::ExcludeSegment(std::int32_t include) {
    Record("exclude " + std::to_string(include));
    // Looks through all windows, not just the current one, so an include can be removed whichever
    // window is selected. The search can stop at the first match because the numbers are unique.
    for (auto& [handle, w] : windows_)
        if (w.includes.erase(include)) return GW_OK;
    return GW_NOT_FOUND;
}

// --- Segments and drawing --------------------------------------------------

int HeadlessLayer::OpenSegment(std::int32_t key) {
    log_.AddHex("open_segment", key);
    if (key == 0) return GW_BAD_ARG;
    // A known key is simply opened again: it keeps its parent, its place in the drawing order and
    // its primitives, and new drawing is added to the old.
    if (!Find(key)) {
        const std::int32_t parent = open_.empty() ? current_ : open_.back();
        // Must come before the new segment takes its number. If the window's own segment had to be
        // made now, it has to get the lower sequence, since EraseSubtree follows a child only when
        // its sequence is higher than its parent's.
        Current();
        Segment& s = segments_[key];
        s.key = key;
        s.parent = parent;
        s.sequence = nextSequence_++;
        segmentOrder_[s.sequence] = key;
        // The child is also listed in its parent, which lets a delete find the subtree without a
        // search through all segments.
        if (Segment* up = Find(parent)) up->children.insert(key);
    }
    // The same key may be on the stack more than once; each CloseSegment takes off one entry.
    open_.push_back(key);
    return GW_OK;
}

int HeadlessLayer::CloseSegment() {
    log_.AddName("close_segment");
    if (open_.empty()) return GW_NOT_FOUND;
    open_.pop_back();
    return GW_OK;
}

int HeadlessLayer::DeleteSegment(std::int32_t key) {
    log_.AddHex("delete_segment", key);
    // The key may be that of a window's own segment. The window itself remains, and the next call
    // that goes through Current() with it selected gives it a new, empty segment.
    if (!Find(key)) return GW_NOT_FOUND;
    EraseSubtree(key);
    return GW_OK;
}

// Removes a segment with everything opened inside it, and every include and
// open-stack entry that names one of them.
void HeadlessLayer::EraseSubtree(std::int32_t key) {
    // The doomed set is collected through the children, so a delete costs the
    // size of the subtree, not the number of segments.
    std::vector<std::int32_t> doomed;
    // An explicit stack instead of recursion, so deeply nested segments cannot exhaust the call
    // stack.
    std::vector<std::int32_t> stack{key};
    while (!stack.empty()) {
        const std::int32_t k = stack.back();
        stack.pop_back();
        Segment* s = Find(k);
        if (!s) continue;
        doomed.push_back(k);
        // A child is made after its parent: one that is not (a segment
        // opened as its own parent) leads nowhere new.
        for (std::int32_t c : s->children)
            if (const Segment* child = Find(c); child && child->sequence > s->sequence) stack.push_back(c);
    }
    // Each segment once, should the children sets name one twice.
    std::sort(doomed.begin(), doomed.end());
    // The list is sorted not just to remove doubles: the test for erased keys further down is a
    // binary search and depends on this order.
    doomed.erase(std::unique(doomed.begin(), doomed.end()), doomed.end());
    // The surviving parent must forget the key, or it would list a child that does not exist. This
    // has to happen before the erase loop, because the parent's key is read from the segment
    // itself.
    if (Segment* s = Find(key))
        if (Segment* up = Find(s->parent)) up->children.erase(key);
    for (std::int32_t k : doomed) {
        // The sequence is read out of the segment, so the entry in the order goes first and the
        // segment second.
        segmentOrder_.erase(segments_.at(k).sequence);
        segments_.erase(k);
    }
    auto gone = [&](std::int32_t k) { return std::binary_search(doomed.begin(), doomed.end(), k); };
    // An erased segment is no longer open. Drawing then goes to the innermost segment still on the
    // stack, or to the window's own.
    open_.erase(std::remove_if(open_.begin(), open_.end(), gone), open_.end());
    for (auto& [handle, w] : windows_)
        std::erase_if(w.includes, [&](const auto& inc) { return gone(inc.second); });
}

int HeadlessLayer::SelectPen(std::int32_t pen) {
    log_.AddInt("pen", pen);
    // The pen belongs to the layer and is copied into a primitive when that is added, so changing
    // it does not touch what was drawn before or depend on the window or segment in use.
    pen_ = pen;
    return GW_OK;
}

int HeadlessLayer::DefinePen(std::int32_t pen, float red, float green, float blue) {
    Record("define_pen " + std::to_string(pen) + " " + Num(red) + " " + Num(green) + " " + Num(blue));
    if (!Finite({red, green, blue})) return GW_BAD_ARG;
    pens_[pen] = {red, green, blue};
    return GW_OK;
}

// The common end of all drawing calls. It stamps the pen and puts the primitive in the innermost
// open segment, or in the current window's own. An open segment wins even if another window has
// been selected since it was opened.
int HeadlessLayer::AddPrimitive(Primitive p) {
    p.pen = pen_;
    // Makes sure the window's own segment exists, for it may have been deleted; without this the
    // lookup below could fail with no segment open.
    Current();
    Segment* s = Find(open_.empty() ? current_ : open_.back());
    if (!s) return GW_NOT_FOUND;
    s->primitives.push_back(std::move(p));
    return GW_OK;
}

int HeadlessLayer::Polyline(const std::vector<GwPoint>& points) {
    log_.AddPoints("polyline", points);
    if (points.empty()) return GW_BAD_ARG;
    // All points are checked before a primitive is built, so a bad one in the middle leaves no
    // partial line behind. A single point is accepted and is treated as a line of no length.
    for (const auto& pt : points)
        if (!Finite({pt.x, pt.y})) return GW_BAD_ARG;
    Primitive p;
    p.kind = PrimitiveKind::polyline;
    p.points = points;
    return AddPrimitive(std::move(p));
}

int HeadlessLayer::Text(float x, float y, std::string_view text) {
    log_.AddPointText("text", x, y, text);
    if (!Finite({x, y})) return GW_BAD_ARG;
    Primitive p;
    p.kind = PrimitiveKind::text;
    p.points = {{x, y}};
    p.text = std::string(text);
    // The height is kept with the text as it was when drawn; a later SetTextHeight affects new
    // texts only.
    p.textHeight = textHeight_;
    return AddPrimitive(std::move(p));
}

int HeadlessLayer::Marker(float x, float y) {
    log_.AddPoint("marker", x, y);
    if (!Finite({x, y})) return GW_BAD_ARG;
    Primitive p;
    p.kind = PrimitiveKind::marker;
    p.points = {{x, y}};
    return AddPrimitive(std::move(p));
}

int HeadlessLayer::TextExtent(std::string_view text, float& width, float& height) {
    Record("text_extent " + std::string(text));
    // The renderer's own metrics, so that what is measured is what is drawn.
    width = PF_render_TextWidth(text);
    height = PF_render_TextHeight();
    return GW_OK;
}

int HeadlessLayer::Update() {
    log_.AddHex("update", current_);
    // Nothing is drawn here: the layer counts the request, and a picture is made from the stored
    // segments when one is asked for.
    ++Current().updates;
    return GW_OK;
}

int HeadlessLayer::Refresh() {
    log_.AddHex("refresh", current_);
    ++Current().refreshes;
    return GW_OK;
}

int HeadlessLayer::Flush() {
    log_.AddName("flush");
    ++flushes_;
    return GW_OK;
}

// --- Echo, cursor, ready symbol --------------------------------------------

int HeadlessLayer::EchoOpen(std::int32_t window) {
    Record("echo_open " + Hex(window));
    if (window == 0) return GW_BAD_ARG;
    // Goes round Current() on purpose of effect: the echo window gets a record and a creation
    // number, but the selected window stays the same and no segment is made for it.
    Window& w = windows_[window];
    if (w.handle == 0) w.made = nextWindow_++;
    w.handle = window;
    echoWindow_ = window;
    // Opening starts with an empty line, so text from an earlier echo window does not carry over.
    echoText_.clear();
    echoCursor_ = 0;
    return GW_OK;
}

int HeadlessLayer::EchoSetText(std::string_view text, std::int32_t cursor) {
    Record("echo_text " + std::to_string(cursor) + " " + std::string(text));
    if (echoWindow_ == 0) return GW_NOT_FOUND;
    echoText_ = std::string(text);
    echoCursor_ = cursor;
    return GW_OK;
}

int HeadlessLayer::EchoVisibleWidth(std::int32_t& characters) {
    Record("echo_width");
    const Window* w = FindWindow(echoWindow_);
    if (echoWindow_ == 0 || !w) return GW_NOT_FOUND;
    const float width = std::fabs(w->placed[1] - w->placed[0]) / 2 * HeadlessLayer::DeviceWidth();
    // The cast drops the fraction, so only characters that fit whole are counted: room for 10.9
    // cells gives 10.
    characters = static_cast<std::int32_t>(width / GW_CELL_WIDTH);
    return GW_OK;
}

int HeadlessLayer::EchoClose() {
    Record("echo_close");
    if (echoWindow_ == 0) return GW_NOT_FOUND;
    echoWindow_ = 0;
    return GW_OK;
}

int HeadlessLayer::DefineCursor(std::int32_t cursor, std::int32_t width, std::int32_t height, std::int32_t hotX,
                                std::int32_t hotY, const std::uint8_t* xorPlane, const std::uint8_t* andPlane) {
    Record("define_cursor " + std::to_string(cursor) + " " + std::to_string(width) + " " + std::to_string(height) + " " +
           std::to_string(hotX) + " " + std::to_string(hotY));
    // The hot spot must lie on the shape, so hotX runs from 0 to width - 1 and hotY likewise. All
    // of this is checked before the planes are read, because their length is computed from the
    // sides.
    if (cursor < GW_CURSOR_DEFINED_FIRST || width < 1 || height < 1 || width > GW_CURSOR_SIDE_MAX ||
        height > GW_CURSOR_SIDE_MAX || hotX < 0 || hotY < 0 || hotX >= width || hotY >= height || !xorPlane || !andPlane)
        return GW_BAD_ARG;
    // One bit a pixel, with rows filled up to whole bytes: a width of 17 takes (17 + 7) / 8 = 3
    // bytes, so 17 rows take 51. The caller must supply that many bytes in both planes; they are
    // copied, so its arrays need not outlive the call.
    const std::size_t bytes = static_cast<std::size_t>((width + 7) / 8) * static_cast<std::size_t>(height);
    CursorShape c{width, height, hotX, hotY, std::vector<std::uint8_t>(xorPlane, xorPlane + bytes),
                  std::vector<std::uint8_t>(andPlane, andPlane + bytes)};
    cursors_[cursor] = std::move(c);
    return GW_OK;
}

const HeadlessLayer::CursorShape* HeadlessLayer::FindCursor(std::int32_t cursor) const {
    auto it = cursors_.find(cursor);
    return it == cursors_.end() ? nullptr : &it->second;
}

int HeadlessLayer::XorLine(float x0, float y0, float x1, float y1) {
    Record("xor_line " + Num(x0) + " " + Num(y0) + " " + Num(x1) + " " + Num(y1));
    if (!Finite({x0, y0, x1, y1})) return GW_BAD_ARG;
    const std::array<float, 4> line{x0, y0, x1, y1};
    // Drawing a line by exclusive-or a second time removes it, so a line found in the list is
    // erased, not added again. The match is exact and in order: the same line given from its other
    // end counts as a different one.
    auto it = std::find(xorLines_.begin(), xorLines_.end(), line);
    // The removal is tried before the limit is looked at, so a line can still be taken away when
    // the list is full.
    if (it != xorLines_.end()) xorLines_.erase(it);
    else if (xorLines_.size() < kXorLinesMax) xorLines_.push_back(line);
    else return GW_REFUSED;
    return GW_OK;
}

int HeadlessLayer::SetCursor(std::int32_t cursor) {
    Record("cursor " + std::to_string(cursor));
    cursor_ = cursor;
    return GW_OK;
}

int HeadlessLayer::ShowReadySymbol(float x0, float x1, float y0, float y1) {
    Record("ready_show " + Num(x0) + " " + Num(x1) + " " + Num(y0) + " " + Num(y1));
    if (!Finite({x0, x1, y0, y1})) return GW_BAD_ARG;
    readyShown_ = true;
    ready_ = {x0, x1, y0, y1};
    return GW_OK;
}

int HeadlessLayer::HideReadySymbol() {
    Record("ready_hide");
    readyShown_ = false;
    return GW_OK;
}

// --- Events ----------------------------------------------------------------

void HeadlessLayer::QueueEvent(const GwEvent& event) {
    GwInputItem item;
    item.event = event;
    queue_.push_back(std::move(item));
}

void HeadlessLayer::QueueClick(float x, float y, std::int32_t button) {
    GwInputItem item;
    item.event.x = x;
    item.event.y = y;
    // Just the point and the button are kept. NextEvent works out the events when it reaches the
    // item, so the click hits what is on the screen then, not what was there when it was queued.
    item.click = button;
    queue_.push_back(std::move(item));
}

void HeadlessLayer::QueueMessage(std::uint32_t message, std::int32_t wParam, std::intptr_t lParam) {
    GwInputItem item;
    item.isMessage = true;
    item.message.message = message;
    item.message.wParam = wParam;
    item.message.lParam = lParam;
    queue_.push_back(std::move(item));
}

void HeadlessLayer::QueueDrop(float x, float y, const std::string& file) {
    GwInputItem item;
    item.isMessage = true;
    item.message.message = GW_MSG_DROP;
    // The drop data travels inside the item, and lParam is left unset: the item is moved on its
    // way through the queue, so an address taken now would not hold.
    item.message.drop = {x, y, file};
    queue_.push_back(std::move(item));
}

int HeadlessLayer::AttachScriptFile(const std::string& path) {
    auto script = EventScript::Open(path);
    // A script that cannot be opened leaves the one already attached, if any, in use.
    if (!script) return GW_NOT_FOUND;
    AttachScript(std::move(script));
    return GW_OK;
}

void HeadlessLayer::AttachScript(std::unique_ptr<EventScript> script) {
    script_ = std::move(script);
    // While a dialog is open its steps come from the script.
    if (script_) UI_dlg_SetStepSource(DialogSteps, this);
    // Together with SetScriptDiagnostics this makes the order of the two calls irrelevant: a
    // stream set earlier is passed on here, one set later is passed on there.
    if (script_ && scriptDiagSet_) script_->SetDiagnostics(scriptDiag_);
}

void HeadlessLayer::SetScriptDiagnostics(std::ostream* out) {
    scriptDiag_ = out;
    scriptDiagSet_ = true;
    if (script_) script_->SetDiagnostics(out);
}

// The queue goes before the script, so whatever was pushed to the front, such as the rest of a
// click or an unread event, is seen before the next script line.
bool HeadlessLayer::NextItem(GwInputItem& item) {
    if (!queue_.empty()) {
        item = std::move(queue_.front());
        queue_.pop_front();
        return true;
    }
    if (script_ && script_->Next(item) == GW_OK) return true;
    // Any result other than success ends the script for good. Later calls find items only in the
    // queue, until another script is attached.
    script_.reset();
    return false;
}

void HeadlessLayer::Deliver(GwMessage& m) {
    // The address is taken here because the message has reached its final place. It points into
    // the caller's item, so a hook must copy what it wants to keep beyond its own call.
    if (m.message == GW_MSG_DROP) m.lParam = reinterpret_cast<std::intptr_t>(&m.drop);
    const char* name = MessageName(m.message);
    std::string line = std::string("message ") + (name ? name : std::to_string(m.message).c_str());
    if (m.message == GW_MSG_DROP)
        line += " " + Num(m.drop.x) + " " + Num(m.drop.y) + " " + m.drop.file;
    else
        line += " " + std::to_string(m.wParam) + " " + std::to_string(m.lParam);
    if (!hook_) {
        Record(line + " (no hook)");
        return;
    }
    // The hook may call back into the layer (send a command string, post a
    // message, finish); the message is already off the queue, so that is safe.
    const GwMessageHook hook = hook_;
    // Called through the local copy, so a hook that replaces or clears itself does no harm to this
    // call. The result is logged afterwards, which means that lines logged by the hook's own calls
    // come before the line of its message.
    const std::int32_t result = hook(GW_MAIN_WINDOW, m.message, m.wParam, m.lParam);
    Record(line + " -> " + std::to_string(result));
}

// Works through the input until one item yields an event for the caller. Messages, snapshots,
// dialog steps, answers and clips are carried out on the way and do not return, so a single call
// may do a lot of work.
int HeadlessLayer::NextEvent(GwEvent& event) {
    GwInputItem item;
    // The flag is tested again in each turn because a message hook may have called Finish during
    // the last one.
    while (!finished_ && NextItem(item)) {
        if (item.isMessage) {
            Deliver(item.message);
            continue;
        }
        if (!item.snapshot.empty()) {
            const int r = snapshotWriter_ ? snapshotWriter_(snapshotContext_, item.snapshot) : Snapshot(item.snapshot);
            Record("snapshot " + item.snapshot + " -> " + std::to_string(r));
            std::ostream* diag = scriptDiagSet_ ? scriptDiag_ : &std::cerr;
            if (r != GW_OK && diag) *diag << "kvdraft: the snapshot " << item.snapshot << " cannot be written\n";
            continue;
        }
        if (item.hover) {
            std::vector<GwEvent> events = HoverEvents(item.event.x, item.event.y);
            Record("hover " + Num(item.event.x) + " " + Num(item.event.y) + " -> " + std::to_string(events.size()));
            // A hover over a window that did not ask for it, or over none, produces nothing, and
            // the next item is tried.
            if (events.empty()) continue;
            item = GwInputItem{};
            item.event = std::move(events.front());
        } else if (item.click != 0) {
            // A click becomes its events now; the first is delivered, the
            // others go first in the queue, in order.
            std::vector<GwEvent> events = ClickEvents(item.event.x, item.event.y, item.click);
            Record("click " + Num(item.event.x) + " " + Num(item.event.y) + " " + std::to_string(item.click) +
                   " -> " + std::to_string(events.size()));
            // Runs backwards from the last event down to index 1, since each push goes in front of
            // the one before. With three events, 2 and then 1 are pushed, leaving 1, 2 at the head
            // of the queue; event 0 is returned now.
            for (std::size_t i = events.size(); i-- > 1;) {
                GwInputItem next;
                next.event = std::move(events[i]);
                queue_.push_front(std::move(next));
            }
            item = GwInputItem{};
            // ClickEvents returns at least one event on all its paths, so front() is valid without
            // a test for empty.
            item.event = std::move(events.front());
        } else if (!item.dialogStep.empty()) {
            // The scripted operator's step in the next dialog that opens.
            UiStep step;
            std::string why;
            // No dialog is asking at this point, so the step is left with the scripted operator;
            // the counterpart is DialogSteps, which returns it to a dialog already open.
            if (UI_dlg_ParseStep(item.dialogStep, step, why) == 0) UI_oper_Step(step);
            Record("dialog " + item.dialogStep);
            continue;
        } else if (item.answer != 0) {
            // The scripted operator answers the next question a dialog asks.
            UI_oper_Answer(item.answer);
            Record("answer " + std::to_string(item.answer));
            continue;
        } else if (!item.clip.empty()) {
            TakeClip(item);
            continue;
        }
        event = std::move(item.event);
        std::string line = "event " + event.eventClass;
        // The log line has a form for each class: locator and select give point, button and value,
        // select adds its device values and the data size in brackets, a string gives length and
        // text, and others give their name.
        if (event.eventClass == GW_CLASS_LOCATOR || event.eventClass == GW_CLASS_SELECT) {
            line += " " + Num(event.x) + " " + Num(event.y);
            if (event.eventClass == GW_CLASS_SELECT)
                for (float d : event.device) line += " " + Num(d);
            line += std::string(" ") + event.button + " " + std::to_string(event.value);
            if (event.eventClass == GW_CLASS_SELECT) line += " [" + std::to_string(event.data.size()) + "]";
        } else if (event.eventClass == GW_CLASS_STRING) {
            line += " " + std::to_string(event.text.size()) + " " + event.text;
        } else {
            line += " " + event.name;
        }
        Record(std::move(line));
        return GW_OK;
    }
    // The event is cleared so the caller does not see the last one again. The same result covers a
    // finished layer and input that has run out.
    event = GwEvent{};
    Record("no_input");
    return GW_NO_INPUT;
}

int HeadlessLayer::EnableEventKind(std::uint32_t kind) {
    Record("enable_kind " + Hex(kind));
    if (!SingleKind(kind)) return GW_BAD_ARG;
    kinds_ |= kind;
    return GW_OK;
}

int HeadlessLayer::DisableEventKind(std::uint32_t kind) {
    Record("disable_kind " + Hex(kind));
    if (!SingleKind(kind)) return GW_BAD_ARG;
    kinds_ &= ~kind;
    return GW_OK;
}

int HeadlessLayer::DirectInput(std::int32_t window) {
    Record("direct_input " + Hex(window));
    if (window == 0) return GW_BAD_ARG;
    inputWindow_ = window;
    return GW_OK;
}

int HeadlessLayer::ReleaseInput() {
    Record("release_input");
    inputWindow_ = 0;
    return GW_OK;
}

int HeadlessLayer::SetLocatorPosition(float x, float y) {
    Record("locator_position " + Num(x) + " " + Num(y));
    if (!Finite({x, y})) return GW_BAD_ARG;
    locator_ = {x, y};
    return GW_OK;
}

int HeadlessLayer::SendCommand(std::string_view command) {
    Record("command " + std::string(command));
    // All commands are kept, known or not; an unknown one has no further effect and still returns
    // success.
    commands_.emplace_back(command);
    // The session's answer to a size message: the screen takes that size.
    constexpr std::string_view kResize = "resize ";
    if (command.size() > kResize.size() && command.substr(0, kResize.size()) == kResize) {
        int w = 0, h = 0;
        char rest = 0;
        const std::string args(command.substr(kResize.size()));
        // The third conversion is there to catch leftovers. "800 600" converts two values and
        // passes, "800" converts one, and "800 600 x" converts three; the last two are refused.
        if (std::sscanf(args.c_str(), "%d %d %c", &w, &h, &rest) != 2) return GW_BAD_ARG;
        // SetDeviceSize applies the limits, so a size out of range is refused and its result
        // becomes the answer to the command.
        return SetDeviceSize(w, h);
    }
    // A picture of the screen written under a name that must be new: the
    // file is made only when the name is free (platform/README.md).
    constexpr std::string_view kPictureWrite = "picture_write ";
    if (command.size() > kPictureWrite.size() && command.substr(0, kPictureWrite.size()) == kPictureWrite) {
        std::string native;
        // The name is converted before the picture is rendered, so a path that cannot be converted
        // costs no drawing and leaves no surface to free.
        if (PF_path_ToNative(std::string(command.substr(kPictureWrite.size())), native) != 0) return GW_NOT_FOUND;
        cairo_surface_t* surface = PF_render_Image(*this);
        const int r = PF_render_WritePng(surface, native, PF_REPLACE_NEW | PF_REPLACE_LINK_ITSELF);
        cairo_surface_destroy(surface);
        return r;
    }
    // A windowed layer answers a menu choice and a dropped file with the
    // special events "choice" and "drop" once it has acted on them; here that
    // is at once, so the event comes next. "wake" asks for the special event
    // of that name (the toolkit's lists send it after a pick).
    for (const char* name : {"choice", "drop", "wake"}) {
        const std::string_view word(name);
        // The word must be the whole command or be followed by a blank: "drop" and "drop 3" match,
        // "dropped" does not.
        if (command == word || (command.size() > word.size() && command.substr(0, word.size()) == word &&
                                command[word.size()] == ' ')) {
            GwInputItem answer;
            answer.event.eventClass = GW_CLASS_SPECIAL;
            answer.event.name = name;
            // Pushed to the front, ahead of input that was already waiting, so the next call of
            // NextEvent returns it.
            queue_.push_front(std::move(answer));
        }
    }
    return GW_OK;
}

// --- Queries ---------------------------------------------------------------

int HeadlessLayer::GetSetting(std::string_view name, std::string& value) {
    Record("get_setting " + std::string(name));
    auto it = settings_.find(name);
    if (it == settings_.end()) return GW_NOT_FOUND;
    value = it->second;
    return GW_OK;
}

int HeadlessLayer::PutSetting(std::string_view name, std::string_view value) {
    Record("put_setting " + std::string(name) + " " + std::string(value));
    // A setting needs a name, but its value may be empty: GetSetting then succeeds with an empty
    // string, which differs from not found.
    if (name.empty()) return GW_BAD_ARG;
    settings_[std::string(name)] = std::string(value);
    return GW_OK;
}

void HeadlessLayer::SetJournalCopyName(const std::string& name) { journalCopyName_ = name; }
void HeadlessLayer::SetInterfaceDirectory(const std::string& directory) { interfaceDirectory_ = directory; }

int HeadlessLayer::GetJournalCopyName(std::string& name) {
    Record("journal_copy_name");
    // An empty name stands for one that was not set, and the caller's string is left alone.
    if (journalCopyName_.empty()) return GW_NOT_FOUND;
    name = journalCopyName_;
    return GW_OK;
}

int HeadlessLayer::GetInterfaceDirectory(std::string& directory) {
    Record("interface_directory");
    if (interfaceDirectory_.empty()) return GW_NOT_FOUND;
    directory = interfaceDirectory_;
    return GW_OK;
}

int HeadlessLayer::ConvertPoint(GwSpace from, GwSpace to, const std::array<float, 3>& in,
                                std::array<float, 3>& out) {
    Record(std::string("convert ") + SpaceName(from) + " " + SpaceName(to) + " " + Num(in[0]) + " " +
           Num(in[1]) + " " + Num(in[2]));
    if (!Finite({in[0], in[1], in[2]})) return GW_BAD_ARG;
    // The current window's placement and view apply, so the same numbers convert differently after
    // another window has been selected.
    const Window& w = Current();
    // Every conversion passes through window coordinates.
    double wx = in[0];
    double wy = in[1];
    if (from == GwSpace::device && !DeviceToWindow(w, in[0], in[1], wx, wy)) return GW_BAD_ARG;
    if (from == GwSpace::world && !WorldToWindow(w, in[0], in[1], wx, wy)) return GW_BAD_ARG;
    // The input's z must be finite but is not carried over: the result has z 0 in device and
    // window coordinates, and the z of the view target in world coordinates.
    std::array<double, 3> r{wx, wy, 0};
    if (to == GwSpace::device) WindowToDevice(w, wx, wy, r[0], r[1]);
    if (to == GwSpace::world) WindowToWorld(w, wx, wy, r);
    for (int i = 0; i < 3; ++i) {
        if (!std::isfinite(r[i])) return GW_BAD_ARG;
        out[i] = static_cast<float>(r[i]);
    }
    return GW_OK;
}

// --- Mouse clicks -------------------------------------------------------------

namespace {

// The value of the last option of a window that starts with key ("" none).
std::string LastOption(const Window& w, std::string_view key) {
    // Searched from the newest option back: after "hover=off" and then "hover=on", the key
    // "hover=" gives "on". An option that is set but has no value looks the same as one that is
    // missing.
    for (auto it = w.options.rbegin(); it != w.options.rend(); ++it)
        if (it->compare(0, key.size(), key) == 0) return it->substr(key.size());
    return {};
}

// A window the renderer leaves out: its last "visibility=" option says off.
bool Hidden(const Window& w) { return LastOption(w, "visibility=") == "off"; }

// A see-through window (the look "option15=on"): neither its background nor
// its frame is drawn, and the pointer reaches it only where its drawing lies.
bool SeeThrough(const Window& w) { return LastOption(w, "option15=") == "on"; }

// Most words of a pointer path in a select event: the session keeps 124
// bytes of select data.
constexpr std::size_t kSelectWordsMax = 31;

constexpr std::int32_t kPickButton = 1;      // left
constexpr std::int32_t kNoDataButton = 2;    // middle
constexpr std::int32_t kPositionButton = 3;  // right

// A click is told by two button characters, 'v' for the press and '^' for the release; the value
// says which button.
GwEvent LocatorEvent(float x, float y, char button, std::int32_t value) {
    GwEvent e;
    e.eventClass = GW_CLASS_LOCATOR;
    e.x = x;
    e.y = y;
    e.button = button;
    e.value = value;
    return e;
}

}  // namespace

// Lists the windows from bottom to top, a parent before its children and siblings by age. If A was
// made first, B second and C third inside A, the order is A, C, B: C lies above its parent but
// below B, although it is the newest.
std::vector<std::int32_t> HeadlessLayer::WindowOrder() const {
    // Children by parent, each list in the order they were made; a window
    // whose parent is gone counts as one of the screen's.
    std::map<std::int32_t, std::vector<std::int32_t>> children;
    for (const auto& [handle, w] : windows_) {
        const bool nested = w.parent != 0 && w.parent != handle && windows_.count(w.parent) != 0;
        children[nested ? w.parent : 0].push_back(handle);
    }
    for (auto& [parent, list] : children)
        std::sort(list.begin(), list.end(),
                  [&](std::int32_t a, std::int32_t b) { return windows_.at(a).made < windows_.at(b).made; });
    std::vector<std::int32_t> order;
    order.reserve(windows_.size());
    std::set<std::int32_t> seen;  // a parent loop is cut where it closes
    std::vector<std::int32_t> stack;
    const auto push = [&](std::int32_t parent) {
        // The list goes on the stack in reverse, so the oldest child is taken off first and its
        // whole subtree is listed before the next sibling.
        auto it = children.find(parent);
        if (it != children.end()) stack.insert(stack.end(), it->second.rbegin(), it->second.rend());
    };
    push(0);
    while (!stack.empty()) {
        const std::int32_t h = stack.back();
        stack.pop_back();
        if (!seen.insert(h).second) continue;
        order.push_back(h);
        push(h);
    }
    return order;
}

std::int32_t HeadlessLayer::WindowAt(float x, float y) const {
    // The topmost window under the point: the last in stacking order.
    std::int32_t best = 0;
    for (const std::int32_t handle : WindowOrder()) {
        const Window& w = windows_.at(handle);
        if (Hidden(w)) continue;
        const auto& e = w.placed;
        // A window without width or height covers nothing, and PathAt could find nothing useful in
        // it.
        if (!(e[1] != e[0] && e[3] != e[2])) continue;
        double x0, y0, x1, y1;
        WindowBox(w, x0, y0, x1, y1);
        if (x < x0 || x > x1 || y < y0 || y > y1) continue;
        // A path of one entry is the window's handle alone, meaning that no part was hit; the
        // point then falls through to what lies below.
        if (SeeThrough(w) && PathAt(w, x, y).size() < 2) continue;
        best = handle;
    }
    return best;
}

// Turns a click into the events a mouse would send. Left and right over a window give a select for
// the press and a locator for the release; where no usable position exists, a single locator is
// all there is.
std::vector<GwEvent> HeadlessLayer::ClickEvents(float x, float y, std::int32_t button) const {
    std::int32_t buttons = 2;
    if (auto it = settings_.find("buttons"); it != settings_.end()) {
        const long n = std::strtol(it->second.c_str(), nullptr, 10);
        // The setting counts only from 3 to 255; text that is no number, or a value outside that
        // range, leaves the default of two buttons.
        if (n > 2 && n <= 255) buttons = static_cast<std::int32_t>(n);
    }
    const bool many = buttons > 2;
    const std::int32_t handle = WindowAt(x, y);
    const Window* w = handle ? FindWindow(handle) : nullptr;
    double wx = 0, wy = 0;
    std::array<double, 3> world{};
    const bool placed = w && DeviceToWindow(*w, x, y, wx, wy);
    if (placed) WindowToWorld(*w, wx, wy, world);
    // Every value must fit a float: a degenerate or far-off view gives none.
    const auto fits = [](double v) { return std::isfinite(v) && std::fabs(v) <= std::numeric_limits<float>::max(); };
    const bool finite = placed && fits(wx) && fits(wy) && std::all_of(world.begin(), world.end(), fits);
    // Covers a point outside all windows, a view whose numbers do not fit a float, and an unknown
    // button; the button number is then passed on as the value. Beyond this test w is not null.
    if (!finite || (button != kPickButton && button != kPositionButton && button != kNoDataButton))
        return {LocatorEvent(x, y, 'v', button)};
    // The middle button never carries select data. With two buttons it is reported as one press
    // with value 3, with more as a press and a release with value 2.
    if (button == kNoDataButton) {
        if (!many) return {LocatorEvent(x, y, 'v', 3)};
        return {LocatorEvent(x, y, 'v', 2), LocatorEvent(x, y, '^', 2)};
    }
    // Left is 1 in both cases; right is 2 with two buttons and becomes 4 once the setting gives
    // more, where 2 is taken by the middle button.
    const std::int32_t value = button == kPickButton ? 1 : many ? 4 : 2;
    GwEvent select = PointerSelect(*w, x, y, 'v', value, static_cast<float>(wx), static_cast<float>(wy), world);
    return {std::move(select), LocatorEvent(x, y, '^', value)};
}

// The distance in pixels from a point to the nearest line of a segment, with -1 as the sign that
// the segment cannot be judged so: it is missing, holds something other than lines, has no points,
// or its view has no field. PathAt depends on that sign being negative.
double HeadlessLayer::LineDistance(const Window& w, std::int32_t key, float x, float y) const {
    const auto it = segments_.find(key);
    if (it == segments_.end()) return -1;
    double best = -1;
    for (const Primitive& p : it->second.primitives) {
        if (p.kind != PrimitiveKind::polyline) return -1;
        double px = 0, py = 0;
        bool first = true;
        for (const auto& pt0 : p.points) {
            double wx, wy, dx, dy;
            const GwPoint pt = Placed(key, pt0);
            if (!WorldToWindow(w, pt.x, pt.y, wx, wy)) return -1;
            WindowToDevice(w, wx, wy, dx, dy);
            // From (x, y) to the piece from the point before to this one.
            double ax = px, ay = py;
            // The first point has none before it, so it is measured as a piece of no length; that
            // also makes a line with one point work.
            if (first) ax = dx, ay = dy;
            const double ux = dx - ax, uy = dy - ay, len2 = ux * ux + uy * uy;
            // The foot of the perpendicular, held to the ends of the piece. For a piece from (0,
            // 0) to (10, 0), the point (5, 3) gives t = 0.5 and distance 3; the point (14, 3)
            // gives t = 1.4, held to 1, and distance 5 to the end.
            const double t = len2 > 0 ? std::clamp(((x - ax) * ux + (y - ay) * uy) / len2, 0.0, 1.0) : 0.0;
            const double d = std::hypot(x - (ax + t * ux), y - (ay + t * uy));
            if (best < 0 || d < best) best = d;
            px = dx;
            py = dy;
            first = false;
        }
    }
    return best;
}

// The path of what a pointer at (x, y) hits in a window, with the segments
// it lies in, innermost first, and the window's handle; the handle alone when
// nothing is hit. Of the segments holding a primitive under the point, the
// one drawn last; where every one hit holds lines only (elements of a
// drawing: a circle and the hatch inside it), the one whose lines pass
// nearest, to the whole pixel, and of those the one drawn last.
GwPath HeadlessLayer::PathAt(const Window& w, float x, float y) const {
    std::vector<GwPath> paths;
    CollectHits(w.handle, w, x, y, paths);
    // Included segments are searched as roots of their own, after the window's drawing.
    // CollectHits skips a segment already in the list, so the first path found for it stays.
    for (const auto& [include, key] : w.includes) CollectHits(key, w, x, y, paths);
    std::vector<double> away;
    bool lines = true;
    for (const GwPath& p : paths) {
        // Rounding down makes near ties equal: distances 2.3 and 2.8 both count as 2, and the one
        // drawn last wins. The sign value -1 stays -1.
        away.push_back(std::floor(LineDistance(w, p.front(), x, y)));
        // One hit that is not made of lines alone switches off the comparison by distance for all
        // of them, and drawing order decides.
        lines = lines && away.back() >= 0;
    }
    const GwPath* last = nullptr;
    std::uint64_t order = 0;
    double nearest = 0;
    for (std::size_t i = 0; i < paths.size(); ++i) {
        const GwPath& p = paths[i];
        auto it = segments_.find(p.front());
        const std::uint64_t seq = it == segments_.end() ? 0 : it->second.sequence;
        const bool nearer = lines && last && away[i] < nearest;
        const bool farther = lines && last && away[i] > nearest;
        // A nearer one wins whatever its age, and one equally near wins if it was drawn no
        // earlier. Without the lines rule nearer and farther are both false, which leaves the
        // sequence as the sole test.
        if (!last || nearer || (!farther && seq >= order)) {
            last = &p;
            order = seq;
            nearest = away[i];
        }
    }
    if (!last) return {w.handle};
    return *last;
}

bool HeadlessLayer::TakesPositions(const Window& w) {
    const std::string o = LastOption(w, "position=");
    // A window without the option gives an empty string here and so takes positions; that is the
    // default.
    return o != "off" && o != "keys";
}

bool HeadlessLayer::Hovers(const Window& w) { return LastOption(w, "hover=") == "on"; }

// Builds the select event for a press or a hover. What the window says about positions decides its
// form: full coordinates with the whole path, or -1 in all six device values with a shortened
// path.
GwEvent HeadlessLayer::PointerSelect(const Window& w, float x, float y, char button, std::int32_t value, float wx,
                                     float wy, const std::array<double, 3>& world) const {
    GwEvent select;
    select.eventClass = GW_CLASS_SELECT;
    select.x = x;
    select.y = y;
    select.button = button;
    select.value = value;
    GwPath path = PathAt(w, x, y);
    if (TakesPositions(w)) {
        select.device = {wx, wy, 0, static_cast<float>(world[0]), static_cast<float>(world[1]),
                         static_cast<float>(world[2])};
    } else if (LastOption(w, "position=") == "keys") {
        // A window of keys names the key hit and the segment that holds it.
        select.device = {-1, -1, -1, -1, -1, -1};
        // Keeps the innermost segment, the outermost one below the window, and the window. With
        // window 5, the path 12, 11, 10, 5 becomes 12, 10, 5; a path of two, 12, 5, becomes 12,
        // 12, 5, so a hit has three words.
        if (path.size() >= 2) path = {path.front(), path[path.size() - 2], w.handle};
    } else {
        // A window that takes no positions names the part hit directly in it.
        select.device = {-1, -1, -1, -1, -1, -1};
        // The entry before the handle is the outermost segment hit, so 12, 11, 10, 5 becomes 10,
        // 5. With nothing hit the part is 0, and the event still has two words.
        const std::int32_t part = path.size() >= 2 ? path[path.size() - 2] : 0;
        path = {part, w.handle};
    }
    // Cuts from the middle and keeps the first 30 words and the window's handle at the end. Of 35
    // words, those at index 30 to 33 go, which leaves 31, or 124 bytes.
    if (path.size() > kSelectWordsMax) path.erase(path.begin() + static_cast<std::ptrdiff_t>(kSelectWordsMax) - 1, path.end() - 1);
    for (std::int32_t v : path) {
        const auto word = static_cast<std::uint32_t>(v);
        // The lowest byte goes first, whatever the byte order of the machine: 0x01020304 is stored
        // as 04 03 02 01.
        for (int b = 0; b < 4; ++b) select.data.push_back(static_cast<std::uint8_t>(word >> (8 * b)));
    }
    return select;
}

// Gives one event or none. A window must have asked for hovering, and its coordinates must be
// usable; unlike a click there is no locator to fall back on. The event carries the button
// character 'O' and value 0.
std::vector<GwEvent> HeadlessLayer::HoverEvents(float x, float y) const {
    const std::int32_t handle = WindowAt(x, y);
    const Window* w = handle ? FindWindow(handle) : nullptr;
    if (!w || !Hovers(*w)) return {};
    double wx = 0, wy = 0;
    std::array<double, 3> world{};
    if (!DeviceToWindow(*w, x, y, wx, wy)) return {};
    WindowToWorld(*w, wx, wy, world);
    const auto fits = [](double v) { return std::isfinite(v) && std::fabs(v) <= std::numeric_limits<float>::max(); };
    if (!fits(wx) || !fits(wy) || !std::all_of(world.begin(), world.end(), fits)) return {};
    return {PointerSelect(*w, x, y, 'O', 0, static_cast<float>(wx), static_cast<float>(wy), world)};
}

void HeadlessLayer::QueueHover(float x, float y) {
    GwInputItem item;
    item.event.x = x;
    item.event.y = y;
    item.hover = true;
    queue_.push_back(std::move(item));
}

int HeadlessLayer::TextMetrics(float& charWidth, float& textHeight) {
    Record("text_metrics");
    // Cleared first, so a caller that ignores the refusal of a window without size sees zeros and
    // not old values.
    charWidth = textHeight = 0;
    const auto& e = Current().placed;
    const float w = std::fabs(e[1] - e[0]) / 2 * HeadlessLayer::DeviceWidth();
    const float h = std::fabs(e[3] - e[2]) / 2 * HeadlessLayer::DeviceHeight();
    if (!(w > 0 && h > 0)) return GW_BAD_ARG;
    // Turns pixels into window units, where the full width is 2: a letter 10 pixels wide in a
    // window of 200 gives 10 / 200 * 2 = 0.1.
    charWidth = PF_render_TextWidth("M") / w * 2;
    textHeight = PF_render_TextHeight() / h * 2;
    return GW_OK;
}

int HeadlessLayer::NestWindow(std::int32_t parent) {
    Record("nest_window " + Hex(current_) + " in " + Hex(parent));
    // Parent 0 stands for the screen and takes the window out of whatever it was nested in.
    if (parent != 0 && !FindWindow(parent)) return GW_NOT_FOUND;
    // A window never lies inside itself or inside one of its own.
    for (std::int32_t up = parent; up != 0;) {
        // Climbs from the new parent to the screen. Meeting the current window on the way means
        // that nesting would close a loop, in which Place and WindowOrder could not reach the
        // windows from the screen.
        if (up == current_) return GW_BAD_ARG;
        const Window* w = FindWindow(up);
        up = w ? w->parent : 0;
    }
    Current().parent = parent;
    Place(current_);
    return GW_OK;
}

int HeadlessLayer::WindowShown(std::int32_t handle) {
    // Looks at the window's own option; whether its parent is hidden does not count here.
    const Window* w = FindWindow(handle);
    return w && !Hidden(*w) ? GW_OK : GW_NOT_FOUND;
}

int HeadlessLayer::WindowExists(std::int32_t handle) {
    return handle == GW_ROOT_WINDOW || FindWindow(handle) ? GW_OK : GW_NOT_FOUND;
}

int HeadlessLayer::SetTextHeight(float height) {
    Record("text_height " + Num(height));
    // Stated as what is allowed and then negated, so NaN is refused too.
    if (!(height >= 0 && height <= 1)) return GW_BAD_ARG;
    textHeight_ = height;
    return GW_OK;
}

int HeadlessLayer::SegmentOpen(std::int32_t key) {
    return std::find(open_.begin(), open_.end(), key) != open_.end() ? GW_OK : GW_NOT_FOUND;
}

bool HeadlessLayer::WorldToDevice(const Window& w, double x, double y, double& dx, double& dy) {
    double wx, wy;
    if (!WorldToWindow(w, x, y, wx, wy)) return false;
    WindowToDevice(w, wx, wy, dx, dy);
    // False means either a view without a field or a result that is not finite, so callers need
    // just one test before using the pixel position.
    return std::isfinite(dx) && std::isfinite(dy);
}

void HeadlessLayer::WindowBox(const Window& w, double& x0, double& y0, double& x1, double& y1) {
    double ax, ay, bx, by;
    // Opposite corners are converted and then sorted, because an extent with its sides reversed
    // swaps left and right or top and bottom. Callers can rely on x0 <= x1 and y0 <= y1.
    WindowToDevice(w, -1, 1, ax, ay);
    WindowToDevice(w, 1, -1, bx, by);
    x0 = std::min(ax, bx);
    x1 = std::max(ax, bx);
    y0 = std::min(ay, by);
    y1 = std::max(ay, by);
}

bool HeadlessLayer::PenColour(std::int32_t pen, std::array<float, 3>& rgb) const {
    auto it = pens_.find(pen);
    if (it == pens_.end()) return false;
    rgb = it->second;
    return true;
}

// Tests a point against the box round a primitive, widened by the pick aperture on all sides. A
// line is therefore hit anywhere in its box, even far from the line itself; PathAt sorts out such
// hits by true distance.
bool HeadlessLayer::Hit(const Window& w, const Primitive& p, float x, float y, std::int32_t key) const {
    const double a = GW_PICK_APERTURE;
    // An image has its position and size in pixels already, so neither the view nor the segment's
    // transform is applied.
    if (p.kind == PrimitiveKind::image)
        return x >= p.x - a && x <= p.x + p.width + a && y >= p.y - a && y <= p.y + p.rows + a;
    double x0 = 0, x1 = 0, y0 = 0, y1 = 0;
    bool first = true;
    for (const auto& pt0 : p.points) {
        double wx, wy, dx, dy;
        const GwPoint pt = Placed(key, pt0);
        if (!WorldToWindow(w, pt.x, pt.y, wx, wy)) return false;
        WindowToDevice(w, wx, wy, dx, dy);
        x0 = first ? dx : std::min(x0, dx);
        x1 = first ? dx : std::max(x1, dx);
        y0 = first ? dy : std::min(y0, dy);
        y1 = first ? dy : std::max(y1, dy);
        first = false;
    }
    // A primitive without points has no box and cannot be hit; the zeros the box starts with must
    // not be taken for one.
    if (first) return false;
    if (p.kind == PrimitiveKind::text) {
        // The text starts at its position on the baseline and rises one cell
        // (device y grows downwards).
        x1 += static_cast<double>(p.text.size()) * GW_CELL_WIDTH;
        y0 -= GW_CELL_HEIGHT;
    }
    return x >= x0 - a && x <= x1 + a && y >= y0 - a && y <= y1 + a;
}

// Adds the path of each segment at or below root that has a primitive under the point, in order of
// creation. The list is not cleared, so a caller can gather the window's drawing and its includes
// with several calls.
void HeadlessLayer::CollectHits(std::int32_t root, const Window& w, float x, float y,
                                std::vector<GwPath>& paths) const {
    for (const auto& entry : segmentOrder_) {
        const std::int32_t key = entry.second;  // a plain name: lambdas below capture it
        const Segment& s = segments_.at(key);
        // The chain from this segment up to root, if it lies under root.
        GwPath path{key};
        std::int32_t at = key;
        // Climbs by parent until root is met. The guard ends the climb should parents run in a
        // circle, and a segment that reaches the top by another way is skipped below.
        for (std::size_t guard = 0; at != root && guard <= segments_.size(); ++guard) {
            auto it = segments_.find(at);
            if (it == segments_.end() || it->second.parent == 0) break;
            at = it->second.parent;
            path.push_back(at);
        }
        if (at != root) continue;
        const bool hit = std::any_of(s.primitives.begin(), s.primitives.end(),
                                     [&](const Primitive& p) { return Hit(w, p, x, y, key); });
        if (!hit) continue;
        // Under an included root the chain ends at the included key, so the window is added; under
        // the window's own segment the handle is already last. Paths thus always end with the
        // window.
        if (path.back() != w.handle) path.push_back(w.handle);
        const bool seen = std::any_of(paths.begin(), paths.end(),
                                      [&](const GwPath& q) { return q.front() == key; });
        if (!seen) paths.push_back(std::move(path));
    }
}

int HeadlessLayer::SelectAt(float x, float y, std::vector<GwPath>& paths) {
    paths.clear();
    if (!Finite({x, y})) {
        Record("select_at " + Num(x) + " " + Num(y) + " -> 0");
        return GW_BAD_ARG;
    }
    // Uses the selected window, whether or not it is the one on top at that point, and returns all
    // hits rather than the single best one as PathAt does.
    const Window& w = Current();
    CollectHits(w.handle, w, x, y, paths);
    for (const auto& [include, key] : w.includes) CollectHits(key, w, x, y, paths);
    Record("select_at " + Num(x) + " " + Num(y) + " -> " + std::to_string(paths.size()));
    return GW_OK;
}

// --- Retained segments of the element display ------------------------------

GwPoint HeadlessLayer::Placed(std::int32_t key, GwPoint p) const {
    std::size_t guard = 0;
    for (auto it = segments_.find(key); it != segments_.end() && guard <= segments_.size(); ++guard) {
        const auto& m = it->second.transform;
        // Both new coordinates are computed from the old point before it is replaced. With m = 2,
        // 0, 0, 2, 10, 0 the point (3, 4) becomes (16, 8): doubled, then shifted by 10 in x.
        p = {m[0] * p.x + m[2] * p.y + m[4], m[1] * p.x + m[3] * p.y + m[5]};
        if (it->second.parent == 0 || it->second.parent == key) break;
        it = segments_.find(it->second.parent);
    }
    return p;
}

// A pen set on a segment overrides those of its primitives, and the innermost segment that has one
// decides. Pen 0 counts as set; only a negative value means none.
std::int32_t HeadlessLayer::ShownPen(std::int32_t key, const Primitive& p) const {
    std::size_t guard = 0;
    for (auto it = segments_.find(key); it != segments_.end() && guard <= segments_.size(); ++guard) {
        if (it->second.pen >= 0) return it->second.pen;
        if (it->second.parent == 0) break;
        it = segments_.find(it->second.parent);
    }
    return p.pen;
}

int HeadlessLayer::SegmentExists(std::int32_t key) {
    log_.AddHex("segment_exists", key);
    return Find(key) ? GW_OK : GW_NOT_FOUND;
}

int HeadlessLayer::SetSegmentPen(std::int32_t key, std::int32_t pen) {
    log_.AddHexInt("segment_pen", key, pen);
    Segment* s = Find(key);
    if (!s) return GW_NOT_FOUND;
    // All negative values are stored as -1, which takes the override away and lets the parent's
    // pen or the primitive's own show again.
    s->pen = pen < 0 ? -1 : pen;
    return GW_OK;
}

int HeadlessLayer::SetSegmentMark(std::int32_t key, std::int32_t mark) {
    log_.AddHexInt("segment_mark", key, mark);
    Segment* s = Find(key);
    if (!s) return GW_NOT_FOUND;
    s->mark = mark != 0 ? 1 : 0;
    return GW_OK;
}

int HeadlessLayer::GetSegmentMark(std::int32_t key, std::int32_t& mark) {
    Segment* s = Find(key);
    // The mark is set even when the segment is missing, so the caller gets 0 and not an old value.
    mark = s ? s->mark : 0;
    return s ? GW_OK : GW_NOT_FOUND;
}

int HeadlessLayer::ChildKeys(std::int32_t key, std::vector<std::int32_t>& keys) {
    keys.clear();
    Segment* s = Find(key);
    if (!s) return GW_NOT_FOUND;
    keys.assign(s->children.begin(), s->children.end());
    return GW_OK;
}

int HeadlessLayer::SetSegmentTransform(std::int32_t key, const std::array<float, 6>& m) {
    std::string line = "segment_transform " + Hex(key);
    for (float v : m) line += " " + Num(v);
    Record(std::move(line));
    Segment* s = Find(key);
    if (!s) return GW_NOT_FOUND;
    // All six values are checked before any is stored, so a refused transform leaves the previous
    // one complete.
    for (float v : m)
        if (!std::isfinite(v)) return GW_BAD_ARG;
    s->transform = m;
    return GW_OK;
}

int HeadlessLayer::SetSegmentRank(std::int32_t key, std::int32_t rank) {
    log_.AddHexInt("segment_rank", key, rank);
    Segment* s = Find(key);
    if (!s) return GW_NOT_FOUND;
    s->rank = rank;
    // Remembers that ranks are in use and lets SegmentOrder skip its sorting otherwise. Setting a
    // rank back to 0 does not clear it, which costs time but changes nothing: with all ranks 0 the
    // stable sort keeps the order.
    if (rank != 0) ranked_ = true;
    return GW_OK;
}

// The drawing order: by rank, and by creation within a rank. A segment of rank 0 takes the rank of
// the nearest parent that has another, so a raised segment takes its contents with it.
std::vector<std::int32_t> HeadlessLayer::SegmentOrder() const {
    std::vector<std::int32_t> keys;
    keys.reserve(segmentOrder_.size());
    for (const auto& entry : segmentOrder_) keys.push_back(entry.second);
    if (!ranked_) return keys;
    std::vector<std::pair<std::int32_t, std::int32_t>> byRank;  // {rank, key}
    byRank.reserve(keys.size());
    for (std::int32_t key : keys) {
        std::int32_t rank = 0;
        auto it = segments_.find(key);
        for (std::size_t guard = 0; it != segments_.end() && guard <= segments_.size(); ++guard) {
            if (it->second.rank != 0) {
                rank = it->second.rank;
                break;
            }
            if (it->second.parent == 0) break;
            it = segments_.find(it->second.parent);
        }
        byRank.emplace_back(rank, key);
    }
    // The sort must be stable, for the list comes in creation order and that has to hold among
    // equals. Ranks 0, -1, 0 for A, B, C give B, A, C.
    std::stable_sort(byRank.begin(), byRank.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    for (std::size_t i = 0; i < keys.size(); ++i) keys[i] = byRank[i].second;
    return keys;
}

int HeadlessLayer::Polygon(const std::vector<GwPoint>& points) {
    log_.AddPoints("polygon", points);
    if (points.size() < 3) return GW_BAD_ARG;
    for (const auto& pt : points)
        if (!Finite({pt.x, pt.y})) return GW_BAD_ARG;
    Primitive p;
    p.kind = PrimitiveKind::polygon;
    p.points = points;
    return AddPrimitive(std::move(p));
}

int HeadlessLayer::ColourPolygon(const std::vector<GwPoint>& points, float red, float green, float blue) {
    std::string line = "colour_polygon " + Num(red) + " " + Num(green) + " " + Num(blue) + " " + std::to_string(points.size());
    for (const auto& pt : points) line += " " + Num(pt.x) + " " + Num(pt.y);
    Record(std::move(line));
    if (points.size() < 3) return GW_BAD_ARG;
    // Unlike a pen's colour, these parts must lie between 0 and 1, both included.
    for (const float c : {red, green, blue})
        if (!(c >= 0 && c <= 1)) return GW_BAD_ARG;  // NaN too
    for (const auto& pt : points)
        if (!Finite({pt.x, pt.y})) return GW_BAD_ARG;
    Primitive p;
    p.kind = PrimitiveKind::polygon;
    p.points = points;
    // Marks the polygon as coloured by itself. AddPrimitive still stamps the current pen on it, as
    // on any other primitive.
    p.ownColour = true;
    p.colour = {red, green, blue};
    return AddPrimitive(std::move(p));
}

int HeadlessLayer::Arc3(GwPoint a, GwPoint m, GwPoint b) {
    Record("arc3 " + Num(a.x) + " " + Num(a.y) + " " + Num(m.x) + " " + Num(m.y) + " " + Num(b.x) + " " + Num(b.y));
    if (!Finite({a.x, a.y, m.x, m.y, b.x, b.y})) return GW_BAD_ARG;
    return GraphicsLayer::Arc3(a, m, b);
}

int HeadlessLayer::ImageRows(std::int32_t x, std::int32_t y, std::int32_t width, std::int32_t rows,
                             const std::uint8_t* pens) {
    std::string line = "image_rows " + std::to_string(x) + " " + std::to_string(y) + " " + std::to_string(width) +
                       " " + std::to_string(rows);
    for (std::int32_t i = 0; i < width && i < 16; ++i) line += " " + std::to_string(pens[i]);
    Record(std::move(line));
    // The product is taken in 64 bits: 70000 by 70000 would overflow 32 bits and could slip under
    // the limit.
    if (width <= 0 || rows <= 0 || !pens || std::int64_t{width} * rows > kImageLimit) return GW_BAD_ARG;
    Primitive p;
    p.kind = PrimitiveKind::image;
    p.x = x;
    p.y = y;
    p.width = width;
    p.rows = rows;
    // Copies width * rows bytes, one pen a pixel, so the caller's buffer may be reused straight
    // after the call.
    p.pens.assign(pens, pens + static_cast<std::size_t>(width) * static_cast<std::size_t>(rows));
    return AddPrimitive(std::move(p));
}

int HeadlessLayer::GetPhysicalSize(float& width, float& height) {
    Record("physical_size");
    width = GW_PHYSICAL_WIDTH;
    height = GW_PHYSICAL_HEIGHT;
    return GW_OK;
}

// --- Snapshots ---------------------------------------------------------------

void HeadlessLayer::SetSnapshotWriter(SnapshotWriter writer, void* context) {
    // A null writer is allowed: snapshots then go through the layer's own Snapshot.
    snapshotWriter_ = writer;
    snapshotContext_ = context;
}

void HeadlessLayer::TakeClip(const GwInputItem& item) {
    if (item.clip == "text") {
        // The clip is converted to Latin-1 for the clipboard, while the log keeps the text as the
        // script gave it. Any kind other than "text" is taken below as the name of a file to load.
        PF_clip_SetText(PF_clip_Utf8ToLatin1(item.clipData));
        Record("clip text " + item.clipData);
        return;
    }
    std::string why;
    const int r = PF_clip_LoadFile(item.clipData, why);
    Record("clip file " + item.clipData + " -> " + std::to_string(r));
    std::ostream* diag = scriptDiagSet_ ? scriptDiag_ : &std::cerr;
    if (r != 0 && diag) *diag << "kvdraft: " << item.clipData << " cannot go on the clipboard: " << why << "\n";
}

// Takes the next input item away if it is a string event with exactly this text, and otherwise
// leaves the input as it was, so the text is not delivered a second time by NextEvent.
int HeadlessLayer::TakePendingText(std::string_view text) {
    if (text.empty()) return GW_NOT_FOUND;
    if (queue_.empty() && script_) {
        GwInputItem item;
        // The script can be read but not looked at ahead, so its item is moved to the queue; if it
        // does not match, it waits there and nothing is lost.
        if (script_->Next(item) == GW_OK) queue_.push_back(std::move(item));
    }
    if (queue_.empty()) return GW_NOT_FOUND;
    const GwInputItem& next = queue_.front();
    const bool plain = !next.isMessage && next.answer == 0 && next.snapshot.empty() && next.click == 0 &&
                       next.dialogStep.empty() && next.clip.empty();
    if (!plain || next.event.eventClass != GW_CLASS_STRING || next.event.text != text) return GW_NOT_FOUND;
    Record("take_text " + next.event.text);
    queue_.pop_front();
    return GW_OK;
}

int HeadlessLayer::GetPictureSizeText(std::string_view picture, std::string& text) {
    text.clear();
    if (picture != GW_MAIN_PICTURE) return GW_NOT_FOUND;
    text = std::to_string(static_cast<int>(HeadlessLayer::DeviceWidth())) + "," + std::to_string(static_cast<int>(HeadlessLayer::DeviceHeight()));
    return GW_OK;
}

int HeadlessLayer::RenderPicture(std::string_view picture, std::int32_t width, std::int32_t height, std::uint8_t* rgb) {
    Record("render_picture " + std::string(picture) + " " + std::to_string(width) + " " + std::to_string(height));
    if (picture != GW_MAIN_PICTURE) return GW_NOT_FOUND;
    // No scaling is done: the size must be the device's own, and rgb must have room for width *
    // height * 3 bytes.
    if (!rgb || width != static_cast<int>(HeadlessLayer::DeviceWidth()) || height != static_cast<int>(HeadlessLayer::DeviceHeight()))
        return GW_BAD_ARG;
    cairo_surface_t* surface = PF_render_Image(*this);
    // Cairo reports a failure through a surface in an error state, not a null pointer, so that has
    // to be asked for before its data is read, and the surface must be destroyed all the same.
    if (cairo_surface_status(surface) != CAIRO_STATUS_SUCCESS) {
        cairo_surface_destroy(surface);
        return GW_REFUSED;
    }
    // Cairo may hold back drawing; the flush makes sure that all of it is in memory before the
    // pixels are read directly.
    cairo_surface_flush(surface);
    const unsigned char* data = cairo_image_surface_get_data(surface);
    const int stride = cairo_image_surface_get_stride(surface);
    for (std::int32_t y = 0; y < height; ++y) {
        // Rows are stepped by the surface's stride, which may be longer than the pixels need; the
        // output is packed, with three bytes a pixel and no gaps.
        const auto* row = reinterpret_cast<const std::uint32_t*>(data + static_cast<std::ptrdiff_t>(y) * stride);
        std::uint8_t* out = rgb + static_cast<std::ptrdiff_t>(y) * width * 3;
        for (std::int32_t x = 0; x < width; ++x) {
            // A pixel is read as one 32-bit number, so the shifts hold for either byte order:
            // 0x00FF8000 gives red 255, green 128, blue 0. The top byte is dropped.
            const std::uint32_t p = row[x];
            out[3 * x] = static_cast<std::uint8_t>(p >> 16);
            out[3 * x + 1] = static_cast<std::uint8_t>(p >> 8);
            out[3 * x + 2] = static_cast<std::uint8_t>(p);
        }
    }
    cairo_surface_destroy(surface);
    return GW_OK;
}

int HeadlessLayer::Snapshot(const std::string& path) {
    std::string native;
    if (PF_path_ToNative(path, native) != 0) return GW_NOT_FOUND;
    cairo_surface_t* surface = PF_render_Image(*this);
    // Written without the flags that SendCommand passes for a new picture, so the writer's default
    // rule for an existing file applies here.
    const int r = PF_render_WritePng(surface, native);
    cairo_surface_destroy(surface);
    return r;
}

// --- Saved screen area, pointer queries and input ------------------------------

int HeadlessLayer::SaveArea(std::int32_t x, std::int32_t y, std::int32_t width, std::int32_t height) {
    Record("save_area " + std::to_string(x) + " " + std::to_string(y) + " " + std::to_string(width) + " " +
           std::to_string(height));
    if (width < 1 || height < 1) return GW_BAD_ARG;
    // Just the rectangle is remembered, no pixels, and just one: saving again replaces it.
    savedArea_ = std::array<std::int32_t, 4>{x, y, width, height};
    return GW_OK;
}

int HeadlessLayer::RestoreArea() {
    if (!savedArea_) {
        Record("restore_area none");
        return GW_NOT_FOUND;
    }
    const auto& a = *savedArea_;
    // Logged before the reset, because a refers into the saved value. A second restore without a
    // new save finds nothing.
    Record("restore_area " + std::to_string(a[0]) + " " + std::to_string(a[1]) + " " + std::to_string(a[2]) + " " +
           std::to_string(a[3]));
    savedArea_.reset();
    return GW_OK;
}

int HeadlessLayer::SelectEventAt(float x, float y, GwEvent& select) {
    Record("select_event_at " + Num(x) + " " + Num(y));
    const std::int32_t handle = WindowAt(x, y);
    if (handle == 0) return GW_NOT_FOUND;
    // Borrows the events of a left click without queueing them: the select is handed out and the
    // release is dropped. A lone locator, given when the window has no usable position, counts as
    // not found.
    std::vector<GwEvent> events = ClickEvents(x, y, 1);
    if (events.empty() || events.front().eventClass != GW_CLASS_SELECT) return GW_NOT_FOUND;
    select = std::move(events.front());
    return GW_OK;
}

int HeadlessLayer::UnreadEvent(const GwEvent& event) {
    Record("unread " + event.eventClass);
    GwInputItem item;
    item.event = event;
    // Goes to the front of the queue, so the next NextEvent returns it ahead of all else and logs
    // it again as an event.
    queue_.push_front(std::move(item));
    return GW_OK;
}

int HeadlessLayer::SelectedWindow(std::int32_t& handle) {
    // A handle selected but never drawn in has no window yet: selecting it
    // again would make one, so it is not named.
    const auto it = windows_.find(current_);
    if (it == windows_.end() || it->second.handle == 0) return GW_NOT_FOUND;
    handle = current_;
    return GW_OK;
}
