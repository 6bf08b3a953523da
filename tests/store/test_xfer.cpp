// The element transfer buffer: collections, paging and storing again.
#include <bit>
#include <cstring>

#include "store/blk.h"
#include "store/elem.h"
#include "store/size.h"
#include "store/elem_sec.h"
#include "store/ref.h"
#include "store/prop.h"
#include "store/memb.h"
#include "store/item.h"
#include "store/hatch.h"
#include "store/attr.h"
#include "store/geom.h"
#include "store/scan.h"
#include "store/note.h"
#include "store/xfer.h"
#include "tests/store/elements.h"
#include "tests/store/fixture.h"
#include "tests/store/model_check.h"

namespace {

class XferTest : public StoreTest {
protected:
    void SetUp() override {
        StoreTest::SetUp();
        MS_xfer_Reset();
        source = addFreshModel(10, 2);
        ASSERT_NE(source, 0);
        MS_model_Select(workRow);
    }
    void TearDown() override {
        MS_xfer_Reset();
        StoreTest::TearDown();
    }

    // Stores n lines (c = base + i) in the source model's current container.
    void sourceLines(int n, float base) {
        ASSERT_EQ(MS_model_SetRole(10, 1, 0), 0);  // the store goes to the work model
        for (int i = 0; i < n; ++i) {
            Status st = 9;
            storeLine(base + static_cast<float>(i), st);
            ASSERT_EQ(st, 0);
        }
        MS_cont_CommitOrRollback(1);
        ASSERT_EQ(MS_model_SetRole(kWorkModelNumber, 1, 0), 0);
    }

    // Saves the source model's container c into the next collection.
    void collect(int c) {
        MS_model_Select(source);
        MS_cont_SetCurrent({static_cast<std::uint16_t>(source), static_cast<std::uint16_t>(c)});
        std::int16_t k = MS_xfer_Collections();
        MS_xfer_Control(1, k);
        MS_scan_Reset();
        Status err = 9;
        MS_xfer_CopyElementTree(1, {static_cast<std::uint16_t>(source), static_cast<std::uint16_t>(c)}, 0, err);
        EXPECT_EQ(err, 0);
    }

    std::vector<float> linesOf(int row, int c) {
        MS_model_Select(row);
        std::vector<float> out;
        for (int n : chainOf(c, 2)) {
            float tmp[5];
            double p[5];
            MS_elem_ReadDataDoubles({static_cast<std::uint16_t>(row), static_cast<std::uint16_t>(n)}, 5, 0, tmp, p);
            out.push_back(static_cast<float>(p[2]));
        }
        return out;
    }

