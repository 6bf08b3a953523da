#include "store/view.h"

#include <algorithm>
#include <bit>
#include <cmath>

#include "store/cont.h"
#include "store/dir.h"
#include "store/elem.h"
#include "store/heap.h"
#include "store/model.h"
#include "store/root.h"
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
int g_suppressed = 0;
}  // namespace

void MS_view_SuppressDisplay(int on, int) {
    if (on != 0) ++g_suppressed;
    else if (g_suppressed > 0) --g_suppressed;
}

bool MS_view_DisplaySuppressed() { return g_suppressed > 0; }
