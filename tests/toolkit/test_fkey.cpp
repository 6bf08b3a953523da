// Tests of the screen areas and the function-key bars: placing keys in
// explicit and automatic slots, removing and reusing them, presses through the
// key area's listener, the standard keys of command_bar_mask, the message area
// laid out for message_line_mask and toggled by key 8, and the prompt area's
// listeners.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "common/event.h"
#include "common/le.h"
#include "defaults/record.h"
#include "platform/gwl.h"
#include "platform/headless.h"
#include "toolkit/area.h"
#include "toolkit/fkey.h"
#include "toolkit/hilite.h"
#include "toolkit/key.h"
#include "toolkit/keyarea.h"
#include "toolkit/msgarea.h"
#include "toolkit/obj.h"
#include "toolkit/prompt.h"
#include "toolkit/services.h"
#include "toolkit/smenu.h"
#include "toolkit/style.h"
#include "toolkit/view.h"

namespace {

// Drives the toolkit's key, message, prompt and popup areas on the headless window layer and
// checks what the calls answer, store and draw. The fixture resets the shared module state before
// a test and installs service callbacks that name keys and record the codes they are given. A test
// then changes an area through its functions and reads the result from the toolkit's own records,
// such as FKEYBARS and MSGAREA, or from the windows and segments the layer holds. Input is tested
// by packing a raw event and handing it straight to a listener. An area must be created before its
// drawing can be checked, since keys defined without one are only stored.
std::vector<std::int32_t> g_ran;
// Serves both as the callback of single keys and as the internal command service, so g_ran shows
// which code arrived by either path, in order.
std::int32_t Note(std::int32_t code, std::int16_t*) {
    g_ran.push_back(code);
    return 0;
}
// The text is static so that the returned pointer outlives the call. The next call overwrites it,
// so a caller that needs two labels must copy the first.
const char* Label(std::int32_t code) {
    static std::string text;
    text = "K" + std::to_string(code);
    return text.c_str();
}

// Packs the words as little-endian 32-bit values with the window last, as the listeners expect.
// Two words plus the window, for instance, fill 12 bytes of select, which makes a count of 3.
RawEvent Press(std::int32_t window, std::vector<std::int32_t> words, std::int32_t subKind = SUB_KEY) {
    RawEvent raw;
    raw.kind = RAW_DEVICE;
    raw.subKind = subKind;
    words.push_back(window);
    for (std::size_t i = 0; i < words.size(); ++i) le::put32(raw.select + 4 * i, static_cast<std::uint32_t>(words[i]));
    raw.selectLength = static_cast<std::int32_t>(4 * words.size());
    raw.value = 1;
    return raw;
}

class AreaTest : public ::testing::Test {
protected:
    // The services are saved before they are replaced, and the modules are reset before the root
    // object is made. Masks and placement are set explicitly, so a test that does not change them
    // still starts from known values.
    void SetUp() override {
        saved_ = UIT_services();
        GW_layer_Reset();
        UIT_obj_Reset();
        UIT_smenu_Reset();
        UIT_fkey_Reset();
        UIT_keyarea_Reset();
        UIT_msgarea_Reset();
        UIT_area_Reset();
        UIT_prompt_Reset();
        UIT_key_Reset();
        UIT_hilite_Reset();
        UIT_view_Reset();
        g_ran.clear();
        UIT_services().keyLabel = Label;
        UIT_services().internalCommand = Note;
        DEFAULTS.command_bar_mask = 15;
        DEFAULTS.message_line_mask = 7;
        DEFAULTS.fkb_sidebar_placement = 2;
        ASSERT_EQ(UIT_obj_InitRoot(-1, -1, 1, 1), 0);
    }
    void TearDown() override {
        // Restoring the services drops the callbacks a test installed. One of them returns a view
        // of arrays local to its test, which must not be used after that test ends.
        UIT_services() = saved_;
        UIT_obj_Reset();
        UIT_fkey_Reset();
        UIT_keyarea_Reset();
        UIT_msgarea_Reset();
        UIT_area_Reset();
        UIT_prompt_Reset();
        kvdtrdv_record_Reset();
    }
    // The cast is unchecked, so it relies on the headless layer being the one in use.
    static HeadlessLayer& Layer() { return static_cast<HeadlessLayer&>(GW_layer_Get()); }
    ToolkitServices saved_ = UIT_services();
};

// Wraps the two output arguments of UIT_fkey_Define. They start at 99 and -7, values the tests
// expect from no successful call, so an output that was not written shows up in a comparison.
std::int32_t Define(std::int32_t bar, std::int32_t slot, std::int32_t code, std::int32_t* slotOut = nullptr,
                    FkeyCallback cb = Note) {
    std::int32_t status = 99, out = -7;
    UIT_fkey_Define(bar, slot, code, cb, status, out);
    if (slotOut) *slotOut = out;
    return status;
}

TEST_F(AreaTest, DefiningKeysChecksBarSlotAndRoom) {
    ASSERT_EQ(UIT_keyarea_Create(2), 0);
    struct Case {
        std::int32_t bar, slot;
        bool callback;
        std::int32_t status, slot_out;
    };
    // The rows run in order against the same bars, so each depends on those before it: slot 1 of
    // bar 0 is first placed and then found in use, while slot 8 can still be taken on bar 1 after
    // bar 0 has used its own.
    const Case cases[] = {
        {2, 1, true, FKEY_BAD, -7},   {-1, 1, true, FKEY_BAD, -7}, {0, 9, true, FKEY_BAD, -7},
        {0, -1, true, FKEY_BAD, -7},  {0, 1, false, FKEY_BAD, -7}, {0, 1, true, FKEY_PLACED, 1},
        {0, 1, true, FKEY_IN_USE, -7}, {0, 8, true, FKEY_PLACED, 8}, {1, 8, true, FKEY_PLACED, 8},
        {0, 0, true, FKEY_FULL0, -7},  // after slot 8 no automatic slot is left on bar 0
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.bar) + "/" + std::to_string(c.slot));
        std::int32_t out = -7;
        std::int32_t status = 99;
        UIT_fkey_Define(c.bar, c.slot, 40 + c.slot, c.callback ? Note : nullptr, status, out);
        EXPECT_EQ(status, c.status);
        EXPECT_EQ(out, c.slot_out);
    }
    std::int16_t flags[8] = {}, status = 0;
    UIT_fkey_GetUsed(0, status, flags);
    EXPECT_EQ(status, 0);
    // Only the two placed keys count. Slots 2 to 7 are still empty, which shows that the automatic
    // slot refused above follows the highest used slot and does not fill gaps.
    const std::int16_t used[8] = {1, 0, 0, 0, 0, 0, 0, 1};
    EXPECT_TRUE(std::equal(flags, flags + 8, used));
    flags[0] = 9;
    UIT_fkey_GetUsed(3, status, flags);
    EXPECT_EQ(status, -1);
    EXPECT_EQ(flags[0], 9);  // a bad bar writes no flag
}

