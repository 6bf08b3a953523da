/*
 * Checks how lines of an event script become input items, first one line at a time and then as a
 * whole stream. Parsed items are turned into one text form by Describe, so that a table can state
 * the expected result beside each line. The stream tests then read through EventScript, where
 * comments, blank lines and bad lines are passed over inside Next, and bad ones are reported to a
 * diagnostics stream under their line number.
 */
#include "platform/evscript.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

namespace {

// The order of the tests matters: a message, an answer and a snapshot are each recognised by their
// own field, and only then is the event looked at. An item with several of these set would be
// described by the first alone.
std::string Describe(const GwInputItem& item) {
    std::ostringstream out;
    if (item.isMessage) {
        const GwMessage& m = item.message;
        out << "msg " << m.message << " " << m.wParam << " " << m.lParam;
        if (m.message == GW_MSG_DROP) out << " " << m.drop.x << " " << m.drop.y << " [" << m.drop.file << "]";
        return out.str();
    }
    if (item.answer != 0) return "answer " + std::to_string(item.answer);
    if (!item.snapshot.empty()) return "snapshot [" + item.snapshot + "]";
    const GwEvent& e = item.event;
    // A click borrows the event's point but carries its own button number, so it has to be caught
    // before the event class is printed.
    if (item.click != 0) {
        out << "click " << e.x << " " << e.y << " " << item.click;
        return out.str();
    }
    out << e.eventClass;
    // A select line's first two numbers are the point and its next six the device values, so "1 2
    // 3 4 5 6 7 8" prints x, y and then device.
    if (e.eventClass == GW_CLASS_LOCATOR || e.eventClass == GW_CLASS_SELECT) {
        out << " " << e.x << " " << e.y;
        if (e.eventClass == GW_CLASS_SELECT)
            for (float d : e.device) out << " " << d;
        out << " " << e.button << " " << e.value;
        // Converted to int so that each byte prints as a number, not as a character.
        for (auto b : e.data) out << " " << int(b);
    } else if (e.eventClass == GW_CLASS_STRING) {
        // The length is printed as well, which makes blanks countable: "hello  world " is 5 + 2 +
        // 5 + 1 = 13.
        out << " " << e.text.size() << " [" << e.text << "]";
    } else {
        // The remaining classes carry just a name; key, wheel and drag lines all arrive here as
        // class "button".
        out << " [" << e.name << "]";
    }
    return out.str();
}

TEST(EvScript, ParsesEachLineKind) {
    struct Case {
        const char* line;
        int status;
        const char* item;  // Describe() of the item, or a part of the error text
    };
    // A size message packs height above width: 600 * 65536 + 800 = 39322400. After "string", one
    // blank separates and one leading backslash is dropped, which is how a text can begin with
    // blanks or with a backslash. Strings, snapshot names and dropped file names run to the end of
    // the line, blanks included. Wheel and drag points round to the nearest pixel, so 300.5
    // becomes 301. Line kinds and button letters are case-sensitive, and a data word must fit 32
    // bits, so 0x100000000 is refused.
    const Case cases[] = {
        {"locator 10.5 -20 ^ 3", GW_OK, "locator 10.5 -20 ^ 3"},
        {"  locator\t1 2 * 0\r", GW_OK, "locator 1 2 * 0"},
        {"select 1 2 3 4 5 6 7 8 v 1", GW_OK, "select 1 2 3 4 5 6 7 8 v 1"},
        // Words are stored little-endian; negative words in two's complement.
        {"select 0 0 0 0 0 0 0 0 O 2 0x4010002 -1", GW_OK,
         "select 0 0 0 0 0 0 0 0 O 2 2 0 1 4 255 255 255 255"},
        {"string hello  world ", GW_OK, "string 13 [hello  world ]"},
        {"string \\  two blanks", GW_OK, "string 12 [  two blanks]"},
        {"string \\\\server", GW_OK, "string 7 [\\server]"},
        {"string", GW_OK, "string 0 []"},
        {"key f5", GW_OK, "button [f5]"},
        {"special fitmenu", GW_OK, "special [fitmenu]"},
        {"window 45", GW_OK, "window [45]"},
        {"create", GW_OK, "msg 1 0 0"},
        {"size 800 600", GW_OK, "msg 2 0 39322400"},
        {"size 800 600 min", GW_OK, "msg 2 1 39322400"},
        {"close", GW_OK, "msg 3 0 0"},
        {"command 2001", GW_OK, "msg 4 2001 0"},
        {"answer yes", GW_OK, "answer 3"},
        {"answer cancel", GW_OK, "answer 2"},
        {"answer retry", GW_OK, "answer 5"},
        {"answer maybe", GW_BAD_ARG, "bad answer"},
        {"answer", GW_BAD_ARG, "missing fields"},
        {"snapshot C:\\shots\\my screen.png ", GW_OK, "snapshot [C:\\shots\\my screen.png ]"},
        {"snapshot", GW_BAD_ARG, "missing fields"},
        {"click 812 143.5", GW_OK, "click 812 143.5 1"},
        {"click 0 0 3", GW_OK, "click 0 0 3"},
        {"click 1 2 0x2", GW_BAD_ARG, "bad number"},
        {"click 1", GW_BAD_ARG, "missing fields, expected: click X Y [BUTTON]"},
        {"click 1 2 1 1", GW_BAD_ARG, "too many fields"},
        {"click 1 2 4", GW_BAD_ARG, "out of range '4'"},
        {"click 1 2 0", GW_BAD_ARG, "out of range"},
        {"click 1 y", GW_BAD_ARG, "bad number 'y'"},
        {"click inf 2", GW_BAD_ARG, "bad number"},
        {"drop 5 6 C:\\a dir\\x.dwg", GW_OK, "msg 5 0 0 5 6 [C:\\a dir\\x.dwg]"},
        // The view keys of the wheel and of a drag, points rounded to pixels.
        {"wheel 800.4 299.6 in", GW_OK, "button [zoom in 800 300]"},
        {"wheel 10 20 out", GW_OK, "button [zoom out 10 20]"},
        {"drag 600 400 300.5 410", GW_OK, "button [pan 600 400 301 410]"},
        {"key fit", GW_OK, "button [fit]"},
        {"wheel 1 2 up", GW_BAD_ARG, "the wheel turns in or out, not 'up'"},
        {"wheel 1 2", GW_BAD_ARG, "missing fields, expected: wheel X Y in|out"},
        {"drag 1 2 3", GW_BAD_ARG, "missing fields, expected: drag X0 Y0 X1 Y1"},
        {"drag 1 2 3 y", GW_BAD_ARG, "bad number 'y'"},
        {"", GW_NO_INPUT, ""},
        {"   \t ", GW_NO_INPUT, ""},
        {"# locator 1 2 v 1", GW_NO_INPUT, ""},
        {"  #comment", GW_NO_INPUT, ""},
        {"locator 1 2 v", GW_BAD_ARG, "missing fields"},
        {"locator 1 2 v 1 9", GW_BAD_ARG, "too many fields"},
        {"locator x 2 v 1", GW_BAD_ARG, "bad number 'x'"},
        {"locator 1e40 2 v 1", GW_BAD_ARG, "bad number"},
        {"locator nan 2 v 1", GW_BAD_ARG, "bad number"},
        {"locator 1 2 V 1", GW_BAD_ARG, "bad button 'V'"},
        {"locator 1 2 v 99999999999", GW_BAD_ARG, "out of range"},
        {"locator 1 2 v 1.5", GW_BAD_ARG, "bad number"},
        {"select 1 2 3 4 5 6 7 8 v", GW_BAD_ARG, "missing fields"},
        {"select 0 0 0 0 0 0 0 0 v 1 0x100000000", GW_BAD_ARG, "out of range"},
        {"select 0 0 0 0 0 0 0 0 v 1 0xZZ", GW_BAD_ARG, "bad number"},
        {"key", GW_BAD_ARG, "missing fields"},
        {"key f5 f6", GW_BAD_ARG, "too many fields"},
        {"size 70000 1", GW_BAD_ARG, "out of range"},
        {"size 1 2 max", GW_BAD_ARG, "bad size state"},
        {"close now", GW_BAD_ARG, "too many fields"},
        {"command", GW_BAD_ARG, "missing fields"},
        {"drop 1 2", GW_BAD_ARG, "missing fields"},
        {"drop 1 y file", GW_BAD_ARG, "bad number 'y'"},
        {"Locator 1 2 v 1", GW_BAD_ARG, "unknown line kind 'Locator'"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        GwInputItem item;
        std::string error;
        // A wrong status ends the whole test, since the item or error text compared below would
        // then mean nothing.
        ASSERT_EQ(GW_evscript_ParseLine(c.line, item, error), c.status) << error;
        if (c.status == GW_OK) {
            EXPECT_EQ(Describe(item), c.item);
        } else if (c.status == GW_BAD_ARG) {
            EXPECT_NE(error.find(c.item), std::string::npos) << error;
            // A refused line must leave no half-filled item: "click 1 2 4" has a good point, yet
            // click stays 0.
            EXPECT_TRUE(item.event.eventClass.empty());
            EXPECT_EQ(item.click, 0);
        }
    }
}

TEST(EvScript, SkipsBadLinesNamingTheirNumbersAndEndsCleanly) {
    std::string text =
        "# header\n"
        "locator 1 2 v 1\n"
        "\n"
        "locator 1 2 v\n"               // line 4: missing value
        "string " + std::string(GW_SCRIPT_LINE_MAX, 'x') + "\n"  // line 5: too long
        "key enter\n"
        "select 1 2 3\n"                // line 7
        "close";                        // last line without a newline
    // The script takes ownership of the stream; the name given here is what its diagnostics begin
    // with.
    EventScript script(std::make_unique<std::istringstream>(text), "t.evs");
    std::ostringstream diag;
    // Set before the first Next, because bad lines are reported while they are being read.
    script.SetDiagnostics(&diag);

    std::vector<std::string> got;
    // One item serves every call, so Next has to clear what the line before left in it.
    GwInputItem item;
    while (script.Next(item) == GW_OK) got.push_back(Describe(item));
    EXPECT_EQ(got, (std::vector<std::string>{"locator 1 2 v 1", "button [enter]", "msg 3 0 0"}));
    // Skipped lines count as well, and so does the last one without a newline; otherwise the
    // reported numbers would not match the file.
    EXPECT_EQ(script.LineNumber(), 8);
    EXPECT_EQ(script.Next(item), GW_NO_INPUT);  // stays at the end
    // Reaching the end also clears the item, so the last event cannot be taken twice.
    EXPECT_TRUE(item.event.eventClass.empty());

    const std::string d = diag.str();
    EXPECT_NE(d.find("t.evs:4: missing fields"), std::string::npos) << d;
    EXPECT_NE(d.find("t.evs:5: line longer than 8192 characters"), std::string::npos) << d;
    EXPECT_NE(d.find("t.evs:7: missing fields"), std::string::npos) << d;
    EXPECT_LT(d.size(), 600u);  // the long line is not echoed
}

TEST(EvScript, LongestAcceptedLineAndMissingFile) {
    // A 300-character string (longer than a caller's 256) passes through whole.
    const std::string text = "string " + std::string(300, 'a') + "\n";
    EventScript script(std::make_unique<std::istringstream>(text), "s");
    GwInputItem item;
    ASSERT_EQ(script.Next(item), GW_OK);
    EXPECT_EQ(item.event.text.size(), 300u);

    // A file that cannot be opened gives a null pointer, which the caller has to test before
    // calling Next.
    EXPECT_EQ(EventScript::Open("/nonexistent/dir/x.evs"), nullptr);
}

}  // namespace
