// plot/ovl.cpp — what a sheet plots beside its base drawing: overlays, the
// format drawing and the turn of a rotated plot.
#include "plot/ovl.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <utility>
#include <vector>

#include "common/le.h"
#include "defaults/record.h"
#include "display/colour.h"
#include "display/draw.h"
#include "display/ext.h"
#include "display/seg.h"
#include "display/draw_style.h"
#include "display/win.h"
#include "files/cur.h"
#include "files/dir.h"
#include "files/head.h"
#include "files/path.h"
#include "platform/regist.h"
#include "plot/cat.h"
#include "plot/dev.h"
#include "plot/job.h"
#include "plot/msg.h"
#include "plot/vec.h"
#include "session/start.h"
#include "store/attr.h"
#include "store/cont.h"
#include "store/elem.h"
#include "store/mat.h"
#include "store/model.h"
#include "store/scan.h"
#include "toolkit/obj.h"

PlotOverlayTable PLOTOVERLAYS;

namespace {

constexpr const char* kReservedPlotterName = "SCREEN";

int markFromDirectory(const PlotDrawingEntry& e) {
    std::uint8_t entry[kDrawingEntryBytes];
    PLT_job_EntryOf(e, entry);
    std::uint8_t found[kDrawingEntryBytes];
    if (DWF_dir_FindDrawing(DWF_path_LocatorOf(entry), e.id, found) != 0) return 0;
    return dwent::word(found, kEntryOMarkOffset) != 0;
}
PlotOverlayMark g_mark = markFromDirectory;

// An overlay just loaded takes the base drawing's colours: the record goes
// into its model and the drawing colours are loaded from it.
void keepColours() {
    const auto& c = PLOTOVERLAYS.colours;
    if (c.empty()) return;
    ElementHandle h{};
    Status st = 0;
    MS_model_StoreColourRecord(static_cast<int>(c.size()), c.data(), h, st);
    if (st == 0) DSP_colour_LoadDrawingColours();
}

std::uint16_t g_plotModel = kWorkModelNumber;

// The sheet the last frame was computed for, for its format drawing.
struct Sheet {
    bool valid = false;
    PlotSheetArea area;
};
Sheet g_sheet;

std::string trimmed(const char* text, std::size_t n) {
    std::string s(text, strnlen(text, n));
    while (!s.empty() && (s.back() == ' ' || s.back() == '\0')) s.pop_back();
    return s;
}

std::string entryName(const PlotDrawingEntry& e) {
    return std::string(1, e.drive ? e.drive : ' ') + ":" + e.directory + " " + e.field + " " + e.id;
}

void setText(char* out, std::size_t size, const std::string& value) {
    std::memset(out, 0, size);
    std::memcpy(out, value.data(), std::min(value.size(), size - 1));
}

// The plotter the settings name, unless it is the reserved screen plotter.
bool findPlotter(const PlotSettings& s, PlotterEntry& plotter) {
    const std::string name = trimmed(s.plotterName, sizeof s.plotterName);
    if (name.empty() || name == kReservedPlotterName) return false;
    int number = s.plotterNumber;
    return PLT_cat_Find(name.c_str(), number, plotter) == 0;
}

double currentModelScale() {
    float unit = 1;
    MS_model_GetScale(unit);
    return unit > 0 && std::isfinite(unit) ? unit : 1.0;
}

}  // namespace

void PLT_job_FreeOverlays() {
    PLOTOVERLAYS.records.clear();
    PLOTOVERLAYS.colours.clear();
    PLOTOVERLAYS.current = -1;
}

int PLT_job_CompareOverlayOrder(const void* a, const void* b) {
    const auto* ra = static_cast<const std::uint8_t*>(a);
    const auto* rb = static_cast<const std::uint8_t*>(b);
    return static_cast<int>(le::s16(ra + dlrow::order)) - static_cast<int>(le::s16(rb + dlrow::order));
}

void PLT_job_SetOverlayMarkLookup(PlotOverlayMark lookup) { g_mark = lookup ? lookup : markFromDirectory; }