TEST_F(AreaTest, AutomaticSlotsStopAtTheEighthAtAnyWidth) {
    for (float width : {0.25f, 0.2f, 0.1f, 0.3f}) {
        SCOPED_TRACE(width);
        UIT_fkey_Reset();
        // The width is set after the reset because the reset puts the default back. The bar 1
        // check at the end depends on that: 0.3 would leave room for six keys, yet eight are
        // placed.
        FKEYBARS.width = width;
        // The bar spans 2 units, from -1 to 1. A width of 0.25 gives 8 keys, 0.1 would give 20 and
        // is held to 8, and 0.3 gives 6. The small addition keeps a quotient just under a whole
        // number from losing a slot.
        const int fit = std::min(8, static_cast<int>(2 / width + 1e-4f));
        for (int k = 1; k <= fit; ++k) {
            std::int32_t slot = 0;
            ASSERT_EQ(Define(0, 0, k, &slot), FKEY_PLACED) << k;
            EXPECT_EQ(slot, k);
        }
        EXPECT_EQ(Define(0, 0, 99), FKEY_FULL0);
        EXPECT_EQ(Define(1, 0, 1), FKEY_PLACED);  // bar 1 has its own room
        EXPECT_LE(FKEYBARS.bars[0].highest, 8);
    }
    // Bar 1 full gives its own status.
    UIT_fkey_Reset();
    for (int k = 1; k <= 8; ++k) ASSERT_EQ(Define(1, 0, k), FKEY_PLACED);
    EXPECT_EQ(Define(1, 0, 9), FKEY_FULL1);
}

