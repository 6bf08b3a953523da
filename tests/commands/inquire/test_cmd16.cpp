// The geometry inquiry (command 16) on queued events: the read-outs of the
// picked elements page by page, the distance and angle between two picks
// and their temporary elements, and the option keys of the top.
#include <cmath>
#include <numbers>

#include "commands/inquire/cmd16.h"
#include "commands/inquire/show.h"
#include "tests/commands/construct/cmd_fixture.h"

using namespace contest;

namespace {

class Inquiry : public CommandTest {
protected:
    void SetUp() override {
        CommandTest::SetUp();
        INQ_show_Reset();
    }
    // Runs command 16 over the events (a command selection is appended)
    // and returns what the message lines showed.
    std::string Run(std::vector<std::string> events) {
        events.push_back("!cmd");
        Queue(events);
        const std::size_t from = Echoed().size();
        std::int16_t status = 0;
        INQ_fn16_Command(status, 0);
        EXPECT_EQ(status, 1);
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

TEST_F(Inquiry, LineReadOutPages) {
    // (0, 0) to (3, 4): length 5 along 53.13 degrees, the reverse direction
    // half a turn back; every no data turns a page and the last one wraps.
    const ElementHandle line = StoreCommitted(2, LineThrough(0, 0, 3, 4));
    const std::string shown = Run({"!loc " + Num(line) + " 1 1", "!nd", "!nd", "!nd", "!nd", "!nd"});
    ExpectAll(shown, {"Length 5.000E+0 Dir 5.313E+1 Rev -1.268E+2", "Dir 53 7 48 Rev -126 52 12",
                      "Sx 0.000E+0 Sy 0.000E+0", "Ex 3.000E+0 Ey 4.000E+0"});
    EXPECT_NE(shown.find("Length 5.000E+0 Dir 5.313E+1"), shown.rfind("Length 5.000E+0 Dir 5.313E+1"))
        << "the first page comes again after the fifth";
    EXPECT_FLOAT_EQ(LASTVALUES.length, 5);
    EXPECT_NEAR(LASTVALUES.angle, std::atan2(4.0, 3.0), 1e-6);
}

TEST_F(Inquiry, CircleReadOut) {
    // A full circle ends at 360 degrees, not at 0; a quarter arc shows its
    // own ends and arc length.
    struct Case { const char* what; std::vector<float> circle; std::vector<std::string> texts; float radius; };
    const Case cases[] = {
        {"full circle", {5, 5, 2, 0, kFullCircle},
         {"x 5.000E+0 y 5.000E+0 R 2.000E+0", "From 0 0 0 To 360 0 0 Arc 1.256E+1"}, 2},
        {"quarter", {0, 0, 10, 0, static_cast<float>(std::numbers::pi / 2)},
         {"R 1.000E+1", "From 0 0 0 To 90 0 0 Arc 1.570E+1", "Sx 1.000E+1 Sy 0.000E+0", "Ex 0.0 Ey 1.000E+1"}, 10},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const ElementHandle h = StoreCommitted(3, c.circle);
        ExpectAll(Run({"!loc " + Num(h) + " 1 1", "!nd", "!nd", "!nd"}), c.texts);
        EXPECT_FLOAT_EQ(LASTVALUES.radius, c.radius);
    }
}

TEST_F(Inquiry, CurvePointAlongATypedDirection) {
    // One plain span from (0, 0) leaving along x and arriving at (2, 2)
    // along y: it runs at 45 degrees somewhere inside. The typed direction
    // finds that point, shows its tangent angle and curvature, and the
    // temporary tangent line goes with the read-out.
    const ElementHandle curve = storeReals(15, 0, curvePayload({{0, 0, 3, 0, 0, 3, 2, 2}}));
    MS_cont_CommitOrRollback(1);
    const std::string shown = Run({"!loc " + Num(curve) + " 1 1", "45", "!nd", "!nd"});
    ExpectAll(shown, {"Length", "Tan 4.500E+1 Tan 45 0 0 Rad"});
    EXPECT_EQ(shown.find("Offset"), std::string::npos) << "a curve without offset shows none";
    EXPECT_TRUE(AllOf({2}).empty());
}

TEST_F(Inquiry, PolylineReadOutAndHostileCounts) {
    // (0, 0), (4, 0), (4, 3): two segments, 7 long; the pages of segment 2
    // show its start and its length.
    const ElementHandle poly = StoreCommitted(21, {3, 0, 0, 4, 0, 4, 3});
    ExpectAll(Run({"!loc " + Num(poly) + " 4 1", "!nd", "!nd", "!nd", "!nd"}),
              {"Segments 2 Total 7.000E+0", "x 0.000E+0 y 0.000E+0 Segment 1", "Length 4.000E+0 Segment 1",
               "x 4.000E+0 y 0.000E+0 Segment 2", "Length 3.000E+0 Segment 2"});
    // One point: no segments, and no data keeps showing the summary.
    const ElementHandle one = StoreCommitted(21, {1, 2, 3});
    const std::string single = Run({"!loc " + Num(one) + " 2 3", "!nd", "!nd"});
    EXPECT_NE(single.find("Segments 0"), single.rfind("Segments 0"));
    EXPECT_EQ(single.find("Segment 1"), std::string::npos);
    // A count the payload does not hold (1000 points in five reals) or a
    // negative one is refused before any point is read.
    for (const float count : {1000.0f, -3.0f, 2.6f}) {
        SCOPED_TRACE(count);
        const ElementHandle bad = StoreCommitted(21, {count, 0, 0, 1, 1});
        const std::string shown = Run({"!loc " + Num(bad) + " 0 0"});
        EXPECT_NE(shown.find("Not possible"), std::string::npos) << shown;
        EXPECT_EQ(shown.find("Segments"), std::string::npos);
    }
}

TEST_F(Inquiry, DistancesAndAnglesBetweenTwoPicks) {
    const ElementHandle low = StoreCommitted(2, LineThrough(0, 0, 10, 0));
    const ElementHandle high = StoreCommitted(2, LineThrough(0, 2, 10, 2));
    const ElementHandle upright = StoreCommitted(2, LineThrough(3, -5, 3, 5));
    // A pick ends the read-out of the element before and is the next one.
    // Two parallel lines 2 apart: the distance and its parts; two crossing
    // at right angles: the crossing and 90 degrees.
    ExpectAll(Run({"!loc " + Num(low) + " 1 0", "!loc " + Num(high) + " 1 2", "!fk 2 1"}),
              {"Dist 2.000E+0 dx 0.000E+0 dy 2.000E+0"});
    ExpectAll(Run({"!loc " + Num(low) + " 1 0", "!loc " + Num(upright) + " 3 1", "!fk 2 1"}),
              {"x 3.000E+0 y 0.000E+0 Angle 9.000E+1"});
    // The temporary line and point went with the next event.
    EXPECT_EQ(AllOf({1, 2}).size(), 3u);
    // One pick, or the same element twice: nothing to measure.
    for (const auto& events : std::vector<std::vector<std::string>>{
             {"!loc " + Num(low) + " 1 0", "!fk 2 1"},
             {"!loc " + Num(low) + " 1 0", "!loc " + Num(low) + " 2 0", "!fk 2 1"},
             {"!fk 2 1"}}) {
        const std::string shown = Run(events);
        EXPECT_NE(shown.find("Not possible"), std::string::npos) << shown;
        EXPECT_EQ(shown.find("Dist "), std::string::npos) << shown;
    }
}

TEST_F(Inquiry, OptionKeys) {
    // Keys of groups 1 and 4 choose the option: the region option asks for
    // a figure, the body option for the density; a key number past
    // the options (or of another group) runs the element inquiry and waits
    // again, so the queued command still ends the run.
    EXPECT_NE(Run({"!fk 1 2"}).find("Pick an element of a region"), std::string::npos);
    EXPECT_NE(Run({"!fk 4 3"}).find("Type the density"), std::string::npos);
    for (const char* key : {"!fk 1 7", "!fk 4 9", "!fk 3 1", "!fk 1 1"}) {
        SCOPED_TRACE(key);
        EXPECT_EQ(Run({key}).find("not available yet"), std::string::npos);
        EXPECT_EQ(INQ_fn16_CurrentOption(), 1);
    }
}

}  // namespace
