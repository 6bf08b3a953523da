// The label options of command 12 on queued events: text labels with leader
// and shelf, balloons (stacked, attached to a line), tags, angled labels,
// what no data takes back, and the text helper's refusals.
#include "tests/commands/edit/curve_fixture.h"

#include <numbers>

#include "commands/edit/cmd.h"
#include "commands/edit/comp.h"
#include "commands/edit/label.h"
#include "store/elabel.h"
#include "store/memb.h"
#include "store/note.h"

using namespace curvetest;

namespace {

class LabelTest : public CurveTest {
protected:
    void SetUp() override {
        CurveTest::SetUp();
        EDT_comp_Reset();
        BALLOONRADIUS = 0;
        std::int16_t old = 0;
        SES_msg_SelectSection(12, old);
    }
    static std::vector<Stored> Labels(std::int16_t subtype) { return Elements({kLabelType}, subtype); }
    // The members of element number n, in order.
    static std::vector<Stored> Members(std::uint16_t n) {
        ElementHandle out[8];
        MS_memb_ReadMemberHandles(ElementHandle{g_row, n}, 8, 0, out);
        std::vector<Stored> m;
        for (const ElementHandle& h : out)
            if (h.number != 0) m.push_back(Read(h));
        return m;
    }
    // A note's position and characters (single byte).
    static std::string NoteText(const Stored& s) {
        std::string t;
        for (std::size_t i = 9; i < s.words.size(); ++i)
            for (int b = 0; b < 4; ++b) t += static_cast<char>((s.words[i] >> (8 * b)) & 0xFF);
        while (!t.empty() && (t.back() == ' ' || t.back() == 0)) t.pop_back();
        return t;
    }
    // The two end points of a line payload {nx, ny, c, t0, t1}.
    static void Ends(const Stored& s, float a[2], float b[2]) {
        const float nx = s.reals[0], ny = s.reals[1], c = s.reals[2];
        a[0] = c * nx + s.reals[3] * ny, a[1] = c * ny - s.reals[3] * nx;
        b[0] = c * nx + s.reals[4] * ny, b[1] = c * ny - s.reals[4] * nx;
    }
    static void ExpectPoint(const float* p, double x, double y) {
        EXPECT_NEAR(p[0], x, 1e-4);
        EXPECT_NEAR(p[1], y, 1e-4);
    }
    static std::int16_t Run(void (*option)(std::int16_t&), const std::vector<std::string>& events) {
        Queue(events);
        std::int16_t event = 0;
        option(event);
        return event;
    }
    static std::int16_t RunTextLabels(const std::vector<std::string>& events) {
        Queue(events);
        std::int16_t event = 0;
        EDT_cmd_F12Option2(event, 0);
        return event;
    }
};

TEST_F(LabelTest, TextLabelHoldsLeaderShelfAndNoteInOrder) {
    EXPECT_EQ(RunTextLabels({Pick(0, 0), Pick(2, 1), "AB", Pick(4, 1), "!cmd"}), EV_COMMAND);
    const auto labels = Labels(1);
    ASSERT_EQ(labels.size(), 1u);
    const auto m = Members(labels[0].number);
    ASSERT_EQ(m.size(), 3u);
    // Member 0 the leader (2/7) from the start to the leader's end.
    EXPECT_EQ(m[0].type, etype::line);
    EXPECT_EQ(m[0].subtype, 7);
    float a[2], b[2];
    Ends(m[0], a, b);
    const bool forward = std::hypot(a[0], a[1]) < 1e-4;
    ExpectPoint(forward ? a : b, 0, 0);
    ExpectPoint(forward ? b : a, 2, 1);
    // Member 1 the horizontal shelf (2/11) from the leader's end.
    EXPECT_EQ(m[1].type, etype::line);
    EXPECT_EQ(m[1].subtype, 11);
    Ends(m[1], a, b);
    EXPECT_NEAR(a[1], 1, 1e-4);
    EXPECT_NEAR(b[1], 1, 1e-4);
    EXPECT_NEAR(std::min(a[0], b[0]), 2, 1e-4);
    // Member 2 the note at the shelf's text position.
    EXPECT_EQ(m[2].type, etype::note);
    EXPECT_NEAR(m[2].reals[2], 4, 1e-4);
    EXPECT_NEAR(m[2].reals[3], 1, 1e-4);
    EXPECT_EQ(NoteText(m[2]), "AB");
}

TEST_F(LabelTest, NoDataTakesTheLabelJustMadeBackWhole) {
    struct Case {
        const char* what;
        std::vector<std::string> events;
        std::size_t labels;
    };
    const Case cases[] = {
        {"right after the label", {Pick(0, 0), Pick(2, 1), "AB", Pick(4, 1), "!nd", "!cmd"}, 0},
        {"at the text step", {Pick(0, 0), Pick(2, 1), "!nd", "!cmd"}, 0},
        {"a second label then no data keeps the first",
         {Pick(0, 0), Pick(2, 1), "AB", Pick(4, 1), Pick(0, 3), Pick(2, 4), "CD", Pick(4, 4), "!nd", "!cmd"},
         1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        for (const Stored& s : Elements({})) {
            if (s.type == kLabelType || s.type == etype::note || s.type == etype::line) {
                Status st = 0;
                MS_elem_DeleteElement(ElementHandle{g_row, s.number}, st);
            }
        }
        RunTextLabels(c.events);
        EXPECT_EQ(Labels(1).size(), c.labels);
        // Nothing of a taken-back label stays behind.
        EXPECT_EQ(Elements({etype::note}).size(), c.labels);
        EXPECT_EQ(Elements({etype::line}, 7).size(), c.labels);
    }
}

TEST_F(LabelTest, LeaderStartsAtTheFootOnAPickedLine) {
    // The line y = 0 for x in [0, 10].
    const ElementHandle line = Store(etype::line, 0, {0, 1, 0, 0, 10});
    RunTextLabels({Loc(line, 3, 0), Pick(3, 2), Pick(5, 2), "Q", Pick(7, 2), "!cmd"});
    const auto labels = Labels(1);
    ASSERT_EQ(labels.size(), 1u);
    const auto m = Members(labels[0].number);
    ASSERT_FALSE(m.empty());
    float a[2], b[2];
    Ends(m[0], a, b);
    const float* start = std::fabs(a[1]) < 1e-4 ? a : b;
    ExpectPoint(start, 3, 0);
}

TEST_F(LabelTest, BalloonsStackAttachAndKeepTheirRadius) {
    // A balloon at (5, 5) of radius 0.5 with text "7".
    Run(EDT_cmd_F12Option7, {Pick(5, 5), "0.5", "7", "!cmd"});
    auto balloons = Labels(2);
    ASSERT_EQ(balloons.size(), 1u);
    auto m = Members(balloons[0].number);
    ASSERT_EQ(m.size(), 2u);
    EXPECT_EQ(m[0].type, etype::circle);
    ASSERT_GE(m[0].reals.size(), 5u);
    EXPECT_NEAR(m[0].reals[0], 5, 1e-5);
    EXPECT_NEAR(m[0].reals[1], 5, 1e-5);
    EXPECT_NEAR(m[0].reals[2], 0.5, 1e-5);
    EXPECT_NEAR(m[0].reals[4], 2 * std::numbers::pi, 1e-5);
    EXPECT_EQ(NoteText(m[1]), "7");
    EXPECT_FLOAT_EQ(BALLOONRADIUS, 0.5f);

    struct Case {
        const char* what;
        std::vector<std::string> events;
        double cx, cy, r;
    };
    const ElementHandle first{g_row, balloons[0].number};
    const ElementHandle line = Store(etype::line, 0, {0, 1, 0, 0, 10});  // y = 0, x in [0, 10]
    const Case cases[] = {
        // Picked above the balloon: the new one sits on top, tangent to it.
        {"stacked above", {Loc(first, 5, 5.5), Pick(5, 6), "0.25", "8", "!cmd"}, 5, 5.75, 0.25},
        {"stacked below", {Loc(first, 5, 4.5), Pick(5, 4), "0.25", "9", "!cmd"}, 5, 4.25, 0.25},
        // On a line, beyond the end nearer the pick; no data keeps the radius.
        {"beyond a line's end", {Loc(line, 9, 0), Pick(9, 0), "!nd", "1", "!cmd"}, 10.25, 0, 0.25},
        {"typed x, y, r", {"1,2,-0.75", "2", "!cmd"}, 1, 2, 0.75},
        {"typed x, then y, then the radius", {"4", "6", "0.5", "3", "!cmd"}, 4, 6, 0.5},
        {"on a point element", {"!loc " + std::to_string(Store(etype::point, 0, {3, -3}).number) + " 3 -3", "0.4",
                                "4", "!cmd"}, 3, -3, 0.4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::size_t before = Labels(2).size();
        Run(EDT_cmd_F12Option7, c.events);
        balloons = Labels(2);
        ASSERT_EQ(balloons.size(), before + 1);
        m = Members(balloons.back().number);
        ASSERT_FALSE(m.empty());
        EXPECT_NEAR(m[0].reals[0], c.cx, 1e-4);
        EXPECT_NEAR(m[0].reals[1], c.cy, 1e-4);
        EXPECT_NEAR(m[0].reals[2], c.r, 1e-4);
    }
    // A typed radius of 0 is refused: no balloon.
    const std::size_t before = Labels(2).size();
    Run(EDT_cmd_F12Option7, {Pick(1, 1), "0", "!cmd"});
    EXPECT_EQ(Labels(2).size(), before);
    EXPECT_TRUE(Shown("That pick or value cannot be used"));
}

TEST_F(LabelTest, BalloonLeadersRunFromTheCircleAndNoDataTakesAllBack) {
    Run(EDT_cmd_F12Option7, {Pick(0, 0), "1", Pick(3, 4), "5", "!cmd"});
    const auto leaders = Labels(1);
    ASSERT_EQ(leaders.size(), 1u);
    const auto m = Members(leaders[0].number);
    ASSERT_EQ(m.size(), 1u);
    float a[2], b[2];
    Ends(m[0], a, b);
    // From the circle's point towards the target (0.6, 0.8) to the target.
    const bool forward = std::fabs(a[0] - 0.6f) < 1e-3;
    ExpectPoint(forward ? a : b, 0.6, 0.8);
    ExpectPoint(forward ? b : a, 3, 4);

    Run(EDT_cmd_F12Option7, {Pick(8, 8), "1", Pick(9, 9), "!nd", "!cmd"});
    EXPECT_EQ(Labels(2).size(), 1u);
    EXPECT_EQ(Labels(1).size(), 1u);
}

TEST_F(LabelTest, TagsKeepTwoCharactersAndLeadFromTheirCorner) {
    const double u = DrawingScale;
    Run(EDT_cmd_F12Option8, {Pick(1, 1), Pick(3, 0), "ABCDE", "!cmd"});
    const auto tags = Labels(3);
    ASSERT_EQ(tags.size(), 1u);
    const auto m = Members(tags[0].number);
    ASSERT_EQ(m.size(), 2u);
    EXPECT_EQ(m[0].type, etype::composite);
    EXPECT_EQ(m[0].subtype, 2);
    // The mark {x, y, scale 1, angle 0, size} at the tag's point, as bytes.
    ASSERT_EQ(m[0].words.size(), 5u);
    EXPECT_EQ(m[0].words[0], 0x3F800000u);
    EXPECT_EQ(m[0].words[1], 0x3F800000u);
    EXPECT_EQ(m[0].words[2], 0x3F800000u);
    EXPECT_EQ(m[0].words[3], 0x00000000u);
    EXPECT_EQ(NoteText(m[1]), "AB");
    // The leader starts right of and below the tag's point, towards (3, 0).
    const auto leaders = Labels(1);
    ASSERT_EQ(leaders.size(), 1u);
    const auto lm = Members(leaders[0].number);
    ASSERT_EQ(lm.size(), 1u);
    float a[2], b[2];
    Ends(lm[0], a, b);
    const bool forward = std::fabs(a[0] - 3) > 1e-3;
    ExpectPoint(forward ? a : b, 1 + kTagLeaderDx * u, 1 - kTagLeaderDy * u);
    ExpectPoint(forward ? b : a, 3, 0);

    // No data after a tag takes the tag and its leaders back.
    Run(EDT_cmd_F12Option8, {Pick(5, 5), Pick(6, 6), "Z", "!nd", "!cmd"});
    EXPECT_EQ(Labels(3).size(), 1u);
    EXPECT_EQ(Labels(1).size(), 1u);
}

TEST_F(LabelTest, AngledLabelsRunLeftToRightAndFollowTheirLine) {
    struct Case {
        const char* what;
        float angle;
        std::vector<std::string> events;
        double x0, y0, x1, y1;
    };
    const Case cases[] = {
        // Drawn right to left horizontally: stored left to right.
        {"right to left", 0, {Pick(4, 0), Pick(0, 0), "!nd", "XY", "!cmd"}, 0, 0, 4, 0},
        // At 90 degrees with a typed length: the end lies up the direction.
        {"typed length", 90, {Pick(1, 1), "3", "!nd", "V", "!cmd"}, 1, 1, 1, 4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        COMPSTATE.labelAngle = c.angle;
        const std::size_t before = Labels(4).size();
        Run(EDT_cmd_F12Option10, c.events);
        const auto labels = Labels(4);
        ASSERT_EQ(labels.size(), before + 1);
        const auto m = Members(labels.back().number);
        // Start line (2/9) from the start, end line (2/10) to the end.
        float s0[2] = {}, s1[2] = {}, e0[2] = {}, e1[2] = {};
        bool start = false, end = false;
        for (const Stored& s : m) {
            if (s.type != etype::line) continue;
            if (s.subtype == 9) Ends(s, s0, s1), start = true;
            if (s.subtype == 10) Ends(s, e0, e1), end = true;
        }
        ASSERT_TRUE(start && end);
        const auto near = [](const float* p, double x, double y) { return std::hypot(p[0] - x, p[1] - y) < 1e-3; };
        EXPECT_TRUE(near(s0, c.x0, c.y0) || near(s1, c.x0, c.y0));
        EXPECT_TRUE(near(e0, c.x1, c.y1) || near(e1, c.x1, c.y1));
    }
}

// Angled labels from every kind of start, end and text position: a start
// and an end picked, typed lengths along the angle, point elements, and lines
// that the line through a point along the angle meets. The start line (2/9)
// runs from the start to the text, the end line (2/10) from the text to the
// end, and the note stands at the text position (with the label's built-in
// note style, whose pitch is 0, the text takes no room between them).
TEST_F(LabelTest, AngledLabelsFromPointsLengthsAndLinesWithTheirTextPositions) {
    const ElementHandle lineA = Store(2, 0, {1, 0, 2, -20, 20});   // x = 2
    const ElementHandle lineB = Store(2, 0, {1, 0, 8, -20, 20});   // x = 8
    const ElementHandle point = Store(1, 0, {3, -2});
    struct Case {
        const char* what;
        float angle;
        std::vector<std::string> events;
        float start[2], end[2], text[2];
    };
    const std::string a = "!loc " + std::to_string(lineA.number) + " 2 0";
    const std::string b = "!loc " + std::to_string(lineB.number) + " 8 0";
    const Case cases[] = {
        {"a picked position, projected", 0, {Pick(0, 0), Pick(20, 0), Pick(10, 3), "AB"}, {0, 0}, {20, 0}, {10, 0}},
        {"no data: the midpoint", 0, {Pick(0, 0), Pick(20, 0), "!nd", "AB"}, {0, 0}, {20, 0}, {10, 0}},
        {"a typed angle and length", 0, {"90", Pick(1, 1), "4", "!nd", "V"}, {1, 1}, {1, 5}, {1, 3}},
        {"no data toggles the angle to 90", 0, {"!nd", Pick(1, 1), "4", "!nd", "V"}, {1, 1}, {1, 5}, {1, 3}},
        {"a point element as the start", 0, {"!loc " + std::to_string(point.number) + " 3 -2", Pick(9, -2), "!nd", "P"},
         {3, -2}, {9, -2}, {6, -2}},
        {"a line start: the end's line along the angle meets it", 0, {a, Pick(12, 4), "!nd", "L"}, {2, 4}, {12, 4},
         {7, 4}},
        {"a point start and a line end", 0, {Pick(0, -1), b, "!nd", "E"}, {0, -1}, {8, -1}, {4, -1}},
        {"two lines: the text position fixes both", 0, {a, b, Pick(5, 6), "T"}, {2, 6}, {8, 6}, {5, 6}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        COMPSTATE.labelAngle = c.angle;
        const std::size_t before = Labels(4).size();
        std::vector<std::string> events = c.events;
        events.push_back("!cmd");
        Run(EDT_cmd_F12Option10, events);
        const auto labels = Labels(4);
        ASSERT_EQ(labels.size(), before + 1);
        float s0[2] = {}, s1[2] = {}, e0[2] = {}, e1[2] = {}, note[2] = {};
        int lines = 0, notes = 0;
        for (const Stored& m : Members(labels.back().number)) {
            if (m.type == etype::line && m.subtype == 9) Ends(m, s0, s1), ++lines;
            if (m.type == etype::line && m.subtype == 10) Ends(m, e0, e1), ++lines;
            if (m.type == etype::note) note[0] = m.reals[2], note[1] = m.reals[3], ++notes;
        }
        ASSERT_EQ(lines, 2);
        ASSERT_EQ(notes, 1);
        // Each line from one of the label's ends to the text.
        const auto near = [](const float* p, const float* q) { return std::hypot(p[0] - q[0], p[1] - q[1]) < 1e-3; };
        EXPECT_TRUE((near(s0, c.start) && near(s1, c.text)) || (near(s1, c.start) && near(s0, c.text)))
            << s0[0] << "," << s0[1] << " " << s1[0] << "," << s1[1];
        EXPECT_TRUE((near(e0, c.text) && near(e1, c.end)) || (near(e1, c.text) && near(e0, c.end)))
            << e0[0] << "," << e0[1] << " " << e1[0] << "," << e1[1];
        ExpectPoint(note, c.text[0], c.text[1]);
    }
    EXPECT_EQ(EDITWORDS.labelPlacement, 0);
}

// Row 2 of the angled labels changes a picked label: a keyed point moves its
// text along its line (projected onto it), no data to the midpoint, typed
// text replaces the text; the label keeps its ends.
TEST_F(LabelTest, AngledLabelsChangedInPlace) {
    COMPSTATE.labelAngle = 0;
    Run(EDT_cmd_F12Option10, {Pick(0, 0), Pick(20, 0), Pick(5, 0), "AB", "!cmd"});
    const auto labels = Labels(4);
    ASSERT_EQ(labels.size(), 1u);
    const std::string label = "!loc " + std::to_string(labels[0].number) + " 5 0";
    const auto noteOf = [&](float at[2], std::string& text) {
        int lines = 0;
        for (const Stored& m : Members(labels[0].number)) {
            if (m.type == etype::note) {
                at[0] = m.reals[2], at[1] = m.reals[3];
                text = NoteText(m);
            }
            if (m.type == etype::line) ++lines;
        }
        EXPECT_EQ(lines, 2);
    };
    struct Case {
        const char* what;
        std::vector<std::string> events;
        float at[2];
        const char* text;
    };
    const Case cases[] = {
        {"a keyed point off the line", {Pick(15, 3)}, {15, 0}, "AB"},
        {"no data: the midpoint", {"!nd"}, {10, 0}, "AB"},
        {"typed text", {"XYZ"}, {10, 0}, "XYZ"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<std::string> events = {"!fk 11 2", label};
        events.insert(events.end(), c.events.begin(), c.events.end());
        events.push_back("!cmd");
        Run(EDT_cmd_F12Option10, events);
        ASSERT_EQ(Labels(4).size(), 1u) << "changed in place";
        float at[2] = {};
        std::string text;
        noteOf(at, text);
        ExpectPoint(at, c.at[0], c.at[1]);
        EXPECT_EQ(text, c.text);
    }
}

TEST_F(LabelTest, AddTextRefusesWhatIsNoLabelOfTheSubtype) {
    const float pts[6] = {0, 0, 1, 1, 1, 1};
    std::int16_t typesub[2] = {kLabelType, 1};
    std::uint32_t style[kNoteStyleValues] = {};
    ElementHandle label;
    Status err = 1;
    MS_note_StoreLabel(1, typesub, pts, style, 0, nullptr, label, err);
    ASSERT_EQ(err, 0);
    const ElementHandle line = Store(etype::line, 0, {0, 1, 0, 0, 10});
    const std::uint8_t text[4] = {'A', 0, 0, 0};
    const float params[14] = {};
    const float at[4] = {1, 1, 2, 1};
    struct Case {
        ElementHandle h;
        std::int16_t spec[2];
        Status status;
    };
    const Case cases[] = {
        {label, {kLabelType, 2}, 1},   // another subtype
        {label, {etype::note, 1}, 1},  // not a label spec
        {line, {kLabelType, 1}, 3},    // no label at all
    };
    for (const Case& c : cases) {
        std::int16_t n = 1;
        Status st = 0;
        EDT_label_AddText(1, c.h, c.spec, at, params, n, text, st);
        EXPECT_EQ(st, c.status);
    }
    EXPECT_EQ(Members(label.number).size(), 1u);  // the leader only
}

}  // namespace

namespace {

TEST_F(LabelTest, PickedLabelsGetANewText) {
    RunTextLabels({Pick(0, 0), Pick(2, 1), "AB", Pick(4, 1), "!cmd"});
    auto labels = Labels(1);
    ASSERT_EQ(labels.size(), 1u);
    const ElementHandle label{g_row, labels[0].number};
    // Picked in a new run: the typed text and a shelf end rewrite its note.
    RunTextLabels({Loc(label, 1, 0.5), "XYZ", Pick(5, 1), "!cmd"});
    labels = Labels(1);
    ASSERT_EQ(labels.size(), 1u);
    std::vector<Stored> notes;
    for (const Stored& s : Members(labels[0].number))
        if (s.type == etype::note) notes.push_back(s);
    ASSERT_EQ(notes.size(), 1u);
    EXPECT_EQ(NoteText(notes[0]), "XYZ");
    EXPECT_EQ(Elements({etype::note}).size(), 1u);

    // An angled label picked in row 2 takes a typed text.
    COMPSTATE.labelAngle = 0;
    Run(EDT_cmd_F12Option10, {Pick(0, 5), Pick(4, 5), "!nd", "OLD", "!fk 11 2", "!cmd"});
    auto angled = Labels(4);
    ASSERT_EQ(angled.size(), 1u);
    const ElementHandle a{g_row, angled[0].number};
    Run(EDT_cmd_F12Option10, {"!fk 11 2", Loc(a, 2, 5), "NEW", "!cmd"});
    std::string text;
    for (const Stored& s : Members(angled[0].number))
        if (s.type == etype::note) text = NoteText(s);
    EXPECT_EQ(text, "NEW");
}

}  // namespace

namespace {

// The preview key of the label options asks the drawing files for a drawing
// and the option goes on where it was.
int g_asked = 0;
std::int16_t CountingAsk(std::int16_t, std::uint8_t*) {
    ++g_asked;
    return 55;
}

TEST_F(LabelTest, PreviewKeyAsksForADrawingAndTheOptionGoesOn) {
    const EditServices saved = EDT_services();
    EDT_services().askDrawing = CountingAsk;
    g_asked = 0;
    RunTextLabels({"!fk 15 1", Pick(0, 0), Pick(2, 1), "!fk 15 1", "AB", Pick(4, 1), "!cmd"});
    Run(EDT_cmd_F12Option8, {Pick(1, 1), "!fk 15 1", "Q", "!cmd"});
    EDT_services() = saved;
    EXPECT_EQ(g_asked, 3);
    EXPECT_EQ(Labels(1).size(), 1u);
    EXPECT_EQ(Labels(3).size(), 1u);
    EXPECT_EQ(MSGCAT.section, 12) << "section 12 again after the preview";
    // While a picked label's text is changed, the preview key previews and
    // the change goes on with the text typed next.
    EDT_services().askDrawing = CountingAsk;
    const ElementHandle label{g_row, Labels(1)[0].number};
    RunTextLabels({Loc(label, 1, 0.5), "!fk 15 1", "XYZ", Pick(5, 1), "!cmd"});
    EDT_services() = saved;
    EXPECT_EQ(g_asked, 4);
    std::string text;
    for (const Stored& s : Members(Labels(1)[0].number))
        if (s.type == etype::note) text = NoteText(s);
    EXPECT_EQ(text, "XYZ");
}

}  // namespace

namespace {

TEST_F(LabelTest, NoDataTakesBackNothingAnotherOptionLeftPending) {
    // A break mark option 9 stored and left pending, then no data at once in
    // the text labels and in the tags.
    const std::vector<float> mark = {0, 1, 0, 0, 0.25f};
    std::vector<std::uint32_t> raw;
    for (float f : mark) raw.push_back(std::bit_cast<std::uint32_t>(f));
    std::int16_t spec[8] = {etype::composite, 7, 1, 0, 0, 0, 0, 7};
    std::uint16_t serial = 0;
    ElementHandle h;
    Status st = 0;
    MS_elem_StoreElement(spec, 5, raw.data(), serial, h, st);
    ASSERT_EQ(st, 0);
    RunTextLabels({"!nd", "!cmd"});
    Run(EDT_cmd_F12Option8, {"!nd", "!cmd"});
    EXPECT_EQ(Elements({etype::composite}, 7).size(), 1u);
}

}  // namespace