TEST_F(AreaTest, RemovingTheHighestSlotLetsAnAutomaticKeyReuseIt) {
    ASSERT_EQ(UIT_keyarea_Create(2), 0);
    for (int k = 1; k <= 3; ++k) ASSERT_EQ(Define(0, 0, k), FKEY_PLACED);
    std::int32_t status = 0;
    // The argument packs the bar in the high byte and the slot in the low byte, so 3 means slot 3
    // of bar 0.
    UIT_fkey_Remove(3, status);
    EXPECT_EQ(status, 0);
    EXPECT_EQ(FKEYBARS.bars[0].highest, 2);
    // The edge is where the next automatic key would start. With two slots of 0.25 left it lies at
    // -1 + 0.5 = -0.5.
    EXPECT_FLOAT_EQ(FKEYBARS.bars[0].edge, -1 + 2 * kFkeyWidth);
    EXPECT_EQ(Layer().FindSegment(UIT_fkey_KeySegment(0, 3)), nullptr);
    std::int32_t slot = 0;
    EXPECT_EQ(Define(0, 0, 7, &slot), FKEY_PLACED);
    EXPECT_EQ(slot, 3);
    // In turn: a bar that does not exist, slot 0, slot 9, and a negative value.
    for (std::int32_t bad : {0x200 | 1, 0x0000, 0x0009, -1}) {
        UIT_fkey_Remove(bad, status);
        EXPECT_EQ(status, -1) << bad;
    }
    UIT_fkey_Clear(0, status);
    EXPECT_EQ(status, 0);
    EXPECT_EQ(FKEYBARS.bars[0].highest, 0);
    EXPECT_FLOAT_EQ(FKEYBARS.bars[0].edge, -1);
    UIT_fkey_Clear(2, status);
    EXPECT_EQ(status, -1);
}

// Gives code 77 a label that cannot fit in a slot, so that cutting is exercised, and other codes
// the usual short one. The static text is overwritten by the next call, as in Label.
const char* LongLabel(std::int32_t code) {
    static std::string text;
    text = code == 77 ? "a label far too long for one key" : "K" + std::to_string(code);
    return text.c_str();
}

