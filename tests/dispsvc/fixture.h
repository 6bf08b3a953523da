// tests/dispsvc/fixture.h — a fresh display service for each test: every
// block, buffer and stand-in reset, the standing packet created, and viewport
// 1 set up at 4 device units per model unit (25.4 units per inch, 4 pixels
// per millimetre, scale 1) over a 400 x 300 clip rectangle centred on the
// model point (50, 37.5).
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <sstream>
#include <string>
#include <vector>

#include "dispsvc/buf.h"
#include "dispsvc/misc.h"
#include "dispsvc/dispatch.h"
#include "dispsvc/lsr.h"
#include "dispsvc/mltcl.h"
#include "dispsvc/scnt.h"
#include "dispsvc/ssr.h"
#include "dispsvc/sval.h"
#include "dispsvc/tess.h"
#include "dispsvc/view.h"
#include "ofi/ofi.h"
#include "platform/kv410c01.h"
#include "platform/kv410lib.h"
#include "platform/kv410u01.h"
#include "platform/kv410u02.h"
#include "platform/uidsp.h"

class DispsvcTest : public ::testing::Test {
public:
    void SetUp() override {
        KV_u01_Reset();
        KV_u02_Reset();
        KV_c01_Reset();
        UI_dsp_Reset();
        DLM_debug_Clear();
        OFI_rec_Clear();
        SSR_sval_Reset();
        SSR_scnt_Reset();
        SSR_lsr_Reset();
        SSR_buf_Reset();
        SSR_tess_Reset();
        KV_lib_ResetParts();
        SSR_dispatch_Reset();
        SSR_view_Reset();
        SSR_ssr_Reset();
        CLM_mltcl_Reset();
        SSR_lsr_SystemInitialize();
        for (int vp = 0; vp <= 4; ++vp) SSR_sval_WindowArea(vp, -1);
        setViewport(1, 400, 300, 50.0, 37.5);
        SSR_sval_WindowArea(1, 11);
        SSR_sval_ViewportWindow(1);
        SSR_lsr_SetDrawingArea(11);
        SSR_ssr_SetDrawParm(0, omode::screen, 0);
        DISPCTX.lineType = kSolidStyle;
        SSR_sinit_StyleParameter();
        UI_dsp_ClearLog();
    }

    static void setViewport(int vp, int w, int h, double x, double y, double angle = 0.0) {
        SSR_sval_MMPixel(4.0);
        const std::int32_t rect[4] = {0, 0, w, h};
        const double window[4] = {x, y, angle, 1.0};
        SSR_sval_WindowInfo(vp, 25.4, rect, window);
    }

    // The logged display calls that start with a word.
    static std::vector<std::string> logged(const std::string& word) {
        std::vector<std::string> out;
        for (const std::string& l : UI_dsp_Log())
            if (l.rfind(word + " ", 0) == 0 || l == word) out.push_back(l);
        return out;
    }

    // The device segments drawn so far (the segment buffer flushed first),
    // each {x1, y1, x2, y2}.
    static std::vector<std::vector<int>> segments() {
        SSR_lsr_FlushLine();
        std::vector<std::vector<int>> out;
        for (const std::string& l : UI_dsp_Log()) {
            if (l.rfind("segments ", 0) != 0) continue;
            std::istringstream in(l.substr(9));
            int n = 0;
            in >> n;
            for (int i = 0; i < n; ++i) {
                std::vector<int> s(4);
                in >> s[0] >> s[1] >> s[2] >> s[3];
                out.push_back(s);
            }
        }
        return out;
    }

    // The recorded plot-file writes of one name, in order.
    static std::vector<OfiCall> ofiCalls(const std::string& name) {
        std::vector<OfiCall> out;
        for (const OfiCall& c : OFI_rec_Calls())
            if (c.name == name) out.push_back(c);
        return out;
    }

    // Plot output through the fixture's viewport, its writes recorded.
    static void plotMode() {
        SSR_ssr_SetDrawParm(0, omode::plot, 0);
        OFI_rec_Clear();
    }

    // One outside element in model 1, owned by view element `view`.
    static int element(int type, const std::vector<double>& reals, int view = 1, int colour = 0,
                       int style = 0, int flags = 0, int show = 1) {
        KV_u01_AddModel(1);
        std::int32_t head[20] = {};
        head[0] = type;
        head[2] = show;
        head[3] = style;
        head[5] = colour;
        head[8] = view;
        head[9] = flags;
        std::vector<std::int32_t> data;
        for (double r : reals) KV_u01_PutReal(data, r);
        return KV_u01_AddElement(1, head, data.data(), static_cast<int>(data.size()));
    }

    static int draw(int number) {
        const std::int32_t h[2] = {1, number};
        std::int32_t header[20];
        std::int32_t len = 0;
        if (C_mgqry_rtrvhd(h, header, &len) != 0) return -100;
        return SSR_ssr_DispatchElement(h, header, len);
    }
};
