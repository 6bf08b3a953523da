// Command 7 on queued events: what the command asks and answers, the menus,
// the refusals and the messages of a worker that changed nothing, with
// every element left as it was.
#include "tests/commands/construct/cmd_fixture.h"

#include "commands/construct/trim.h"
#include "store/payload.h"
#include "store/sel.h"

using namespace contest;
namespace pl = ms::payload;

namespace {

// Fixture that resets the command before each test and runs it on a list of queued events. The
// status starts at 0, so the 1 that the tests expect must come from the command.
class Trim : public CommandTest {
protected:
    void SetUp() override {
        CommandTest::SetUp();
        CON_trim_Reset();
    }
    static std::int16_t Run(const std::vector<std::string>& events) {
        Queue(events);
        std::int16_t status = 0;
        CON_cmd_F7Trim(status);
        return status;
    }
};

TEST_F(Trim, AnEmptySelectionShowsItsMenuAndRowThreeSaysSo) {
    const ElementHandle line = StoreCommitted(2, LineThrough(0, 0, 10, 0));
    const std::vector<float> before = pl::all(line);
    EXPECT_EQ(Run({"!fk 4 3", "!cmd"}), 1);
    EXPECT_TRUE(Shown("prompt 2: /Single/Repeat/Selection: none/"));
    EXPECT_TRUE(Shown("Nothing is selected"));
    // The stored reals are compared exactly, without a tolerance, so even a rewrite that only
    // rounds differently would show.
    EXPECT_EQ(pl::all(line), before);
}

TEST_F(Trim, AWorkerThatChangesNothingIsAnsweredWithItsMessage) {
    const ElementHandle line = StoreCommitted(2, LineThrough(0, 0, 10, 0));
    const ElementHandle note = StoreCommitted(1000, {1, 0, 5, 5, 1, 0, 0, 0, 0, 0});
    const ElementHandle poly = StoreCommitted(21, {2, 0, 3, 5, 3});
    const std::vector<float> before = pl::all(line);
    struct Case {
        const char* what;
        std::vector<std::string> events;
        const char* message;
    };
    // A null message means that no text is checked for that row. In the last row the pick lies 0.1
    // from the line's start at (0, 0), too close for the gap to fit on the line, and the command
    // refuses instead of shortening it.
    const Case cases[] = {
        {"a cut at a position on the line, then no data takes it back", {"!loc " + Num(line) + " 4 0", "!nd", "!cmd"},
         nullptr},
        {"a note cannot be cut", {"!loc " + Num(note) + " 5 5", "!cmd"}, "This element cannot be cut"},
        {"a polyline keeps its extent", {"!fk 1 3", "!loc " + Num(poly) + " 1 3", "!cmd"},
         "This element cannot be cut"},
        {"divide with the gap past the line's start", {"!fk 1 2", "!loc " + Num(line) + " 0.1 0", "!cmd"},
         "This element cannot be changed so"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Two rows expect the same text, so the echo is started again for each case to keep an
        // earlier answer from satisfying a later check.
        ASSERT_TRUE(echo_.Start());
        EXPECT_EQ(Run(c.events), 1);
        if (c.message) {
            EXPECT_TRUE(Shown(c.message)) << Echoed();
        }
        // All the cases share this line, so it is compared after each one, also when the pick was
        // on the note or the polyline.
        EXPECT_EQ(pl::all(line), before) << "unchanged";
    }
}

}  // namespace