TEST_F(AreaTest, AKeyIsItsFaceItsFrameAndItsLabelCutToItsSlot) {
    UIT_services().keyLabel = LongLabel;
    ASSERT_EQ(UIT_keyarea_Create(2), 0);
    InterfaceObject* area = nullptr;
    ASSERT_EQ(UIT_obj_Find(OBJ_KEY_AREA, area), 0);
    // The size read next is that of the selected window, so the key area has to be selected first.
    // The expected label positions are worked out from this size in pixels.
    GW_win_Select(area->handle);
    float ww = 0, wh = 0;
    GW_win_GetSize(ww, wh);
    ASSERT_GT(ww, 0);
    ASSERT_GT(wh, 0);
    // The area's window reports keys, on interface colour 2 framed in 8.
    const HeadlessLayer::Window* window = Layer().FindWindow(area->handle);
    ASSERT_NE(window, nullptr);
    for (const std::string& option : {std::string("position=keys"),
                                      "background_pen=" + std::to_string(UIT_style_InterfacePen(2)),
                                      "frame_pen=" + std::to_string(UIT_style_InterfacePen(8))})
        EXPECT_NE(std::find(window->options.begin(), window->options.end(), option), window->options.end()) << option;
    using P = HeadlessLayer::PrimitiveKind;
    const std::int32_t face = UIT_style_InterfacePen(1), litFace = UIT_style_InterfacePen(11),
                       frame = UIT_style_InterfacePen(8), text = UIT_style_InterfacePen(2),
                       litText = UIT_style_InterfacePen(1);
    // Bar 0 counts slots from the left edge, bar 1 from the right; the face
    // keeps 0.004 free at each side and 0.16 of the height at top and bottom.
    struct Case {
        std::int32_t bar, slot, code;
        float left;
        bool lit;
    };
    // Slot 3 of bar 0 starts at -1 + 2 x 0.25 = -0.5, and slot 2 of bar 1 at 1 - 2 x 0.25 = 0.5.
    // The last row lights the key placed by the first, so it must come after it.
    const Case cases[] = {{0, 3, 12, -0.5f, false}, {1, 2, 77, 0.5f, false}, {0, 3, 12, -0.5f, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.bar) + "/" + std::to_string(c.slot));
        if (c.lit) {
            ASSERT_EQ(UIT_fkey_Highlight(c.bar, c.code, 1), 0);
        } else {
            ASSERT_EQ(Define(c.bar, c.slot, c.code), FKEY_PLACED);
        }
        const HeadlessLayer::Segment* key = Layer().FindSegment(UIT_fkey_KeySegment(c.bar, c.slot));
        ASSERT_NE(key, nullptr);
        EXPECT_EQ(key->parent, UIT_fkey_BarSegment(c.bar));
        // Also holds for the lit row, which shows that highlighting redraws the key's segment and
        // does not add a second face, frame and label to it.
        ASSERT_EQ(key->primitives.size(), 3u);
        const float x0 = c.left + 0.004f, x1 = c.left + 0.25f - 0.004f, y0 = -0.84f, y1 = 0.84f;
        // The first corner is repeated to close the outline, so the frame has five points. The
        // face polygon has four, and the loop below leaves the fifth out for it.
        const std::vector<std::pair<float, float>> box = {{x0, y0}, {x1, y0}, {x1, y1}, {x0, y1}, {x0, y0}};
        const auto& p = key->primitives;
        EXPECT_EQ(p[0].kind, P::polygon);
        EXPECT_EQ(p[0].pen, c.lit ? litFace : face);
        EXPECT_EQ(p[1].kind, P::polyline);
        EXPECT_EQ(p[1].pen, frame);
        ASSERT_EQ(p[0].points.size(), 4u);
        ASSERT_EQ(p[1].points.size(), 5u);
        for (std::size_t i = 0; i < 5; ++i) {
            EXPECT_NEAR(p[1].points[i].x, box[i].first, 1e-5) << i;
            EXPECT_NEAR(p[1].points[i].y, box[i].second, 1e-5) << i;
            if (i < 4) {
                EXPECT_NEAR(p[0].points[i].x, box[i].first, 1e-5) << i;
                EXPECT_NEAR(p[0].points[i].y, box[i].second, 1e-5) << i;
            }
        }
        // The label: as many cells as the face holds less one, centred
        // across it, its 16-pixel cell centred in the height.
        const std::string label = LongLabel(c.code);
        // Half the face's width in view units is its share of the window, because the view is 2
        // units wide: 0.242 / 2 = 0.121 of ww. Dividing by the cell width gives cells, one is
        // taken off, and the conversion drops the fraction.
        const auto fit = static_cast<std::size_t>((x1 - x0) / 2 * ww / GW_CELL_WIDTH - 1);
        const std::string shown = label.substr(0, std::min(label.size(), fit));
        if (c.code == 77) {
            EXPECT_LT(shown.size(), label.size()) << "the long label is cut";
        }
        EXPECT_EQ(p[2].kind, P::text);
        EXPECT_EQ(p[2].text, shown);
        EXPECT_EQ(p[2].pen, c.lit ? litText : text);
        ASSERT_EQ(p[2].points.size(), 1u);
        // Converts pixels back to view units, where ww pixels span 2. Half of this is taken from
        // the face's centre to find where the text starts.
        const float width = static_cast<float>(shown.size()) * GW_CELL_WIDTH / ww * 2;
        EXPECT_NEAR(p[2].points[0].x, (x0 + x1) / 2 - width / 2, 1e-5);
        // The text starts half a cell below the centre line. Half a cell is GW_CELL_HEIGHT / 2
        // pixels, and at 2 / wh units a pixel that comes to GW_CELL_HEIGHT / wh.
        EXPECT_NEAR(p[2].points[0].y, -GW_CELL_HEIGHT / wh, 1e-5);
    }
}

TEST_F(AreaTest, WithoutTheAreaKeysAreStoredButNotDrawn) {
    EXPECT_EQ(Define(0, 2, 5), FKEY_PLACED);
    EXPECT_EQ(FKEYBARS.bars[0].slots[1].code, 5);
    // The label is filled in only when the key is drawn, so an unset label marks a key that is
    // stored but has no segment.
    EXPECT_FALSE(FKEYBARS.bars[0].slots[1].label.has_value());
    // A free-looking slot is defined again without -4.
    EXPECT_EQ(Define(0, 2, 6), FKEY_PLACED);
}