int PLT_job_ReadOverlayTable(const PlotDrawingEntry& entry) {
    PLT_job_FreeOverlays();
    if (!g_mark(entry)) return 0;
    const int count = std::max<int>(0, DSP_dlist_StoredCount());
    for (int n = 1; n <= count; ++n) {
        std::array<std::uint8_t, kDisplayListEntryBytes> r{};
        if (DSP_dlist_ReadStoredEntry(n, r.data()) != 0) break;
        PLOTOVERLAYS.records.push_back(r);
    }
    if (!PLOTOVERLAYS.records.empty()) {
        // The base drawing's colours, kept for its overlays.
        std::vector<std::uint32_t> words(kColourRecordWords);
        int n = 0;
        MS_model_ReadColourRecord(kColourRecordWords, words.data(), n);
        words.resize(static_cast<std::size_t>(std::clamp(n, 0, kColourRecordWords)));
        PLOTOVERLAYS.colours = std::move(words);
    }
    return static_cast<int>(PLOTOVERLAYS.records.size());
}

void PLT_job_DrawModel() {
    const std::int32_t saved = DisplayTarget;
    DisplayTarget = 1;
    // Fills and faces are plotted whether or not a screen was started (the
    // session's graphics start turns them on; a batch run never starts one).
    const std::int32_t fills = DISPLAYSWITCHES.fills;
    DISPLAYSWITCHES.fills = 1;
    // The walk takes every chain of the container, whatever the command
    // around the plot has chosen; the model's scan state comes back after.
    const int row = MS_model_GetCurrentRow();
    MS_scan_PushPop(1);
    MS_scan_SetClasses(1, 2, 3, 4, 5, 6, 7, 0, 0);
    // The model's picture belongs to the plot window, not to the screen's
    // windows; what a pass leaves there goes before the next pass.
    const std::int32_t root = SEGCONTEXT.root;
    SEGCONTEXT.root = kPlotWindowObject;
    ElementHandle h{};
    std::int16_t drawn = 0;
    DSP_draw_Element(1, 0, h, drawn);
    if (PLOTOUT.passCount > 1) UIT_obj_DetachAllModels(kPlotWindowObject);
    SEGCONTEXT.root = root;
    const int after = MS_model_GetCurrentRow();
    if (after != row) MS_model_Select(row);
    MS_scan_PushPop(2);
    if (after != row) MS_model_Select(after);
    DISPLAYSWITCHES.fills = fills;
    DisplayTarget = saved;
}

int PLT_job_PlotOverlays(const PlotDrawingEntry& base, const std::string& jobFile) {
    auto& t = PLOTOVERLAYS.records;
    // A stable sort: overlays of equal display order keep their stored order.
    std::stable_sort(t.begin(), t.end(), [](const auto& a, const auto& b) {
        return PLT_job_CompareOverlayOrder(a.data(), b.data()) < 0;
    });
    int plotted = 0;
    // The table is copied: loading an overlay must not take it away.
    const auto records = t;
    for (std::size_t i = 0; i < records.size() && !PLOTOUT.stopped; ++i) {
        const auto& r = records[i];
        if (le::s16(r.data() + dlrow::plotted) == 0) continue;
        PlotDrawingEntry e = base;
        e.role = 1;
        std::memcpy(e.id, r.data() + dlrow::id, 20);
        e.id[20] = 0;
        if (PLT_job_LoadDrawing(e) != 0) {
            if (PLOTOUT.currentPass == 0) PLT_msg_Print(100, entryName(e).c_str());
            continue;
        }
        keepColours();
        PLOTOVERLAYS.current = static_cast<int>(i);
        if (PLOTOUT.currentPass == 0) PLT_job_AppendLine(jobFile, ("Overlay " + entryName(e)).c_str());
        PLT_job_DrawModel();
        ++plotted;
    }
    PLOTOVERLAYS.current = -1;
    return plotted;
}

bool PLT_job_SheetArea(const OutputDevice& d, const PlotSettings& settings, double modelScale, PlotSheetArea& a) {
    if (!(modelScale > 0) || !std::isfinite(modelScale)) modelScale = 1;
    PlotterEntry plotter;
    const bool found = findPlotter(settings, plotter) && plotter.unitFactor > 0;
    const double factor = found ? modelScale / plotter.unitFactor : 1.0;
    // The origin is the area's lower right corner; a plotter of the catalogue
    // gives the paper's size.
    a.width = found ? factor * plotter.width : settings.width;
    a.height = found ? factor * plotter.height : settings.height;
    a.x0 = settings.xOrigin - a.width;
    a.y0 = settings.yOrigin;
    if (found && settings.formatSwitch == 0 && plotter.formatFlag) {
        // A sheet with a format drawing: the plotter's plotting area, unscaled.
        const double scale = settings.scale > 0 && !d.ignoreScale ? settings.scale : 1.0;
        const double f = factor / scale;
        a.x0 = plotter.xMin * f + settings.xOrigin;
        a.y0 = plotter.yMin * f + settings.yOrigin;
        a.width = (plotter.xMax - plotter.xMin) * f;
        a.height = (plotter.yMax - plotter.yMin) * f;
    }
    // A fitted plot keeps its margins on the paper, outside the area; one at
    // its scale has them in drawing units at that scale.
    const double sheetScale = settings.scale > 0 && std::isfinite(settings.scale) ? settings.scale : 1.0;
    for (int i = 0; i < 4; ++i)
        a.margins[i] = d.fitToPaper ? 0.0 : d.margins[static_cast<std::size_t>(i)] * modelScale / sheetScale;
    a.rotation = settings.rotation;
    return a.width > 0 && a.height > 0 && std::isfinite(a.width) && std::isfinite(a.height);
}

