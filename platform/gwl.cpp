// platform/gwl.cpp — the current graphics and window layer and the free
// functions that forward to it. Every forwarder catches whatever the layer
// throws (an allocation failure in practice) and turns it into a result, so
// no exception reaches the calling subsystems.
#include "platform/gwl.h"

#include "platform/headless.h"

#include <cmath>
#include <utility>

namespace {

// Holds the one graphics layer that the free functions below share, and passes their calls on to
// it. A call runs through Guarded, which fetches the layer with GW_layer_Get, creating a
// HeadlessLayer if none is set, and hands back the layer's own result code. GW_layer_Install swaps
// the layer, but is refused while an event call is running, which the delivering count records.
// The GraphicsLayer members defined further down are fallbacks: some build the answer from other
// layer calls, such as an arc from Polyline, and the rest report GW_NOT_FOUND.
struct LayerBlock {
    std::unique_ptr<GraphicsLayer> layer;  // the current layer; null until first use
    int delivering = 0;                    // depth of GW_event_Next calls in progress
};

// The static local is built on the first call, so code that runs during the start-up of other
// globals can already use it. The language guards only that construction; the members have no lock
// of their own, so callers have to keep to one thread or arrange their own locking.
LayerBlock& Block() {
    static LayerBlock block;
    return block;
}

// An install from inside the message hook would destroy the layer whose
// NextEvent is still running, so the depth is counted around that call.
struct DeliveryScope {
    // A count rather than a flag, because a hook may itself call GW_event_Next. The depth then
    // goes 1, 2, 1, 0, and installs stay refused until the outermost call has ended; a flag would
    // be cleared by the inner call.
    DeliveryScope() { ++Block().delivering; }
    ~DeliveryScope() { --Block().delivering; }
    DeliveryScope(const DeliveryScope&) = delete;
    DeliveryScope& operator=(const DeliveryScope&) = delete;
};

// GW_layer_Get is called inside the try, so a failure to create the first layer also ends as
// GW_REFUSED. The function is noexcept: an exception let out of it would terminate the program.
// Callers cannot tell a GW_REFUSED returned by the layer from one made here. A callback must
// return an int, which is why those wrapping void methods return GW_OK.
template <class F>
int Guarded(F&& f) noexcept {
    try {
        return f(GW_layer_Get());
    } catch (...) {
        return GW_REFUSED;
    }
}

}  // namespace

std::string GW_WheelKey(bool in, float x, float y) {
    return std::string(in ? "zoom in " : "zoom out ") + std::to_string(std::lround(x)) + " " +
           std::to_string(std::lround(y));
}

// The start point comes first, then the end point, as absolute positions and not as a distance:
// (10, 20.4) to (30, 40.6) gives "pan 10 20 30 41".
std::string GW_DragKey(float x0, float y0, float x1, float y1) {
    return "pan " + std::to_string(std::lround(x0)) + " " + std::to_string(std::lround(y0)) + " " +
           std::to_string(std::lround(x1)) + " " + std::to_string(std::lround(y1));
}

// Takes ownership in every case: a layer that is refused is destroyed when the parameter goes out
// of scope. A null pointer asks for a fresh HeadlessLayer. That one is created before the shared
// block is touched, so a failed allocation leaves the current layer in place.
int GW_layer_Install(std::unique_ptr<GraphicsLayer> layer) {
    if (Block().delivering > 0) return GW_REFUSED;
    try {
        if (!layer) layer = std::make_unique<HeadlessLayer>();
    } catch (...) {
        return GW_REFUSED;
    }
    // The assignment destroys the previous layer, so a reference obtained earlier from
    // GW_layer_Get must not be used after this point.
    Block().layer = std::move(layer);
    return GW_OK;
}

// Unlike the forwarders, this may throw when the first layer cannot be created. The reference
// holds only until the next successful install, so fetch it anew for each use instead of storing
// it.
GraphicsLayer& GW_layer_Get() {
    auto& block = Block();
    if (!block.layer) block.layer = std::make_unique<HeadlessLayer>();
    return *block.layer;
}

