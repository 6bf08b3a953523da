// Property records (command 11) on queued events: the key's range, one
// record shared by the elements of two runs, a blank text apart from a
// text, detaching every user by key, and a property attached in model row
// 210; the records and link lists as stored.
#include "commands/annotate/prop.h"

#include <gtest/gtest.h>

#include "store/model.h"
#include "store/prop.h"
#include "store/ref.h"
#include "store/sel.h"
#include "tests/commands/annotate/rec_fixture.h"
#include "tests/support/returns.h"

namespace {

class Properties : public rectest::RecordTest {
protected:
    void SetUp() override {
        RecordTest::SetUp();
        ANN_prop_ResetState();
        Status st = 0;
        SES_msg_SelectSection(11, st);
    }
    static std::int16_t Command(const std::vector<std::string>& events) {
        Queue(events);
        std::int16_t status = 0;
        ANN_cmd_F11Records3008(status);
        return status;
    }
    // The property records on h's link list as {key, text}.
    static std::vector<std::pair<int, std::string>> props(const ElementHandle& h) {
        std::vector<std::pair<int, std::string>> out;
        const int n = MS_ref_CountLinkList(h);
        std::vector<ElementHandle> r(static_cast<std::size_t>(std::max(n, 0)));
        if (n > 0) MS_ref_ReadLinkList(h, n, 0, r.data());
        for (const ElementHandle& p : r) {
            std::int16_t key = 0, sub = 0, len = 0, links = 0;
            char text[kPropertyTextChars] = {};
            MS_prop_ReadProperty(p, key, sub, text, len, links);
            out.emplace_back(key, std::string(text, static_cast<std::size_t>(len)));
        }
        return out;
    }
    static ElementHandle firstRecord(const ElementHandle& h) {
        ElementHandle r[1];
        MS_ref_ReadLinkList(h, 1, 0, r);
        return r[0];
    }
    // Runs of blanks as one.
    static std::string Collapsed(const std::string& s) {
        std::string out;
        for (char c : s)
            if (c != ' ' || out.empty() || out.back() != ' ') out += c;
        return out;
    }
    static int users(const ElementHandle& p) {
        std::int16_t key = 0, sub = 0, len = 0, links = 0;
        char text[kPropertyTextChars] = {};
        MS_prop_ReadProperty(p, key, sub, text, len, links);
        return links;
    }
};

TEST_F(Properties, AttachedInTwoRunsTheElementsShareOneRecord) {
    const ElementHandle a = line(1), b = line(2), c = line(3);
    EXPECT_EQ(Command({"32768", "32767", "STEEL", Loc(a), Loc(b), "!nd", "!cmd"}), EV_COMMAND);
    EXPECT_NE(Echoed().find("The key must lie between 1 and 32767"), std::string::npos);
    EXPECT_EQ(PROPKEY, 32767);
    const std::vector<std::pair<int, std::string>> want = {{32767, "STEEL"}};
    EXPECT_EQ(props(a), want);
    EXPECT_EQ(props(b), want);
    const ElementHandle record = firstRecord(a);
    EXPECT_EQ(firstRecord(b), record);
    // The record as stored: key in payload word 0, {flag, length} in word 1, the text.
    std::uint32_t w[3] = {};
    MS_elem_ReadData(record, 3, 0, w);
    EXPECT_EQ(w[0], 0x01057FFFu);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(&w[1]), 5), "STEEL");

    // The second run starts with the show item; the attach item reuses the record.
    EXPECT_EQ(Command({"!fk 1 1", "!nd", "STEEL", Loc(c), "!nd", "!cmd"}), EV_COMMAND);
    EXPECT_EQ(firstRecord(c), record);
    EXPECT_EQ(users(record), 3);

    // A blank text is another property of the same key.
    EXPECT_EQ(Command({"!fk 1 1", "!nd", " ", Loc(a), "!nd", "!cmd"}), EV_COMMAND);
    EXPECT_EQ(props(a), (std::vector<std::pair<int, std::string>>{{32767, "STEEL"}, {32767, ""}}));
    EXPECT_NE(firstRecord(a), ElementHandle{});
}

TEST_F(Properties, DetachingAKeyFromEveryUserRemovesItsRecord) {
    const ElementHandle a = line(1), b = line(2);
    const ElementHandle both[2] = {a, b};
    ASSERT_EQ(ANN_prop_AttachTo(both, 2, 7, "CAST", 4), 0);
    const ElementHandle record = firstRecord(a);
    ASSERT_NE(record.number, 0);
    // Item 3: the key typed, confirmed; no record is left, so the item ends.
    EXPECT_EQ(Command({"!fk 1 3", "7", "!nd", "!cmd"}), EV_COMMAND);
    EXPECT_TRUE(props(a).empty());
    EXPECT_TRUE(props(b).empty());
    EXPECT_FALSE(live(record));
}

