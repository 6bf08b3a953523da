// display/busy.cpp — the busy window and its swinging picture.
#include "display/busy.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>

#include "defaults/install.h"
#include "display/services.h"
#include "platform/gwl.h"
#include "platform/path.h"

BusyIndicator BUSY;

namespace {

constexpr std::int32_t kBusySegment = 0x0c000001;  // kind 12: the busy picture
// The layer setting that allows the animation when it starts with "ANI".
constexpr const char* kAnimateSetting = "busy_animation";

// Turns the picture to the current angle (the layer keeps the transform,
// so each tick replaces it rather than adding to it).
void turnToAngle() {
    const double t = BUSY.turned * M_PI / 180.0;
    const float c = static_cast<float>(std::cos(t)), s = static_cast<float>(std::sin(t));
    GW_seg_SetTransform(BUSY.segment, {c, s, -s, c, 0, 0});
}

void recolour(float r, float g, float b) {
    GW_draw_DefinePen(255, r, g, b);
    GW_seg_SetPen(BUSY.segment, 255);
}

std::string readFile(const std::string& native) {
    std::string text;
    if (std::FILE* f = std::fopen(native.c_str(), "rb")) {
        char buf[4096];
        for (std::size_t n; (n = std::fread(buf, 1, sizeof buf, f)) > 0 && text.size() < (1u << 16);) text.append(buf, n);
        std::fclose(f);
    }
    return text;
}

}  // namespace

int DSP_busy_ParsePicture(const char* text, std::vector<std::vector<float>>& strokes) {
    strokes.clear();
    if (!text) return 0;
    std::string all(text);
    std::size_t pos = 0;
    int lineNo = 0;
    bool recognised = false;
    while (pos < all.size() && strokes.size() < 1000) {
        std::size_t end = all.find('\n', pos);
        if (end == std::string::npos) end = all.size();
        std::string line = all.substr(pos, std::min<std::size_t>(end - pos, 127));
        pos = end + 1;
        ++lineNo;
        if (lineNo == 2) recognised = line.compare(0, 17, kBusyMarker) == 0;
        float x = 0, y = 0;
        char word[8] = {};
        if (std::sscanf(line.c_str(), "%7s %f %f", word, &x, &y) != 3 || !std::isfinite(x) || !std::isfinite(y)) continue;
        if (std::strcmp(word, "move") == 0) strokes.push_back({x, y});
        else if (std::strcmp(word, "draw") == 0 && !strokes.empty() && strokes.back().size() < 512) {
            strokes.back().push_back(x);
            strokes.back().push_back(y);
        }
    }
    return recognised ? 1 : 0;
}

void DSP_busy_Create() {
    if (BUSY.created || BUSY.closed) return;
    BUSY.stopped = 0;
    BUSY.closed = 0;
    // The picture lives in a layer segment of its own: an interface object
    // over the screen would take the pointer events of the windows below it.
    DSP_busy_Draw();
    BUSY.created = 1;
    GW_draw_Update();
    GW_draw_Update();
}

std::int32_t DSP_busy_Draw() {
    if (BUSY.created || BUSY.closed) return -1;
    const char* name = DSP_services().runMode() == 2 ? "busyses.pic" : "busy.pic";
    std::string text = readFile(name);
    if (text.empty()) {
        std::string native;
        const char* path = kvdtrdv_platform_path("sys", name);
        if (path && PF_path_ToNative(path, native) == 0) text = readFile(native);
    }
    if (text.empty()) {
        BUSY.missing = 1;
        return -1;
    }
    const int recognised = DSP_busy_ParsePicture(text.c_str(), BUSY.strokes);
    BUSY.segment = kBusySegment;
    GW_seg_Open(BUSY.segment);
    for (const auto& s : BUSY.strokes) {
        std::vector<GwPoint> p;
        for (std::size_t i = 0; i + 1 < s.size(); i += 2)
            p.push_back({recognised ? s[i] : s[i] * 0.5f, recognised ? s[i + 1] : s[i + 1] * 0.5f});
        if (p.size() >= 2) GW_draw_Polyline(p);
    }
    GW_seg_Close();
    std::string value;
    BUSY.animate = recognised && GW_query_Setting(kAnimateSetting, value) == GW_OK && value.size() >= 3 &&
                   std::toupper(static_cast<unsigned char>(value[0])) == 'A' &&
                   std::toupper(static_cast<unsigned char>(value[1])) == 'N' &&
                   std::toupper(static_cast<unsigned char>(value[2])) == 'I';
    return 0;
}

void DSP_busy_Step() {
    if (!BUSY.created || BUSY.closed || BUSY.stopped || BUSY.missing || !BUSY.animate) return;
    if (BUSY.angle == 360) BUSY.angle = 0;
    if (BUSY.angle == 90) {
        recolour(1, 0, 0);
        BUSY.step = -2;
    } else if (BUSY.angle == 270) {
        recolour(0, 0, 1);
        BUSY.step = 2;
    }
    BUSY.angle = static_cast<std::int16_t>(BUSY.angle + 2);  // the counter; the swing follows the step
    BUSY.turned += BUSY.step;
    turnToAngle();
    ++BUSY.steps;
    GW_draw_Flush();
}

void DSP_busy_Rest() {
    const int a = BUSY.angle % 360;
    if (a >= 1 && a <= 359 && a != 180) {
        BUSY.turned = 0;
        turnToAngle();
    }
    GW_draw_Flush();
}

void DSP_busy_Stop() {
    if (BUSY.stopped || !BUSY.created) return;
    DSP_busy_Rest();
    GW_draw_Update();
    BUSY.stopped = 1;
    BUSY.shown = 1;
}

std::int32_t DSP_busy_IsStopped() { return BUSY.stopped; }

void DSP_busy_Refresh(std::int32_t on) {
    if (!BUSY.created) return;
    GW_win_SetOptions(on ? "visibility on" : "visibility off");
}

void DSP_busy_Close() {
    if (!BUSY.created || BUSY.closed) return;
    if (BUSY.segment) GW_seg_Delete(BUSY.segment);
    BUSY.created = 0;
    BUSY.segment = 0;
    BUSY.closed = 1;
}

void DSP_busy_Reset() { BUSY = BusyIndicator{}; }