    int source = 0;
};

TEST_F(XferTest, TwoContainersGiveTwoCollections) {
    sourceLines(3, 0);
    ASSERT_EQ(MS_model_SetRole(10, 1, 0), 0);
    const ElementHandle second = addContainer(nameWord("SB"));
    ASSERT_EQ(MS_model_SetRole(kWorkModelNumber, 1, 0), 0);
    Status err = 9;
    MS_xfer_Begin(0, err);
    ASSERT_EQ(err, 0);
    collect(5);
    collect(second.number);
    EXPECT_EQ(MS_xfer_Collections(), 2);
    MS_xfer_FlushBuffers(1, err);
    EXPECT_EQ(err, 0);
    MS_xfer_Begin(2, err);
    EXPECT_EQ(err, 0);
    std::int16_t k = 0;
    MS_xfer_Control(2, k);
    EXPECT_EQ(k, 1);
    MS_xfer_Control(2, k);
    EXPECT_EQ(k, 2);
    MS_xfer_Control(2, k);
    EXPECT_EQ(k, 0);
    EXPECT_EQ(MS_xfer_CurrentCollection(), 2);  // unchanged past the last one

    // Collection 1 holds the three lines (views stay behind); the second container is empty.
    MS_model_Select(workRow);
    MS_xfer_CopyElementTree(2, {static_cast<std::uint16_t>(workRow), 5}, 1, err);
    EXPECT_EQ(err, 0);
    EXPECT_EQ(linesOf(workRow, 5), (std::vector<float>{0, 1, 2}));
    EXPECT_EQ(chainOf(5, 6), std::vector<int>{6});
    MS_model_Select(workRow);
    MS_cont_CommitOrRollback(0);  // what was stored is pending like any new element
    EXPECT_EQ(linesOf(workRow, 5), std::vector<float>{});
    MS_xfer_FlushBuffers(2, err);
}

TEST_F(XferTest, TheSavedEntriesReadBackWithTheirAttributesAndLengths) {
    // A line and a point with every attribute word set to its own value.
    ASSERT_EQ(MS_model_SetRole(10, 1, 0), 0);
    struct Saved { std::int16_t spec[8]; int n; };
    const Saved saved[] = {{{2, 3, 1, 5, 7, 9, 11, 13}, 5}, {{1, 4, 0, 6, 8, 10, 12, 14}, 2}};
    for (const Saved& e : saved) {
        std::vector<std::uint32_t> data(static_cast<std::size_t>(e.n), std::bit_cast<std::uint32_t>(1.5f));
        std::int16_t spec[8];
        std::copy(e.spec, e.spec + 8, spec);
        std::uint16_t serial = 0;
        ElementHandle h;
        Status st = 9;
        MS_elem_StoreElement(spec, static_cast<std::int16_t>(e.n), data.data(), serial, h, st);
        ASSERT_EQ(st, 0);
    }
    MS_cont_CommitOrRollback(1);
    ASSERT_EQ(MS_model_SetRole(kWorkModelNumber, 1, 0), 0);
    Status err = 9;
    MS_xfer_Begin(0, err);
    ASSERT_EQ(err, 0);
    collect(5);
    MS_xfer_FlushBuffers(1, err);
    ASSERT_EQ(err, 0);
    MS_xfer_Begin(2, err);
    std::int16_t k = 0;
    MS_xfer_Control(2, k);
    ASSERT_EQ(k, 1);
    // The entries come in chain order: the point's class (1) before the
    // line's; each data record is stepped over as a reader would take it.
    std::int16_t pa[2] = {}, pb[2] = {}, attr[8] = {}, len = -1;
    for (const Saved* e : {&saved[1], &saved[0]}) {
        SCOPED_TRACE(e->spec[0]);
        MS_xfer_NextDirectoryEntry(pa, pb, attr, len);
        EXPECT_NE(pa[0], 0);
        EXPECT_NE(pb[0], 0);
        for (int i = 0; i < 8; ++i) EXPECT_EQ(attr[i], e->spec[i]) << "attribute word " << i;
        EXPECT_EQ(len, e->n) << "the saved record's payload length";
        MS_xfer_SkipDataRecord();
        MS_xfer_SkipExtraRecords();
    }
    // Past the last one (the container's view may come along) every output is 0.
    for (int guard = 0; guard < 4; ++guard) {
        MS_xfer_NextDirectoryEntry(pa, pb, attr, len);
        if (pa[0] == 0) break;
        EXPECT_EQ(attr[0], etype::view);
        MS_xfer_SkipDataRecord();
        MS_xfer_SkipExtraRecords();
    }
    EXPECT_EQ(pa[0], 0);
    EXPECT_EQ(pa[1], 0);
    EXPECT_EQ(pb[0], 0);
    EXPECT_EQ(pb[1], 0);
    for (int i = 0; i < 8; ++i) EXPECT_EQ(attr[i], 0) << i;
    EXPECT_EQ(len, 0);
    MS_xfer_FlushBuffers(2, err);
}

TEST_F(XferTest, ElementsCrossPagesAndReadBackWhole) {
    sourceLines(400, 100);  // 400 entries of 8 dwords, 400 records of 6
    Status err = 0;
    MS_xfer_Begin(1, err);
    collect(5);
    const TransferStreamState a = MS_xfer_StreamState(1);
    const TransferStreamState b = MS_xfer_StreamState(2);
    EXPECT_EQ(a.page, 4);  // 127 entries a page
    EXPECT_EQ(b.page, 3);
    MS_xfer_FlushBuffers(1, err);
    EXPECT_EQ(err, 0);
    MS_xfer_Begin(2, err);
    MS_model_Select(workRow);
    MS_xfer_CopyElementTree(2, {static_cast<std::uint16_t>(workRow), 5}, 1, err);
    EXPECT_EQ(err, 0);
    const std::vector<float> got = linesOf(workRow, 5);
    ASSERT_EQ(got.size(), 400u);
    for (int i = 0; i < 400; ++i) EXPECT_EQ(got[static_cast<std::size_t>(i)], 100.0f + static_cast<float>(i)) << i;
}

TEST_F(XferTest, RefusalsAndAnUnopenedBuffer) {
    Status err = 0;
    MS_xfer_Begin(2, err);
    EXPECT_EQ(err, 1);
    MS_xfer_Begin(-1, err);
    EXPECT_EQ(err, 0);
    EXPECT_FALSE(MS_xfer_IsSetUp());
    std::int16_t k = 0;
    MS_xfer_Control(1, k);  // not set up: only a diagnostic
    EXPECT_EQ(MS_xfer_Collections(), 0);

    MS_xfer_Begin(0, err);
    MS_xfer_CopyElementTree(2, {static_cast<std::uint16_t>(workRow), 5}, 7, err);
    EXPECT_EQ(err, 1);  // no such collection
}

// Lines of a container in the identity placement, stored again under a
// placement of scale 2 turned a quarter: each arrives as the line
// transformation between the two placements gives it.
TEST_F(XferTest, ElementsAreBroughtIntoTheTargetPlacement) {
    sourceLines(2, 3);
    Status err = 9;
    MS_xfer_Begin(0, err);
    collect(5);
    MS_xfer_FlushBuffers(1, err);
    MS_xfer_Begin(2, err);
    const float target[5] = {10, -4, 0, 1, 2};
    std::copy(target, target + 5, MS_xfer_TargetPlacement);
    MS_model_Select(workRow);
    MS_xfer_CopyElementTree(2, {static_cast<std::uint16_t>(workRow), 5}, 1, err);
    const float identity[5] = {0, 0, 1, 0, 1};
    std::copy(identity, identity + 5, MS_xfer_TargetPlacement);
    ASSERT_EQ(err, 0);
    MS_model_Select(workRow);
    const std::vector<int> lines = chainOf(5, 2);
    ASSERT_EQ(lines.size(), 2u);
    const double from[5] = {0, 0, 1, 0, 1}, to[5] = {10, -4, 0, 1, 2};
    for (std::size_t i = 0; i < lines.size(); ++i) {
        MS_model_Select(source);
        const std::vector<int> src = chainOf(5, 2);
        float tmp[5];
        double want[5], got[5];
        MS_elem_ReadDataDoubles({static_cast<std::uint16_t>(source), static_cast<std::uint16_t>(src[i])}, 5, 0, tmp,
                                want);
        MS_geom_TransformLine(from, to, want);
        MS_elem_ReadDataDoubles({static_cast<std::uint16_t>(workRow), static_cast<std::uint16_t>(lines[i])}, 5, 0,
                                tmp, got);
        for (int k = 0; k < 5; ++k) EXPECT_NEAR(got[k], want[k], 1e-5) << "line " << i << " value " << k;
    }
    MS_xfer_FlushBuffers(2, err);
}

// One transfer compared element by element: item 7 of the source with two
// member lines comes into a target whose highest item is 12 as item 13 with
// both copies; a line keeps its explicit value (code 205) and its size
// value and its shared property record; an offset curve names the copy of
// its base curve; a fill whose pattern 5 the target lacks brings the
// pattern along.
TEST_F(XferTest, ATransferFixtureElementByElement) {
    ASSERT_EQ(MS_model_SetRole(10, 1, 0), 0);
    Status st = 0;
    const ElementHandle a = storeLine(1.0f, st), b = storeLine(2.0f, st);
    const ElementHandle item = storeOf(etype::numberedItem, 2);
    ASSERT_EQ(MS_item_SetNumber(item, 7), 0);
    ElementHandle members[3] = {a, b, {}};
    MS_memb_SetMembers(item, 2, 0, members, st);
    ASSERT_EQ(st, 0);
    const ElementHandle valued = storeLine(3.0f, st);
    ASSERT_EQ(MS_elem_SetSecondaryValue(valued, 205, 7.5f), 0);
    ASSERT_EQ(MS_elem_SetSizeValue(valued, 100, 2.5f, 0), 0);
    ElementHandle prop;
    std::uint16_t serial = 0;
    MS_elem_StoreTextElement(etype::propertyRecord, 4, "MATERIAL", 8, 0, serial, prop, st);
    ASSERT_EQ(st, 0);
    ElementHandle props[2] = {prop, {}};
    MS_ref_AddLinks(valued, 1, 0, props, st);
    ASSERT_EQ(st, 0);
    ElementHandle grade;
    MS_elem_StoreTextElement(etype::propertyRecord, 6, "GRADE 8.8", 9, 0, serial, grade, st);
    ASSERT_EQ(st, 0);
    MS_ref_AddLinks(item, 1, 0, std::vector<ElementHandle>{grade}.data(), st);
    ASSERT_EQ(st, 0);
    const ElementHandle curve = storeOf(etype::conic, 12, st, 1, 0);
    const std::uint32_t none = 0;
    MS_elem_WriteData(curve, 1, 11, &none);
    const ElementHandle offset = storeOf(etype::conic, 12, st, 2, 0);
    MS_elem_WriteDataWords0(offset, 1, 10, &curve.number);
    MS_elem_WriteData(offset, 1, 11, &none);
    const ElementHandle fill = storeOf(etype::areaFill, 11, st, 0, 0);
    const std::uint32_t pattern5 = 5u | 1u << 16;
    MS_elem_WriteData(fill, 1, 0, &pattern5);
    MS_cont_CommitOrRollback(1);
    ASSERT_EQ(MS_model_SetRole(kWorkModelNumber, 1, 0), 0);
    const ElementHandle twelve = storeOf(etype::numberedItem, 2);
    ASSERT_EQ(MS_item_SetNumber(twelve, 12), 0);
    MS_cont_CommitOrRollback(1);

    Status err = 9;
    MS_xfer_Begin(1, err);
    ASSERT_EQ(err, 0);
    collect(5);
    MS_xfer_FlushBuffers(1, err);
    ASSERT_EQ(err, 0);
    MS_xfer_Begin(2, err);
    Status pair = 0;
    ElementHandle unused;
    MS_xfer_PushNumberPair(0, {}, unused, pair);
    MS_model_Select(workRow);
    MS_xfer_CopyElementTree(2, {static_cast<std::uint16_t>(workRow), 5}, 1, err);
    ASSERT_EQ(err, 0);
    MS_model_Select(workRow);

    // The copies in storing order: the new item first, then the elements.
    std::vector<ElementHandle> items, lines, curves, fills;
    for (int n : chainOf(5, 7)) items.push_back({static_cast<std::uint16_t>(workRow), static_cast<std::uint16_t>(n)});
    for (int n : chainOf(5, 2)) lines.push_back({static_cast<std::uint16_t>(workRow), static_cast<std::uint16_t>(n)});
    for (int cls : {1, 3, 4, 5, 6, 8}) {
        for (int n : chainOf(5, cls)) {
            const ElementHandle e{static_cast<std::uint16_t>(workRow), static_cast<std::uint16_t>(n)};
            std::int16_t t = 0, sub = 0, f = 0, len = 0;
            MS_elem_GetType(e, t, sub, f, len);
            if (t == etype::conic) curves.push_back(e);
            if (t == etype::areaFill) fills.push_back(e);
        }
    }
    ElementHandle thirteen;
    for (const ElementHandle& i : items)
        if (MS_item_GetNumber(i) == 13) thirteen = i;
    ASSERT_NE(thirteen.number, 0) << "item 7 arrives as 13";
    ElementHandle got[3];
    MS_memb_ReadMemberHandles(thirteen, 3, 0, got);
    int memberLines = 0;
    for (const ElementHandle& g : got) {
        std::int16_t t = 0, sub = 0, f = 0, len = 0;
        MS_elem_GetType(g, t, sub, f, len);
        if (g.number != 0 && t == etype::line) ++memberLines;
    }
    EXPECT_EQ(memberLines, 2) << "both copies joined the one new item";
    // The item's own property record comes along on its second pass.
    ASSERT_EQ(MS_ref_CountLinkList(thirteen), 1);
    ElementHandle itemProp[1];
    MS_ref_ReadLinkList(thirteen, 1, 0, itemProp);
    std::int16_t key = 0, subkey = 0, plen = 0, plinks = 0;
    char ptext[kPropertyTextChars] = {};
    MS_prop_ReadProperty(itemProp[0], key, subkey, ptext, plen, plinks);
    EXPECT_EQ(key, 6);
    EXPECT_EQ(std::string(ptext, static_cast<std::size_t>(plen)), "GRADE 8.8");

    ASSERT_EQ(lines.size(), 3u);
    ElementHandle copy;
    for (const ElementHandle& l : lines) {
        float tmp[5];
        double d[5];
        MS_elem_ReadDataDoubles(l, 5, 0, tmp, d);
        if (d[2] == 3.0) copy = l;
    }
    ASSERT_NE(copy.number, 0);
    // The copy reports the values the source reports.
    struct Values {
        std::int16_t code = 0, size = 0;
        float value = 0, sizeValue = 0;
    };
    auto valuesOf = [](const ElementHandle& e) {
        Values v;
        std::int16_t index = 0, entry = 0;
        MS_attr_GetExplicitValue(e, v.code, v.value);
        MS_elem_GetSizeValue(e, v.size, index, entry, v.sizeValue);
        return v;
    };
    const Values want = valuesOf(valued), have = valuesOf(copy);
    EXPECT_EQ(want.code, 205);
    EXPECT_EQ(have.code, want.code);
    EXPECT_FLOAT_EQ(have.value, want.value);
    EXPECT_EQ(have.size, want.size);
    EXPECT_FLOAT_EQ(have.sizeValue, want.sizeValue);
    MS_model_Select(workRow);
    EXPECT_EQ(MS_ref_CountLinkList(copy), 1) << "the shared property record";

    ASSERT_EQ(curves.size(), 2u);
    std::uint16_t base = 0;
    MS_elem_ReadWords(curves[1], 1, 10, &base);
    EXPECT_EQ(base, curves[0].number);
    ASSERT_EQ(fills.size(), 1u);
    Status use = 9;
    MS_hatch_CountPatternUse(5, use);
    EXPECT_EQ(use, 0) << "pattern 5 came along";
    MS_xfer_FlushBuffers(2, err);
}

TEST_F(XferTest, CurvePairsAndItemNumbersAreBounded) {
    Status err = 0;
    ElementHandle n;
    MS_xfer_PushNumberPair(0, {}, n, err);
    for (int i = 1; i <= 100; ++i) {
        n = {1, static_cast<std::uint16_t>(1000 + i)};
        MS_xfer_PushNumberPair(1, {1, static_cast<std::uint16_t>(i)}, n, err);
        ASSERT_EQ(err, 0);
    }
    MS_xfer_PushNumberPair(1, {1, 101}, n, err);
    EXPECT_EQ(err, 1) << "the 101st pair";
    MS_xfer_PushNumberPair(2, {1, 101}, n, err);
    EXPECT_EQ(err, 1);
    EXPECT_EQ(n.number, 101);
    MS_xfer_PushNumberPair(2, {1, 7}, n, err);
    EXPECT_EQ(err, 0);
    EXPECT_EQ(n.number, 1007);

    struct Case {
        std::int16_t number;
        Status err;
    };
    const Case cases[] = {{0, 1}, {-1, 1}, {32767, 1}, {32766, 0}, {1, 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.number);
        ElementHandle h{static_cast<std::uint16_t>(workRow), 9};
        std::int16_t k = c.number;
        MS_xfer_RenumberTable(4, h, k, err);
        EXPECT_EQ(err, c.err);
        ElementHandle found;
        MS_xfer_RenumberTable(5, found, k, err);
        EXPECT_EQ(err, c.err);
    }
    std::int16_t k = 0;
    ElementHandle h;
    MS_xfer_RenumberTable(0, h, k, err);
}

// Map op 3: an item of the target with the source's number lends the new
// item its subtype and property records; members of an item of odd subtype
// are protected; a second member joins the same item; op 6 creates nothing.
TEST_F(XferTest, ItemMembersJoinItemsMadeAfterTheTargetsOwn) {
    Status st = 0;
    const ElementHandle own = annotate(etype::numberedItem, {storeLine(1.0f, st)}, 3);
    ASSERT_EQ(MS_item_SetNumber(own, 4), 0);
    ElementHandle prop;
    std::uint16_t serial = 0;
    MS_elem_StoreTextElement(etype::propertyRecord, 4, "FINISH", 6, 0, serial, prop, st);
    ASSERT_EQ(st, 0);
    ElementHandle props[2] = {prop, {}};
    MS_ref_AddLinks(own, 1, 0, props, st);
    ASSERT_EQ(st, 0);

    ElementHandle none;
    std::int16_t k = 0;
    MS_xfer_RenumberTable(1, none, k, st);
    const ElementHandle a = storeLine(2.0f, st), b = storeLine(3.0f, st), c = storeLine(4.0f, st);
    ElementHandle h = c;
    k = 9;
    MS_xfer_RenumberTable(6, h, k, st);
    EXPECT_EQ(st, 1) << "op 6 makes no item";
    for (const ElementHandle& m : {a, b}) {
        h = m;
        k = 4;
        MS_xfer_RenumberTable(3, h, k, st);
        ASSERT_EQ(st, 0);
    }
    ElementHandle item;
    k = 4;
    MS_xfer_RenumberTable(5, item, k, st);
    ASSERT_EQ(st, 0);
    EXPECT_NE(item, own);
    EXPECT_EQ(MS_item_GetNumber(item), 5) << "the target's highest + 1";
    std::int16_t type = 0, subtype = 0, flag = 0, len = 0;
    MS_elem_GetType(item, type, subtype, flag, len);
    EXPECT_EQ(subtype, 3);
    ElementHandle links[2];
    MS_ref_ReadLinkList(item, 1, 0, links);
    EXPECT_EQ(links[0], prop);
    ElementHandle members[3];
    MS_memb_ReadMemberHandles(item, 3, 0, members);
    std::vector<ElementHandle> joined;
    for (const ElementHandle& m : members)
        if (m.number != 0) joined.push_back(m);
    EXPECT_EQ(joined.size(), 3u) << "its value record and the two members";
    EXPECT_EQ(joined[1], a);
    EXPECT_EQ(joined[2], b);
    for (const ElementHandle& m : {a, b}) {
        std::int16_t A[kAttributeWords] = {};
        std::int16_t alen = 0;
        MS_attr_GetAttributes(m, A, alen);
        EXPECT_EQ(A[10], 1) << "protected";
    }
    MS_xfer_RenumberTable(0, none, k, st);
}

// Stream B's page edge: a record of 1009 dwords leaves the next at position
// 1010; a record of 30 dwords there is split 15 + 15 over two pages and
// reads back whole.
TEST_F(XferTest, ARecordAcrossThePageEdgeReadsBackWhole) {
    ASSERT_EQ(MS_model_SetRole(10, 1, 0), 0);
    Status st = 0;
    const ElementHandle big = storeOf(etype::point, 1008, st, 0, 100);
    ASSERT_EQ(st, 0);
    const ElementHandle split = storeOf(etype::point, 29, st, 0, 5000);
    ASSERT_EQ(st, 0);
    MS_cont_CommitOrRollback(1);
    ASSERT_EQ(MS_model_SetRole(kWorkModelNumber, 1, 0), 0);
    Status err = 9;
    MS_xfer_Begin(0, err);
    ASSERT_EQ(err, 0);
    collect(5);
    const TransferStreamState b = MS_xfer_StreamState(2);
    EXPECT_EQ(b.page, 2);
    EXPECT_EQ(b.position, 16) << "15 dwords on the first page, 15 on the second";
    MS_xfer_FlushBuffers(1, err);
    MS_xfer_Begin(2, err);
    MS_model_Select(workRow);
    MS_xfer_CopyElementTree(2, {static_cast<std::uint16_t>(workRow), 5}, 1, err);
    ASSERT_EQ(err, 0);
    MS_model_Select(workRow);
    const std::vector<int> points = chainOf(5, 1);
    ASSERT_EQ(points.size(), 2u);
    auto payload = [](const ElementHandle& h) {
        std::int16_t t = 0, sub = 0, f = 0, len = 0;
        MS_elem_GetType(h, t, sub, f, len);
        std::vector<std::uint32_t> d(static_cast<std::size_t>(len));
        MS_elem_ReadData(h, len, 0, d.data());
        return d;
    };
    std::vector<std::uint32_t> want(29);
    for (std::uint32_t i = 0; i < 29; ++i) want[i] = 5000 + i;
    EXPECT_EQ(payload({static_cast<std::uint16_t>(workRow), static_cast<std::uint16_t>(points[1])}), want);
    EXPECT_EQ(payload({static_cast<std::uint16_t>(workRow), static_cast<std::uint16_t>(points[0])}).size(), 1008u);
    (void)big;
    (void)split;
    MS_xfer_FlushBuffers(2, err);
}

TEST_F(XferTest, AGroupInstanceWithoutItsDefinitionIsDropped) {
    ASSERT_EQ(MS_model_SetRole(10, 1, 0), 0);
    Status st = 0;
    const ElementHandle g = storeOf(etype::instance, 14, st);
    const std::uint16_t definition = 99;
    MS_elem_WriteDataWords0(g, 1, 11, &definition);
    MS_cont_CommitOrRollback(1);
    ASSERT_EQ(MS_model_SetRole(kWorkModelNumber, 1, 0), 0);
    MS_xfer_Begin(0, st);
    collect(5);
    MS_xfer_FlushBuffers(1, st);
    MS_xfer_Begin(2, st);
    MS_model_Select(workRow);
    const std::uint16_t limit = CURMODEL.header.elementLimit;
    MS_xfer_CopyElementTree(2, {static_cast<std::uint16_t>(workRow), 5}, 1, st);
    EXPECT_EQ(st, 0);
    EXPECT_EQ(chainOf(5, 6), std::vector<int>{6});
    EXPECT_EQ(CURMODEL.header.nextFree, limit);  // stored, then deleted again
    EXPECT_EQ(CURMODEL.header.elementLimit, limit + 1);
}

TEST_F(XferTest, AGroupInstanceFollowsItsDefinitionCopiedInTheSameTransfer) {
    // The source: a named container (the definition) and, in the main
    // container, an instance naming it in word 11. Both are collected; the
    // definition's collection goes into a container of the work model first:
    // the instance's copy names that container.
    ASSERT_EQ(MS_model_SetRole(10, 1, 0), 0);
    const ElementHandle definition = addContainer(nameWord("SB"));
    Status st = 0;
    const ElementHandle g = storeOf(etype::instance, 14, st);
    ASSERT_EQ(st, 0);
    const std::uint16_t names = definition.number;
    MS_elem_WriteDataWords0(g, 1, 11, &names);
    MS_cont_CommitOrRollback(1);
    ASSERT_EQ(MS_model_SetRole(kWorkModelNumber, 1, 0), 0);
    MS_xfer_Begin(0, st);
    collect(definition.number);
    collect(5);
    MS_xfer_FlushBuffers(1, st);
    ASSERT_EQ(st, 0);
    MS_xfer_Begin(2, st);
    MS_model_Select(workRow);
    const ElementHandle target = addContainer(nameWord("TB"));
    MS_xfer_CopyElementTree(2, target, 1, st);
    ASSERT_EQ(st, 0);
    MS_xfer_CopyElementTree(2, {static_cast<std::uint16_t>(workRow), 5}, 2, st);
    ASSERT_EQ(st, 0);
    MS_model_Select(workRow);
    const std::vector<int> instances = chainOf(5, 6);
    ASSERT_EQ(instances.size(), 2u) << "the view and the instance's copy";
    const int copy = instances[0] == 6 ? instances[1] : instances[0];
    std::uint16_t named = 0;
    MS_elem_ReadWords({static_cast<std::uint16_t>(workRow), static_cast<std::uint16_t>(copy)}, 1, 11, &named);
    EXPECT_EQ(named, target.number);
    MS_xfer_FlushBuffers(2, st);
}

TEST_F(XferTest, TreesOfNamedContainers) {
    std::memcpy(MS_cont_PendingName, "OUTER   ", 8);
    ElementHandle outer, inner;
    std::int16_t slot = 0;
    Status st = 0;
    MS_elem_CreateNamedContainer(inner, slot, st);
    storeOf(etype::line, 5);
    MS_cont_SetOpenSub(0, inner);
    MS_elem_CreateNamedContainer(outer, slot, st);
    storeOf(etype::circle, 5);
    for (int i = 0; i < 2; ++i) {
        const ElementHandle g = storeOf(etype::instance, 14, st);
        MS_elem_WriteDataWords0(g, 1, 11, &inner.number);
    }
    MS_cont_SetOpenSub(0, outer);

    std::int32_t counts[2] = {};
    MS_xfer_AddSelection(outer, counts);
    EXPECT_EQ(counts[0], 3);
    EXPECT_EQ(counts[1], 6 + 15 + 15);
    EXPECT_EQ(CURMODEL.header.subContainer, 0);

    std::int16_t n = 0, numbers[8] = {}, uses[8] = {}, depth = 0;
    MS_elem_CollectTree(1, outer, n, numbers, uses, 8, counts, depth);
    ASSERT_EQ(n, 2);
    EXPECT_EQ(numbers[0], inner.number);  // deepest first
    EXPECT_EQ(numbers[1], outer.number);
    EXPECT_EQ(uses[0], 2);
    EXPECT_EQ(depth, 1);
    EXPECT_EQ(counts[0], 1 + 3 + 1);
    EXPECT_EQ(counts[1], 15 + 36 + 6);
    EXPECT_EQ(CURMODEL.header.subContainer, 0);
    MS_elem_CollectTree(1, outer, n, numbers, uses, 1, counts, depth);
    EXPECT_EQ(n, 1);  // bounded by the caller's arrays
}

TEST_F(XferTest, ContainerTableRowsByKey) {
    Status st = 0;
    MS_model_LoadContainerTable(1, st);
    CONTTABLE.count = 3;
    const std::int16_t rows[3][4] = {{40, 7, 1, 2}, {0, 7, 2, 0}, {41, 8, 1, 1}};
    std::memcpy(CONTTABLE.rows, rows, sizeof rows);
    struct Case { int op; std::int16_t row; std::uint16_t container; std::int16_t detail, sheet; Status status; std::int16_t foundRow; };
    const Case cases[] = {
        {1, 1, 0, 0, 0, 0, 1}, {1, 2, 0, 0, 0, 1, 0}, {2, 0, 41, 0, 0, 0, 3},
        {3, 0, 0, 7, 2, 1, 0}, {4, 0, 0, 7, 2, 0, 2}, {3, 0, 0, 8, 1, 0, 3}, {5, 0, 0, 7, 1, 1, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.op * 100 + c.row);
        std::int16_t row = c.row, detail = c.detail, sheet = c.sheet, uses = 0;
        std::uint16_t container = c.container;
        Status got = 9;
        MS_xfer_OpenDetail(c.op, row, container, detail, sheet, uses, got);
        EXPECT_EQ(got, c.status);
        if (c.status == 0) {
            EXPECT_EQ(row, c.foundRow);
        }
    }
    std::int16_t detail = 7, sheet = 1, index = 0;
    MS_xfer_TransferDetail(1, detail, sheet, index, st);
    EXPECT_EQ(st, 0);
    EXPECT_EQ(index, 1);  // already loaded: nothing copied
    detail = 9;
    index = 0;
    MS_xfer_TransferDetail(1, detail, sheet, index, st);
    EXPECT_EQ(st, 9);
}

// A detail drawing already loaded (the current model, op 11): its sheet 1,
// listed named container 1, becomes a detail container (3099) of the work
// model with its table row; the copies live in that container.
TEST_F(XferTest, ADetailSheetIsStoredIntoADetailContainer) {
    ASSERT_EQ(MS_model_SetRole(10, 1, 0), 0);
    ElementHandle sheet1;
    std::int16_t slot = 0;
    Status st = 9;
    MS_elem_CreateNamedContainer(sheet1, slot, st);
    ASSERT_EQ(st, 0);
    for (float c : {1.0f, 2.0f, 3.0f}) storeLine(c, st);
    MS_cont_CommitOrRollback(1);
    MS_cont_SetOpenSub(0, sheet1);
    ASSERT_EQ(MS_model_SetRole(kWorkModelNumber, 1, 0), 0);
    ASSERT_EQ(MS_model_SetRole(10, 3, 0), 0);  // a loaded drawing of details
    MS_model_Select(workRow);
    MS_model_LoadContainerTable(1, st);
    ASSERT_EQ(st, 0);
    const std::uint16_t container = CURMODEL.header.container;

    MS_model_Select(source);
    std::int16_t detail = 7, sheet = 1, index = 0;
    MS_xfer_TransferDetail(11, detail, sheet, index, st);
    ASSERT_EQ(st, 0);
    ASSERT_GE(index, 1);
    const std::int16_t* row = CONTTABLE.rows[index - 1];
    EXPECT_EQ(row[1], 7);
    EXPECT_EQ(row[2], 1);
    const auto c = static_cast<std::uint16_t>(row[0]);
    ASSERT_NE(c, 0);
    MS_model_Select(workRow);
    EXPECT_EQ(MS_dir_ReadWord(dirent::typeWord(c)), kDetailContainerType);
    EXPECT_EQ(linesOf(workRow, c), (std::vector<float>{1, 2, 3}));
    for (int n : chainOf(c, 2)) EXPECT_EQ(MS_dir_ReadWord(dirent::ownerWord(n)), c);
    EXPECT_EQ(CURMODEL.header.container, container);
    EXPECT_EQ(CURMODEL.header.subContainer, 0);

    // Loaded now: the next op 1 finds it and copies nothing.
    std::int16_t again = 0;
    MS_xfer_TransferDetail(1, detail, sheet, again, st);
    EXPECT_EQ(st, 0);
    EXPECT_EQ(again, index);
}

// A detail 7 sheet 1 held by the work model, whose anchor (3011 subtype 2)
// has a note of subtype 4 at (1, 2); a drawing (model 10) holds a reference
// to the same detail through its own table row. Copying the reference finds
// the detail already loaded; a reference stored after the anchor was found
// comes as a label carrying the note moved onto its placement.
TEST_F(XferTest, DetailReferencesAndTheirAnchorLabel) {
    Status st = 9;
    MS_model_LoadContainerTable(1, st);
    ElementHandle c;
    std::int16_t row = 0;
    MS_xfer_AddDetailContainer(7, 1, c, row, st);
    ASSERT_EQ(st, 0);
    CURMODEL.header.subContainer = c.number;
    std::uint32_t style[kNoteStyleValues] = {};
    style[4] = std::bit_cast<std::uint32_t>(0.5f);
    const float at[2] = {1, 2};
    NoteSubtypeWord = 4;
    ElementHandle note;
    MS_note_StoreNote(1, at, style, 1, reinterpret_cast<const std::uint8_t*>("A"), note, st);
    NoteSubtypeWord = 0;
    ASSERT_EQ(st, 0);
    const ElementHandle anchor = annotate(3011, {note}, 2);
    MS_cont_CommitOrRollback(1);
    CURMODEL.header.subContainer = 0;

    // The drawing with a reference of its own to the detail (its row 1).
    ASSERT_EQ(MS_model_SetRole(10, 1, 0), 0);
    MS_model_LoadContainerTable(1, st);
    ElementHandle sc;
    std::int16_t srow = 0;
    MS_xfer_AddDetailContainer(7, 1, sc, srow, st);
    ASSERT_EQ(st, 0);
    const float place[5] = {10, 20, 1, 0, 2};
    std::uint32_t payload[6] = {};
    for (int i = 0; i < 5; ++i) payload[i] = std::bit_cast<std::uint32_t>(place[i]);
    ElementHandle ref;
    MS_elem_StoreDetailReference(0, srow, payload, 0, ref, st);
    ASSERT_EQ(st, 0);
    // Its size code, colour and the two attribute bytes go with its copies.
    const auto setLook = [](const ElementHandle& h, std::int16_t base) {
        std::int16_t rec[kAttributeWords] = {}, n = 0;
        MS_attr_GetAttributes(h, rec, n);
        for (int w = 4; w <= 7; ++w) rec[w] = static_cast<std::int16_t>(base + w);
        MS_attr_PackDirectoryEntry(h, rec);
    };
    const auto expectLook = [](const ElementHandle& h, std::int16_t base) {
        std::int16_t rec[kAttributeWords] = {}, n = 0;
        MS_attr_GetAttributes(h, rec, n);
        for (int w = 4; w <= 7; ++w) EXPECT_EQ(rec[w], base + w) << "attribute word " << w;
    };
    setLook(ref, 10);
    MS_cont_CommitOrRollback(1);
    ASSERT_EQ(MS_model_SetRole(kWorkModelNumber, 1, 0), 0);
    MS_model_LoadContainerTable(1, st);
    const std::int16_t usesBefore = CONTTABLE.rows[row - 1][3];

    const double identity[5] = {0, 0, 1, 0, 1};
    ElementHandle copy;
    MS_xfer_CopyComposite(ref, identity, identity, copy, st);
    ASSERT_EQ(st, 0);
    ASSERT_EQ(copy.model, workRow);
    std::int16_t type = 0, subtype = 0, flag = 0, len = 0;
    MS_elem_GetType(copy, type, subtype, flag, len);
    EXPECT_EQ(type, etype::composite);
    EXPECT_EQ(subtype, 0);
    std::uint16_t w11 = 0;
    MS_elem_ReadWords(copy, 1, kDetailRowWord, &w11);
    EXPECT_EQ(w11, row) << "the work model's row of the detail";
    EXPECT_EQ(CONTTABLE.rows[row - 1][3], usesBefore + 1);
    expectLook(copy, 10);

    std::int16_t detail = 7, sheet = 1;
    MS_xfer_FindDetailAnchor(detail, sheet, st);
    ASSERT_EQ(st, 0);
    ASSERT_TRUE(DETAILANCHOR.found);
    EXPECT_EQ(DETAILANCHOR.anchor, anchor);
    ElementHandle labelled;
    MS_elem_StoreDetailReference(1, row, payload, 0, labelled, st);
    ASSERT_EQ(st, 0);
    EXPECT_FALSE(DETAILANCHOR.found) << "used once";
    MS_elem_GetType(labelled, type, subtype, flag, len);
    EXPECT_EQ(type, 3018);
    EXPECT_EQ(subtype, 5);
    ElementHandle members[3];
    MS_memb_ReadMemberHandles(labelled, 3, 0, members);
    MS_elem_GetType(members[0], type, subtype, flag, len);
    EXPECT_EQ(type, etype::composite) << "the reference first";
    EXPECT_EQ(subtype, 1);
    ASSERT_NE(members[1].number, 0);
    EXPECT_NE(members[1], note);
    float pos[2];
    std::uint32_t got[kNoteStyleValues];
    std::int16_t n = 0;
    std::uint8_t text[2 * kNoteMaxChars + 2] = {};
    MS_note_FormatText(pos, got, n, text, members[1], st);
    ASSERT_EQ(st, 0);
    EXPECT_FLOAT_EQ(pos[0], 12) << "10 + 2 x 1";
    EXPECT_FLOAT_EQ(pos[1], 24) << "20 + 2 x 2";
    EXPECT_EQ(n, 1);
    EXPECT_EQ(text[0], 'A');
    EXPECT_EQ(MS_dir_ReadWord(dirent::ownerWord(members[1].number)), CURMODEL.header.container)
        << "stored in the drawing, not in the detail";

    // The drawing's label of the reference says "B": its copy takes the
    // anchor's note and the text the label carried.
    ASSERT_EQ(MS_model_SetRole(10, 1, 0), 0);
    NoteSubtypeWord = 4;
    ElementHandle noteB;
    MS_note_StoreNote(1, at, style, 1, reinterpret_cast<const std::uint8_t*>("B"), noteB, st);
    NoteSubtypeWord = 0;
    const ElementHandle sourceLabel = annotate(3018, {ref, noteB}, 5);
    setLook(sourceLabel, 20);
    MS_cont_CommitOrRollback(1);
    ASSERT_EQ(MS_model_SetRole(kWorkModelNumber, 1, 0), 0);
    MS_model_LoadContainerTable(1, st);
    ElementHandle labelCopy;
    MS_xfer_CopyComposite(sourceLabel, identity, identity, labelCopy, st);
    ASSERT_EQ(st, 0);
    MS_elem_GetType(labelCopy, type, subtype, flag, len);
    EXPECT_EQ(type, 3018);
    EXPECT_EQ(subtype, 5);
    MS_memb_ReadMemberHandles(labelCopy, 3, 0, members);
    MS_note_FormatText(pos, got, n, text, members[1], st);
    ASSERT_EQ(st, 0);
    EXPECT_EQ(n, 1);
    EXPECT_EQ(text[0], 'B');
    EXPECT_FLOAT_EQ(pos[0], 12);
    expectLook(labelCopy, 20);
}

// A stream that ends before its collection does (the second page of the
// entries lost): the reading stops at the end of the first page instead of
// reading past it, and what was read is stored whole.
TEST_F(XferTest, AStreamThatEndsShortStopsTheReading) {
    sourceLines(200, 0);
    Status err = 9;
    MS_xfer_Begin(1, err);
    collect(5);
    MS_xfer_FlushBuffers(1, err);
    ASSERT_EQ(err, 0);
    const TransferStreamState a = MS_xfer_StreamState(1);
    ASSERT_GE(a.pages, 2);
    ASSERT_GE(MS_blk_Resize(a.block, kTransferPageBytes), 0);  // only the first page is left
    MS_xfer_Begin(2, err);
    ASSERT_EQ(err, 0);
    MS_model_Select(workRow);
    MS_xfer_CopyElementTree(2, {static_cast<std::uint16_t>(workRow), 5}, 1, err);
    const std::vector<float> got = linesOf(workRow, 5);
    EXPECT_LT(got.size(), 200u);
    EXPECT_GT(got.size(), 100u);
    for (std::size_t i = 0; i < got.size(); ++i) EXPECT_EQ(got[i], static_cast<float>(i)) << i;
}

// The stream steps by themselves: data records written across stream B's
// page edge read back whole, a record longer than the reader's room is
// refused without moving the stream, the extra records after a record are
// skipped up to the next data record, and the stream's end reads nothing.
TEST_F(XferTest, DataRecordsWriteSkipAndReadBack) {
    std::int16_t pos[2] = {9, 9};
    MS_xfer_MarkDirectoryPosition(pos);
    EXPECT_EQ(pos[0], 0) << "no collection";
    const std::uint32_t one = 1;
    EXPECT_EQ(MS_xfer_WriteDataRecord(1, &one, pos), 1);

    Status err = 9;
    MS_xfer_Begin(0, err);
    ASSERT_EQ(err, 0);
    std::int16_t k = 0;
    MS_xfer_Control(1, k);
    MS_xfer_MarkDirectoryPosition(pos);
    EXPECT_EQ(pos[0], 1);
    EXPECT_EQ(pos[1], 1);

    auto record = [](int length, std::int16_t marker, std::uint32_t first) {
        std::vector<std::uint32_t> r(static_cast<std::size_t>(length));
        r[0] = static_cast<std::uint32_t>(length) | std::uint32_t{static_cast<std::uint16_t>(marker)} << 16;
        for (int i = 1; i < length; ++i) r[static_cast<std::size_t>(i)] = first + static_cast<std::uint32_t>(i);
        return r;
    };
    const std::vector<std::vector<std::uint32_t>> records = {
        record(1009, 7, 100), record(30, 8, 5000),  // the second starts at 1010: 15 + 15 dwords
        record(3, -4, 0), record(2, -2, 0),         // extras of the second
        record(4, 9, 70)};
    const std::int16_t starts[][2] = {{1, 1}, {1, 1010}, {2, 16}, {2, 19}, {2, 21}};
    for (std::size_t i = 0; i < records.size(); ++i) {
        ASSERT_EQ(MS_xfer_WriteDataRecord(static_cast<std::int32_t>(records[i].size()), records[i].data(), pos), 0);
        EXPECT_EQ(pos[0], starts[i][0]) << i;
        EXPECT_EQ(pos[1], starts[i][1]) << i;
    }
    MS_xfer_FlushBuffers(1, err);
    ASSERT_EQ(err, 0);

    MS_xfer_Begin(2, err);
    ASSERT_EQ(err, 0);
    k = 0;
    MS_xfer_Control(2, k);
    ASSERT_EQ(k, 1);
    std::vector<std::uint32_t> got(2000, 0xdead);
    std::int32_t n = -1;
    ASSERT_EQ(MS_xfer_ReadDataRecord(n, got.data(), 2000), 0);
    EXPECT_EQ(std::vector<std::uint32_t>(got.begin(), got.begin() + n), records[0]);
    EXPECT_EQ(MS_xfer_ReadDataRecord(n, got.data(), 29), 1) << "30 dwords do not fit in 29";
    EXPECT_EQ(n, 0);
    ASSERT_EQ(MS_xfer_ReadDataRecord(n, got.data(), 30), 0) << "the refused record is still next";
    EXPECT_EQ(std::vector<std::uint32_t>(got.begin(), got.begin() + n), records[1]);
    MS_xfer_SkipExtraRecords();
    ASSERT_EQ(MS_xfer_ReadDataRecord(n, got.data(), 2000), 0);
    EXPECT_EQ(std::vector<std::uint32_t>(got.begin(), got.begin() + n), records[4]) << "both extras skipped";
    EXPECT_EQ(MS_xfer_ReadDataRecord(n, got.data(), 2000), 1) << "the stream's end";
    EXPECT_EQ(MS_xfer_SkipDataRecord(), 1);

    // Skipping: the first record and its length go past as a whole.
    MS_xfer_Begin(2, err);
    k = 0;
    MS_xfer_Control(2, k);
    EXPECT_EQ(MS_xfer_SkipDataRecord(), 0);
    EXPECT_EQ(MS_xfer_SkipDataRecord(), 0);
    ASSERT_EQ(MS_xfer_ReadDataRecord(n, got.data(), 2000), 0);
    EXPECT_EQ(std::vector<std::uint32_t>(got.begin(), got.begin() + n), records[2]);
    MS_xfer_FlushBuffers(2, err);
}

// The work array: 1000 dwords at first, grown to n + 100 only when n does
// not fit, freed by the element step's mode 0; mode 10 says whether it was
// newly allocated.
TEST_F(XferTest, TheWorkArrayGrowsOnlyWhenNeeded) {
    EXPECT_EQ(MS_xfer_WorkArrayDwords(), 0u);
    EXPECT_EQ(MS_xfer_AllocWorkArray(), 1);
    EXPECT_EQ(MS_xfer_WorkArrayDwords(), 1000u);
    EXPECT_EQ(MS_xfer_AllocWorkArray(), 0) << "it exists";
    EXPECT_EQ(MS_xfer_GrowWorkArray(1000), 0);
    EXPECT_EQ(MS_xfer_WorkArrayDwords(), 1000u);
    EXPECT_EQ(MS_xfer_GrowWorkArray(1500), 0);
    EXPECT_EQ(MS_xfer_WorkArrayDwords(), 1600u);
    EXPECT_EQ(MS_xfer_GrowWorkArray(-1), 1);
    MS_xfer_FreeWorkArray();
    EXPECT_EQ(MS_xfer_WorkArrayDwords(), 0u);
    EXPECT_EQ(MS_xfer_GrowWorkArray(10), 0);
    EXPECT_EQ(MS_xfer_WorkArrayDwords(), 1000u) << "a first allocation is never below 1000";

    ElementHandle h;
    std::int16_t posA[2] = {}, posB[2] = {}, spec[8] = {}, len = 0;
    Status err = 9;
    MS_xfer_ElementStep(0, h, posA, posB, spec, len, err);
    EXPECT_EQ(MS_xfer_WorkArrayDwords(), 0u);
    MS_xfer_ElementStep(10, h, posA, posB, spec, len, err);
    EXPECT_EQ(err, 1);
    MS_xfer_ElementStep(10, h, posA, posB, spec, len, err);
    EXPECT_EQ(err, 0);

    MS_xfer_FreeWorkArray();
    MS_xfer_RestoreSecondary(h, spec, err);
    EXPECT_EQ(err, 1) << "no record to apply";
}

// A page lost while collecting fails the end of the collection, even when
// the stream could be written again by then.
TEST_F(XferTest, ALostPageFailsTheFlush) {
    Status err = 9;
    MS_xfer_Begin(1, err);
    ASSERT_EQ(err, 0);
    const TransferStreamState a = MS_xfer_StreamState(1);
    ASSERT_GE(a.block, 0);
    const std::int32_t size = MS_blk_Size(a.block);
    ASSERT_EQ(MS_blk_Free(a.block), 0);
    MS_xfer_PageIO(1, 1);  // the staged page cannot be kept
    ASSERT_EQ(MS_blk_Allocate(size), a.block);  // the slot is back, with room again
    MS_xfer_FlushBuffers(1, err);
    EXPECT_EQ(err, 1);

    MS_xfer_Begin(1, err);  // a fresh collection starts without the failure
    ASSERT_EQ(err, 0);
    MS_xfer_FlushBuffers(1, err);
    EXPECT_EQ(err, 0);
}

}  // namespace