TEST_F(Properties, AnElementCarriesAKeyAndTextOnce) {
    const ElementHandle a = line(1);
    ASSERT_EQ(ANN_prop_AttachTo(&a, 1, 5, "X", 1), 0);
    EXPECT_EQ(Command({"!fk 1 1", "5", "X", Loc(a), "!cmd"}), EV_COMMAND);
    EXPECT_NE(Echoed().find("It already carries this property"), std::string::npos);
    EXPECT_EQ(props(a).size(), 1u);
    ElementHandle r;
    std::int16_t found = 0;
    ANN_prop_HasProperty(a, 5, 1, 1, "X", r, found);
    EXPECT_EQ(found, 1);
    ANN_prop_HasProperty(a, 5, 0, 0, "", r, found);
    EXPECT_EQ(found, 0);
}

TEST_F(Properties, APropertyInModelRow210) {
    std::uint16_t row = 0;
    for (std::uint16_t number = 100; row < 210; ++number) {
        ASSERT_EQ(MS_model_AddRow(number, 2, 0, 0, 64, 256, 0, row), 0) << "model " << number;
    }
    ASSERT_EQ(row, 210);
    MS_model_Select(row);
    MS_model_InitFixedElements(0, 0);
    MS_model_SetRole(static_cast<std::uint16_t>(MS_model_Row(row)->number), 1, 0);
    const ElementHandle a = line(1);
    ASSERT_EQ(a.model, 210);
    ASSERT_EQ(ANN_prop_AttachTo(&a, 1, 3, "FAR", 3), 0);
    EXPECT_EQ(props(a), (std::vector<std::pair<int, std::string>>{{3, "FAR"}}));
    MS_model_SetRole(kWorkModelNumber, 1, 0);
}

// Item 2 on an element's only property: a new key, then a new text, each
// put in the old one's place; the records no element uses any more go.
TEST_F(Properties, ChangingTheKeyAndThenTheText) {
    const ElementHandle a = line(1), b = line(2);
    ASSERT_EQ(ANN_prop_AttachTo(&a, 1, 7, "CAST", 4), 0);
    ASSERT_EQ(ANN_prop_AttachTo(&b, 1, 7, "CAST", 4), 0);
    const ElementHandle old = firstRecord(a);
    EXPECT_EQ(Command({"!fk 1 2", Loc(a), "!fk 5 2", "9", "!fk 5 3", "IRON", "!fk 5 1", "!cmd"}), EV_COMMAND);
    EXPECT_EQ(props(a), (std::vector<std::pair<int, std::string>>{{9, "IRON"}}));
    EXPECT_EQ(props(b), (std::vector<std::pair<int, std::string>>{{7, "CAST"}})) << "b keeps the old record";
    EXPECT_TRUE(live(old));
    EXPECT_EQ(users(old), 1);
    EXPECT_EQ(users(firstRecord(a)), 1);
    std::int16_t t = 0, sub = 0, flag = 0, len = 0;
    MS_elem_GetType(a, t, sub, flag, len);
    EXPECT_EQ(flag, 1) << "unmarked";
    // The intermediate record {9, CAST} had no user left and is gone: the
    // model holds the two records in use.
    int records = 0;
    for (std::uint16_t n = 1; n < CURMODEL.header.elementLimit; ++n) {
        MS_elem_GetType({static_cast<std::uint16_t>(mainRow), n}, t, sub, flag, len);
        if (t == 3008) ++records;
    }
    EXPECT_EQ(records, 2);
    const std::string shown = Echoed();
    for (const char* m : {"Next property, new key or new text", "Type the new key", "Type the new text"})
        EXPECT_NE(shown.find(m), std::string::npos) << m;
}

