// Part labels and symbol tags: the three-place numbers of the tag text, the
// tag's note record, the label texts cut to their places, the label sizes,
// the marks drawn, and which label a part reference gets.
//
// The fixture maps model (x, y) to device (4 (x - 50) + 200, 4 (37.5 - y) + 150);
// its label unit a (window scale times units per millimetre) is 1.
#include <cmath>
#include <cstring>

#include "common/le.h"
#include "dispsvc/label.h"
#include "tests/dispsvc/fixture.h"

using LabelTest = DispsvcTest;

namespace {

// The single-byte text of double-byte pairs {0, byte}.
std::string narrow(const std::string& wide) {
    std::string out;
    for (std::size_t i = 0; i + 1 < wide.size(); i += 2) {
        EXPECT_EQ(wide[i], 0) << i;
        out += wide[i + 1];
    }
    return out;
}

// A part reference at (50, 37.5); word4 set marks a library part.
int partRef(int word4) {
    KV_u01_AddModel(1);
    std::int32_t head[20] = {2003, 0, 1};
    head[4] = word4;
    head[8] = 1;
    std::vector<std::int32_t> data;
    KV_u01_PutReal(data, 50);
    KV_u01_PutReal(data, 37.5);
    return KV_u01_AddElement(1, head, data.data(), static_cast<int>(data.size()));
}

KvPartsAnswers withIdentifier(const std::string& id) {
    KvPartsAnswers a;
    a.hasPartId = true;
    a.partId = id;
    return a;
}

}  // namespace

TEST_F(LabelTest, NumbersTakeThreePlacesRightAligned) {
    struct Case { int n; const char* before; const char* after; };
    const Case cases[] = {{7, "000", "007"}, {123, "000", "123"}, {45, "000", "045"}, {0, "999", "990"},
                          {1234, "000", "000"}, {-5, "111", "110"}, {7, "XYZ", "XY7"}};
    for (const Case& c : cases) {
        char out[3];
        std::memcpy(out, c.before, 3);
        SSR_ssr_FormatNumber3(c.n, out);
        EXPECT_EQ(std::string(out, 3), c.after) << c.n;
    }
    const std::int32_t tag[2] = {7, 123}, big[2] = {1234, 5};
    EXPECT_EQ(SSR_label_TagText(tag), "TBL.007$SYM.123 ");
    EXPECT_EQ(SSR_label_TagText(big), "TBL.000$SYM.005 ");
}

TEST_F(LabelTest, TheTagTextIsANoteRecordOfItsSize) {
    const double at[2] = {55, 34.5};
    const std::string r = SSR_label_TagRecord(16, "TBL.007$SYM.123 ", at, 1.5);
    ASSERT_EQ(r.size(), 64u + 16u);
    const auto* b = reinterpret_cast<const std::uint8_t*>(r.data());
    EXPECT_EQ(le::load<double>(b + 0), 6.0);    // height 4 x size
    EXPECT_EQ(le::s32(b + 8), 0);               // no text style
    EXPECT_EQ(le::load<double>(b + 12), 55.0);
    EXPECT_EQ(le::load<double>(b + 20), 34.5);
    EXPECT_EQ(le::load<double>(b + 28), 4.5);   // width 3 x size
    EXPECT_EQ(le::s32(b + 36), 0);              // no slant
    EXPECT_EQ(le::load<double>(b + 40), 1.5);   // gap
    EXPECT_EQ(le::load<double>(b + 48), 1.5);   // line gap
    EXPECT_EQ(le::load<double>(b + 56), 0.0);   // stroke weight
    EXPECT_EQ(r.substr(64), "TBL.007$SYM.123 ");
    DISPCTX.textWidthKind = 2;
    DISPCTX.textCode = 5;
    SSR_ssr_DrawTagText(16, r.data() + 64, at, 1.5);
    EXPECT_EQ(DISPCTX.textWidthKind, 1);
    EXPECT_EQ(DISPCTX.textCode, 0);
}

TEST_F(LabelTest, ASymbolTagIsTwoNestedTriangles) {
    const int c = element(2002, {50, 37.5, 1, 0, 1});
    const std::int32_t h[2] = {1, c}, numbers[2] = {7, 123};
    EXPECT_EQ(SSR_ssr_DrawSymbolTag(h, numbers), 1);
    // The two triangles first, then the strokes of the tag's text.
    auto s = segments();
    ASSERT_GT(s.size(), 6u);
    s.resize(6);
    EXPECT_EQ(s, (std::vector<std::vector<int>>{{190, 156, 210, 156}, {210, 156, 200, 138}, {200, 138, 190, 156},
                                                {180, 162, 220, 162}, {220, 162, 200, 126}, {200, 126, 180, 162}}));
}

TEST_F(LabelTest, LabelSizes) {
    BlockKVPF2& k = KV_u02_Blocks().KVPF2;
    k.textSize = 2.0;   // at window scale 1
    EXPECT_DOUBLE_EQ(SSR_label_TextSize(0), 6.0);
    EXPECT_DOUBLE_EQ(SSR_label_TextSize(2), 6.0);
    EXPECT_NEAR(SSR_label_TextSize(1), 0.6667, 1e-4);
    k.textSize = 0.0;   // derived: the label unit, by the label scale and the instance scale
    EXPECT_DOUBLE_EQ(SSR_label_TextSize(1), 1.0);
    k.labelScale = 2.0;
    EXPECT_DOUBLE_EQ(SSR_label_TextSize(0), 0.5);
    DISPSET.sw[2] = 1;
    DISPCTX.instanceDepth = 1;
    DISPCTX.vs.instanceScale = 4.0;
    EXPECT_DOUBLE_EQ(SSR_label_TextSize(0), 0.125);
    EXPECT_DOUBLE_EQ(SSR_label_TextSize(1), 1.0);
}