TEST_F(AreaTest, APressRunsTheSlotsCallbackOnlyForSlotsOneToEight) {
    ASSERT_EQ(UIT_keyarea_Create(2), 0);
    ASSERT_EQ(Define(0, 2, 0x0102), FKEY_PLACED);
    ASSERT_EQ(Define(1, 1, 0x0203), FKEY_PLACED);
    const std::int32_t area = GW_WINDOW_BASE + OBJ_KEY_AREA;
    struct Case {
        std::vector<std::int32_t> words;
        std::int32_t window, subKind, answer;
        std::vector<std::int32_t> ran;
    };
    const std::int32_t bar0 = UIT_fkey_BarSegment(0), bar1 = UIT_fkey_BarSegment(1);
    // The low byte of the first word picks the slot and the second word picks the bar. Bar 1's key
    // was defined with 0x0203, but 0x0201 is recorded, so the callback receives the code of the
    // press and not the stored one.
    const Case cases[] = {
        {{0x0102, bar0}, area, SUB_KEY, 0, {0x0102}},
        {{0x0201, bar1}, area, SUB_KEY, 0, {0x0201}},     // bar 1, slot 1: the press's code goes in
        {{0x0100, bar0}, area, SUB_KEY, -1, {}},          // slot byte 0
        {{0x0109, bar0}, area, SUB_KEY, -1, {}},          // slot byte 9
        {{0x0103, bar0}, area, SUB_KEY, -1, {}},          // an empty slot
        {{0x0102}, area, SUB_KEY, -1, {}},                // a count of 2
        {{0x0102, bar0}, area + 1, SUB_KEY, -1, {}},      // another window
        {{0x0102, bar0}, area, SUB_PICK, -1, {}},
    };
    for (const Case& c : cases) {
        // Cleared for every row, so a refused press must leave the list empty and cannot pass on
        // the codes of an earlier row.
        g_ran.clear();
        RawEvent raw = Press(c.window, c.words, c.subKind);
        std::int16_t word = 0;
        EXPECT_EQ(UIT_keyarea_Input(&raw, &word), c.answer);
        EXPECT_EQ(g_ran, c.ran);
    }
    // Here the high byte is the bar itself, counted from 0, so 0x0002 is slot 2 of bar 0, held at
    // index 1.
    EXPECT_EQ(UIT_fkey_HighlightSlot(0x0002, 1), 0);
    EXPECT_EQ(FKEYBARS.bars[0].slots[1].lit, 1);
    for (std::int32_t bad : {0x0100, 0x0109, 512, 0x0209}) EXPECT_EQ(UIT_fkey_HighlightSlot(bad, 1), -1) << bad;
    // This call finds the key by the code it was defined with, not by its slot. No key has code
    // 77, so the next call is refused.
    EXPECT_EQ(UIT_fkey_Highlight(0, 0x0102, 0), 0);
    EXPECT_EQ(UIT_fkey_Highlight(0, 77, 1), -1);
}

TEST_F(AreaTest, StandardKeysFollowTheMaskAndTheEmptyStripCloses) {
    ASSERT_EQ(UIT_keyarea_Create(2), 0);
    struct Case {
        std::int32_t mask;
        std::vector<std::int32_t> codes;
    };
    // Bits 0 to 3 stand for keys 1 to 4 and bits 4 to 6 for keys 7 to 9, so 32, which is bit 5,
    // gives key 8 alone. Chosen keys take successive slots without gaps: with 1 | 64, key 9 sits
    // in slot 2.
    const Case cases[] = {
        {0, {}}, {15, {1, 2, 3, 4}}, {127, {1, 2, 3, 4, 7, 8, 9}}, {32, {8}}, {1 | 64, {1, 9}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mask);
        DEFAULTS.command_bar_mask = c.mask;
        UIT_fkey_Rebuild(0);
        std::vector<std::int32_t> codes;
        for (const FkeySlot& s : FKEYBARS.bars[0].slots)
            if (s.callback) codes.push_back(s.code);
        EXPECT_EQ(codes, c.codes);
        float r[4];
        UIT_keyarea_GetRect(r);
        // Mask 0 comes first and the strip must open again for the next row, so both closing and
        // reopening are covered.
        if (c.codes.empty()) {
            EXPECT_FLOAT_EQ(r[3], r[1]);  // no keys: the strip has no height
        } else {
            EXPECT_FLOAT_EQ(r[3], kKeyAreaTop);
            // Every key is drawn with its label.
            for (std::size_t i = 0; i < c.codes.size(); ++i)
                EXPECT_EQ(FKEYBARS.bars[0].slots[i].label, "K" + std::to_string(c.codes[i]));
        }
    }
    // The same mask again redefines nothing.
    FKEYBARS.bars[0].slots[0].lit = 1;
    // The lit mark set by hand acts as a tracer: defining the key afresh would have cleared it.
    UIT_fkey_Rebuild(0);
    EXPECT_EQ(FKEYBARS.bars[0].slots[0].lit, 1);
    // Key 1 runs the internal commands with its code.
    RawEvent raw = Press(GW_WINDOW_BASE + OBJ_KEY_AREA, {0x0001, UIT_fkey_BarSegment(0)});
    g_ran.clear();
    EXPECT_EQ(UIT_keyarea_Input(&raw, nullptr), 0);
    EXPECT_EQ(g_ran, std::vector<std::int32_t>{1});
}

