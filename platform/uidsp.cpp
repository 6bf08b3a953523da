// platform/uidsp.cpp — the logging display stand-in.
#include "platform/uidsp.h"

#include <cairo.h>
#include <dlfcn.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <memory>
#include <sstream>
#include <string>

namespace {

// Lets a unique_ptr drop the Cairo reference, so erasing a packet or resetting the state frees its
// pictures. An empty Surface means there is no canvas.
struct SurfaceFree {
    void operator()(cairo_surface_t* s) const { cairo_surface_destroy(s); }
};
using Surface = std::unique_ptr<cairo_surface_t, SurfaceFree>;

// Attributes a caller sets once and names by id in later calls. Without a surface of its own, a
// packet draws on the picture of the area passed with the call.
struct Packet {
    int kind = 0;
    int colour = 0;
    int xorMode = 0;
    int width = 1;
    Surface surface;              // display and file canvases draw here
    std::string file;             // a file canvas's name
};

struct Dsp {
    bool logging = true;
    std::vector<std::string> log;
    UiDspCounts counts;
    std::map<int, Packet> packets;
    // Ids start at 1 and are not reused until a reset, so packet 0 never exists. The pixel readers
    // pass 0 to reach an area's picture.
    int nextPacket = 1;
    // The flag tells whether the area may be opened. An area with no entry opens as 640 x 480.
    std::map<int, std::pair<UiCanvas, bool>> areas;
    // Made by target() on first use and kept at that size, even if the area is set to another size
    // later.
    std::map<int, Surface> pictures;   // the picture of each drawing area
    std::int32_t device[5] = {1024, 768, 256, 192, 0};   // 4 pixels per millimetre
};

Dsp& dsp() {
    // The state is looked up once, by symbol name across the whole process, so several modules
    // that contain this code share one log and one set of packets. If the symbol is not exported,
    // the local function serves.
    static Dsp* s = [] {
        using Instance = void* (*)();
        void* sym = ::dlsym(RTLD_DEFAULT, "UI_uidsp_Instance");
        Instance fn = &UI_uidsp_Instance;
        // Copying the bytes avoids a direct cast from an object pointer to a function pointer,
        // which C++ supports only conditionally.
        if (sym) std::memcpy(&fn, &sym, sizeof fn);
        return static_cast<Dsp*>(fn());
    }();
    return *s;
}

template <typename... A>
void line(const char* name, A... args) {
    // The call is counted even with logging off. The arguments follow the name, separated by
    // spaces: line("sync", 3) records "sync 3".
    Dsp& d = dsp();
    ++d.counts.calls;
    if (!d.logging) return;
    std::ostringstream o;
    o << name;
    ((o << ' ' << args), ...);
    d.log.push_back(o.str());
}

// Palette levels of the 3-3-2 device.
constexpr int kLevels8[8] = {0, 36, 74, 110, 145, 181, 219, 255};
constexpr int kLevels4[4] = {0, 84, 171, 255};

// The strict comparison keeps the lower level on a tie: 55 lies 19 from both 36 and 74, and index
// 1 (36) wins. Values beyond the ends give the first or last level.
int nearest(const int* levels, int n, int v) {
    int best = 0;
    for (int i = 1; i < n; ++i)
        if (std::abs(levels[i] - v) < std::abs(levels[best] - v)) best = i;
    return best;
}

Surface blank(int w, int h, int r, int g, int b) {
    // Sizes below 1 become 1, so an empty area still has a surface to draw on.
    Surface s(cairo_image_surface_create(CAIRO_FORMAT_RGB24, std::max(w, 1), std::max(h, 1)));
    cairo_t* cr = cairo_create(s.get());
    cairo_set_source_rgb(cr, r / 255.0, g / 255.0, b / 255.0);
    cairo_paint(cr);
    cairo_destroy(cr);
    return s;
}

UiCanvas areaCanvas(int area) {
    const auto it = dsp().areas.find(area);
    return it != dsp().areas.end() ? it->second.first : UiCanvas{0, 0, 640, 480};
}

// The surface a call draws on: the packet's own canvas, else the area's picture.
cairo_surface_t* target(int area, int packet) {
    Dsp& d = dsp();
    const auto p = d.packets.find(packet);
    // The packet's own canvas comes first, so a negative area matters only for a packet without
    // one.
    if (p != d.packets.end() && p->second.surface) return p->second.surface.get();
    if (area < 0) return nullptr;
    Surface& s = d.pictures[area];
    if (!s) {
        const UiCanvas c = areaCanvas(area);
        // The offset is added to the size so that the canvas's far corner still lies inside the
        // picture. A fresh picture is black.
        s = blank(c.x + c.w, c.y + c.h, 0, 0, 0);
    }
    // The pointer is borrowed: it dies with the packet or at a reset and must not be destroyed by
    // the caller.
    return s.get();
}

// A drawing context in the packet's colour; null when nothing can be drawn.
cairo_t* pen(int area, int packet) {
    // The caller owns the context returned and must destroy it.
    cairo_surface_t* s = target(area, packet);
    if (!s) return nullptr;
    cairo_t* cr = cairo_create(s);
    const auto p = dsp().packets.find(packet);
    // An unknown packet draws with index 255, which is white (255, 255, 255).
    const int index = p != dsp().packets.end() ? p->second.colour : 255;
    std::int32_t rgb[3];
    // The mask keeps the index in 0 to 255, so the lookup cannot fail and leave rgb unset; 256,
    // for instance, draws as 0, black.
    UI_uidsp_GetRGBValue(index & 0xff, rgb);
    cairo_set_source_rgb(cr, rgb[0] / 255.0, rgb[1] / 255.0, rgb[2] / 255.0);
    // Without smoothing, the pixels hold exact palette colours, which the pixel readers can then
    // compare.
    cairo_set_antialias(cr, CAIRO_ANTIALIAS_NONE);
    cairo_set_line_width(cr, 1.0);
    // Square caps add half a pixel at each end, so a horizontal line from 10 to 20, drawn between
    // pixel centres, covers both end pixels.
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_SQUARE);
    return cr;
}