TEST_F(LabelTest, TheReferenceIndexKeepsEachFieldToItsPlace) {
    const int r = partRef(0);
    const std::int32_t h[2] = {1, r};
    EXPECT_EQ(narrow(SSR_label_RefText(h)), "    ,      $                    $");
    KvPartsAnswers a;
    a.hasRefIndex = true;
    std::memcpy(a.refIndex.first, "TBL1", 4);
    a.refIndex.secondLength = 10;   // longer than its 6 places
    std::memcpy(a.refIndex.second, "ABCDEFGHIJ", 10);
    std::memcpy(a.refIndex.third, "THIRD FIELD OF TWENT", 20);
    KV_lib_SetParts(a);
    const std::string t = SSR_label_RefText(h);
    EXPECT_EQ(t.size(), 66u);
    EXPECT_EQ(narrow(t), "TBL1,ABCDEF$THIRD FIELD OF TWENT$");
}

TEST_F(LabelTest, IdentifiersAreCutToTheirLabels) {
    const int r = partRef(1);
    const std::int32_t h[2] = {1, r};
    const std::string longId(300, 'X');
    KvPartsAnswers a = withIdentifier(longId);
    a.hasLibraryName = true;
    std::memcpy(a.libraryName, "LIB\0\0\0\0\0", 8);
    KV_lib_SetParts(a);
    // The crossed circle's identifier: 22 characters, 44 bytes.
    EXPECT_EQ(narrow(SSR_label_PartIdText(h)), std::string(22, 'X'));
    // The library label: the name (blanks for NULs) and the identifier, four
    // bytes a character, as much as 516 bytes take.
    const std::string lib = SSR_label_LibraryText(h);
    ASSERT_LE(lib.size(), static_cast<std::size_t>(kLibraryLabelBytes));
    const std::string name = "LIB     ";
    for (int i = 0; i < 8; ++i) EXPECT_EQ(lib.substr(4 * i, 4), std::string({0, 3, 0, name[static_cast<std::size_t>(i)]}));
    EXPECT_EQ(lib.substr(32, 2), std::string({0, '$'}));
    EXPECT_EQ(lib.size(), 34u + 4 * 120);
    EXPECT_EQ(lib.substr(lib.size() - 4), std::string({0, 3, 0, 'X'}));
    // A short identifier is taken whole.
    KV_lib_SetParts(withIdentifier("P-1"));
    EXPECT_EQ(narrow(SSR_label_PartIdText(h)), "P-1");
    char out[8];
    std::int32_t n = 2;
    SSR_ssr_EncodeLabelText(out, "AB", &n, 8);
    EXPECT_EQ(std::string(out, static_cast<std::size_t>(n)), std::string({0, 3, 0, 'A', 0, 3, 0, 'B'}));
    n = 2;
    SSR_ssr_EncodeLabelText(out, "AB", &n, 6);
    EXPECT_EQ(n, 4);
}

TEST_F(LabelTest, APartReferenceGetsTheLabelItsIndexAndLibraryChoose) {
    // header word 4 set (a library part) or the store asking for a label
    struct Case { const char* what; int word4; bool index, library; std::size_t segments, arcs; };
    const Case cases[] = {
        {"with a reference index: the diamond", 0, true, false, 4, 0},
        {"a library part with its name: the star", 1, false, true, 5, 0},
        {"a library part without one: the crossed circle", 1, false, false, 2, 2},
        {"no index and no library part: nothing", 0, false, false, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SSR_lsr_FlushLine();
        UI_dsp_ClearLog();
        const int r = partRef(c.word4);
        KV_u01_SetLabelled(1, r, true);
        KvPartsAnswers a = withIdentifier("P-1");
        a.hasRefIndex = c.index;
        a.hasLibraryName = c.library;
        KV_lib_SetParts(a);
        EXPECT_EQ(draw(r), c.segments + c.arcs > 0 ? 1 : 0);
        // The marks, and the strokes of the label's text after them.
        if (c.segments + c.arcs == 0) EXPECT_TRUE(segments().empty());
        else EXPECT_GT(segments().size(), c.segments);
        EXPECT_EQ(logged("arc").size(), c.arcs);
    }
    // The diamond through P, P + (5, 7.5), P + (0, 15), P + (-5, 7.5).
    SSR_lsr_FlushLine();
    UI_dsp_ClearLog();
    const int r = partRef(0);
    KV_u01_SetLabelled(1, r, true);
    KvPartsAnswers a;
    a.hasRefIndex = true;
    KV_lib_SetParts(a);
    draw(r);
    auto s = segments();
    ASSERT_GE(s.size(), 4u);
    s.resize(4);
    EXPECT_EQ(s, (std::vector<std::vector<int>>{{200, 150, 220, 120}, {220, 120, 200, 90},
                                                {200, 90, 180, 120}, {180, 120, 200, 150}}));
    // Not in the stacked redraw, and not in pick mode with the pick option.
    SSR_lsr_FlushLine();
    UI_dsp_ClearLog();
    SSR_ssr_SetDrawParm(0, omode::stacked, 0);
    EXPECT_EQ(draw(r), 0);
    SSR_ssr_SetDrawParm(0, omode::pick, 0);
    DISPCTX.pick.option = 1;
    EXPECT_EQ(draw(r), 0);
    EXPECT_TRUE(segments().empty());
}
