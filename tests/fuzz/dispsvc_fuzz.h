// tests/fuzz/dispsvc_fuzz.h — the renderer set up afresh for each input of
// the display service's fuzz targets: one 400 x 300 viewport at 4 device
// units per model unit, in a given output mode, the plot records written
// nowhere.
#pragma once

#include <cstdint>
#include <cstring>
#include <vector>

#include "dispsvc/buf.h"
#include "dispsvc/dispatch.h"
#include "dispsvc/lsr.h"
#include "dispsvc/mltcl.h"
#include "dispsvc/scnt.h"
#include "dispsvc/services.h"
#include "dispsvc/ssr.h"
#include "dispsvc/sval.h"
#include "dispsvc/tess.h"
#include "dispsvc/text.h"
#include "dispsvc/view.h"
#include "platform/kv410u01.h"
#include "platform/kv410u02.h"
#include "platform/uidsp.h"

namespace kvfuzz {

inline int quietLine(int, const double*) { return 0; }
inline int quietFill(int, const std::int32_t*) { return 0; }

inline void Renderer(int mode) {
    UI_dsp_Reset();
    UI_dsp_SetLogging(false);
    KV_u02_Reset();
    SSR_sval_Reset();
    SSR_scnt_Reset();
    SSR_lsr_Reset();
    SSR_buf_Reset();
    SSR_tess_Reset();
    SSR_text_Reset();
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
    UI_dsp_SetArea(11, 400, 300);
    SSR_lsr_OpenDrawingCanvas();
    SSR_ssr_SetDrawParm(0, mode, 0);
    SSR_sinit_StyleParameter();
    DISPCTX.lineType = kSolidStyle;
    SSR_services().drawLine = quietLine;
    SSR_services().drawFill = quietFill;
}

// The input as 32-bit words (the last partial word padded with zeros).
inline std::vector<std::int32_t> Words(const std::uint8_t* data, std::size_t size) {
    std::vector<std::int32_t> w((size + 3) / 4, 0);
    if (size) std::memcpy(w.data(), data, size);
    return w;
}

}  // namespace kvfuzz