TEST_F(AreaTest, TheMessageAreaKeepsTheShareOfItsLinesAndKey8ToggleIt) {
    // As the only standard key, key 8 lands in slot 1, which is why its state is read from
    // slots[0] below.
    DEFAULTS.command_bar_mask = 32;  // key 8 alone
    ASSERT_EQ(UIT_keyarea_Create(2), 0);
    UIT_fkey_Rebuild(0);
    struct Case {
        std::int32_t mask;
        float share;  // of the full height
    };
    // Each of the three low bits stands for one line and is worth a third of the height, whichever
    // bit it is: 5 sets bits 0 and 2 and gives 2/3.
    for (const Case& c : {Case{7, 1}, Case{1, 1.0f / 3}, Case{5, 2.0f / 3}, Case{0, 0}}) {
        SCOPED_TRACE(c.mask);
        // The area left by the row before is removed along with its record, so that Create lays
        // out a new one for the changed mask.
        UIT_msgarea_Reset();
        UIT_obj_Destroy(OBJ_MESSAGE_AREA);
        DEFAULTS.message_line_mask = c.mask;
        ASSERT_EQ(UIT_msgarea_Create(2), 0);
        float r[4];
        UIT_msgarea_GetRect(r);
        const float full = MSGAREA.savedHeight[1];
        EXPECT_GT(full, 0);
        EXPECT_NEAR(r[3] - r[1], full * c.share, 1e-5f);
        float y = 0;
        EXPECT_EQ(UIT_msgarea_LineY(1, y), c.mask & 1 ? 0 : -1);
    }
    // Toggling hides the area, restores its full height and key 8 follows.
    DEFAULTS.message_line_mask = 3;
    // The area was last created for mask 0. Drawing it takes up the new mask, and key 8 lights
    // because the area is now shown.
    UIT_msgarea_Draw(0, 1, 0);
    EXPECT_EQ(FKEYBARS.bars[0].slots[0].lit, 1);
    EXPECT_EQ(UIT_msgarea_Toggle(0, nullptr), 0);
    EXPECT_EQ(MSGAREA.shown, 0);
    EXPECT_EQ(FKEYBARS.bars[0].slots[0].lit, 0);
    EXPECT_EQ(MSGAREA.savedHeight[0], 0);
    float y = 0;
    // Bit 0 is still set in the mask, so the refusal comes from the area being hidden.
    EXPECT_EQ(UIT_msgarea_LineY(1, y), -1);
    UIT_msgarea_Toggle(0, nullptr);
    EXPECT_EQ(MSGAREA.shown, 1);
    EXPECT_EQ(FKEYBARS.bars[0].slots[0].lit, 1);
    float r[4];
    UIT_msgarea_GetRect(r);
    // Mask 3 has two lines, so the area returns at two thirds of the full height, not at the full
    // height itself.
    EXPECT_NEAR(r[3] - r[1], MSGAREA.savedHeight[1] * 2 / 3, 1e-5f);
    // Lines 1 and 2 stand one above the other.
    float y1 = 0, y2 = 0;
    ASSERT_EQ(UIT_msgarea_LineY(1, y1), 0);
    ASSERT_EQ(UIT_msgarea_LineY(2, y2), 0);
    EXPECT_GT(y1, y2);
}