// Puts a new HeadlessLayer in place at once instead of leaving the block empty. During a
// GW_event_Next call the install is refused and the result dropped, so the current layer then
// stays.
void GW_layer_Reset() { GW_layer_Install(nullptr); }

// The hook goes to the layer that is current now and no copy is kept here. GW_layer_Install does
// not pass it on, so set it again after changing the layer. With no return value, a failure is not
// reported to the caller.
void GW_main_SetHook(GwMessageHook hook) {
    Guarded([&](GraphicsLayer& l) { l.SetMessageHook(hook); return GW_OK; });
}
int GW_main_Post(std::uint32_t message, std::int32_t wParam, std::intptr_t lParam) {
    return Guarded([&](GraphicsLayer& l) { return l.PostMainMessage(message, wParam, lParam); });
}
// Only tells the layer to finish; the layer stays installed, and later calls still reach it.
void GW_main_Finish() {
    Guarded([&](GraphicsLayer& l) { l.Finish(); return GW_OK; });
}

int GW_win_Select(std::int32_t handle) {
    return Guarded([&](GraphicsLayer& l) { return l.SelectWindow(handle); });
}
int GW_win_SelectByName(std::string_view name) {
    return Guarded([&](GraphicsLayer& l) { return l.SelectWindowByName(name); });
}
int GW_win_Release(std::int32_t handle) {
    return Guarded([&](GraphicsLayer& l) { return l.ReleaseWindow(handle); });
}
int GW_win_SetExtent(float x0, float x1, float y0, float y1) {
    return Guarded([&](GraphicsLayer& l) { return l.SetExtent(x0, x1, y0, y1); });
}
// Neither output is preset here, so the values mean something only when the result is GW_OK.
int GW_win_GetSize(float& width, float& height) {
    return Guarded([&](GraphicsLayer& l) { return l.GetWindowSize(width, height); });
}
int GW_win_SetOptions(std::string_view options) {
    return Guarded([&](GraphicsLayer& l) { return l.SetOptions(options); });
}
int GW_win_Include(std::int32_t key, std::int32_t& include) {
    return Guarded([&](GraphicsLayer& l) { return l.IncludeSegment(key, include); });
}
int GW_win_Exclude(std::int32_t include) {
    return Guarded([&](GraphicsLayer& l) { return l.ExcludeSegment(include); });
}
int GW_view_SetPosition(float x, float y, float z) {
    return Guarded([&](GraphicsLayer& l) { return l.SetViewPosition(x, y, z); });
}
int GW_view_SetTarget(float x, float y, float z) {
    return Guarded([&](GraphicsLayer& l) { return l.SetViewTarget(x, y, z); });
}
int GW_view_SetUp(float x, float y, float z) {
    return Guarded([&](GraphicsLayer& l) { return l.SetViewUp(x, y, z); });
}
int GW_view_SetField(float width, float height) {
    return Guarded([&](GraphicsLayer& l) { return l.SetViewField(width, height); });
}
int GW_view_SetProjection(std::string_view projection) {
    return Guarded([&](GraphicsLayer& l) { return l.SetProjection(projection); });
}