// An annotation with two member lines and a member note of subtype 4: its
// copy lists the copies of its members in their order (each naming the copy
// back), never a source number; the note copy is not drawn (colour 127).
TEST_F(XferTest, AnnotationMembersAreJoinedToTheCopies) {
    ASSERT_EQ(MS_model_SetRole(10, 1, 0), 0);
    Status st = 0;
    const ElementHandle a = storeLine(4.0f, st), b = storeLine(5.0f, st);
    const ElementHandle note = storeOf(etype::note, 6, st, 4, 0);
    ASSERT_EQ(st, 0);
    const ElementHandle dim = storeOf(3014, 4, st, 0, 0);
    const std::uint16_t empty = 0;
    MS_elem_WriteDataWords0(dim, 1, 0, &empty);
    ElementHandle members[4] = {b, a, note, {}};
    MS_memb_SetMembers(dim, 3, 0, members, st);
    ASSERT_EQ(st, 0);
    MS_cont_CommitOrRollback(1);
    ASSERT_EQ(MS_model_SetRole(kWorkModelNumber, 1, 0), 0);
    // Target numbers differ from the source's.
    MS_model_Select(workRow);
    for (int i = 0; i < 3; ++i) storeLine(90.0f, st);
    MS_cont_CommitOrRollback(1);

    Status err = 9;
    MS_xfer_Begin(0, err);
    collect(5);
    MS_xfer_FlushBuffers(1, err);
    MS_xfer_Begin(2, err);
    MS_model_Select(workRow);
    MS_xfer_CopyElementTree(2, {static_cast<std::uint16_t>(workRow), 5}, 1, err);
    ASSERT_EQ(err, 0);
    MS_model_Select(workRow);

    ElementHandle copy;
    for (int cls = 1; cls <= 8; ++cls)
        for (int n : chainOf(5, cls)) {
            const ElementHandle e{static_cast<std::uint16_t>(workRow), static_cast<std::uint16_t>(n)};
            std::int16_t t = 0, sub = 0, f = 0, len = 0;
            MS_elem_GetType(e, t, sub, f, len);
            if (t == 3014) copy = e;
        }
    ASSERT_NE(copy.number, 0);
    std::int16_t type = 0, count = 0, refs = 0, firstlen = 0;
    MS_memb_GetMemberCount(copy, type, count, refs, firstlen);
    ASSERT_EQ(count, 3);
    ElementHandle got[3];
    MS_memb_ReadMemberHandles(copy, 3, 0, got);
    const float expected[2] = {5.0f, 4.0f};
    for (int i = 0; i < 2; ++i) {
        EXPECT_NE(got[i].number, a.number);
        EXPECT_NE(got[i].number, b.number);
        float tmp[5];
        double p[5];
        MS_elem_ReadDataDoubles(got[i], 5, 0, tmp, p);
        EXPECT_EQ(p[2], expected[i]) << "member " << i;
        ElementHandle back[1];
        EXPECT_EQ(MS_ref_CountBackReferences(got[i]), 1);
        MS_ref_ReadBackReferences(got[i], 1, 0, back);
        EXPECT_EQ(back[0].number, copy.number);
    }
    std::int16_t t = 0, sub = 0, f = 0, len = 0;
    MS_elem_GetType(got[2], t, sub, f, len);
    EXPECT_EQ(t, etype::note);
    std::int16_t attr[kAttributeWords] = {};
    MS_attr_GetAttributes(got[2], attr, len);
    EXPECT_EQ(attr[5], 127);
    MS_xfer_FlushBuffers(2, err);
}

