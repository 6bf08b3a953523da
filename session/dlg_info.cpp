// session/dlg_info.cpp — the information dialog and its four pages.
#include "session/dlg_info.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <fstream>

#include "defaults/install.h"
#include "platform/path.h"
#include "platform/render.h"
#include "platform/uidlg.h"
#include "session/dlg.h"
#include "session/help.h"
#include "session/sys.h"

// Draws the pages of the information dialog and runs its messages. A button message picks a page
// in INFODLG, then paintNow opens the canvas and SES_dlg_PaintInfoPage draws a bitmap with text
// over it. Pages 0 to 2 are drawn whole at each paint; page 3 is an animation, where each timer
// tick moves the picture up and adds a strip of text at the bottom. INFODLG is the shared state:
// its counter tells a fresh start (0) from a running scroll, and its one list of lines serves both
// the text page and the scrolling page, so each page loads its own file before it draws.
InfoState INFODLG;

namespace {

constexpr const char* kPictures[4] = {"about0.bmp", "about1.bmp", "about2.bmp", "about3.bmp"};
constexpr const char* kTextFile = "about.txt";
constexpr const char* kScrollFile = "credits.txt";
constexpr const char* kProgramName = "kvdraft";
constexpr int kSideMax = 4096;
// Checked after each chunk read, so a huge file is given up early instead of being held in memory
// whole.
constexpr std::size_t kPictureBytesMax = 64u << 20;
constexpr int kScrollStep = 2;

// Joins four little-endian bytes whatever the machine's byte order: 28 00 00 00 (hex) gives 40.
// There is no bounds check, so the caller must know that at + 3 lies inside the buffer.
std::uint32_t u32(const std::vector<std::uint8_t>& b, std::size_t at) {
    return static_cast<std::uint32_t>(b[at]) | static_cast<std::uint32_t>(b[at + 1]) << 8 |
           static_cast<std::uint32_t>(b[at + 2]) << 16 | static_cast<std::uint32_t>(b[at + 3]) << 24;
}
std::uint16_t u16(const std::vector<std::uint8_t>& b, std::size_t at) {
    return static_cast<std::uint16_t>(b[at] | b[at + 1] << 8);
}

// An empty result means the platform gave no path; SES_dlg_DrawPicture treats that as a failure.
std::string picturePath(const char* name) {
    const std::string relative = std::string("info\\") + name;
    const char* path = kvdtrdv_platform_path("sys", relative.c_str());
    return path ? path : "";
}

void clear(cairo_t* cr, int w, int h) {
    cairo_set_source_rgb(cr, 1, 1, 1);
    cairo_rectangle(cr, 0, 0, w, h);
    cairo_fill(cr);
    cairo_set_source_rgb(cr, 0, 0, 0);
    cairo_set_line_width(cr, 1);
    // The half-pixel offset centres the one-pixel line on whole pixels, so the frame comes out
    // sharp instead of spread over two rows.
    cairo_rectangle(cr, 0.5, 0.5, w - 1, h - 1);
    cairo_stroke(cr);
}

void text(cairo_t* cr, int left, int top, int right, int bottom, const std::string& t) {
    // The source colour is set each time because a preceding fill or picture leaves its own source
    // in the context.
    cairo_set_source_rgb(cr, 0, 0, 0);
    UI_dlg_DrawText(cr, left, top, right, bottom, t);
}

// Moves the rectangle's contents up by dy pixels.
void scrollUp(cairo_t* cr, int left, int top, int right, int bottom, int dy) {
    const int w = right - left, h = bottom - top;
    if (w <= 0 || h <= dy) return;
    cairo_surface_t* target = cairo_get_target(cr);
    cairo_surface_flush(target);
    cairo_surface_t* copy = cairo_image_surface_create(CAIRO_FORMAT_RGB24, w, h);
    cairo_t* c = cairo_create(copy);
    cairo_set_source_surface(c, target, -left, -top);
    cairo_paint(c);
    cairo_destroy(c);
    cairo_save(cr);
    cairo_rectangle(cr, left, top, w, h - dy);
    cairo_clip(cr);
    cairo_set_source_surface(cr, copy, left, top - dy);
    cairo_paint(cr);
    cairo_restore(cr);
    cairo_surface_destroy(copy);
}

void paintNow(int dialog, int paint) {
    int w = 0, h = 0;
    cairo_t* cr = UI_dlg_BeginDraw(dialog, kInfoCanvas, w, h);
    // Without a canvas nothing is painted and the counter stays, so a scroll goes on from the same
    // place at the next tick.
    if (!cr) return;
    SES_dlg_PaintInfoPage(dialog, kInfoCanvas, cr, w, h, INFODLG.page, INFODLG.counter, paint);
    UI_dlg_EndDraw(dialog, kInfoCanvas, cr);
}

}  // namespace

