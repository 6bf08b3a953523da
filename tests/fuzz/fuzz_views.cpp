// Fuzz target: a drawing file of any bytes read into the work model; every
// container is taken as a view: its derived count and parent released, its
// placement and matrix carried into every other view, and its curves and
// polylines asked for their ends as seen; every line and arc is lifted into
// space. View records come from drawing files: whatever their words say,
// nothing may read or write outside the model's areas, nor write a value
// that is no number.
#include <fcntl.h>
#include <unistd.h>

#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "commands/construct/frame.h"
#include "commands/construct/proj.h"
#include "commands/construct/viewext.h"
#include "commands/construct/views.h"
#include "defaults/record.h"
#include "files/file.h"
#include "files/head.h"
#include "store/cont.h"
#include "store/elem.h"
#include "store/geom.h"
#include "store/model.h"
#include "store/root.h"
#include "store/view.h"
#include "tests/fuzz/support.h"

namespace {

// Views and elements looked at per input, to keep each run short.
constexpr int kViews = 16;
constexpr int kElements = 2000;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    kvfuzz::Begin();
    std::uint16_t row = 0;
    if (kvfuzz::LoadWorkDrawing(data, size, row)) {
        std::vector<ElementHandle> views;
        ElementHandle k{};
        const int n = std::min(MS_root_ContainerCount(), kViews);
        for (int i = 0; i < n; ++i) {
            std::uint16_t name = 0;
            ElementHandle next;
            MS_root_NextContainer(k, next, name);
            if (next.number == 0) break;
            views.push_back(next);
            k = next;
        }
        for (const ElementHandle& a : views) {
            std::int16_t count = 0;
            CON_view_CountDerived(a, count);
            if (count < 0) kvfuzz::Fail("a negative derived count");
            float pa[5], ma[12];
            MS_elem_GetViewPlacement(a, pa, 0);
            MS_view_GetTransform(a, ma);
            for (const ElementHandle& b : views) {
                CON_view_ReleaseParent(b, a);
                float pb[5], mb[12];
                MS_elem_GetViewPlacement(b, pb, 0);
                MS_view_GetTransform(b, mb);
                const float in[2] = {1, 2}, plane[4] = {0, 0, 1, 3};
                for (int kind = 1; kind <= 3; ++kind) {
                    float out[2] = {0, 0};
                    if (CON_view_MapPoint(kind, in, pa, ma, pb, mb, plane, out) == 0 &&
                        (!std::isfinite(out[0]) || !std::isfinite(out[1])))
                        kvfuzz::Fail("a mapped point that is no number");
                }
            }
        }
        const std::uint16_t limit = std::min<int>(CURMODEL.header.elementLimit, kElements);
        for (std::uint16_t e = 1; e < limit; ++e) {
            const ElementHandle h{row, e};
            std::int16_t type = 0, sub = 0, flag = 0, len = 0;
            MS_elem_GetType(h, type, sub, flag, len);
            const std::int16_t ts[2] = {type, sub};
            float a[3], b[3], c[3], d[3];
            if (type == etype::conic || type == etype::polyline) {
                CON_geom_StraightCurveExtremes(h, ts, a, b);
            } else if (type == etype::line || type == etype::circle) {
                std::int16_t st = 0;
                CON_view_EndGeometryInSpace(h, 2.0f, a, b, c, d, st);
            }
        }
    }
    MS_model_ResetTable();
    return 0;
}