int pixelOf(cairo_surface_t* s, int x, int y, std::int32_t rgb[3]) {
    // Pending drawing must reach memory before the bytes are read directly.
    cairo_surface_flush(s);
    const int w = cairo_image_surface_get_width(s), h = cairo_image_surface_get_height(s);
    // Outside the picture the result is -1 and rgb stays as it was.
    if (x < 0 || y < 0 || x >= w || y >= h) return -1;
    const unsigned char* row = cairo_image_surface_get_data(s) + static_cast<std::ptrdiff_t>(y) * cairo_image_surface_get_stride(s);
    std::uint32_t v;
    // An RGB24 pixel is one 32-bit word in native byte order with red in bits 16 to 23, so it is
    // read as a word, not byte by byte.
    std::memcpy(&v, row + 4 * x, 4);
    rgb[0] = (v >> 16) & 0xff;
    rgb[1] = (v >> 8) & 0xff;
    rgb[2] = v & 0xff;
    return 0;
}

// Writes a surface as a PNG file through a temporary beside it.
int writePng(cairo_surface_t* s, const std::string& path) {
    if (path.empty()) return -1;
    // The temporary lies in the target's directory because rename works only within one file
    // system. mkstemp replaces the six X in place.
    std::string tmp = path + ".XXXXXX";
    const int fd = ::mkstemp(tmp.data());
    if (fd < 0) return -1;
    // A picture gets the permissions of any new file, not the temporary's.
    const mode_t mask = ::umask(0);
    ::umask(mask);
    ::fchmod(fd, 0666 & ~mask);
    ::close(fd);
    // Cairo opens the file again by name, so the descriptor is already closed. The target is
    // replaced only after a complete write; a failure leaves any earlier file alone.
    if (cairo_surface_write_to_png(s, tmp.c_str()) != CAIRO_STATUS_SUCCESS || std::rename(tmp.c_str(), path.c_str()) != 0) {
        std::remove(tmp.c_str());
        return -1;
    }
    return 0;
}

}  // namespace

// Returns void* because Dsp is private to this file. dsp() finds this function by its name in a
// string, so renaming it means changing that string too.
void* UI_uidsp_Instance(void) {
    static Dsp s;
    return &s;
}

// Assigns over the same object, so references handed out by UI_dsp_Log and UI_dsp_Counts stay
// valid but show the fresh state. Logging is on again and packet ids restart at 1.
void UI_dsp_Reset() { dsp() = Dsp{}; }
void UI_dsp_SetLogging(bool on) { dsp().logging = on; }
const std::vector<std::string>& UI_dsp_Log() { return dsp().log; }
void UI_dsp_ClearLog() { dsp().log.clear(); }
const UiDspCounts& UI_dsp_Counts() { return dsp().counts; }
void UI_dsp_SetArea(int area, int w, int h, bool opens) {
    dsp().areas[area] = {UiCanvas{0, 0, static_cast<std::uint16_t>(w), static_cast<std::uint16_t>(h)}, opens};
}
void UI_dsp_SetDeviceInfo(const std::int32_t v[5]) { std::memcpy(dsp().device, v, sizeof dsp().device); }

