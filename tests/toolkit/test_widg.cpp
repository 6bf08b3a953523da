// Tests of the widget constructors and the panel services they fill: every
// item kind built from a small description fixture, the button box grid, the
// numeric field's step, the id allocator, and the state and mass enabling of
// buttons and menu entries.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <utility>
#include <variant>
#include <vector>

#include "platform/gwl.h"
#include "platform/headless.h"
#include "toolkit/desc.h"
#include "toolkit/menu.h"
#include "toolkit/obj.h"
#include "toolkit/panel.h"
#include "toolkit/style.h"
#include "toolkit/widg.h"
#include "tests/support/temp_dir.h"

namespace {

class WidgTest : public ::testing::Test {
protected:
    void SetUp() override {
        GW_layer_Reset();
        UIT_obj_Reset();
        UIT_desc_Reset();
        UIT_widg_Reset();
        ASSERT_EQ(UIT_obj_InitRoot(-1, -1, 1, 1), 0);
        panel_ = UIT_panel_New();
        ASSERT_TRUE(panel_);
    }
    void TearDown() override {
        UIT_panel_Free(panel_);
        UIT_obj_Reset();
        UIT_desc_Reset();
    }
    HeadlessLayer& Layer() { return static_cast<HeadlessLayer&>(GW_layer_Get()); }
    PanelItem* Item(std::int32_t key) { return UIT_panel_FindItem(panel_.get(), key); }
    std::unique_ptr<Panel> panel_;
};

TEST_F(WidgTest, EveryItemKindFromTheFixture) {
    ASSERT_EQ(UIT_desc_ReadPanel(KV_TEST_DATA "/widgets.uid", panel_.get(), 0), 0);
    struct Case {
        std::int32_t key;
        std::int32_t kind;
        int state;
        int entry;
    };
    const Case cases[] = {
        {ITEM_KEY_NONE, ITEM_LABEL, 0, 0}, {10, ITEM_LABEL, 0, 0},     {21, ITEM_ENTRY, 0, 1},
        {22, ITEM_BUTTON, 1, 0},           {31, ITEM_RADIO, 1, 0},     {32, ITEM_RADIO, 0, 0},
        {41, ITEM_TOGGLE, 1, 0},           {51, ITEM_CHECK, 0, 0},     {61, ITEM_CHOICE, 1, 0},
        {71, ITEM_LABELLED_ENTRY, 0, 1},   {81, ITEM_PLAIN_AREA, 1, 0}, {91, ITEM_MARK_BOX, 0, 0},
        {101, ITEM_TEXT, 0, 0},            {131, ITEM_LIST, 0, 0},     {141, ITEM_BUTTON_BOX, 0, 0},
        {142, ITEM_BUTTON, 1, 0},          {151, ITEM_CYCLE, 0, 0},    {161, ITEM_TITLE_TEXT, 0, 0},
        {171, ITEM_PICTURE_BUTTON, 1, 0},  {181, ITEM_NUMERIC, 0, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        const PanelItem* item = Item(c.key);
        ASSERT_NE(item, nullptr);
        EXPECT_EQ(item->kind, c.kind);
        EXPECT_EQ(item->state, c.state);
        EXPECT_EQ(item->entry, c.entry);
        EXPECT_NE(item->segment, 0);
        EXPECT_NE(Layer().FindSegment(item->segment), nullptr);
    }
    // Every item but the four box buttons lies in the frame's segment.
    const std::int32_t frame = Layer().FindSegment(Item(10)->segment)->parent;
    for (const auto& item : panel_->items) {
        if (item->key >= 142 && item->key <= 145) continue;
        EXPECT_EQ(Layer().FindSegment(item->segment)->parent, frame) << item->key;
    }
    EXPECT_EQ(Layer().FindSegment(Item(142)->segment)->parent, Item(141)->segment);

    EXPECT_EQ(Item(33), nullptr);   // a radio button outside a group
    EXPECT_EQ(Item(146), nullptr);  // a box button after the box ended
    ASSERT_EQ(panel_->groups.size(), 1u);
    EXPECT_EQ(panel_->groups[0]->keys, (std::vector<std::int32_t>{31, 32}));
    EXPECT_EQ(Item(31)->group, panel_->groups[0].get());

    EXPECT_EQ(Item(10)->text, "keyed label");
    EXPECT_EQ(Item(21)->text, "entry text");
    EXPECT_EQ(Item(71)->text, "abcd");  // cut to the field length
    EXPECT_EQ(Item(61)->value, 7);
    EXPECT_EQ(panel_->style.word, 77);  // the etched area's value

    // Choices go to the items that hold them: a switch (61) holds none.
    EXPECT_TRUE(std::holds_alternative<std::monostate>(Item(61)->ext));
    const auto* cycle = std::get_if<ChoiceList>(&Item(151)->ext);
    ASSERT_NE(cycle, nullptr);
    EXPECT_EQ(cycle->listWindow, -1);
    EXPECT_NE(cycle->button, 0) << "a pop-up button beside the field";
    EXPECT_EQ(Item(151)->text, "next") << "the second text is the field's";
    EXPECT_EQ(Item(151)->labelString, "cycle");
    EXPECT_EQ(Item(151)->field, Item(151)->area) << "flag 1: an edit field";
    const auto* list = std::get_if<ChoiceList>(&Item(131)->ext);
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->listWindow, 0);

    const auto* numeric = std::get_if<NumberLimits>(&Item(181)->ext);
    ASSERT_NE(numeric, nullptr);
    EXPECT_FLOAT_EQ(numeric->minimum, 1);
    EXPECT_FLOAT_EQ(numeric->maximum, 50);
    EXPECT_FLOAT_EQ(numeric->step, 1.0f);  // step 0 in the file
    EXPECT_EQ(numeric->formatKind, 1) << "its text 2.5 is a real";
    EXPECT_EQ(Item(181)->text, "2.5");
    EXPECT_NE(numeric->up, 0);
    EXPECT_NE(numeric->down, 0);
    EXPECT_EQ(Item(181)->area, Item(181)->field) << "the arrows lie outside its area";

    ASSERT_TRUE(Item(22)->hint.has_value());
    EXPECT_EQ(*Item(22)->hint, "pushes");
    EXPECT_EQ(Item(21)->plainEcho, 1) << "a word beginning ON echoes as typed";
    EXPECT_EQ(Item(71)->plainEcho, 0) << "OFF masks the echo";
    // FIELD_LINKAGE names the next field, then the other (the previous).
    EXPECT_EQ(Item(21)->nextField, 71);
    EXPECT_EQ(Item(21)->previousField, 181);
}

TEST_F(WidgTest, HandlesTextObjectsShowingHintsAndEditMarksByKind) {
    ASSERT_EQ(UIT_desc_ReadPanel(KV_TEST_DATA "/widgets.uid", panel_.get(), 0), 0);
    panel_->look.focusPen = 41;
    panel_->style.colours[0] = 42;
    // The text object answers for types 0-7, 10, 11, 15, 17 and 18; the text
    // box's alone for the text box.
    struct Case {
        std::int32_t key;
        bool textObject;
        bool edit;  // takes the edit mark (entries, pop-up choices, numbers)
    };
    const Case cases[] = {
        {10, true, false},  {21, true, true},   {22, true, false},  {31, true, false},  {41, true, false},
        {51, true, false},  {61, true, false},  {71, true, true},   {81, false, false}, {91, false, false},
        {101, true, false}, {131, false, false}, {141, false, false}, {151, true, true},  {161, false, false},
        {171, true, false}, {181, true, true},
    };
    auto pen = [&](std::int32_t segment) {
        const auto* s = Layer().FindSegment(segment);
        return s ? s->pen : -100;
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        PanelItem* item = Item(c.key);
        ASSERT_NE(item, nullptr);
        EXPECT_EQ(UIT_panel_GetItemHandle(panel_.get(), c.key), item->segment);
        EXPECT_EQ(UIT_panel_GetTextObject(panel_.get(), c.key), c.textObject ? item->textHandle : 0);
        EXPECT_EQ(UIT_panel_GetItemTextObject(panel_.get(), c.key), c.key == 101 ? item->textHandle : 0);
        // Hidden: the picture, field and label in the background pen; shown
        // again: their own.
        ASSERT_EQ(UIT_panel_ShowItem(panel_.get(), c.key, 0), 0);
        EXPECT_EQ(item->hidden, 1);
        for (std::int32_t s : {item->segment, item->field, item->label}) {
            if (s != 0) {
                EXPECT_EQ(pen(s), 42) << s;
            }
        }
        ASSERT_EQ(UIT_panel_ShowItem(panel_.get(), c.key, 1), 0);
        EXPECT_EQ(item->hidden, 0);
        for (std::int32_t s : {item->segment, item->field, item->label}) {
            if (s != 0) {
                EXPECT_EQ(pen(s), -1) << s;
            }
        }
        // The edit mark: the focus pen on the field's frame, off again.
        if (item->field != 0) {
            const std::int32_t frame = item->body != 0 ? item->body : item->segment;
            const std::int32_t before = pen(frame);
            EXPECT_EQ(UIT_panel_MarkEditField(panel_.get(), 1, item->field), c.edit ? 0 : -1);
            EXPECT_EQ(pen(frame), c.edit ? 41 : before);
            EXPECT_EQ(UIT_panel_MarkEditField(panel_.get(), 0, item->field), c.edit ? 0 : -1);
            if (c.edit) {
                EXPECT_EQ(pen(frame), -1);
            }
        }
    }
    EXPECT_EQ(UIT_panel_GetItemHandle(panel_.get(), 999), 0);
    EXPECT_EQ(UIT_panel_GetTextObject(panel_.get(), 999), 0);
    EXPECT_EQ(UIT_panel_ShowItem(panel_.get(), 999, 0), -1);
    EXPECT_EQ(UIT_panel_MarkEditField(panel_.get(), 1, 0), -1);
    EXPECT_EQ(UIT_panel_MarkEditField(nullptr, 1, Item(21)->field), -1);

    // A hint marks the item's frame (the area of a text box, a pop-up choice
    // or a number) while it is set.
    for (const std::int32_t key : {22, 101}) {
        SCOPED_TRACE(key);
        const PanelItem* item = Item(key);
        const std::int32_t marked = key == 101 ? item->area : item->segment;
        ASSERT_EQ(UIT_panel_SetHint(panel_.get(), key, "look"), 0);
        EXPECT_EQ(*item->hint, "look");
        EXPECT_EQ(Layer().FindSegment(marked)->mark, 1);
        ASSERT_EQ(UIT_panel_ClearHint(panel_.get(), key), 0);
        EXPECT_FALSE(item->hint.has_value());
        EXPECT_EQ(Layer().FindSegment(marked)->mark, 0);
    }
    EXPECT_EQ(UIT_panel_ClearHint(panel_.get(), 999), -1);
    EXPECT_EQ(UIT_panel_SetHint(panel_.get(), 22, nullptr), -1);
}

TEST_F(WidgTest, NumericFieldsKeepTheirClampStateAndHandOutAPendingStepOnce) {
    ASSERT_EQ(UIT_desc_ReadPanel(KV_TEST_DATA "/widgets.uid", panel_.get(), 0), 0);
    auto* numeric = std::get_if<NumberLimits>(&Item(181)->ext);
    ASSERT_NE(numeric, nullptr);
    ASSERT_EQ(UIT_panel_SetClampState(panel_.get(), 181, -1), 0);
    EXPECT_EQ(UIT_panel_GetClampState(panel_.get(), 181), -1);
    EXPECT_EQ(numeric->clampState, -1);
    numeric->pendingStep = 2;
    EXPECT_EQ(UIT_panel_TakeStep(panel_.get(), 181), 2);
    EXPECT_EQ(UIT_panel_TakeStep(panel_.get(), 181), 0) << "taken";
    // Only numeric fields have them.
    EXPECT_EQ(UIT_panel_SetClampState(panel_.get(), 21, 1), -1);
    EXPECT_EQ(UIT_panel_TakeStep(panel_.get(), 21), 0);
    EXPECT_EQ(UIT_panel_TakeStep(panel_.get(), 999), 0);
}

// A frame of each kind: its outline in the background pen, then its
// bevel, faces and gap in the pens of the style's slots; every point.
TEST_F(WidgTest, FramesOfEachKindInTheirPens) {
    StyleBody s;
    UIT_style_Defaults(&s);
    for (int i = 0; i < kStyleColourSlots; ++i) s.colours[i] = 100 + i;
    s.numbers[4] = 0.05f;  // the bevel, and the inset of a rectangle in panel units
    // The rectangle (-0.5, -0.25) - (0.5, 0.75) inset by the bevel.
    const float x0 = -0.45f, y0 = -0.2f, x1 = 0.45f, y1 = 0.7f, b = 0.05f;
    using Line = std::pair<std::int32_t, std::vector<float>>;
    auto box = [](float a, float c, float e, float f) { return std::vector<float>{a, c, e, c, e, f, a, f, a, c}; };
    const std::vector<float> lit = {x0, y0, x0, y1, x1, y1}, shaded = {x1, y1, x1, y0, x0, y0};
    const std::int32_t text = 101, grey1 = UIT_style_InterfacePen(1);
    const float h = (y1 - y0) * 0.25f;
    struct Case {
        const char* what;
        std::int32_t kind, pressed;
        float gapStart, gapEnd;
        std::vector<Line> lines;  // after the outline
    };
    const Case cases[] = {
        {"raised", FRAME_RAISED, 0, 0, 0, {{103, lit}, {102, shaded}}},
        {"raised, pressed", FRAME_RAISED, 1, 0, 0, {{102, lit}, {102, shaded}}},
        {"button", FRAME_BUTTON, 0, 0, 0, {{105, lit}, {108, shaded}, {104, box(x0 + b, y0 + b, x1 - b, y1 - b)}}},
        {"button, pressed", FRAME_BUTTON, 1, 0, 0, {{108, lit}, {105, shaded}, {110, box(x0 + b, y0 + b, x1 - b, y1 - b)}}},
        {"etched", FRAME_ETCHED, 0, 0, 0,
         {{102, lit}, {103, shaded}, {grey1 == text ? UIT_style_InterfacePen(2) : grey1, box(x0 + b, y0 + b, x1 - b, y1 - b)}}},
        {"group, closed", FRAME_GROUP, 0, 0, 0, {{102, box(x0, y0, x1, y1)}, {103, box(x0 + b, y0 + b, x1 - b, y1 - b)}}},
        {"group with a gap", FRAME_GROUP, 0, -0.2f, 0.1f,
         {{102, {-0.2f, y1, x0, y1, x0, y0, x1, y0, x1, y1, 0.1f, y1}},
          {103, {-0.2f, y1 - b, x0 + b, y1 - b, x0 + b, y0 + b, x1 - b, y0 + b, x1 - b, y1 - b, 0.1f, y1 - b}}}},
        {"title bar", FRAME_TITLE_BAR, 0, 0, 0,
         {{103, lit}, {102, shaded}, {111, box(x0 + b, y1 - h, x1 - b, y1 - b)}, {104, box(x0 + b, y0 + b, x1 - b, y1 - h)}}},
        {"title bar, pressed", FRAME_TITLE_BAR, 1, 0, 0,
         {{103, lit}, {102, shaded}, {112, box(x0 + b, y1 - h, x1 - b, y1 - b)}, {104, box(x0 + b, y0 + b, x1 - b, y1 - h)}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const FrameRecord& f = UIT_widg_Build(s, c.kind, c.pressed, -0.5f, -0.25f, 0.5f, 0.75f, c.gapStart, c.gapEnd, 0);
        const auto* seg = Layer().FindSegment(f.handle);
        ASSERT_NE(seg, nullptr);
        std::vector<Line> got;
        for (const auto& p : seg->primitives) {
            std::vector<float> v;
            for (const GwPoint& q : p.points) v.insert(v.end(), {q.x, q.y});
            got.emplace_back(p.pen, v);
        }
        std::vector<Line> want = {{100, box(x0, y0, x1, y1)}};
        want.insert(want.end(), c.lines.begin(), c.lines.end());
        ASSERT_EQ(got.size(), want.size());
        for (std::size_t i = 0; i < got.size(); ++i) {
            EXPECT_EQ(got[i].first, want[i].first) << i;
            ASSERT_EQ(got[i].second.size(), want[i].second.size()) << i;
            for (std::size_t k = 0; k < got[i].second.size(); ++k) EXPECT_NEAR(got[i].second[k], want[i].second[k], 1e-6) << i;
        }
    }
    // A button face in the text's pen takes interface colour 2.
    s.colours[4] = text;
    const FrameRecord& f = UIT_widg_Build(s, FRAME_BUTTON, 0, -0.5f, -0.25f, 0.5f, 0.75f, 0, 0, 0);
    EXPECT_EQ(Layer().FindSegment(f.handle)->primitives.back().pen, UIT_style_InterfacePen(2));
}

TEST_F(WidgTest, BoxButtonsTakeTheirCellsAndCodes) {
    ASSERT_EQ(UIT_desc_ReadPanel(KV_TEST_DATA "/widgets.uid", panel_.get(), 0), 0);
    const auto* box = std::get_if<ButtonBoxExt>(&Item(141)->ext);
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->count, 4);
    EXPECT_EQ(box->columns, 3);
    EXPECT_EQ(box->rows, 2);
    // Three columns filled row by row: the fourth button starts row 2, column 1.
    const PanelItem* a = Item(142);
    const PanelItem* c = Item(144);
    const PanelItem* d = Item(145);
    EXPECT_FLOAT_EQ(d->rect[0], a->rect[0]);
    EXPECT_LT(d->rect[3], a->rect[1]);
    EXPECT_GT(c->rect[0], a->rect[2]);
    // Each button takes 90 % of its cell, centred.
    const float cell = (box->rect[2] - box->rect[0]) / 3;
    EXPECT_NEAR(a->rect[2] - a->rect[0], cell * 0.9f, 1e-5);
    EXPECT_NEAR(a->rect[0] - box->rect[0], cell * 0.05f, 1e-5);

    const auto* ext = std::get_if<ButtonExt>(&c->ext);
    ASSERT_NE(ext, nullptr);
    EXPECT_EQ(ext->firstCode, 1);  // LIBRARY
    EXPECT_EQ(ext->command, "lib.cmd");
    EXPECT_EQ(ext->mask, 4);
    EXPECT_EQ(c->disabled, 1);
    EXPECT_EQ(std::get<ButtonExt>(a->ext).secondCode, 12);
    EXPECT_EQ(d->extra, "fourth");

    std::int32_t value = -1, enabled = -1, word = -1;
    std::string text;
    ASSERT_EQ(UIT_panel_GetChoiceState(panel_.get(), nullptr, 144, value, &text, enabled, word), 0);
    EXPECT_EQ(value, 1);
    EXPECT_EQ(enabled, 0);
    EXPECT_EQ(text, "lib.cmd");
    EXPECT_EQ(word, 0);
    EXPECT_EQ(UIT_panel_GetChoiceState(panel_.get(), nullptr, 999, value, &text, enabled, word), -1);
}

TEST_F(WidgTest, ColumnOrderAndFullGrid) {
    StyleBody& s = panel_->style;
    ItemPtr box = UIT_widg_ButtonBox(s, 0, 0, 100, 100, 0, 3, 2, 1, 0, 1);
    ASSERT_TRUE(box);
    std::vector<ItemPtr> buttons;
    for (int i = 0; i < 7; ++i)
        buttons.push_back(UIT_widg_BoxButton(s, box.get(), "x", "", 10 + i, 0, "", 0, 0, 1, ""));
    EXPECT_EQ(buttons[6], nullptr);  // six cells only
    // Column by column: the third button starts column 2, in row 1.
    EXPECT_FLOAT_EQ(buttons[2]->rect[3], buttons[0]->rect[3]);
    EXPECT_GT(buttons[2]->rect[0], buttons[1]->rect[0]);
    EXPECT_LE(buttons[1]->rect[3], buttons[0]->rect[1]);
    EXPECT_NEAR(buttons[0]->rect[2] - buttons[0]->rect[0], 2.0f / 3, 1e-5);  // cell value 0: whole cells
    EXPECT_EQ(UIT_widg_BoxButton(s, nullptr, "x", "", 1, 0, "", 0, 0, 1, ""), nullptr);
    ItemPtr plain = UIT_widg_Button(s, 0, 0, 10, 10, "not a box", 2, 0);
    EXPECT_EQ(UIT_widg_BoxButton(s, plain.get(), "x", "", 1, 0, "", 0, 0, 1, ""), nullptr);
}

TEST_F(WidgTest, NumericStepOfZeroEitherSignIsOne) {
    for (float step : {0.0f, -0.0f, 2.5f}) {
        SCOPED_TRACE(step);
        ItemPtr item = UIT_widg_Numeric(panel_->style, 0, 0, 20, 5, 1, step, 0, 10, "", "1", "", 1, 3);
        ASSERT_TRUE(item);
        const auto& ext = std::get<NumberLimits>(item->ext);
        // An integer field (its text "1") steps by whole units.
        EXPECT_FLOAT_EQ(ext.step, step == 0 ? 1.0f : 2.0f);
        EXPECT_EQ(ext.up, 0);  // arrow switch 1: no arrows
    }
}

TEST_F(WidgTest, DescriptionIdsRunOut) {
    for (std::int32_t id = 50000; id < 50100; ++id) {
        ASSERT_EQ(UIT_obj_NewId(), id);
        ASSERT_EQ(UIT_obj_Create(id, 0, 0, 0, nullptr, 0), 0);
    }
    EXPECT_EQ(UIT_obj_NewId(), -1);
    const char text[] = "START_OF_FORM; FORM_EXTENT 0, 0, 10, 10; END_HEADER;";
    const TempDir tmp;
    const std::string path = tmp.file("full_form.uid");
    FILE* f = std::fopen(path.c_str(), "wb");
    ASSERT_NE(f, nullptr);
    std::fputs(text, f);
    std::fclose(f);
    EXPECT_EQ(UIT_desc_CreateForm(path.c_str(), 0, nullptr, nullptr, nullptr), -1);
    ASSERT_EQ(UIT_obj_Destroy(50042), 0);
    EXPECT_EQ(UIT_obj_NewId(), 50042);
    // The same form is made once an id is free: it failed for want of one.
    EXPECT_EQ(UIT_desc_CreateForm(path.c_str(), 0, nullptr, nullptr, nullptr), 50042);
    EXPECT_EQ(UIT_obj_NewId(), -1);
}

TEST_F(WidgTest, SetTogglesByMode) {
    StyleBody& s = panel_->style;
    ItemPtr box = UIT_widg_ButtonBox(s, 0, 0, 100, 100, 100, 4, 1, 0, 0, 1);
    // key, first code (kind), second code (value), mask
    const std::int32_t rows[4][4] = {{10, 0, 12, 1}, {11, 0, 13, 2}, {12, 3, 12, 3}, {13, 1, 0, 0}};
    for (const auto& r : rows)
        UIT_panel_AppendItem(panel_.get(), UIT_widg_BoxButton(s, box.get(), "b", "", r[0], r[1], "", r[2], r[3], 1, ""));
    UIT_panel_AppendItem(panel_.get(), UIT_widg_Toggle(s, 0, 0, "not a button", 20, 0));
    const auto greyed = [this] {
        std::vector<int> g;
        for (std::int32_t key : {10, 11, 12, 13, 20}) g.push_back(Item(key)->disabled);
        return g;
    };
    struct Case {
        std::int32_t mode, key, state;
        std::int32_t matched;
        std::vector<int> greyed;
    };
    const Case cases[] = {
        {1, 0, 0, 4, {1, 1, 1, 1, 0}},  // every button, never the toggle
        {0, 2, 1, 2, {1, 0, 0, 1, 0}},  // mask has bit 2: keys 11 and 12
        {2, 12, 1, 1, {0, 0, 0, 1, 0}}, // internal command 12 only (not the first code 3 one)
        {3, 1, 1, 1, {0, 0, 0, 0, 0}},  // first code 1
        {3, 3, 0, 1, {0, 0, 1, 0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mode);
        EXPECT_EQ(UIT_panel_SetToggles(panel_.get(), nullptr, c.mode, c.key, c.state), c.matched);
        EXPECT_EQ(greyed(), c.greyed);
    }
}

TEST_F(WidgTest, PanelServicesRefuseUnknownKeys) {
    UIT_panel_AppendItem(panel_.get(), UIT_widg_Label(panel_->style, 1, 1, "label", 5));
    EXPECT_EQ(UIT_panel_AppendItem(panel_.get(), nullptr), -1);
    EXPECT_EQ(UIT_panel_AppendItem(nullptr, UIT_widg_Label(panel_->style, 1, 1, "x", 6)), -1);
    EXPECT_EQ(UIT_panel_SetHint(panel_.get(), 9, "h"), -1);
    EXPECT_EQ(UIT_panel_SetHint(panel_.get(), 5, nullptr), -1);
    EXPECT_EQ(UIT_panel_SetPlainEcho(panel_.get(), 9, 1), -1);
    EXPECT_EQ(UIT_panel_SetPlainEcho(panel_.get(), 5, 1), 0);
    EXPECT_EQ(Item(5)->plainEcho, 0);  // a label takes no echo flag
    EXPECT_EQ(UIT_panel_AddChoice(panel_.get(), 5, 1, 2, "x"), 0);  // a label takes no choices
    EXPECT_TRUE(std::holds_alternative<std::monostate>(Item(5)->ext));
    EXPECT_EQ(UIT_panel_SetLinks(panel_.get(), 9, 1, 2), -1);
    EXPECT_EQ(UIT_panel_EnableItem(panel_.get(), 9, 1), -1);
    EXPECT_EQ(UIT_panel_EnableItem(panel_.get(), 5, 0), 0);
    EXPECT_EQ(Item(5)->disabled, 1);
    const std::int32_t segment = Item(5)->segment;
    UIT_panel_Free(panel_);
    EXPECT_FALSE(panel_);
    EXPECT_EQ(Layer().FindSegment(segment), nullptr);
}

TEST_F(WidgTest, TitleTextsStandLeftCentredOrRightInTheGapOfTheirGroupFrame) {
    StyleBody& s = panel_->style;
    // "ABC" is three 8-pixel cells of the 1024-pixel screen: 24 / 1024 x 2
    // window units, 50 description units to one window unit.
    const float wd = 24.0f / 1024 * 2 * 50;
    auto unit = [](float v) { return v / 50 - 1; };
    struct Case {
        std::int32_t alignment;
        float x;  // the text's left end, description units
        bool gap;
    };
    const Case cases[] = {{0, 12, true}, {1, (10 + 40 - wd) / 2, true}, {2, 40 - 2 - wd, true}, {3, 12, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.alignment);
        ItemPtr item = UIT_widg_TitleText(s, 10, 10, 40, 30, c.alignment, "ABC", 10 + c.alignment);
        ASSERT_TRUE(item);
        EXPECT_EQ(item->text, "ABC");
        EXPECT_NEAR(item->labelAt[0], unit(c.x), 1e-5);
        EXPECT_NEAR(item->labelAt[1], unit(29), 1e-5);
        const auto* label = Layer().FindSegment(item->label);
        ASSERT_NE(label, nullptr);
        ASSERT_EQ(label->primitives.size(), 1u);
        EXPECT_EQ(label->primitives[0].text, "ABC");
        EXPECT_NEAR(label->primitives[0].points.at(0).x, unit(c.x), 1e-5);
        EXPECT_NEAR(label->primitives[0].points.at(0).y, unit(29), 1e-5);
        // The frame's top edge stops half a unit before the text and starts
        // again half a unit after it; without a gap it is closed.
        const auto* body = Layer().FindSegment(item->body);
        ASSERT_NE(body, nullptr);
        ASSERT_GE(body->primitives.size(), 2u);
        const auto& edge = body->primitives[1].points;
        ASSERT_FALSE(edge.empty());
        if (c.gap) {
            EXPECT_NEAR(edge.front().x, unit(c.x - 0.5f), 1e-5);
            EXPECT_NEAR(edge.back().x, unit(c.x + wd + 0.5f), 1e-5);
        } else {
            EXPECT_NEAR(edge.front().x, edge.back().x, 1e-6);
            EXPECT_NEAR(edge.front().y, edge.back().y, 1e-6);
        }
    }
}

TEST_F(WidgTest, NumericFieldsPlaceTheirArrowsLabelAndUnit) {
    StyleBody& s = panel_->style;
    // With arrows (switch 0) the unit stands 6 past the right edge, without
    // them 1; the label at the left edge, 1 above the bottom; no label, no text.
    for (const std::int32_t arrows : {0, 1}) {
        SCOPED_TRACE(arrows);
        ItemPtr item = UIT_widg_Numeric(s, 10, 20, 30, 26, 1, 1, 0, 10, arrows ? "" : "Len", "1", "mm", arrows, 7);
        ASSERT_TRUE(item);
        if (arrows == 0) {
            EXPECT_EQ(item->labelString, "Len");
            const auto* label = Layer().FindSegment(item->label);
            ASSERT_NE(label, nullptr);
            ASSERT_EQ(label->primitives.size(), 1u);
            EXPECT_EQ(label->primitives[0].text, "Len");
            EXPECT_NEAR(label->primitives[0].points.at(0).x, 10.0f / 50 - 1, 1e-5);
            EXPECT_NEAR(label->primitives[0].points.at(0).y, 21.0f / 50 - 1, 1e-5);
            const auto& ext = std::get<NumberLimits>(item->ext);
            EXPECT_NE(ext.up, 0);
            EXPECT_NE(ext.down, 0);
            EXPECT_EQ(item->second, ext.up);
        } else {
            EXPECT_EQ(item->label, 0);
            EXPECT_TRUE(item->labelString.empty());
        }
        // The unit: a text of its own among the item's parts.
        std::vector<GwPoint> unitAt;
        const auto* seg = Layer().FindSegment(item->segment);
        ASSERT_NE(seg, nullptr);
        for (const std::int32_t child : seg->children)
            if (const auto* part = Layer().FindSegment(child))
                for (const auto& p : part->primitives)
                    if (p.text == "mm") unitAt.push_back(p.points.at(0));
        ASSERT_EQ(unitAt.size(), 1u);
        EXPECT_NEAR(unitAt[0].x, (arrows == 0 ? 36.0f : 31.0f) / 50 - 1, 1e-5);
        EXPECT_NEAR(unitAt[0].y, 21.0f / 50 - 1, 1e-5);
    }
}

TEST_F(WidgTest, PictureButtonLookAndTitledGap) {
    StyleBody& s = panel_->style;
    ItemPtr pic = UIT_widg_PictureButton(s, 10, 10, 30, 20, "P", 1, 0, nullptr);
    ASSERT_TRUE(pic);
    const std::int32_t before = pic->body;
    ASSERT_EQ(UIT_widg_SetLook(s, pic.get(), 1), 0);
    EXPECT_EQ(pic->state, 1);
    EXPECT_NE(pic->body, before);
    EXPECT_EQ(Layer().FindSegment(before), nullptr);
    EXPECT_EQ(Layer().FindSegment(pic->body)->parent, pic->segment);
    // A picture label without pictures built falls back to its text.
    UIT_desc_SetOption(1);
    ItemPtr label = UIT_widg_Label(s, 1, 1, "PIC:arrow.bmp", 2);
    EXPECT_FALSE(label->hasPicture);
    EXPECT_NE(label->label, 0);
}

}  // namespace

namespace {
// A menu table of two menus as the menu bar leaves it: entries with command
// ids, kinds (first codes), values (second codes) and flags (masks).
std::unique_ptr<MenuTable> MenuTableOf(const std::vector<std::vector<MenuEntry>>& menus) {
    auto table = std::make_unique<MenuTable>();
    for (const auto& entries : menus) {
        auto m = std::make_unique<Menu>();
        for (const auto& e : entries) m->entries.push_back(std::make_unique<MenuEntry>(e));
        m->entryCount = static_cast<std::int32_t>(m->entries.size());
        table->menus.push_back(std::move(m));
    }
    table->menuCount = static_cast<std::int32_t>(table->menus.size());
    return table;
}
MenuEntry Entry(std::int32_t id, std::int32_t kind, std::int32_t value, std::int32_t flags, const char* command) {
    MenuEntry e;
    e.commandId = id;
    e.kind = kind;
    e.value = value;
    e.flags = flags;
    e.command = command;
    e.enabled = 1;
    return e;
}
}  // namespace

TEST_F(WidgTest, MenuEntriesAnswerLikeChoiceButtons) {
    auto table = MenuTableOf({{Entry(2000, 0, 12, 1, "12"), Entry(2001, 1, 0, 2, "lib.cmd")},
                              {Entry(2100, 0, 13, 3, "13"), Entry(2101, 3, 12, 0, "prog")}});
    std::int32_t value = -1, enabled = -1, word = -1;
    std::string text;
    ASSERT_EQ(UIT_panel_GetChoiceState(nullptr, table.get(), 2001, value, &text, enabled, word), 0);
    EXPECT_EQ(value, 1);
    EXPECT_EQ(enabled, 1);
    EXPECT_EQ(text, "lib.cmd");
    EXPECT_EQ(word, 0);
    EXPECT_EQ(UIT_panel_GetChoiceState(nullptr, table.get(), 2102, value, &text, enabled, word), -1);
    EXPECT_EQ(UIT_panel_GetChoiceState(nullptr, nullptr, 2001, value, nullptr, enabled, word), -1);
    // With a panel only the panel is asked.
    EXPECT_EQ(UIT_panel_GetChoiceState(panel_.get(), table.get(), 2001, value, nullptr, enabled, word), -1);

    // Buttons of a panel and entries of the table in one call.
    StyleBody& s = panel_->style;
    ItemPtr box = UIT_widg_ButtonBox(s, 0, 0, 100, 100, 100, 2, 1, 0, 0, 1);
    UIT_panel_AppendItem(panel_.get(), UIT_widg_BoxButton(s, box.get(), "b", "", 10, 0, "", 12, 1, 1, ""));
    UIT_panel_AppendItem(panel_.get(), UIT_widg_BoxButton(s, box.get(), "b", "", 11, 3, "", 13, 2, 1, ""));
    const auto states = [&] {
        std::vector<int> v;
        for (const auto& m : table->menus)
            for (const auto& e : m->entries) v.push_back(e->enabled);
        for (std::int32_t key : {10, 11}) v.push_back(Item(key)->disabled ? 0 : 1);
        return v;
    };
    struct Case {
        std::int32_t mode, key, state;
        std::int32_t matched;
        std::vector<int> states;  // four entries, then the two buttons
    };
    const Case cases[] = {
        {1, 0, 0, 6, {0, 0, 0, 0, 0, 0}},
        {0, 2, 1, 3, {0, 1, 1, 0, 0, 1}},  // flags / mask with bit 2
        {2, 12, 1, 2, {1, 1, 1, 0, 1, 1}}, // internal command 12, not the program with value 12
        {3, 3, 0, 2, {1, 1, 1, 0, 1, 0}},  // kind / first code 3
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mode);
        EXPECT_EQ(UIT_panel_SetToggles(panel_.get(), table.get(), c.mode, c.key, c.state), c.matched);
        EXPECT_EQ(states(), c.states);
    }
    EXPECT_EQ(UIT_panel_SetToggles(nullptr, table.get(), 1, 0, 1), 4);
    EXPECT_EQ(UIT_panel_GetChoiceState(nullptr, table.get(), 2101, value, nullptr, enabled, word), 0);
    EXPECT_EQ(enabled, 1);
}
