// Option 3 of command 28: the region tool. The operator outlines a region
// of an image, as points or as a rectangle from a first corner; the outline
// is shown as a temporary curve element while it is entered, and the rest
// (cutting, erasing, moving, pasting) is raster/region.cpp's.
#include <array>
#include <cmath>
#include <cstring>
#include <vector>

#include "display/draw.h"
#include "platform/gwl.h"
#include "raster/cmd.h"
#include "raster/image.h"
#include "raster/region.h"
#include "session/input.h"
#include "session/msg.h"
#include "store/cont.h"
#include "store/elem.h"
#include "store/grid.h"
#include "store/input.h"
#include "store/scan.h"
#include "toolkit/echo.h"
#include "toolkit/smenu.h"

namespace {

// Messages and menus of section 28.
constexpr std::int16_t kMsgPick = 16, kMsgFirstCorner = 18, kMsgOppositeCorner = 20, kMsgTurnFailed = 31,
                       kMsgOutline = 33, kMsgNextPoint = 34;
// The numbers passed to SES_msg_ShowOnLine are also the groups that SES_input_GetLastKey reports,
// so one constant both shows a menu and recognises its keys.
constexpr std::int16_t kMenuDone = 3, kMenuTool = 6, kMenuApply = 7, kMenuFinish = 8;
// The masks below differ by two bits: 0x2000 adds the pick to this one, and 0x0800 adds the
// no-data event to the corner mask. A no-data answer is therefore let through only while an
// outline is being entered, where it starts a rectangle or takes a point back.
constexpr std::uint16_t kMaskPick = 0x4600;     // locator, function key, command
constexpr std::uint16_t kMaskOutline = 0x6e00;  // locator, pick, no data, function key, command
constexpr std::uint16_t kMaskCorner = 0x6600;   // locator, pick, function key, command
constexpr std::int16_t kOutlineType = 21;
// The outline buffer starts with room for 101 words and grows by 100.
constexpr std::size_t kOutlineStart = 101, kOutlineStep = 100;

std::int16_t wait(std::uint16_t mask) {
    std::int16_t word = 0;
    SES_input_Wait(mask, word);
    return word;
}

// Operation 1 is used before an element is rewritten or deleted, 0 after it has been stored. The
// zero-handle test lets callers draw an outline that has no element yet.
void draw(int op, const ElementHandle& h) {
    if (h.number == 0) return;
    std::int16_t drawn = 0;
    DSP_draw_Element(5, op, h, drawn);
}

// The point an event gives: the grid-snapped position of a pick, the point
// element a locator event names; false for anything else.
bool eventPoint(std::int16_t cls, float point[2]) {
    if (cls == EV_PICK) {
        MS_grid_SnapLocatorPoint(point);
        return true;
    }
    if (cls != EV_LOCATOR) return false;
    ElementHandle h, picked;
    std::int16_t type[2] = {}, pickedType[2] = {};
    float at[2] = {};
    MS_input_ResolveLocator(h, type, picked, pickedType, at);
    // A locator event counts only when it names a point element; its stored coordinates are then
    // used as they are, without the grid. Otherwise point stays untouched, and the callers in
    // RAS_cmd_Move wait for another event.
    if (picked.number == 0 || pickedType[0] != etype::point) return false;
    std::uint32_t d[2] = {};
    MS_elem_ReadData(picked, 2, 0, d);
    std::memcpy(&point[0], &d[0], 4);
    std::memcpy(&point[1], &d[1], 4);
    return true;
}

// The outline as it is entered: the buffer and its temporary element.
struct Outline {
    // Word 0 holds the number of points as a float, and point i (from 0) lies in words 1 + 2i and
    // 2 + 2i. RAS_region_Apply receives this same layout, so every writer of the buffer must keep
    // it.
    std::vector<float> words = std::vector<float>(kOutlineStart, 0.0f);
    ElementHandle element;
    bool rectangle = false;
    std::int32_t count() const { return static_cast<std::int32_t>(words[0]); }
    void clear() {
        remove();
        words.assign(kOutlineStart, 0.0f);
        rectangle = false;
    }
    // Takes away the temporary element but keeps the words, so that a finished outline can still
    // be applied; clear() empties both.
    void remove() {
        if (element.number == 0) return;
        draw(1, element);
        Status st = 0;
        MS_elem_DeleteElement(element, st);
        element = ElementHandle{};
    }
    // Copies the float bit patterns into the 32-bit words an element stores, without converting
    // them. n must not exceed words.size().
    std::vector<std::uint32_t> payload(std::size_t n) const {
        std::vector<std::uint32_t> d(n);
        std::memcpy(d.data(), words.data(), 4 * n);
        return d;
    }
    // Stores the whole buffer, unused words included, so that later points can be written into the
    // same element in place. If storing fails the handle is zero: the outline lives on in the
    // buffer, undisplayed, and the next append tries again.
    void store() {
        std::int16_t spec[8] = {kOutlineType, 0, 1, 0, 0, 0, 0, 0};
        const auto d = payload(words.size());
        std::uint16_t serial = 0;
        Status st = 0;
        MS_elem_StoreElementQuiet(spec, static_cast<std::int16_t>(d.size()), d.data(), serial, element, st);
        if (st != 0) element = ElementHandle{};
    }
    void show() {
        if (element.number == 0) return;
        draw(0, element);
        MS_elem_SetMarkFlag(2, element);
    }
    // Appends a point, growing the buffer (and storing its element anew) when
    // fewer than 4 words would be left.
    void append(const float p[2]) {
        const std::size_t used = 1 + 2 * static_cast<std::size_t>(count());
        // With 101 words, 47 points use 95 and leave exactly 4 after the next point, which still
        // fits. At 48 points only 2 would be left, so the buffer grows to 201. The old element has
        // the old length, so it is removed here and the zero handle makes the code below store a
        // longer one. The spare words also leave room for the closing point.
        if (words.size() - used - 2 < 4) {
            words.resize(words.size() + kOutlineStep, 0.0f);
            remove();
        }
        words[used] = p[0];
        words[used + 1] = p[1];
        words[0] = static_cast<float>(count() + 1);
        if (element.number == 0) {
            store();
        } else {
            draw(1, element);
            const auto d = payload(used + 2);
            MS_elem_WriteData(element, static_cast<int>(d.size()), 0, d.data());
        }
        show();
    }
    // Needs at least one point. Only the count is rewritten: going from 3 to 2 leaves the third
    // point's coordinates behind in the buffer, where the next append overwrites them.
    void dropLast() {
        words[0] = static_cast<float>(count() - 1);
        draw(1, element);
        const std::uint32_t c = payload(1)[0];
        MS_elem_WriteData(element, 1, 0, &c);
        show();
    }
};

// The model point of a window point of the view window, and back.
bool toWindow(std::int32_t window, const float model[2], float out[2]) {
    std::array<float, 3> w{};
    // The window is selected first because the conversion works on the selected window; it stays
    // selected afterwards. A result that is not finite counts as a failure, as it could not serve
    // as a corner.
    if (GW_win_Select(GW_WINDOW_BASE + window) != GW_OK ||
        GW_conv_Point(GwSpace::world, GwSpace::window, {model[0], model[1], 0}, w) != GW_OK)
        return false;
    out[0] = w[0];
    out[1] = w[1];
    return std::isfinite(out[0]) && std::isfinite(out[1]);
}
bool toModel(std::int32_t window, const float win[2], float out[2]) {
    std::array<float, 3> m{};
    if (GW_win_Select(GW_WINDOW_BASE + window) != GW_OK ||
        GW_conv_Point(GwSpace::window, GwSpace::world, {win[0], win[1], 0}, m) != GW_OK)
        return false;
    out[0] = m[0];
    out[1] = m[1];
    return std::isfinite(out[0]) && std::isfinite(out[1]);
}

// The opposite corner of a rectangle from its first corner: dragged with
// the rubber band in the current view window, else the next point given.
// false when the operator gave none.
bool oppositeCorner(const float first[2], float second[2], std::int16_t& cls) {
    std::int32_t window = -1;
    UIT_smenu_GetCurrentButton(window);
    float start[2], box[4];
    if (window > 0 && toWindow(window, first, start)) {
        UIT_area_DrawCursor(1);
        // For example, a drag from (100, 100) to (40, 160) gives the box 40, 100, 100, 160. In x
        // the edge 40 is farther from the start than 100, in y 160 is farther than 100, so the
        // corner is (40, 160).
        const std::int32_t r = UIT_area_EchoAtPoint(window, start, box);
        UIT_area_DrawCursor(0);
        // The box comes back ordered: the opposite corner is the edge of
        // each axis that the drag moved away from the first corner.
        const float corner[2] = {std::fabs(box[0] - start[0]) > std::fabs(box[2] - start[0]) ? box[0] : box[2],
                                 std::fabs(box[1] - start[1]) > std::fabs(box[3] - start[1]) ? box[1] : box[3]};
        if (r == 0 && toModel(window, corner, second)) return true;
    }
    // Reached without a current view window, or when the drag or a conversion fails. Only this
    // path writes cls; after a successful drag it still holds the event of the first corner.
    cls = wait(kMaskCorner);
    return eventPoint(cls, second);
}

}  // namespace