// Kinds 5 and 6 with parameters get their own canvas, in the given colour when flag is set, else
// white. A side outside 1 to 32767 leaves the packet without a canvas, yet it still gets an id and
// draws on the area's picture.
int UI_uidsp_CreateAttributePacketEx(int kind, const void* parms) {
    Dsp& d = dsp();
    const int id = d.nextPacket++;
    Packet& p = d.packets[id];
    p.kind = kind;
    if (kind == 5 && parms) {
        const auto* c = static_cast<const UiDisplayCanvasParms*>(parms);
        if (c->w > 0 && c->h > 0 && c->w <= 32767 && c->h <= 32767)
            p.surface = c->flag ? blank(c->w, c->h, c->r, c->g, c->b) : blank(c->w, c->h, 255, 255, 255);
    } else if (kind == 6 && parms) {
        const auto* c = static_cast<const UiFileCanvasParms*>(parms);
        if (c->w > 0 && c->h > 0 && c->w <= 32767 && c->h <= 32767)
            p.surface = c->flag ? blank(c->w, c->h, c->r, c->g, c->b) : blank(c->w, c->h, 255, 255, 255);
        // The name may fill its array without a terminating zero, so the search stops at the
        // array's size.
        p.file.assign(c->name, strnlen(c->name, sizeof c->name));
    }
    line("create_packet", kind, id);
    return id;
}
// Frees the packet's canvas without saving it; a file canvas is written only by
// UI_uidsp_CloseDrawingCanvas, which must come first.
int UI_uidsp_DestroyAttributePacket(int packet) {
    line("destroy_packet", packet);
    return dsp().packets.erase(packet) ? 0 : -1;
}
int UI_uidsp_OpenDrawingCanvas(int area, int packet, UiCanvas* c) {
    Dsp& d = dsp();
    line("open_canvas", area, packet);
    if (!d.packets.count(packet) || area < 0) return -1;
    auto it = d.areas.find(area);
    if (it != d.areas.end() && !it->second.second) return -1;
    *c = it != d.areas.end() ? it->second.first : UiCanvas{0, 0, 640, 480};
    // The count test above guarantees the packet exists; otherwise this subscript would insert an
    // empty one.
    const Packet& p = d.packets[packet];
    // A packet's own canvas replaces the area's measures, with its origin at 0, 0.
    if (p.surface) {
        c->w = static_cast<std::uint16_t>(cairo_image_surface_get_width(p.surface.get()));
        c->h = static_cast<std::uint16_t>(cairo_image_surface_get_height(p.surface.get()));
        c->x = c->y = 0;
    }
    return 0;
}
// Closing a file canvas writes its PNG and returns that result. The packet stays, so more drawing
// and another close write the file again.
int UI_uidsp_CloseDrawingCanvas(int area, int packet) {
    line("close_canvas", area, packet);
    Dsp& d = dsp();
    const auto it = d.packets.find(packet);
    if (it == d.packets.end()) return -1;
    if (it->second.kind == 6 && it->second.surface) return writePng(it->second.surface.get(), it->second.file);
    return 0;
}
int UI_uidsp_Synchronize(int area) { line("sync", area); return 0; }
int UI_uidsp_UpdateControl(int area, int packet, int flag) { line("update_control", area, packet, flag); return 0; }
int UI_uidsp_ForceUpdate(int area) { line("force_update", area); return area >= 0 ? 0 : -1; }