// Returns a new surface that the caller must destroy, or null when the bytes are not an
// uncompressed bitmap within the limits. All sizes and offsets are checked before the pixel loop,
// which then indexes without checks.
cairo_surface_t* SES_dlg_DecodeBitmap(const std::vector<std::uint8_t>& b) {
    const std::uint64_t size = b.size();
    // 54 bytes are the file header (14) and the smallest accepted info header (40), so the fixed
    // fields read below are in range.
    if (size < 54 || b[0] != 'B' || b[1] != 'M') return nullptr;
    const std::uint64_t headerSize = u32(b, 14);
    if (headerSize < 40 || 14 + headerSize > size) return nullptr;
    const std::int32_t width = static_cast<std::int32_t>(u32(b, 18));
    const std::int32_t rawHeight = static_cast<std::int32_t>(u32(b, 22));
    const std::uint16_t planes = u16(b, 26), bits = u16(b, 28);
    const std::uint32_t compression = u32(b, 30);
    // The range test also makes the later negation of rawHeight well defined, since the lowest
    // 32-bit value is refused here.
    if (width < 1 || width > kSideMax || rawHeight == 0 || rawHeight < -kSideMax || rawHeight > kSideMax) return nullptr;
    if (planes != 1 || compression != 0) return nullptr;
    if (bits != 1 && bits != 4 && bits != 8 && bits != 24 && bits != 32) return nullptr;
    // A negative height marks rows stored from the top; otherwise the first stored row is the
    // bottom one.
    const bool topDown = rawHeight < 0;
    const std::int32_t height = topDown ? -rawHeight : rawHeight;
    std::uint64_t colours = 0;
    if (bits <= 8) {
        const std::uint64_t most = std::uint64_t{1} << bits;
        // A colour count of 0 stands for the full palette, 256 entries at 8 bits.
        colours = u32(b, 46) ? u32(b, 46) : most;
        if (colours > most) return nullptr;
        if (14 + headerSize + 4 * colours > size) return nullptr;
    }
    const std::uint64_t offset = u32(b, 10);
    // Rows are padded to whole 32-bit words: 10 pixels at 24 bits are 240 bits, rounded up to 8
    // words, so 32 bytes. 64-bit arithmetic keeps these sums from wrapping.
    const std::uint64_t stride = (static_cast<std::uint64_t>(width) * bits + 31) / 32 * 4;
    // The pixels must start after the headers and palette and end within the file. colours is 0
    // for 24 and 32 bits, so no palette is demanded there.
    if (offset < 14 + headerSize + 4 * colours || offset + stride * static_cast<std::uint64_t>(height) > size)
        return nullptr;
    cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_RGB24, width, height);
    if (cairo_surface_status(s) != CAIRO_STATUS_SUCCESS) {
        cairo_surface_destroy(s);
        return nullptr;
    }
    cairo_surface_flush(s);
    unsigned char* data = cairo_image_surface_get_data(s);
    const int dstStride = cairo_image_surface_get_stride(s);
    const std::size_t palette = static_cast<std::size_t>(14 + headerSize);
    for (std::int32_t y = 0; y < height; ++y) {
        const std::int32_t row = topDown ? y : height - 1 - y;
        const std::size_t src = static_cast<std::size_t>(offset + stride * static_cast<std::uint64_t>(row));
        auto* out = reinterpret_cast<std::uint32_t*>(data + static_cast<std::ptrdiff_t>(y) * dstStride);
        for (std::int32_t x = 0; x < width; ++x) {
            std::uint32_t rgb = 0;
            if (bits <= 8) {
                const std::size_t bit = static_cast<std::size_t>(x) * bits;
                const std::uint8_t byte = b[src + bit / 8];
                // The leftmost pixel sits in the highest bits. At 4 bits, x = 3 starts at bit 12:
                // byte 1, shift 0, so the low half of that byte.
                const unsigned index = (byte >> (8 - bits - bit % 8)) & ((1u << bits) - 1);
                // An index beyond a short palette stays black instead of reading past the entries.
                if (index < colours) {
                    const std::size_t p = palette + 4 * index;
                    rgb = static_cast<std::uint32_t>(b[p + 2]) << 16 | static_cast<std::uint32_t>(b[p + 1]) << 8 | b[p];
                }
            } else {
                const std::size_t p = src + static_cast<std::size_t>(x) * (bits / 8);
                rgb = static_cast<std::uint32_t>(b[p + 2]) << 16 | static_cast<std::uint32_t>(b[p + 1]) << 8 | b[p];
            }
            out[x] = rgb;
        }
    }
    cairo_surface_mark_dirty(s);
    return s;
}

