// The display service's curve drawers over damaged elements: the input is
// one element of the outside store (byte 0 picks its family, byte 1 its
// sub-type, bytes 2 and 3 its terminator kinds, byte 4 the viewport's
// mirroring and window scale, the rest its data words), with a copy for an
// offset curve to take as its base. It is drawn on screen, in pick mode and
// into a plot file; conics, point lists, splines (the data as points, sample
// counts and amplitudes), part break lists, symbols and labels come from the
// input. Nothing may crash, loop or read outside the element's data.
#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

#include "dispsvc/buf.h"
#include "dispsvc/dispatch.h"
#include "dispsvc/lsr.h"
#include "dispsvc/mltcl.h"
#include "dispsvc/scnt.h"
#include "dispsvc/ssr.h"
#include "dispsvc/sval.h"
#include "dispsvc/tess.h"
#include "dispsvc/view.h"
#include "ofi/ofi.h"
#include "platform/kv410lib.h"
#include "platform/kv410u01.h"
#include "platform/kv410u02.h"
#include "platform/uidsp.h"
#include "tests/fuzz/support.h"

namespace {

constexpr std::size_t kMaxWords = 600;

// Element families: conic (15), point list (21), spline (25), arc (3),
// line (2), symbol (2002), part reference (2003).
constexpr int kTypes[] = {15, 21, 25, 3, 2, 2002, 2003};

double real(const std::vector<std::int32_t>& w, std::size_t i) {
    if (2 * i + 1 >= w.size()) return 0.0;
    double v;
    std::memcpy(&v, w.data() + 2 * i, sizeof v);
    return v;
}

void setUp(int mode, int mirrored, double scale) {
    UI_dsp_Reset();
    UI_dsp_SetLogging(false);
    SSR_sval_Reset();
    SSR_scnt_Reset();
    SSR_lsr_Reset();
    SSR_buf_Reset();
    SSR_tess_Reset();
    SSR_dispatch_Reset();
    SSR_view_Reset();
    SSR_ssr_Reset();
    CLM_mltcl_Reset();
    SSR_lsr_SystemInitialize();
    SSR_sval_MMPixel(4.0);
    const std::int32_t rect[4] = {0, 0, 400, 300};
    const double window[4] = {50, 37.5, 0, 1};
    SSR_sval_WindowInfo(1, 25.4, rect, window);
    SSR_sval_WindowArea(1, 11);
    SSR_sval_ViewportWindow(1);
    SSR_lsr_SetDrawingArea(11);
    SSR_ssr_SetDrawParm(0, mode, 0);
    SSR_sinit_StyleParameter();
    DISPCTX.lineType = kSolidStyle;
    DISPCTX.vs.mirrored = mirrored;
    // An instance window may hold any scale, also 0 or one that is not a number.
    DISPCTX.vs.window[3] = scale;
    if (mode == omode::pick) {
        const double aperture[4] = {196, 146, 204, 154};
        std::memcpy(DISPCTX.vs.clip, aperture, sizeof aperture);
    }
    DISPSET.dimDot = 0.5;
    DISPSET.dimTaillen = 2;
    DISPSET.dimGap = 1;
}

void drawAll(int mode, int mirrored, double scale, const std::vector<int>& numbers) {
    setUp(mode, mirrored, scale);
    const std::string plotFile = kvfuzz::Scratch().file("curves.ofi");
    KV_u02_Blocks().MDFIL.error = 0;
    if (mode == omode::plot && OFI_ofi_InitialOfiFile(plotFile.c_str()) != 0) {
        OFI_ofi_DiscardOfiFile();
        return;
    }
    for (const int n : numbers) {
        const std::int32_t h[2] = {1, n};
        std::int32_t header[20];
        std::int32_t len = 0;
        if (C_mgqry_rtrvhd(h, header, &len) == 0) SSR_ssr_DispatchElement(h, header, len);
    }
    if (mode == omode::plot) OFI_ofi_DiscardOfiFile();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 5) return 0;
    kvfuzz::Begin();
    const int type = kTypes[data[0] % (sizeof kTypes / sizeof kTypes[0])];
    const int subtype = data[1] % 9;
    const int mirrored = data[4] & 1;
    const double scales[4] = {1.0, 0.5, 0.0, std::numeric_limits<double>::quiet_NaN()};
    const double scale = scales[(data[4] >> 1) & 3];
    const bool parts = (data[4] & 8) != 0;
    std::vector<std::int32_t> words(std::min((size - 5) / 4, kMaxWords));
    if (!words.empty()) std::memcpy(words.data(), data + 5, 4 * words.size());

    KV_u01_Reset();
    KV_u01_SetRecording(false);
    KV_u02_Reset();
    KV_u02_Blocks().UNITS.tolerance = 1e-6;
    KV_lib_ResetParts();
    OFI_rec_Stop();
    KV_u01_AddModel(1);
    const std::int32_t viewHead[20] = {3005, 0, 1};
    const int view = KV_u01_AddElement(1, viewHead, nullptr, 0);
    KV_u01_SetView(1, view, 1);
    std::int32_t head[20] = {};
    head[0] = type;
    head[1] = subtype;
    head[2] = 1;
    head[3] = data[1] >> 4;          // a line style code, or a symbol's fill word
    head[4] = data[2] >> 6;          // the width code, or for a part reference: a library part
    head[6] = data[2] % 40;
    head[7] = data[3] % 40;
    head[8] = view;
    if (parts) head[9] = 1 << 21;
    std::vector<int> numbers;
    // The copy first, so that an offset curve's word 10 of 1 or 2 names an element.
    numbers.push_back(KV_u01_AddElement(1, head, words.data(), static_cast<int>(words.size())));
    numbers.push_back(KV_u01_AddElement(1, head, words.data(), static_cast<int>(words.size())));
    if (type == 25) {
        // The data as a point count, points, sample counts and amplitudes.
        KvSplineData s;
        const int n = words.empty() ? 0 : (words[0] & 7);
        for (int i = 0; i < 2 * n; ++i) s.points.push_back(real(words, static_cast<std::size_t>(1 + i)));
        for (int i = 0; i + 1 < n; ++i) {
            const auto at = static_cast<std::size_t>(2 + 4 * n + i);
            s.counts.push_back(at < words.size() ? words[at] : 1);
            s.amplitudes.push_back(real(words, static_cast<std::size_t>(1 + 2 * n + i)));
        }
        for (const int e : numbers) KV_u01_SetSpline(1, e, s);
    }
    if (type == 2003) {
        for (const int e : numbers) KV_u01_SetLabelled(1, e, true);
    }
    if (parts || type == 2003) {
        // A break list, a count and the label fields from the same words.
        KvPartsAnswers a;
        a.headerCount = words.empty() ? 0 : words[0] % 64;
        a.headerList.assign(words.begin() + (words.empty() ? 0 : 1), words.end());
        a.headerStyle = words.size() > 1 ? words[1] : 0;
        a.modelStyle = data[3] % 10;
        a.hasRefIndex = (data[1] & 1) != 0;
        if (words.size() > 8) std::memcpy(&a.refIndex, words.data(), std::min(sizeof a.refIndex, 4 * words.size()));
        a.hasLibraryName = (data[1] & 2) != 0;
        if (words.size() > 2) std::memcpy(a.libraryName, words.data() + 1, 8);
        a.hasPartId = true;
        a.partId.assign(reinterpret_cast<const char*>(data + 5), std::min<std::size_t>(size - 5, 400));
        KV_lib_SetParts(a);
    }
    for (const int mode : {omode::screen, omode::pick, omode::plot}) drawAll(mode, mirrored, scale, numbers);
    return 0;
}
