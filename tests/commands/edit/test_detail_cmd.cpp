// Command 13 on queued events: making, opening, naming, setting the origin
// of, deleting and placing details, as the operator gives them.
#include <algorithm>
#include <cstring>
#include <map>

#include "commands/edit/detail.h"
#include "display/colour.h"
#include "commands/edit/detail_edit.h"
#include "commands/edit/detail_make.h"
#include "commands/edit/detail_place.h"
#include "commands/edit/detail_xfer.h"
#include "commands/edit/services.h"
#include "store/drawing.h"
#include "store/model.h"
#include "files/pack.h"
#include "common/le.h"
#include "defaults/record.h"
#include "display/dlist.h"
#include "platform/path.h"
#include "session/services.h"
#include "session/start.h"
#include "store/dir.h"
#include "store/elem.h"
#include "store/grid.h"
#include "store/memb.h"
#include "store/root.h"
#include "store/sel.h"
#include "tests/commands/edit/curve_fixture.h"
#include "tests/support/scoped_env.h"
#include "tests/support/temp_dir.h"
#include "store/xfer.h"
#include "toolkit/list.h"
#include "toolkit/obj.h"
#include "toolkit/smenu.h"
#include "store/curve.h"

using namespace curvetest;

namespace {

class DetailCommand : public CurveTest {
protected:
    void SetUp() override {
        CurveTest::SetUp();
        std::int16_t old = 0;
        SES_msg_SelectSection(13, old);
        EDT_detail_ResetCurrent();
        DRAFTSET.detailLimit = 999;
    }
    void TearDown() override {
        EDT_detail_ResetCurrent();
        CurveTest::TearDown();
    }
    static std::int16_t Run(const std::vector<std::string>& events) {
        Queue(events);
        std::int16_t status = 0;
        EDT_cmd_F13Details(status);
        return status;
    }
    // A committed detail holding the elements make() stores, closed again.
    template <class F>
    static ElementHandle MakeDetail(F make) {
        ElementHandle d;
        std::int16_t slot = 0;
        Status st = 9;
        MS_elem_CreateNamedContainer(d, slot, st);
        EXPECT_EQ(st, 0);
        make();
        MS_cont_CommitOrRollback(1);
        MS_cont_SetOpenSub(0, {g_row, 0});
        return d;
    }
    static ElementHandle Point(float x, float y) { return Store(1, 0, {x, y}); }
    static bool SubOpen() {
        std::int16_t isSub = 0;
        ElementHandle h;
        MS_cont_GetCurrent(isSub, h);
        return isSub != 0;
    }
    static std::uint16_t Word(const ElementHandle& h, int w) {
        std::uint16_t v = 0;
        MS_elem_ReadWords(h, 1, w, &v);
        return v;
    }
    static std::vector<int> List() {
        ElementHandle l;
        MS_root_GetElement3(l);
        const int count = Word(l, 0);
        std::vector<int> out{count};
        for (int i = 1; i <= count; ++i) out.push_back(Word(l, i));
        return out;
    }
    static std::string NameOf(const ElementHandle& d) {
        return std::string(reinterpret_cast<const char*>(CURMODEL.dirBase + 32 * (d.number - 1) + 4), 8);
    }
    static std::int16_t Check() {
        std::int16_t status = 0;
        return EDT_pack_CheckModel(&status);
    }
    // The live elements of the type owned by container c.
    static std::vector<Stored> In(const ElementHandle& c, std::int16_t type) {
        std::vector<Stored> out;
        for (const Stored& s : Elements({type})) {
            if (MS_dir_ReadWord(dirent::ownerWord(s.number)) == c.number) out.push_back(s);
        }
        return out;
    }
};

// --- The top and detail mode --------------------------------------------------------

TEST_F(DetailCommand, NewDetailOpensItAndRowThirteenClosesIt) {
    EXPECT_EQ(Run({"!fk 1 1", "!fk 2 13", "!cmd"}), 1);
    const auto list = List();
    ASSERT_EQ(list.size(), 2u);
    EXPECT_EQ(list[0], 1);
    EXPECT_EQ(DETAILSTATE.number, 1);
    EXPECT_EQ(DETAILSTATE.container.number, list[1]);
    EXPECT_FALSE(SubOpen()) << "closing returns to the command menu";
    EXPECT_TRUE(Shown("A detail is open"));
    EXPECT_EQ(Check(), 0);
}

TEST_F(DetailCommand, DetailModeWithoutADetailShowsMessageSix) {
    EXPECT_EQ(Run({"!fk 1 4", "!cmd"}), 1);
    EXPECT_TRUE(Shown("The drawing holds no detail"));
    EXPECT_FALSE(SubOpen());
}

TEST_F(DetailCommand, RowsAndTypedTextChooseTheDetailShown) {
    const ElementHandle a = MakeDetail([] { Point(1, 1); });
    const ElementHandle b = MakeDetail([] { Point(2, 2); });
    Status err = 0;
    EDT_detail_Rename(b, "BOLT", err);
    ASSERT_EQ(err, 0);
    struct Case {
        const char* what;
        std::vector<std::string> events;
        std::uint16_t open;  // the detail open at the end
        const char* message; // shown on the way, or null
    };
    const Case cases[] = {
        {"detail mode opens the kept detail (the last)", {"!fk 1 4", "!cmd"}, b.number, nullptr},
        {"row 1 after the last comes the first", {"!fk 1 4", "!fk 2 1", "!cmd"}, a.number, nullptr},
        {"row 2 before the first comes the last", {"!fk 1 4", "!fk 2 1", "!fk 2 2", "!cmd"}, b.number, nullptr},
        {"a typed number", {"!fk 1 4", "1", "!cmd"}, a.number, nullptr},
        {"a typed name", {"!fk 1 4", "1", "BOLT", "!cmd"}, b.number, nullptr},
        {"0 names no detail", {"!fk 1 4", "0", "!cmd"}, b.number, "No detail of that number or name"},
        {"an unknown name", {"!fk 1 4", "NUT", "!cmd"}, b.number, "No detail of that number or name"},
        {"a negative number is no name: nothing happens", {"!fk 1 4", "-1", "!cmd"}, b.number, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        MS_cont_SetOpenSub(0, {g_row, 0});
        DETAILSTATE.number = 2;
        ASSERT_TRUE(echo_.Start());
        EXPECT_EQ(Run(c.events), 1);
        std::int16_t isSub = 0;
        ElementHandle open;
        MS_cont_GetCurrent(isSub, open);
        EXPECT_EQ(isSub, 1);
        EXPECT_EQ(open.number, c.open);
        EXPECT_EQ(DETAILSTATE.container.number, c.open);
        if (c.message) EXPECT_TRUE(Shown(c.message));
        else EXPECT_FALSE(Shown("No detail of that number or name"));
    }
    // One detail alone: rows 1 and 2 keep it.
    Status st = 0;
    MS_cont_SetOpenSub(1, a);
    std::int16_t index = 1;
    EDT_detail_DeleteDetail(a, index, st);
    ASSERT_EQ(st, 0);
    MS_cont_SetOpenSub(0, {g_row, 0});
    EXPECT_EQ(Run({"!fk 1 4", "!fk 2 1", "!fk 2 2", "!cmd"}), 1);
    EXPECT_EQ(DETAILSTATE.container.number, b.number);
    EXPECT_EQ(DETAILSTATE.number, 2) << "the kept index became that of the last detail";
}

TEST_F(DetailCommand, PickingAnInstanceOpensItsDetail) {
    const ElementHandle a = MakeDetail([] { Point(1, 1); });
    MakeDetail([] { Point(2, 2); });
    const ElementHandle inst = Store(2001, 0, {0, 0, 1, 0, 1, std::bit_cast<float>(std::uint32_t{a.number} << 16)});
    EXPECT_EQ(Run({Loc(inst, 0, 0), "!cmd"}), 1);
    EXPECT_TRUE(SubOpen());
    EXPECT_EQ(DETAILSTATE.container.number, a.number);
    EXPECT_EQ(DETAILSTATE.number, 1);
}

// --- Origin, second point, name, deletion ---------------------------------------------

TEST_F(DetailCommand, OriginTwiceAndTheSecondPoint) {
    ElementHandle p, q, r;
    const ElementHandle d = MakeDetail([&] {
        p = Point(5, 5);
        q = Point(10, 5);
        r = Point(10, 10);
    });
    // The origin at p, then at q (which p's move took to (5, 0)); the
    // second reference point r, then q... r again.
    EXPECT_EQ(Run({"!fk 1 4", "!fk 2 3", Loc(p, 5, 5), Loc(q, 5, 0), "!fk 2 4", Loc(r, 0, 5), "!cmd"}), 1);
    EXPECT_EQ(Word(d, 24), q.number);
    EXPECT_EQ(Word(d, 25), r.number);
    EXPECT_EQ(Read(p).subtype, 0);
    EXPECT_EQ(Read(q).subtype, 2);
    EXPECT_EQ(Read(r).subtype, 1);
    EXPECT_EQ(Read(q).reals, (std::vector<float>{0, 0}));
    EXPECT_EQ(Read(p).reals, (std::vector<float>{-5, 0}));
    EXPECT_EQ(Read(r).reals, (std::vector<float>{0, 5}));
    EXPECT_TRUE(Shown("The origin is set"));
    EXPECT_TRUE(Shown("The second reference point is set"));
    // The origin's prompt comes after the detail menu's keys prompt, each
    // time the point is asked for.
    EXPECT_EQ(CountShown("line 2: Choose a row with its key, pick an instance or type a detail number or name\n"
                         "line 2: Pick the point that becomes the origin of the detail\n"),
              3);
    // A second point that is picked anew gives the old one subtype 0.
    EXPECT_EQ(Run({"!fk 1 4", "!fk 2 4", Loc(p, -5, 0), "!cmd"}), 1);
    EXPECT_EQ(Word(d, 25), p.number);
    EXPECT_EQ(Read(r).subtype, 0);
    EXPECT_EQ(Read(p).subtype, 1);
    EXPECT_EQ(Check(), 0);
}

TEST_F(DetailCommand, RenameRefusesNumbersAndUsedNamesAndRemovesAName) {
    const ElementHandle a = MakeDetail([] { Point(1, 1); });
    const ElementHandle b = MakeDetail([] { Point(2, 2); });
    Status err = 0;
    EDT_detail_Rename(a, "GEAR", err);
    DETAILSTATE.number = 2;
    // "12" is a number, "GEAR" is a's: both asked again; then a name.
    EXPECT_EQ(Run({"!fk 1 4", "!fk 2 5", "12", "GEAR", "BOLT", "!cmd"}), 1);
    EXPECT_TRUE(Shown("That is no name"));
    EXPECT_TRUE(Shown("Another detail has that name"));
    EXPECT_EQ(NameOf(b), "BOLT    ");
    EXPECT_EQ(std::string(DETAILSTATE.name, 8), "BOLT    ");
    EXPECT_EQ(NameOf(a), "GEAR    ");
    // Its own name again is taken.
    EXPECT_EQ(Run({"!fk 1 4", "!fk 2 5", "BOLT", "!cmd"}), 1);
    EXPECT_EQ(NameOf(b), "BOLT    ");
    // No data removes the name; again, there is none to remove.
    EXPECT_EQ(Run({"!fk 1 4", "!fk 2 5", "!nd", "!fk 2 5", "!nd", "!cmd"}), 1);
    EXPECT_EQ(NameOf(b), std::string(8, ' '));
    EXPECT_TRUE(Shown("The detail has no name to remove"));
}

TEST_F(DetailCommand, DeleteOptionPassesOverADetailInUseAndEndsWithTheLast) {
    const ElementHandle a = MakeDetail([] { Point(1, 1); });
    const ElementHandle b = MakeDetail([] { Point(2, 2); });
    const ElementHandle c = MakeDetail([] { Point(3, 3); });
    // b is shown by an instance.
    const ElementHandle inst = Store(2001, 0, {0, 0, 1, 0, 1, std::bit_cast<float>(std::uint32_t{b.number} << 16)});
    MS_elem_AdjustUseCount(inst, 1);
    DETAILSTATE.number = 1;
    // a goes (a middle-less first entry: a zero entry stays), b is in use:
    // no data passes on to c, and a key keeps c.
    EXPECT_EQ(Run({"!fk 1 4", "!fk 2 10", "!nd", "!nd", "!fk 2 1", "!cmd"}), 1);
    EXPECT_TRUE(Shown("Instances show this detail"));
    EXPECT_EQ(List(), (std::vector<int>{3, 0, b.number, c.number}));
    EXPECT_EQ(Check(), 0);
    // c, the last entry, goes: the count drops; then b is still in use.
    MS_cont_SetOpenSub(0, {g_row, 0});
    DETAILSTATE.number = 3;
    EXPECT_EQ(Run({"!fk 1 4", "!fk 2 10", "!nd", "!fk 2 13", "!cmd"}), 1);
    EXPECT_EQ(List(), (std::vector<int>{2, 0, b.number}));
    // Without the instance b goes too, the last detail: detail mode ends.
    Status st = 0;
    MS_elem_DeleteElement(inst, st);  // the store's removal counts its use off
    MS_cont_CommitOrRollback(1);
    MS_cont_SetOpenSub(0, {g_row, 0});
    EXPECT_EQ(Run({"!fk 1 4", "!fk 2 10", "!nd", "!cmd"}), 1);
    EXPECT_FALSE(SubOpen());
    EXPECT_EQ(DETAILSTATE.number, 0);
    EXPECT_EQ(List(), (std::vector<int>{1, 0})) << "the count drops once, past the last entry only";
    EXPECT_EQ(Check(), 0);
    (void)a;
}

TEST_F(DetailCommand, ADetailWithAProtectedElementStaysWholeAndTheNextOneIsShown) {
    ElementHandle p;
    const ElementHandle a = MakeDetail([&] {
        p = Point(1, 1);
        Point(4, 4);
    });
    const ElementHandle b = MakeDetail([] { Point(2, 2); });
    MS_dir_WriteByte(dirent::flagByte(p.number), MS_dir_ReadByte(dirent::flagByte(p.number)) | 0x40);
    DETAILSTATE.number = 1;
    // No data on a: it stays, with both points; b is the detail shown next.
    EXPECT_EQ(Run({"!fk 1 4", "!fk 2 10", "!nd", "!fk 2 13", "!cmd"}), 1);
    EXPECT_TRUE(Shown("A part of the detail cannot be deleted: the detail stays"));
    EXPECT_EQ(List(), (std::vector<int>{2, a.number, b.number}));
    EXPECT_EQ(In(a, etype::point).size(), 2u);
    EXPECT_EQ(DETAILSTATE.number, 2);
    EXPECT_EQ(Check(), 0);
}

// --- Placing ---------------------------------------------------------------------------

TEST_F(DetailCommand, PlacingInstancesCountsTheirUses) {
    const ElementHandle d = MakeDetail([&] {
        Point(0, 0);
        Store(2, 0, {1, 0, 0, 0, 10});
    });
    struct Case {
        const char* what;
        std::vector<std::string> events;
        std::size_t instances;
        int uses;
        float first[2];  // the position of the first instance
    };
    const Case cases[] = {
        {"a typed position, confirmed by the command's end", {"!fk 1 6", "100,50", "!cmd"}, 1, 1, {100, 50}},
        {"taken back and shown again", {"!fk 1 6", "100,50", "!nd", "!nd", "!cmd"}, 1, 1, {100, 50}},
        {"taken back and dropped", {"!fk 1 6", "100,50", "!nd", "!cmd"}, 0, 0, {0, 0}},
        {"taken back, then the next position", {"!fk 1 6", "100,50", "!nd", "7,8", "!cmd"}, 1, 1, {7, 8}},
        {"two placements", {"!fk 1 6", "100,50", "7,8", "!cmd"}, 2, 2, {100, 50}},
        {"a keyed position", {"!fk 1 6", Pick(3, 4), "!cmd"}, 1, 1, {3, 4}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        for (const auto& s : Elements({2001})) {
            Status st = 0;
            MS_elem_AdjustUseCount({g_row, s.number}, s.flag != 0 ? -1 : 0);
            MS_elem_DeleteElement({g_row, s.number}, st);
        }
        MS_cont_CommitOrRollback(1);
        std::uint16_t zero = 0;
        MS_elem_WriteDataWords0(d, 1, 26, &zero);
        EXPECT_EQ(Run(c.events), 1);
        const auto inst = Elements({2001});
        EXPECT_EQ(inst.size(), c.instances);
        EXPECT_EQ(Word(d, 26), c.uses);
        if (!inst.empty()) {
            ASSERT_EQ(inst[0].words.size(), 6u);
            EXPECT_EQ(inst[0].reals[0], c.first[0]);
            EXPECT_EQ(inst[0].reals[1], c.first[1]);
            EXPECT_EQ(inst[0].reals[2], 1);
            EXPECT_EQ(inst[0].reals[3], 0);
            EXPECT_EQ(inst[0].reals[4], 1);
            EXPECT_EQ(inst[0].words[5], std::uint32_t{d.number} << 16);
        }
        EXPECT_EQ(Check(), 0);
    }
}

TEST_F(DetailCommand, APlacementTurnsByTheSecondReferencePoint) {
    ElementHandle o, s;
    const ElementHandle d = MakeDetail([&] {
        o = Point(0, 0);
        s = Point(0, 5);  // the detail's own direction is +y
    });
    MS_elem_WriteDataWords0(d, 1, 24, &o.number);
    MS_elem_WriteDataWords0(d, 1, 25, &s.number);
    const ElementHandle target = Store(1, 0, {30, 20});
    // A circle about (0, 0) of radius 5 and a straight curve along x.
    const ElementHandle circle = Store(3, 0, {0, 0, 5, 0, 6.2831853f});
    const ElementHandle curve = StoreCurve({0, 40, 10, 40, 20, 40});
    struct Case {
        const char* what;
        std::vector<std::string> events;
        float cs[2];
    };
    const Case cases[] = {
        {"no data keeps the container's direction", {"!fk 1 6", "20,20", "!nd", "!cmd"}, {0, -1}},
        {"a typed angle turns it", {"!fk 1 6", "20,20", "90", "!cmd"}, {1, 0}},
        {"a picked point gives it", {"!fk 1 6", "20,20", Loc(target, 30, 20), "!cmd"}, {0, -1}},
        {"a picked point at the position asks again", {"!fk 1 6", "30,20", Loc(target, 30, 20), "!nd", "!cmd"},
         {0, -1}},
        // The circle's tangent at (5, 0) is along y; the keyed point chooses +y or -y.
        {"a circle gives its tangent, a keyed point its sense",
         {"!fk 1 6", "20,20", Loc(circle, 5, 0), Pick(20, 30), "!cmd"}, {1, 0}},
        {"the other sense", {"!fk 1 6", "20,20", Loc(circle, 5, 0), Pick(20, 10), "!cmd"}, {-1, 0}},
        // The curve's tangent is along x: +x is the detail's +y turned by -90 degrees.
        {"a curve gives its tangent", {"!fk 1 6", "20,20", Loc(curve, 10, 41), Pick(30, 25), "!cmd"}, {0, -1}},
        {"its other sense", {"!fk 1 6", "20,20", Loc(curve, 10, 41), Pick(5, 25), "!cmd"}, {0, 1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        for (const auto& e : Elements({2001})) {
            Status st = 0;
            MS_elem_DeleteElement({g_row, e.number}, st);
        }
        MS_cont_CommitOrRollback(1);
        EXPECT_EQ(Run(c.events), 1);
        const auto inst = Elements({2001});
        ASSERT_EQ(inst.size(), 1u);
        EXPECT_NEAR(inst[0].reals[2], c.cs[0], 1e-6);
        EXPECT_NEAR(inst[0].reals[3], c.cs[1], 1e-6);
    }
}

TEST_F(DetailCommand, PlacingCopiesAndClosingWithRowEightPlacesCopies) {
    MakeDetail([] { Store(2, 0, {1, 0, 0, 0, 10}); });
    // Copies: the line's copy moved by the position.
    EXPECT_EQ(Run({"!fk 1 5", "100,50", "!cmd"}), 1);
    auto lines = Elements({2});
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_TRUE(Elements({2001}).empty());
    // Row 8 of the detail menu closes it and goes on to place copies.
    ASSERT_TRUE(echo_.Start());
    EXPECT_EQ(Run({"!fk 1 4", "!fk 2 8", "0,0", "!nd", "!cmd"}), 1);
    EXPECT_FALSE(SubOpen());
    EXPECT_TRUE(Shown("Position: indicate"));
    EXPECT_EQ(Elements({2}).size(), 2u) << "the copy was taken back";
    EXPECT_EQ(Check(), 0);
}

TEST_F(DetailCommand, PlacingIntoADetailAsksForTheDetailAndRefusesItsOwnTree) {
    const ElementHandle a = MakeDetail([] { Point(1, 1); });
    const ElementHandle b = MakeDetail([] { Point(2, 2); });
    // In b: placing b itself is refused, then a is typed and placed.
    DETAILSTATE.number = 2;
    EXPECT_EQ(Run({"!fk 1 4", "!fk 2 7", "!nd", "1", "5,5", "!cmd"}), 1);
    EXPECT_TRUE(Shown("A detail cannot be placed into itself"));
    const auto inst = Elements({2001});
    ASSERT_EQ(inst.size(), 1u);
    EXPECT_EQ(inst[0].words[5], std::uint32_t{a.number} << 16);
    EXPECT_EQ(MS_dir_ReadWord(dirent::ownerWord(inst[0].number)), b.number) << "placed into the open detail";
    EXPECT_EQ(Word(a, 26), 1);
}

// Rows 1 to 4 of the style menu show only the instances of style 0 (all),
// 1, 2 or 3; the next row of the placement menu shows them all again.
TEST_F(DetailCommand, TheStyleMenuShowsTheInstancesOfOneStyle) {
    const ElementHandle d = MakeDetail([] { Store(2, 0, {1, 0, 0, 0, 10}); });
    std::vector<ElementHandle> inst;  // one instance of each style 0 to 3
    for (std::int16_t style = 0; style <= 3; ++style) {
        ElementHandle h;
        Status err = 9;
        const double pl[5] = {20.0 * style, 0, 1, 0, 1};
        EDT_place_StoreInstance(d, style, pl, h, err);
        ASSERT_EQ(err, 0);
        inst.push_back(h);
    }
    // A shown grid: drawn with the whole container, not with one style.
    ElementHandle grid;
    GridHeader header;
    header.words[0] = 1;
    header.words[3] = 1;
    header.words[4] = 1;
    const float origin[2] = {0, 0}, xs[1] = {10}, ys[1] = {10};
    Status st = 9;
    MS_grid_Write(0, header, origin, xs, ys, grid, st);
    ASSERT_EQ(st, 0);
    MS_cont_CommitOrRollback(1);
    // The instances drawn, by style, and -1 for the grid.
    const auto drawn = [&] {
        std::vector<int> out;
        if (Headless().FindSegment(elementKey(grid)) != nullptr) out.push_back(-1);
        for (std::size_t i = 0; i < inst.size(); ++i) {
            if (Headless().FindSegment(elementKey(inst[i])) != nullptr) out.push_back(static_cast<int>(i));
        }
        return out;
    };
    EDT_place_RedrawContainer();
    ASSERT_EQ(drawn(), (std::vector<int>{-1, 0, 1, 2, 3}));

    struct Case {
        const char* what;
        std::vector<std::string> events;
        std::vector<int> drawn;  // by style
    };
    const Case cases[] = {
        {"row 2: style 1 only", {"!fk 1 6", "!fk 4 2", "!cmd"}, {1}},
        {"row 4: style 3 only", {"!fk 1 6", "!fk 4 4", "!cmd"}, {3}},
        {"row 3 after row 2: style 2 only", {"!fk 1 6", "!fk 4 2", "!fk 4 3", "!cmd"}, {2}},
        {"row 1: every instance", {"!fk 1 6", "!fk 4 3", "!fk 4 1", "!cmd"}, {0, 1, 2, 3}},
        {"the end row shows all again", {"!fk 1 6", "!fk 4 2", "!fk 13 3", "!cmd"}, {-1, 0, 1, 2, 3}},
        {"the explosion row shows all again", {"!fk 1 6", "!fk 4 4", "!fk 13 2", "!cmd"}, {-1, 0, 1, 2, 3}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EDT_place_RedrawContainer();
        EXPECT_EQ(Run(c.events), 1);
        EXPECT_EQ(drawn(), c.drawn);
        EXPECT_EQ(Elements({2001}).size(), 4u) << "showing places nothing";
        EXPECT_EQ(Word(d, 26), 4);
    }

    // A style row after a partial display: every instance is shown again
    // before the new one, of style 1, is placed.
    EDT_place_RedrawContainer();
    EXPECT_EQ(Run({"!fk 1 6", "!fk 4 4", "!fk 4 7", "5,50", "!cmd"}), 1);
    const auto all = Elements({2001});
    ASSERT_EQ(all.size(), 5u);
    EXPECT_EQ(drawn(), (std::vector<int>{-1, 0, 1, 2, 3}));
    for (const Stored& s : all) {
        const bool isNew = std::none_of(inst.begin(), inst.end(), [&](const ElementHandle& h) { return h.number == s.number; });
        if (isNew) {
            EXPECT_EQ(MS_dir_ReadByte(dirent::styleByte(s.number)), 1) << "the new instance's style";
        }
    }
    EXPECT_EQ(Check(), 0);
}

// A copy with the editing transform is mirrored about the x axis of its new
// placement: an annotation with members as a whole, any other element on
// its own; a transform that fails is reported.
TEST_F(DetailCommand, TheEditingTransformMirrorsACopyAboutItsPlacement) {
    const ElementHandle line = Store(2, 0, {0, 1, 2, 1, 3});  // (1, 2) to (3, 2)
    const double identity[5] = {0, 0, 1, 0, 1};
    const double turned[5] = {10, 0, 0, 1, 1};  // at (10, 0), turned to +y
    const auto ends = [](const ElementHandle& h) {
        const Stored l = Read(h);
        const std::vector<float>& r = l.reals;
        std::vector<float> e = {r[2] * r[0] + r[3] * r[1], r[2] * r[1] - r[3] * r[0], r[2] * r[0] + r[4] * r[1],
                                r[2] * r[1] - r[4] * r[0]};
        if (e[1] > e[3]) e = {e[2], e[3], e[0], e[1]};
        return e;
    };
    struct Case {
        int applyEdit;
        std::vector<float> ends;
    };
    // Moved: (x, y) to (10 - y, x); mirrored about x = 10 as well.
    const Case cases[] = {{0, {8, 1, 8, 3}}, {1, {12, 1, 12, 3}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.applyEdit);
        ElementHandle copy;
        Status err = 9;
        EDT_detail_CopyElement(identity, turned, c.applyEdit, line, copy, err);
        ASSERT_EQ(err, 0);
        ASSERT_NE(copy.number, 0);
        const std::vector<float> got = ends(copy);
        for (int i = 0; i < 4; ++i) EXPECT_NEAR(got[static_cast<std::size_t>(i)], c.ends[static_cast<std::size_t>(i)], 1e-4) << i;
    }
    EXPECT_EQ(ends(line), (std::vector<float>{1, 2, 3, 2})) << "the source stays";

    // Which transform each copy takes, with what placement.
    static std::vector<std::pair<char, ElementHandle>> calls;
    static float seen[5];
    static Status answer;
    calls.clear();
    const EditServices saved = EDT_services();
    EDT_services().transformDimension = [](std::int16_t mode, const float* pl, const ElementHandle& h,
                                           ElementHandle& result, Status& status) {
        calls.emplace_back(mode == 0 ? 'D' : '?', h);
        std::copy(pl, pl + 5, seen);
        result = h;
        status = answer;
    };
    EDT_services().transformElement = [](std::int16_t mode, const float* pl, const ElementHandle& h,
                                         ElementHandle& result, Status& status) {
        calls.emplace_back(mode == 0 ? 'E' : '?', h);
        std::copy(pl, pl + 5, seen);
        result = h;
        status = answer;
    };
    std::uint16_t serial = 0;
    ElementHandle label;
    Status err = 9;
    MS_elem_StoreEmptyElement(3014, 0, 6, serial, label, err);
    ASSERT_EQ(err, 0);
    const ElementHandle member = Store(2, 0, {0, 1, 5, 0, 2});
    const ElementHandle add[2] = {member, ElementHandle{}};
    MS_memb_SetMembers(label, 1, 32767, add, err);
    ASSERT_EQ(err, 0);
    answer = 0;
    ElementHandle copy;
    EDT_detail_CopyElement(identity, turned, 1, label, copy, err);
    EXPECT_EQ(err, 0);
    ASSERT_EQ(calls.size(), 1u) << "the annotation once, its members with it";
    EXPECT_EQ(calls[0].first, 'D');
    EXPECT_EQ(calls[0].second, copy);
    EXPECT_NE(copy.number, label.number);
    EXPECT_EQ(std::vector<float>(seen, seen + 5), (std::vector<float>{10, 0, 0, 1, 1}));
    answer = 1;
    calls.clear();
    EDT_detail_CopyElement(identity, turned, 1, line, copy, err);
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].first, 'E');
    EXPECT_EQ(err, 1) << "the failed transform is reported";
    EDT_services() = saved;
}

TEST_F(DetailCommand, FindNumberLooksTheDetailUp) {
    const ElementHandle a = MakeDetail([] { Point(1, 1); });
    const ElementHandle b = MakeDetail([] { Point(2, 2); });
    struct Case {
        std::uint16_t number;
        std::int16_t index;
    };
    const Case cases[] = {{a.number, 1}, {b.number, 2}, {4000, 0}, {0, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.number);
        const ElementHandle inst = Store(2001, 0, {0, 0, 1, 0, 1, std::bit_cast<float>(std::uint32_t{c.number} << 16)});
        std::int16_t index = 9, pair[2] = {9, 9};
        EXPECT_EQ(EDT_detail_FindNumber(inst, index, pair), static_cast<std::int16_t>(c.number));
        EXPECT_EQ(index, c.index);
        EXPECT_EQ(pair[0], c.index != 0 ? static_cast<std::int16_t>(g_row) : 0);
        EXPECT_EQ(pair[1], c.index != 0 ? static_cast<std::int16_t>(c.number) : 0);
    }
    // Not an instance of a live element.
    std::int16_t index = 9, pair[2] = {9, 9};
    EDT_detail_FindNumber({g_row, 3999}, index, pair);
    EXPECT_EQ(index, 0);
}

}  // namespace

// --- A detail from the selection ---------------------------------------------------------

namespace {

class DetailFromSelection : public DetailCommand {
protected:
    void SetUp() override {
        DetailCommand::SetUp();
        std::int16_t old = 0;
        SES_msg_SelectSection(13, old);
    }
    void TearDown() override {
        MS_sel_ClearSelection();
        DetailCommand::TearDown();
    }
    static std::int16_t Make(int mode, const std::vector<std::string>& events) {
        Queue(events);
        std::int16_t event = -1;
        EDT_detail_MakeFromSelection(event, mode);
        return event;
    }
};

TEST_F(DetailFromSelection, OneElementAsksForMoreAndCopyModeKeepsTheOriginals) {
    const ElementHandle a = Store(2, 0, {1, 0, 0, 0, 10});
    const ElementHandle b = Store(2, 0, {0, 1, 0, 5, 5});
    MS_sel_AddElement(a);
    // One element: the dialogue starts; no data with one asks again; b added.
    EXPECT_EQ(Make(1, {"!nd", Loc(b, 5, 5), "!nd"}), 0);
    EXPECT_GE(CountShown("Pick elements to add or remove"), 2);
    ASSERT_TRUE(SubOpen());
    const ElementHandle d = DETAILSTATE.container;
    EXPECT_EQ(List(), (std::vector<int>{1, d.number}));
    const auto copies = In(d, 2);
    ASSERT_EQ(copies.size(), 2u);
    EXPECT_EQ(copies[0].reals, Read(a).reals);
    EXPECT_EQ(copies[1].reals, Read(b).reals);
    EXPECT_EQ(Read(a).type, 2) << "copy mode keeps the originals";
    EXPECT_EQ(Read(b).type, 2);
    EXPECT_EQ(MS_sel_State().total, 1) << "the selection is cleared";
    EXPECT_EQ(Check(), 0);
}

TEST_F(DetailFromSelection, MoveModeDeletesTheOriginalsAndDropsARaster) {
    const ElementHandle a = Store(2, 0, {1, 0, 0, 0, 10});
    const ElementHandle b = Store(1, 0, {4, 4});
    const ElementHandle r = Store(2005, 0, {0, 0, 1, 1, 0, 0});
    ASSERT_NE(r.number, 0);
    for (const ElementHandle& h : {a, b, r}) MS_sel_AddElement(h);
    // Move (menu 6 row 3), then finish and confirm.
    EXPECT_EQ(Make(0, {"!fk 6 3", "!fk 6 1", "!nd"}), 0);
    const ElementHandle d = DETAILSTATE.container;
    ASSERT_NE(d.number, 0);
    const auto lines = In(d, 2);
    const auto points = In(d, 1);
    ASSERT_EQ(lines.size(), 1u);
    ASSERT_EQ(points.size(), 1u);
    EXPECT_EQ(lines[0].reals, (std::vector<float>{1, 0, 0, 0, 10})) << "the same place: the container is not turned";
    EXPECT_EQ(points[0].reals, (std::vector<float>{4, 4}));
    EXPECT_TRUE(In(d, 2005).empty()) << "the raster is not copied";
    EXPECT_EQ(Read(a).type, 0) << "moved: the original is gone";
    EXPECT_EQ(Read(b).type, 0);
    EXPECT_EQ(Read(r).type, 2005) << "the raster stays";
    EXPECT_EQ(Check(), 0);
}

TEST_F(DetailFromSelection, CancelMakesNothing) {
    const ElementHandle a = Store(2, 0, {1, 0, 0, 0, 10});
    const ElementHandle b = Store(2, 0, {0, 1, 0, 5, 5});
    MS_sel_AddElement(a);
    MS_sel_AddElement(b);
    // Cancel, a key goes back; cancel again, no data confirms.
    EXPECT_EQ(Make(0, {"!fk 6 4", "!fk 5 1", "!fk 6 4", "!nd"}), 5);
    EXPECT_EQ(List()[0], 0);
    EXPECT_FALSE(SubOpen());
    EXPECT_EQ(MS_sel_State().total, 1);
    // Removing b leaves one: no data asks again; a command ends.
    MS_sel_AddElement(a);
    MS_sel_AddElement(b);
    EXPECT_EQ(Make(0, {"!fk 5 2", Loc(b, 5, 5), "!nd", "!cmd"}), EV_COMMAND);
    EXPECT_EQ(List()[0], 0);
}

TEST_F(DetailFromSelection, AFullStoreKeepsTheOriginals) {
    const ElementHandle a = Store(2, 0, {1, 0, 0, 0, 10});
    const ElementHandle b = Store(2, 0, {0, 1, 0, 5, 5});
    // The store may not grow past its present size: fill it, then free two
    // entries, one for the detail and one for the first copy; the second
    // copy finds no room.
    struct KeepDefaults {
        DefaultsRecord saved = DEFAULTS;
        ~KeepDefaults() { DEFAULTS = saved; }
    } keep;
    DEFAULTS.mainframe_compat = 1;
    DEFAULTS.max_model_size = 2 * CURMODEL.header.dirCapacity;
    std::vector<ElementHandle> filler;
    for (int i = 0; i < 100000; ++i) {
        std::int16_t spec[8] = {1, 0, 1, 0, 0, 0, 0, 0};
        const std::uint32_t zero[2] = {0, 0};
        std::uint16_t serial = 0;
        ElementHandle h;
        Status st = 0;
        MS_elem_StoreElement(spec, 2, zero, serial, h, st);
        if (st != 0) break;
        filler.push_back(h);
    }
    MS_cont_CommitOrRollback(1);
    ASSERT_GT(filler.size(), 10u);
    ASSERT_LT(filler.size(), 100000u) << "the store was never full";
    for (int k = 0; k < 2; ++k) {
        Status st = 0;
        MS_elem_DeleteElement(filler.back(), st);
        filler.pop_back();
    }
    MS_cont_CommitOrRollback(1);
    MS_sel_AddElement(a);
    MS_sel_AddElement(b);
    EXPECT_EQ(Make(1, {"!cmd"}), EV_COMMAND);
    EXPECT_TRUE(Shown("The model store is full"));
    EXPECT_EQ(List()[0], 1) << "the detail was made";
    EXPECT_TRUE(In(DETAILSTATE.container, 2).empty()) << "its copies are taken back";
    EXPECT_EQ(Read(a).type, 2);
    EXPECT_EQ(Read(b).type, 2);
    EXPECT_EQ(Check(), 0);
}

// The window shows the new detail as it showed the selection: its centre,
// scale and turn are kept, taken into the container's frame outside an
// open detail.
TEST_F(DetailFromSelection, TheWindowKeepsItsCentreScaleAndTurn) {
    // A graphics window of its own, whatever a test before left behind.
    std::int32_t id = 0;
    UIT_obj_Reset();
    UIT_smenu_Reset();
    ASSERT_EQ(UIT_obj_InitRoot(-1, -1, 1, 1), 0);
    ASSERT_EQ(UIT_smenu_Create(0), 0);
    ASSERT_EQ(UIT_smenu_SelectItem(0), 0);
    ASSERT_EQ(UIT_smenu_GetCurrentButton(id), 0);
    ASSERT_GT(id, 0);
    struct Case {
        const char* what;
        float placement[5];
        float centre[2], zoom, rotation;
    };
    const float quarter = static_cast<float>(std::acos(-1.0) / 2);
    const Case cases[] = {
        {"the container's own frame", {0, 0, 1, 0, 1}, {5, 7}, 4, 0.25f},
        // (5, 7) less (10, 20) is (-5, -13), turned back a quarter (-13, 5), halved.
        {"a moved, turned and doubled container", {10, 20, 0, 1, 2}, {-6.5f, 2.5f}, 2, 0.25f + quarter},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const ElementHandle view{g_row, CURMODEL.header.view};
        ASSERT_NE(view.number, 0);
        MS_elem_WriteData(view, 5, 0, c.placement);
        // The window current now (the reset of the view may switch the screen menu).
        ASSERT_EQ(UIT_smenu_GetCurrentButton(id), 0);
        const ObjectAttribute before[3] = {UIT_obj_AttrFloats(objattr::centre, 5, 7, 0),
                                           UIT_obj_AttrFloats(objattr::zoom, 4),
                                           UIT_obj_AttrFloats(objattr::rotation, 0.25f)};
        ASSERT_EQ(UIT_obj_SetAttributes(id, 3, before), 0);
        MS_sel_AddElement(Store(2, 0, {1, 0, 0, 0, 10}));
        MS_sel_AddElement(Store(2, 0, {0, 1, 0, 5, 5}));
        EXPECT_EQ(Make(1, {"!cmd"}), 0);
        ObjectAttribute a[3];
        a[0].code = objattr::centre;
        a[1].code = objattr::zoom;
        a[2].code = objattr::rotation;
        ASSERT_EQ(UIT_obj_GetAttributes(id, 3, a), 0);
        EXPECT_NEAR(UIT_obj_AttrFloat(a[0], 0), c.centre[0], 1e-4);
        EXPECT_NEAR(UIT_obj_AttrFloat(a[0], 1), c.centre[1], 1e-4);
        EXPECT_NEAR(UIT_obj_AttrFloat(a[1], 0), c.zoom, 1e-5);
        EXPECT_NEAR(UIT_obj_AttrFloat(a[2], 0), c.rotation, 1e-5);
        MS_cont_SetOpenSub(0, {g_row, 0});
    }
}

// Offset curves follow their base curve into the detail: the copy of an
// offset curve depends on the copy of its base, in both modes, and the
// model stays sound.
TEST_F(DetailFromSelection, OffsetCurvesDependOnTheirBaseCurvesCopy) {
    for (int mode : {2, 3}) {
        SCOPED_TRACE(mode == 2 ? "copy" : "move");
        const ElementHandle base = StoreCurve({0, 0, 10, 5, 20, 0});
        std::vector<float> r = {1, 0, 2, 1, 1.5f, std::bit_cast<float>(static_cast<std::uint32_t>(base.number))};
        const ElementHandle offset = Store(15, 2, r);
        Status err = 1;
        MS_curve_AddDependent(offset, err);
        ASSERT_EQ(err, 0);
        MS_cont_CommitOrRollback(1);
        const ElementHandle line = Store(2, 0, {1, 0, 0, 0, 10});
        // The base curve and the line chosen: the offset curve joins them.
        MS_sel_AddElement(base);
        MS_sel_AddElement(line);
        EXPECT_EQ(Make(0, {"!fk 6 " + std::to_string(mode), "!fk 6 1", "!nd"}), 0);
        const ElementHandle d = DETAILSTATE.container;
        const auto curves = In(d, 15);
        ASSERT_EQ(curves.size(), 2u);
        const Stored& b = curves[0].subtype == 0 ? curves[0] : curves[1];
        const Stored& o = curves[0].subtype == 0 ? curves[1] : curves[0];
        ASSERT_EQ(b.subtype, 0);
        ASSERT_EQ(o.subtype, 2);
        EXPECT_EQ(o.words[5] & 0xFFFF, b.number) << "word 10 names the base curve's copy";
        const std::uint32_t link = b.words.back();
        ASSERT_EQ(link & 0xFFFF, 1u) << "the copy counts one offset curve";
        std::uint16_t listed = 0;
        MS_elem_ReadWords({g_row, static_cast<std::uint16_t>(link >> 16)}, 1, 1, &listed);
        EXPECT_EQ(listed, o.number);
        if (mode == 3) {
            EXPECT_EQ(Read(base).type, 0);
            EXPECT_EQ(Read(offset).type, 0) << "moved with its base";
        } else {
            EXPECT_EQ(Read(offset).words[5] & 0xFFFF, base.number) << "the original still on its base";
            EXPECT_EQ(Read(base).words.back() & 0xFFFF, 1u);
        }
        EXPECT_EQ(Check(), 0);
        MS_cont_SetOpenSub(0, {g_row, 0});
    }
}

}  // namespace

// --- The explosion dialogue --------------------------------------------------------------

namespace {

class DetailExplode : public DetailCommand {
protected:
    void TearDown() override {
        MS_sel_ClearSelection();
        DetailCommand::TearDown();
    }
    // A detail of one line and two committed instances of it in the drawing.
    void SetUpDetail() {
        detail = MakeDetail([] { Store(2, 0, {1, 0, 0, 0, 10}); });
        for (float x : {10.0f, 40.0f}) {
            ElementHandle h;
            Status err = 0;
            const double pl[5] = {x, 0, 0, 1, 1};
            EDT_place_StoreInstance(detail, 0, pl, h, err);
            ASSERT_EQ(err, 0);
            instances.push_back(h);
        }
        MS_cont_CommitOrRollback(1);
    }
    static std::int16_t Explode(const std::vector<std::string>& events) {
        Queue(events);
        return EDT_detail_Explode(13);
    }
    // The lines and instances of the drawing container, as they read.
    std::vector<Stored> Drawing() {
        std::vector<Stored> out;
        for (const Stored& s : Elements({2, 2001})) {
            if (MS_dir_ReadWord(dirent::ownerWord(s.number)) != detail.number) out.push_back(s);
        }
        return out;
    }
    ElementHandle detail;
    std::vector<ElementHandle> instances;
};

TEST_F(DetailExplode, ChosenInstancesExplodeAndAKeyKeepsTheCopies) {
    SetUpDetail();
    EXPECT_EQ(Explode({Loc(instances[0], 10, 0), Loc(instances[1], 40, 0), "!nd", "!fk 13 3"}), EV_FKEY);
    const auto after = Drawing();
    ASSERT_EQ(after.size(), 2u);
    for (const Stored& s : after) EXPECT_EQ(s.type, 2) << "the instances went, their copies stayed";
    EXPECT_NE(after[0].reals, after[1].reals) << "each copy at its own instance's place";
    EXPECT_EQ(Word(detail, 26), 0) << "no instance shows the detail any more";
    EXPECT_EQ(Check(), 0);
}

TEST_F(DetailExplode, UndoLeavesTheModelAsItWasAndPicksToggle) {
    SetUpDetail();
    const auto before = Drawing();
    // Picked twice: not chosen; then chosen, exploded, taken back, ended.
    EXPECT_EQ(Explode({Loc(instances[0], 10, 0), Loc(instances[0], 10, 0), "!nd", Loc(instances[1], 40, 0), "!nd",
                       "!nd", "!cmd"}),
              EV_COMMAND);
    EXPECT_TRUE(Shown("No instance is chosen"));
    EXPECT_TRUE(Shown("Taken back: no data explodes them again"));
    const auto after = Drawing();
    ASSERT_EQ(after.size(), before.size());
    for (std::size_t i = 0; i < before.size(); ++i) {
        EXPECT_EQ(after[i].number, before[i].number);
        EXPECT_EQ(after[i].words, before[i].words);
        EXPECT_EQ(after[i].flag, before[i].flag) << "shown and not marked again";
    }
    EXPECT_EQ(Word(detail, 26), 2);
    EXPECT_EQ(Check(), 0);
}

TEST_F(DetailExplode, APickThatIsNoInstanceAndThePlacementMenuRow) {
    SetUpDetail();
    const ElementHandle line = Store(2, 0, {0, 1, 0, 0, 3});
    // From the placement menu (row 2), then its row 3 ends the placing.
    EXPECT_EQ(Run({"!fk 1 6", "!fk 13 2", Loc(line, 0, 1), Loc(instances[1], 40, 0), "!nd", "!fk 13 3", "!cmd"}), 1);
    EXPECT_TRUE(Shown("That is no detail instance"));
    EXPECT_EQ(Read(instances[1]).type, 0) << "exploded and ended";
    EXPECT_EQ(Read(instances[0]).type, 2001);
    EXPECT_EQ(Word(detail, 26), 1);
    EXPECT_EQ(Check(), 0);
}

// Without a detail in the work model the placement menus are still offered
// while every display-list entry takes changes (mode 2), opening on the
// explosion; otherwise the command says there is none to place.
TEST_F(DetailExplode, NoDetailOffersTheExplosionOnlyInListModeTwo) {
    struct Case {
        std::int16_t listMode;
        std::vector<std::string> events;
        int pickPrompts;
    };
    const Case cases[] = {
        {0, {"!fk 1 6", "!cmd"}, 0},
        {2, {"!fk 1 6", "!fk 13 1", "!fk 13 2", "!fk 13 3", "!cmd"}, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.listMode);
        ASSERT_TRUE(echo_.Start());
        DISPLIST.mode = c.listMode;
        EXPECT_EQ(Run(c.events), 1);
        DISPLIST.mode = 0;
        EXPECT_EQ(CountShown("Pick the instances to explode"), c.pickPrompts);
        EXPECT_TRUE(Shown("The drawing holds no detail"));
        EXPECT_TRUE(Elements({2001}).empty());
    }
}

}  // namespace

// --- Details from another model ----------------------------------------------------------

namespace {

class DetailMerge : public DetailCommand {};

// The source model holds INNER (a point and a line) and OUTER (a line and
// two instances of INNER); merging OUTER copies both, names and all.
TEST_F(DetailMerge, ADetailComesWithTheDetailsItsInstancesShow) {
    const ElementHandle own = MakeDetail([] { Point(9, 9); });  // the work model's own detail
    ElementHandle inner, outer;
    const int source = addModel(1002, [&] {
        inner = MakeDetail([] {
            Point(1, 2);
            Store(2, 0, {1, 0, 0, 0, 10});
        });
        Status err = 0;
        EDT_detail_Rename(inner, "INNER", err);
        outer = MakeDetail([&] {
            Store(2, 0, {0, 1, 5, 0, 4});
            for (float x : {10.0f, 20.0f}) {
                const ElementHandle i = Store(2001, 0, {x, 0, 1, 0, 1, std::bit_cast<float>(std::uint32_t{inner.number} << 16)});
                MS_elem_AdjustUseCount(i, 1);
            }
        });
        EDT_detail_Rename(outer, "OUTER", err);
    });
    ASSERT_NE(source, 0);
    MS_model_Select(source);
    MS_cont_SetOpenSub(1, outer);
    std::int16_t isSub = 1, containers = 0, last = 0, event = -1;
    ElementHandle h = outer;
    ElementHandle any;
    Status st = 0;
    MS_model_SelectWork();
    MS_elem_GetRootContainer(containers, last, any, st);
    MS_model_Select(source);
    EDT_detail_MergeModel(1, isSub, h, 'D', "DEMO", "PARTS ", "SOURCE,A", containers, last, event);
    EXPECT_EQ(event, 0);
    EXPECT_EQ(MS_model_GetCurrentRow(), g_row) << "the work model is selected again";
    const auto list = List();
    ASSERT_EQ(list.size(), 4u);
    EXPECT_EQ(list[0], 3);
    EXPECT_EQ(list[1], own.number);
    // The new details, by name; the one first among the new entries is current.
    std::map<std::string, ElementHandle> byName;
    for (int i = 2; i <= 3; ++i) byName[NameOf({g_row, static_cast<std::uint16_t>(list[static_cast<std::size_t>(i)])})] =
        ElementHandle{g_row, static_cast<std::uint16_t>(list[static_cast<std::size_t>(i)])};
    ASSERT_EQ(byName.count("INNER   "), 1u);
    ASSERT_EQ(byName.count("OUTER   "), 1u);
    EXPECT_EQ(DETAILSTATE.number, 2);
    EXPECT_EQ(DETAILSTATE.container.number, list[2]);
    const ElementHandle newInner = byName["INNER   "], newOuter = byName["OUTER   "];
    EXPECT_EQ(In(newInner, 1).size(), 1u);
    EXPECT_EQ(In(newInner, 2).size(), 1u);
    EXPECT_EQ(In(newOuter, 2).size(), 1u);
    const auto instances = In(newOuter, 2001);
    ASSERT_EQ(instances.size(), 2u);
    for (const auto& i : instances) EXPECT_EQ(i.words[5] >> 16, newInner.number) << "the instance shows the copy";
    EXPECT_EQ(Word(newInner, 26), 2) << "two instances show it";
    EXPECT_EQ(Check(), 0);
}

TEST_F(DetailMerge, NoRoomForTheContainersCopiesNothing) {
    ElementHandle d;
    const int source = addModel(1002, [&] { d = MakeDetail([] { Point(1, 2); }); });
    ASSERT_NE(source, 0);
    MS_model_Select(source);
    MS_cont_SetOpenSub(1, d);
    std::int16_t isSub = 1, containers = 998, last = 1, event = -1;
    EDT_detail_MergeModel(1, isSub, d, 'D', "DEMO", "PARTS ", "SOURCE,A", containers, last, event);
    EXPECT_EQ(event, kMergeFailed);
    MS_model_SelectWork();
    EXPECT_EQ(List()[0], 0);
}

// A container table of 101 rows is refused before anything is copied; 100
// rows are taken.
TEST_F(DetailMerge, MoreThanAHundredTableRowsAreRefused) {
    for (int rows : {101, 100}) {
        SCOPED_TRACE(rows);
        ElementHandle d;
        MS_model_Delete(1002);
        const int source = addModel(1002, [&] {
            d = MakeDetail([] { Point(1, 2); });
            const ElementHandle table = Store(3, 0, std::vector<float>(static_cast<std::size_t>(2 * rows), 0.0f));
            MS_elem_WriteDataWords0({table.model, 1}, 1, 2, &table.number);
        });
        ASSERT_NE(source, 0);
        MS_model_Select(source);
        MS_cont_SetOpenSub(1, d);
        std::int16_t isSub = 1, containers = 0, last = 0, event = -1;
        EDT_detail_MergeModel(1, isSub, d, 'D', "DEMO", "PARTS ", "SOURCE,A", containers, last, event);
        EXPECT_EQ(event, rows > 100 ? kMergeFailed : 0);
        MS_model_SelectWork();
        EXPECT_EQ(List()[0], rows > 100 ? 0 : 1);
    }
    EXPECT_TRUE(Shown("The details nest too deep, or there are too many containers"));
}

}  // namespace

// --- Fetching from another drawing -------------------------------------------------------

namespace {

// The drawing files as the fetch sees them: SOURCE,A loads as a drawing
// with a line in its first container and the details NUT (a point), BOLT
// (a line) and PIN (two points); any other identifier is not found.
std::int16_t FakeLoad(std::uint16_t number, std::uint16_t role, std::uint8_t* entry, std::uint16_t& row) {
    if (std::memcmp(entry + kEntryIdentifierOffset, "SOURCE,A", 8) != 0) return 18;
    if (MS_model_AddRow(number, role, 0, 0, kDefaultDirectoryDwords, kDefaultDataDwords, 0, row) != 0) return 1;
    MS_model_Select(row);
    MS_model_InitFixedElements(0, 0);
    // Details are made in the work model: the drawing is the work model
    // while it is filled (the fetch makes its own work model the work model again).
    MS_model_SetRole(number, 1, 0);
    auto store = [](std::int16_t type, std::vector<float> reals) {
        std::int16_t spec[8] = {type, 0, 1, 0, 0, 0, 0, 0};
        std::vector<std::uint32_t> raw;
        for (float f : reals) raw.push_back(std::bit_cast<std::uint32_t>(f));
        std::uint16_t serial = 0;
        ElementHandle h;
        Status st = 0;
        MS_elem_StoreElement(spec, static_cast<std::int16_t>(raw.size()), raw.data(), serial, h, st);
        MS_cont_CommitOrRollback(1);
    };
    store(2, {0, 1, 7, 0, 3});
    for (const char* name : {"NUT     ", "BOLT    ", "PIN     "}) {
        ElementHandle d;
        std::int16_t slot = 0;
        Status st = 0;
        MS_elem_CreateNamedContainer(d, slot, st);
        if (name[0] == 'N') store(1, {1, 1});
        else if (name[0] == 'B') store(2, {1, 0, 0, 0, 12});
        else store(1, {4, 4}), store(1, {5, 5});
        EDT_detail_Rename(d, name, st);
        MS_cont_SetOpenSub(0, {row, 0});
    }
    return 0;
}

// LOCKED,A is reserved for its owner; every other drawing checks out.
std::int16_t FakeCheck(std::uint8_t* entry) {
    return std::memcmp(entry + kEntryIdentifierOffset, "LOCKED,A", 8) == 0 ? 18 : 0;
}

std::int16_t FakeCompose(const char*, char* text) {
    const std::size_t n = std::strlen(text);
    for (std::size_t i = n; i < 20; ++i) text[i] = ' ';
    text[20] = 0;
    return 0;
}

class DetailFetch : public DetailCommand {
protected:
    void SetUp() override {
        DetailCommand::SetUp();
        EDT_detail_ResetFetch();
        saved_ = EDT_services();
        EDT_services().loadIntoModel = FakeLoad;
        EDT_services().composeId = FakeCompose;
        EDT_services().checkDrawing = FakeCheck;
    }
    void TearDown() override {
        EDT_services() = saved_;
        EDT_detail_ResetFetch();
        MS_model_Delete(kFetchModelNumber);
        DetailCommand::TearDown();
    }
    // The work model's details by name, with the types of their elements.
    std::map<std::string, std::vector<std::int16_t>> Details() {
        std::map<std::string, std::vector<std::int16_t>> out;
        const auto l = List();
        for (std::size_t i = 1; i < l.size(); ++i) {
            if (l[i] == 0) continue;
            const ElementHandle d{g_row, static_cast<std::uint16_t>(l[i])};
            auto& types = out[NameOf(d)];
            for (std::int16_t t : {1, 2})
                for (std::size_t k = 0; k < In(d, t).size(); ++k) types.push_back(t);
        }
        return out;
    }
    EditServices saved_{};
};

TEST_F(DetailFetch, ByNameByNumberAndTheFirstContainer) {
    using Map = std::map<std::string, std::vector<std::int16_t>>;
    // By name; the command's row 3 runs it, a command ends.
    EXPECT_EQ(Run({"!fk 1 3", "SOURCE,A", "BOLT", "!cmd"}), 1);
    EXPECT_EQ(Details(), (Map{{"BOLT    ", {2}}}));
    EXPECT_EQ(MS_model_FindRow(kFetchModelNumber), 0) << "the fetched drawing is let go";
    EXPECT_EQ(MS_model_GetWorkRow(), g_row);
    // By number: NUT is the drawing's first detail.
    Queue({"SOURCE,A", "1"});
    std::int16_t event = -1;
    EDT_detail_FetchFromDrawing(event);
    EXPECT_EQ(event, 0);
    EXPECT_EQ(Details(), (Map{{"BOLT    ", {2}}, {"NUT     ", {1}}}));
    // 0: the first container, as an unnamed detail.
    Queue({"SOURCE,A", "0"});
    EDT_detail_FetchFromDrawing(event);
    EXPECT_EQ(event, 0);
    EXPECT_EQ(Details(), (Map{{"BOLT    ", {2}}, {"NUT     ", {1}}, {"        ", {2}}}));
    EXPECT_EQ(Check(), 0);
}

class DetailFetchColour : public DetailFetch {
protected:
    // The fetched drawing with its elements in colour 3.
    static std::int16_t ColouredLoad(std::uint16_t number, std::uint16_t role, std::uint8_t* entry,
                                     std::uint16_t& row) {
        const std::int16_t r = FakeLoad(number, role, entry, row);
        if (r != 0) return r;
        const std::uint16_t keep = g_row;
        g_row = row;
        std::int16_t colour = 3;
        for (const Stored& s : Elements({1, 2})) MS_elem_AttrWords(2, {row, s.number}, 1, 5, &colour);
        g_row = keep;
        return 0;
    }
};

// With the colour override of new elements on, fetched details keep their
// own colours, and the override is on again afterwards.
TEST_F(DetailFetchColour, FetchedDetailsKeepTheirColoursUnderTheColourOverride) {
    EDT_services().loadIntoModel = ColouredLoad;
    COLOUROVERRIDE.mode = 1;
    COLOUROVERRIDE.colour = 5;
    Queue({"SOURCE,A", "BOLT"});
    std::int16_t event = -1;
    EDT_detail_FetchFromDrawing(event);
    EXPECT_EQ(event, 0);
    EXPECT_EQ(COLOUROVERRIDE.mode, 1);
    EXPECT_EQ(COLOUROVERRIDE.colour, 5);
    const auto lines = Elements({2});
    ASSERT_EQ(lines.size(), 1u) << "the bolt's line";
    std::int16_t colour = 0;
    MS_elem_AttrWords(1, {g_row, lines[0].number}, 1, 5, &colour);
    EXPECT_EQ(colour, 3);
    DSP_colour_ResetOverride();
}

// The fetched drawing with its elements of no line style or width of their
// own, opened as a drawing is opened: the style and width of new elements
// are dropped on the way.
class DetailFetchPlain : public DetailFetch {
protected:
    static std::int16_t PlainLoad(std::uint16_t number, std::uint16_t role, std::uint8_t* entry,
                                  std::uint16_t& row) {
        const std::int16_t r = FakeLoad(number, role, entry, row);
        if (r != 0) return r;
        const std::uint16_t keep = g_row;
        g_row = row;
        std::int16_t none[2] = {0, 0};
        for (const Stored& s : Elements({1, 2})) MS_elem_AttrWords(2, {row, s.number}, 2, 3, none);
        g_row = keep;
        MS_elem_ResetWorkCounters(0);
        return 0;
    }
};

// With a line type, style and width for new elements set, a fetched line of
// no style or width of its own stays so, and the settings are the
// operator's again afterwards.
TEST_F(DetailFetchPlain, FetchedDetailsKeepTheirOwnStyleAndTheSettingsComeBack) {
    EDT_services().loadIntoModel = PlainLoad;
    struct Case { const char* what; std::int16_t style; std::uint8_t lineType, width; };
    const Case cases[] = {{"a line type", 0, 2, 0}, {"a patterned style and a width code", 103, 0, 5}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        STOREDEFAULTS.style = c.style;
        STOREDEFAULTS.defaultStyle = c.lineType;
        STOREDEFAULTS.sizeCode = c.width;
        Queue({"SOURCE,A", "BOLT"});
        std::int16_t event = -1;
        EDT_detail_FetchFromDrawing(event);
        EXPECT_EQ(event, 0);
        EXPECT_EQ(STOREDEFAULTS.style, c.style);
        EXPECT_EQ(STOREDEFAULTS.defaultStyle, c.lineType);
        EXPECT_EQ(STOREDEFAULTS.sizeCode, c.width);
        EXPECT_EQ(STOREDEFAULTS.suspended, 0);
        const auto lines = Elements({2});
        ASSERT_FALSE(lines.empty()) << "the bolt's line";
        std::int16_t own[2] = {-1, -1};
        MS_elem_AttrWords(1, {g_row, lines.back().number}, 2, 3, own);
        EXPECT_EQ(own[0], 0) << "line style";
        EXPECT_EQ(own[1], 0) << "width code";
    }
    MS_elem_ResetStoreDefaults();
}

TEST_F(DetailFetch, AMissingDrawingOrDetailIsSaidAndNothingChanges) {
    Queue({"NONE,A", "LOCKED,A", "SOURCE,A", "SCREW", "!cmd"});
    std::int16_t event = -1;
    EDT_detail_FetchFromDrawing(event);
    EXPECT_EQ(event, EV_COMMAND);
    EXPECT_TRUE(Shown("That drawing cannot be found or read"));
    EXPECT_TRUE(Shown("That drawing is reserved for its owner"));
    EXPECT_TRUE(Shown("No detail of that number or name"));
    EXPECT_TRUE(Details().empty());
    EXPECT_EQ(MS_model_FindRow(kFetchModelNumber), 0);
    // A key of the command menu ends it too.
    Queue({"!fk 1 4"});
    EDT_detail_FetchFromDrawing(event);
    EXPECT_EQ(event, EV_FKEY);
}

}  // namespace

// --- Fetching by list, the drive letter, sending ----------------------------------------

namespace {

// "!row N": the locator on row N of the fetch list (the list's own pick).
std::int32_t RowListener(RawEvent* raw, std::int16_t* eventWord) {
    if (raw->kind == RAW_TEXT) {
        const std::string t(raw->text, static_cast<std::size_t>(raw->textLength));
        int n = 0;
        if (std::sscanf(t.c_str(), "!row %d", &n) == 1) {
            EDT_fetch_PointRow(n - 1, eventWord, 0);
            const float p[3] = {}, none[3] = {};
            UIT_loc_SetEvent(0, ElementHandle{}, p, none);
            *eventWord = EV_LOCATOR;
            return 0;
        }
    }
    return Listener(raw, eventWord);
}

std::int16_t CheckOnDriveD(const DirectoryLocator& where) { return where.drive[0] == 'D' ? 0 : 5; }

class DetailFetchList : public DetailFetch {
protected:
    void SetUp() override {
        DetailFetch::SetUp();
        SES_input_Reset();
        SES_input_AddListener(RowListener);
        EDT_xfer_Reset();
    }
    void TearDown() override {
        EDT_xfer_Reset();
        DetailFetch::TearDown();
    }
};

TEST_F(DetailFetchList, DetailsChosenFromTheListAreFetchedByTheirNames) {
    using Map = std::map<std::string, std::vector<std::int16_t>>;
    // Rows 1 and 3 chosen, 2 chosen and chosen off again; no data fetches.
    Queue({"SOURCE,A", "!nd", "!row 1", "!row 2", "!row 3", "!row 2", "!nd"});
    std::int16_t event = -1;
    EDT_detail_FetchFromDrawing(event);
    EXPECT_EQ(event, 0);
    EXPECT_EQ(Details(), (Map{{"NUT     ", {1}}, {"PIN     ", {1, 1}}}));
    // Then the one left.
    Queue({"SOURCE,A", "!nd", "!row 2", "!nd"});
    EDT_detail_FetchFromDrawing(event);
    EXPECT_EQ(List()[0], 3);
    EXPECT_EQ(Details(), (Map{{"NUT     ", {1}}, {"PIN     ", {1, 1}}, {"BOLT    ", {2}}}));
    // The list's third key fetches none.
    Queue({"SOURCE,A", "!nd", "!row 1", "!fk 14 3"});
    EDT_detail_FetchFromDrawing(event);
    EXPECT_EQ(List()[0], 3);
    EXPECT_EQ(DETAILXFER.running, 0) << "the transfer flag is down again";
    EXPECT_EQ(MS_model_FindRow(kFetchModelNumber), 0);
    EXPECT_EQ(Check(), 0);
}

TEST_F(DetailFetchList, TheListRowsAreTheDrawingsDetails) {
    std::uint16_t row = 0;
    std::uint8_t entry[50] = {};
    std::memcpy(entry + kEntryIdentifierOffset, "SOURCE,A", 8);
    ASSERT_EQ(FakeLoad(kFetchModelNumber, 2, entry, row), 0);
    MS_model_SetRole(kWorkModelNumber, 1, 0);
    MS_model_Select(row);
    EXPECT_EQ(EDT_fetch_BuildList(), 3);
    const char* text = nullptr;
    ListRowAttributes a;
    ASSERT_EQ(EDT_fetch_RowText(1, text, a, 0), 0);
    EXPECT_STREQ(text, "  2  BOLT    ");
    EXPECT_EQ(a.selectable, 1);
    EXPECT_NE(EDT_fetch_RowText(3, text, a, 0), 0) << "no fourth row";
    EDT_fetch_CloseList();
    EXPECT_EQ(EDT_fetch_SelectFromList(), 0) << "a closed list chooses nothing";
    MS_model_Delete(kFetchModelNumber);
    MS_model_SelectWork();
}

TEST_F(DetailFetchList, OnlyAMappedDriveLetterIsTaken) {
    TempDir dir("kvfetchdrive");
    ScopedEnv env;
    env.set("KVDRIVE_D", dir.path().c_str());
    EDT_services().checkDirectory = CheckOnDriveD;
    std::memcpy(FETCHDRAWING + kEntryDirectoryOffset, "demo", 4);
    FETCHDRAWING[kEntryDriveOffset] = 'C';
    // Not a letter, an unmapped letter: the drive stays; d is taken.
    Queue({"!fk 3 3", "/tmp", "!fk 3 3", "q", "!fk 3 3", "d", "!cmd"});
    std::int16_t event = -1;
    EDT_detail_FetchFromDrawing(event);
    EXPECT_EQ(event, EV_COMMAND);
    EXPECT_EQ(FETCHDRAWING[kEntryDriveOffset], 'D');
    EXPECT_TRUE(Shown("No drawing directory on that drive"));
    // A letter whose directory does not check out is refused too.
    EDT_services().checkDirectory = [](const DirectoryLocator&) -> std::int16_t { return 5; };
    Queue({"!fk 3 3", "d", "!cmd"});
    FETCHDRAWING[kEntryDriveOffset] = 'C';
    EDT_detail_FetchFromDrawing(event);
    EXPECT_EQ(FETCHDRAWING[kEntryDriveOffset], 'C');
}

TEST_F(DetailFetchList, TheSnapshotKeepsTheTablesDetailsAndSheets) {
    const ElementHandle table = Store(3, 0, std::vector<float>(6, 0.0f));
    MS_elem_WriteDataWords0({g_row, 1}, 1, 2, &table.number);
    const std::uint16_t rows[12] = {0, 7, 1, 2, 0, 9, 3, 0, 0, 12, 200, 1};
    MS_elem_WriteDataWords0(table, 12, 0, rows);
    EXPECT_EQ(EDT_xfer_SnapshotContainerTable(), 3);
    EXPECT_EQ(DETAILRELINK.on, 1);
    EXPECT_EQ(DETAILRELINK.pairs[0][0], 7);
    EXPECT_EQ(DETAILRELINK.pairs[0][1], 1);
    EXPECT_EQ(DETAILRELINK.pairs[1][0], 9);
    EXPECT_EQ(DETAILRELINK.pairs[1][1], 3);
    EXPECT_EQ(DETAILRELINK.pairs[2][0], 12);
    EXPECT_EQ(DETAILRELINK.pairs[2][1], 200);
}

// --- Sending ---

// The drawing the operator opens: each call makes a new drawing the work
// drawing (the first with a detail OLD of its own); after the given number
// of drawings the operator ends the command without one.
int g_opens = 0, g_openLimit = 1;
std::vector<std::uint16_t> g_targets;
void OpenTarget(std::int16_t& status, std::int32_t mode) {
    EXPECT_EQ(mode, 88);
    if (g_opens >= g_openLimit) {
        status = 3;
        return;
    }
    const auto number = static_cast<std::uint16_t>(1100 + g_opens);
    std::uint16_t row = 0;
    status = 1;
    if (MS_model_AddRow(number, 2, 0, 0, kDefaultDirectoryDwords, kDefaultDataDwords, 0, row) != 0) return;
    MS_model_Select(row);
    MS_model_InitFixedElements(0, 0);
    MS_model_SetRole(number, 1, 0);
    if (g_opens == 0) {
        ElementHandle d;
        std::int16_t slot = 0;
        Status st = 0;
        MS_elem_CreateNamedContainer(d, slot, st);
        std::memcpy(CURMODEL.dirBase + 32 * (d.number - 1) + 4, "OLD     ", 8);
        MS_cont_CommitOrRollback(1);
        MS_cont_SetOpenSub(0, {row, 0});
    }
    g_targets.push_back(row);
    ++g_opens;
    status = 0;
}

class DetailSend : public DetailCommand {
protected:
    void SetUp() override {
        DetailCommand::SetUp();
        saved_ = EDT_services();
        EDT_services().drawingFileCommand = OpenTarget;
        g_opens = 0;
        g_openLimit = 1;
        g_targets.clear();
        EDT_xfer_Reset();
    }
    void TearDown() override {
        EDT_services() = saved_;
        MS_model_SetRole(kWorkModelNumber, 1, 0);
        for (std::uint16_t n : {1100, 1101, 1102}) MS_model_Delete(n);
        EDT_xfer_Reset();
        DetailCommand::TearDown();
    }
    // The work drawing: a line and an instance of its detail INNER (a point).
    void Source() {
        inner_ = MakeDetail([] { Point(3, 4); });
        Status err = 0;
        EDT_detail_Rename(inner_, "INNER", err);
        Store(2, 0, {0, 1, 5, 0, 4});
        const ElementHandle i = Store(2001, 0, {10, 0, 1, 0, 1, std::bit_cast<float>(std::uint32_t{inner_.number} << 16)});
        MS_elem_AdjustUseCount(i, 1);
    }
    EditServices saved_{};
    ElementHandle inner_{};
};

TEST_F(DetailSend, TheDrawingIsSentAsNewDetailsFirstInTheTarget) {
    Source();
    std::int16_t event = -1;
    EDT_detail_SendToDrawing(event);
    EXPECT_EQ(event, 0);
    ASSERT_EQ(g_targets.size(), 1u);
    const std::uint16_t target = g_targets[0];
    ASSERT_EQ(MS_model_GetWorkRow(), target) << "the drawing opened is the work drawing";
    const std::uint16_t keep = g_row;
    g_row = target;
    const auto list = List();
    ASSERT_EQ(list.size(), 4u);
    EXPECT_EQ(list[0], 3);
    EXPECT_EQ(NameOf({target, static_cast<std::uint16_t>(list[1])}), "OLD     ");
    // The new details take entries 2 and 3, the one made last first; entry
    // 2 is the current detail.
    EXPECT_EQ(DETAILSTATE.number, 2);
    EXPECT_EQ(DETAILSTATE.container.number, list[2]);
    EXPECT_GT(list[2], list[3]) << "the last made comes first";
    std::map<std::string, ElementHandle> byName;
    for (int i = 2; i <= 3; ++i) {
        const ElementHandle d{target, static_cast<std::uint16_t>(list[static_cast<std::size_t>(i)])};
        byName[NameOf(d)] = d;
    }
    ASSERT_EQ(byName.count("INNER   "), 1u);
    ASSERT_EQ(byName.count("        "), 1u) << "the drawing container comes as an unnamed detail";
    const ElementHandle newInner = byName["INNER   "], drawing = byName["        "];
    EXPECT_EQ(In(newInner, 1).size(), 1u);
    EXPECT_EQ(In(drawing, 2).size(), 1u);
    const auto instances = In(drawing, 2001);
    ASSERT_EQ(instances.size(), 1u);
    EXPECT_EQ(instances[0].words[5] >> 16, newInner.number);
    EXPECT_EQ(Word(newInner, 26), 1);
    EXPECT_EQ(Check(), 0);
    g_row = keep;
    EXPECT_EQ(DETAILXFER.running, 0);
    EXPECT_EQ(DETAILXFER.mergeDone, 1);
}

// With the colour override of new elements on, the sent elements keep their
// own colours in the target, and the override is on again afterwards.
TEST_F(DetailSend, SentDetailsKeepTheirColoursUnderTheColourOverride) {
    Source();
    std::int16_t colour = 3;
    for (const Stored& s : Elements({1, 2})) MS_elem_AttrWords(2, {g_row, s.number}, 1, 5, &colour);
    MS_cont_CommitOrRollback(1);
    COLOUROVERRIDE.mode = 1;
    COLOUROVERRIDE.colour = 5;
    std::int16_t event = -1;
    EDT_detail_SendToDrawing(event);
    EXPECT_EQ(event, 0);
    EXPECT_EQ(COLOUROVERRIDE.mode, 1);
    EXPECT_EQ(COLOUROVERRIDE.colour, 5);
    ASSERT_EQ(g_targets.size(), 1u);
    const std::uint16_t keep = g_row;
    g_row = g_targets[0];
    const auto sent = Elements({1, 2});
    EXPECT_EQ(sent.size(), 2u) << "the line and the detail's point";
    for (const Stored& s : sent) {
        std::int16_t got = 0;
        MS_elem_AttrWords(1, {g_row, s.number}, 1, 5, &got);
        EXPECT_EQ(got, 3);
    }
    g_row = keep;
    DSP_colour_ResetOverride();
}

// Row 11 of detail mode sends the drawing only when the selection drive has
// room for it: a drive letter with no directory has none.
TEST_F(DetailSend, RowElevenSendsOnlyWithRoomOnTheDrive) {
    Source();
    TempDir dir("kvsenddrive");
    ScopedEnv env;
    env.set("KVDRIVE_D", dir.path().c_str());
    env.set("KVDRIVE_Q", nullptr);
    PF_drive_Reset();
    // The current drawing's entry names the selection drive.
    const SessionServices saved = SES_services();
    static char drive = 'Q';
    SES_services().currentEntry = [](std::uint8_t e[kSessionEntryBytes]) {
        std::memset(e, 0, kSessionEntryBytes);
        e[kEntryDriveOffset] = static_cast<std::uint8_t>(drive);
    };
    drive = 'Q';
    Run({"!fk 1 4", "!fk 2 11", "!cmd"});
    EXPECT_TRUE(Shown("There is not enough free space on the drive to send details"));
    EXPECT_EQ(g_opens, 0);
    drive = 'D';
    Run({"!fk 1 4", "!fk 2 11", "!cmd"});
    EXPECT_EQ(g_opens, 1);
    EXPECT_EQ(CountShown("There is not enough free space on the drive to send details"), 1);
    SES_services() = saved;
    PF_drive_Reset();
}

TEST_F(DetailSend, NothingToSendAndADrawingWithoutRoom) {
    // An empty drawing container: refused before a drawing is opened.
    std::int16_t event = -1;
    EDT_detail_SendToDrawing(event);
    EXPECT_EQ(event, kMergeFailed);
    EXPECT_EQ(g_opens, 0);
    EXPECT_TRUE(Shown("There is nothing to send"));

    // The first drawing opened has no room for two more containers; the
    // operator opens another one, which takes them.
    Source();
    DRAFTSET.detailLimit = 3;
    g_openLimit = 2;
    Queue({"!nd"});
    EDT_detail_SendToDrawing(event);
    EXPECT_EQ(event, 0);
    ASSERT_EQ(g_targets.size(), 2u);
    EXPECT_TRUE(Shown("That drawing has no room for more containers"));
    MS_model_Select(g_targets[0]);
    EXPECT_EQ(List()[0], 1) << "the full drawing keeps its one detail";
    MS_model_Select(g_targets[1]);
    EXPECT_EQ(List()[0], 2);
    // Ended without a drawing: nothing more is made.
    g_opens = 0;
    g_openLimit = 0;
    MS_model_SetRole(kWorkModelNumber, 1, 0);
    MS_model_SelectWork();
    DRAFTSET.detailLimit = 999;
    EDT_detail_SendToDrawing(event);
    EXPECT_EQ(event, 0);
    EXPECT_EQ(MS_model_GetWorkRow(), g_row);
}

}  // namespace