void PLT_job_TurnFrame(const OutputDevice& d, const PlotSettings& settings, double modelScale) {
    PLOTOUT.turned = 0;
    g_sheet.valid = PLT_job_SheetArea(d, settings, modelScale, g_sheet.area);
    const PlotSheetArea& a = g_sheet.area;
    if (!g_sheet.valid || a.rotation == 0 || !std::isfinite(a.rotation)) return;
    // The widened area's lower left corner is the pivot; the turned area's
    // lowest corner goes where the unturned corner lay, so that the turned
    // extent fills the frame the scale was fitted to.
    const double c = std::cos(a.rotation), s = std::sin(a.rotation);
    const double lx = a.x0 - a.margins[0], ly = a.y0 - a.margins[1];
    const double W = a.width + a.margins[0] + a.margins[2], H = a.height + a.margins[1] + a.margins[3];
    const double cx[4] = {0, W, W, 0}, cy[4] = {0, 0, H, H};
    double mx = 1e300, my = 1e300;
    for (int i = 0; i < 4; ++i) {
        mx = std::min(mx, cx[i] * c - cy[i] * s);
        my = std::min(my, cx[i] * s + cy[i] * c);
    }
    PLOTOUT.turned = 1;
    PLOTOUT.turnCos = c;
    PLOTOUT.turnSin = s;
    PLOTOUT.turnPivot[0] = lx;
    PLOTOUT.turnPivot[1] = ly;
    PLOTOUT.turnShift[0] = mx;
    PLOTOUT.turnShift[1] = my;
}

