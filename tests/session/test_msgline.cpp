#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>

#include "common/le.h"
#include "display/win.h"
#include "platform/headless.h"
#include "session/macro.h"
#include "session/msg.h"
#include "tests/session/test_msg_fixture.h"
#include "toolkit/obj.h"
#include "toolkit/style.h"

namespace {

std::int32_t pieceKey(int line, int n, int k) { return 0x20000000 | line << 24 | n << 8 | k; }
std::int32_t promptLineKey(int line) { return 0x20000000 | line << 24; }
std::int32_t fieldLineKey(int line) { return 0x30000000 | line << 16; }
std::int32_t fieldPieceKey(int line, int slot, int position) { return fieldLineKey(line) | slot << 4 | position; }

constexpr std::int32_t kNormalPen = 2 + 125;     // default style: c1
constexpr std::int32_t kHighlightPen = 8 + 125;  // default style: c3

class MessageLines : public MessageDirTest {
protected:
    void SetUp() override {
        MessageDirTest::SetUp();
        write("sect7-f.msg", {
            {1, fieldMsg(2, "10", "Hello")},
            {2, fieldMsg(1, "31", "Title")},                        // centred in 11..30
            {3, fieldMsg(2, "20", "A text longer than nineteen columns")},
            {5, fieldMsg(4, "10", "Prompt text")},
            {6, fieldMsg(1, "35", "Over")},                         // an alignment outside 1..3
            {41, fieldMsg(3, "10", "Stored ^^^^^")},
            {16, fieldMsg(3, "10", "Count ))))) items")},
            {17, fieldMsg(3, "10", "Name ^^^^^ end")},
            {12, fieldMsg(3, "10", "Drawing D:DEMO,PARTS   USER            ,A12")},  // 43 columns
            {13, fieldMsg(3, "12", "Scale 1.0")},                                    // columns 41..79
            {14, fieldMsg(3, "13", "Middle")},                                       // 1..79 centred
            {15, fieldMsg(2, "21", "Second")},                                       // 21..39
        });
        const std::map<int, MsgRecord> lines = {
            {7, lineMsg(1, "/Alpha/Beta/Gamma/")},
            {8, lineMsg(2, "/Eight/")},
            {9, lineMsg(2, "/Nine/Ten/")},
            {10, lineMsg(3, "/Three/")},
            {11, lineMsg(4, "/Yes/No/")},
        };
        write("sect7-l.msg", lines);
        write("sect8-l.msg", lines);
        write("common-l.msg", {{5, lineMsg(2, "/Common/")}});
        UIT_obj_Reset();
        UIT_style_FreeAll();
        ASSERT_EQ(UIT_obj_InitRoot(-1, -1, 1, 1), 0);
        ASSERT_EQ(UIT_obj_Create(4, 0, 0, 0, nullptr, 0), 0);  // prompt area
        ASSERT_EQ(UIT_obj_Create(6, 0, 0, 0, nullptr, 0), 0);  // message area
        InputMode = 0;
        DisplayTarget = 0;
        select(7);
        layer().ClearLog();
    }
    void TearDown() override {
        InputMode = 0;
        DisplayTarget = 0;
        UIT_obj_Reset();
        MessageDirTest::TearDown();
    }
    HeadlessLayer& layer() { return static_cast<HeadlessLayer&>(GW_layer_Get()); }
    int logged(const std::string& line) {
        const auto& log = layer().Log();
        return static_cast<int>(std::count(log.begin(), log.end(), line));
    }
    int loggedPrefix(const std::string& prefix) {
        const auto& log = layer().Log();
        return static_cast<int>(std::count_if(log.begin(), log.end(), [&](const std::string& l) {
            return l.rfind(prefix, 0) == 0;
        }));
    }
    static std::string hex(std::int32_t key) {
        char b[16];
        std::snprintf(b, sizeof b, "0x%X", static_cast<unsigned>(key));
        return b;
    }
    const HeadlessLayer::Primitive* text(std::int32_t key) {
        const auto* s = layer().FindSegment(key);
        return s && !s->primitives.empty() ? &s->primitives.front() : nullptr;
    }
    // Left end of a drawn text in pixels of its 1024-pixel window.
    float pixelX(std::int32_t key) {
        const auto* p = text(key);
        return p ? (p->points[0].x + 1) / 2 * 1024 : -1;
    }
    std::string field(int line) { return std::string(MSGLINE.fieldText[line - 1], kMessageColumns); }
};

TEST_F(MessageLines, LineMessageIsDrawnOnceAndTheHighlightMoves) {
    SES_msg_ShowOnLine(7, 2);
    EXPECT_EQ(logged("delete_segment " + hex(promptLineKey(1))), 1);
    EXPECT_EQ(MSGLINE.shownNumber[0], 7);
    EXPECT_EQ(MSGLINE.highlighted[0], 2);
    EXPECT_EQ(std::string(MSGLINE.lineText[0], 18), "/Alpha/Beta/Gamma/");
    const std::int32_t row[6] = {7, 7, 7, 1, 2, 18};
    EXPECT_TRUE(std::equal(row, row + 6, MSGLINE.rows[0]));
    const char* names[] = {"Alpha", "Beta", "Gamma"};
    for (int k = 1; k <= 3; ++k) {
        SCOPED_TRACE(k);
        const auto* p = text(pieceKey(1, 7, k));
        ASSERT_NE(p, nullptr);
        EXPECT_EQ(p->text, names[k - 1]);
        EXPECT_EQ(p->pen, k == 2 ? kHighlightPen : kNormalPen);
        EXPECT_EQ(SES_msg_PieceCode(pieceKey(1, 7, k)), 256 * 7 + k);
    }
    EXPECT_EQ(SES_msg_PieceCode(promptLineKey(1)), -1);
    EXPECT_EQ(SES_msg_PieceCode(0x04000012), -1);

    SES_msg_ShowOnLine(7, 2);
    SES_msg_ShowOnLine(7, 3);  // only the highlight moves
    EXPECT_EQ(logged("delete_segment " + hex(promptLineKey(1))), 1);
    EXPECT_EQ(text(pieceKey(1, 7, 2))->pen, kNormalPen);
    EXPECT_EQ(text(pieceKey(1, 7, 3))->pen, kHighlightPen);
    EXPECT_EQ(MSGLINE.rows[0][MSGROW_PIECE], 3);
    EXPECT_EQ(MSGLINE.highlighted[0], 3);

    SES_msg_SetHighlight(7, 0);
    EXPECT_EQ(text(pieceKey(1, 7, 3))->pen, kNormalPen);
    EXPECT_EQ(MSGLINE.highlighted[0], 0);
    SES_msg_SetHighlight(7, 9);  // no such piece
    EXPECT_EQ(MSGLINE.highlighted[0], 0);
}

TEST_F(MessageLines, PickOnAPieceGivesItsCode) {
    SES_msg_ShowOnLine(9, 0);
    const auto* p = text(pieceKey(2, 9, 2));
    ASSERT_NE(p, nullptr);
    const float dx = (p->points[0].x + 1) / 2 * 1024 + 4;
    const float dy = (1 - p->points[0].y) / 2 * 768 - 8;
    std::vector<GwPath> paths;
    // Drawing a message leaves the window that was selected before it
    // selected: the pick looks in the prompt area's window.
    GW_win_Select(0x1000004);
    GW_pick_AtPoint(dx, dy, paths);
    std::vector<std::int32_t> codes;
    for (const auto& path : paths)
        for (std::int32_t key : path)
            if (SES_msg_PieceCode(key) > 0) codes.push_back(SES_msg_PieceCode(key));
    EXPECT_EQ(codes, std::vector<std::int32_t>{256 * 9 + 2});
}

TEST_F(MessageLines, NewSectionDrawsTheSameNumberAgain) {
    SES_msg_ShowOnLine(7, 0);
    select(8);
    SES_msg_ShowOnLine(7, 0);
    EXPECT_EQ(logged("delete_segment " + hex(promptLineKey(1))), 2);
    EXPECT_EQ(MSGLINE.rows[0][MSGROW_SHOWN_SECTION], 8);

    // A common-section message is recorded under section 100.
    SES_msg_ShowOnLine(105, 1);
    EXPECT_EQ(MSGLINE.rows[1][MSGROW_SECTION], 100);
    EXPECT_EQ(MSGLINE.rows[1][MSGROW_SHOWN_SECTION], 100);
    EXPECT_EQ(MSGLINE.rows[0][MSGROW_SECTION], 8);
}

TEST_F(MessageLines, EraseOnlyWhatIsShown) {
    SES_msg_ShowOnLine(9, 1);
    layer().ClearLog();
    SES_msg_Erase(8);  // line 2 shows 9, not 8
    EXPECT_TRUE(layer().Log().empty());
    EXPECT_EQ(MSGLINE.shownNumber[1], 9);
    SES_msg_Erase(99);  // not in the file
    EXPECT_EQ(MSGLINE.shownNumber[1], 9);

    SES_msg_Erase(9);
    EXPECT_EQ(MSGLINE.shownNumber[1], 0);
    EXPECT_EQ(MSGLINE.rows[1][MSGROW_NUMBER], 0);
    EXPECT_EQ(MSGLINE.rows[1][MSGROW_SECTION], 7);  // the current section stays
    EXPECT_EQ(layer().FindSegment(promptLineKey(2)), nullptr);
    EXPECT_EQ(std::string(MSGLINE.lineText[1]), std::string(100, ' '));
}

TEST_F(MessageLines, EraseAllEmptiesEveryLine) {
    SES_msg_ShowOnLine(7, 1);
    SES_msg_ShowOnLine(9, 2);
    SES_msg_ShowOnLine(10, 0);
    SES_msg_ShowOnLine(11, 1);
    SES_msg_Erase(0);
    for (int row = 0; row < 4; ++row) {
        SCOPED_TRACE(row);
        EXPECT_EQ(MSGLINE.shownNumber[row], 0);
        EXPECT_EQ(MSGLINE.shownLength[row], 0);
        EXPECT_EQ(MSGLINE.highlighted[row], 0);
        EXPECT_EQ(MSGLINE.rows[row][MSGROW_NUMBER], 0);
        EXPECT_EQ(MSGLINE.rows[row][MSGROW_PIECE], 0);
        EXPECT_EQ(layer().FindSegment(promptLineKey(row + 1)), nullptr);
        if (row < 3) {
            EXPECT_EQ(MSGLINE.rightEnd[row], 0);
        }
    }
    SES_msg_ShowOnLine(7, 1);  // shown anew
    EXPECT_NE(text(pieceKey(1, 7, 1)), nullptr);
}

TEST_F(MessageLines, LinesFollowEachOtherAndCloseUp) {
    SES_msg_ShowOnLine(9, 0);   // line 2 alone starts at the left
    EXPECT_FLOAT_EQ(pixelX(pieceKey(2, 9, 1)), 8);
    SES_msg_ShowOnLine(7, 0);   // line 1 before it pushes it right
    EXPECT_FLOAT_EQ(pixelX(pieceKey(1, 7, 1)), 8);
    EXPECT_FLOAT_EQ(pixelX(pieceKey(1, 7, 2)), 8 + 6 * 8);  // a character apart
    EXPECT_FLOAT_EQ(pixelX(pieceKey(1, 7, 3)), 8 + 11 * 8);
    EXPECT_FLOAT_EQ(MSGLINE.rightEnd[0], 8 + 16 * 8 + 2 * 8);  // Alpha Beta Gamma and the gap
    EXPECT_FLOAT_EQ(pixelX(pieceKey(2, 9, 1)), MSGLINE.rightEnd[0]);
    SES_msg_ShowOnLine(10, 0);
    EXPECT_FLOAT_EQ(pixelX(pieceKey(3, 10, 1)), MSGLINE.rightEnd[1]);

    SES_msg_Erase(7);
    EXPECT_EQ(MSGLINE.rightEnd[0], 0);
    EXPECT_FLOAT_EQ(pixelX(pieceKey(2, 9, 1)), 8);
    EXPECT_FLOAT_EQ(pixelX(pieceKey(3, 10, 1)), MSGLINE.rightEnd[1]);
    EXPECT_FLOAT_EQ(MSGLINE.rightEnd[1], 8 + 8 * 8 + 2 * 8);

    // The prompt line is laid out from the right edge.
    SES_msg_ShowOnLine(11, 0);
    EXPECT_FLOAT_EQ(pixelX(pieceKey(4, 11, 2)) + 2 * 8, 1024 - 8);
    EXPECT_FLOAT_EQ(pixelX(pieceKey(4, 11, 1)) + 4 * 8, pixelX(pieceKey(4, 11, 2)));
}

// A row too full for every line: line 1 gives up its place while lines 2
// and 3 need it, and comes back once there is room; a piece that still does
// not fit before the prompt line is cut, never drawn over another.
TEST_F(MessageLines, AFullRowLeavesOutLineOneAndCutsWhatStillDoesNotFit) {
    const std::string outer = "/Mirror/Move, rotate, scale/Fence/Wait/Item records/Properties/By property/";
    write("sect9-l.msg", {
        {1, lineMsg(1, outer)},
        {2, lineMsg(2, "/Reference point/Select/Move/Rotate/Scale/")},
        {3, lineMsg(3, "/Fence ends off/Selection alone off/Frame: container/Copy off/")},
        {4, lineMsg(4, "/End of option/")},
        {5, lineMsg(3, outer)},
    });
    select(9);
    const auto shown = [&](int line, int n, int pieces) {
        std::vector<float> x;
        for (int k = 1; k <= pieces; ++k) x.push_back(text(pieceKey(line, n, k)) ? pixelX(pieceKey(line, n, k)) : -1);
        return x;
    };
    SES_msg_ShowOnLine(1, 0);
    SES_msg_ShowOnLine(3, 0);
    SES_msg_ShowOnLine(2, 0);
    SES_msg_ShowOnLine(4, 0);
    // End of option ends a character before the right edge: 1024 - 8 - 13 x 8.
    EXPECT_EQ(shown(4, 4, 1), (std::vector<float>{912}));
    EXPECT_EQ(shown(1, 1, 7), std::vector<float>(7, -1)) << "line 1 is left out";
    EXPECT_EQ(shown(2, 2, 5), (std::vector<float>{8, 136, 192, 232, 288}));
    // Line 3 after line 2's end (328) and the gap of two characters.
    EXPECT_EQ(shown(3, 3, 4), (std::vector<float>{344, 464, 624, 760}));
    EXPECT_EQ(MSGLINE.rightEnd[0], 0);
    EXPECT_FLOAT_EQ(MSGLINE.rightEnd[1], 344);

    // Without line 3, lines 1 and 2 would still reach past End of option
    // (928 > 896); without it too the row holds them again.
    SES_msg_Erase(3);
    EXPECT_EQ(shown(1, 1, 7), std::vector<float>(7, -1));
    EXPECT_EQ(shown(2, 2, 5), (std::vector<float>{8, 136, 192, 232, 288}));
    SES_msg_Erase(4);
    EXPECT_EQ(shown(1, 1, 7), (std::vector<float>{8, 64, 224, 272, 312, 416, 504}));
    EXPECT_EQ(shown(2, 2, 5), (std::vector<float>{608, 736, 792, 832, 888}));
    EXPECT_EQ(text(pieceKey(1, 1, 2))->text, "Move, rotate, scale");

    // Lines 2 and 3 alone overflow: the last option of line 3 would reach
    // past End of option (928 > 896) and is cut.
    SES_msg_ShowOnLine(5, 0);
    SES_msg_ShowOnLine(4, 0);
    EXPECT_EQ(shown(1, 1, 7), std::vector<float>(7, -1));
    EXPECT_EQ(shown(3, 5, 7), (std::vector<float>{344, 400, 560, 608, 648, 752, -1}));
    EXPECT_EQ(shown(4, 4, 1), (std::vector<float>{912}));
}

TEST_F(MessageLines, FieldMessagesInTheirFields) {
    struct Case {
        std::int16_t n;
        int line, column;
        const char* placed;
        std::int32_t key;
    };
    const Case cases[] = {
        {1, 2, 1, "Hello", fieldPieceKey(2, 1, 0)},
        {2, 1, 19, "Title", fieldPieceKey(1, 3, 1)},                   // 11 + 10 - 2
        {3, 2, 1, "A text longer than", fieldPieceKey(2, 2, 0)},       // cut to its 19 columns
        {6, 1, 11, "Over", fieldPieceKey(1, 0, 5)},                     // over the whole field, as slot 0
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.n);
        SES_msg_GetText(c.n, 0, 0);
        const std::string placed = c.placed;
        EXPECT_EQ(field(c.line).substr(static_cast<std::size_t>(c.column - 1), placed.size()), placed);
        const auto* p = text(c.key);
        ASSERT_NE(p, nullptr);
        EXPECT_EQ(p->text, placed);
        EXPECT_FLOAT_EQ((p->points[0].x + 1) / 2 * 1024, static_cast<float>(c.column - 1) * 8);
    }
    // The field is blanked before a message goes in: the earlier one is gone.
    SES_msg_GetText(1, 0, 0);
    EXPECT_EQ(field(2).substr(0, 20), "Hello               ");
    // Line 4 goes to the prompt area's window.
    SES_msg_Show(5);
    EXPECT_EQ(layer().FindSegment(fieldLineKey(4))->parent, 0x1000004);
    EXPECT_EQ(layer().FindSegment(fieldLineKey(2))->parent, 0x1000006);
    EXPECT_EQ(MSGCAT.shownNumber, 5);
}