int GW_seg_Open(std::int32_t key) {
    return Guarded([&](GraphicsLayer& l) { return l.OpenSegment(key); });
}
int GW_seg_Close() {
    return Guarded([&](GraphicsLayer& l) { return l.CloseSegment(); });
}
int GW_seg_Delete(std::int32_t key) {
    return Guarded([&](GraphicsLayer& l) { return l.DeleteSegment(key); });
}
int GW_draw_SelectPen(std::int32_t pen) {
    return Guarded([&](GraphicsLayer& l) { return l.SelectPen(pen); });
}
int GW_draw_DefinePen(std::int32_t pen, float red, float green, float blue) {
    return Guarded([&](GraphicsLayer& l) { return l.DefinePen(pen, red, green, blue); });
}
int GW_draw_Polyline(const std::vector<GwPoint>& points) {
    return Guarded([&](GraphicsLayer& l) { return l.Polyline(points); });
}
int GW_draw_Text(float x, float y, std::string_view text) {
    return Guarded([&](GraphicsLayer& l) { return l.Text(x, y, text); });
}
int GW_draw_Marker(float x, float y) {
    return Guarded([&](GraphicsLayer& l) { return l.Marker(x, y); });
}
int GW_draw_TextExtent(std::string_view text, float& width, float& height) {
    return Guarded([&](GraphicsLayer& l) { return l.TextExtent(text, width, height); });
}
int GW_draw_Update() {
    return Guarded([&](GraphicsLayer& l) { return l.Update(); });
}
int GW_draw_Refresh() {
    return Guarded([&](GraphicsLayer& l) { return l.Refresh(); });
}
int GW_draw_Flush() {
    return Guarded([&](GraphicsLayer& l) { return l.Flush(); });
}

int GW_echo_Open(std::int32_t window) {
    return Guarded([&](GraphicsLayer& l) { return l.EchoOpen(window); });
}
int GW_echo_SetText(std::string_view text, std::int32_t cursor) {
    return Guarded([&](GraphicsLayer& l) { return l.EchoSetText(text, cursor); });
}
int GW_echo_VisibleWidth(std::int32_t& characters) {
    return Guarded([&](GraphicsLayer& l) { return l.EchoVisibleWidth(characters); });
}
int GW_echo_Close() {
    return Guarded([&](GraphicsLayer& l) { return l.EchoClose(); });
}
int GW_cursor_Set(std::int32_t cursor) {
    return Guarded([&](GraphicsLayer& l) { return l.SetCursor(cursor); });
}
int GW_ready_Show(float x0, float x1, float y0, float y1) {
    return Guarded([&](GraphicsLayer& l) { return l.ShowReadySymbol(x0, x1, y0, y1); });
}
int GW_ready_Hide() {
    return Guarded([&](GraphicsLayer& l) { return l.HideReadySymbol(); });
}

int GW_event_Next(GwEvent& event) {
    return Guarded([&](GraphicsLayer& l) {
        // Opened inside the callback, so its destructor also runs when NextEvent throws, before
        // Guarded catches the exception. If the count stayed above zero, every later install would
        // be refused.
        DeliveryScope scope;
        return l.NextEvent(event);
    });
}
int GW_event_EnableKind(std::uint32_t kind) {
    return Guarded([&](GraphicsLayer& l) { return l.EnableEventKind(kind); });
}
int GW_event_DisableKind(std::uint32_t kind) {
    return Guarded([&](GraphicsLayer& l) { return l.DisableEventKind(kind); });
}
int GW_event_SetPosition(float x, float y) {
    return Guarded([&](GraphicsLayer& l) { return l.SetLocatorPosition(x, y); });
}
int GW_input_Direct(std::int32_t window) {
    return Guarded([&](GraphicsLayer& l) { return l.DirectInput(window); });
}
int GW_input_Release() {
    return Guarded([&](GraphicsLayer& l) { return l.ReleaseInput(); });
}

int GW_cmd_Send(std::string_view command) {
    return Guarded([&](GraphicsLayer& l) { return l.SendCommand(command); });
}

int GW_query_Setting(std::string_view name, std::string& value) {
    return Guarded([&](GraphicsLayer& l) { return l.GetSetting(name, value); });
}
int GW_query_PutSetting(std::string_view name, std::string_view value) {
    return Guarded([&](GraphicsLayer& l) { return l.PutSetting(name, value); });
}
int GW_query_JournalCopyName(std::string& name) {
    return Guarded([&](GraphicsLayer& l) { return l.GetJournalCopyName(name); });
}
int GW_query_InterfaceDirectory(std::string& directory) {
    return Guarded([&](GraphicsLayer& l) { return l.GetInterfaceDirectory(directory); });
}
int GW_conv_Point(GwSpace from, GwSpace to, const std::array<float, 3>& in,
                  std::array<float, 3>& out) {
    return Guarded([&](GraphicsLayer& l) { return l.ConvertPoint(from, to, in, out); });
}
int GW_pick_AtPoint(float x, float y, std::vector<GwPath>& paths) {
    return Guarded([&](GraphicsLayer& l) { return l.SelectAt(x, y, paths); });
}

