// dispsvc/lsr.cpp — the device layer over the display library.
#include "dispsvc/lsr.h"

#include <cstring>

#include "platform/kv410c01.h"
#include "platform/kv410lib.h"
#include "platform/kv410u02.h"
#include "platform/uidsp.h"

// Holds the one device state the drawing calls share and passes their output to the display
// library. Lines and points are queued in DEVLAYER and sent in batches, while arcs, rectangles,
// text and images go out at once. A logical colour leads to a palette entry, and that to the
// device index of the packet. The queues carry no colour of their own, so a colour change sends
// them first. A packet has to be current before a canvas is opened, and closing a canvas sends
// what is still queued.
DeviceLayer DEVLAYER = [] {
    DeviceLayer d{};
    d.deviceColour = d.pointColour = d.lineColour = -1;
    return d;
}();

namespace {

// Levels of a palette number with three bits of red, three of green and two of blue; green shares
// the table of red.
constexpr int kR[8] = {0, 36, 74, 110, 145, 181, 219, 255};
constexpr int kB[4] = {0, 84, 171, 255};

// The order in which palette entries get device colours: black, white and the
// six pure mixtures first.
constexpr std::uint8_t kOrder[256] = {
    0, 255, 3, 28, 31, 224, 227, 252, 1, 2, 4, 7, 8, 11, 12, 15, 16, 19, 20, 23, 24, 27, 29, 30, 32, 35, 60,
    63, 64, 67, 92, 95, 96, 99, 124, 127, 128, 131, 156, 159, 160, 163, 188, 191, 192, 195, 220, 223, 225,
    226, 228, 231, 232, 235, 236, 239, 240, 243, 244, 247, 248, 251, 253, 254, 9, 10, 17, 18, 25, 26, 40, 41,
    42, 43, 48, 49, 50, 51, 56, 57, 58, 59, 72, 73, 74, 75, 80, 81, 82, 83, 88, 89, 90, 91, 104, 105, 106,
    107, 112, 113, 114, 115, 120, 121, 122, 123, 136, 137, 138, 139, 144, 145, 146, 147, 152, 153, 154, 155,
    168, 169, 170, 171, 176, 177, 178, 179, 184, 185, 186, 187, 200, 201, 202, 203, 208, 209, 210, 211, 216,
    217, 218, 219, 233, 234, 241, 242, 249, 250, 5, 6, 13, 14, 21, 22, 33, 34, 36, 37, 38, 39, 44, 45, 46, 47,
    52, 53, 54, 55, 61, 62, 65, 66, 68, 69, 70, 71, 76, 77, 78, 79, 84, 85, 86, 87, 93, 94, 97, 98, 100, 101,
    102, 103, 108, 109, 110, 111, 116, 117, 118, 119, 125, 126, 129, 130, 132, 133, 134, 135, 140, 141, 142,
    143, 148, 149, 150, 151, 157, 158, 161, 162, 164, 165, 166, 167, 172, 173, 174, 175, 180, 181, 182, 183,
    189, 190, 193, 194, 196, 197, 198, 199, 204, 205, 206, 207, 212, 213, 214, 215, 221, 222, 229, 230, 237,
    238, 245, 246};

// -1 matches no palette entry, so the next colour request reaches the library even if it names the
// entry used last. A newly opened canvas needs this, as its packet may not have that colour set.
void forgetColours() { DEVLAYER.deviceColour = DEVLAYER.lineColour = DEVLAYER.pointColour = -1; }

// Display canvas (kind 5) and file canvas (kind 6) parameters.
using DisplayCanvasParms = UiDisplayCanvasParms;
using FileCanvasParms = UiFileCanvasParms;

int openOnArea() {
    UiCanvas c{};
    if (UI_uidsp_OpenDrawingCanvas(DEVLAYER.area, DEVLAYER.packet, &c) != 0) return -1;
    // The canvas is kept as two corners, not as corner and size; SSR_lsr_ClearDrawingWindow
    // subtracts them again.
    DEVLAYER.canvas[0] = c.x;
    DEVLAYER.canvas[1] = c.y;
    DEVLAYER.canvas[2] = c.x + c.w;
    DEVLAYER.canvas[3] = c.y + c.h;
    return 0;
}

}  // namespace

void SSR_lsr_Reset() {
    std::memset(&DEVLAYER, 0, sizeof DEVLAYER);
    // Needed after the clearing, because 0 is a valid palette entry and would pass for a colour
    // already set.
    forgetColours();
}

