// Tests of the pane frames: the table of 120, fixed panes, maximising and
// restoring, a resize of a maximised pane, the client's scale following the
// pane, the menu's rows, and a close row whose callback destroys the client.
#include <gtest/gtest.h>

#include <vector>

#include "common/event.h"
#include "common/le.h"
#include "platform/gwl.h"
#include "platform/headless.h"
#include "toolkit/list.h"
#include "toolkit/obj.h"
#include "toolkit/pane.h"
#include "toolkit/services.h"

namespace {

// Both menu callbacks below record into this one global, because plain functions have no test
// object to write to. SetUp assigns a fresh Menu, so nothing chosen in one test is counted in the
// next.
struct Menu {
    std::vector<std::int32_t> chosen;
    std::int32_t closes = 0;
} g;

// Owner rows run from 0 to 2 and -1 refuses the others. The text handed out points at a static
// string, so it stays valid after the call returns.
std::int32_t OwnerRow(std::int32_t row, const char*& text, ListRowAttributes& a, std::int32_t) {
    static const char* texts[] = {"Zoom", "Pan", "Fit"};
    if (row < 0 || row > 2) return -1;
    text = texts[row];
    a.selectable = 1;
    return 0;
}
std::int32_t OwnerSelect(std::int32_t row, std::int16_t*, std::int32_t) {
    g.chosen.push_back(row);
    return 0;
}
// Destroys the client from inside the menu's own callback, so the pane, its list and the exclusive
// input all have to go while UIT_pane_MenuSelect is still running.
std::int32_t CloseDestroys(std::int32_t, std::int16_t*, std::int32_t client) {
    ++g.closes;
    return UIT_obj_Destroy(client);
}

class PaneTest : public ::testing::Test {
protected:
    // Each test starts with an empty layer and empty object, list and pane tables. The root spans
    // -1 to 1 both ways, and the rectangles of the panes are given in that space. A failed ASSERT
    // here keeps the test body from running without a root.
    void SetUp() override {
        GW_layer_Reset();
        UIT_obj_Reset();
        UIT_list_Reset();
        UIT_pane_InitTable();
        g = Menu{};
        ASSERT_EQ(UIT_obj_InitRoot(-1, -1, 1, 1), 0);
    }
    // The pane table is cleared first, ahead of the lists and objects that panes refer to by id,
    // which is the reverse of the order in SetUp.
    void TearDown() override {
        UIT_pane_InitTable();
        UIT_list_Reset();
        UIT_obj_Reset();
    }
    // The cast is unchecked, so it holds only while the headless layer is the one in force.
    static HeadlessLayer& Layer() { return static_cast<HeadlessLayer&>(GW_layer_Get()); }
    // A framed client: its pane's id, -1 when none was made.
    static std::int32_t Framed(std::int32_t client, std::int32_t flags, const float r[4], const PaneMenu* menu = nullptr,
                               std::uint8_t keepField = 1) {
        // Three attributes travel with the creation: the rectangle, the menu (null for none) and
        // whether the client keeps its field. The pane comes into being through the flags of the
        // client's own creation; no test makes one directly.
        ObjectAttribute a[3];
        a[0] = UIT_obj_AttrFloats(objattr::rect, r[0], r[1], r[2], r[3]);
        a[1].code = objattr::paneMenu;
        a[1].paneMenu = menu;
        a[2] = UIT_obj_AttrByte(objattr::fixedField, keepField);
        if (UIT_obj_Create(client, 0, 0, 3, a, flags) != 0) return -1;
        // The result of the lookup is not checked. The preset -1 is what a caller sees if the
        // lookup writes nothing.
        std::int32_t pane = -1;
        UIT_pane_FindByOwner(client, pane);
        return pane;
    }
    static InterfaceObject* Object(std::int32_t id) {
        InterfaceObject* r = nullptr;
        UIT_obj_Find(id, r);
        return r;
    }
    // For ids known to have a pane, since the pointer is dereferenced whatever the check says.
    // EXPECT is used because ASSERT cannot stand in a function that returns a value.
    static PaneFrame& Pane(std::int32_t id) {
        PaneFrame* p = nullptr;
        EXPECT_EQ(UIT_pane_Find(id, p), 0);
        return *p;
    }
    // A copy, so a rectangle read earlier does not change with the object. An unknown id gives an
    // empty vector, which can never equal four expected numbers.
    static std::vector<float> Rect(std::int32_t id) {
        const InterfaceObject* o = Object(id);
        return o ? std::vector<float>(o->rect, o->rect + 4) : std::vector<float>{};
    }
    // A pick with a position on a part of the pane: the path names the part
    // second and the pane's window third.
    static RawEvent Pick(const PaneFrame& p, std::int32_t part) {
        RawEvent raw;
        raw.kind = RAW_DEVICE;
        raw.subKind = SUB_PICK;
        raw.value = 1;
        // Three handles of four little-endian bytes each make the 12 bytes of selectLength.
        const std::int32_t path[] = {part | 0x40, part, GW_WINDOW_BASE + p.ownId};
        for (int i = 0; i < 3; ++i) le::put32(raw.select + 4 * i, static_cast<std::uint32_t>(path[i]));
        raw.selectLength = 12;
        // The same 500, 400 is the point Drag counts from; change one and the distances of the
        // drags change with it.
        raw.x = 500;
        raw.y = 400;
        return raw;
    }
    // The pointer moves by dx, dy pixels and is released.
    static void Drag(float dx, float dy) {
        // The events are only queued here, so Drag has to come before the UIT_pane_Drag that reads
        // them. The release repeats the position of the last move and so adds no distance of its
        // own.
        GwEvent move;
        move.eventClass = GW_CLASS_LOCATOR;
        move.button = '*';
        move.x = 500 + dx;
        move.y = 400 + dy;
        Layer().QueueEvent(move);
        GwEvent up = move;
        up.button = 'v';
        Layer().QueueEvent(up);
    }
};

constexpr float kMiddle[4] = {-0.5f, -0.5f, 0.5f, 0.5f};

TEST_F(PaneTest, OneHundredAndTwentyPanesThenNone) {
    const float small[4] = {-0.2f, -0.2f, 0.2f, 0.2f};
    // Slots are handed out in order: client 40000 + i gets pane kPaneFirstId + i. ASSERT ends the
    // loop at the first pane that differs.
    for (int i = 0; i < kPaneSlots; ++i) ASSERT_EQ(Framed(40000 + i, PANE_TITLE, small), kPaneFirstId + i) << i;
    EXPECT_EQ(Framed(40200, PANE_TITLE, small), -1) << "the 121st";
    EXPECT_EQ(Object(40200), nullptr);
    // With the table full, slot 5 becomes the one free slot, so the client refused above must now
    // get exactly that id.
    ASSERT_EQ(UIT_obj_Destroy(40005), 0);
    EXPECT_EQ(Object(kPaneFirstId + 5), nullptr) << "the pane goes with its client";
    EXPECT_EQ(Framed(40200, PANE_TITLE, small), kPaneFirstId + 5);
    // A pane too small for its frame.
    const float tiny[4] = {0, 0, 0.05f, 0.05f};
    // Gives slot 5 back before the tiny pane is tried, so that its refusal can come from its size
    // and not from a full table.
    UIT_obj_Destroy(40200);
    EXPECT_EQ(Framed(40300, PANE_TITLE, tiny), -1);
    EXPECT_EQ(Object(kPaneFirstId + 5), nullptr) << "nothing is left of it";
}

TEST_F(PaneTest, FlagsThreeMakeAFixedPane) {
    const std::int32_t id = Framed(40001, 3, kMiddle);
    ASSERT_GE(id, kPaneFirstId);
    PaneFrame& p = Pane(id);
    EXPECT_EQ(p.flags, PANE_FIXED);
    EXPECT_EQ(p.menuButton, 0) << "no title bar";
    EXPECT_EQ(p.maximiseButton, 0);
    EXPECT_EQ(p.edges[0], 0) << "no handles";
    // Read before the pick, to be compared with the priority after it.
    const float priority = Object(id)->priority;
    RawEvent raw = Pick(p, p.frame & 0xFF);
    raw = Pick(p, p.frame);
    Drag(30, 0);
    EXPECT_EQ(UIT_pane_Drag(&raw, nullptr), 0);
    EXPECT_EQ(Object(id)->priority, priority) << "a fixed pane is never raised";
    // A client framed with a title and handles sits inside the frame.
    const std::int32_t titled = Framed(40002, PANE_TITLE | PANE_RESIZABLE, kMiddle);
    const InterfaceObject* client = Object(40002);
    ASSERT_NE(client, nullptr);
    EXPECT_GT(client->rect[0], -1);
    EXPECT_LT(client->rect[3], 1);
    EXPECT_EQ(Pane(titled).client, 40002);
    EXPECT_NE(Pane(titled).edges[3], 0);
}

TEST_F(PaneTest, MaximiseTwiceRestoresAndAResizeForgetsTheSavedRectangle) {
    const std::int32_t id = Framed(40001, PANE_TITLE | PANE_RESIZABLE, kMiddle);
    PaneFrame& p = Pane(id);
    // The same call switches both ways. The first saves -0.5..0.5 and fills the root, the second
    // puts the saved rectangle back; the comparison is exact, so the four numbers must return
    // unrounded.
    UIT_pane_Maximise(p, 1);
    EXPECT_EQ(p.maximised, 1);
    EXPECT_EQ(Rect(id), (std::vector<float>{-1, -1, 1, 1}));
    UIT_pane_Maximise(p, 1);
    EXPECT_EQ(p.maximised, 0);
    EXPECT_EQ(Rect(id), (std::vector<float>(kMiddle, kMiddle + 4)));
    // Maximised, then the right edge pulled in: the new size stays.
    RawEvent button = Pick(p, p.maximiseButton);
    EXPECT_EQ(UIT_pane_Drag(&button, nullptr), 0);
    ASSERT_EQ(p.maximised, 1);
    RawEvent edge = Pick(p, p.edges[1]);
    // The root is 2 units wide, so a quarter of it is 0.5: the right edge goes from 1 to 0.5 while
    // the left one stays at -1.
    Drag(-256, 0);  // a quarter of the screen's width
    EXPECT_EQ(UIT_pane_Drag(&edge, nullptr), 0);
    EXPECT_EQ(p.maximised, 0);
    EXPECT_NEAR(Rect(id)[2], 0.5f, 1e-4);
    EXPECT_NEAR(Rect(id)[0], -1, 1e-4);
    // The resize has cleared the maximised flag, so the first call maximises again and the second
    // restores.
    UIT_pane_Maximise(p, 1);
    UIT_pane_Maximise(p, 1);
    EXPECT_NEAR(Rect(id)[2], 0.5f, 1e-4) << "the saved rectangle is the resized one";
    EXPECT_GT(Object(id)->priority, 0.5f) << "raised after the resize";
}

TEST_F(PaneTest, TheClientsScaleFollowsThePaneUnlessItKeepsItsField) {
    // Two panes alike but for the last argument: 0 lets the client's field follow the pane, 1
    // keeps it.
    const std::int32_t loose = Framed(40001, PANE_TITLE | PANE_RESIZABLE, kMiddle, nullptr, 0);
    const std::int32_t kept = Framed(40002, PANE_TITLE | PANE_RESIZABLE, kMiddle, nullptr, 1);
    const float looseField = Object(40001)->field[0], keptField = Object(40002)->field[0];
    const float looseHeight = Object(40001)->field[1];
    // Twice the width and the same height: x grows from -0.5..0.5 to -1..1 while y stays. The
    // change is made to the panes, not to the clients, whose fields must follow by themselves.
    const ObjectAttribute wider = UIT_obj_AttrFloats(objattr::rect, -1, -0.5f, 1, 0.5f);
    ASSERT_EQ(UIT_obj_SetAttributes(loose, 1, &wider), 0);
    ASSERT_EQ(UIT_obj_SetAttributes(kept, 1, &wider), 0);
    EXPECT_NEAR(Object(40001)->field[0], 2 * looseField, 1e-4) << "twice as wide: twice the scale";
    EXPECT_NEAR(Object(40001)->field[1], looseHeight, 1e-4) << "the height did not change";
    EXPECT_FLOAT_EQ(Object(40002)->field[0], keptField);
    // The client's own rectangle still fills the client area.
    EXPECT_GT(Object(40001)->rect[2], Object(40001)->rect[0]);
    EXPECT_LT(Object(40001)->rect[2], 1);
}

TEST_F(PaneTest, TheMenuHoldsTheOwnersRowsAndFiveMore) {
    const PaneMenu menu{3, OwnerRow, OwnerSelect, nullptr};
    // No PANE_RESIZABLE here, which is what makes the maximise row unselectable further down.
    const std::int32_t fixedSize = Framed(40001, PANE_TITLE, kMiddle, &menu);
    PaneFrame& p = Pane(fixedSize);
    RawEvent raw = Pick(p, p.menuButton);
    ASSERT_EQ(UIT_pane_Drag(&raw, nullptr), 0);
    ASSERT_GE(p.menuList, kListFirstId);
    ListWindow* l = nullptr;
    ASSERT_EQ(UIT_list_Find(p.menuList, l), 0);
    // Three rows of the owner plus five built-in ones.
    EXPECT_EQ(l->rowCount, 8);
    // Opened at the corner of the client area, it takes the size of its rows:
    // eight of them stand taller than the flat widening of an empty one.
    const InterfaceObject* shown = Object(p.menuList);
    ASSERT_NE(shown, nullptr);
    EXPECT_GT(shown->rect[3] - shown->rect[1], 0.2f);
    EXPECT_GT(shown->rect[2] - shown->rect[0], 0.1f);
    EXPECT_EQ(UIT_services().owner(), p.menuList);
    const char* text = nullptr;
    ListRowAttributes a;
    // Rows below the owner's count of 3 are asked of OwnerRow. The others are counted on from
    // there: row 5 is built-in row 5 - 3 = 2. The last valid row is 7, so 8 is refused.
    ASSERT_EQ(UIT_pane_MenuRow(1, text, a, p.menuList), 0);
    EXPECT_STREQ(text, "Pan");
    ASSERT_EQ(UIT_pane_MenuRow(5, text, a, p.menuList), 0);
    EXPECT_STREQ(text, kPaneMenuTexts[2]);
    EXPECT_EQ(a.selectable, 0) << "maximise is an information row of a pane that cannot be resized";
    EXPECT_NE(UIT_pane_MenuRow(8, text, a, p.menuList), 0);
    // Copied first, because choosing a row sets p.menuList to -1 and the closed list still has to
    // be looked up by its id.
    const std::int32_t list = p.menuList;
    // Row 2 is still an owner's row, so it reaches OwnerSelect under its own number.
    UIT_pane_MenuSelect(2, nullptr, list);
    EXPECT_EQ(g.chosen, (std::vector<std::int32_t>{2}));
    EXPECT_EQ(p.menuList, -1) << "a chosen row closes the menu";
    EXPECT_EQ(UIT_list_Find(list, l), -1);
    EXPECT_EQ(UIT_services().owner(), -1);
}

TEST_F(PaneTest, ACloseThatDestroysTheClientLeavesNoPaneMenuOrOwner) {
    // With no owner rows the built-in ones start at row 0, and the close callback is the only one
    // given.
    const PaneMenu menu{0, nullptr, nullptr, CloseDestroys};
    const std::int32_t id = Framed(40001, PANE_TITLE | PANE_RESIZABLE, kMiddle, &menu);
    // The reference is good up to the close row; afterwards the pane is gone, and the checks go by
    // id instead.
    PaneFrame& p = Pane(id);
    RawEvent raw = Pick(p, p.menuButton);
    ASSERT_EQ(UIT_pane_Drag(&raw, nullptr), 0);
    const std::int32_t list = p.menuList;
    ASSERT_GE(list, kListFirstId);
    UIT_pane_MenuSelect(4, nullptr, list);  // the fifth built-in row: close
    EXPECT_EQ(g.closes, 1);
    PaneFrame* gone = nullptr;
    EXPECT_EQ(UIT_pane_Find(id, gone), -1);
    EXPECT_EQ(Object(id), nullptr);
    EXPECT_EQ(Object(40001), nullptr);
    ListWindow* l = nullptr;
    EXPECT_EQ(UIT_list_Find(list, l), -1);
    EXPECT_EQ(UIT_services().owner(), -1);
    std::int32_t none = 0;
    EXPECT_EQ(UIT_pane_FindByOwner(40001, none), OBJ_E_UNKNOWN);
    // Destroying the pane once more is answered with a code and does not touch the slot.
    EXPECT_EQ(UIT_pane_Destroy(id), OBJ_E_UNKNOWN);
}

TEST_F(PaneTest, DestroyingAPaneTakesItsClientAndFreesTheSlot) {
    const std::int32_t id = Framed(40001, PANE_TITLE | PANE_RESIZABLE, kMiddle);
    ASSERT_GE(id, 0);
    // Takes the next slot while the first is still in use, so the later reuse of id shows that the
    // freed slot is preferred to the unused ones behind it.
    const std::int32_t other = Framed(40002, PANE_TITLE, kMiddle);
    ASSERT_GE(other, 0);
    // The first test destroys the client and loses the pane; this goes the other way round, from
    // the pane to its client.
    ASSERT_EQ(UIT_pane_Destroy(id), 0);
    EXPECT_EQ(Object(40001), nullptr) << "the client goes with its pane";
    EXPECT_EQ(Object(id), nullptr);
    PaneFrame* gone = nullptr;
    EXPECT_EQ(UIT_pane_Find(id, gone), -1);
    std::int32_t none = 0;
    EXPECT_EQ(UIT_pane_FindByOwner(40001, none), OBJ_E_UNKNOWN);
    // The other pane and its client stay.
    EXPECT_NE(Object(40002), nullptr);
    PaneFrame* kept = nullptr;
    EXPECT_EQ(UIT_pane_Find(other, kept), 0);
    EXPECT_EQ(kept->client, 40002);
    // The slot is taken again by the next pane.
    EXPECT_EQ(Framed(40003, PANE_TITLE, kMiddle), id);
}
}  // namespace