// A message removes the messages before it whose text lies in its field,
// wholly: the line shows no rest of an earlier message beside a later one,
// and no glyph is drawn over another.
TEST_F(MessageLines, AFieldRemovesTheMessagesItOverlaps) {
    const std::int32_t whole = fieldPieceKey(3, 1, 0), right = fieldPieceKey(3, 1, 2), middle = fieldPieceKey(3, 1, 3);
    // The scale first, then the drawing, whose field (1..79) takes it.
    SES_msg_Show(13);
    SES_msg_Show(12);
    EXPECT_EQ(field(3), "Drawing D:DEMO,PARTS   USER            ,A12" + std::string(57, ' '));
    EXPECT_EQ(layer().FindSegment(right), nullptr);
    EXPECT_EQ(text(whole)->text, "Drawing D:DEMO,PARTS   USER            ,A12");
    // The drawing's text reaches column 43: a scale in 41..79 takes all of it.
    SES_msg_Show(13);
    EXPECT_EQ(field(3), std::string(40, ' ') + "Scale 1.0" + std::string(51, ' '));
    EXPECT_EQ(layer().FindSegment(whole), nullptr);
    EXPECT_EQ(text(right)->text, "Scale 1.0");
    EXPECT_FLOAT_EQ(pixelX(right), 40 * 8);

    // A centred text in 37..42 and the scale after it: the centred one goes.
    SES_msg_Show(14);
    EXPECT_EQ(layer().FindSegment(right), nullptr);
    EXPECT_EQ(text(middle)->text, "Middle");
    EXPECT_FLOAT_EQ(pixelX(middle), 36 * 8);  // 1 + (79 / 2 - 6 / 2) = 37
    SES_msg_Show(13);
    EXPECT_EQ(layer().FindSegment(middle), nullptr);
    EXPECT_EQ(field(3), std::string(40, ' ') + "Scale 1.0" + std::string(51, ' '));

    // Messages in fields apart stay side by side, and a redraw keeps them apart.
    SES_msg_Show(3);
    SES_msg_Show(15);  // line 2: 1..19 and 21..39
    EXPECT_EQ(field(2).substr(0, 40), "A text longer than  Second              ");
    SES_msg_RedrawLines();
    EXPECT_EQ(text(fieldPieceKey(2, 2, 0))->text, "A text longer than");
    EXPECT_EQ(text(fieldPieceKey(2, 2, 1))->text, "Second");
    EXPECT_EQ(text(right)->text, "Scale 1.0");
}

