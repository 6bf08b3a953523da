// platform/uidsp.cpp — the logging display stand-in.
#include "platform/uidsp.h"

#include <dlfcn.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <sstream>

namespace {

struct Packet { int kind = 0; int colour = 0; int xorMode = 0; };

struct Dsp {
    bool logging = true;
    std::vector<std::string> log;
    UiDspCounts counts;
    std::map<int, Packet> packets;
    int nextPacket = 1;
    std::map<int, std::pair<UiCanvas, bool>> areas;
    std::int32_t device[5] = {1024, 768, 256, 192, 0};   // 4 pixels per millimetre
};

Dsp& dsp() {
    static Dsp* s = [] {
        using Instance = void* (*)();
        void* sym = ::dlsym(RTLD_DEFAULT, "UI_uidsp_Instance");
        Instance fn = &UI_uidsp_Instance;
        if (sym) std::memcpy(&fn, &sym, sizeof fn);
        return static_cast<Dsp*>(fn());
    }();
    return *s;
}

template <typename... A>
void line(const char* name, A... args) {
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

int nearest(const int* levels, int n, int v) {
    int best = 0;
    for (int i = 1; i < n; ++i)
        if (std::abs(levels[i] - v) < std::abs(levels[best] - v)) best = i;
    return best;
}

}  // namespace

void* UI_uidsp_Instance(void) {
    static Dsp s;
    return &s;
}

void UI_dsp_Reset() { dsp() = Dsp{}; }
void UI_dsp_SetLogging(bool on) { dsp().logging = on; }
const std::vector<std::string>& UI_dsp_Log() { return dsp().log; }
void UI_dsp_ClearLog() { dsp().log.clear(); }
const UiDspCounts& UI_dsp_Counts() { return dsp().counts; }
void UI_dsp_SetArea(int area, int w, int h, bool opens) {
    dsp().areas[area] = {UiCanvas{0, 0, static_cast<std::uint16_t>(w), static_cast<std::uint16_t>(h)}, opens};
}
void UI_dsp_SetDeviceInfo(const std::int32_t v[5]) { std::memcpy(dsp().device, v, sizeof dsp().device); }

int UI_uidsp_CreateAttributePacketEx(int kind, const void*) {
    Dsp& d = dsp();
    const int id = d.nextPacket++;
    d.packets[id].kind = kind;
    line("create_packet", kind, id);
    return id;
}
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
    return 0;
}
int UI_uidsp_CloseDrawingCanvas(int area, int packet) {
    line("close_canvas", area, packet);
    return dsp().packets.count(packet) ? 0 : -1;
}
int UI_uidsp_Synchronize(int area) { line("sync", area); return 0; }
int UI_uidsp_UpdateControl(int area, int packet, int flag) { line("update_control", area, packet, flag); return 0; }
int UI_uidsp_ForceUpdate(int area) { line("force_update", area); return area >= 0 ? 0 : -1; }

int UI_uidsp_SetAdaptiveRGBValue(int, int r, int g, int b) {
    // The device index of the nearest colour of the 3-3-2 palette.
    ++dsp().counts.calls;
    return 32 * nearest(kLevels8, 8, r) + 4 * nearest(kLevels8, 8, g) + nearest(kLevels4, 4, b);
}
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
int UI_uidsp_SetLineWidth(int, int width) { line("line_width", width); return 0; }
int UI_uidsp_SetDrawingMode(int packet, int xorMode) {
    line("drawing_mode", xorMode);
    auto it = dsp().packets.find(packet);
    if (it == dsp().packets.end()) return -1;
    it->second.xorMode = xorMode;
    return 0;
}

int UI_uidsp_DrawDSSegments(int, int, int count, const std::int32_t* p) {
    Dsp& d = dsp();
    ++d.counts.segmentCalls;
    d.counts.segments += count;
    ++d.counts.calls;
    if (!d.logging) return 0;
    std::ostringstream o;
    o << "segments " << count;
    for (int i = 0; i < 4 * count; ++i) o << ' ' << p[i];
    d.log.push_back(o.str());
    return 0;
}
int UI_uidsp_DrawDSPolymarker(int, int, int count, const std::int32_t* p) {
    Dsp& d = dsp();
    d.counts.markers += count;
    ++d.counts.calls;
    if (!d.logging) return 0;
    std::ostringstream o;
    o << "markers " << count;
    for (int i = 0; i < 2 * count; ++i) o << ' ' << p[i];
    d.log.push_back(o.str());
    return 0;
}
int UI_uidsp_DrawDSCircularArc(int, int, int x, int y, int r, double a0, double a1) {
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.4f %.4f", a0, a1);
    line("arc", x, y, r, buf);
    return 0;
}
int UI_uidsp_DrawDSRectangle(int, int, int x, int y, int w, int h) { line("rectangle", x, y, w, h); return 0; }
int UI_uidsp_DrawDSText(int, int, int x, int y, const char* text, int length) {
    line("text", x, y, std::string(text ? text : "", text ? static_cast<std::size_t>(length) : 0));
    return 0;
}
int UI_uidsp_DrawDSImage(int, int, const UiCanvas* w, const UiImage* im) {
    line("image", w->x, w->y, w->w, w->h, im->bits);
    return 0;
}
int UI_uidsp_GetDSPixel(int, int, int, std::int32_t rgba[4]) {
    rgba[0] = rgba[1] = rgba[2] = rgba[3] = 0;
    return 0;
}
int UI_uidsp_GetTextExtent(int, const char* text, std::uint16_t* w, std::uint16_t* h) {
    *w = static_cast<std::uint16_t>(8 * (text ? std::strlen(text) : 0));
    *h = 16;
    return 0;
}
int UI_uidsp_GetDeviceInfo(int, std::int32_t v[5]) {
    std::memcpy(v, dsp().device, sizeof dsp().device);
    return 0;
}