TEST_F(AreaTest, ThePromptTakesKeysOfItsWindowAndTextOnlyWhileItsEchoChanged) {
    ASSERT_EQ(UIT_area_CreatePrompt(2), 0);
    const std::int32_t prompt = GW_WINDOW_BASE + OBJ_PROMPT_AREA;
    // Its window reports keys, framed in the prompt style's second colour,
    // the echo one cell high times the screen's aspect correction.
    InterfaceObject* area = nullptr;
    ASSERT_EQ(UIT_obj_Find(OBJ_PROMPT_AREA, area), 0);
    UIT_prompt_Display(area);
    PanelStyle style;
    UIT_style_Find("PROMPT", style);
    const float aspect = UIT_area_Aspect();
    EXPECT_FLOAT_EQ(PROMPTAREA.echoSize, aspect);
    char echo[48];
    // The option is compared as text, so the number has to be formatted exactly as in the window's
    // option string, with %g.
    std::snprintf(echo, sizeof echo, "echo_size=%g", static_cast<double>(aspect));
    const HeadlessLayer::Window* window = Layer().FindWindow(area->handle);
    ASSERT_NE(window, nullptr);
    for (const std::string& option :
         {std::string("position=keys"), "frame_pen=" + std::to_string(style.body.colours[1]), std::string(echo)})
        EXPECT_NE(std::find(window->options.begin(), window->options.end(), option), window->options.end()) << option;
    // A key press on the prompt's window: the last key and class 5.
    RawEvent raw = Press(prompt, {0x1701, 0});
    // The key word splits into a group in its high byte and a number in its low byte: 0x1701 gives
    // 0x17 and 1.
    std::int16_t word = 0;
    EXPECT_EQ(UIT_prompt_KeyInput(&raw, &word), 0);
    EXPECT_EQ(word, EV_FKEY);
    std::int16_t group = 0, number = 0;
    UIT_key_GetLast(group, number);
    EXPECT_EQ(group, 0x17);
    EXPECT_EQ(number, 1);
    RawEvent two = Press(prompt, {0x1702});
    EXPECT_EQ(UIT_prompt_KeyInput(&two, &word), -1);  // a count of 2
    RawEvent elsewhere = Press(prompt + 5, {0x1702, 0});
    EXPECT_EQ(UIT_prompt_KeyInput(&elsewhere, &word), -1);

    // Typed text: taken only while the prompt's echo has changed, cut at 80.
    RawEvent text;
    text.kind = RAW_TEXT;
    const std::string typed(100, 'a');
    // Copied without a terminating zero, so the length field alone tells the listener how much was
    // typed.
    std::memcpy(text.text, typed.c_str(), typed.size());
    text.textLength = static_cast<std::int32_t>(typed.size());
    text.textKind = 1;
    UIT_services().echoChanged = [] { return 0; };
    UIT_services().echoField = [] { return GW_WINDOW_BASE + OBJ_PROMPT_AREA; };
    EXPECT_EQ(UIT_prompt_TextInput(&text, &word), -1);
    // Only this answer differs from the refused call above, so the change of the echo is what lets
    // the text in.
    UIT_services().echoChanged = [] { return 1; };
    word = 0;
    EXPECT_EQ(UIT_prompt_TextInput(&text, &word), 0);
    EXPECT_EQ(word, EV_TEXT);
    char got[kPromptTextChars + 1];
    std::int32_t kind = 0;
    UIT_prompt_GetText(got, &kind);
    EXPECT_EQ(std::string(got), std::string(80, 'a'));
    EXPECT_EQ(kind, 1);
}

TEST_F(AreaTest, SavedLinesAndStateComeBack) {
    char text[4][101] = {};
    std::int32_t rows[4][6] = {};
    float words[3] = {};
    std::int16_t number[4] = {}, length[4] = {}, attribute[4] = {};
    // Static because the service callback has no captures and cannot reach a local variable. It
    // refers to the arrays above, so it is valid only while this test runs.
    static MessageLinesView view;
    // Assigned separately from the declaration, since a static initialiser would run only once and
    // keep the arrays of the first run.
    view = MessageLinesView{text, rows, words, number, length, attribute};
    UIT_services().messageLines = [] { return view; };
    // Without the areas nothing is saved.
    std::strcpy(text[0], "first");
    UIT_msgarea_SaveLines();
    std::strcpy(text[0], "other");
    UIT_msgarea_RestoreLines();
    EXPECT_STREQ(text[0], "other");

    ASSERT_EQ(UIT_msgarea_Create(2), 0);
    ASSERT_EQ(UIT_area_CreatePrompt(2), 0);
    std::strcpy(text[0], "first");
    // Fills all 100 characters. The last byte stays 0 from the initialiser and ends the string.
    std::memset(text[3], 'x', 100);
    rows[1][2] = 12;  // number
    rows[1][4] = 3;   // piece
    rows[1][5] = 40;  // length
    words[2] = 0.5f;
    UIT_msgarea_SaveLines();
    UIT_prompt_SaveState();
    std::strcpy(text[0], "second");
    // The live values are wiped after saving, so the ones found below can only come from the
    // restore.
    rows[1][2] = rows[1][4] = rows[1][5] = 0;
    words[2] = 0;
    UIT_msgarea_RestoreLines();
    UIT_prompt_RestoreState();
    EXPECT_STREQ(text[0], "first");
    EXPECT_EQ(std::string(text[3]), std::string(100, 'x'));
    EXPECT_EQ(rows[1][2], 12);
    EXPECT_FLOAT_EQ(words[2], 0.5f);
    // The separate arrays were never written by the test. Restoring fills them from the columns of
    // the row: 12 from column 2, 40 from column 5 and 3 from column 4.
    EXPECT_EQ(number[1], 12);
    EXPECT_EQ(length[1], 40);
    EXPECT_EQ(attribute[1], 3);
}