// The options of a line message stand a character apart, each in a frame of
// its own around its text.
TEST_F(MessageLines, EveryOptionHasAFrame) {
    SES_msg_ShowOnLine(7, 0);
    for (int k = 1; k <= 3; ++k) {
        SCOPED_TRACE(k);
        const auto* s = layer().FindSegment(pieceKey(1, 7, k));
        ASSERT_NE(s, nullptr);
        ASSERT_EQ(s->primitives.size(), 2u);
        const auto& t = s->primitives[0];
        const auto& frame = s->primitives[1];
        ASSERT_EQ(frame.points.size(), 5u);
        const float left = (t.points[0].x + 1) / 2 * 1024;
        const float width = static_cast<float>(t.text.size()) * 8;
        // 3 pixels out on either side, from 17 above the baseline to 1 below it.
        EXPECT_FLOAT_EQ((frame.points[0].x + 1) / 2 * 1024, left - 3);
        EXPECT_FLOAT_EQ((frame.points[1].x + 1) / 2 * 1024, left + width + 3);
        const float base = (1 - t.points[0].y) / 2 * 768;
        EXPECT_NEAR((1 - frame.points[0].y) / 2 * 768, base - 17, 1e-3);
        EXPECT_NEAR((1 - frame.points[2].y) / 2 * 768, base + 1, 1e-3);
        EXPECT_EQ(frame.points[4].x, frame.points[0].x);
        EXPECT_EQ(frame.points[4].y, frame.points[0].y);
    }
    // The frames of neighbours do not touch.
    const auto* a = layer().FindSegment(pieceKey(1, 7, 1));
    const auto* b = layer().FindSegment(pieceKey(1, 7, 2));
    EXPECT_LT(a->primitives[1].points[1].x, b->primitives[1].points[0].x);
}

