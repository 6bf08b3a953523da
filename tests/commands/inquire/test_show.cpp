// The element read-outs called with a frame of their own: a placement 1 that
// moves, turns and scales, a placement 2 turned a quarter and a view transform
// that swaps the axes, so that every value shown is checked against the
// coordinates worked out by hand.
#include <cmath>
#include <bit>
#include <numbers>

#include "commands/inquire/show.h"
#include "session/msg.h"
#include "store/cgeom.h"
#include "store/note.h"
#include "tests/commands/construct/cmd_fixture.h"

using namespace contest;

namespace {

// Placement 1 {10, 20, 0.6, 0.8, 2}: a model point P is shown in the view at
// R^-1 (P - (10, 20)) / 2 with R the turn by (0.6, 0.8). Placement 2 {1, 2,
// 0, 1, 1} turns a quarter; the frame's rows are the axes (0, 1, 0), (0, 0, 1),
// (1, 0, 0) and its origin (5, 6, 7): model space = M^T q + origin.
const float kPl1[5] = {10, 20, 0.6f, 0.8f, 2};
const float kPl2[5] = {1, 2, 0, 1, 1};
const float kXf[12] = {0, 1, 0, 0, 0, 1, 1, 0, 0, 5, 6, 7};

class ReadOut : public CommandTest {
protected:
    void SetUp() override {
        CommandTest::SetUp();
        INQ_show_Reset();
        std::int16_t st = 0;
        SES_msg_SelectSection(16, st);
        ASSERT_EQ(st, 0);
    }
    // Queues the events, runs the read-out and returns the shown texts (runs
    // of blanks as one); the status must be the class of the last event.
    template <class F>
    std::string Run(const std::vector<std::string>& events, std::int16_t wantStatus, F&& readOut) {
        Queue(events);
        const std::size_t from = Echoed().size();
        std::int16_t status = -1;
        readOut(status);
        EXPECT_EQ(status, wantStatus);
        std::string echoed;
        for (const char ch : Echoed().substr(from)) {
            if (ch == '\n') echoed += ' ';
            if (ch != ' ' || echoed.empty() || echoed.back() != ' ') echoed += ch;
        }
        return echoed;
    }
};

void ExpectAll(const std::string& echoed, const std::vector<std::string>& texts) {
    for (const auto& t : texts) EXPECT_NE(echoed.find(t), std::string::npos) << "'" << t << "' in\n" << echoed;
}

TEST_F(ReadOut, APointInTheViewAndInModelSpace) {
    // P = (20, 20): view (5, 0) / ... = R^-1 (10, 0) / 2 = (3, -4). Through
    // placement 2: (19, 18) turned back a quarter = (18, -19), z 0; in model
    // space 18 (0, 1, 0) - 19 (0, 0, 1) + (5, 6, 7) = (5, 24, -12).
    const ElementHandle p = StoreCommitted(1, {20, 20});
    const std::string shown = Run({"!nd", "!nd", "!fk 2 1"}, EV_FKEY, [&](std::int16_t& st) {
        INQ_show_Point(p, kPl1, kPl2, kXf, st);
    });
    ExpectAll(shown, {"x 3.000E+0 y -4.000E+0", "X 5.000E+0 y 2.400E+1 z -1.200E+1"});
    EXPECT_NE(shown.find("x 3.000E+0 y -4.000E+0"), shown.rfind("x 3.000E+0 y -4.000E+0"))
        << "the first page comes again after the second";
}

TEST_F(ReadOut, PositionsOfNotesCompositesAndOthers) {
    // A note's position is payload reals 2 and 3; a marker composite (2002
    // subtype 5) adds its size real 2 over the scale; others read reals 0, 1.
    const float pos[2] = {16, 28};  // view R^-1 (6, 8) / 2 = (5, 0) ... (3 0.6 + 4 0.8, 4 0.6 - 3 0.8)
    std::uint32_t style[kNoteStyleValues] = {};
    style[1] = std::bit_cast<std::uint32_t>(1.0f);
    style[4] = std::bit_cast<std::uint32_t>(2.0f);
    ElementHandle note;
    Status err = 9;
    MS_note_StoreNote(1, pos, style, 2, reinterpret_cast<const std::uint8_t*>("AB"), note, err);
    ASSERT_EQ(err, 0);
    MS_cont_CommitOrRollback(1);
    std::int16_t spec[8] = {2002, 5, 1, 0, 0, 0, 0, 0};
    const float marker[3] = {14, 17, 7};
    ElementHandle composite;
    ASSERT_EQ(CON_cmd_StoreReals(spec, 3, marker, composite), 0);
    MS_cont_CommitOrRollback(1);
    struct Case {
        const char* what;
        ElementHandle h;
        std::vector<std::string> texts;
        bool radius;
    };
    const Case cases[] = {
        // (16, 28): d = (3, 4): view (3 0.6 + 4 0.8, 4 0.6 - 3 0.8) = (5, 0);
        // through placement 2 (15, 26) -> (26, -15): model (5, 32, -8).
        {"note", note, {"x 5.000E+0 y", "X 5.000E+0 y 3.200E+1 z -8.000E+0"}, false},
        // (14, 17): d = (2, -1.5): view (1.2 - 1.2, -0.9 - 1.6) = (0, -2.5),
        // radius 7 / 2; placement 2: (13, 15) -> (15, -13): model (5, 21, -6).
        {"marker composite", composite, {"y -2.500E+0 R 3.500E+0", "X 5.000E+0 y 2.100E+1 z -6.000E+0"}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string shown = Run({"!nd", "!fk 1 1"}, EV_FKEY, [&](std::int16_t& st) {
            INQ_show_Position(c.h, kPl1, kPl2, kXf, st);
        });
        ExpectAll(shown, c.texts);
        EXPECT_EQ(shown.find("R ") != std::string::npos, c.radius) << shown;
    }
}

TEST_F(ReadOut, AScaledTurnedLine) {
    // x = 14 from y = 20 to y = 30: normal (-1, 0), c = -14, t from 20 to 30.
    // In the view: length 10 / 2; direction 90 degrees less the placement's
    // 53.130102: 36.869898 (36 52 12), the reverse -143.130102 (-143 7 48);
    // the normal turned back (-0.6, 0.8); the distance from the view origin
    // (-14 - (-10)) / 2 = -2; start (14, 20): R^-1 (2, 0) = (1.2, -1.6); end
    // (14, 30): R^-1 (2, 5) = (5.2, 1.4).
    float line[5] = {-1, 0, -14, 20, 30};
    const std::string shown = Run({"!nd", "!nd", "!nd", "!nd", "!cmd"}, EV_COMMAND, [&](std::int16_t& st) {
        INQ_show_Line(line, kPl1, kPl2, kXf, st);
    });
    // (The message shows 36.8699 with its last three digits cut: 3.686E+1,
    // and reals below 1, as the normal's parts here, as 0.0.)
    ExpectAll(shown, {"Length 5.000E+0 Dir 3.686E+1 Rev -1.431E+2", "Length 5.000E+0 Dir 36 52 12 Rev -143 7 48",
                      "nx 0.0 ny 0.0 Off 0 -2.000E+0", "Sx 1.200E+0 Sy -1.600E+0", "Ex 5.200E+0 Ey 1.400E+0"});
    EXPECT_FLOAT_EQ(LASTVALUES.length, 5);
    EXPECT_NEAR(LASTVALUES.angle, std::numbers::pi / 2, 1e-6) << "the model direction";
    // Along the placement's own direction (0.6, 0.8) from (10, 20), 10 long:
    // normal (-0.8, 0.6), c = 4 + ... = -8 + 12 = 4, t from 22 to 32. In the
    // view it runs along x: the normal turned back is (0, 1), direction 0
    // (reverse 180), the distance from the view origin 0.
    float along[5] = {-0.8f, 0.6f, 4, 22, 32};
    const std::string second = Run({"!nd", "!nd", "!cmd"}, EV_COMMAND, [&](std::int16_t& st) {
        INQ_show_Line(along, kPl1, kPl2, kXf, st);
    });
    ExpectAll(second, {"Length 5.000E+0", "Rev 180 0 0", "ny 1.000E+0"});
}

TEST_F(ReadOut, ACircleInAScaledView) {
    // Centre (20, 20) -> (3, -4), radius 6 -> 3, from 90 to 180 degrees: arc
    // 1.5 pi; start (20, 26): d = (5, 3) -> (3 + 2.4, 1.8 - 4) = (5.4, -2.2);
    // end (14, 20): d = (2, 0) -> (1.2, -1.6).
    const ElementHandle c = StoreCommitted(3, {20, 20, 6, static_cast<float>(std::numbers::pi / 2),
                                               static_cast<float>(std::numbers::pi)});
    const std::string shown = Run({"!nd", "!nd", "!nd", "!cmd"}, EV_COMMAND, [&](std::int16_t& st) {
        INQ_show_Circle(c, kPl1, kPl2, kXf, st);
    });
    ExpectAll(shown, {"x 3.000E+0 y -4.000E+0 R 3.000E+0", "From 90 0 0 To 180 0 0 Arc 4.712E+0",
                      "Sx 5.400E+0 Sy -2.200E+0", "Ex 1.200E+0 Ey -1.600E+0"});
    EXPECT_FLOAT_EQ(LASTVALUES.radius, 3);
}

TEST_F(ReadOut, AViewsPlacementMatrixAndOrigin) {
    // The read-out shows placement 1 and the transform as they are (the
    // message shows reals below 1 as 0.0: the placement is not turned and
    // the matrix holds larger values). The origin (10, 20) through placement
    // 2: (9, 18) -> (18, -9); through the matrix 18 (2, 3, 4) - 9 (5, 6, 7) +
    // (11, 12, 13) = (2, 12, 22).
    const float pl1[5] = {10, 20, 1, 0, 2};
    const float xf[12] = {2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13};
    const std::string shown = Run({"!nd", "!nd", "!nd", "!nd", "!nd", "!nd", "!cmd"}, EV_COMMAND,
                                  [&](std::int16_t& st) { INQ_show_View(pl1, kPl2, xf, st); });
    ExpectAll(shown, {"x 1.000E+1 y 2.000E+1 view placement", "nx 1.000E+0 ny 0.000E+0 Scale 2.000E+0",
                      "X 2.000E+0 y 1.200E+1 z 2.200E+1", "m 2.000E+0 m 3.000E+0 m 4.000E+0 matrix row 1",
                      "m 5.000E+0 m 6.000E+0 m 7.000E+0 matrix row 2", "m 8.000E+0 m 9.000E+0 m 1.000E+1 matrix row 3",
                      "o 1.100E+1 o 1.200E+1 o 1.300E+1 view origin"});
}

TEST_F(ReadOut, AReferencePointAtTheCentreOfFourPoints) {
    // A 2002 subtype 6 element: four points after real 0; the temporary
    // point is their mean.
    std::int16_t spec[8] = {2002, 6, 1, 0, 0, 0, 0, 0};
    const float four[9] = {0, 0, 0, 8, 0, 8, 6, 0, 6};
    ElementHandle h;
    ASSERT_EQ(CON_cmd_StoreReals(spec, 9, four, h), 0);
    ElementHandle point;
    std::int16_t status = -1;
    INQ_show_MakeReferencePoint(h, h, point, status);
    EXPECT_EQ(status, 0);
    ASSERT_NE(point.number, 0);
    const auto points = AllOf({1});
    ASSERT_EQ(points.size(), 1u);
    ExpectReals(points[0].reals, {4, 3}, "the mean of the four corners");
    // Any other element: no point, status 0.
    const ElementHandle line = StoreCommitted(2, LineThrough(0, 0, 1, 0));
    INQ_show_MakeReferencePoint(line, line, point, status);
    EXPECT_EQ(point.number, 0);
    EXPECT_EQ(status, 0);
    EXPECT_EQ(AllOf({1}).size(), 1u);
}

TEST_F(ReadOut, AnEllipticArcsCentreAxesEndsAndAngles) {
    // Centre (20, 20), axes (12, 0) and (0, 4) turned by nothing, from 0 to
    // 90 degrees: in the view the centre (3, -4), the semi-axes 6 and 2, the
    // start (32, 20): R^-1 (11, 0) = (6.6, -8.8), the end (20, 24): R^-1 (5, 2)
    // = (4.6, -2.8); the angles from the first axis 0 and 90, the axis at 0.
    const float def[8] = {20, 20, 12, 0, 0, 4, 0, static_cast<float>(std::numbers::pi / 2)};
    ElementHandle h;
    Status err = 9;
    CON_geom_StoreCurve(def, h, err);
    ASSERT_EQ(err, 0);
    const std::string shown = Run({"!nd", "!nd", "!nd", "!nd", "!cmd"}, EV_COMMAND, [&](std::int16_t& st) {
        INQ_show_ConicArc(h, kPl1, kPl2, kXf, st);
    });
    ExpectAll(shown, {"x 3.000E+0 y -4.000E+0", "Axis a 6.000E+0 Axis b 2.000E+0", "Sx 6.600E+0 Sy -8.800E+0",
                      "Ex 4.600E+0 Ey -2.800E+0", "From 0 0 0 To 90 0 0 Axis 0 0 0"});
    EXPECT_NEAR(LASTVALUES.axisA, 6, 1e-4);
    EXPECT_NEAR(LASTVALUES.axisB, 2, 1e-4);
    // Anything but a conic arc: message 47 and a wait for a command.
    const ElementHandle line = StoreCommitted(2, LineThrough(0, 0, 1, 0));
    const std::string failed = Run({"!nd", "!cmd"}, EV_COMMAND, [&](std::int16_t& st) {
        INQ_show_ConicArc(line, kPl1, kPl2, kXf, st);
    });
    ExpectAll(failed, {"Not possible with these elements"});
    EXPECT_EQ(failed.find("Axis a"), std::string::npos);
}

TEST_F(ReadOut, ALabelsCircleShownOnce) {
    // A 3018 subtype 2 label whose first other member is a circle about
    // (20, 20) of radius 6: the centre (3, -4) and the radius 3, one wait.
    const ElementHandle circle = StoreCommitted(3, {20, 20, 6, 0, kFullCircle});
    const ElementHandle label = storeReals(3018, 2, {wordBits(1, circle.number)});
    const std::string shown = Run({"!fk 2 2"}, EV_FKEY, [&](std::int16_t& st) {
        INQ_show_LabelCircle(label, kPl1, kPl2, kXf, st);
    });
    ExpectAll(shown, {"x 3.000E+0 y -4.000E+0 R 3.000E+0"});
}

}  // namespace
