// Item records: nesting refused for cycles and past nine levels, the
// members of nested (and cyclic) records selected, stepping with wrap, and
// option 5 on queued events: records made from the selection and from new
// elements, deleted, emptied through the member editing, and finished.
#include "commands/annotate/rec.h"

#include <gtest/gtest.h>

#include "store/sel.h"
#include "tests/commands/annotate/rec_fixture.h"
#include "tests/support/returns.h"

namespace {

using rectest::RecordTest;
using Records = RecordTest;

std::vector<ElementHandle> selected() {
    std::vector<ElementHandle> out;
    ElementHandle restart, s;
    for (MS_sel_NextSelected(restart, s); s.number != 0; MS_sel_NextSelected(restart, s)) {
        restart = s;
        out.push_back(s);
    }
    return out;
}

bool contains(const std::vector<ElementHandle>& v, const ElementHandle& h) {
    return std::find(v.begin(), v.end(), h) != v.end();
}

TEST_F(Records, NestingIsRefusedForCyclesAndPastNineLevels) {
    // r[0] holds r[1], which holds r[2] ... r[9]: ten levels.
    std::vector<ElementHandle> r(10);
    r[9] = record("R9", {line(9)});
    for (int i = 8; i >= 0; --i) r[static_cast<std::size_t>(i)] = record("R" + std::to_string(i), {r[static_cast<std::size_t>(i + 1)]});
    const ElementHandle top = record("TOP", {line(20)});
    std::int16_t status = 9, depth = 0;
    ANN_rec_CheckNesting(status, top, r[1], depth);
    EXPECT_EQ(status, 0) << "nine levels below r[1] with top: nine in all";
    EXPECT_EQ(depth, 9);
    ANN_rec_CheckNesting(status, top, r[0], depth);
    EXPECT_EQ(status, 2) << "ten levels";
    ANN_rec_CheckNesting(status, r[5], r[5], depth);
    EXPECT_EQ(status, 1) << "itself";
    ANN_rec_CheckNesting(status, r[7], r[2], depth);
    EXPECT_EQ(status, 1) << "r[2] holds r[7] five levels down";
    ANN_rec_CheckNesting(status, r[2], r[7], depth);
    EXPECT_EQ(status, 1) << "already nested in it";
}

TEST_F(Records, SelectingMembersTakesTheDrawingElementsOfNestedRecords) {
    const ElementHandle a = line(1), b = line(2), c = line(3);
    const ElementHandle inner = record("INNER", {b});
    const ElementHandle deep = record("DEEP", {c});
    const ElementHandle middle = record("MIDDLE", {deep, inner});
    ITEMRECORDS.current = record("OUTER", {a, middle});
    ANN_rec_SelectRecordMembers();
    const std::vector<ElementHandle> s = selected();
    EXPECT_EQ(s.size(), 3u);
    for (const ElementHandle& h : {a, b, c}) EXPECT_TRUE(contains(s, h)) << h.number;
    for (const ElementHandle& h : {inner, deep, middle}) EXPECT_FALSE(contains(s, h)) << "a record " << h.number;

    // A damaged drawing: two records that hold each other.
    const ElementHandle x = line(4), y = line(5);
    const ElementHandle r1 = record("C1", {x});
    const ElementHandle r2 = record("C2", {y, r1});
    const ElementHandle one[2] = {r2, {}};
    Status st = 9;
    MS_memb_SetMembers(r1, 1, 1, one, st);
    ASSERT_EQ(st, 0);
    ITEMRECORDS.current = r1;
    ANN_rec_SelectRecordMembers();
    const std::vector<ElementHandle> cyc = selected();
    EXPECT_EQ(cyc.size(), 2u);
    EXPECT_TRUE(contains(cyc, x));
    EXPECT_TRUE(contains(cyc, y));
}

TEST_F(Records, SteppingWrapsBothWays) {
    const ElementHandle r1 = record("ONE", {line(1)}), r2 = record("TWO", {line(2)}), r3 = record("THREE", {line(3)});
    part(kTagPartSubtype, {line(4)});  // a numbered item is no record
    ITEMRECORDS.current = r3;
    ANN_rec_Step(0, 1);
    EXPECT_EQ(ITEMRECORDS.current, r1);
    ANN_rec_Step(0, 2);
    EXPECT_EQ(ITEMRECORDS.current, r3);
    ANN_rec_Step(0, 2);
    EXPECT_EQ(ITEMRECORDS.current, r2);
    EXPECT_EQ(std::string(ITEMRECORDS.name, 3), "TWO");
    EXPECT_EQ(ITEMRECORDS.plain, 1);
}

TEST_F(Records, ARecordOfTheSelectionOfTheSecondKindIsProtected) {
    const ElementHandle a = line(1), b = line(2);
    MS_sel_AddElement(a);
    MS_sel_AddElement(b);
    // No record yet: the option starts with sub-option 3.
    EXPECT_EQ(Option({"assem", "FRAME", "!cmd"}), EV_COMMAND);
    const ElementHandle r = ITEMRECORDS.current;
    ASSERT_TRUE(ANN_rec_IsRecord(r));
    EXPECT_EQ(members(r), (std::vector<ElementHandle>{a, b}));
    EXPECT_EQ(subtype(r), 1);
    for (const ElementHandle& h : {r, a, b}) EXPECT_TRUE(ANN_item_IsProtected(h)) << h.number;
    ElementHandle found;
    MS_item_FindByName("FRAME               ", found);
    EXPECT_EQ(found, r);
    EXPECT_TRUE(selected().empty());

    // The same name again is refused; a name with the forbidden character too.
    MS_sel_AddElement(line(3));
    EXPECT_EQ(Option({"!fk 10 3", "PART", "FRAME", "BAD*NAME", "!cmd"}), EV_COMMAND);
    const std::string shown = Echoed();
    EXPECT_NE(shown.find("Another record already has this name"), std::string::npos);
    EXPECT_NE(shown.find("may not hold the character"), std::string::npos);
    EXPECT_EQ(ITEMRECORDS.current, r) << "no second record";
}

TEST_F(Records, ARecordOfTheElementsDrawnAfterTheBookmarks) {
    const ElementHandle before = line(1);
    // Sub-option 2 chosen at sub-option 3's kind prompt; the operator leaves
    // at the name prompt to draw.
    EXPECT_EQ(Option({"!fk 10 2", "P", "!cmd"}), EV_COMMAND);
    EXPECT_EQ(ITEMRECORDS.pending, 1);
    const ElementHandle a = line(2), n = note("LABEL", 3);
    EXPECT_EQ(Option({"NEWPART", "!cmd"}), EV_COMMAND) << "resumed in the same container";
    const ElementHandle r = ITEMRECORDS.current;
    ASSERT_TRUE(ANN_rec_IsRecord(r));
    const std::vector<ElementHandle> m = members(r);
    EXPECT_TRUE(contains(m, a));
    EXPECT_TRUE(contains(m, n));
    EXPECT_FALSE(contains(m, before));
    EXPECT_EQ(m.size(), 2u);
    EXPECT_EQ(subtype(r), 0) << "the first kind";
    EXPECT_FALSE(ANN_item_IsProtected(a));
    EXPECT_EQ(ITEMRECORDS.pending, 0);
    for (const ElementHandle& b : ITEMRECORDS.bookmarks) EXPECT_EQ(b.number, 0);
    // The bookmarks are gone from the model.
    for (std::uint16_t i = 1; i < CURMODEL.header.elementLimit; ++i) {
        std::int16_t t = 0, s = 0, f = 0, l = 0;
        MS_elem_GetType({static_cast<std::uint16_t>(mainRow), i}, t, s, f, l);
        for (int bookmark : {991, 992, 993, 999, 1999, 2999, 3999}) EXPECT_NE(t, bookmark) << "element " << i;
    }
}

TEST_F(Records, DeletingEditingAndFinishing) {
    const ElementHandle a = line(1), b = line(2);
    const ElementHandle r1 = record("FIRST", {a});
    const ElementHandle r2 = record("SECOND", {b});
    // Inspect runs first (a record exists); Edit, Delete, confirm.
    EXPECT_EQ(Option({"!fk 10 4", "!fk 13 1", "!nd", "!cmd"}), EV_COMMAND);
    EXPECT_FALSE(live(r1));
    EXPECT_EQ(ITEMRECORDS.current, r2);
    EXPECT_TRUE(live(a)) << "its members stay";

    // Taking the last member out asks first, then deletes the record.
    EXPECT_EQ(Option({"!fk 10 4", "!fk 13 2", Loc(b), "!nd", "!cmd"}), EV_COMMAND);
    EXPECT_NE(Echoed().find("This is the last member"), std::string::npos);
    EXPECT_FALSE(live(r2));
    EXPECT_EQ(ITEMRECORDS.current.number, 0);

    // Finish: indicate a member, confirm by the word typed in lower case.
    const ElementHandle c = line(3);
    const ElementHandle r3 = record("THIRD", {c});
    EXPECT_EQ(Option({"!fk 10 5", Loc(c), "finish", "!cmd"}), EV_COMMAND);
    EXPECT_EQ(subtype(r3), kFinishedRecordSubtype);
}

// Runs of blanks as one.
std::string Collapsed(const std::string& s) {
    std::string out;
    for (char c : s)
        if (c != ' ' || out.empty() || out.back() != ' ') out += c;
    return out;
}

void ExpectShown(const std::string& echoed, const std::vector<std::string>& texts) {
    const std::string all = Collapsed(echoed);
    std::size_t at = 0;
    for (const std::string& t : texts) {
        const std::size_t found = all.find(t, at);
        EXPECT_NE(found, std::string::npos) << "'" << t << "' in order in\n" << all.substr(at);
        if (found != std::string::npos) at = found + t.size();
    }
}

// The edit nests the candidates one by one (itself and records already
// nested are no candidates), then takes the second one out again.
TEST_F(Records, NestingRecordsAndTakingThemOut) {
    const ElementHandle a = line(1);
    const ElementHandle outer = record("OUTER", {a});
    const ElementHandle i1 = record("INNER1", {line(2)}), i2 = record("INNER2", {line(3)});
    EXPECT_FALSE(ANN_item_IsProtected(i2));
    EXPECT_EQ(Option({"!fk 10 4", "!fk 13 3", "!nd", "!nd", "!fk 13 4", "!fk 12 1", "!nd", "!cmd"}), EV_COMMAND);
    EXPECT_EQ(ITEMRECORDS.current, outer);
    EXPECT_EQ(members(outer), (std::vector<ElementHandle>{a, i1}));
    EXPECT_EQ(ITEMRECORDS.plain, 1);
    EXPECT_EQ(ITEMRECORDS.records, 1);
    ExpectShown(Echoed(), {"Candidate 2 INNER1 : no data nests it", "Candidate 3 INNER2 : no data nests it",
                           "No record can be nested in this one", "Nested record 2 INNER1 : no data takes it out",
                           "Nested record 3 INNER2 : no data takes it out"});
}

// The candidates for nesting stepped (menu 12): back from the first wraps
// round to the last; no data nests the one shown, and only that one.
TEST_F(Records, SteppingTheCandidatesForNesting) {
    const ElementHandle a = line(1);
    const ElementHandle outer = record("OUTER", {a});
    record("INNER1", {line(2)});
    record("INNER2", {line(3)});
    const ElementHandle i3 = record("INNER3", {line(4)});
    EXPECT_EQ(Option({"!fk 10 4", "!fk 13 3", "!fk 12 2", "!nd", "!cmd"}), EV_COMMAND);
    ASSERT_EQ(ITEMRECORDS.current, outer);
    EXPECT_EQ(members(outer), (std::vector<ElementHandle>{a, i3}));
}

// Renaming: a name with the forbidden character and a name in use are
// refused; the name typed next is set.
TEST_F(Records, RenamingARecord) {
    const ElementHandle r = record("OLD", {line(1)});
    record("TAKEN", {line(2)});
    EXPECT_EQ(Option({"!fk 10 4", "!fk 13 6", "BAD*", "TAKEN", "NEW NAME", "!cmd"}), EV_COMMAND);
    EXPECT_EQ(name(r), "NEW NAME            ");
    EXPECT_EQ(std::string(ITEMRECORDS.name, kRecordNameChars), "NEW NAME            ");
    ExpectShown(Echoed(), {"may not hold the character", "Another record already has this name"});
}

// Inspecting an element that two records hold: the first owner, then no
// data the next one, then none further.
TEST_F(Records, InspectingTheRecordsOfAnElement) {
    const ElementHandle a = line(1);
    const ElementHandle r1 = record("FIRST", {a}), r2 = record("SECOND", {a});
    record("OTHER", {line(2)});
    ElementHandle afterPick;
    rectest::g_probe = [&] { afterPick = ITEMRECORDS.current; };
    EXPECT_EQ(Option({"!fk 10 1", Loc(a), "!probe !nd", "!nd", "!cmd"}), EV_COMMAND);
    EXPECT_EQ(afterPick, r1);
    EXPECT_EQ(ITEMRECORDS.current, r2);
    ExpectShown(Echoed(), {"line 4: Record 1 ", "line 4: Record 2 ", "No further record holds this element"});
    ExpectShown(Echoed(), {"Indicate an element of the record",
                           "No data: the next record of this element; or indicate another"});
    std::int16_t t = 0, s = 0, f = 0, l = 0;
    MS_elem_GetType(r2, t, s, f, l);
    EXPECT_EQ(f, 1) << "unmarked at the end";
}

// Finishing: a wrong word is refused; no data finishes the record, and no
// data again the next record of the container.
TEST_F(Records, FinishingARecordAndTheNextOne) {
    const ElementHandle c = line(3), d = line(4);
    const ElementHandle r3 = record("THIRD", {c}), r4 = record("FOURTH", {d});
    EXPECT_EQ(Option({"!fk 10 5", Loc(c), "wrong", "!nd", "!nd", "!cmd"}), EV_COMMAND);
    EXPECT_EQ(subtype(r3), kFinishedRecordSubtype);
    EXPECT_EQ(subtype(r4), kFinishedRecordSubtype);
    ExpectShown(Echoed(), {"That word is not accepted"});
}

TEST_F(Records, TypedSequenceNumbers) {
    const struct {
        const char* text;
        std::int16_t number, result;
    } cases[] = {{"#12", 12, 1}, {"  #7 rest", 7, 1}, {"#32767", 32767, 1}, {"#32768", 0, 1}, {"FRAME", 0, 2}, {"", 0, 2}};
    for (const auto& c : cases) {
        Queue({c.text[0] ? c.text : "   "});
        std::int16_t ev = 0;
        SES_input_Wait(0x1e00, ev);
        std::int16_t number = -1, result = 0;
        char name[kRecordNameChars];
        ANN_input_ReadMarkedNumber(number, name, result);
        EXPECT_EQ(number, c.number) << c.text;
        EXPECT_EQ(result, c.result) << c.text;
    }
}

TEST_F(Records, InputThatEndsInAStepEndsTheOption) {
    // Finish: the member is asked for, and the input has ended there.
    record("FIRST", {line(1)});
    EXPECT_TRUE(ReturnsInChild([] {
        if (Option({"!fk 10 5"}) != EV_COMMAND) ::_exit(3);
    }));
}

}  // namespace