// --- Retained segments of the element display ---------------------------

int GraphicsLayer::SegmentExists(std::int32_t) { return GW_NOT_FOUND; }
// This and the similar one-line defaults serve a layer that does not provide the feature.
// GW_NOT_FOUND therefore has two possible meanings for a caller: no such segment, or no support
// for the operation at all.
int GraphicsLayer::SetSegmentPen(std::int32_t, std::int32_t) { return GW_NOT_FOUND; }
int GraphicsLayer::SetSegmentMark(std::int32_t, std::int32_t) { return GW_NOT_FOUND; }
// The output is set even though the call fails, so a caller that ignores the result reads 0 and
// not an old mark.
int GraphicsLayer::GetSegmentMark(std::int32_t, std::int32_t& mark) {
    mark = 0;
    return GW_NOT_FOUND;
}
int GraphicsLayer::ChildKeys(std::int32_t, std::vector<std::int32_t>& keys) {
    keys.clear();
    return GW_NOT_FOUND;
}
int GraphicsLayer::SetSegmentTransform(std::int32_t, const std::array<float, 6>&) { return GW_NOT_FOUND; }
int GraphicsLayer::SetSegmentRank(std::int32_t, std::int32_t) { return GW_NOT_FOUND; }
// Draws only the outline, as a polyline that returns to its first point: three corners become four
// points. The empty check must come first, since front() on an empty vector is undefined. Points
// that are already closed merely gain a last chord of zero length.
int GraphicsLayer::Polygon(const std::vector<GwPoint>& points) {
    if (points.empty()) return GW_BAD_ARG;
    std::vector<GwPoint> closed = points;
    closed.push_back(points.front());
    return Polyline(closed);
}
// Drops the three colour values and draws the plain polygon. Going through Polygon means that a
// layer with its own Polygon gets that one used here too.
int GraphicsLayer::ColourPolygon(const std::vector<GwPoint>& points, float, float, float) { return Polygon(points); }
int GraphicsLayer::GetPhysicalSize(float&, float&) { return GW_NOT_FOUND; }