int PLT_job_PlotFormatDrawing(const PlotDrawingEntry& entry, PlotSettings& settings, const std::string& jobFile) {
    PlotterEntry plotter;
    if (!findPlotter(settings, plotter)) return 0;
    std::memcpy(settings.plotterName, plotter.name.data(), std::min<std::size_t>(plotter.name.size(), 19));
    if (settings.formatSwitch != 0 || !plotter.formatFlag || !g_sheet.valid || !(plotter.unitFactor > 0)) return 0;
    std::string id = plotter.name.substr(0, 20);
    for (char& ch : id) ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
    id.resize(20, ' ');
    // The three places, in turn.
    const char* fieldSetting = C_regist_GetKey("KVDRAFT_PLOT_FORMAT_FIELD");
    const char* dirSetting = C_regist_GetKey("KVDRAFT_PLOT_FORMAT_DIRECTORY");
    const std::string field = fieldSetting && *fieldSetting ? fieldSetting : "format";
    const std::string dir = dirSetting && *dirSetting ? dirSetting : "frmt";
    struct Place {
        char drive;
        std::string directory, field;
    };
    const Place places[] = {
        {DEFAULTS.plot_format_drive, trimmed(DEFAULTS.plot_format_group, 4), trimmed(DEFAULTS.plot_format_user, 6)},
        {entry.drive, trimmed(entry.directory, 4), field},
        {entry.drive, dir, field},
    };
    PlotDrawingEntry e;
    bool loaded = false;
    for (const Place& p : places) {
        if (!std::isalpha(static_cast<unsigned char>(p.drive)) || p.directory.empty() || p.field.empty()) continue;
        e = PlotDrawingEntry{};
        e.role = 1;
        e.drive = static_cast<char>(std::toupper(static_cast<unsigned char>(p.drive)));
        setText(e.directory, sizeof e.directory, p.directory);
        setText(e.field, sizeof e.field, p.field);
        setText(e.id, sizeof e.id, id);
        if (PLT_job_LoadDrawing(e) == 0) {
            loaded = true;
            break;
        }
    }
    if (!loaded) {
        if (PLOTOUT.currentPass == 0) PLT_msg_Print(101, id.c_str());
        return 1;
    }
    // The sheet's frame on the device: its area's corners through the
    // sheet's (maybe turned) mapping.
    const PlotSheetArea& a = g_sheet.area;
    const float xs[4] = {static_cast<float>(a.x0), static_cast<float>(a.x0 + a.width), static_cast<float>(a.x0 + a.width),
                         static_cast<float>(a.x0)};
    const float ys[4] = {static_cast<float>(a.y0), static_cast<float>(a.y0), static_cast<float>(a.y0 + a.height),
                         static_cast<float>(a.y0 + a.height)};
    float bx0 = 1e30f, by0 = 1e30f, bx1 = -1e30f, by1 = -1e30f;
    for (int i = 0; i < 4; ++i) {
        float x = 0, y = 0;
        PLT_vec_ToDevice(xs[i], ys[i], x, y);
        bx0 = std::min(bx0, x), by0 = std::min(by0, y), bx1 = std::max(bx1, x), by1 = std::max(by1, y);
    }
    // The format drawing's plotting area in its own units fills that frame, unturned.
    const double f = currentModelScale() / plotter.unitFactor;
    const double fx0 = plotter.xMin * f, fy0 = plotter.yMin * f;
    const double fw = (plotter.xMax - plotter.xMin) * f, fh = (plotter.yMax - plotter.yMin) * f;
    if (!(fw > 0) || !(fh > 0)) return 0;
    const double k = std::min((bx1 - bx0) / fw, (by1 - by0) / fh);
    if (!(k > 0) || !std::isfinite(k)) return 0;
    const PlotOutputState saved = PLOTOUT;
    const OutputDevice* d = PLT_dev_Current();
    const double out = PLT_vec_OutputScale();
    PLOTOUT.turned = 0;
    PLOTOUT.xScale = PLOTOUT.yScale = static_cast<float>(k / out);
    PLOTOUT.xOffset = static_cast<float>(bx0 - fx0 * k - (d ? d->paperOriginX : 0));
    PLOTOUT.yOffset = static_cast<float>(by0 - fy0 * k - (d ? d->paperOriginY : 0));
    if (PLOTOUT.currentPass == 0) PLT_job_AppendLine(jobFile, ("Format " + entryName(e)).c_str());
    PLT_job_DrawModel();
    // The sheet's mapping again; what the format drawing added (extent, pens) stays.
    PLOTOUT.turned = saved.turned;
    PLOTOUT.xScale = saved.xScale, PLOTOUT.yScale = saved.yScale;
    PLOTOUT.xOffset = saved.xOffset, PLOTOUT.yOffset = saved.yOffset;
    return 0;
}