// Returns 0, or -1 with nothing drawn. A picture that fits is centred at its own size unless
// stretch is set; one too large in either direction is scaled to the rectangle, without keeping
// its proportions. For example, 100 x 50 in 300 x 200 goes 100 right and 75 down.
int SES_dlg_DrawPictureBytes(cairo_t* cr, int left, int top, int right, int bottom,
                             const std::vector<std::uint8_t>& bytes, int stretch) {
    cairo_surface_t* s = SES_dlg_DecodeBitmap(bytes);
    if (!s || !cr) {
        if (s) cairo_surface_destroy(s);
        return -1;
    }
    const int bw = cairo_image_surface_get_width(s), bh = cairo_image_surface_get_height(s);
    const int rw = right - left, rh = bottom - top;
    cairo_save(cr);
    cairo_rectangle(cr, left, top, rw, rh);
    cairo_clip(cr);
    if (stretch || rw < bw || rh < bh) {
        cairo_translate(cr, left, top);
        cairo_scale(cr, static_cast<double>(rw) / bw, static_cast<double>(rh) / bh);
        cairo_set_source_surface(cr, s, 0, 0);
        // Pixels are repeated or dropped, never blended (nor with what lies
        // outside the picture).
        cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_NEAREST);
        cairo_pattern_set_extend(cairo_get_source(cr), CAIRO_EXTEND_PAD);
    } else {
        cairo_set_source_surface(cr, s, left + std::max(0, (rw - bw) / 2), top + std::max(0, (rh - bh) / 2));
    }
    cairo_paint(cr);
    cairo_restore(cr);
    cairo_surface_destroy(s);
    return 0;
}

int SES_dlg_DrawPicture(cairo_t* cr, int left, int top, int right, int bottom, const char* name, int stretch) {
    if (!name) return -1;
    const std::string path = picturePath(name);
    std::string native;
    if (path.empty() || PF_path_ToNative(path, native) != 0) return -1;
    std::ifstream in(native, std::ios::binary);
    if (!in) return -1;
    std::vector<std::uint8_t> bytes;
    char chunk[65536];
    // The last read usually falls short and fails, yet still delivers bytes; testing gcount keeps
    // that tail.
    while (in.read(chunk, sizeof chunk) || in.gcount() > 0) {
        bytes.insert(bytes.end(), chunk, chunk + in.gcount());
        if (bytes.size() > kPictureBytesMax) return -1;
    }
    return SES_dlg_DrawPictureBytes(cr, left, top, right, bottom, bytes, stretch);
}