// Splits k as 32 r + 4 g + b. For 124 that is r = 3, g = 7, b = 0, which gives (110, 255, 0). k
// must lie in 0 to 255, as nothing is checked here.
void SSR_lsr_PaletteRGB(int k, std::int32_t rgb[3]) {
    rgb[0] = kR[k / 32];
    rgb[1] = kR[(k / 4) % 8];
    rgb[2] = kB[k % 4];
}

int SSR_lsr_SystemInitialize(void) {
    const std::int32_t parms[1] = {1};
    const int p = UI_uidsp_CreateAttributePacketEx(1, parms);
    if (p == 0) return -1;
    // The standing packet is the one that SSR_lsr_CloseCanvas returns to; at the start it is also
    // the current one.
    DEVLAYER.standing = p;
    DEVLAYER.packet = p;
    return SSR_lsr_PacketInitialize();
}

int SSR_lsr_SystemExit(void) {
    const int rc = UI_uidsp_DestroyAttributePacket(DEVLAYER.packet) != 0 ? -1 : 0;
    // When both ids name the same packet the standing one is cleared too, so that no destroyed id
    // is used again.
    if (DEVLAYER.standing == DEVLAYER.packet) DEVLAYER.standing = 0;
    DEVLAYER.packet = 0;
    return rc;
}

// Works on DEVLAYER.packet, so the packet must be made current before the call. It also refills
// deviceIndex, the table that every later colour change reads.
int SSR_lsr_PacketInitialize(void) {
    const int p = DEVLAYER.packet;
    UI_uidsp_SetBackgroundColor(p, 0);
    UI_uidsp_SetMarkerSize(p, 1);
    UI_uidsp_SetLineWidth(p, 0);
    for (int i = 0; i < 256; ++i) {
        const int k = kOrder[i];
        std::int32_t rgb[3];
        SSR_lsr_PaletteRGB(k, rgb);
        DEVLAYER.deviceIndex[k] = UI_uidsp_SetAdaptiveRGBValue(p, rgb[0], rgb[1], rgb[2]);
    }
    return 0;
}

int SSR_lsr_SetAttributePacket(int p) { DEVLAYER.packet = p; return 0; }
int SSR_lsr_QueryAttributePacket(void) { return DEVLAYER.packet; }
int SSR_lsr_SetDrawingArea(int area) { DEVLAYER.area = area; return 0; }
int SSR_lsr_QueryDrawingArea(void) { return DEVLAYER.area; }

// When the window name is not found the former drawing area stays in force.
int SSR_lsr_SetCurrentWindow(int nameId, int subId) {
    std::int32_t id = 0;
    if (DLM_ulib2_GetObjIDByWinName(nameId, subId, &id) != 0) return -1;
    DEVLAYER.area = id;
    return 0;
}

int SSR_lsr_OpenDrawingCanvas(void) {
    forgetColours();
    if (DEVLAYER.packet == 0) return -1;
    return openOnArea();
}

int SSR_lsr_CloseDrawingCanvas(void) {
    // The queues have to go out while the canvas is still open; the closing call comes after both.
    SSR_lsr_FlushLine();
    SSR_lsr_FlushPoint();
    if (UI_uidsp_CloseDrawingCanvas(DEVLAYER.area, DEVLAYER.packet) != 0) {
        DLM_debug_printf(32, "CLDWGCVS: UI_uidsp_CloseDrawingCanvas Error\n");
        return -1;
    }
    if (UI_uidsp_Synchronize(DEVLAYER.area) != 0) {
        DLM_debug_printf(32, "CLDWGCVS: UI_uidsp_Synchronize Error\n");
        return -1;
    }
    return 0;
}

