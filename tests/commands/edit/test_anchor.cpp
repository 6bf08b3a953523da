// The anchor fields of a library detail, as the operator edits them: notes
// appended, removed, replaced, the anchor emptied and the fields stepped
// through.
#include "commands/edit/anchor.h"
#include "commands/edit/detail.h"
#include "store/memb.h"
#include "tests/commands/edit/curve_fixture.h"

using namespace curvetest;

namespace {

class Anchor : public CurveTest {
protected:
    void SetUp() override {
        CurveTest::SetUp();
        EDT_detail_ResetCurrent();
        EDT_anchor_Reset();
        std::int16_t old = 0;
        SES_msg_SelectSection(13, old);
        std::int16_t slot = 0;
        Status st = 9;
        MS_elem_CreateNamedContainer(detail, slot, st);
        ASSERT_EQ(st, 0);
        for (int i = 0; i < 4; ++i) notes.push_back(Store(1000, 0, {static_cast<float>(10 * i), 0, 1, 1, 0, 0, 0, 0}));
        DETAILSTATE.container = detail;
        DETAILSTATE.number = slot;
    }
    void TearDown() override {
        EDT_detail_ResetCurrent();
        EDT_anchor_Reset();
        CurveTest::TearDown();
    }
    static std::int16_t Edit(const std::vector<std::string>& events) {
        Queue(events);
        std::int16_t event = -1;
        EDT_anchor_EditFields(event);
        return event;
    }
    std::string Pick(int k) { return Loc(notes[static_cast<std::size_t>(k)], 10.0 * k, 0); }
    // The anchors of the detail and the member numbers of the first.
    std::vector<Stored> Anchors() { return Elements({3011}, 2); }
    std::vector<std::uint16_t> Members(const ElementHandle& a) {
        std::int16_t type = 0, count = 0, refs = 0, first = 0;
        MS_memb_GetMemberCount(a, type, count, refs, first);
        std::vector<ElementHandle> m(static_cast<std::size_t>(count));
        if (count > 0) MS_memb_ReadMemberHandles(a, count, 0, m.data());
        std::vector<std::uint16_t> out;
        for (const auto& h : m) out.push_back(h.number);
        return out;
    }
    std::vector<int> Subtypes() {
        std::vector<int> out;
        for (const auto& n : notes) out.push_back(Read(n).subtype);
        return out;
    }
    ElementHandle detail;
    std::vector<ElementHandle> notes;
};

TEST_F(Anchor, AppendingCreatesTheAnchorInFieldOrder) {
    // A second pick of a field is no free note: nothing changes.
    EXPECT_EQ(Edit({Pick(2), Pick(0), Pick(2), Pick(1), "!fk 10 1"}), EV_FKEY);
    const auto anchors = Anchors();
    ASSERT_EQ(anchors.size(), 1u);
    EXPECT_EQ(Read(detail).subtype, 1) << "a detail with an anchor";
    const ElementHandle a{g_row, anchors[0].number};
    EXPECT_EQ(Members(a), (std::vector<std::uint16_t>{notes[2].number, notes[0].number, notes[1].number}));
    EXPECT_EQ(Subtypes(), (std::vector<int>{4, 4, 4, 0}));
    EXPECT_EQ(ANCHORSTATE.count, 3);
    // The editing finds the anchor again.
    EDT_anchor_Reset();
    EXPECT_EQ(Edit({"!fk 9 4", "!nd", "!nd", "!nd", "!nd", "!fk 10 1"}), EV_FKEY);
    EXPECT_TRUE(Shown("The anchor has 3 fields"));
    // Stepping past the last field starts again at field 1.
    EXPECT_EQ(CountShown("Field 1 is shown"), 2);
    EXPECT_EQ(CountShown("Field 3 is shown"), 1);
}

TEST_F(Anchor, WithoutAnAnchorOnlyAppendingRuns) {
    EXPECT_EQ(Edit({"!fk 9 2", "!cmd"}), EV_COMMAND);
    EXPECT_TRUE(Shown("The detail has no anchor of fields yet"));
    EXPECT_TRUE(Anchors().empty());
}

TEST_F(Anchor, RemovingTheOnlyFieldKeepsTheAnchorElement) {
    // A pick that is no field; then the field, kept by a key; then removed.
    EXPECT_EQ(Edit({Pick(1), "!fk 9 2", Pick(3), Pick(1), "!fk 9 2", Pick(1), "!nd", "!fk 10 1"}), EV_FKEY);
    EXPECT_TRUE(Shown("That is no field note of the anchor"));
    ASSERT_EQ(Anchors().size(), 1u) << "the anchor element stays";
    EXPECT_TRUE(Members({g_row, Anchors()[0].number}).empty());
    EXPECT_EQ(ANCHORSTATE.exists, 0);
    EXPECT_EQ(Subtypes(), (std::vector<int>{0, 0, 0, 0}));
}

TEST_F(Anchor, EmptyingAnAnchorOfThreeFields) {
    // No data at the removal asks about the whole anchor: no data keeps it,
    // a key empties it.
    EXPECT_EQ(Edit({Pick(0), Pick(1), Pick(2), "!fk 9 2", "!nd", "!nd", "!nd", "!fk 10 1"}), EV_FKEY);
    EXPECT_EQ(Subtypes(), (std::vector<int>{0, 0, 0, 0}));
    EXPECT_EQ(ANCHORSTATE.exists, 0);
    EXPECT_EQ(ANCHORSTATE.count, 0);
    ASSERT_EQ(Anchors().size(), 1u);
    EXPECT_TRUE(Members({g_row, Anchors()[0].number}).empty());
}

TEST_F(Anchor, ReplacingAFieldKeepsItsPlace) {
    // The new note must be free: a field is refused first.
    EXPECT_EQ(Edit({Pick(0), Pick(1), Pick(2), "!fk 9 3", Pick(1), Pick(0), Pick(3), "!fk 10 1"}), EV_FKEY);
    EXPECT_TRUE(Shown("That is no free note"));
    ASSERT_EQ(Anchors().size(), 1u);
    EXPECT_EQ(Members({g_row, Anchors()[0].number}),
              (std::vector<std::uint16_t>{notes[0].number, notes[3].number, notes[2].number}));
    EXPECT_EQ(Subtypes(), (std::vector<int>{4, 0, 4, 4}));
}

}  // namespace