// A line whose secondary record holds neither an explicit nor a size value
// takes its first keyed entry along; a line with an explicit value takes
// only that value.
TEST_F(XferTest, OtherSecondaryEntriesGoAlong) {
    ASSERT_EQ(MS_model_SetRole(10, 1, 0), 0);
    Status st = 0;
    const ElementHandle keyed = storeLine(6.0f, st);
    const std::uint32_t data[2] = {11, 0x22222222u};
    ASSERT_EQ(MS_elem_SetSecondaryEntry(keyed, 0, 77, 2, data), 0);
    const std::uint32_t more = 33;
    ASSERT_EQ(MS_elem_SetSecondaryEntry(keyed, 0, 78, 1, &more), 0);
    const ElementHandle valued = storeLine(7.0f, st);
    ASSERT_EQ(MS_elem_SetSecondaryValue(valued, 205, 1.5f), 0);
    ASSERT_EQ(MS_elem_SetSecondaryEntry(valued, 0, 77, 1, &more), 0);
    MS_cont_CommitOrRollback(1);
    ASSERT_EQ(MS_model_SetRole(kWorkModelNumber, 1, 0), 0);

    Status err = 9;
    MS_xfer_Begin(0, err);
    collect(5);
    MS_xfer_FlushBuffers(1, err);
    MS_xfer_Begin(2, err);
    MS_model_Select(workRow);
    MS_xfer_CopyElementTree(2, {static_cast<std::uint16_t>(workRow), 5}, 1, err);
    ASSERT_EQ(err, 0);
    MS_model_Select(workRow);
    const std::vector<int> lines = chainOf(5, 2);
    ASSERT_EQ(lines.size(), 2u);
    const ElementHandle first{static_cast<std::uint16_t>(workRow), static_cast<std::uint16_t>(lines[0])};
    const ElementHandle second{static_cast<std::uint16_t>(workRow), static_cast<std::uint16_t>(lines[1])};
    std::uint32_t out[4] = {};
    std::int16_t len = 0;
    ASSERT_EQ(MS_elem_ReadSubRecord(first, 4, 1, 77, len, out), 0);
    EXPECT_EQ(len, 2);
    EXPECT_EQ(out[0], 11u);
    EXPECT_EQ(out[1], 0x22222222u);
    EXPECT_EQ(MS_elem_ReadSubRecord(first, 4, 1, 78, len, out), 1) << "only the first entry is made again";
    std::int16_t code = 0;
    float value = 0;
    EXPECT_EQ(MS_attr_GetExplicitValue(second, code, value), 0);
    EXPECT_EQ(code, 205);
    EXPECT_EQ(value, 1.5f);
    EXPECT_EQ(MS_elem_ReadSubRecord(second, 4, 1, 77, len, out), 1);
    MS_xfer_FlushBuffers(2, err);
}