TEST_F(MessageLines, Message41LosesItsPeriod) {
    std::memcpy(MSGCAT.parameters, "part.)", 6);
    SES_msg_GetText(41, 1, 3);
    EXPECT_EQ(std::string(MSGLINE.drawnText), "Stored part");
    std::memcpy(MSGCAT.parameters, "part.)", 6);
    SES_msg_GetText(41, 0, 3);  // no substitution: the record's text as it stands
    EXPECT_EQ(std::string(MSGLINE.drawnText), "Stored ^^^^^");
}

// A message with values ends where its substituted text ends: a ')' field
// shrinks to its value, and a text slot of kind 13 keeps its blanks.
TEST_F(MessageLines, SubstitutedMessagesEndWithTheirText) {
    le::put16(MSGCAT.parameters, 7);
    SES_msg_GetText(16, 1, 1);
    EXPECT_EQ(std::string(MSGLINE.drawnText), "Count 7 items");
    EXPECT_EQ(field(3).substr(0, 20), "Count 7 items       ");
    std::memcpy(MSGCAT.parameters, "AB\0", 3);
    SES_msg_GetText(17, 1, 13);
    EXPECT_EQ(std::string(MSGLINE.drawnText), "Name AB    end");
    EXPECT_EQ(field(3).substr(0, 20), "Name AB    end      ");
}

