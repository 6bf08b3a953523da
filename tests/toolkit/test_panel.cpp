// Tests of panels and their items: numeric fields (steps, limits, texts that
// are no numbers), choices by index and by value, hints, presses and
// releases, pop-up choices and list picks handed to their own panel only,
// the pending picks of a freed panel, the field walk, and the bounded value
// copies.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "common/event.h"
#include "common/le.h"
#include "platform/gwl.h"
#include "platform/headless.h"
#include "toolkit/desc.h"
#include "toolkit/list.h"
#include "toolkit/obj.h"
#include "toolkit/panel.h"
#include "toolkit/services.h"
#include "toolkit/style.h"
#include "toolkit/widg.h"

namespace {

// Drives panels without a display: events are built by hand, passed to UIT_panel_FilterEvent, and
// the items are read afterwards. One panel is always made; other_ is made by the tests that need a
// second one to show that picks do not cross over.
class PanelTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Everything shared between tests is cleared before the root and the form are made, and
        // the form must exist before New gives a panel its id and window.
        GW_layer_Reset();
        UIT_obj_Reset();
        UIT_list_Reset();
        UIT_panel_Reset();
        UIT_widg_Reset();
        ASSERT_EQ(UIT_obj_InitRoot(-1, -1, 1, 1), 0);
        const ObjectAttribute r = UIT_obj_AttrFloats(objattr::rect, -0.8f, -0.8f, 0.8f, 0.8f);
        ASSERT_EQ(UIT_obj_Create(kForm, 0, 0, 1, &r, 0), 0);
        panel_ = New();
    }
    void TearDown() override {
        // The panels go first, while the lists still exist, because freeing a panel also closes
        // the list windows of its items. other_ is empty in most tests, and a test may have freed
        // panel_ already, so both calls can meet an empty pointer.
        UIT_panel_Free(panel_);
        UIT_panel_Free(other_);
        UIT_panel_Reset();
        UIT_list_Reset();
        UIT_obj_Reset();
    }
    // Every panel made here shares one form and window, so two panels can be told apart only by
    // the panel itself, never by the window in an event's path.
    static std::unique_ptr<Panel> New() {
        std::unique_ptr<Panel> p = UIT_panel_New();
        p->formId = kForm;
        p->window = GW_WINDOW_BASE + kForm;
        GW_win_Select(p->window);
        return p;
    }
    PanelItem* Add(Panel* p, std::unique_ptr<PanelItem> item) {
        // Taken before the move, which leaves item empty. The panel owns the item from then on,
        // and the pointer is good until the item is deleted or the panel freed.
        PanelItem* raw = item.get();
        EXPECT_EQ(UIT_panel_AppendItem(p, std::move(item)), 0);
        return raw;
    }
    // A numeric field of limits and step, integer or real, showing text.
    PanelItem* Numeric(std::int32_t key, float lower, float upper, float step, const char* text) {
        // All numeric fields lie on the same spot. That does no harm here, since events name an
        // item by its handle and not by a position.
        return Add(panel_.get(), UIT_widg_Numeric(panel_->style, 10, 10, 30, 16, 0, step, lower, upper, "", text, "", 0,
                                                  key));
    }
    // A device event of a sub-kind whose path names the handles given.
    static RawEvent Device(std::int32_t sub, std::vector<std::int32_t> path, std::int32_t value = 1) {
        // The path runs from the innermost object outwards, four little-endian bytes a handle, so
        // an item and its window give a selectLength of 8.
        RawEvent raw;
        raw.kind = RAW_DEVICE;
        raw.subKind = sub;
        raw.value = value;
        for (std::size_t i = 0; i < path.size(); ++i) le::put32(raw.select + 4 * i, static_cast<std::uint32_t>(path[i]));
        raw.selectLength = static_cast<std::int32_t>(4 * path.size());
        return raw;
    }
    static RawEvent Key(const char* name) {
        RawEvent raw;
        raw.kind = RAW_KEY;
        // strncpy also fills the rest of the field with zeros, so no bytes of an older name can
        // follow a short one.
        std::strncpy(raw.key, name, kRawKeyBytes);
        return raw;
    }
    // Carries no path and no key. It gives a panel the occasion to collect a pick left pending by
    // a list or pop-up.
    static RawEvent Wake() {
        RawEvent raw;
        raw.kind = RAW_SPECIAL5;
        return raw;
    }
    // The event is taken by value, so what the filter changes in it is lost. A test that looks at
    // the event afterwards calls UIT_panel_FilterEvent itself.
    std::int32_t Filter(Panel* p, RawEvent raw, PanelItem** hitItem = nullptr) {
        PanelItem* item = nullptr;
        const std::int32_t r = UIT_panel_FilterEvent(&raw, p, item);
        if (hitItem) *hitItem = item;
        return r;
    }
    // The result code is dropped: an item that is not found reads as whatever the call leaves in
    // an empty string.
    std::string Text(std::int32_t key) {
        std::string t;
        UIT_panel_GetItemValue(panel_.get(), key, t);
        return t;
    }
    static constexpr std::int32_t kForm = 50001;
    std::unique_ptr<Panel> panel_;
    std::unique_ptr<Panel> other_;
};

