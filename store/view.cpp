// store/view.cpp — containers with their views, the frame of an element, and fitting the window
// scale to a box.
#include "store/view.h"

#include <algorithm>
#include <bit>
#include <cmath>

#include "store/cont.h"
#include "store/dir.h"
#include "store/elem.h"
#include "store/heap.h"
#include "store/model.h"
#include "store/msg.h"
#include "store/root.h"
#include "store/scan.h"
#include "store/services.h"

namespace {

// Creates containers with their view and matrix in the work model, reads a container's frame back,
// and fits the graphics window to the extents of what is shown. The creating and reading code goes
// through the directory to heap records, while the display code gets boxes and window data from
// the services table and sends back a centre and scale. Much of it works on CURMODEL, which
// follows the selected model, so a selection or work role borrowed for measuring or display has to
// be handed back. A separate counter tracks nested requests to suppress display.
constexpr float kIdentityFrame[12] = {1, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0};
// One leading dword for length and number, plus the 28 payload words, which take 14 dwords.
constexpr std::int16_t kContainerRecordDwords = 15;

// Looks in the selected model's directory; callers check n against elementLimit first.
std::int16_t typeOf(int n) { return static_cast<std::int16_t>(MS_dir_ReadWord(dirent::typeWord(n))); }

}  // namespace

// Reserves room, takes a number, lists the container, writes its record, then stores view and
// matrix inside it and links them. hNew is cleared at the start and filled only at the end, so
// after a failure it holds no element.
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
    // With 4 containers listed this asks for 34 + 6 = 40 dwords.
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
    // The first character goes in the low byte: "AB" becomes 0x4241. The casts to unsigned keep a
    // character above 0x7F from spreading its sign into the high byte.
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
    // Read only after AddContainer, because moving the directory to the heap top changes where
    // free space begins.
    const std::uint32_t r = hd.heapTop;
    MS_dir_WriteDword(dirent::recordDword(n), r);
    std::uint16_t words[28] = {};
    // The 24 chain words start out naming the container itself. The last four words stay 0 until
    // the view, matrix and parent are known.
    for (int i = 0; i < 24; ++i) words[i] = n;
    // Length in the low half, element number in the high half: number 7 gives 0x0007000F.
    MS_heap_WriteDword(static_cast<std::int32_t>(r), static_cast<std::uint32_t>(kContainerRecordDwords) |
                                                         std::uint32_t{n} << 16);
    MS_heap_WriteWords(words, record::payloadWord(static_cast<std::int32_t>(r), 0), 28);
    hd.heapTop = r + kContainerRecordDwords;

    // The view and matrix go into the new container's chains.
    const std::uint16_t previousContainer = hd.container, previousSub = hd.subContainer;
    hd.container = n;
    hd.subContainer = 0;
    std::uint32_t pl[5], fr[12];
    // The reals are stored as their bit patterns, not converted to integers; GetTransform reverses
    // this with the same cast.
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
    // The offset is looked up again after the two stores, so the links do not depend on the record
    // still lying at r.
    const std::int32_t rec = static_cast<std::int32_t>(MS_elem_RecordOffset(n));
    MS_heap_WriteWord(record::payloadWord(rec, kContainerViewWord), view.number);
    MS_heap_WriteWord(record::payloadWord(rec, kContainerMatrixWord), matrix.number);
    MS_heap_WriteWord(record::payloadWord(rec, kContainerParentWord), parent.number);
    MS_heap_WriteWord(record::payloadWord(rec, kContainerChildrenWord), 0);
    // Runs once the container's record names its view.
    MS_cont_ViewOp(3, view);

    // The parent's number is looked up in the work model. Its count rises only if it is an
    // existing container; number 0 means no parent to count for.
    if (parent.number != 0 && parent.number < hd.elementLimit && typeOf(parent.number) == etype::container) {
        const auto pr = static_cast<std::int32_t>(MS_elem_RecordOffset(parent.number));
        // The children count is payload word 27, in the fourteenth payload dword, so the record
        // must be at least 15 dwords long to hold it.
        if (pr != 0 && MS_heap_ReadWord(record::lengthWord(pr)) > 14) {
            const std::int32_t w = record::payloadWord(pr, kContainerChildrenWord);
            MS_heap_WriteWord(w, static_cast<std::uint16_t>(MS_heap_ReadWord(w) + 1));
        }
    }
    hNew = ElementHandle{CURMODEL.currentRow, n};
    err = 0;
}