// Item 4 by key: every element using a record of the key is selected and
// marked while the next choice is awaited, then taken down again; an
// element's properties shown one by one.
TEST_F(Properties, ShowingTheUsersOfAKey) {
    const ElementHandle a = line(1), b = line(2), c = line(3);
    const ElementHandle ab[2] = {a, b};
    ASSERT_EQ(ANN_prop_AttachTo(ab, 2, 7, "CAST", 4), 0);
    ASSERT_EQ(ANN_prop_AttachTo(&c, 1, 8, "", 0), 0);
    std::vector<std::uint16_t> selected;
    std::vector<std::int16_t> flags;
    rectest::g_probe = [&] {
        selected.clear();
        flags.clear();
        ElementHandle from{}, h{};
        for (MS_sel_NextSelected(from, h); h.number != 0; MS_sel_NextSelected(from, h)) {
            from = h;
            selected.push_back(h.number);
        }
        for (const ElementHandle& e : {a, b, c}) {
            std::int16_t t = 0, s = 0, f = 0, l = 0;
            MS_elem_GetType(e, t, s, f, l);
            flags.push_back(f);
        }
    };
    EXPECT_EQ(Command({"!fk 1 4", "7", "!probe !cmd"}), EV_COMMAND);
    EXPECT_EQ(selected, (std::vector<std::uint16_t>{a.number, b.number}));
    EXPECT_EQ(flags, (std::vector<std::int16_t>{2, 2, 1}));
    ElementHandle from{}, h{};
    MS_sel_NextSelected(from, h);
    EXPECT_EQ(h.number, 0) << "the selection is taken down";
    EXPECT_NE(Echoed().find("line 4: Property 7\n"), std::string::npos) << Echoed();
    EXPECT_NE(Collapsed(Echoed()).find("Indicate an element, type a key, or no data to choose an item"),
              std::string::npos)
        << "no item holds a property";
    // An unknown key; then an element and its property; Next after the
    // last one goes back, unmarked.
    EXPECT_EQ(Command({"!fk 1 4", "99", Loc(c), "!probe !fk 3 1", "!probe !cmd"}), EV_COMMAND);
    EXPECT_NE(Echoed().find("No property with this key"), std::string::npos);
    EXPECT_NE(Echoed().find("line 4: Property 8\n"), std::string::npos);
    EXPECT_EQ(flags, (std::vector<std::int16_t>{1, 1, 1})) << "c unmarked after Next";
}

// Item 1 offers the first item record without the property; a typed
// "#2" takes the second one instead. Item 3 then finds the item that has a
// property, takes it with no data twice and detaches its only property:
// no record is left, so the item ends by itself.
TEST_F(Properties, AnItemTakenByItsNumberAndDetachedThroughTheItem) {
    const ElementHandle pump = record("PUMP", {line(1)}), valve = record("VALVE", {line(2)});
    EXPECT_EQ(Command({"5", "STEEL", "#2", "!nd", "!cmd"}), EV_COMMAND);
    EXPECT_TRUE(props(pump).empty());
    EXPECT_EQ(props(valve), (std::vector<std::pair<int, std::string>>{{5, "STEEL"}}));
    const ElementHandle steel = firstRecord(valve);
    std::string shown = Echoed();
    EXPECT_NE(shown.find("PUMP"), std::string::npos) << "offered first";
    EXPECT_NE(shown.find("line 4: Property 5          Item 2\n"), std::string::npos) << shown;
    // Item 4 shows the item's property the same way (marked while shown).
    std::int16_t flagWhileShown = 0;
    rectest::g_probe = [&] {
        std::int16_t t = 0, sub = 0, len = 0;
        MS_elem_GetType(valve, t, sub, flagWhileShown, len);
    };
    std::size_t from = shown.size();
    EXPECT_EQ(Command({"!fk 1 4", "!nd", "!nd", "!probe !cmd"}), EV_COMMAND);
    EXPECT_EQ(flagWhileShown, 2);
    shown = Collapsed(Echoed().substr(from));
    for (const char* m : {"Item 2 VALVE : indicate, key or no data", "Item 2 VALVE : no data, or #n or a name",
                          "Indicate another element, Next, or no data"})
        EXPECT_NE(shown.find(m), std::string::npos) << m << " in\n" << shown;
    from = Echoed().size();
    EXPECT_EQ(Command({"!fk 1 3", "!nd", "!nd", "!nd", "!cmd"}), EV_COMMAND);
    EXPECT_TRUE(props(valve).empty());
    EXPECT_FALSE(live(steel));
    shown = Collapsed(Echoed().substr(from));
    for (const char* m : {"Item 2 VALVE : indicate, key or no data", "Item 2 VALVE : no data, or #n or a name",
                          "No data detaches this property", "Property detached"})
        EXPECT_NE(shown.find(m), std::string::npos) << m << " in\n" << shown;
}

// A note's text longer than 255 characters is cut to 255 and said so.
TEST_F(Properties, ALongTextIsCut) {
    const ElementHandle a = line(1);
    const ElementHandle long_ = note(std::string(300, 'W'), 5);
    EXPECT_EQ(Command({"4", Loc(long_), Loc(a), "!nd", "!cmd"}), EV_COMMAND);
    EXPECT_NE(Echoed().find("The text was cut to 255 characters"), std::string::npos);
    EXPECT_EQ(props(a), (std::vector<std::pair<int, std::string>>{{4, std::string(255, 'W')}}));
}

TEST_F(Properties, InputThatEndsInAStepEndsTheCommand) {
    // A key out of range is asked again; the input has ended there.
    EXPECT_TRUE(ReturnsInChild([] {
        if (Command({"32768"}) != EV_COMMAND) ::_exit(3);
    }));
}

}  // namespace