namespace {

// Lines drawn "far on both sides" (construction lines) end this many drawing
// units out, times the drawing unit when that exceeds 1: they cross the
// whole sheet and are clipped to it, so they do not count for its extents.
constexpr double kFarLineLength = 10000.0;

// What the far-line test read of an element: its attributes, its payload
// length and, for a line of a few words read whole, the payload.
struct Read {
    std::int16_t A[kAttributeWords] = {};
    std::int16_t len = 0;
    bool held = false;  // words holds the line's len words
    std::uint32_t words[kExtShortPayload] = {};
};

// The length beyond which a line's end lies far out (the drawing unit read
// once a walk).
double farLength() {
    float unit = 1;
    MS_model_GetScale(unit);
    return kFarLineLength * std::max(1.0, static_cast<double>(unit)) * 0.999;
}

// Whether the element (whose attributes, length and short payload this
// reads into r) is a far line, the far length given.
bool farLine(const ElementHandle& h, double far, Read& r) {
    r.held = false;
    MS_attr_GetAttributes(h, r.A, r.len);
    if (r.A[0] != 2 || r.len < 5) return false;
    // The line's two ends along it: words 3 and 4 of its data. A short line
    // is read whole, for its extents too (a read fails for the element, not
    // for the words asked).
    std::uint32_t ends[2] = {};
    if (r.len <= kExtShortPayload) {
        if (MS_elem_ReadData(h, r.len, 0, r.words) != 0) return false;
        r.held = true;
        ends[0] = r.words[3];
        ends[1] = r.words[4];
    } else if (MS_elem_ReadData(h, 2, 3, ends) != 0) {
        return false;
    }
    float t0 = 0, t1 = 0;
    std::memcpy(&t0, &ends[0], sizeof t0);
    std::memcpy(&t1, &ends[1], sizeof t1);
    return !(std::fabs(t0) < far) || !(std::fabs(t1) < far);
}

// The container's next element that is not a far line, with what the test
// read of it.
void nextNotFar(const ElementHandle& current, ElementHandle& next, double far, Read& r) {
    MS_cont_NextElement(current, next);
    const ElementHandle start = next;
    std::int64_t limit = -1;  // found when a far line is met
    for (std::int64_t steps = 0; next.number != 0 && farLine(next, far, r); ++steps) {
        if (limit < 0) limit = std::max<std::int64_t>(MS_cont_WalkStepLimit(), 1) + 1;
        ElementHandle after{};
        MS_cont_NextElement(next, after);
        if (after == start || steps >= limit) after.number = 0;
        next = after;
    }
}

// The extents of the current container's elements but its far lines, added
// to total: the display's extent walk (DSP_ext_ElementExtents) over them,
// each element's attributes (and a short line's payload) read once for the
// test and the extents.
void widen(ExtentBox& total) {
    ExtentWalker w;
    w.modelRow = static_cast<std::int16_t>(MS_model_GetCurrentRow());
    ExtentBox b;
    float m[16];
    MS_mat_SetIdentity(m);
    const double far = farLength();
    Read r, nextR;
    ElementHandle first{};
    nextNotFar({static_cast<std::uint16_t>(w.modelRow), 0}, first, far, r);
    const std::int64_t maxSteps = std::max<std::int64_t>(MS_cont_WalkStepLimit(), 1) + 1;
    ElementHandle cur = first;
    for (std::int64_t steps = 0; cur.number != 0 && steps < maxSteps; ++steps) {
        DSP_ext_AddElementOf(w, m, cur, r.A, r.len, b, r.held ? r.words : nullptr);
        ElementHandle next{};
        nextNotFar(cur, next, far, nextR);
        if (next == first) break;
        cur = next;
        std::swap(r, nextR);
    }
    if (b.xmin > b.xmax || b.ymin > b.ymax) return;
    total.xmin = std::min(total.xmin, b.xmin);
    total.ymin = std::min(total.ymin, b.ymin);
    total.xmax = std::max(total.xmax, b.xmax);
    total.ymax = std::max(total.ymax, b.ymax);
}

// The view slots: seven records of four floats (x, y, angle, scale).
constexpr int kViewRecords = 7;

// A view record with a positive scale places the fitted area: its scale, the
// rotation back by its angle, and the origin (the area's lower right corner)
// of the area centred on the record's point and turned by the angle.
void applyView(int view, PlotSettings& s) {
    ElementHandle h{};
    Status st = 0;
    MS_model_EnsureGridElement(h, st);
    if (st != 0) return;
    std::uint32_t words[4] = {};
    if (MS_elem_ReadData(h, 4, 4 * (view - 1), words) != 0) return;
    float r[4];
    std::memcpy(r, words, sizeof r);
    if (!(r[3] > 0) || !std::isfinite(r[3]) || !std::isfinite(r[0]) || !std::isfinite(r[1]) || !std::isfinite(r[2]))
        return;
    const double c = std::cos(r[2]), sn = std::sin(r[2]);
    const double hx = 0.5 * s.width, hy = -0.5 * s.height;
    s.rotation = -r[2];
    s.scale = r[3];
    s.xOrigin = static_cast<float>(r[0] + hx * c - hy * sn);
    s.yOrigin = static_cast<float>(r[1] + hx * sn + hy * c);
}

}  // namespace