// The kind selects the packet made for the canvas: 1, 2 and 7 a display canvas, 4 to 6 a file
// canvas with sub-kinds 1 to 3, and 3 a packet from the first four values of rec. Any other kind
// draws with the standing packet. For display and file canvases rec holds width, height, a flag
// and a colour, which counts only when the low byte of the flag is not 0.
int SSR_lsr_OpenCanvas(int kind, const std::int32_t rec[6], const char* fileName) {
    forgetColours();
    int packet = 0;
    auto byte = [](std::int32_t v) { return static_cast<std::uint8_t>(v); };
    if (kind == 1 || kind == 2 || kind == 7) {
        DisplayCanvasParms p{};
        p.subKind = kind == 7 ? 3 : kind;
        p.w = rec[0];
        p.h = rec[1];
        p.flag = byte(rec[2]);
        if (p.flag) { p.r = byte(rec[3]); p.g = byte(rec[4]); p.b = byte(rec[5]); }
        packet = UI_uidsp_CreateAttributePacketEx(5, &p);
        if (packet == 0) return -1;
    } else if (kind >= 4 && kind <= 6) {
        FileCanvasParms p{};
        p.subKind = kind - 3;
        // A name that does not fit is refused rather than cut: a cut name
        // would write another file.
        const std::size_t n = fileName ? std::strlen(fileName) : 0;
        if (n > 255) return -1;
        if (n) std::memcpy(p.name, fileName, n);
        p.w = rec[0];
        p.h = rec[1];
        p.flag = byte(rec[2]);
        if (p.flag) { p.r = byte(rec[3]); p.g = byte(rec[4]); p.b = byte(rec[5]); }
        packet = UI_uidsp_CreateAttributePacketEx(6, &p);
        if (packet == 0) return -1;
    } else if (kind == 3) {
        const std::int32_t p[4] = {rec[0], rec[1], rec[2], rec[3]};
        packet = UI_uidsp_CreateAttributePacketEx(3, p);
        if (packet == 0) return -1;
    } else {
        packet = DEVLAYER.standing;
    }
    // Only a packet made here is noted in canvasPacket, since SSR_lsr_CloseCanvas destroys what
    // stands there and the standing packet must outlive the canvas.
    if (packet != DEVLAYER.standing) DEVLAYER.canvasPacket = packet;
    DEVLAYER.packet = packet;
    SSR_lsr_PacketInitialize();
    return openOnArea();
}

int SSR_lsr_CloseCanvas(void) {
    SSR_lsr_FlushLine();
    SSR_lsr_FlushPoint();
    if (UI_uidsp_CloseDrawingCanvas(DEVLAYER.area, DEVLAYER.packet) != 0) return -1;
    if (UI_uidsp_Synchronize(DEVLAYER.area) != 0) return -1;
    // The packet is destroyed only after the canvas is closed and synchronized, as both the
    // flushes and the close still use it. If either of those steps fails, the function returns
    // early with the packet still current.
    if (DEVLAYER.canvasPacket != 0) UI_uidsp_DestroyAttributePacket(DEVLAYER.canvasPacket);
    DEVLAYER.canvasPacket = 0;
    DEVLAYER.packet = DEVLAYER.standing;
    return 0;
}

// Draws into the caller's buffer of one byte per pixel, with rows as long as the width and no
// padding. The buffer stays the caller's and must live until the last SSR_lsr_GetImage. There is
// one place for the saved packet, so raster canvases cannot be nested.
int SSR_lsr_OpenRasterCanvas(const std::int32_t size[2], std::uint8_t* pixels) {
    forgetColours();
    DEVLAYER.savedPacket = DEVLAYER.packet;
    struct { std::int32_t w, h, row, bits; std::uint8_t* pixels; } p{size[0], size[1], size[0], 8, pixels};
    const int packet = UI_uidsp_CreateAttributePacketEx(3, &p);
    if (packet == 0) return -1;
    DEVLAYER.packet = packet;
    DEVLAYER.rasterSize[0] = size[0];
    DEVLAYER.rasterSize[1] = size[1];
    DEVLAYER.rasterPixels = pixels;
    if (openOnArea() != 0) {
        UI_uidsp_DestroyAttributePacket(packet);
        // A failed open puts the former packet back, so the caller can go on drawing as before.
        DEVLAYER.packet = DEVLAYER.savedPacket;
        return -1;
    }
    return 0;
}

// Closing sends the queued lines and points, so the image is complete only afterwards. The pixel
// pointer is kept, and SSR_lsr_GetImage still works after the close.
int SSR_lsr_CloseRasterCanvas(void) {
    SSR_lsr_CloseDrawingCanvas();
    DEVLAYER.packet = DEVLAYER.savedPacket;
    return 0;
}

int SSR_lsr_ClearDrawingWindow(void) {
    SSR_lsr_SetColor(124);
    const std::int32_t* c = DEVLAYER.canvas;
    return UI_uidsp_DrawDSRectangle(DEVLAYER.area, DEVLAYER.packet, c[0], c[1], c[2] - c[0], c[3] - c[1]) != 0 ? -1 : 0;
}

int SSR_lsr_DrawLine(const std::int32_t p1[2], const std::int32_t p2[2]) {
    // The queue is emptied before the store, so there is room for the two new points. segmentCount
    // counts points, not segments, and each point takes two places in the array.
    if (DEVLAYER.segmentCount >= kSegmentPoints - 2) SSR_lsr_FlushLine();
    std::int32_t* s = DEVLAYER.segments + 2 * DEVLAYER.segmentCount;
    s[0] = p1[0];
    s[1] = p1[1];
    s[2] = p2[0];
    s[3] = p2[1];
    DEVLAYER.segmentCount += 2;
    return 0;
}

