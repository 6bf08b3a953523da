#include "store/view.h"

#include <algorithm>
#include <bit>
#include <cmath>

#include "commands/edit/view.h"
#include "display/dlist.h"
#include "display/draw.h"
#include "display/ext.h"
#include "display/view.h"
#include "display/vscale.h"
#include "session/msg.h"
#include "store/cont.h"
#include "store/dir.h"
#include "store/elem.h"
#include "store/heap.h"
#include "store/model.h"
#include "store/msg.h"
#include "store/root.h"
#include "store/scan.h"
#include "toolkit/obj.h"
#include "toolkit/smenu.h"

namespace {

constexpr float kIdentityFrame[12] = {1, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0};
constexpr std::int16_t kContainerRecordDwords = 15;

std::int16_t typeOf(int n) { return static_cast<std::int16_t>(MS_dir_ReadWord(dirent::typeWord(n))); }

}  // namespace

void MS_view_StoreViewRecords(const ElementHandle& parent, const char name[2], const float frame[12],
                              const float placement[5], ElementHandle& hNew, Status& err) {
    hNew = ElementHandle{};
    if (MS_model_SelectWork() != 0) {
        err = 1;
        return;
    }
    ModelHeader& hd = CURMODEL.header;
    // The directory moves to the heap top one dword longer: the reservation
    // covers it with the three new records, so nothing changes without room.
    const int directoryDwords = MS_root_ContainerCount() + 2;
    MS_heap_ReserveSpace(3, kViewRecordsDwords + directoryDwords, err);
    if (err != 0) {
        err = status::noRoom;
        return;
    }
    const std::uint16_t n = MS_elem_TakeNumber();
    if (n == 0) {
        err = status::noRoom;
        return;
    }
    const auto nameWord =
        static_cast<std::uint16_t>(static_cast<std::uint8_t>(name[0]) | static_cast<std::uint8_t>(name[1]) << 8);
    MS_root_AddContainer(n, nameWord, err);
    if (err != 0) {
        err = status::noRoom;
        return;
    }
    MS_elem_ClearDirectoryEntry(n);
    MS_dir_WriteByte(dirent::flagByte(n), 0x80);
    MS_dir_WriteWord(dirent::typeWord(n), static_cast<std::uint16_t>(etype::container));
    const std::uint32_t r = hd.heapTop;
    MS_dir_WriteDword(dirent::recordDword(n), r);
    std::uint16_t words[28] = {};
    for (int i = 0; i < 24; ++i) words[i] = n;
    MS_heap_WriteDword(static_cast<std::int32_t>(r), static_cast<std::uint32_t>(kContainerRecordDwords) |
                                                         std::uint32_t{n} << 16);
    MS_heap_WriteWords(words, record::payloadWord(static_cast<std::int32_t>(r), 0), 28);
    hd.heapTop = r + kContainerRecordDwords;

    // The view and matrix go into the new container's chains.
    const std::uint16_t previousContainer = hd.container, previousSub = hd.subContainer;
    hd.container = n;
    hd.subContainer = 0;
    std::uint32_t pl[5], fr[12];
    for (int i = 0; i < 5; ++i) pl[i] = std::bit_cast<std::uint32_t>(placement[i]);
    for (int i = 0; i < 12; ++i) fr[i] = std::bit_cast<std::uint32_t>(frame[i]);
    ElementSpec viewSpec = {etype::view, 0, 1, 0, 0, 0, 0, 0};
    ElementSpec matrixSpec = {etype::placementMatrix, 0, 1, 0, 0, 0, 0, 0};
    std::uint16_t serial = 0;
    ElementHandle view, matrix;
    MS_elem_StoreElement(viewSpec, 5, pl, serial, view, err);
    if (err == 0) MS_elem_StoreElement(matrixSpec, 12, fr, serial, matrix, err);
    if (err != 0) {
        hd.container = previousContainer;
        hd.subContainer = previousSub;
        err = status::noRoom;
        return;
    }
    const std::int32_t rec = static_cast<std::int32_t>(MS_elem_RecordOffset(n));
    MS_heap_WriteWord(record::payloadWord(rec, kContainerViewWord), view.number);
    MS_heap_WriteWord(record::payloadWord(rec, kContainerMatrixWord), matrix.number);
    MS_heap_WriteWord(record::payloadWord(rec, kContainerParentWord), parent.number);
    MS_heap_WriteWord(record::payloadWord(rec, kContainerChildrenWord), 0);
    MS_cont_ViewOp(3, view);

    if (parent.number != 0 && parent.number < hd.elementLimit && typeOf(parent.number) == etype::container) {
        const auto pr = static_cast<std::int32_t>(MS_elem_RecordOffset(parent.number));
        if (pr != 0 && MS_heap_ReadWord(record::lengthWord(pr)) > 14) {
            const std::int32_t w = record::payloadWord(pr, kContainerChildrenWord);
            MS_heap_WriteWord(w, static_cast<std::uint16_t>(MS_heap_ReadWord(w) + 1));
        }
    }
    hNew = ElementHandle{CURMODEL.currentRow, n};
    err = 0;
}