// Draws the circular arc from a through m to b as a chain of chords. It finds the circle through
// the three points, turns them into angles about its centre, and chooses the direction that passes
// m. For a = (1,0), m = (0,1), b = (-1,0), d is 4, the centre (0,0), the radius 1 and the sweep
// half a turn counterclockwise.
int GraphicsLayer::Arc3(GwPoint a, GwPoint m, GwPoint b) {
    constexpr int kChords = 64;
    constexpr double kTwoPi = 6.283185307179586;
    // The centre is where the perpendicular bisectors of a-m and m-b meet.
    const double ax = a.x, ay = a.y, mx = m.x, my = m.y, bx = b.x, by = b.y;
    // Four times the signed area of the triangle a, m, b. It is the divisor for the centre below,
    // so it must not be zero.
    const double d = 2 * (ax * (my - by) + mx * (by - ay) + bx * (ay - my));
    // Points on one line have no finite centre: (0,0), (1,0), (2,0) give d = 0. They are joined by
    // straight lines instead. The isfinite test catches coordinates that are infinite or not a
    // number, which would otherwise pass the size comparison.
    if (!std::isfinite(d) || std::fabs(d) < 1e-12) return Polyline({a, m, b});
    const double sa = ax * ax + ay * ay, sm = mx * mx + my * my, sb = bx * bx + by * by;
    const double cx = (sa * (my - by) + sm * (by - ay) + sb * (ay - my)) / d;
    const double cy = (sa * (bx - mx) + sm * (ax - bx) + sb * (mx - ax)) / d;
    const double r = std::hypot(ax - cx, ay - cy);
    if (!std::isfinite(r)) return Polyline({a, m, b});
    // atan2 yields -pi to pi; adding a turn to negative results brings the angles to the range 0
    // to 2 pi, on which the ccw helper relies.
    auto angle = [&](double x, double y) {
        const double t = std::atan2(y - cy, x - cx);
        return t < 0 ? t + kTwoPi : t;
    };
    const double a0 = angle(ax, ay), am = angle(mx, my), a1 = angle(bx, by);
    // Counterclockwise turn between two angles. fmod keeps the sign of its first argument, so two
    // whole turns are added to keep that positive. From 3 pi/2 to pi/2 the difference is -pi,
    // which becomes 3 pi and then pi.
    auto ccw = [&](double from, double to) { return std::fmod(to - from + 2 * kTwoPi, kTwoPi); };
    double sweep = ccw(a0, a1);
    // The middle point decides the way round.
    if (ccw(a0, am) > sweep) sweep -= kTwoPi;
    if (a.x == b.x && a.y == b.y) sweep = kTwoPi;
    std::vector<GwPoint> points;
    points.reserve(kChords + 1);
    // The bound is inclusive: 64 chords need 65 points. The number is fixed whatever the size, so
    // the gap between chord and true arc grows with the radius; for a half circle of radius 1000
    // it is about 0.3 units.
    for (int i = 0; i <= kChords; ++i) {
        const double t = a0 + sweep * i / kChords;
        points.push_back({static_cast<float>(cx + r * std::cos(t)), static_cast<float>(cy + r * std::sin(t))});
    }
    // Sine, cosine and the conversion to float leave small errors at both ends. Putting the given
    // points back makes the arc meet adjoining lines exactly.
    points.front() = a;
    points.back() = b;
    return Polyline(points);
}
int GraphicsLayer::ImageRows(std::int32_t, std::int32_t, std::int32_t, std::int32_t, const std::uint8_t*) {
    return GW_NOT_FOUND;
}
// Builds the text from GetWindowSize, so a layer has to supply only the numbers. The casts cut off
// fractions: 640.9 by 480.2 gives "640,480". On failure the text is empty and the layer's code is
// returned.
int GraphicsLayer::GetWindowSizeText(std::string& text) {
    float w = 0, h = 0;
    const int r = GetWindowSize(w, h);
    text = r == GW_OK ? std::to_string(static_cast<long>(w)) + "," + std::to_string(static_cast<long>(h)) : "";
    return r;
}

int GW_seg_Exists(std::int32_t key) { return Guarded([&](GraphicsLayer& l) { return l.SegmentExists(key); }); }
int GW_seg_SetPen(std::int32_t key, std::int32_t pen) {
    return Guarded([&](GraphicsLayer& l) { return l.SetSegmentPen(key, pen); });
}
int GW_seg_SetMark(std::int32_t key, std::int32_t mark) {
    return Guarded([&](GraphicsLayer& l) { return l.SetSegmentMark(key, mark); });
}
int GW_seg_GetMark(std::int32_t key, std::int32_t& mark) {
    // Cleared before the guarded call, because an exception may come before the layer has written
    // anything; the caller then still finds 0.
    mark = 0;
    return Guarded([&](GraphicsLayer& l) { return l.GetSegmentMark(key, mark); });
}
int GW_seg_Children(std::int32_t key, std::vector<std::int32_t>& keys) {
    // Emptied here as well as in the default ChildKeys, so that keys from an earlier query do not
    // survive a call that throws.
    keys.clear();
    return Guarded([&](GraphicsLayer& l) { return l.ChildKeys(key, keys); });
}
int GW_seg_SetTransform(std::int32_t key, const std::array<float, 6>& m) {
    return Guarded([&](GraphicsLayer& l) { return l.SetSegmentTransform(key, m); });
}
int GW_seg_SetRank(std::int32_t key, std::int32_t rank) {
    return Guarded([&](GraphicsLayer& l) { return l.SetSegmentRank(key, rank); });
}
int GW_draw_Polygon(const std::vector<GwPoint>& points) {
    return Guarded([&](GraphicsLayer& l) { return l.Polygon(points); });
}
int GW_draw_ColourPolygon(const std::vector<GwPoint>& points, float red, float green, float blue) {
    return Guarded([&](GraphicsLayer& l) { return l.ColourPolygon(points, red, green, blue); });
}
int GW_query_PhysicalSize(float& width, float& height) {
    return Guarded([&](GraphicsLayer& l) { return l.GetPhysicalSize(width, height); });
}