int UI_uidsp_SetAdaptiveRGBValue(int, int r, int g, int b) {
    // The device index of the nearest colour of the 3-3-2 palette.
    ++dsp().counts.calls;
    // The index is red * 32 + green * 4 + blue, at most 224 + 28 + 3 = 255. For 255, 128, 0 the
    // levels are 7, 4 and 0 (128 is nearer to 145 than to 110), giving 240.
    return 32 * nearest(kLevels8, 8, r) + 4 * nearest(kLevels8, 8, g) + nearest(kLevels4, 4, b);
}
// Undoes that packing: 240 gives 240 / 32 = 7, 60 % 8 = 4 and 240 % 4 = 0, hence 255, 145, 0. An
// index out of range leaves rgb untouched.
int UI_uidsp_GetRGBValue(int index, std::int32_t rgb[3]) {
    if (index < 0 || index > 255) return -1;
    rgb[0] = kLevels8[index / 32];
    rgb[1] = kLevels8[(index / 4) % 8];
    rgb[2] = kLevels4[index % 4];
    return 0;
}
int UI_uidsp_SetColor(int packet, int index) {
    ++dsp().counts.colours;
    line("color", index);
    auto it = dsp().packets.find(packet);
    if (it == dsp().packets.end()) return -1;
    it->second.colour = index;
    return 0;
}
int UI_uidsp_SetBackgroundColor(int, int index) { line("background", index); return 0; }
int UI_uidsp_SetMarkerSize(int, int size) { line("marker_size", size); return 0; }
int UI_uidsp_SetLineWidth(int packet, int width) {
    line("line_width", width);
    const auto it = dsp().packets.find(packet);
    if (it != dsp().packets.end()) it->second.width = std::max(width, 1);
    return 0;
}
int UI_uidsp_SetDrawingMode(int packet, int xorMode) {
    line("drawing_mode", xorMode);
    auto it = dsp().packets.find(packet);
    if (it == dsp().packets.end()) return -1;
    it->second.xorMode = xorMode;
    return 0;
}

