// store/grid.cpp — the model's grid: reading and writing the grid element and snapping points
// to the grid.
#include "store/grid.h"

#include <cstring>

#include "store/attr.h"
#include "store/celem.h"
#include "store/cinput.h"
#include "store/elem.h"
#include "store/model.h"
#include "store/payload.h"
#include "store/services.h"

namespace pl = ms::payload;

// Converts between the grid element's packed payload and separate header words, origin and spacing
// arrays, and uses the result to snap the input position. Reading and writing share one layout, so
// a change to the packing in one must be matched in the other. Access looks the element up and
// hands over to one of the two. Snapping reads the grid afresh on each call, so no grid state is
// kept here between calls.
void MS_grid_Read(const ElementHandle& h, GridHeader& header, float* origin, float* xs, float* ys, Status& err) {
    // Failure is the preset result, so each early return reports 1 with the output arrays
    // untouched.
    err = 1;
    const pl::Info e = pl::info(h);
    if (e.len < kGridPayload) return;
    std::uint32_t d[kGridPayload];
    MS_elem_ReadData(h, kGridPayload, 0, d);
    int end = kGridPayload;
    for (int i = kGridFirstSpacing; i < kGridPayload; ++i) {
        if (pl::real(d[i]) == 0.0f) {
            end = i;
            break;
        }
    }
    if (end == kGridFirstSpacing) return;
    const int firstY = static_cast<int>(d[0] >> 16);
    const int xCount = firstY - 7;
    // With 3 x and 2 y spacings, firstY is 10 and the end mark is at dword 11, giving xCount 3 and
    // yCount 11 - 10 + 1 = 2.
    const int yCount = end - firstY + 1;
    // Counts from a damaged header are not believed.
    if (xCount < 0 || yCount < 0 || xCount + yCount > kGridMaxSpacings) return;
    auto low = [](std::uint32_t v) { return static_cast<std::int16_t>(v & 0xFFFFu); };
    auto high = [](std::uint32_t v) { return static_cast<std::int16_t>(v >> 16); };
    const std::int16_t words[9] = {low(d[0]), low(d[1]), high(d[1]), static_cast<std::int16_t>(xCount),
                                   static_cast<std::int16_t>(yCount), low(d[4]), high(d[4]), low(d[5]), high(d[5])};
    std::memcpy(header.words, words, sizeof words);
    origin[0] = pl::real(d[2]);
    origin[1] = pl::real(d[3]);
    for (int i = 0; i < xCount; ++i) xs[i] = pl::real(d[kGridFirstSpacing + i]);
    for (int i = 0; i < yCount; ++i) ys[i] = pl::real(d[kGridFirstSpacing + xCount + i]);
    err = 0;
}

void MS_grid_Write(int, const GridHeader& header, const float* origin, const float* xs, const float* ys,
                   ElementHandle& h, Status& err) {
    const int xCount = header.words[3], yCount = header.words[4];
    err = 1;
    if (xCount < 0 || yCount < 0 || xCount + yCount > kGridMaxSpacings) return;
    // Read takes the first 0.0 as the end of the list, so a zero among the spacings passed in
    // would cut the grid short there.
    std::uint32_t d[kGridPayload] = {};
    auto pack = [](std::int16_t lo, std::int16_t hi) {
        return static_cast<std::uint32_t>(static_cast<std::uint16_t>(lo)) |
               (static_cast<std::uint32_t>(static_cast<std::uint16_t>(hi)) << 16);
    };
    // The index of the first y spacing is derived from the x count here; header.words[3] itself is
    // not stored.
    d[0] = pack(header.words[0], static_cast<std::int16_t>(xCount + 7));
    d[1] = pack(header.words[1], header.words[2]);
    std::memcpy(&d[2], origin, 2 * sizeof(float));
    d[4] = pack(header.words[5], header.words[6]);
    d[5] = pack(header.words[7], header.words[8]);
    std::memcpy(&d[kGridFirstSpacing], xs, static_cast<std::size_t>(xCount) * sizeof(float));
    std::memcpy(&d[kGridFirstSpacing + xCount], ys, static_cast<std::size_t>(yCount) * sizeof(float));
    // The rest stays 0: the end mark when fewer than 40 spacings are stored.
    MS_model_GetGridElement(2, h);
    Status bad = 0;
    MS_elem_CheckHandle(h, bad);
    // Creation happens only when no usable element is found; an existing one keeps its number and
    // has its attributes and payload overwritten.
    if (h.number == 0 || bad != 0) {
        CON_elem_StoreRecord2004(h, err);
        if (err != 0) return;
    }
    const std::int16_t rec[10] = {etype::grid, 0, header.words[0], 0, 0, 0, 0, 0, 0, 0};
    MS_attr_SetElementAttributes(h, rec);
    MS_elem_WriteData(h, kGridPayload, 0, d);
    err = 0;
}

void MS_grid_Access(int mode, ElementHandle& h, GridHeader& header, float* origin, float* xs, float* ys,
                    Status& err) {
    MS_model_GetGridElement(2, h);
    if (mode == 1) {
        err = 1;
        if (h.number == 0) return;
        MS_grid_Read(h, header, origin, xs, ys, err);
        return;
    }
    MS_grid_Write(0, header, origin, xs, ys, h, err);
}

void MS_grid_SnapLocatorPoint(float* point) {
    const InputEvent& event = MS_services().inputEvent();
    // The raw position is stored first, so each early return below leaves the point unsnapped but
    // valid.
    point[0] = event.x;
    point[1] = event.y;
    ElementHandle h;
    MS_model_GetGridElement(2, h);
    if (h.number == 0) return;
    GridHeader header;
    float origin[2], xs[kGridMaxSpacings], ys[kGridMaxSpacings];
    Status err = 1;
    MS_grid_Read(h, header, origin, xs, ys, err);
    if (err != 0 || header.words[1] == 0) return;
    std::int16_t cells[2] = {0, 0};
    // Both calls work on the same point and cells, so what mode 1 leaves there is the input of
    // mode 2; their order matters.
    CON_input_KeyedToWorld(1, point, cells, origin, xs, ys, header.words[3], header.words[4]);
    CON_input_KeyedToWorld(2, point, cells, origin, xs, ys, header.words[3], header.words[4]);
}