TEST_F(MessageLines, ClearAndErasePieces) {
    SES_msg_GetText(1, 0, 0);
    SES_msg_ClearLine(5);
    SES_msg_ClearLine(0);
    EXPECT_EQ(field(2).substr(0, 5), "Hello");

    SES_msg_ErasePiece(1);  // the drawing goes, the text stays
    EXPECT_EQ(layer().FindSegment(fieldPieceKey(2, 1, 0)), nullptr);
    EXPECT_EQ(field(2).substr(0, 5), "Hello");

    SES_msg_GetText(1, 0, 0);
    SES_msg_ClearLine(2);
    EXPECT_EQ(field(2), std::string(100, ' '));
    EXPECT_EQ(layer().FindSegment(fieldLineKey(2)), nullptr);
}

// Nothing is drawn in a quiet playback, while plotting, or without the
// message areas; what the lines hold is kept, except while plotting.
TEST_F(MessageLines, NothingIsDrawnWhenTheLinesCannotBeShown) {
    struct Case {
        const char* name;
        void (*arrange)();
        bool stateKept;
    };
    const Case cases[] = {
        {"quiet playback", [] { InputMode = -4; }, true},
        {"plotting", [] { DisplayTarget = 1; }, false},
        {"no message areas", [] { UIT_obj_Reset(); }, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SetUp();
        c.arrange();
        layer().ClearLog();
        SES_msg_ShowOnLine(7, 1);
        SES_msg_GetText(1, 0, 0);
        SES_msg_SetHighlight(7, 3);
        EXPECT_EQ(loggedPrefix("text "), 0);
        EXPECT_EQ(loggedPrefix("polyline "), 0);
        if (c.stateKept) {
            EXPECT_EQ(MSGLINE.shownNumber[0], 7);
            EXPECT_EQ(MSGLINE.rows[0][MSGROW_NUMBER], 7);
            EXPECT_EQ(MSGLINE.rows[0][MSGROW_PIECE], 3);
            EXPECT_EQ(field(2).substr(0, 5), "Hello");
        } else {
            EXPECT_TRUE(layer().Log().empty());
            EXPECT_EQ(MSGLINE.shownNumber[0], 0);
            EXPECT_EQ(MSGLINE.fieldText[1][0], '\0');
        }
        SES_msg_Erase(7);
        EXPECT_EQ(loggedPrefix("text "), 0);
        TearDown();
    }
    SetUp();
}

TEST_F(MessageLines, PlainPromptKeepsTheSlashes) {
    SES_msg_SetPromptMode(kMessagePromptPlain);
    SES_msg_ShowOnLine(7, 2);
    EXPECT_EQ(text(pieceKey(1, 7, 1))->text, "/Alpha");
    EXPECT_EQ(text(pieceKey(1, 7, 3))->text, "/Gamma/");
    EXPECT_EQ(text(pieceKey(1, 7, 2))->pen, kNormalPen);  // the layer marks the highlight
    EXPECT_EQ(logged("options highlight " + hex(pieceKey(1, 7, 2))), 1);
}

TEST_F(MessageLines, StyleColoursAreUsed) {
    PanelStyle* s = nullptr;
    UIT_style_New(s);
    ASSERT_NE(s, nullptr);
    std::strcpy(s->name, "PROMPT");  // as the style file keeps it: upper-cased
    UIT_style_Defaults(&s->body);
    s->body.colours[0] = 40;
    s->body.colours[2] = 41;
    SES_msg_ShowOnLine(7, 1);
    EXPECT_EQ(text(pieceKey(1, 7, 1))->pen, 41);
    EXPECT_EQ(text(pieceKey(1, 7, 2))->pen, 40);
}

}  // namespace