TEST_F(PanelTest, NumericFieldsStepClampAndReadTextsThatAreNoNumbers) {
    struct Case {
        const char* what;
        float lower, upper, step;
        const char* shown;
        std::int32_t arrow;  // 0 typed and completed, 1 up, 2 down
        const char* after;
        // 1 when the upper limit was applied, -1 for the lower one, 0 when the value stood as it
        // was.
        std::int32_t clamp;
    };
    // Stepping up from 10 would give 11, which is cut to 10 with state 1. When the limits cross,
    // as 5 and 2 do, the upper one wins. An integer field drops the fraction: 2.7 and a step of 1
    // show 3, where rounding would show 4. Texts without a finite number give the lower limit,
    // "inf" included, with state -1 and not 1.
    const Case cases[] = {
        {"up at the maximum", 0, 10, 1, "10", 1, "10", 1},
        {"down at the minimum", 0, 10, 1, "0", 2, "0", -1},
        {"typed 5 and completed", 0, 10, 1, "5", 0, "5", 0},
        {"minimum over maximum", 5, 2, 1, "3", 0, "2", 1},
        {"integer 2.7 stepped up", 0, 10, 1, "2.7", 1, "3", 0},
        {"no number: the minimum", 1, 10, 1, "nan", 0, "1", -1},
        {"an empty text", 1, 10, 1, "", 0, "1", -1},
        {"infinite", 1, 10, 1, "inf", 0, "1", -1},
    };
    std::int32_t key = 100;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A new key for each case, because the items of the earlier cases stay in the panel.
        PanelItem* item = Numeric(++key, c.lower, c.upper, c.step, "0");
        // Integer formats: the description's text "0" has no fraction.
        item->text = c.shown;
        // std::get throws if the item is not numeric, so a wrong kind of item ends the test here.
        const NumberLimits& n = std::get<NumberLimits>(item->ext);
        if (c.arrow == 0) {
            // A key event names no object, so the field being edited decides which item "enter"
            // completes.
            panel_->editField = item->field;
            EXPECT_EQ(Filter(panel_.get(), Key("enter")), 1);
            EXPECT_EQ(item->hitCode, hit::nextField);
        } else {
            // The arrows have handles of their own, and the path names one of them in place of the
            // item's area.
            EXPECT_EQ(Filter(panel_.get(), Device(SUB_KEY, {c.arrow == 1 ? n.up : n.down, panel_->window})), 1);
            EXPECT_EQ(item->hitCode, c.arrow == 1 ? hit::up : hit::down);
        }
        EXPECT_EQ(Text(key), c.after);
        EXPECT_EQ(UIT_panel_GetClampState(panel_.get(), key), c.clamp);
        // The step must be used up, or the next reading of the field would apply it again.
        EXPECT_EQ(n.pendingStep, 0);
    }
    // For an unknown key each call has its own answer: a reserved number, -1, or a clamp state of
    // 0, which looks the same as a value within its limits.
    EXPECT_EQ(UIT_panel_GetNumber(panel_.get(), 999), kPanelNoNumber);
    EXPECT_EQ(UIT_panel_FormatNumber(panel_.get(), 999, 0, 1), -1);
    EXPECT_EQ(UIT_panel_GetClampState(panel_.get(), 999), 0);
    // GetNumber reads and clamps but shows nothing new.
    PanelItem* f = Numeric(200, 0, 10, 1, "0");
    // 12 reads as 10 with clamp state 1, while the field goes on showing "12".
    f->text = "12";
    EXPECT_FLOAT_EQ(UIT_panel_GetNumber(panel_.get(), 200), 10);
    EXPECT_EQ(UIT_panel_GetClampState(panel_.get(), 200), 1);
    EXPECT_EQ(Text(200), "12");
}

