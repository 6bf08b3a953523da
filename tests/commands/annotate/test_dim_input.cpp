// The input layer of the dimensioning command: the kind events and the
// announcement of a kind changed during a wait, the point a pick gives, the
// typed precision settings as one table, their display, and the
// container's scale of a damaged drawing.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "commands/annotate/dim.h"
#include "platform/headless.h"
#include "session/input.h"
#include "session/msg.h"
#include "store/adim.h"
#include "store/cont.h"
#include "store/model.h"
#include "tests/commands/annotate/cmd15_fixture.h"
#include "tests/commands/annotate/dim_fixture.h"
#include "tests/store/geom_elements.h"
#include "tests/support/event_words.h"

namespace {

using dimtest::linear;

class DimInput : public dimcmd::DimCommand {
protected:
    // The current event's text as typed.
    static void Type(const char* text) {
        INPEVT = InputEvent{};
        INPEVT.cls = EV_TEXT;
        INPEVT.textKind = 1;
        const std::size_t n = std::strlen(text);
        std::memcpy(INPEVT.text, text, n);
        INPEVT.text[n] = ' ';
        INPEVT.textLength = static_cast<std::int32_t>(n + 1);
    }
};

TEST_F(DimInput, KindEventsChangeTheKindWordsWithoutWaiting) {
    DIMSETTINGS.kind = 3;
    std::int16_t ev = kDimKindSave;
    ANN_dim_WaitInput(0x4000, ev);
    EXPECT_EQ(DIMKIND.announced, 3);
    EXPECT_EQ(DIMKIND.lastSet, 3);
    ev = kDimKindSet;
    ANN_dim_WaitInput(5, ev);
    EXPECT_EQ(DIMSETTINGS.kind, 5) << "set: the mask argument";
    EXPECT_EQ(DIMKIND.lastSet, 5);
    EXPECT_EQ(DIMKIND.announced, 3);
    ev = kDimKindRestore;
    ANN_dim_WaitInput(1, ev);
    EXPECT_EQ(DIMSETTINGS.kind, 3);
    EXPECT_EQ(DIMKIND.lastSet, 3);
}

TEST_F(DimInput, AKindChangedDuringAWaitEndsTheOption) {
    struct Case { std::int16_t kind; const char* name; };
    // The kinds are named by the common messages of their element types: 161
    // for kind 1 (type 3016), 255 for kind 5 (3020); kind 4 has no name.
    const Case cases[] = {{1, "Dimension, kind 2"}, {5, "Dimension, kind 4"}, {4, nullptr}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kind);
        DIMSETTINGS.kind = 2;
        std::int16_t ev = kDimKindSave;
        ANN_dim_WaitInput(0, ev);
        const std::size_t from = Echoed().size();
        Queue({"!kind " + std::to_string(c.kind)});
        ev = 0;
        ANN_dim_WaitInput(0x2000, ev);
        EXPECT_EQ(ev, 6) << "a command selection ends the running option";
        EXPECT_EQ(DIMKIND.announced, c.kind);
        const std::string shown = Echoed().substr(from);
        EXPECT_NE(shown.find("Not accepted: the dimension standard changed"), std::string::npos) << shown;
        if (c.name) {
            EXPECT_NE(shown.find(c.name), std::string::npos) << shown;
        } else {
            EXPECT_EQ(shown.find("Dimension, kind"), std::string::npos) << "kind 4 has no name: " << shown;
        }
    }
    // A kind set through a kind event is no change behind the command's back.
    std::int16_t ev = kDimKindSet;
    ANN_dim_WaitInput(6, ev);
    Queue({"!pick 1 2"});
    ev = 0;
    ANN_dim_WaitInput(0x2000, ev);
    EXPECT_EQ(ev, EV_PICK);
}