// Replaces the shared list and returns its length. The old lines go first, so a file that cannot
// be opened leaves an empty list and gives 0. A line longer than the buffer arrives in several
// pieces, each counted as a line.
std::int32_t SES_dlg_LoadInfoLinesFrom(const std::string& path, int cut) {
    SES_dlg_FreeInfoLines();
    std::string native;
    if (path.empty() || PF_path_ToNative(path, native) != 0) return 0;
    std::FILE* f = std::fopen(native.c_str(), "rb");
    if (!f) return 0;
    char line[kInfoLineChars + 1];
    std::int32_t count = 0;
    while (std::fgets(line, sizeof line, f)) ++count;
    std::rewind(f);
    // The second pass keeps no more lines than the first counted, should the
    // file have grown between them.
    std::vector<std::string> lines;
    lines.reserve(static_cast<std::size_t>(count));
    while (static_cast<std::int32_t>(lines.size()) < count && std::fgets(line, sizeof line, f)) {
        std::size_t n = std::strlen(line);
        // Only the line feed is cut. The last line of a file may have none, hence the test.
        if (cut && n > 0 && line[n - 1] == '\n') --n;
        lines.emplace_back(line, n);
    }
    std::fclose(f);
    INFODLG.lines = std::move(lines);
    INFODLG.count = static_cast<std::int32_t>(INFODLG.lines.size());
    return INFODLG.count;
}

std::int32_t SES_dlg_LoadInfoLines(const char* name, int cut) {
    return SES_dlg_LoadInfoLinesFrom(SES_help_Path(name), cut);
}

void SES_dlg_FreeInfoLines() {
    INFODLG.lines.clear();
    INFODLG.count = 0;
}

std::string SES_dlg_SystemText() {
    static constexpr const char* kClasses[3] = {"Win32s", "Windows 95", "NT"};
    std::int32_t major = 0, minor = 0;
    const int cls = SES_sys_GetWindowsVersion(&major, &minor);
    PfMemory m;
    const bool known = SES_sys_MemoryFigures(m) == 0;
    std::int32_t load1 = 0, load2 = 0;
    SES_sys_MemoryLoad(&load1, &load2);
    char text[kInfoTextChars + 1];
    // 64-bit sums: the figures of a large machine do not fit 32 bits.
    const long long free = known ? (static_cast<long long>(m.availableVirtual) + static_cast<long long>(m.totalPageFile) -
                                    static_cast<long long>(m.totalVirtual) + static_cast<long long>(m.load)) /
                                       1024
                                 : 0;
    // snprintf cuts the text to the buffer and always ends it with a zero. A class outside 0..2 is
    // shown with the last name.
    std::snprintf(text, sizeof text,
                  "System information\n"
                  "System: %s, version %d.%d\n"
                  "Physical memory: %llu KB\n"
                  "Free memory: %lld KB\n"
                  "Page file: %llu KB\n"
                  "Memory load: %d, %d\n",
                  kClasses[cls >= 0 && cls <= 2 ? cls : 2], static_cast<int>(major), static_cast<int>(minor),
                  static_cast<unsigned long long>(m.totalPhysical / 1024), free,
                  static_cast<unsigned long long>(m.totalPageFile / 1024), static_cast<int>(load1),
                  static_cast<int>(load2));
    return text;
}