void MS_view_GetTransform(const ElementHandle& h, float frame[12]) {
    std::copy(kIdentityFrame, kIdentityFrame + 12, frame);
    if (h.number == 0 || MS_model_Select(h.model) != 0 || h.number >= CURMODEL.header.elementLimit) return;
    std::uint16_t c = h.number;
    if (typeOf(c) != etype::container) c = MS_dir_ReadWord(dirent::ownerWord(c));
    if (c == 0 || c >= CURMODEL.header.elementLimit || typeOf(c) != etype::container) return;
    const auto r = static_cast<std::int32_t>(MS_elem_RecordOffset(c));
    if (r == 0) return;
    const std::uint16_t m = MS_heap_ReadWord(record::payloadWord(r, kContainerMatrixWord));
    if (m == 0 || m >= CURMODEL.header.elementLimit || typeOf(m) != etype::placementMatrix) return;
    std::uint32_t d[12];
    if (MS_elem_ReadData({CURMODEL.currentRow, m}, 12, 0, d) != 0) return;
    for (int i = 0; i < 12; ++i) frame[i] = std::bit_cast<float>(d[i]);
}

void MS_view_FitScale(const float box[4], double w, double h, double& scale) {
    if (!(w > 0.0) || !(h > 0.0)) return;
    const double width = static_cast<double>(box[2]) - box[0], height = static_cast<double>(box[3]) - box[1];
    const double m = kFitMarginFraction * std::min(std::fabs(width), std::fabs(height));
    if (width > 2 * m || height > 2 * m) scale *= std::max(width / w, height / h);
    else scale = 1.0;
}

void MS_view_GetWindowScale(double& w, double& h, double& scale, double centre[2]) {
    w = h = scale = 0.0;
    centre[0] = centre[1] = 0.0;
    std::int32_t id = -1;
    if (UIT_smenu_GetCurrentButton(id) < 0 || id <= 0) return;
    ObjectAttribute list[3];
    list[0].code = objattr::zoom;
    list[1].code = objattr::field;
    list[2].code = objattr::centre;
    if (UIT_obj_GetAttributes(id, 3, list) < 0) return;
    scale = UIT_obj_AttrFloat(list[0], 0);
    w = scale * UIT_obj_AttrFloat(list[1], 0);
    h = scale * UIT_obj_AttrFloat(list[1], 1);
    centre[0] = UIT_obj_AttrFloat(list[2], 0);
    centre[1] = UIT_obj_AttrFloat(list[2], 1);
}

namespace {

// The usage line: element numbers and data dwords (message 201 on line 3).
void showUsage() {
    SES_msg_ClearLine(3);
    std::int32_t usage[2] = {0, 0};
    MS_heap_GetUsage(usage);
    MS_msg_ShowMessageValues2(201, 2, usage);
}

void addBox(ExtentBox& total, const ExtentBox& b) {
    if (b.xmin > b.xmax || b.ymin > b.ymax) return;
    total.xmin = std::min(total.xmin, b.xmin);
    total.ymin = std::min(total.ymin, b.ymin);
    total.xmax = std::max(total.xmax, b.xmax);
    total.ymax = std::max(total.ymax, b.ymax);
}

ExtentBox currentContainerExtents() {
    ExtentWalker w;
    w.modelRow = static_cast<std::int16_t>(MS_model_GetCurrentRow());
    ExtentBox box;
    DSP_ext_ElementExtents(w, box);
    return box;
}

// The union of the extents of every shown display-list drawing, each the
// work model while it is measured; the work model is given back.
ExtentBox displayListExtents() {
    std::uint16_t work = 0, current = 0, a = 0, b = 0;
    MS_model_GetRoleSummary(work, current, a, b);
    ExtentBox total;
    for (int i = 0; i < DISPLIST.capacity && i < kDisplayListRows; ++i) {
        std::int16_t number = 0, state = 0;
        std::uint16_t row = 0;
        DSP_dlist_GetEntry(i, number, row, state);
        if (number <= 0 || row == 0 || MS_model_CheckRow(row) == 0) continue;
        const std::uint8_t* e = DISPLIST.entries[i];
        if ((e[dlrow::shown] | e[dlrow::shown + 1] << 8) == 0) continue;
        MS_model_SetRole(static_cast<std::uint16_t>(number), 1, 0);
        if (MS_model_Select(row) != 0) continue;
        addBox(total, currentContainerExtents());
    }
    if (work != 0) MS_model_SetRole(work, 1, 0);
    return total;
}

}  // namespace

