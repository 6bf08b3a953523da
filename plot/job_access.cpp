// plot/job_access.cpp — the access check of plotted drawings (owner and user) and
// the title block of a sheet.
#include <algorithm>
#include <bit>
#include <cctype>
#include <cmath>
#include <cstring>
#include <ctime>
#include <pwd.h>
#include <unistd.h>

#include "display/note.h"
#include "display/prim.h"
#include "display/seg.h"
#include "display/text.h"
#include "display/textc.h"
#include "display/win.h"
#include "files/file.h"
#include "files/head.h"
#include "platform/regist.h"
#include "plot/dev.h"
#include "plot/job.h"
#include "plot/vec.h"
#include "store/pack.h"

namespace {

int lookupFromFiles(const PlotDrawingEntry& e, int& state, std::string& owner) {
    std::uint8_t entry[kDrawingEntryBytes];
    PLT_job_EntryOf(e, entry);
    // The drawing check answers 0 for a usable drawing and 18 for one
    // reserved for an owner, whose name its header keeps.
    const int check = DWF_file_CheckDrawingOk(entry);
    if (check == 0) {
        state = 1;
        return 0;
    }
    if (check == 18) {
        state = 2;
        // The check refreshed the entry from its directory file; the owner
        // is the header's field. An owner that cannot be read refuses.
        char text[8];
        owner.clear();
        if (DWF_head_ReadOwner(entry, text) != 0) return 1;
        owner.assign(text, 8);
        while (!owner.empty() && (owner.back() == ' ' || owner.back() == '\0')) owner.pop_back();
        return 0;
    }
    return 1;
}
PlotAccessLookup g_lookup = lookupFromFiles;
PlotOwnerPrompt g_prompt = nullptr;

std::string upper(std::string s) {
    for (char& c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return s;
}

std::string accountUser() {
    if (const passwd* pw = ::getpwuid(::geteuid()); pw && pw->pw_name) return pw->pw_name;
    return "";
}

}  // namespace

void PLT_job_SetAccessLookup(PlotAccessLookup lookup) { g_lookup = lookup ? lookup : lookupFromFiles; }
void PLT_job_SetOwnerPrompt(PlotOwnerPrompt prompt) { g_prompt = prompt; }

int PLT_job_CheckUser(const std::string& owner) {
    const std::string user = upper(accountUser());
    if (user.empty()) return -1;
    const char* admin = C_regist_GetKey("KVDRAFT_PLOT_ADMIN");
    if (admin && *admin && user.substr(0, 10) == upper(std::string(admin).substr(0, 10))) return 0;
    std::string o = upper(owner);
    while (!o.empty() && o.back() == ' ') o.pop_back();
    return !o.empty() && user == o ? 0 : -2;
}

int PLT_job_AskOwner(const std::string& prompt, const std::string& owner) {
    const int r = PLT_job_CheckUser(owner);
    if (r != -2) return r;
    // The owner's name typed at the prompt: a guard against plotting another's drawing by mistake.
    if (!g_prompt || owner.empty()) return -1;
    return upper(g_prompt(prompt)) == upper(owner) ? 0 : -1;
}

int PLT_job_CheckAccess(const PlotDrawingEntry& e) {
    int state = 0;
    std::string owner;
    if (g_lookup(e, state, owner) != 0) return -2;  // not found: refused
    if (state != 2) return 0;
    const std::string prompt = std::string("Owner of ") + (e.drive ? e.drive : ' ') + ":" + e.directory + " " + e.field +
                               " " + e.id + ":";
    return PLT_job_AskOwner(prompt, owner);
}

void PLT_job_MonthDay(int year2, int dayOfYear, int& month, int& day) {
    month = day = 0;
    const int year = year2 > 50 ? 1900 + year2 : 2000 + year2;
    const bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
    int lengths[12] = {31, leap ? 29 : 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    if (dayOfYear < 1 || dayOfYear > (leap ? 366 : 365)) return;
    int d = dayOfYear;
    for (int m = 0; m < 12; ++m) {
        if (d <= lengths[m]) {
            month = m + 1;
            day = d;
            return;
        }
        d -= lengths[m];
    }
}

std::vector<std::string> PLT_job_TitleLines(const std::string& jobText, const std::vector<PlotListNode>& sheet,
                                            const OutputDevice& d) {
    std::vector<std::string> lines;
    const auto& sw = d.titleSwitches;  // title, drawing name, overlays, date, user, sixth
    if (!(sw[0] || sw[1] || sw[2] || sw[3] || sw[4] || sw[5])) return lines;
    auto name = [](const PlotDrawingEntry& e) {
        return std::string(1, e.drive ? e.drive : ' ') + ":" + e.directory + " " + e.field + " " + e.id;
    };
    if (sw[0]) lines.push_back(jobText);
    if (sw[1] && !sheet.empty()) {
        lines.push_back(name(sheet[0].entry));
        if (sw[2])
            for (std::size_t i = 1; i < sheet.size() && static_cast<int>(i) <= d.overlayCount; ++i)
                lines.push_back(name(sheet[i].entry));
        const double scale = PLT_vec_OutputScale();
        if (scale != 1.0) {
            char b[64];
            std::snprintf(b, sizeof b, d.fitToPaper ? "Fitted scale %.4g" : "Scale %.4g", scale);
            lines.emplace_back(b);
        }
        // The sheet's plotter with the sheet's scale, the number without its
        // trailing zeros.
        const PlotSettings& st = sheet[0].settings;
        std::string plotter(st.plotterName, strnlen(st.plotterName, sizeof st.plotterName));
        while (!plotter.empty() && plotter.back() == ' ') plotter.pop_back();
        char number[48] = "0";
        if (std::isfinite(st.scale)) {
            std::snprintf(number, sizeof number, "%.6f", static_cast<double>(st.scale));
            std::string n = number;
            while (n.back() == '0') n.pop_back();
            if (n.back() == '.') n.pop_back();
            if (n == "-0") n = "0";
            std::snprintf(number, sizeof number, "%s", n.c_str());
        }
        lines.push_back("Plotter " + (plotter.empty() ? std::string("(none)") : plotter) + " scale " + number);
    }
    if (sw[4]) {
        const passwd* pw = ::getpwuid(::geteuid());
        lines.push_back(std::string("User ") + (pw && pw->pw_name ? pw->pw_name : "(unknown)"));
    }
    if (sw[3]) {
        const std::time_t now = std::time(nullptr);
        std::tm t{};
        ::localtime_r(&now, &t);
        char b[64];
        std::snprintf(b, sizeof b, "Plotted %02d/%02d/%04d %02d:%02d:%02d", t.tm_mon + 1, t.tm_mday, t.tm_year + 1900,
                      t.tm_hour, t.tm_min, t.tm_sec);
        lines.emplace_back(b);
    }
    return lines;
}

namespace {

// Sizes of the title block's lettering, in hundredths of an inch on the
// paper (device units are inches): along the bottom edge lines 1.5 heights
// apart, characters 13.2 high with a gap of 0.15 of the height after each;
// along the side, turned by -90 degrees, lines 1.7 heights apart,
// characters 25.6 high, the block 12.63 off the plotted picture.
constexpr double kTitleUnit = 0.01;
constexpr double kBottomPitch = 1.5, kBottomHeight = 13.2, kBottomGap = 0.15;
constexpr double kSidePitch = 1.7, kSideHeight = 25.6, kSideOffset = 12.63;
// The subtype whose notes keep their own size whatever the drawing's text
// scale: the block's sizes are the paper's, not the drawing's.
constexpr std::int16_t kOwnSizeSubtype = 11;

// A note payload holding one title line at the origin, its characters as
// given (markup characters drawn as they stand).
std::vector<std::uint32_t> titleNote(const std::string& line, double height, double rotationDegrees) {
    std::string text = line.substr(0, kTextMaxChars);
    while (text.size() % 4) text.push_back(' ');
    if (text.empty()) text = "    ";
    std::vector<std::uint32_t> p(static_cast<std::size_t>(notepay::headerDwords) + text.size() / 4, 0);
    auto real = [](double v) { return std::bit_cast<std::uint32_t>(static_cast<float>(v)); };
    p[notepay::height] = real(height);
    std::int16_t rotation = static_cast<std::int16_t>(std::lround(rotationDegrees * 10)), zero = 0, f = 0;
    std::uint32_t layout = 0;
    MS_pack_LineStyleWord(0, layout, rotation, zero, f, f, f, f, f);
    p[notepay::layout] = layout;
    p[notepay::originX] = p[notepay::originY] = real(0);
    p[notepay::width] = real(height);
    p[notepay::slant] = 0;
    p[notepay::spacing] = real(height * kBottomGap);
    p[notepay::lineSpacing] = real(height * (kBottomPitch - 1));
    p[notepay::stroke] = real(0);
    for (std::size_t k = 0; k < text.size() / 4; ++k) {
        std::uint32_t w = 0;
        for (int b = 0; b < 4; ++b) w |= static_cast<std::uint32_t>(static_cast<unsigned char>(text[4 * k + b])) << (8 * b);
        p[notepay::headerDwords + k] = w;
    }
    return p;
}

// One line through the element display's note output, into the plot: the
// output runs as it does inside a picture's drawing, the note drawn alone
// with no picture transform, so its strokes reach the plot's polylines.
void drawTitleLine(const std::string& line, double height, double rotationDegrees) {
    auto& N = NOTEOUT;
    const NoteOutputState saved = N;
    std::int32_t wasInCallback = 0;
    DSP_cb_GetInCallback(wasInCallback);
    const std::int16_t wasLiteral = DSP_textLiteral;
    N.payload = titleNote(line, height, rotationDegrees);
    N.len = static_cast<std::int16_t>(N.payload.size());
    N.element = ElementHandle{};
    N.picture = NotePicture{};
    N.faceMode = 0;
    PrimitiveRecord record;
    record.element = N.element;
    record.subtype = kOwnSizeSubtype;
    record.kind = 7;
    DSP_textLiteral = 1;
    DSP_cb_SetInCallback(1);
    DSP_note_Output(record);
    DSP_cb_SetInCallback(wasInCallback);
    DSP_textLiteral = wasLiteral;
    N = saved;
}

}  // namespace

int PLT_job_DrawTitleBlock(const std::string& jobText, const std::vector<PlotListNode>& sheet,
                           const OutputDevice& device) {
    const std::vector<std::string> lines = PLT_job_TitleLines(jobText, sheet, device);
    if (lines.empty()) return 0;
    // The job file keeps the block's lines as well.
    for (const std::string& t : lines) PLT_job_ShowText(("Title " + t).c_str());
    // A run that only measures draws no block.
    if (PLOTOUT.extentMode == 1) return 0;
    // The block is placed on the paper by the extent box of what was plotted
    // (the paper origin when nothing was): in device units, at output scale
    // 1, each line's start given by the title offsets.
    const PlotOutputState saved = PLOTOUT;
    // What was plotted on the paper: the extent box cut at the paper (a
    // line drawn far past the sheet is plotted only as far as its edges).
    const bool turned = device.orientation == 1 || device.orientation == 3;
    const double px = turned ? device.paperHeight : device.paperWidth;
    const double py = turned ? device.paperWidth : device.paperHeight;
    double x0 = saved.extent[0], x1 = saved.extent[1], y0 = saved.extent[2], y1 = saved.extent[3];
    if (px > 0) x0 = std::clamp(x0, 0.0, px), x1 = std::clamp(x1, 0.0, px);
    if (py > 0) y0 = std::clamp(y0, 0.0, py), y1 = std::clamp(y1, 0.0, py);
    if (!(x0 <= x1 && y0 <= y1)) {
        x0 = x1 = device.paperOriginX;
        y0 = y1 = device.paperOriginY;
    }
    PLOTOUT.outputScale = 1;
    PLOTOUT.xScale = PLOTOUT.yScale = 1;
    PLOTOUT.xOffset = -device.paperOriginX;
    PLOTOUT.yOffset = -device.paperOriginY;
    PLOTOUT.turned = 0;
    PLOTOUT.windowCut = 0;
    PLOTOUT.textScale = 1;
    PLOTOUT.extentMode = 2;
    PLT_vec_SetLineAttribute(1, 1.0f);
    const std::int32_t savedTarget = DisplayTarget;
    DisplayTarget = 1;
    const double distance = std::isfinite(device.titleBlockDistance) ? device.titleBlockDistance : 0.0;
    const int mode = device.titleBlockMode;
    const double height = (mode == 1 ? kSideHeight : kBottomHeight) * kTitleUnit;
    const double pitch = (mode == 1 ? kSidePitch : kBottomPitch) * height;
    const std::size_t n = lines.size();
    for (std::size_t i = 0; i < n && !PLOTOUT.stopped; ++i) {
        const double k = static_cast<double>(i);
        double x = 0, y = 0, turn = 0;
        if (mode == 0) {
            // Below the picture, the first line on top.
            x = x0;
            y = y0 - distance - (k + 1) * pitch;
        } else if (mode == 1) {
            // Right of the picture reading downwards, the first line nearest.
            x = x1 + kSideOffset * kTitleUnit + distance + k * pitch;
            y = y1;
            turn = -90;
        } else {
            // At the paper origin, the first line on top.
            y = static_cast<double>(n - 1 - i) * pitch;
        }
        PLOTOUT.titleOffset[0] = static_cast<float>(x);
        PLOTOUT.titleOffset[1] = static_cast<float>(y);
        drawTitleLine(lines[i], height, turn);
    }
    DisplayTarget = savedTarget;
    // The plot's state comes back; what the block drew widens the extent box.
    float drawn[4];
    std::memcpy(drawn, PLOTOUT.extent, sizeof drawn);
    const int stopped = PLOTOUT.stopped;
    PLOTOUT = saved;
    std::memcpy(PLOTOUT.extent, drawn, sizeof drawn);
    PLOTOUT.stopped = stopped;
    return 0;
}