// counter is in and out: 0 asks for a fresh start, and page 3 advances it at each call. paint
// non-zero forces a full redraw, which restarts a running scroll from its first line.
void SES_dlg_PaintInfoPage(int dialog, int, cairo_t* cr, int width, int height, int page, std::int32_t& counter,
                           int paint) {
    const int tl = kInfoTextInset, tt = kInfoTextInset, tr = width - kInfoTextInset, tb = height - kInfoTextInset;
    // Page 3 in mid-scroll skips this block, because clearing would wipe the picture that the next
    // step moves up. In every other case the timer is stopped, so leaving page 3 ends its ticks.
    if (paint || counter == 0 || page != 3) {
        counter = 0;
        UI_dlg_KillTimer(dialog, kInfoTimer);
        clear(cr, width, height);
    }
    switch (page) {
    case 0: SES_dlg_DrawPicture(cr, 0, 0, width, height, kPictures[0], 0); break;
    case 1: {
        // The result is ignored: without the picture the text still appears on the cleared white
        // page.
        SES_dlg_DrawPicture(cr, 0, 0, width, height, kPictures[1], 1);
        char version[kVersionTextBytes];
        std::string t = SES_sys_FormatVersionText(kProgramName, version);
        t += "\n";
        // Line feeds are kept here because the lines are joined into one text; page 3 draws them
        // one at a time and has them cut.
        SES_dlg_LoadInfoLines(kTextFile, 0);
        for (const std::string& l : INFODLG.lines) t += l;
        if (t.size() > static_cast<std::size_t>(kInfoTextChars)) t.resize(kInfoTextChars);
        text(cr, tl, tt, tr, tb, t);
        break;
    }
    case 2:
        SES_dlg_DrawPicture(cr, 0, 0, width, height, kPictures[2], 1);
        text(cr, tl, tt, tr, tb, SES_dlg_SystemText());
        break;
    case 3:
        if (counter == 0) {
            // Set after the reset above has killed any earlier timer, so a restart begins with a
            // new one.
            UI_dlg_SetTimer(dialog, kInfoTimer, 2);
            SES_dlg_DrawPicture(cr, 0, 0, width, height, kPictures[3], 1);
            SES_dlg_LoadInfoLines(kScrollFile, 1);
            INFODLG.lastLine = -1;
        } else if (INFODLG.count > 0) {
            scrollUp(cr, tl, tt, tr, tb, kScrollStep);
            // Each line takes kInfoTicksPerLine ticks to rise into view; the quotient picks the
            // line and the remainder tells how much of it shows.
            const std::int32_t index = counter / kInfoTicksPerLine;
            if (index >= INFODLG.count) {
                // The increment below makes this 1, not 0, so the next tick goes on with the first
                // line and neither the picture nor the file is loaded again.
                counter = 0;  // the lines start again
            } else {
                std::string l = INFODLG.lines[static_cast<std::size_t>(index)];
                // Brings each line to the same number of characters, padding short ones and
                // cutting long ones.
                l.resize(kInfoScrollChars, ' ');
                // The strip grows by kScrollStep per tick, matching the shift made by scrollUp: at
                // remainder 3 it starts 6 pixels above the bottom. The current line is redrawn in
                // full position each time, over a white fill.
                const int top = tb - kScrollStep * (counter % kInfoTicksPerLine);
                cairo_set_source_rgb(cr, 1, 1, 1);
                cairo_rectangle(cr, tl, top, tr - tl, tb - top);
                cairo_fill(cr);
                text(cr, tl, top, tr, tb, l);
                INFODLG.lastLine = index;
            }
        }
        ++counter;
        break;
    default: break;
    }
}

// The counter needs no reset on opening, since painting page 0 sets it to 0. Button choices are
// painted at once, without waiting for a paint message.
std::intptr_t SES_dlg_InfoProc(int dialog, std::uint32_t message, std::uintptr_t wParam, std::intptr_t) {
    switch (message) {
    case UI_WM_INITDIALOG:
        INFODLG.page = 0;
        SES_dlg_CenterWindow(dialog, UI_dlg_Owner(dialog));
        return 0;
    case UI_WM_PAINT: paintNow(dialog, 1); return 0;
    case UI_WM_COMMAND:
        // The low 16 bits of wParam hold the control's number.
        switch (static_cast<int>(wParam & 0xFFFF)) {
        case kInfoSystemButton: INFODLG.page = 2; break;
        case kInfoTextButton: INFODLG.page = 1; break;
        case kInfoScrollButton:
            INFODLG.page = 3;
            // Makes a press during a running scroll start it afresh; without it the press would
            // merely add one step.
            INFODLG.counter = 0;
            break;
        case kInfoCloseButton: UI_dlg_End(dialog, 0); return 1;
        default: return 1;
        }
        paintNow(dialog, 0);
        return 1;
    case UI_WM_TIMER:
        if (wParam == kInfoTimer) paintNow(dialog, 0);
        return 0;
    case UI_WM_DESTROY:
        // The lines outlive each paint, so they are released when the dialog goes.
        SES_dlg_FreeInfoLines();
        UI_dlg_KillTimer(dialog, kInfoTimer);
        return 0;
    default: return 0;
    }
}

void SES_dlg_OpenInfo() {
    const int resource = SES_dlg_Resource();
    // SES_dlg_Resource has already reported the unreadable template file, so nothing more is said
    // here.
    if (resource < 0) return;
    UI_dlg_Run(resource, kDialogInfo, SES_dlg_MainWindow(), SES_dlg_InfoProc, 0);
}

void SES_dlg_ResetInfo() { INFODLG = InfoState{}; }