std::int32_t RAS_cmd_ImageContains(const ElementHandle& h, const float point[2]) {
    float box[4];
    if (!RAS_cmd_ImageBox(h, box)) return 0;
    return point[0] >= box[0] && point[0] <= box[2] && point[1] >= box[1] && point[1] <= box[3] ? 1 : 0;
}

// Fills box as smallest x, smallest y, largest x, largest y. The frame starts at its top left and
// rows run downwards, so the lower edge is the top less the height: left 10, top 20, 200 columns
// and 100 rows of 0.05 give 10, 15, 20, 20.
bool RAS_cmd_ImageBox(const ElementHandle& h, float box[4]) {
    RasterImage im;
    ImageFrame f;
    if (!RAS_image_Read(h, im) || !RAS_region_Frame(im, f)) return false;
    box[0] = static_cast<float>(f.left);
    box[1] = static_cast<float>(f.top - f.rows * f.perPixelY);
    box[2] = static_cast<float>(f.left + f.width * f.perPixelX);
    box[3] = static_cast<float>(f.top);
    return true;
}

namespace {

// Walks the raster elements of the current container's 2000s chain.
template <class F>
void eachRaster(F f) {
    // Held by a local object, so the guard ends on the early return as well as at the end of the
    // chain.
    const ScanStateGuard keep;
    MS_scan_SetClasses(6, 0, 0, 0, 0, 0, 0, 0, 0);
    ElementHandle at, next;
    // An empty handle asks for the first element; each later call continues from the element just
    // visited. The callback returns true to go on and false to stop the walk.
    for (MS_cont_NextElement({}, next); next.number != 0; MS_cont_NextElement(at, next)) {
        at = next;
        std::int16_t type = 0, subtype = 0, flag = 0, len = 0;
        MS_elem_GetType(at, type, subtype, flag, len);
        if (type == etype::raster && !f(at)) return;
    }
}

}  // namespace