// Each segment is four values: x and y of the start, then of the end. Calls are counted here
// because the log line is built by hand, its length being known only at run time.
int UI_uidsp_DrawDSSegments(int area, int packet, int count, const std::int32_t* p) {
    Dsp& d = dsp();
    ++d.counts.segmentCalls;
    d.counts.segments += count;
    ++d.counts.calls;
    if (cairo_t* cr = pen(area, packet)) {
        // Segments as lines, then segments of no length as single pixels (a
        // fill would take the lines' path with it).
        for (int i = 0; i < count; ++i) {
            const std::int32_t* q = p + 4 * i;
            if (q[0] == q[2] && q[1] == q[3]) continue;
            // Half a pixel moves the line onto pixel centres, so a one-pixel stroke fills one row
            // or column instead of straddling two.
            cairo_move_to(cr, q[0] + 0.5, q[1] + 0.5);
            cairo_line_to(cr, q[2] + 0.5, q[3] + 0.5);
        }
        cairo_stroke(cr);
        for (int i = 0; i < count; ++i) {
            const std::int32_t* q = p + 4 * i;
            if (q[0] == q[2] && q[1] == q[3]) cairo_rectangle(cr, q[0], q[1], 1, 1);
        }
        cairo_fill(cr);
        cairo_destroy(cr);
    }
    if (!d.logging) return 0;
    std::ostringstream o;
    o << "segments " << count;
    for (int i = 0; i < 4 * count; ++i) o << ' ' << p[i];
    d.log.push_back(o.str());
    return 0;
}
int UI_uidsp_DrawDSPolymarker(int area, int packet, int count, const std::int32_t* p) {
    Dsp& d = dsp();
    d.counts.markers += count;
    ++d.counts.calls;
    if (cairo_t* cr = pen(area, packet)) {
        for (int i = 0; i < count; ++i) cairo_rectangle(cr, p[2 * i], p[2 * i + 1], 1, 1);
        cairo_fill(cr);
        cairo_destroy(cr);
    }
    if (!d.logging) return 0;
    std::ostringstream o;
    o << "markers " << count;
    for (int i = 0; i < 2 * count; ++i) o << ' ' << p[i];
    d.log.push_back(o.str());
    return 0;
}
int UI_uidsp_DrawDSCircularArc(int area, int packet, int x, int y, int r, double a0, double a1) {
    if (cairo_t* cr = pen(area, packet)) {
        // Device y grows downwards: angles run the other way round.
        if (std::isfinite(a0) && std::isfinite(a1) && r > 0) {
            // Starts a separate path, so no line joins the arc to an earlier point.
            cairo_new_sub_path(cr);
            // With both angles negated and the direction reversed, an arc from 0 to pi/2 runs from
            // the right of the circle up to its top.
            cairo_arc_negative(cr, x + 0.5, y + 0.5, r, -a0, -a1);
            cairo_stroke(cr);
        }
        cairo_destroy(cr);
    }
    char buf[64];
    // Four decimals keep the log steady against tiny rounding differences: pi/2 is recorded as
    // 1.5708.
    std::snprintf(buf, sizeof buf, "%.4f %.4f", a0, a1);
    line("arc", x, y, r, buf);
    return 0;
}
int UI_uidsp_DrawDSRectangle(int area, int packet, int x, int y, int w, int h) {
    if (cairo_t* cr = pen(area, packet)) {
        cairo_rectangle(cr, x, y, w, h);
        cairo_fill(cr);
        cairo_destroy(cr);
    }
    line("rectangle", x, y, w, h);
    return 0;
}
int UI_uidsp_DrawDSText(int, int, int x, int y, const char* text, int length) {
    // Text is only logged, not drawn. length counts bytes, so the text needs no terminating zero;
    // a null text is logged as empty whatever the length.
    line("text", x, y, std::string(text ? text : "", text ? static_cast<std::size_t>(length) : 0));
    return 0;
}
int UI_uidsp_DrawDSImage(int area, int packet, const UiCanvas* w, const UiImage* im) {
    line("image", w->x, w->y, w->w, w->h, im->bits);
    // The call is already logged; an empty picture or box then succeeds without drawing, which
    // also keeps the scale below clear of a division by zero.
    if (!im->pixels || im->w <= 0 || im->h <= 0 || w->w == 0 || w->h == 0) return 0;
    // The picture's device indexes as colours, stretched into the box.
    Surface pic(cairo_image_surface_create(CAIRO_FORMAT_RGB24, im->w, im->h));
    cairo_surface_flush(pic.get());
    unsigned char* data = cairo_image_surface_get_data(pic.get());
    const int stride = cairo_image_surface_get_stride(pic.get());
    // Cairo makes no surface past its size limit (32767 a side): nothing is drawn.
    if (!data) return -1;
    for (int y = 0; y < im->h; ++y)
        for (int x = 0; x < im->w; ++x) {
            std::int32_t rgb[3];
            UI_uidsp_GetRGBValue(im->pixels[static_cast<std::ptrdiff_t>(y) * im->w + x], rgb);
            const std::uint32_t v = (static_cast<std::uint32_t>(rgb[0]) << 16) | (static_cast<std::uint32_t>(rgb[1]) << 8) |
                                    static_cast<std::uint32_t>(rgb[2]);
            // Rows are stepped by Cairo's stride, while the source rows are packed im->w apart.
            std::memcpy(data + static_cast<std::ptrdiff_t>(y) * stride + 4 * x, &v, 4);
        }
    // Tells Cairo that the pixels were changed behind its back, before it uses the surface as a
    // source.
    cairo_surface_mark_dirty(pic.get());
    if (cairo_t* cr = pen(area, packet)) {
        cairo_translate(cr, w->x, w->y);
        // A picture 2 pixels wide in a box 10 wide at x = 100 is scaled by 5, so its second pixel
        // covers 105 to 109. The source is set afterwards, since it takes the transformation in
        // force at that moment.
        cairo_scale(cr, static_cast<double>(w->w) / im->w, static_cast<double>(w->h) / im->h);
        cairo_set_source_surface(cr, pic.get(), 0, 0);
        // Nearest-pixel sampling keeps the palette's colours; smoothing would blend neighbours.
        cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_NEAREST);
        cairo_paint(cr);
        cairo_destroy(cr);
    }
    return 0;
}
int UI_uidsp_GetDSPixel(int area, int x, int y, std::int32_t rgba[4]) {
    // Cleared first, so a failed read gives zeros. The fourth value stays 0 on success too.
    rgba[0] = rgba[1] = rgba[2] = rgba[3] = 0;
    cairo_surface_t* s = target(area, 0);
    if (!s) return -1;
    std::int32_t rgb[3];
    if (pixelOf(s, x, y, rgb) != 0) return -1;
    rgba[0] = rgb[0];
    rgba[1] = rgb[1];
    rgba[2] = rgb[2];
    return 0;
}
// Unlike UI_uidsp_GetDSPixel, leaves rgb alone on failure. Reading an area not drawn on yet
// creates its black picture.
int UI_dsp_AreaPixel(int area, int x, int y, std::int32_t rgb[3]) {
    cairo_surface_t* s = target(area, 0);
    return s ? pixelOf(s, x, y, rgb) : -1;
}
int UI_dsp_WriteAreaPng(int area, const char* path) {
    cairo_surface_t* s = target(area, 0);
    return s && path ? writePng(s, path) : -1;
}
// Measures in fixed cells of 8 x 16, one per byte: "abc" is 24 x 16, and a null text has width 0.
int UI_uidsp_GetTextExtent(int, const char* text, std::uint16_t* w, std::uint16_t* h) {
    *w = static_cast<std::uint16_t>(8 * (text ? std::strlen(text) : 0));
    *h = 16;
    return 0;
}
int UI_uidsp_GetDeviceInfo(int, std::int32_t v[5]) {
    // Copies all five values, so the caller's array must hold five.
    std::memcpy(v, dsp().device, sizeof dsp().device);
    return 0;
}