int SSR_lsr_DrawPoint(const std::int32_t p[2]) {
    if (DEVLAYER.markerCount >= kMarkers - 1) SSR_lsr_FlushPoint();
    DEVLAYER.markers[2 * DEVLAYER.markerCount] = p[0];
    DEVLAYER.markers[2 * DEVLAYER.markerCount + 1] = p[1];
    ++DEVLAYER.markerCount;
    return 0;
}

// The count is halved because the library wants segments. The queue is emptied even when the call
// fails, so a failed batch is dropped and not sent twice.
int SSR_lsr_FlushLine(void) {
    int rc = 0;
    if (DEVLAYER.segmentCount > 0)
        rc = UI_uidsp_DrawDSSegments(DEVLAYER.area, DEVLAYER.packet, DEVLAYER.segmentCount / 2, DEVLAYER.segments);
    DEVLAYER.segmentCount = 0;
    return rc != 0 ? -1 : 0;
}

int SSR_lsr_FlushPoint(void) {
    int rc = 0;
    if (DEVLAYER.markerCount > 0)
        rc = UI_uidsp_DrawDSPolymarker(DEVLAYER.area, DEVLAYER.packet, DEVLAYER.markerCount, DEVLAYER.markers);
    DEVLAYER.markerCount = 0;
    return rc != 0 ? -1 : 0;
}

// This goes straight to the library, so lines and points queued earlier can reach the canvas after
// it. Where the order matters, flush both queues first.
int SSR_lsr_DrawCircle(int x, int y, int r, double a0, double a1) {
    return UI_uidsp_DrawDSCircularArc(DEVLAYER.area, DEVLAYER.packet, x, y, r, a0, a1) != 0 ? -1 : 0;
}
int SSR_lsr_DrawRectangle(int x, int y, int w, int h) {
    return UI_uidsp_DrawDSRectangle(DEVLAYER.area, DEVLAYER.packet, x, y, w, h) != 0 ? -1 : 0;
}
int SSR_lsr_DrawText(const std::int32_t pos[3], const char* text) {
    if (!text) return -1;
    return UI_uidsp_DrawDSText(DEVLAYER.area, DEVLAYER.packet, pos[0], pos[1], text,
                               static_cast<int>(std::strlen(text))) != 0 ? -1 : 0;
}
int SSR_lsr_DrawImage(const std::int32_t r[4], const std::uint8_t* pixels) {
    // No pixels counts as nothing to draw and succeeds, whereas SSR_lsr_DrawText reports a null
    // text as an error.
    if (!pixels) return 0;
    const UiCanvas where{r[0], r[1], static_cast<std::uint16_t>(r[2]), static_cast<std::uint16_t>(r[3])};
    const UiImage im{r[2], r[3], 8, pixels};
    const int rc = UI_uidsp_DrawDSImage(DEVLAYER.area, DEVLAYER.packet, &where, &im);
    DLM_debug_printf(32, "UI_DwDSImg: RETCODE(%d)\n", rc);
    return rc != 0 ? -1 : 0;
}

// Turns device indices back into palette entries by searching deviceIndex. When entries share an
// index the lowest wins: if 0 and 5 both have index 9, a pixel of 9 becomes 0. A value found
// nowhere is copied as it is. The output needs width times height bytes.
int SSR_lsr_GetImage(int, std::uint8_t* out) {
    if (!out || !DEVLAYER.rasterPixels) return -1;
    const long n = static_cast<long>(DEVLAYER.rasterSize[0]) * DEVLAYER.rasterSize[1];
    for (long i = 0; i < n; ++i) {
        const int v = DEVLAYER.rasterPixels[i];
        int entry = v;
        for (int k = 0; k < 256; ++k)
            if (DEVLAYER.deviceIndex[k] == v) { entry = k; break; }
        out[i] = static_cast<std::uint8_t>(entry);
    }
    return 0;
}

int SSR_lsr_MakeExpose(void) { return UI_uidsp_ForceUpdate(DEVLAYER.area) != 0 ? -1 : 0; }

int SSR_lsr_InitialColor(void) {
    forgetColours();
    return 0;
}

int SSR_lsr_SetAbsColor(int entry) {
    if (entry < 0 || entry > 255) return -1;
    if (entry == DEVLAYER.deviceColour) return 0;
    // Both queues are sent before the packet's colour changes; otherwise waiting lines and points
    // would come out in the new colour.
    SSR_lsr_FlushLine();
    SSR_lsr_FlushPoint();
    const int rc = UI_uidsp_SetColor(DEVLAYER.packet, DEVLAYER.deviceIndex[entry]);
    DEVLAYER.deviceColour = entry;
    return rc != 0 ? -1 : 0;
}