void MS_view_GetTransform(const ElementHandle& h, float frame[12]) {
    // The identity is written first, so every early return below leaves a valid frame.
    std::copy(kIdentityFrame, kIdentityFrame + 12, frame);
    // The limit is read after the selection because it belongs to the selected model. That model
    // stays selected on return.
    if (h.number == 0 || MS_model_Select(h.model) != 0 || h.number >= CURMODEL.header.elementLimit) return;
    std::uint16_t c = h.number;
    // Goes up one owner only. If that owner is not itself a container, the identity stands.
    if (typeOf(c) != etype::container) c = MS_dir_ReadWord(dirent::ownerWord(c));
    if (c == 0 || c >= CURMODEL.header.elementLimit || typeOf(c) != etype::container) return;
    const auto r = static_cast<std::int32_t>(MS_elem_RecordOffset(c));
    if (r == 0) return;
    const std::uint16_t m = MS_heap_ReadWord(record::payloadWord(r, kContainerMatrixWord));
    if (m == 0 || m >= CURMODEL.header.elementLimit || typeOf(m) != etype::placementMatrix) return;
    std::uint32_t d[12];
    // Read into a local buffer, so a failed read cannot leave a half-filled frame.
    if (MS_elem_ReadData({CURMODEL.currentRow, m}, 12, 0, d) != 0) return;
    for (int i = 0; i < 12; ++i) frame[i] = std::bit_cast<float>(d[i]);
}

// For a 10 by 4 box, m is 0.2 and 10 > 0.4, so with w = 20 and h = 10 the scale is multiplied by
// max(0.5, 0.4) = 0.5. A box without extent has m = 0 and gets scale 1.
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
    double zoom = 0.0, field[2] = {0.0, 0.0}, middle[2] = {0.0, 0.0};
    // The service fills locals, so on failure the outputs keep their zeros whatever it wrote. On
    // success a zoom of 2 and a field of 10 by 8 give w = 20 and h = 16.
    if (MS_services().windowView(zoom, field, middle) != 0) return;
    scale = zoom;
    w = scale * field[0];
    h = scale * field[1];
    centre[0] = middle[0];
    centre[1] = middle[1];
}

namespace {

// The usage line: element numbers and data dwords (message 201 on line 3).
void showUsage() {
    MS_services().clearMessageLine(3);
    std::int32_t usage[2] = {0, 0};
    MS_heap_GetUsage(usage);
    MS_msg_ShowMessageValues2(201, 2, usage);
}

// An axis-parallel box; empty while a minimum lies above its maximum.
struct Box {
    // Starts inverted, so the first real box replaces all four bounds.
    float xmin = 9999999.0f, ymin = 9999999.0f, xmax = -9999999.0f, ymax = -9999999.0f;
};

void addBox(Box& total, const Box& b) {
    // A box that is empty in just one direction would otherwise still widen the total in the
    // other.
    if (b.xmin > b.xmax || b.ymin > b.ymax) return;
    total.xmin = std::min(total.xmin, b.xmin);
    total.ymin = std::min(total.ymin, b.ymin);
    total.xmax = std::max(total.xmax, b.xmax);
    total.ymax = std::max(total.ymax, b.ymax);
}

Box currentContainerExtents() {
    const Box empty;
    // Preset to an empty box, so bounds the service leaves alone still read as empty.
    float b[4] = {empty.xmin, empty.ymin, empty.xmax, empty.ymax};
    MS_services().containerExtents(static_cast<std::int16_t>(MS_model_GetCurrentRow()), b);
    return Box{b[0], b[1], b[2], b[3]};
}

// The union of the extents of every shown display-list drawing, each the
// work model while it is measured; the work model is given back.
Box displayListExtents() {
    const StoreServices& display = MS_services();
    std::uint16_t work = 0, current = 0, a = 0, b = 0;
    MS_model_GetRoleSummary(work, current, a, b);
    Box total;
    for (int i = 0; i < display.displayListRows(); ++i) {
        std::int16_t number = 0, state = 0;
        std::uint16_t row = 0;
        display.displayListEntry(i, number, row, state);
        // Skips entries without a positive model number or a valid row before any role is changed.
        if (number <= 0 || row == 0 || MS_model_CheckRow(row) == 0) continue;
        if (display.displayListShown(i) == 0) continue;
        MS_model_SetRole(static_cast<std::uint16_t>(number), 1, 0);
        if (MS_model_Select(row) != 0) continue;
        addBox(total, currentContainerExtents());
    }
    // Gives back the work role only; the selected row may have changed, and the caller restores
    // it.
    if (work != 0) MS_model_SetRole(work, 1, 0);
    return total;
}

}  // namespace