void MS_view_DrawModelOverview(int mode) {
    const ScanStateGuard keepScan;
    const int previousRow = MS_model_GetCurrentRow();
    const bool subOpen = previousRow != 0 && CURMODEL.header.subContainer != 0;
    ExtentBox box = subOpen || DSP_dlist_GetMode() == 0 ? currentContainerExtents() : displayListExtents();
    if (previousRow != 0) MS_model_Select(previousRow);

    bool fitted = false;
    if (box.xmin <= box.xmax && box.ymin <= box.ymax) {
        const double width = static_cast<double>(box.xmax) - box.xmin, height = static_cast<double>(box.ymax) - box.ymin;
        const double smaller = std::min(width, height), larger = std::max(width, height);
        const double margin = kOverviewMarginFraction * (smaller > 0 ? smaller : larger);
        if (margin > 0 && std::isfinite(margin)) {
            const float enlarged[4] = {static_cast<float>(box.xmin - margin), static_cast<float>(box.ymin - margin),
                                       static_cast<float>(box.xmax + margin), static_cast<float>(box.ymax + margin)};
            double w = 0, h = 0, scale = 0, centre[2] = {0, 0};
            MS_view_GetWindowScale(w, h, scale, centre);
            MS_view_FitScale(enlarged, w, h, scale);
            const float middle[2] = {static_cast<float>((static_cast<double>(enlarged[0]) + enlarged[2]) / 2),
                                     static_cast<float>((static_cast<double>(enlarged[1]) + enlarged[3]) / 2)};
            DSP_view_SetCentre(middle);
            DSP_view_SetScale(scale);
            fitted = true;
        }
    }
    if (fitted) return;
    if (subOpen) {
        showUsage();
        SES_msg_Show(mode == 2 ? 343 : 345);
    } else {
        MS_view_ShowModelSummary(3);
    }
    if (previousRow != 0) MS_model_Select(previousRow);
}

void MS_view_RefreshWorkModel() {
    std::uint16_t work = 0, current = 0, a = 0, b = 0;
    MS_model_GetRoleSummary(work, current, a, b);
    bool lent = false;
    if (DSP_dlist_GetMode() != 0) {
        const int row = DSP_dlist_ActiveModelRow();
        const std::uint16_t number = row > 0 ? MS_model_RowNumber(row) : 0;
        if (number != 0 && number != work && MS_model_SetRole(number, 1, 0) == 0) lent = true;
    }
    if (MS_model_SelectWork() == 0) {
        DSP_view_ShowContainer();
        DSP_view_ShowScale();
    }
    if (lent) MS_model_SetRole(work, 1, 0);
}

void MS_view_ShowModelSummary(int mode) {
    const ScanStateGuard keepScan;
    MS_scan_SetClasses(6, 1, 2, 3, 4, 5, 7, 0, 1);
    EDT_view_RefreshAll();
    std::int16_t drawn = 0;
    DSP_draw_Element(1, 0, ElementHandle{}, drawn);
    switch (mode) {
    case 0: SES_msg_Show(346); break;
    case 1: SES_msg_Show(342); break;
    case 2:
    case 3:
        showUsage();
        SES_msg_Show(mode == 2 ? 343 : 345);
        break;
    case 13: SES_msg_Show(344); break;
    default: break;
    }
}

namespace {
int g_suppressed = 0;
}  // namespace

void MS_view_SuppressDisplay(int on, int) {
    if (on != 0) ++g_suppressed;
    else if (g_suppressed > 0) --g_suppressed;
}

bool MS_view_DisplaySuppressed() { return g_suppressed > 0; }