TEST_F(DimInput, TypedPrecisionsAsOneTable) {
    struct Case {
        const char* what;
        std::int16_t kind, count;  // 1 length, 2 angle
        const char* text;
        Status status;
        std::int16_t first[2], dual[2];  // {precision, format} afterwards
    };
    // The pairs start as {2, 0} and the dual as {3, 0} (the angle as {2, 4}).
    const Case cases[] = {
        {"slash fraction of 16", 1, 1, "/16", 0, {16, 1}, {3, 0}},
        {"'-' is a slash fraction for lengths", 1, 1, "-8", 0, {8, 1}, {3, 0}},
        {"compact fraction of 10", 1, 1, "\\10", 0, {10, 2}, {3, 0}},
        {"compact fraction above 10000", 1, 1, "\\10001", -1, {2, 0}, {3, 0}},
        {"decimals above 8", 1, 1, "9", -1, {2, 0}, {3, 0}},
        {"decimals 0", 1, 1, "0", 0, {0, 0}, {3, 0}},
        {"a fraction of 0", 1, 1, "/0", -1, {2, 0}, {3, 0}},
        {"nothing typed", 1, 1, "", -1, {2, 0}, {3, 0}},
        {"two values, the dual a fraction", 1, 2, "4,/32", 0, {4, 0}, {32, 1}},
        {"two asked, no separator: the length pair only", 1, 2, "5", 0, {5, 0}, {3, 0}},
        {"two values, the second out of range", 1, 2, "4,12", -1, {2, 0}, {3, 0}},
        {"degrees, minutes and seconds", 2, 1, "-2", 0, {2, 3}, {}},
        {"angle decimals", 2, 1, "6", 0, {6, 4}, {}},
        {"seconds' decimals above 3", 2, 1, "-4", -1, {2, 4}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Type(c.text);
        MSGCAT.shownNumber = 0;
        std::int16_t first[2] = {2, static_cast<std::int16_t>(c.kind == 2 ? 4 : 0)}, dual[2] = {3, 0};
        Status st = 9;
        if (c.kind == 1) ANN_dim_ReadPrecision(c.count, first, dual, st);
        else ANN_dim_ReadAnglePrecision(c.count, first, st);
        EXPECT_EQ(st, c.status);
        EXPECT_EQ(first[0], c.first[0]);
        EXPECT_EQ(first[1], c.first[1]);
        if (c.kind == 1) {
            EXPECT_EQ(dual[0], c.dual[0]);
            EXPECT_EQ(dual[1], c.dual[1]);
        }
        if (st == -1) {
            EXPECT_NE(Echoed().rfind("Not accepted"), std::string::npos);
        }
    }
    // '/' is no mark of an angle: it stays in the text for the number reader.
    Type("/2");
    std::int32_t length = INPEVT.textLength;
    std::int16_t f1 = 0, f2 = 0, found = 0;
    ANN_dim_SplitPrecisionText(1, 2, length, INPEVT.text, f1, f2, found);
    EXPECT_EQ(f1, 4);
    EXPECT_EQ(INPEVT.text[0], '/');
    EXPECT_EQ(length, 3);
}

TEST_F(DimInput, PrecisionsAsTheyAreShown) {
    struct Case { std::int16_t width, pair[2]; const char* text; };
    const Case cases[] = {
        {1, {16, 1}, "/16"}, {1, {10, 2}, "\\10"}, {1, {2, 3}, "-2"}, {1, {3, 0}, "3"}, {1, {5, 4}, "5"},
        {11, {16, 1}, "//   16"}, {11, {3, 0}, "    3"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        char out[24] = {};
        std::int16_t n = 0;
        ANN_dim_FormatPrecision(c.width, c.pair, 0, out, n);
        EXPECT_EQ(std::string(out, static_cast<std::size_t>(n)), c.text);
    }
    char buffer[20];
    const std::int16_t pair[2] = {8, 1};
    ANN_dim_ShowSetting(98, 2, pair, buffer);
    EXPECT_EQ(MSGCAT.shownNumber, 0) << "count 2 shows nothing";
    ANN_dim_ShowSetting(98, 1, pair, buffer);
    EXPECT_EQ(std::string(buffer, 20), "/8                  ");
}

TEST_F(DimInput, APickGivesAPointOrTheDimensionsTextPosition) {
    const ElementHandle point = storeReals(1, 0, {3, 4});
    const ElementHandle plain = storeReals(2, 0, {0, 1, 7, 0, 20});
    const ElementHandle dim = build(1, linear(5, 5));
    struct Case { std::string event; float point[2]; };
    const Case cases[] = {
        {"!loc " + std::to_string(point.number) + " 9 9", {3, 4}},
        {"!loc " + std::to_string(plain.number) + " 2 7", {2, 7}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.event);
        Queue({c.event});
        std::int16_t ev = 0;
        ANN_dim_WaitInput(0xC000, ev);
        ElementHandle h, located;
        std::int16_t type[2] = {}, lt[2] = {};
        float p[2] = {};
        ANN_dim_PickPoint(h, type, located, lt, p);
        EXPECT_NEAR(p[0], c.point[0], 1e-6);
        EXPECT_NEAR(p[1], c.point[1], 1e-6);
    }
    // A member of a dimension resolves to the dimension: its text position.
    ElementHandle line, note;
    ANN_dim_FindMembers(dim, line, note);
    ASSERT_NE(line.number, 0);
    ASSERT_NE(note.number, 0);
    Queue({"!loc " + std::to_string(line.number) + " 2 5"});
    std::int16_t ev = 0;
    ANN_dim_WaitInput(0xC000, ev);
    ElementHandle h, located;
    std::int16_t type[2] = {}, lt[2] = {};
    float p[2] = {};
    ANN_dim_PickPoint(h, type, located, lt, p);
    EXPECT_EQ(h.number, dim.number);
    EXPECT_NEAR(p[0], 5, 1e-5);
    EXPECT_NEAR(p[1], 5, 1e-5);
}

TEST_F(DimInput, AContainerScaleOfZeroOrNoNumberCountsAsOne) {
    // The current view holds the container's placement (payload reals 0-4).
    const ElementHandle view{static_cast<std::uint16_t>(CURMODEL.currentRow), CURMODEL.header.view};
    ASSERT_NE(view.number, 0);
    for (const float damaged : {2.5f, 0.0f, std::nanf(""), INFINITY}) {
        SCOPED_TRACE(damaged);
        MS_elem_WriteData(view, 1, 4, &damaged);
        float scale = -7;
        ANN_dim_PlacementScale(scale);
        EXPECT_EQ(scale, damaged == 2.5f ? 2.5f : 1.0f);
        float placement[5] = {};
        ANN_dim_GetPlacement(placement);
        EXPECT_EQ(placement[4], scale);
    }
    const float p[2] = {0, 0}, q[2] = {3, 4};
    EXPECT_FLOAT_EQ(ANN_dim_PointDistance(p, q), 5);
}

}  // namespace