TEST_F(PanelTest, ChoicesByIndexAndByValue) {
    PanelItem* list = Add(panel_.get(), UIT_panel_NewList(panel_->style, 10, 10, 60, 60, 0, 5));
    // Walks the chain itself instead of trusting count, so that the two can be compared below.
    const auto values = [&] {
        std::vector<std::int32_t> v;
        for (PanelChoice* c = std::get<ChoiceList>(list->ext).first.get(); c; c = c->next.get()) v.push_back(c->value);
        return v;
    };
    // Empties the list and fills it with 10, 20 and 30, so no case depends on the one before it.
    // Removing by mode 1 on an empty list has to work too, as the first call does just that.
    const auto fill = [&] {
        UIT_panel_RemoveChoice(panel_.get(), 5, 1, 0);
        const std::int32_t marks[] = {0, 0, 0}, vals[] = {10, 20, 30};
        const char* texts[] = {"ten", "twenty", "thirty"};
        UIT_panel_AddChoices(panel_.get(), 5, 3, marks, vals, texts);
    };
    struct Case {
        const char* what;
        std::int32_t op;  // 0 remove, 1 change
        // The modes differ between the two calls. Removing takes 0 for an index, 1 for all and 2
        // for a value; changing takes 0 for a position and 1 for a value.
        std::int32_t mode, n;
        std::int32_t result;
        std::vector<std::int32_t> after;
    };
    // Removing counts from 0, whereas changing treats both 0 and 1 as the first choice. An index
    // past the end and an unknown mode answer 0 and change nothing, but a value that is not in the
    // list answers -1. A changed choice gets the value 99, which shows where the change landed.
    const Case cases[] = {
        {"remove index 0", 0, 0, 0, 0, {20, 30}},
        {"remove index 1", 0, 0, 1, 0, {10, 30}},
        {"remove past the end", 0, 0, 3, 0, {10, 20, 30}},
        {"remove value 30", 0, 2, 30, 0, {10, 20}},
        {"remove value 40", 0, 2, 40, -1, {10, 20, 30}},
        {"remove all", 0, 1, 0, 0, {}},
        {"change the 0th: the first", 1, 0, 0, 0, {99, 20, 30}},
        {"change the 1st: the first", 1, 0, 1, 0, {99, 20, 30}},
        {"change value 20", 1, 1, 20, 0, {10, 99, 30}},
        {"change value 40", 1, 1, 40, -1, {10, 20, 30}},
        {"another mode", 1, 7, 1, 0, {10, 20, 30}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        fill();
        const std::int32_t r = c.op == 0 ? UIT_panel_RemoveChoice(panel_.get(), 5, c.mode, c.n)
                                         : UIT_panel_ChangeChoice(panel_.get(), 5, c.mode, c.n, "new", 1, 99);
        EXPECT_EQ(r, c.result);
        EXPECT_EQ(values(), c.after);
        // The count is kept apart from the chain, so each removal has to adjust both.
        EXPECT_EQ(std::get<ChoiceList>(list->ext).count, static_cast<std::int32_t>(c.after.size()));
    }
    fill();
    EXPECT_EQ(UIT_panel_SelectChoice(panel_.get(), 5, 2), 0);
    // Room for three characters and the terminator: "thirty" arrives as "thi". The result is the
    // index of the choice, 2, and not a length.
    char text[4];
    std::int32_t value = 0;
    EXPECT_EQ(UIT_panel_GetChoice(panel_.get(), 5, text, sizeof text, &value), 2);
    EXPECT_STREQ(text, "thi") << "cut to the buffer";
    EXPECT_EQ(value, 30);
    // Either output may be left out when only the index is wanted.
    EXPECT_EQ(UIT_panel_GetChoice(panel_.get(), 5, nullptr, 0, nullptr), 2);
    // An index past the end leaves no choice selected, so the next GetChoice answers -1.
    UIT_panel_SelectChoice(panel_.get(), 5, 7);
    EXPECT_EQ(UIT_panel_GetChoice(panel_.get(), 5, text, sizeof text, &value), -1);
    // An open list window follows the count; all removed leaves one empty row.
    ASSERT_EQ(UIT_panel_Show(panel_.get(), 1), 0);
    // The window exists only while the panel is shown; hiding the panel sets this back to -1 and
    // removes the list.
    const std::int32_t window = std::get<ChoiceList>(list->ext).listWindow;
    ListWindow* l = nullptr;
    ASSERT_EQ(UIT_list_Find(window, l), 0);
    EXPECT_EQ(l->rowCount, 3);
    UIT_panel_AddChoice(panel_.get(), 5, 0, 40, "forty");
    // Read through the pointer found before the choice was added: the window is kept and its rows
    // are updated in place.
    EXPECT_EQ(l->rowCount, 4);
    UIT_panel_RemoveChoice(panel_.get(), 5, 1, 0);
    EXPECT_EQ(l->rowCount, 1);
    UIT_panel_Show(panel_.get(), 0);
    EXPECT_EQ(std::get<ChoiceList>(list->ext).listWindow, -1);
    EXPECT_EQ(UIT_list_Find(window, l), -1);
}

TEST_F(PanelTest, HintsFollowThePointerFromObjectToObject) {
    PanelItem* a = Add(panel_.get(), UIT_widg_Button(panel_->style, 10, 10, 30, 20, "A", 1, 0));
    PanelItem* b = Add(panel_.get(), UIT_widg_Button(panel_->style, 40, 10, 60, 20, "B", 2, 0));
    // An empty label that serves as the place where hints are written once hintKey names it.
    Add(panel_.get(), UIT_widg_Label(panel_->style, 10, 90, "", 9));
    ASSERT_EQ(UIT_panel_SetHint(panel_.get(), 1, "presses A"), 0);
    // This sub-kind reports the pointer passing over an object without a button being pressed.
    const auto over = [&](std::int32_t object) { return Device(SUB_SELECT_OTHER, {object, panel_->window}); };
    // Without a hint item nothing is written.
    EXPECT_EQ(Filter(panel_.get(), over(a->area)), 0);
    EXPECT_EQ(Text(9), "");
    panel_->hintKey = 9;
    // The event above already went over A. Cleared, because the same object twice in a row is not
    // written again and the first step would show nothing.
    panel_->lastHovered = 0;
    struct Step {
        std::int32_t object;
        std::int32_t result;
        const char* hint;
    };
    // A has a hint of its own; B is an item without one, so it shows kHintNone and still answers
    // 0; 0x7777 belongs to no item, so it shows kHintOff and answers -1.
    const Step steps[] = {{a->area, 0, "presses A"}, {b->area, 0, kHintNone}, {0x7777, -1, kHintOff}};
    for (const Step& s : steps) {
        EXPECT_EQ(Filter(panel_.get(), over(s.object)), s.result);
        EXPECT_EQ(Text(9), s.hint);
    }
    // A text that no hint would produce, so any rewriting by the next event would show.
    UIT_panel_SetItemText(panel_.get(), 9, "marked");
    EXPECT_EQ(Filter(panel_.get(), over(0x7777)), -1);
    EXPECT_EQ(Text(9), "marked") << "the same object again: not rewritten";
    // A keeps its code although the pointer has since moved on to B and then off the items.
    EXPECT_EQ(a->hitCode, hit::over);
    UIT_panel_EnableItem(panel_.get(), 2, 0);
    EXPECT_EQ(Filter(panel_.get(), over(b->area)), -1) << "a disabled item";
}

TEST_F(PanelTest, PressReleaseAndWhatTheyTrigger) {
    PanelItem* button = Add(panel_.get(), UIT_widg_Button(panel_->style, 10, 10, 30, 20, "Go", 1, 0));
    PanelItem* entry = Add(panel_.get(), UIT_widg_Entry(panel_->style, 10, 30, 60, 36, "72", 2));
    PanelItem* toggle = Add(panel_.get(), UIT_widg_Toggle(panel_->style, 10, 50, "t", 3, 0));
    RadioGroup* g = nullptr;
    UIT_panel_NewGroup(panel_.get(), g);
    PanelItem* r1 = Add(panel_.get(), UIT_widg_Radio(panel_->style, 10, 60, "one", 4, 1, g));
    PanelItem* r2 = Add(panel_.get(), UIT_widg_Radio(panel_->style, 30, 60, "two", 5, 0, g));
    // Going by what the filter does with them, SUB_PICK is the press and SUB_LOC_PRESS the
    // release, whatever the second name suggests.
    const auto press = [&](const PanelItem* i) { return Device(SUB_PICK, {i->area, panel_->window}); };
    const auto release = [&](const PanelItem* i) { return Device(SUB_LOC_PRESS, {i->area, panel_->window}); };

    EXPECT_EQ(Filter(panel_.get(), release(button)), -1) << "a release without a press";
    EXPECT_EQ(Filter(panel_.get(), release(entry)), -1);
    // The release answered -1 like that of the button, yet it moved the editing to this field: the
    // result alone does not tell that nothing happened.
    EXPECT_EQ(panel_->editKey, 2) << "an entry field still starts editing";
    PanelItem* hitItem = nullptr;
    // A press is answered with 0 and names the item, but triggers nothing. The 1 comes with the
    // release.
    EXPECT_EQ(Filter(panel_.get(), press(button), &hitItem), 0);
    EXPECT_EQ(hitItem, button);
    EXPECT_EQ(button->hitCode, hit::pressed);
    EXPECT_EQ(button->sunken, 1);
    // Kept in a variable and passed directly, not through Filter, whose copy would hide that
    // selectLength is set to 0.
    RawEvent up = release(button);
    PanelItem* item = nullptr;
    EXPECT_EQ(UIT_panel_FilterEvent(&up, panel_.get(), item), 1);
    EXPECT_EQ(item, button);
    EXPECT_EQ(button->hitCode, hit::triggered);
    EXPECT_EQ(button->sunken, 0);
    EXPECT_EQ(up.selectLength, 0) << "later handlers no longer see the item";

    Filter(panel_.get(), press(toggle));
    EXPECT_EQ(Filter(panel_.get(), release(toggle)), 1);
    EXPECT_EQ(toggle->state, 1) << "a toggle inverts";
    // Turning r2 on has to turn r1 off and move the group's member, or two radios of one group
    // would be on together.
    Filter(panel_.get(), press(r2));
    Filter(panel_.get(), release(r2));
    EXPECT_EQ(std::make_pair(r1->state, r2->state), std::make_pair(std::uint8_t{0}, std::uint8_t{1}));
    EXPECT_EQ(g->member, r2);
    // Setting a state the item already has is answered with 0 and must not act as a toggle.
    EXPECT_EQ(UIT_panel_SetItemState(panel_.get(), 5, 1), 0);
    EXPECT_EQ(r2->state, 1) << "already on: nothing changes";
    // Also answered with 0, so the result does not tell whether the item has a state at all.
    EXPECT_EQ(UIT_panel_SetItemState(panel_.get(), 2, 1), 0);
    EXPECT_EQ(entry->state, 0) << "an entry field has no state";
    // Enabling with the state the item has flips nothing.
    EXPECT_EQ(UIT_panel_EnableItem(panel_.get(), 1, 1), 0);
    // Enabling and disabling invert the sunken look, so a second enable must be recognised as no
    // change; otherwise a working button would be left drawn as pressed.
    EXPECT_EQ(button->sunken, 0);
    UIT_panel_EnableItem(panel_.get(), 1, 0);
    EXPECT_EQ(button->sunken, 1);
    EXPECT_EQ(Filter(panel_.get(), press(button)), -1) << "disabled";
    // Events of other kinds, or for no panel.
    EXPECT_EQ(Filter(panel_.get(), Device(SUB_LOC_MOVE, {button->area, panel_->window})), -1);
    EXPECT_EQ(Filter(nullptr, press(button)), -1);
    PanelItem* none = nullptr;
    // A null event or a null panel is answered with -1, like an event that concerns no item.
    EXPECT_EQ(UIT_panel_FilterEvent(nullptr, panel_.get(), none), -1);
}

TEST_F(PanelTest, TriggeringFlipsSwitchesAndTurnsARadioOnWithTheirMarks) {
    StyleBody& s = panel_->style;
    // Each colour slot gets its own number, so a pen tells which slot it came from: 105 is slot 5,
    // 108 slot 8 and 115 slot 15.
    for (int i = 0; i < kStyleColourSlots; ++i) s.colours[i] = 100 + i;
    PanelItem* toggle = Add(panel_.get(), UIT_widg_Toggle(s, 10, 50, "t", 3, 0));
    PanelItem* check = Add(panel_.get(), UIT_widg_Check(s, 20, 50, "c", 4, 0));
    PanelItem* choice = Add(panel_.get(), UIT_widg_Choice(s, 30, 50, 5, "a", "", "", 6, 0));
    PanelItem* button = Add(panel_.get(), UIT_widg_Button(s, 10, 10, 30, 20, "Go", 9, 0));
    RadioGroup* g = nullptr;
    UIT_panel_NewGroup(panel_.get(), g);
    PanelItem* r1 = Add(panel_.get(), UIT_widg_Radio(s, 10, 60, "one", 7, 1, g));
    PanelItem* r2 = Add(panel_.get(), UIT_widg_Radio(s, 30, 60, "two", 8, 0, g));
    auto& layer = static_cast<HeadlessLayer&>(GW_layer_Get());
    // The size is asserted first because the loop indexes p.points by want. In a lambda ASSERT
    // leaves only the lambda, and the test goes on.
    auto expectPoints = [](const HeadlessLayer::Primitive& p, std::vector<std::pair<float, float>> want) {
        ASSERT_EQ(p.points.size(), want.size());
        for (std::size_t i = 0; i < want.size(); ++i) {
            EXPECT_NEAR(p.points[i].x, want[i].first, 1e-6) << i;
            EXPECT_NEAR(p.points[i].y, want[i].second, 1e-6) << i;
        }
    };
    // Each trigger flips a switch. A toggle or check box is drawn as a
    // pressed button while on (its lit edge in the button-shade pen, 108,
    // else the button-lit pen, 105); a choice shows its tick in the mark pen.
    for (const std::uint8_t on : {1, 0, 1}) {
        SCOPED_TRACE(on);
        for (PanelItem* item : {toggle, check, choice}) {
            UIT_panel_Trigger(s, item);
            EXPECT_EQ(item->state, on) << item->key;
        }
        for (PanelItem* item : {toggle, check}) {
            // Looked up again in every round, since triggering redraws the item and an older
            // pointer need not hold.
            const auto* body = layer.FindSegment(item->body);
            ASSERT_NE(body, nullptr);
            ASSERT_GE(body->primitives.size(), 3u);
            // The two edge pens change places: 105 and 108 while off, 108 and 105 while on, which
            // turns the raised look into a sunken one.
            EXPECT_EQ(body->primitives[1].pen, on ? 108 : 105) << item->key;
            EXPECT_EQ(body->primitives[2].pen, on ? 105 : 108) << item->key;
        }
        const auto* tick = layer.FindSegment(choice->mark);
        ASSERT_NE(tick, nullptr);
        // The mark's segment stays when the choice is off and is merely emptied, so the count of
        // primitives and not the lookup tells the state.
        ASSERT_EQ(tick->primitives.size(), on ? 1u : 0u);
        if (on) {
            // The tick is given in fractions of the item's rectangle. In a box 10 wide and 10 high
            // from 0, 0 it runs from 2, 5 through 4.5, 2 to 8, 8.
            const float* r = choice->rect;
            const float w = r[2] - r[0], h = r[3] - r[1];
            EXPECT_EQ(tick->primitives[0].pen, 115);
            expectPoints(tick->primitives[0],
                         {{r[0] + 0.2f * w, r[1] + 0.5f * h}, {r[0] + 0.45f * w, r[1] + 0.2f * h}, {r[0] + 0.8f * w, r[1] + 0.8f * h}});
        }
    }
    // A radio turns on, twice alike, and the group's other goes off; the
    // one on shows a diamond a quarter of its width across in the mark pen.
    for (int twice = 0; twice < 2; ++twice) {
        // Unlike a switch, a radio that is on stays on when triggered again, so both rounds expect
        // the same.
        UIT_panel_Trigger(s, r2);
        EXPECT_EQ(r1->state, 0);
        EXPECT_EQ(r2->state, 1);
        EXPECT_EQ(g->member, r2);
        const auto* off = layer.FindSegment(r1->field);
        ASSERT_NE(off, nullptr);
        EXPECT_TRUE(off->primitives.empty());
        const auto* lit = layer.FindSegment(r2->field);
        ASSERT_NE(lit, nullptr);
        ASSERT_EQ(lit->primitives.size(), 1u);
        EXPECT_EQ(lit->primitives[0].pen, 115);
        const float* r = r2->rect;
        // q comes from the width alone and is used for the height too. With a width of 4 the
        // corners lie 1 unit from the centre on all four sides.
        const float cx = (r[0] + r[2]) / 2, cy = (r[1] + r[3]) / 2, q = (r[2] - r[0]) / 4;
        expectPoints(lit->primitives[0], {{cx - q, cy}, {cx, cy + q}, {cx + q, cy}, {cx, cy - q}});
    }
    // A plain button keeps its state.
    UIT_panel_Trigger(s, button);
    EXPECT_EQ(button->state, 0);
}

TEST_F(PanelTest, ADisabledItemIsDrawnInTheGreyedPenAndHiddenInTheBackground) {
    StyleBody& s = panel_->style;
    for (int i = 0; i < kStyleColourSlots; ++i) s.colours[i] = 100 + i;
    // Outside the numbers from 100 upwards given to the slots, so a greyed segment cannot be taken
    // for one in a colour of the style.
    panel_->look.greyedPen = 77;
    PanelItem* button = Add(panel_.get(), UIT_widg_Button(s, 10, 10, 30, 20, "Go", 1, 0));
    PanelItem* toggle = Add(panel_.get(), UIT_widg_Toggle(s, 10, 50, "t", 2, 0));
    PanelItem* label = Add(panel_.get(), UIT_widg_Label(s, 10, 70, "just text", 3));
    auto& layer = static_cast<HeadlessLayer&>(GW_layer_Get());
    // -99 stands for a segment that was not found and differs from -1, which a segment gives when
    // no pen is set over its own.
    auto pen = [&](std::int32_t key) {
        const auto* seg = layer.FindSegment(key);
        return seg ? seg->pen : -99;
    };
    // Both handles must exist, or the pens compared below would belong to no segment.
    ASSERT_NE(button->textHandle, 0);
    ASSERT_NE(toggle->label, 0);
    // Disabled: a button's text and label, a toggle's indicator and label
    // greyed; a label keeps its own pen. Enabled again: their own pens.
    for (const std::int32_t on : {0, 1}) {
        SCOPED_TRACE(on);
        const std::int32_t want = on ? -1 : 77;
        for (std::int32_t key : {1, 2, 3}) ASSERT_EQ(UIT_panel_EnableItem(panel_.get(), key, on), 0);
        EXPECT_EQ(button->disabled, on ? 0 : 1);
        EXPECT_EQ(pen(button->textHandle), want);
        EXPECT_EQ(pen(button->label), want);
        // A toggle's indicator is its body where it has one and otherwise the segment of the item.
        EXPECT_EQ(pen(toggle->body != 0 ? toggle->body : toggle->segment), want);
        EXPECT_EQ(pen(toggle->label), want);
        // The label accepts the call with 0 like the others but is not drawn differently.
        EXPECT_EQ(pen(label->label), -1);
    }
    // Hidden: the item's segment, field and label in the background pen.
    ASSERT_EQ(UIT_panel_ShowItem(panel_.get(), 2, 0), 0);
    EXPECT_EQ(toggle->hidden, 1);
    // 100 is slot 0, the background colour: a hidden item keeps its segments and is drawn so that
    // it cannot be seen.
    EXPECT_EQ(pen(toggle->segment), 100);
    EXPECT_EQ(pen(toggle->label), 100);
    ASSERT_EQ(UIT_panel_ShowItem(panel_.get(), 2, 1), 0);
    EXPECT_EQ(pen(toggle->segment), -1);
    // Hits cleared on every item; the hovered item is the one passed over.
    button->hitCode = hit::pressed;
    // The codes are set by hand. The pressed button comes first in the panel, so the search must
    // go by the code for passing over and not take any item that was hit.
    toggle->hitCode = hit::over;
    EXPECT_EQ(UIT_panel_HoveredItem(panel_.get()), toggle);
    UIT_panel_ClearHits(panel_.get());
    EXPECT_EQ(button->hitCode, 0);
    EXPECT_EQ(toggle->hitCode, 0);
    EXPECT_EQ(UIT_panel_HoveredItem(panel_.get()), nullptr);
}

TEST_F(PanelTest, APopupChoiceDeliversItsPickToItsOwnPanelOnly) {
    PanelItem* cycle =
        Add(panel_.get(), UIT_panel_NewCycle(panel_->style, 10, 40, 30, 30, "Kind", "first", 0, 7));
    const std::int32_t marks[] = {0, 0}, vals[] = {1, 2};
    const char* texts[] = {"first", "second"};
    UIT_panel_AddChoices(panel_.get(), 7, 2, marks, vals, texts);
    // A second panel on the same form, which a pick must not reach.
    other_ = New();
    // The press opens the pop-up; its release answers 0.
    EXPECT_EQ(Filter(panel_.get(), Device(SUB_KEY, {cycle->area, panel_->window})), 0);
    // A reference into the item, so listWindow shows each opening and closing without being
    // fetched again.
    ChoiceList& c = std::get<ChoiceList>(cycle->ext);
    ASSERT_GT(c.listWindow, 0);
    EXPECT_EQ(UIT_services().owner(), c.listWindow) << "the pop-up holds exclusive input";
    EXPECT_EQ(UIT_panel_OpenCyclePopup(panel_.get(), cycle), -1) << "already open";
    // The button's release must not count as a trigger, as the choice is made in the pop-up and
    // reported by its pick.
    EXPECT_EQ(Filter(panel_.get(), Device(SUB_LOC_PRESS, {cycle->area, panel_->window})), 0) << "never 1";
    // The pick: the text changes, exclusive input ends and the pop-up closes.
    const std::int32_t list = c.listWindow;
    // A row raised by 1000 reports the pointer passing over it. 1001 is therefore row 1 passed
    // over, and 1 below is row 1 chosen.
    UIT_panel_CyclePick(1000 + 1, nullptr, list);
    EXPECT_EQ(Text(7), "first") << "the pointer passing over is no pick";
    UIT_panel_CyclePick(1, nullptr, list);
    EXPECT_EQ(Text(7), "second");
    EXPECT_EQ(c.listWindow, -1);
    EXPECT_EQ(UIT_services().owner(), -1);
    ListWindow* l = nullptr;
    EXPECT_EQ(UIT_list_Find(list, l), -1);
    // Another panel's filter leaves it pending; its own takes it as hit code 3.
    EXPECT_EQ(Filter(other_.get(), Wake()), -1);
    PanelItem* item = nullptr;
    // The pick changed the text at once, but the program hears of it only here, when the item's
    // own panel is woken. It is then used up, so a second wake finds nothing.
    EXPECT_EQ(Filter(panel_.get(), Wake(), &item), 1);
    EXPECT_EQ(item, cycle);
    EXPECT_EQ(cycle->hitCode, hit::picked);
    EXPECT_EQ(Filter(panel_.get(), Wake()), -1) << "taken once";
    EXPECT_EQ(UIT_panel_GetChoice(panel_.get(), 7, nullptr, 0, nullptr), 1);
    // No choices: no pop-up.
    PanelItem* empty = Add(panel_.get(), UIT_panel_NewCycle(panel_->style, 10, 60, 30, 30, "", "", 0, 8));
    // With nothing to choose from, an open pop-up would hold the exclusive input with no row to
    // end it.
    EXPECT_EQ(UIT_panel_OpenCyclePopup(panel_.get(), empty), -1);
}

TEST_F(PanelTest, PendingPicksGoWithTheirPanelOrItem) {
    PanelItem* list = Add(panel_.get(), UIT_panel_NewList(panel_->style, 10, 10, 60, 60, 0, 5));
    UIT_panel_AddChoice(panel_.get(), 5, 0, 10, "ten");
    UIT_panel_AddChoice(panel_.get(), 5, 0, 20, "twenty");
    // The choices are added before the window exists; showing the panel opens the list with both
    // rows.
    ASSERT_EQ(UIT_panel_Show(panel_.get(), 1), 0);
    const std::int32_t window = std::get<ChoiceList>(list->ext).listWindow;
    const char* text = nullptr;
    ListRowAttributes a;
    // The window's id is all the callback gets to find the item by. Rows are counted from 0, so
    // with two choices row 1 is the last and row 2 is refused.
    ASSERT_EQ(UIT_panel_ListRowText(1, text, a, window), 0);
    EXPECT_STREQ(text, "twenty");
    EXPECT_EQ(a.selectable, 1);
    EXPECT_EQ(UIT_panel_ListRowText(2, text, a, window), -1);
    other_ = New();
    // The selection and its mark change during the pick itself; only the report to the panel waits
    // for the next wake.
    UIT_panel_ListPick(1, nullptr, window);
    EXPECT_EQ(std::get<ChoiceList>(list->ext).selected, 1);
    EXPECT_EQ(std::get<ChoiceList>(list->ext).first->next->mark, 1);
    EXPECT_EQ(Filter(other_.get(), Wake()), -1) << "another panel leaves it pending";
    PanelItem* item = nullptr;
    EXPECT_EQ(Filter(panel_.get(), Wake(), &item), 1);
    EXPECT_EQ(item, list);
    EXPECT_EQ(list->hitCode, hit::picked);
    // A pick pending when its panel is freed goes with the panel: the next
    // wake of any panel reads nothing of it.
    UIT_panel_ListPick(0, nullptr, window);
    // The pending pick points at an item and a panel that are released here. If it were not
    // dropped with them, the next wake would read freed memory.
    UIT_panel_Free(panel_);
    EXPECT_EQ(Filter(other_.get(), Wake()), -1);
    PanelItem* li = nullptr;
    Panel* lp = nullptr;
    PanelItem* ci = nullptr;
    Panel* cp = nullptr;
    // Pending picks of lists and of pop-ups are kept as two separate pairs of item and panel; the
    // first pair is the one a list pick fills.
    UIT_panel_Pending(li, lp, ci, cp);
    EXPECT_EQ(li, nullptr);
    EXPECT_EQ(lp, nullptr);
    ListWindow* l = nullptr;
    EXPECT_EQ(UIT_list_Find(window, l), -1) << "the list window went with its item";
    // And one pending on an item deleted from its panel.
    panel_ = New();
    Add(panel_.get(), UIT_panel_NewList(panel_->style, 10, 10, 60, 60, 0, 6));
    UIT_panel_AddChoice(panel_.get(), 6, 0, 1, "one");
    UIT_panel_Show(panel_.get(), 1);
    const std::int32_t w2 = std::get<ChoiceList>(UIT_panel_FindItem(panel_.get(), 6)->ext).listWindow;
    UIT_panel_ListPick(0, nullptr, w2);
    // Here the panel lives on and just the item goes, so deleting a single item has to drop its
    // pending pick too.
    EXPECT_EQ(UIT_panel_DeleteItem(panel_.get(), 6), 0);
    EXPECT_EQ(Filter(panel_.get(), Wake()), -1);
}

TEST_F(PanelTest, TheFieldWalkEndsInACycleOfDisabledFields) {
    // Three entry fields, whose keys also set their rows: 10, 20 and 30.
    for (std::int32_t key : {1, 2, 3}) Add(panel_.get(), UIT_widg_Entry(panel_->style, 10, 10 * key, 60, 10 * key + 6, "", key));
    // 1 -> 2 -> 3 -> 2: 2 and 3 disabled.
    UIT_panel_SetLinks(panel_.get(), 1, 3, 2);
    UIT_panel_SetLinks(panel_.get(), 2, 1, 3);
    UIT_panel_SetLinks(panel_.get(), 3, 2, 2);
    UIT_panel_EnableItem(panel_.get(), 2, 0);
    UIT_panel_EnableItem(panel_.get(), 3, 0);
    UIT_panel_EditItem(panel_.get(), 1);
    // The hit code gives the direction of the walk, and EditNext follows the next or the previous
    // link accordingly.
    UIT_panel_FindItem(panel_.get(), 1)->hitCode = hit::nextField;
    // The walk goes 2, 3, 2, 3 and never comes back to field 1, so a walk that ended only at its
    // starting field would not stop. With no enabled field to find, editing stays at 1.
    UIT_panel_EditNext(panel_.get(), 1);  // must return
    EXPECT_EQ(panel_->editKey, 1);
    UIT_panel_EnableItem(panel_.get(), 3, 1);
    UIT_panel_EditNext(panel_.get(), 1);
    EXPECT_EQ(panel_->editKey, 3) << "past the disabled one to the next enabled";
    // Turns the walk round. Field 3 has 2 as its link both ways, and 2 has to be enabled again to
    // be accepted.
    UIT_panel_FindItem(panel_.get(), 3)->hitCode = hit::previousField;
    UIT_panel_EnableItem(panel_.get(), 2, 1);
    UIT_panel_EditNext(panel_.get(), 3);
    EXPECT_EQ(panel_->editKey, 2);
    // An unknown key has no links to follow and leaves the field being edited as it is.
    UIT_panel_EditNext(panel_.get(), 99);
    EXPECT_EQ(panel_->editKey, 2);
}

TEST_F(PanelTest, ValuesAreCopiedIntoTheirBuffersOnly) {
    Add(panel_.get(), UIT_widg_Entry(panel_->style, 10, 10, 60, 16, "", 1));
    // Longer than both limits tested: the caller's buffer and the 512 characters of a value.
    const std::string long600(600, 'x');
    UIT_panel_SetItemText(panel_.get(), 1, long600.c_str());
    char small[8];
    // Filled with a visible character, so a copy without its terminator would show up as extra
    // characters in the comparison.
    std::memset(small, '#', sizeof small);
    EXPECT_EQ(UIT_panel_GetItemValue(panel_.get(), 1, small, sizeof small), 0);
    EXPECT_STREQ(small, "xxxxxxx");
    // 20 bytes larger than the limit, so the copy is cut by the limit on values and not by the
    // buffer.
    char big[kPanelValueChars + 20];
    std::memset(big, '#', sizeof big);
    EXPECT_EQ(UIT_panel_GetItemValue(panel_.get(), 1, big, sizeof big), 0);
    EXPECT_EQ(std::strlen(big), kPanelValueChars) << "at most 512 characters";
    // No room, no buffer and no such item are each answered with -1.
    EXPECT_EQ(UIT_panel_GetItemValue(panel_.get(), 1, small, 0), -1);
    EXPECT_EQ(UIT_panel_GetItemValue(panel_.get(), 1, nullptr, 8), -1);
    EXPECT_EQ(UIT_panel_GetItemValue(panel_.get(), 2, small, sizeof small), -1);
    // Deleting the first item makes the second the head.
    Add(panel_.get(), UIT_widg_Label(panel_->style, 1, 1, "second", 2));
    EXPECT_EQ(UIT_panel_DeleteItem(panel_.get(), 1), 0);
    ASSERT_FALSE(panel_->items.empty());
    EXPECT_EQ(panel_->items.front()->key, 2);
    EXPECT_EQ(UIT_panel_DeleteItem(panel_.get(), 1), -1);
    // Appending an empty pointer is refused, so the list of items holds no null entries for the
    // walks to meet.
    EXPECT_EQ(UIT_panel_AppendItem(panel_.get(), nullptr), -1);
}

TEST_F(PanelTest, AValueIsTheEchoForAMaskedEntryTheTextOrTheLabelByKind) {
    const ToolkitServices saved = UIT_services();
    // Puts the services back in its destructor, so they return even when an ASSERT leaves the test
    // early. It refers to saved, which is declared first and therefore outlives it.
    struct Restore {
        const ToolkitServices& s;
        ~Restore() { UIT_services() = s; }
    } restore{saved};
    // Takes the place of the echo service with a fixed text, so a value read from the echo cannot
    // be mistaken for the item's own text.
    UIT_services().copyEchoBuffer = [](char* to) -> std::int32_t {
        std::strcpy(to, "typed so far");
        return 1;
    };
    Add(panel_.get(), UIT_widg_Entry(panel_->style, 10, 10, 60, 16, "shown", 1));
    Add(panel_.get(), UIT_widg_Toggle(panel_->style, 10, 30, "switch", 2, 0));
    Add(panel_.get(), UIT_widg_Label(panel_->style, 10, 50, "label", 3));
    EXPECT_EQ(Text(1), "shown");
    // With the flag at 0 the entry counts as masked and its value comes from the echo; the item's
    // text is still "shown" but is not what is returned.
    ASSERT_EQ(UIT_panel_SetPlainEcho(panel_.get(), 1, 0), 0);
    EXPECT_EQ(Text(1), "typed so far") << "masked: what the echo holds";
    UIT_panel_FindItem(panel_.get(), 2)->labelString = "the toggle's label";
    // Text and label are given different words to show which of them a toggle's value is taken
    // from.
    UIT_panel_FindItem(panel_.get(), 2)->text = "not read";
    EXPECT_EQ(Text(2), "the toggle's label");
    EXPECT_EQ(Text(3), "label");
    // A toggle takes no plain-echo flag.
    ASSERT_EQ(UIT_panel_SetPlainEcho(panel_.get(), 2, 0), 0);
    EXPECT_EQ(UIT_panel_FindItem(panel_.get(), 2)->plainEcho, 0);
    EXPECT_EQ(Text(2), "the toggle's label");
}

// Runs without the fixture, as it needs neither a form nor an object tree, and so clears the
// styles itself at both ends.
TEST(PanelStyle, ANewPanelTakesTheStyleNamedPanelWhenThereIsOne) {
    UIT_style_Reset();
    std::unique_ptr<Panel> plain = UIT_panel_New();
    ASSERT_NE(plain, nullptr);
    StyleBody defaults;
    UIT_style_Defaults(&defaults);
    // Compares the whole body at once, so members added to StyleBody later are covered without
    // another line here.
    EXPECT_EQ(std::memcmp(&plain->style, &defaults, sizeof defaults), 0);
    EXPECT_EQ(plain->pen, defaults.colours[0]);
    const StyleLook look = UIT_style_PanelLook();
    EXPECT_EQ(std::memcmp(&plain->look, &look, sizeof look), 0);
    PanelStyle* named = nullptr;
    ASSERT_EQ(UIT_style_New(named), 0);
    // The name is what ties the style to panels: UIT_panel_New looks for it at the moment a panel
    // is made, so it must be set before the second one is.
    std::strcpy(named->name, "PANEL");
    // Every member gets a value of its own, 1.5 to 5.5 for the numbers and 200 upwards for the
    // colours, so a member left out of the copy would show.
    for (int i = 0; i < 5; ++i) named->body.numbers[i] = 1.5f + static_cast<float>(i);
    for (int i = 0; i < kStyleColourSlots; ++i) named->body.colours[i] = 200 + i;
    std::strcpy(named->body.text, "a style of its own");
    named->body.word = 17;
    named->body.colour17 = 99;
    std::unique_ptr<Panel> styled = UIT_panel_New();
    ASSERT_NE(styled, nullptr);
    EXPECT_EQ(std::memcmp(&styled->style, &named->body, sizeof named->body), 0);
    // The panel's pen follows slot 0 of the style it took, here 200.
    EXPECT_EQ(styled->pen, 200);
    UIT_panel_Free(plain);
    UIT_panel_Free(styled);
    UIT_style_Reset();
}
}  // namespace