void RAS_cmd_FindOnlyRaster(ElementHandle& h) {
    h = ElementHandle{};
    int found = 0;
    ElementHandle first;
    eachRaster([&](const ElementHandle& e) {
        if (++found == 1) first = e;
        // The walk stops at the second raster, since two already rule out a single answer; h then
        // stays {0, 0}.
        return found < 2;
    });
    if (found == 1) h = first;
}

void RAS_cmd_FindRasterAt(ElementHandle& h, const float point[2]) {
    // Testing the current image first keeps the choice stable where images overlap: another image
    // earlier in the chain does not replace it.
    if (h.number != 0 && RAS_cmd_ImageContains(h, point)) return;
    eachRaster([&](const ElementHandle& e) {
        if (!RAS_cmd_ImageContains(e, point)) return true;
        h = e;
        return false;
    });
}

std::int32_t RAS_cmd_Move() {
    SES_msg_ClearLine(2);
    SES_msg_ClearLine(3);
    ElementHandle raster;
    RAS_cmd_FindOnlyRaster(raster);
    std::int16_t cls = EV_LOCATOR;
    // Skipped when the container has exactly one raster. Otherwise the operator is asked until a
    // raster element is picked; an event of another class ends the tool and is handed on in
    // INPEVT.
    while (raster.number == 0) {
        SES_msg_Show(kMsgPick);
        cls = wait(kMaskPick);
        if (cls != EV_LOCATOR) {
            INPEVT.cls = cls;
            return cls;
        }
        ElementHandle h, picked;
        std::int16_t type[2] = {}, pickedType[2] = {};
        float at[2] = {};
        MS_input_ResolveLocator(h, type, picked, pickedType, at);
        if (picked.number != 0 && pickedType[0] == etype::raster) raster = picked;
    }

    std::int16_t option = 1;
    Outline outline;
    ElementHandle copy;
    bool running = true;
    while (running) {
        // A new pass.
        outline.clear();
        SES_msg_Erase(0);
        SES_msg_ShowOnLine(kMenuTool, option);
        SES_msg_ClearLine(2);
        SES_msg_Show(kMsgOutline);
        SES_msg_ShowOnLine(kMenuDone, 0);
        // A copy still held from the last pass is deleted before a new one begins. A copy that
        // became an element of its own has had its handle cleared after RAS_region_Apply and is
        // not touched here.
        if (copy.number != 0) {
            RAS_image_Delete(copy);
            copy = ElementHandle{};
        }
        bool finish = false;
        // This loop is left in three ways: finish set applies the outline, running cleared ends
        // the tool, and neither starts a new pass with an empty outline and the current option.
        for (;;) {
            cls = wait(kMaskOutline);
            if (cls == EV_NODATA && outline.count() == 0) {
                // A rectangle from its first corner.
                SES_msg_Show(kMsgFirstCorner);
                float first[2] = {0, 0};
                bool have = false;
                while (!have) {
                    cls = wait(kMaskCorner);
                    if (cls == EV_FKEY) break;
                    if (cls != EV_LOCATOR && cls != EV_PICK) break;
                    have = eventPoint(cls, first);
                }
                if (!have) {
                    std::int16_t group = 0, number = 0;
                    SES_input_GetLastKey(group, number);
                    if (cls == EV_FKEY && group == kMenuTool) {
                        option = number;
                        break;  // a new pass
                    }
                    running = false;
                    break;
                }
                SES_msg_Show(kMsgOppositeCorner);
                float second[2] = {0, 0};
                if (!oppositeCorner(first, second, cls)) {
                    running = false;
                    break;
                }
                // The five points close the rectangle: corners (2, 1) and (6, 4) give (2, 1), (6,
                // 1), (6, 4), (2, 4), (2, 1). They go straight into the buffer with no temporary
                // element, so the rectangle needs no closing step later.
                const float pts[5][2] = {{first[0], first[1]},
                                         {second[0], first[1]},
                                         {second[0], second[1]},
                                         {first[0], second[1]},
                                         {first[0], first[1]}};
                outline.words.assign(kOutlineStart, 0.0f);
                outline.words[0] = 5;
                for (int i = 0; i < 5; ++i) {
                    outline.words[static_cast<std::size_t>(1 + 2 * i)] = pts[i][0];
                    outline.words[static_cast<std::size_t>(2 + 2 * i)] = pts[i][1];
                }
                outline.rectangle = true;
                finish = true;
                break;
            }
            if (cls == EV_NODATA) {
                outline.dropLast();
                // With the last point taken back, a new pass brings back the first message and the
                // tool menu.
                if (outline.count() == 0) break;  // a new pass
                continue;
            }
            if (cls == EV_FKEY) {
                std::int16_t group = 0, number = 0;
                SES_input_GetLastKey(group, number);
                // Key 3 means two things: in the tool menu it leaves the tool, in the finish menu
                // it completes the outline. The other keys of both menus choose an option and
                // start a new pass, which drops the points entered so far.
                if ((group == kMenuTool || group == kMenuFinish) && number == 3) {
                    if (group == kMenuFinish) {
                        finish = true;
                        break;
                    }
                    running = false;
                    break;
                }
                if (group == kMenuTool || group == kMenuFinish) {
                    option = number;
                    break;
                }
                if (group == kMenuDone) {
                    running = false;
                    break;
                }
                continue;
            }
            if (cls == EV_COMMAND || cls == SES_EVENT_ENDED) {
                running = false;
                break;
            }
            float p[2] = {0, 0};
            if (!eventPoint(cls, p)) continue;
            outline.append(p);
            SES_msg_ClearLine(2);
            SES_msg_Show(kMsgNextPoint);
            // From the third point on, the fewest that can enclose an area, the finish menu
            // replaces the tool menu.
            if (outline.count() >= 3) {
                SES_msg_Erase(kMenuTool);
                SES_msg_ShowOnLine(kMenuFinish, option);
            } else {
                SES_msg_ShowOnLine(kMenuDone, 0);
            }
        }
        if (!finish) continue;

        // Finish the outline and apply it.
        outline.remove();
        if (!outline.rectangle) {
            const std::int32_t n = outline.count();
            const float* w = outline.words.data();
            if (n >= 1 && (w[1 + 2 * (n - 1)] != w[1] || w[2 + 2 * (n - 1)] != w[2])) {
                // Copied before the resize, which may move the buffer and leave w dangling. An
                // open outline of 3 points gets its first point again in words 7 and 8, and the
                // count becomes 4; one whose last point equals the first exactly is left alone.
                const float back[2] = {w[1], w[2]};
                if (outline.words.size() < static_cast<std::size_t>(3 + 2 * n)) outline.words.resize(3 + 2 * n, 0.0f);
                outline.words[static_cast<std::size_t>(1 + 2 * n)] = back[0];
                outline.words[static_cast<std::size_t>(2 + 2 * n)] = back[1];
                outline.words[0] = static_cast<float>(n + 1);
            }
        }
        const std::int32_t r = RAS_region_Apply(raster, copy, outline.words.data(), outline.rectangle, option, cls);
        if (r == kRegionNewElement) {
            option = 1;
            // The handle is dropped without deleting the element, so that neither the next pass
            // nor the end of the tool removes what was just made.
            copy = ElementHandle{};
            continue;
        }
        if (r == kRegionFailed) {
            SES_msg_Show(kMsgTurnFailed);
            continue;
        }
        // A key of the apply menu carries its number into the next pass as the option; any other
        // event ends the tool.
        std::int16_t group = 0, number = 0;
        if (cls == EV_FKEY) SES_input_GetLastKey(group, number);
        if (cls == EV_FKEY && group == kMenuApply) {
            option = number;
            continue;
        }
        running = false;
    }
    // Passes left with running cleared skip the removal made before applying, so the temporary
    // outline and any copy still held are cleaned up here.
    outline.remove();
    if (copy.number != 0) RAS_image_Delete(copy);
    SES_msg_Erase(0);
    INPEVT.cls = cls;
    return cls;
}