void MS_view_DrawModelOverview(int mode) {
    const ScanStateGuard keepScan;
    const int previousRow = MS_model_GetCurrentRow();
    // Taken before measuring, since displayListExtents selects other models and CURMODEL would
    // then describe one of those.
    const bool subOpen = previousRow != 0 && CURMODEL.header.subContainer != 0;
    Box box = subOpen || MS_services().displayListMode() == 0 ? currentContainerExtents() : displayListExtents();
    if (previousRow != 0) MS_model_Select(previousRow);

    bool fitted = false;
    if (box.xmin <= box.xmax && box.ymin <= box.ymax) {
        const double width = static_cast<double>(box.xmax) - box.xmin, height = static_cast<double>(box.ymax) - box.ymin;
        const double smaller = std::min(width, height), larger = std::max(width, height);
        // A 100 by 40 box gets a margin of 2 and a flat 100 by 0 line gets 5. A single point gets
        // 0 and so is not fitted.
        const double margin = kOverviewMarginFraction * (smaller > 0 ? smaller : larger);
        if (margin > 0 && std::isfinite(margin)) {
            const float enlarged[4] = {static_cast<float>(box.xmin - margin), static_cast<float>(box.ymin - margin),
                                       static_cast<float>(box.xmax + margin), static_cast<float>(box.ymax + margin)};
            double w = 0, h = 0, scale = 0, centre[2] = {0, 0};
            MS_view_GetWindowScale(w, h, scale, centre);
            // As w is scale times field width, the scale cancels: when the width decides, the
            // result is box width over field width, whatever the zoom was before.
            MS_view_FitScale(enlarged, w, h, scale);
            const float middle[2] = {static_cast<float>((static_cast<double>(enlarged[0]) + enlarged[2]) / 2),
                                     static_cast<float>((static_cast<double>(enlarged[1]) + enlarged[3]) / 2)};
            MS_services().setViewCentre(middle);
            MS_services().setViewScale(scale);
            fitted = true;
        }
    }
    if (fitted) return;
    if (subOpen) {
        showUsage();
        MS_services().showMessage(mode == 2 ? 343 : 345);
    } else {
        MS_view_ShowModelSummary(3);
    }
    if (previousRow != 0) MS_model_Select(previousRow);
}

// Lends the work role to the display list's active model while the container and scale are shown.
// lent is set only when the role really moved, so nothing is handed back otherwise.
void MS_view_RefreshWorkModel() {
    std::uint16_t work = 0, current = 0, a = 0, b = 0;
    MS_model_GetRoleSummary(work, current, a, b);
    bool lent = false;
    const StoreServices& display = MS_services();
    if (display.displayListMode() != 0) {
        const int row = display.displayListActiveRow();
        const std::uint16_t number = row > 0 ? MS_model_RowNumber(row) : 0;
        if (number != 0 && number != work && MS_model_SetRole(number, 1, 0) == 0) lent = true;
    }
    if (MS_model_SelectWork() == 0) {
        display.showContainer();
        display.showScale();
    }
    if (lent) MS_model_SetRole(work, 1, 0);
}

void MS_view_ShowModelSummary(int mode) {
    const ScanStateGuard keepScan;
    MS_scan_SetClasses(6, 1, 2, 3, 4, 5, 7, 0, 1);
    const StoreServices& program = MS_services();
    program.clearDisplay();
    std::int16_t drawn = 0;
    // The empty handle names no single element, and the drawn result is not used.
    program.drawElement(1, 0, ElementHandle{}, drawn);
    switch (mode) {
    case 0: program.showMessage(346); break;
    case 1: program.showMessage(342); break;
    case 2:
    case 3:
        showUsage();
        program.showMessage(mode == 2 ? 343 : 345);
        break;
    case 13: program.showMessage(344); break;
    // Other modes still clear and draw, but report nothing.
    default: break;
    }
}

namespace {
int g_suppressed = 0;
}  // namespace

// Counts nested requests: after two on calls and one off call the count is 1 and display stays
// suppressed. An extra off call at 0 is ignored, so the count cannot go negative. The second
// argument has no effect.
void MS_view_SuppressDisplay(int on, int) {
    if (on != 0) ++g_suppressed;
    else if (g_suppressed > 0) --g_suppressed;
}

bool MS_view_DisplaySuppressed() { return g_suppressed > 0; }
