// Fuzz target: a drawing file of any bytes read into the work model; every
// curve in it (types 15 and 12) is sampled for its graph and for the
// conversion, opened for editing and closed again, and the first few are
// graphed. Curves come from drawing files: whatever their headers, spans
// and counts say, nothing may read or write outside the model's areas.
#include <fcntl.h>
#include <unistd.h>

#include <cstdint>
#include <string>

#include "commands/edit/cedit.h"
#include "commands/edit/curve.h"
#include "defaults/record.h"
#include "files/file.h"
#include "files/head.h"
#include "store/elem.h"
#include "store/geom.h"
#include "store/model.h"
#include "tests/fuzz/support.h"

namespace {

// Curves graphed per input: each graph stores a few hundred elements.
constexpr int kGraphs = 3;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    kvfuzz::Begin();
    EDT_curve_ResetState();
    std::uint16_t row = 0;
    if (kvfuzz::LoadWorkDrawing(data, size, row)) {
        const std::uint16_t limit = CURMODEL.header.elementLimit;
        static double a[2 * kCurveMaxPoints], b[2 * kCurveMaxPoints], c[kCurveMaxPoints];
        int graphs = 0;
        for (std::uint16_t n = 1; n < limit; ++n) {
            const ElementHandle h{row, n};
            std::int16_t type = 0, sub = 0, flag = 0, len = 0;
            MS_elem_GetType(h, type, sub, flag, len);
            if (type != etype::conic && type != etype::curve12) continue;
            int per = 0, count = 0;
            EDT_curve_SampleCurvature(h, per, count, a, b, c);
            if (count > kCurveMaxPoints) kvfuzz::Fail("more samples than the buffers hold");
            EDT_curve_SampleForConvert(h, count, a, b, c);
            if (count > kCurveMaxPoints) kvfuzz::Fail("more conversion samples than the buffers hold");
            CurveEditState s;
            if (EDT_cedit_Begin(s, h)) {
                EDT_cedit_ShowPointMarkers(s);
                EDT_cedit_ClearMarkers(s);
                EDT_cedit_End(s);
            }
            if (graphs < kGraphs && EDT_curve_Build(h, 0) == 1) ++graphs;
        }
    }
    MS_model_ResetTable();
    return 0;
}