TEST_F(AreaTest, TheAspectCorrectionIsWorkedOutOnce) {
    const float a = UIT_area_Aspect();
    EXPECT_GT(a, 0);
    EXPECT_LE(a, 1);
    // Compared exactly, without a tolerance, because the second call should return the stored
    // value.
    EXPECT_EQ(UIT_area_Aspect(), a);
    EXPECT_EQ(UIT_area_ResetRootView(0, nullptr), GW_ROOT_WINDOW);
}

TEST_F(AreaTest, TheSavedPopupAreaIsKeptByTheLayerAndForgotten) {
    EXPECT_EQ(UIT_area_NewSaveHandle(), 1);
    // Handle 0 is refused for saving as well as for restoring, whereas a valid handle with nothing
    // saved is accepted and does nothing.
    EXPECT_EQ(UIT_area_SaveUnder(0, 0, 0, nullptr), -1);
    EXPECT_EQ(UIT_area_RestoreUnder(0, 0), -1);
    EXPECT_EQ(UIT_area_RestoreUnder(1, 1), 0);  // nothing held
    EXPECT_EQ(Layer().SavedArea(), nullptr);
    // A rectangle in the root window, widened by the margin, clipped at 0.
    const float rect[4] = {-1, -1, 1, 1};
    ASSERT_EQ(UIT_area_SaveUnder(1, 0, 1, rect), 0);
    EXPECT_EQ(POPUPAREA.shown, 1);
    ASSERT_NE(Layer().SavedArea(), nullptr);
    // A copy, so the checks do not depend on what the layer holds later.
    const auto saved = *Layer().SavedArea();
    EXPECT_EQ(saved[0], 0);
    EXPECT_EQ(saved[1], 0);
    EXPECT_GE(saved[2], 1);
    EXPECT_GE(saved[3], 1);
    // A rectangle that maps to a point is saved one pixel wide and high.
    const float point[4] = {0, 0, 0, 0};
    ASSERT_EQ(UIT_area_SaveUnder(1, 0, 1, point), 0);
    EXPECT_GE(POPUPAREA.width, 1);
    EXPECT_GE(POPUPAREA.height, 1);
    EXPECT_EQ(UIT_area_RestoreUnder(1, 1), 0);
    EXPECT_EQ(POPUPAREA.shown, 0);
    EXPECT_EQ(Layer().SavedArea(), nullptr);
    // Forgetting: -1 drops the copy, 0 is refused, others change nothing.
    ASSERT_EQ(UIT_area_SaveUnder(1, 0, 1, rect), 0);
    EXPECT_EQ(UIT_area_ForgetSaved(0), -1);
    EXPECT_EQ(UIT_area_ForgetSaved(5), 0);
    EXPECT_EQ(POPUPAREA.shown, 1);
    EXPECT_EQ(UIT_area_ForgetSaved(-1), 0);
    EXPECT_EQ(POPUPAREA.shown, 0);
    EXPECT_EQ(UIT_area_RestoreUnder(1, 1), 0);
    // Compare the restore further up, which empties the layer. After forgetting, the call still
    // answers 0 but leaves the layer's copy where it is.
    EXPECT_NE(Layer().SavedArea(), nullptr);  // the forgotten copy is never put back
}

}  // namespace