int PLT_job_FitOverlays(const PlotDrawingEntry& entry, PlotSettings& settings, int view) {
    ExtentBox box;
    widen(box);
    if (PLT_job_ReadOverlayTable(entry) > 0) {
        const auto records = PLOTOVERLAYS.records;
        for (const auto& r : records) {
            if (le::s16(r.data() + dlrow::plotted) == 0) continue;
            PlotDrawingEntry e = entry;
            e.role = 1;
            std::memcpy(e.id, r.data() + dlrow::id, 20);
            e.id[20] = 0;
            if (PLT_job_LoadDrawing(e) == 0) {
                keepColours();
                widen(box);
            }
        }
        // The base drawing again, with its overlay table.
        if (PLT_job_LoadDrawing(entry) != 0) return -1;
        PLT_job_ReadOverlayTable(entry);
    }
    if (!(box.xmin <= box.xmax) || !(box.ymin <= box.ymax)) return -1;
    double x0 = box.xmin, x1 = box.xmax, y0 = box.ymin, y1 = box.ymax;
    // A box without width or height (one line along an axis, one point) is
    // made square around its middle, so it still has an area to fit.
    const double side = std::max({x1 - x0, y1 - y0, 1.0});
    if (!(x1 - x0 > 0)) x0 -= side / 2, x1 += side / 2;
    if (!(y1 - y0 > 0)) y0 -= side / 2, y1 += side / 2;
    settings.flags = 1;
    settings.scale = 1.0f;
    settings.auxFactor = 1.0f;
    settings.plotterNumber = 99;
    std::memset(settings.plotterName, 0, sizeof settings.plotterName);
    std::memset(settings.plotterName, ' ', 19);
    settings.formatSwitch = 0;
    settings.xOrigin = static_cast<float>(x1);
    settings.yOrigin = static_cast<float>(y0);
    settings.height = static_cast<float>(y1 - y0);
    settings.width = static_cast<float>(x1 - x0);
    if (view >= 1 && view <= kViewRecords) applyView(view, settings);
    return 0;
}

PlotSettings PLT_job_FrameListPlot(OutputDevice& d, const PlotDrawingEntry& entry, int view) {
    PlotSettings s = PLT_set_Unpack(DWF_head_StateBlock() + kPlotSettingsHeaderOffset);
    PLT_job_FitOverlays(entry, s, view);
    const double unit = currentModelScale();
    const PlotSettings framed = s;
    PLT_job_ComputeFrame(d, 0, s, unit);
    PLT_job_TurnFrame(d, framed, unit);
    return s;
}

void PLT_job_PlotSheetExtras(const PlotDrawingEntry& entry, PlotSettings& settings, bool listPlot,
                             const std::string& jobFile) {
    if (PLT_job_ReadOverlayTable(entry) > 0) PLT_job_PlotOverlays(entry, jobFile);
    if (!listPlot && !PLOTOUT.stopped) PLT_job_PlotFormatDrawing(entry, settings, jobFile);
}

std::uint16_t PLT_job_PlotModelNumber() { return g_plotModel; }

void PLT_job_SaveProgramState(PlotProgramState& st) {
    DSP_colour_SaveDrawingColours();
    const int work = MS_model_GetWorkRow();
    const ModelTableRow* w = MS_model_Row(work);
    st.workNumber = w ? static_cast<std::int16_t>(w->number) : 0;
    st.viewRow = DSP_dlist_GetMode() != 0 && DISPLIST.listModelRow > 0 ? DISPLIST.listModelRow : work;
    if (st.viewRow > 0) MS_model_ViewStateSlots(1, st.viewRow);
    st.drawingIds.assign(CURDRAWING, CURDRAWING + kDrawingEntryBytes);
    MS_model_SaveSessionState(1);
    st.saved = true;
    g_plotModel = kPlotModelNumber;
}

void PLT_job_RestoreProgramState(PlotProgramState& st) {
    g_plotModel = kWorkModelNumber;
    if (!st.saved) return;
    MS_model_Delete(kPlotModelNumber);
    MS_model_SaveSessionState(2);
    std::int16_t status = 0;
    SES_start_ApplySettings(2, &status);
    if (st.drawingIds.size() == kDrawingEntryBytes) std::memcpy(CURDRAWING, st.drawingIds.data(), kDrawingEntryBytes);
    if (st.workNumber > 0) MS_model_SetRole(static_cast<std::uint16_t>(st.workNumber), 1, 0);
    MS_model_SelectWork();
    if (st.viewRow > 0) MS_model_ViewStateSlots(2, st.viewRow);
    DSP_colour_LoadDrawingColours();
    PLT_job_FreeOverlays();
    st.saved = false;
}

int PLT_job_PlotCurrent(const PlotRequest& request, std::vector<PlotListNode>& list, float* extents) {
    PLT_job_SetCallbacks(nullptr, nullptr);
    PlotProgramState st;
    PLT_job_SaveProgramState(st);
    PLT_job_MeasureExtents(extents);
    const int r = PLT_job_PlotDrawing(1, request, list);
    PLT_job_MeasureExtents(nullptr);
    PLT_job_RestoreProgramState(st);
    return r;
}
