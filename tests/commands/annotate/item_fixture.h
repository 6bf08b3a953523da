// tests/commands/annotate/item_fixture.h — a work model with item numbers
// allowed (range 1..60) and helpers that store plain lines and group them
// into parts.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "commands/annotate/item.h"
#include "store/elem.h"
#include "store/note.h"
#include "store/item.h"
#include "store/sel.h"
#include "tests/display/fixture.h"
#include "tests/store/geom_elements.h"

// Gives tests built on DisplayTest an item state with known limits and an empty selection, and
// clears both again before the base class takes its display down. The selection doubles as an
// argument: part() fills it, ANN_item_Create turns it into members, and part() empties it again.
class ItemTest : public DisplayTest {
protected:
    void SetUp() override {
        DisplayTest::SetUp();
        ANN_item_ResetState();
        // The range is written after ANN_item_ResetState, so that the reset cannot undo it.
        ITEMSTATE.rangeLow = 1;
        ITEMSTATE.rangeHigh = 60;
        MS_sel_ClearSelection();
    }
    void TearDown() override {
        MS_sel_ClearSelection();
        ANN_item_ResetState();
        DisplayTest::TearDown();
    }
    static ElementHandle line(float y) { return storeReals(2, 0, {0, y, 10, y}); }
    // A part of the subtype holding the elements given (selected for it).
    static ElementHandle part(std::int16_t subtype, const std::vector<ElementHandle>& members) {
        // Cleared first so that elements a test selected earlier do not become members of this
        // part.
        MS_sel_ClearSelection();
        for (const ElementHandle& m : members) MS_sel_AddElement(m);
        ElementHandle h;
        EXPECT_EQ(ANN_item_Create(subtype, 0, h), 0);
        MS_sel_ClearSelection();
        return h;
    }
    static ElementHandle itemNumber(std::int16_t n) {
        ElementHandle h;
        EXPECT_EQ(ANN_item_Create(kItemNumberSubtype, n, h), 0);
        return h;
    }
    static ElementHandle note(const std::string& text, float y = 0) {
        std::uint32_t style[kNoteStyleValues] = {};
        // The style words are raw 32-bit values, so the floats go in as bit patterns; a plain
        // assignment would store 1.5f as the integer 1.
        style[1] = std::bit_cast<std::uint32_t>(1.5f);
        style[2] = std::bit_cast<std::uint32_t>(0.5f);
        style[3] = std::bit_cast<std::uint32_t>(3.0f);
        style[4] = std::bit_cast<std::uint32_t>(2.0f);
        const float pos[2] = {0, y};
        ElementHandle h{};
        Status err = 0;
        MS_note_StoreNote(1, pos, style, static_cast<int>(text.size()),
                          reinterpret_cast<const std::uint8_t*>(text.data()), h, err);
        EXPECT_EQ(err, 0);
        return h;
    }
    static std::string name(const ElementHandle& h) {
        char text[kItemNameChars];
        Status err = 1;
        MS_item_GetName(h, text, err);
        // The name comes back at its full width of kItemNameChars, padding included, so a test has
        // to compare against a string of that length.
        return err == 0 ? std::string(text, kItemNameChars) : std::string("(none)");
    }
};
