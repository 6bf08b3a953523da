// Export, import, export: a drawing built here with every kind and form the
// writers take, at releases 1920, 2020 and 2110. The first export is the
// golden tests/data/hostx/allkinds-<release>.xfr (KVDRAFT_WRITE_GOLDENS=1
// writes them instead); a second export of the original gives the same
// bytes; the export of the imported drawing agrees record by record, reals
// within 1e-5, every other word exactly, except the values the import
// rebuilds (named below).
#include "tests/hostx/roundtrip.h"

#include <cstdlib>
#include <map>

#include "commands/construct/geom.h"
#include "store/ann.h"
#include "store/cont.h"
#include "store/curve.h"
#include "store/grid.h"
#include "store/hatch.h"
#include "store/item.h"
#include "store/memb.h"
#include "store/note.h"
#include "store/prop.h"
#include "store/ref.h"
#include "store/elem_sec.h"
#include "store/size.h"
#include "store/view.h"
#include "common/le.h"
#include "hostx/fixed.h"

namespace {

using rt::bits;
using rt::RoundTrip;

constexpr double kTolerance = 1e-5;
// Conic arcs: the axes are found again by a search on the stored curve.
constexpr double kConicTolerance = 1e-3;

class AllKinds : public RoundTrip {
protected:
    ElementHandle point(std::int16_t sub, std::int16_t style, float x, float y) { return store(1, sub, style, {x, y}); }
    void attributes(const ElementHandle& h, int word, std::int16_t value) {
        std::int16_t rec[kAttributeWords] = {}, len = 0;
        MS_attr_GetAttributes(h, rec, len);
        rec[word] = value;
        MS_attr_PackDirectoryEntry(h, rec);
    }
    ElementHandle note(float x, float y, const char* text, bool registered) {
        std::uint32_t style[kNoteStyleValues] = {};
        style[1] = bits(1.5f);
        style[2] = bits(0.5f);
        style[3] = bits(3.0f);
        style[0] = bits(2.0f);
        style[4] = bits(2.0f);
        style[5] = 150;  // 15 degrees
        style[7] = 3, style[9] = 1, style[10] = 2, style[11] = 4, style[12] = 7, style[13] = 2;
        const float pos[2] = {x, y};
        ElementHandle h{};
        Status err = 0;
        MS_note_StoreNote(registered ? 5 : 1, pos, style, static_cast<int>(std::strlen(text)),
                          reinterpret_cast<const std::uint8_t*>(text), h, err);
        EXPECT_EQ(err, 0);
        return h;
    }
    ElementHandle annotation(std::int16_t type, std::int16_t sub, const std::vector<ElementHandle>& members,
                             float value = 0, bool withValue = true) {
        ElementHandle a{};
        std::uint16_t serial = 0;
        Status err = 0;
        MS_elem_StoreEmptyElement(type, sub, 5, serial, a, err);
        EXPECT_EQ(err, 0);
        if (withValue) {
            const std::uint32_t v[4] = {bits(value), 0, 0, 0};
            MS_ann_StoreValueMember(a, 4, 0, v, err);
            EXPECT_EQ(err, 0);
        }
        MS_memb_SetMembers(a, static_cast<int>(members.size()), withValue ? 1 : 0, members.data(), err);
        EXPECT_EQ(err, 0);
        return a;
    }
    void build(int release) {
        Status err = 0;
        const ElementHandle first{static_cast<std::uint16_t>(workRow), 5};
        // A named container (level -1): its placement point, a point of
        // subtype 1 and a line.
        std::memcpy(MS_cont_PendingName, "DETAIL  ", 8);
        ElementHandle named{};
        std::int16_t slot = 0;
        MS_elem_CreateNamedContainer(named, slot, err);
        ASSERT_EQ(err, 0);
        std::memset(MS_cont_PendingName, ' ', 8);
        const ElementHandle origin = point(2, 0, 0, 0);
        const std::uint16_t on = origin.number;
        MS_elem_WriteDataWords0(named, 1, 24, &on);
        point(1, 0, 5, 5);
        store(2, 0, 1, {0, 1, 0, 0, 10});
        MS_cont_SetOpenSub(0, named);
        // Points, lines of every style range, size codes and colours.
        point(0, 7, 1, 2);
        point(0, 0, 3, 4);
        store(2, 0, 8, {0, 1, 0, 0, 10});
        store(2, 0, 3, {0.6f, 0.8f, 2, -1, 5}, 5);
        store(2, 0, 112, {0, 1, 5, 0, 10});
        const ElementHandle explicitStyle = store(2, 0, 0, {1, 0, 5, 0, 10});
        ASSERT_EQ(MS_elem_SetSecondaryValue(explicitStyle, 205, 2.5f), 0);
        const ElementHandle sized = store(2, 0, 0, {1, 0, 6, 0, 10});
        attributes(sized, 4, 3);
        const ElementHandle explicitSize = store(2, 0, 0, {1, 0, 7, 0, 10});
        ASSERT_EQ(MS_elem_SetSizeValue(explicitSize, 100, 2.5f, 0), 0);
        store(3, 0, 2, {1, 2, 3, 0, 0.5f});
        store(3, 0, 0, {1, 2, 1, 0, 6.2831855f});
        // Composites: circle, rectangle, arc, line, segment.
        store(2002, 5, 0, {1, 2, 2, 0, 6.2831855f});
        store(2002, 6, 1, {5, 0, 4, 0, 0, 6, 0, 6, 4, 0, 4});
        store(2002, 4, 1, {1, 2, 0.6f, 0.8f, 3, 0});
        store(2002, 3, 0, {1, 2, 0.6f, 0.8f, 4, 0});
        store(2002, 7, 0, {1, 0, 20, 0, 0.2f});
        // Curves: through points, spline, segmented with a part, keyed
        // weights, through-points curve and a conic arc.
        store(21, 0, 1, {3, 1, 2, 3, 4, 5, 6});
        store(25, 0, 0, {1.5f, 2, 3, 4});
        const ElementHandle base = store(15, 0, 0, {1, 0, 2, 1, 0, 0, 4, 0, 1, 0, 0, 0, 4, 0, 4, 0, 4, 0, 1, 0, 0,
                                                    0, 4, 4, 8, 4, 0});
        const ElementHandle part = store(15, 2, 0, {1, 0.25f, 2, 0.5f, 0, bits_as_float(base.number)});
        MS_curve_AddDependent(part, err);
        ASSERT_EQ(err, 0);
        const ElementHandle keyed = store(15, 0, 2, {1, 0.25f, 1, 0.75f, 0, 0, 3, 3, 1, 0, 0, 0, 3, -3, 6, 0, 0});
        const std::uint32_t weights[3] = {bits(2.0f), bits(7.0f), bits(9.0f)};
        ASSERT_EQ(MS_elem_SetSecondaryEntry(keyed, 0, 1501, 3, weights), 0);
        store(15, 3, 1, {3, 1, 2, 3, 0, 0, 1, 1, 2, 0});
        const float ellipse[8] = {40, 40, 6, 0, 0, 3, 0, 3.0f};
        ElementHandle conic{};
        CON_geom_StoreCurve(ellipse, conic, err);
        ASSERT_EQ(err, 0);
        // A view element of another view, a group instance of the named
        // container, a part reference of a container-table row.
        store(2000, 0, 0, {5, 5, 1, 0, 0.5f});
        store(2001, 0, 0, {10, 10, 1, 0, 2, bits_as_float(std::uint32_t{named.number} << 16 | 1u)});
        MS_model_LoadContainerTable(1, err);
        const std::int16_t row[4] = {0, 12, 3, 0};
        std::memcpy(CONTTABLE.rows[0], row, sizeof row);
        CONTTABLE.count = std::max<std::int16_t>(CONTTABLE.count, 1);
        MS_elem_StoreTableRecord(err);
        ASSERT_EQ(err, 0);
        const ElementHandle reference = store(2002, 0, 0, {30, 30, 1, 0, 1, bits_as_float(std::uint32_t{1} << 16)});
        MS_elem_AdjustContainerCount(reference, 1);
        // A numbered item of two points, a property linked to a point.
        const ElementHandle p1 = point(0, 0, 50, 50), p2 = point(0, 0, 51, 51);
        const ElementHandle item = annotation(3012, 0, {p1, p2}, 0, false);
        ASSERT_EQ(MS_item_SetNumber(item, 1), 0);
        MS_item_SetName(item, "PUMP", err);
        ASSERT_EQ(err, 0);
        ElementHandle prop{};
        std::uint16_t serial = 0;
        MS_elem_StoreTextElement(3008, 12, "BOLT M8", 7, 1, serial, prop, err);
        ASSERT_EQ(err, 0);
        MS_ref_AddLinks(p1, 1, 0, &prop, err);
        ASSERT_EQ(err, 0);
        // Notes in both forms: the first in the long form, the second,
        // marked with its form (attribute word 7), in the short form.
        note(60, 60, "SHORT NOTE", false);
        const ElementHandle marked = note(60, 70, "LONG NOTE", true);
        attributes(marked, 7, 1);
        // Dimensions: a compact one (the compact form at 2110 for a dimension
        // marked with its form), then one with part records. A compact
        // dimension takes the type of the dimension read before it: it
        // comes first, as a drawing's first dimension is of type 3016.
        {
            const ElementHandle d = store(2, 1, 0, {0, 1, -10, 0, 40});
            const ElementHandle e1 = store(2, 2, 0, {-1, 0, 0, 0, -10});
            const ElementHandle e2 = store(2, 3, 0, {-1, 0, -40, 0, -10});
            const ElementHandle dim = annotation(3016, 1, {d, e1, e2, note(18, -10, "40", false)}, 40);
            attributes(dim, 7, 1);
        }
        {
            const ElementHandle d = store(2, 1, 0, {0, 1, 10, 0, 40});
            attributes(d, 6, 1);
            attributes(d, 7, 1);
            const ElementHandle e1 = store(2, 2, 0, {-1, 0, 0, 0, 10});
            const ElementHandle e2 = store(2, 3, 0, {-1, 0, -40, 0, 10});
            annotation(3015, 1, {d, e1, e2, note(18, 10, "40", false)}, 40);
        }
        // Labels 1 to 5.
        std::uint32_t style[kNoteStyleValues] = {};
        style[1] = bits(1.5f), style[2] = bits(0.5f), style[3] = bits(3.0f), style[4] = bits(2.0f), style[0] = style[4];
        auto label = [&](std::int16_t sub, std::vector<float> pts, const char* text) {
            std::int16_t ts[2] = {3018, sub};
            pts.resize(6, 0.0f);
            ElementHandle h{};
            MS_note_StoreLabel(0, ts, pts.data(), style, static_cast<int>(std::strlen(text)),
                               reinterpret_cast<const std::uint8_t*>(text), h, err);
            EXPECT_EQ(err, 0) << sub;
        };
        label(1, {100, 0, 110, 5, 112, 5}, "LEAD");
        label(2, {140, 40, 4}, "C");
        label(3, {120, 20}, "BOX");
        label(4, {100, -20, 130, -20, 115, -20}, "SPAN");
        {
            const ElementHandle ref = store(2002, 0, 0, {30, 40, 1, 0, 1, bits_as_float(std::uint32_t{1} << 16)});
            MS_elem_AdjustContainerCount(ref, 1);
            annotation(3018, 5, {ref, note(30, 40, "REF1", false)}, 0, false);
        }
        // Fills: a hatched fill of two nested boundaries, a solid fill.
        ElementHandle pattern{};
        MS_hatch_StoreBuiltinPattern(1, pattern, err);
        MS_hatch_RegisterPattern(1, pattern, err);
        FILLSETTINGS.angle = 0.5f;
        FILLSETTINGS.scaleX = 2.0f;
        const float outer[8] = {0, 0, 10, 0, 10, 10, 0, 10}, inner[8] = {2, 2, 8, 2, 8, 8, 2, 8};
        ElementHandle fill{};
        MS_hatch_AddBoundaryLoop(1, 4, 1, outer, fill, err);
        MS_hatch_AddBoundaryLoop(2, 4, 1, inner, fill, err);
        if (release >= 2100) {
            ElementHandle solid{};
            MS_hatch_AddBoundaryLoop(1, 4, 17, inner, solid, err);
            attributes(solid, 5, 3);
        }
        // A second container of the directory with its transform and view.
        const float frame[12] = {1, 0, 0, 0, 1, 0, 0, 0, 1, 5, 6, 0};
        const float placement[5] = {10, 20, 1, 0, 2};
        ElementHandle vb{};
        MS_view_StoreViewRecords(first, "VB", frame, placement, vb, err);
        ASSERT_EQ(err, 0);
        point(0, 0, 3, 4);
        MS_cont_SetCurrent(first);
        // Grid, colours, the sheet frame and the drawing's text height.
        GridHeader gh;
        const std::int16_t gw[9] = {1, 2, 3, 2, 1, 4, 5, 6, 7};
        std::memcpy(gh.words, gw, sizeof gw);
        const float go[2] = {1, 2}, xs[2] = {1, 2}, ys[1] = {3};
        ElementHandle g{};
        MS_grid_Write(0, gh, go, xs, ys, g, err);
        DSP_colour_SaveDrawingColours();
        namespace f = hxfix::frame;
        std::uint8_t* hd = DWF_head_StateBlock();
        le::put16(hd + f::kPresent, 1);
        le::putf32(hd + f::kSize, 4.0f);
        le::putf32(hd + f::kAngle, 0.0f);
        le::putf32(hd + f::kOriginX, 10.0f);
        le::putf32(hd + f::kOriginY, 20.0f);
        le::putf32(hd + f::kLength1, 420.0f);
        le::putf32(hd + f::kLength2, 297.0f);
        std::memcpy(hd + f::kFormatName, "A3                  ", 20);
        le::put16(hd + f::kFormatNumber, 3);
        const std::uint32_t height = bits(3.5f);
        HX_imp_SetKeyedValue({static_cast<std::uint16_t>(workRow), 1}, 1, 5010, 1, &height);
    }
    static float bits_as_float(std::uint32_t w) { return std::bit_cast<float>(w); }
    std::vector<std::uint8_t> file(const std::string& name) {
        std::ifstream in(dir_.file(name), std::ios::binary);
        return {std::istreambuf_iterator<char>(in), {}};
    }
};

void expectSame(std::vector<rt::Record> first, std::vector<rt::Record> second) {
    for (auto* rs : {&first, &second})
        for (auto& r : *rs)
            if (r.kind() == 10 && r.words.size() > 13 && (r.words[1] & 0xFFFF) == 205)
                std::fill(r.words.begin() + 2, r.words.begin() + 6, 0u);  // the fill circle through the box corners
    ASSERT_EQ(first.size(), second.size()) << rt::dump(first) << "---\n" << rt::dump(second);
    for (std::size_t i = 0; i < first.size(); ++i) {
        SCOPED_TRACE(i);
        ASSERT_EQ(first[i].words.size(), second[i].words.size()) << std::hex << first[i].words[0];
        const double tol = first[i].kind() == 4 ? kConicTolerance : kTolerance;
        for (std::size_t k = 0; k < first[i].words.size(); ++k)
            EXPECT_TRUE(rt::closeReals(first[i].words[k], second[i].words[k], tol))
                << "record " << i << " word " << k << std::hex << ": " << first[i].words[k] << " " << second[i].words[k];
    }
}

TEST_F(AllKinds, ExportImportExportKeepsEveryElement) {
    const bool write = std::getenv("KVDRAFT_WRITE_GOLDENS") != nullptr;
    for (int release : {1920, 2020, 2110}) {
        SCOPED_TRACE(release);
        freshModel();
        build(release);
        ASSERT_EQ(exportTo("a.xfr", release), 0);
        const auto bytes = file("a.xfr");
        ASSERT_EQ(exportTo("a.xfr", release), 0);
        EXPECT_EQ(bytes, file("a.xfr")) << "a second export of the drawing gives the same bytes";
        const std::string golden =
            std::string(KV_SOURCE_DIR) + "/tests/data/hostx/allkinds-" + std::to_string(release) + ".xfr";
        if (write) {
            std::ofstream(golden, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()),
                                                          static_cast<std::streamsize>(bytes.size()));
        } else {
            std::ifstream in(golden, std::ios::binary);
            const std::vector<std::uint8_t> expected{std::istreambuf_iterator<char>(in), {}};
            EXPECT_EQ(bytes, expected) << "the export of the drawing differs from " << golden;
        }
        const auto first = rt::records(body("a.xfr"));
        std::map<int, int> kinds;
        for (const auto& r : first) ++kinds[r.kind()];
        for (int k : {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 12, 13, 14, 15}) EXPECT_GT(kinds[k], 0) << "kind " << k;
        // The records of secondary records (code -41) are not taken but for
        // notes: warnings of the drawing.
        ASSERT_EQ(importFrom("a.xfr"), 1);
        ASSERT_EQ(exportTo("b.xfr", release), 0);
        expectSame(first, rt::records(body("b.xfr")));
    }
}

}  // namespace