int SSR_lsr_SetColor(int logical) {
    // A number outside 0 to 130 is ignored and reported as success, leaving the current colour in
    // place.
    if (logical < 0 || logical > 130) return 0;
    return SSR_lsr_SetAbsColor(DEVLAYER.logical[logical]);
}

int SSR_lsr_SetLineColor(int logical) {
    // The last logical colour is kept apart for lines and for points, so a change here flushes
    // only the lines. If the palette entry changes as well, SSR_lsr_SetAbsColor flushes both
    // queues.
    if (logical != DEVLAYER.lineColour) {
        SSR_lsr_FlushLine();
        DEVLAYER.lineColour = logical;
    }
    return SSR_lsr_SetColor(logical);
}

int SSR_lsr_SetPointColor(int logical) {
    if (logical != DEVLAYER.pointColour) {
        SSR_lsr_FlushPoint();
        DEVLAYER.pointColour = logical;
    }
    return SSR_lsr_SetColor(logical);
}

// Only an exact palette colour is accepted: (110, 255, 0) assigns entry 124, while (100, 255, 0)
// matches nothing and leaves the old assignment. A new assignment shows at the next colour call,
// because SSR_lsr_SetAbsColor compares entries and not logical numbers.
int SSR_lsr_SetRGBValue(int logical, const std::int32_t rgb[3]) {
    if (logical < 0 || logical > 130) return 0;
    for (int k = 0; k < 256; ++k) {
        std::int32_t c[3];
        SSR_lsr_PaletteRGB(k, c);
        if (c[0] == rgb[0] && c[1] == rgb[1] && c[2] == rgb[2]) {
            DEVLAYER.logical[logical] = k;
            break;
        }
    }
    return 0;
}

int SSR_lsr_SetDrawMode(int mode) {
    return UI_uidsp_SetDrawingMode(DEVLAYER.packet, mode == 5 ? 1 : 0) != 0 ? -1 : 0;
}

int SSR_lsr_QueryDirectColor(const std::int32_t rgb[3]) {
    // Returns a device index of the current packet, not a palette entry, so it must not be passed
    // to SSR_lsr_SetAbsColor.
    return UI_uidsp_SetAdaptiveRGBValue(DEVLAYER.packet, rgb[0], rgb[1], rgb[2]);
}

int SSR_lsr_QueryDirectRGB(int entry, std::int32_t rgb[3]) {
    if (entry < 0 || entry > 255) return -1;
    SSR_lsr_PaletteRGB(entry, rgb);
    return 0;
}

int SSR_lsr_QueryRGBValue(int index, std::int32_t rgb[3]) { return UI_uidsp_GetRGBValue(index, rgb) != 0 ? -1 : 0; }
int SSR_lsr_QueryPixelColor(int x, int y, std::int32_t rgba[4]) {
    return UI_uidsp_GetDSPixel(DEVLAYER.area, x, y, rgba) != 0 ? -1 : 0;
}
int SSR_lsr_QueryStringSize(const char* text, double size[2]) {
    std::uint16_t w = 0, h = 0;
    if (UI_uidsp_GetTextExtent(DEVLAYER.packet, text, &w, &h) != 0) return -1;
    size[0] = w;
    size[1] = h;
    return 0;
}

// Divides the low 16 bits of the first device value by the third and corrects the result by
// monitorWord / 19: 400 over 1600 gives 0.25, and a monitorWord of 38 halves that to 0.125. It
// returns 0.0 when the query fails, so check before dividing by it.
double SSR_lsr_QueryMMPixel(int window) {
    std::int32_t v[5] = {};
    if (UI_uidsp_GetDeviceInfo(window, v) != 0 || v[2] == 0) return 0.0;
    DEVLAYER.screen[0] = v[2];
    DEVLAYER.screen[1] = v[3];
    const int monitor = KV_u02_Blocks().KVPF2.monitorWord;
    const double m = monitor != 0 ? monitor / 19.0 : 1.0;
    return static_cast<double>(v[0] & 0xffff) / v[2] / m;
}

// The size is recorded by SSR_lsr_QueryMMPixel; after a reset both values are 0 until that has
// succeeded once.
int SSR_lsr_QueryScreenSize(std::int32_t out[2]) {
    out[0] = DEVLAYER.screen[0];
    out[1] = DEVLAYER.screen[1];
    return 0;
}