int GW_draw_Arc3(GwPoint start, GwPoint middle, GwPoint end) {
    return Guarded([&](GraphicsLayer& l) { return l.Arc3(start, middle, end); });
}
int GW_draw_ImageRows(std::int32_t x, std::int32_t y, std::int32_t width, std::int32_t rows, const std::uint8_t* pens) {
    // Checked before the layer is fetched, so bad arguments neither reach it nor cause one to be
    // created. The pointer carries no length: the caller must provide all the data the layer reads
    // for this width and number of rows.
    if (width <= 0 || rows <= 0 || !pens) return GW_BAD_ARG;
    return Guarded([&](GraphicsLayer& l) { return l.ImageRows(x, y, width, rows, pens); });
}
int GW_win_GetSizeText(std::string& text) {
    text.clear();
    return Guarded([&](GraphicsLayer& l) { return l.GetWindowSizeText(text); });
}

int GraphicsLayer::DefineCursor(std::int32_t, std::int32_t, std::int32_t, std::int32_t, std::int32_t,
                                const std::uint8_t*, const std::uint8_t*) {
    return GW_NOT_FOUND;
}

// No ordinary line is drawn as a substitute; GW_NOT_FOUND tells the caller that nothing appeared.
int GraphicsLayer::XorLine(float, float, float, float) { return GW_NOT_FOUND; }

int GraphicsLayer::TakePendingText(std::string_view) { return GW_NOT_FOUND; }
int GraphicsLayer::GetPictureSizeText(std::string_view, std::string& text) {
    text.clear();
    return GW_NOT_FOUND;
}
// Leaves the pixel buffer untouched, so the caller must not use its contents unless the result is
// GW_OK.
int GraphicsLayer::RenderPicture(std::string_view, std::int32_t, std::int32_t, std::uint8_t*) { return GW_NOT_FOUND; }

int GW_event_TakeText(std::string_view text) {
    return Guarded([&](GraphicsLayer& l) { return l.TakePendingText(text); });
}
// The text is not cleared here, unlike in GW_win_GetSizeText. If the layer throws, it may still
// hold its earlier content, so test the result first.
int GW_pict_GetSizeText(std::string_view picture, std::string& text) {
    return Guarded([&](GraphicsLayer& l) { return l.GetPictureSizeText(picture, text); });
}
int GW_pict_Render(std::string_view picture, std::int32_t width, std::int32_t height, std::uint8_t* rgb) {
    return Guarded([&](GraphicsLayer& l) { return l.RenderPicture(picture, width, height, rgb); });
}

int GW_cursor_Define(std::int32_t cursor, std::int32_t width, std::int32_t height, std::int32_t hotX,
                     std::int32_t hotY, const std::uint8_t* xorPlane, const std::uint8_t* andPlane) {
    return Guarded([&](GraphicsLayer& l) { return l.DefineCursor(cursor, width, height, hotX, hotY, xorPlane, andPlane); });
}

int GW_draw_XorLine(float x0, float y0, float x1, float y1) {
    return Guarded([&](GraphicsLayer& l) { return l.XorLine(x0, y0, x1, y1); });
}

// --- Toolkit windows -------------------------------------------------------

int GraphicsLayer::TextMetrics(float& charWidth, float& textHeight) {
    charWidth = textHeight = 0;
    float tw = 0, th = 0, ww = 0, wh = 0;
    if (const int r = TextExtent("M", tw, th); r != GW_OK) return r;
    if (const int r = GetWindowSize(ww, wh); r != GW_OK) return r;
    // Written as a negated comparison so that a size that is not a number is rejected along with
    // zero and negative ones, before the divisions below.
    if (!(ww > 0 && wh > 0)) return GW_BAD_ARG;
    charWidth = tw / ww * 2;
    textHeight = th / wh * 2;
    return GW_OK;
}
int GraphicsLayer::WindowShown(std::int32_t) { return GW_NOT_FOUND; }
// Differs from its neighbours by answering GW_OK: a layer that does not override this accepts
// every handle as existing.
int GraphicsLayer::WindowExists(std::int32_t) { return GW_OK; }
int GraphicsLayer::SegmentOpen(std::int32_t) { return GW_NOT_FOUND; }
int GraphicsLayer::SetTextHeight(float) { return GW_NOT_FOUND; }
int GraphicsLayer::NestWindow(std::int32_t) { return GW_NOT_FOUND; }

int GW_draw_TextMetrics(float& charWidth, float& textHeight) {
    // Both outputs are zero before the layer is fetched, so they are defined even if that step
    // throws. Zero is not a usable size, so check the result before dividing by either.
    charWidth = textHeight = 0;
    return Guarded([&](GraphicsLayer& l) { return l.TextMetrics(charWidth, textHeight); });
}
int GW_win_IsShown(std::int32_t handle) {
    return Guarded([&](GraphicsLayer& l) { return l.WindowShown(handle); });
}
int GW_win_Exists(std::int32_t handle) {
    return Guarded([&](GraphicsLayer& l) { return l.WindowExists(handle); });
}
int GW_win_Nest(std::int32_t parent) {
    return Guarded([&](GraphicsLayer& l) { return l.NestWindow(parent); });
}
int GW_seg_IsOpen(std::int32_t key) { return Guarded([&](GraphicsLayer& l) { return l.SegmentOpen(key); }); }
int GW_draw_SetTextHeight(float height) {
    return Guarded([&](GraphicsLayer& l) { return l.SetTextHeight(height); });
}

// --- Saved screen area, pointer queries and input ----------------------------

int GraphicsLayer::SaveArea(std::int32_t, std::int32_t, std::int32_t, std::int32_t) { return GW_NOT_FOUND; }
// Matches the default SaveArea, which saves nothing and also reports GW_NOT_FOUND. A caller whose
// save failed has to redraw the area by other means.
int GraphicsLayer::RestoreArea() { return GW_NOT_FOUND; }
int GraphicsLayer::SelectEventAt(float, float, GwEvent&) { return GW_NOT_FOUND; }
int GraphicsLayer::UnreadEvent(const GwEvent&) { return GW_NOT_FOUND; }

int GW_area_Save(std::int32_t x, std::int32_t y, std::int32_t width, std::int32_t height) {
    return Guarded([&](GraphicsLayer& l) { return l.SaveArea(x, y, width, height); });
}
int GW_area_Restore() { return Guarded([&](GraphicsLayer& l) { return l.RestoreArea(); }); }
int GW_pick_SelectEvent(float x, float y, GwEvent& select) {
    // The default SelectEventAt does not touch the event, so it is reset here; otherwise a failed
    // query would leave an earlier event looking like the answer.
    select = GwEvent{};
    return Guarded([&](GraphicsLayer& l) { return l.SelectEventAt(x, y, select); });
}
// The result matters: with the default UnreadEvent the event is not put back, and a caller that
// drops its own copy loses it.
int GW_event_Unread(const GwEvent& event) { return Guarded([&](GraphicsLayer& l) { return l.UnreadEvent(event); }); }
int GraphicsLayer::SelectedWindow(std::int32_t&) { return GW_NOT_FOUND; }
int GW_win_GetSelected(std::int32_t& handle) {
    // Set to 0 first, because the default SelectedWindow returns GW_NOT_FOUND without writing to
    // the handle.
    handle = 0;
    return Guarded([&](GraphicsLayer& l) { return l.SelectedWindow(handle); });
}
