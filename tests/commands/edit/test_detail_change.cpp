// Editing placed details in option 1 of command 12, on queued events: the
// change menu on a picked reference (attribute, scale, rotation, mirror,
// flip), a mirrored label that stays readable, the label text editor, and
// the copy of a detail onto references and labels.
#include "tests/commands/edit/detref_fixture.h"

#include "commands/edit/detail_change.h"
#include "display/textx.h"
#include "store/attr.h"
#include "store/memb.h"
#include "store/pack.h"
#include "store/prop.h"
#include "store/ref.h"

using namespace curvetest;

namespace {

using detreftest::DetRefTest;
using detreftest::kDetail;

// Keys: the mode menu (group 2), the attribute menu (3), the change menu (5).
const std::string kChangeMode = "!fk 2 2", kCopyMode = "!fk 2 3";
std::string EditKey(int row) { return "!fk 5 " + std::to_string(row); }

class DetEditTest : public DetRefTest {
protected:
    // A reference of detail `detail` (sheet 1) placed at (x, y); the label
    // when the detail has an anchor.
    ElementHandle PlaceAt(std::int16_t detail, float x, float y) {
        DETAILSEL.detailNumber = detail;
        DETAILSEL.sheetNumber = 1;
        const std::size_t before = Placed(3018, 5).size() + Placed(etype::composite, 0).size();
        Run({Pick(x, y), "!cmd"});
        EXPECT_EQ(Placed(3018, 5).size() + Placed(etype::composite, 0).size(), before + 1 + (AnchorOf(detail) ? 1 : 0));
        // The element placed is the one to edit next.
        return COMPSTATE.picked;
    }
    // Placed references and labels outside every detail container.
    std::vector<Stored> AllPlaced() {
        std::vector<Stored> out;
        for (const Stored& s : Elements({etype::composite, 3018})) {
            if (s.type == etype::composite && s.subtype != 0) continue;
            if (s.type == 3018 && s.subtype != 5) continue;
            const std::uint16_t owner = MS_dir_ReadWord(dirent::ownerWord(s.number));
            std::int16_t t = 0, st = 0, f = 0, l = 0;
            MS_elem_GetType({g_row, owner}, t, st, f, l);
            if (t != kDetailContainerType) out.push_back(s);
        }
        return out;
    }
    bool AnchorOf(std::int16_t detail) {
        std::int16_t d = detail, sheet = 1;
        Status st = 1;
        DETAILANCHOR = DetailAnchor{};
        MS_xfer_FindDetailAnchor(d, sheet, st);
        const bool found = st == 0 && DETAILANCHOR.found;
        DETAILANCHOR = DetailAnchor{};
        return found;
    }
    // Another loaded detail (sheet 1), optionally with an anchor of fields
    // at the x positions with the texts given.
    std::int16_t AddDetail(std::int16_t detail, std::initializer_list<float> xs = {},
                           std::vector<std::string> texts = {}) {
        ElementHandle c;
        std::int16_t row = 0;
        Status st = 9;
        MS_xfer_AddDetailContainer(detail, 1, c, row, st);
        EXPECT_EQ(st, 0);
        if (xs.size() != 0) {
            const ElementHandle keep = detail_;
            detail_ = c;
            AddAnchor(xs, texts);
            detail_ = keep;
        }
        return row;
    }
    static std::int16_t UsesOf(std::int16_t row) { return CONTTABLE.rows[row - 1][3]; }
    static std::uint16_t RowOf(const ElementHandle& ref) {
        std::uint16_t w = 0;
        MS_elem_ReadWords(ref, 1, kDetailRowWord, &w);
        return w;
    }
    static std::int16_t AttrWord(const ElementHandle& h, int i) {
        std::int16_t w = 0;
        MS_elem_AttrWords(1, h, 1, i, &w);
        return w;
    }
    static std::vector<ElementHandle> MembersOf(const ElementHandle& h) {
        std::vector<ElementHandle> out;
        for (int n : membersOf(h.number)) out.push_back({g_row, static_cast<std::uint16_t>(n)});
        return out;
    }
    static std::string TextOf(const ElementHandle& h) {
        float pos[2];
        std::uint32_t style[kNoteStyleValues];
        std::int16_t len = 0;
        std::uint8_t text[2 * kNoteMaxChars + 2] = {};
        Status st = 0;
        MS_note_FormatText(pos, style, len, text, h, st);
        return std::string(reinterpret_cast<const char*>(text), static_cast<std::size_t>(std::max<int>(len, 0)));
    }
    // Sets a label note's own text (subtype 0).
    static void SetText(const ElementHandle& note, const std::string& text) {
        std::int16_t typesub[2] = {etype::note, 0};
        const float points[6] = {};
        const std::uint32_t style[kNoteStyleValues] = {};
        std::int16_t n = static_cast<std::int16_t>(text.size());
        Status st = 0;
        MS_note_UpdateLabel(4, note, typesub, points, style, n, reinterpret_cast<const std::uint8_t*>(text.data()), st);
        ASSERT_EQ(st, 0);
        std::int16_t rec[kAttributeWords] = {}, rl = 0;
        MS_attr_GetAttributes(note, rec, rl);
        rec[1] = 0;
        MS_attr_PackDirectoryEntry(note, rec);
    }
    // The centre of a note's laid-out text, and its angle in tenths.
    static std::vector<double> Centre(const ElementHandle& h) {
        TextExtentPoints box;
        std::int16_t error = 0;
        DSP_text_ElementExtents(h, box, nullptr, error);
        EXPECT_EQ(error, 0);
        std::uint32_t d[2];
        MS_elem_ReadData(h, 2, 2, d);
        return {std::bit_cast<float>(d[0]) + (box.v[2] + box.v[4]) / 2,
                std::bit_cast<float>(d[1]) + (box.v[3] + box.v[5]) / 2};
    }
    static int AngleOf(const ElementHandle& h) {
        std::uint32_t d = 0;
        MS_elem_ReadData(h, 1, 1, &d);
        std::int16_t v = 0, z = 0, f7 = 0, f8 = 0, f9 = 0, f10 = 0, f11 = 0;
        MS_pack_LineStyleWord(1, d, v, z, f7, f8, f9, f10, f11);
        return v;
    }
};

// Picking a reference in the change mode gives it the current attribute at
// once; a scale of 0 or below is refused and asked again; a scale above 0 is
// written, and the reference keeps its row and the row its count.
TEST_F(DetEditTest, AReferenceTakesTheAttributeAndAScaleAbove0) {
    const ElementHandle ref = PlaceAt(kDetail, 5, 6);
    const std::int16_t uses = Uses();
    EXPECT_EQ(Run({"!fk 3 3", kChangeMode, Loc(ref, 5, 6), "0", "-1", "!cmd"}), EV_COMMAND);
    EXPECT_EQ(AttrWord(ref, 3), 2) << "attribute row 3 is attribute 2";
    EXPECT_FLOAT_EQ(Read(ref).reals[4], 1) << "0 and -1 are refused";
    EXPECT_TRUE(Shown("That pick or value cannot be used"));

    EXPECT_EQ(Run({kChangeMode, Loc(ref, 5, 6), "-1", "2.5", "!cmd"}), EV_COMMAND);
    const Stored s = Read(ref);
    EXPECT_FLOAT_EQ(s.reals[0], 5);
    EXPECT_FLOAT_EQ(s.reals[1], 6);
    EXPECT_FLOAT_EQ(s.reals[4], 2.5f) << "the prompt repeated after -1";
    EXPECT_EQ(RowOf(ref), static_cast<std::uint16_t>(row_));
    EXPECT_EQ(Uses(), uses);

    // The next reference is placed at the scale shown.
    const ElementHandle next = PlaceAt(kDetail, 50, 0);
    EXPECT_FLOAT_EQ(Read(next).reals[4], 2.5f) << "not the scale's square";
}

// Rotation by a typed angle, then mirror (direction half round, mirror flag
// set), then flip (the mirror flag alone) through the change menu's keys.
TEST_F(DetEditTest, RotationMirrorAndFlipOfAReference) {
    const ElementHandle ref = PlaceAt(kDetail, 5, 6);
    Run({kChangeMode, Loc(ref, 5, 6), EditKey(2), "90", "!cmd"});
    Stored s = Read(ref);
    EXPECT_NEAR(s.reals[2], 0, 1e-6);
    EXPECT_NEAR(s.reals[3], 1, 1e-6);
    EXPECT_EQ(s.words[5] & 0xFFFFu, 0u);

    Run({kChangeMode, Loc(ref, 5, 6), EditKey(3), "!cmd"});
    s = Read(ref);
    EXPECT_NEAR(s.reals[2], 0, 1e-6);
    EXPECT_NEAR(s.reals[3], -1, 1e-6);
    EXPECT_EQ(s.words[5] & 0xFFFFu, 1u);
    EXPECT_NEAR(COMPSTATE.angle, -std::numbers::pi / 2, 1e-6) << "the angle follows the direction";

    Run({kChangeMode, Loc(ref, 5, 6), EditKey(4), "!cmd"});
    s = Read(ref);
    EXPECT_NEAR(s.reals[3], -1, 1e-6) << "a flip keeps the direction";
    EXPECT_EQ(s.words[5] & 0xFFFFu, 0u);
    EXPECT_FLOAT_EQ(s.reals[0], 5);
    EXPECT_FLOAT_EQ(s.reals[1], 6);
    EXPECT_EQ(RowOf(ref), static_cast<std::uint16_t>(row_));
}

// Mirroring a label turns its reference half round and mirrors its notes
// about the line square to the placement through its point: each note's
// text centre is mirrored and the text keeps reading left to right.
TEST_F(DetEditTest, AMirroredLabelKeepsItsNotesReadable) {
    AddAnchor({1, 3});
    const ElementHandle label = PlaceAt(kDetail, 10, 0);
    std::vector<ElementHandle> m = MembersOf(label);
    ASSERT_EQ(m.size(), 3u);
    const std::vector<double> before = Centre(m[1]);
    const int angle = AngleOf(m[1]);
    // The label is picked into the text editor (row 5); the mirror key leaves it.
    Run({kChangeMode, Loc(label, 10, 0), EditKey(3), "!cmd"});
    m = MembersOf(label);
    ASSERT_EQ(m.size(), 3u);
    const Stored ref = Read(m[0]);
    EXPECT_NEAR(ref.reals[2], -1, 1e-6);
    EXPECT_NEAR(ref.reals[3], 0, 1e-6);
    EXPECT_EQ(ref.words[5] & 0xFFFFu, 1u);
    const std::vector<double> after = Centre(m[1]);
    EXPECT_NEAR(after[0], 20 - before[0], 1e-4) << "mirrored about x = 10";
    EXPECT_NEAR(after[1], before[1], 1e-4);
    EXPECT_EQ(AngleOf(m[1]), angle) << "a detail label's note keeps its angle";
}

// The label text editor: a typed text is cut to its field, a blank gives
// the placeholder, no data goes on (after the last note back to the first),
// and the working copy does not stay.
TEST_F(DetEditTest, LabelTextsAreCutToTheirFields) {
    AddAnchor({1, 3}, {"AAAAAA", "BB"});
    const ElementHandle label = PlaceAt(kDetail, 0, 0);
    const std::vector<ElementHandle> m = MembersOf(label);
    ASSERT_EQ(m.size(), 3u);
    const std::size_t notes = Elements({etype::note}).size();
    Run({kChangeMode, Loc(label, 0, 0), "HELLOWORLD", "XYZ", " ", "!cmd"});
    EXPECT_EQ(TextOf(m[1]), "--------") << "after the last note the first again: the blank";
    EXPECT_EQ(TextOf(m[2]), "XY");
    std::int16_t t = 0, sub1 = 0, sub2 = 0, f = 0, l = 0;
    MS_elem_GetType(m[1], t, sub1, f, l);
    MS_elem_GetType(m[2], t, sub2, f, l);
    EXPECT_EQ(sub1, 4) << "a placeholder note is marked";
    EXPECT_EQ(sub2, 0);
    EXPECT_EQ(Elements({etype::note}).size(), notes) << "no working copy left";
    EXPECT_TRUE(Shown("Note 1 of up to 6 characters"));
    EXPECT_TRUE(Shown("Note 2 of up to 2 characters"));

    // No data goes to the next note.
    Run({kChangeMode, Loc(label, 0, 0), "!nd", "HELLOWORLD", "!cmd"});
    EXPECT_EQ(TextOf(m[1]), "--------");
    EXPECT_EQ(TextOf(m[2]), "HE");
}

// A note whose field the anchor lost may be deleted; deleting the last one
// deletes the label and leaves its reference, which keeps its row.
TEST_F(DetEditTest, DeletingTheLastNoteLeavesTheReference) {
    const ElementHandle anchor = AddAnchor({1});
    const ElementHandle label = PlaceAt(kDetail, 0, 0);
    const std::vector<ElementHandle> m = MembersOf(label);
    ASSERT_EQ(m.size(), 2u);
    Status err = 0;
    MS_memb_RemoveMember(anchor, MembersOf(anchor)[0], err);
    const std::int16_t uses = Uses();

    // A key at the question keeps the note.
    Run({kChangeMode, Loc(label, 0, 0), "new", "!fk 12 1", "!cmd"});
    EXPECT_EQ(MembersOf(label).size(), 2u);
    EXPECT_TRUE(Shown("No data deletes the note"));

    Run({kChangeMode, Loc(label, 0, 0), "new", "!nd", "!cmd"});
    EXPECT_TRUE(Placed(3018, 5).empty());
    std::int16_t t = 0, s = 0, f = 0, l = 0;
    MS_elem_GetType(m[1], t, s, f, l);
    EXPECT_EQ(t, 0) << "the note went";
    const auto refs = Placed(etype::composite, 0);
    ASSERT_EQ(refs.size(), 1u);
    EXPECT_EQ(refs[0].number, m[0].number);
    EXPECT_EQ(RowOf(m[0]), static_cast<std::uint16_t>(row_));
    EXPECT_EQ(Uses(), uses);
    EXPECT_EQ(COMPSTATE.picked.number, m[0].number) << "the reference stands for the label";
}

// The copy, source by target: a reference shows the source's sheet; a
// labelled source onto a reference gives a label; a bare source onto a
// label leaves the reference alone. Use counts follow the rows.
TEST_F(DetEditTest, CopiesOntoReferencesAndLabels) {
    AddAnchor({1, 3}, {"AAAAAA", "BB"});
    const std::int16_t bare = AddDetail(8), other = AddDetail(9);
    struct Case {
        const char* what;
        std::int16_t sourceDetail, targetDetail;
        bool labelAfter;
    };
    const Case cases[] = {
        {"bare onto bare", 8, 9, false},
        {"labelled onto bare", kDetail, 9, true},
        {"bare onto labelled", 8, kDetail, false},
    };
    const auto rowOf = [&](std::int16_t detail) { return detail == 8 ? bare : detail == 9 ? other : row_; };
    float x = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        x += 100;
        const ElementHandle source = PlaceAt(c.sourceDetail, x, 0);
        const ElementHandle target = PlaceAt(c.targetDetail, x + 50, 7);
        const std::int16_t sourceUses = UsesOf(rowOf(c.sourceDetail)), targetUses = UsesOf(rowOf(c.targetDetail));
        EXPECT_EQ(Run({kCopyMode, Loc(source, x, 0), Loc(target, x + 50, 7), "!cmd"}), EV_COMMAND);
        // What stands at the target's place now.
        ElementHandle ref{}, label{};
        for (const Stored& s : AllPlaced()) {
            const ElementHandle h{g_row, s.number};
            if (s.type == etype::composite && std::abs(s.reals[0] - (x + 50)) < 1e-4) ref = h;
        }
        ASSERT_NE(ref.number, 0);
        for (const Stored& s : Placed(3018, 5))
            if (!membersOf(s.number).empty() && membersOf(s.number)[0] == ref.number) label = {g_row, s.number};
        EXPECT_EQ(RowOf(ref), static_cast<std::uint16_t>(rowOf(c.sourceDetail)));
        EXPECT_FLOAT_EQ(Read(ref).reals[1], 7) << "the target's placement stays";
        EXPECT_EQ(label.number != 0, c.labelAfter);
        if (label.number != 0) {
            EXPECT_EQ(MembersOf(label).size(), 3u) << "a note per field";
        }
        EXPECT_EQ(UsesOf(rowOf(c.sourceDetail)), sourceUses + 1);
        EXPECT_EQ(UsesOf(rowOf(c.targetDetail)), targetUses - 1);
        EXPECT_EQ(DETAILSEL.detailNumber, c.sourceDetail) << "the source's detail stays current";
    }
}

// A label onto a label: the target's notes keep their own texts, cut or
// padded to the source anchor's fields; a placeholder stays one; missing
// fields get placeholder notes and surplus notes go.
TEST_F(DetEditTest, ALabelOntoALabelKeepsItsTexts) {
    AddAnchor({1, 3}, {"AAAAAA", "BB"});
    const std::int16_t wide = AddDetail(10, {1, 4, 8}, {"CCC", "DDDD", "EE"});
    const ElementHandle two = PlaceAt(kDetail, 0, 0);
    const ElementHandle three = PlaceAt(10, 0, 30);
    std::vector<ElementHandle> m2 = MembersOf(two), m3 = MembersOf(three);
    ASSERT_EQ(m2.size(), 3u);
    ASSERT_EQ(m3.size(), 4u);
    SetText(m2[1], "HELLOW");  // the second stays the placeholder
    SetText(m3[1], "XY");
    SetText(m3[2], "QRSTUV");
    SetText(m3[3], "Z");

    // Three fields onto two notes.
    Run({kCopyMode, Loc(three, 0, 30), Loc(two, 0, 0), "!cmd"});
    m2 = MembersOf(two);
    ASSERT_EQ(m2.size(), 4u);
    EXPECT_EQ(RowOf(m2[0]), static_cast<std::uint16_t>(wide));
    EXPECT_EQ(TextOf(m2[1]), "HEL");
    EXPECT_EQ(TextOf(m2[2]), "--------");
    EXPECT_EQ(TextOf(m2[3]), "--------");
    float pos[2];
    std::uint32_t style[kNoteStyleValues];
    std::int16_t n = 0;
    std::uint8_t buf[2 * kNoteMaxChars + 2] = {};
    Status st = 0;
    MS_note_FormatText(pos, style, n, buf, m2[3], st);
    EXPECT_FLOAT_EQ(pos[0], 8) << "the new note stands on the third field";

    // Two fields onto three notes: cut, the surplus note gone.
    const ElementHandle source = PlaceAt(kDetail, 0, 60);
    Run({kCopyMode, Loc(source, 0, 60), Loc(three, 0, 30), "!cmd"});
    const std::vector<ElementHandle> after = MembersOf(three);
    ASSERT_EQ(after.size(), 3u);
    EXPECT_EQ(RowOf(after[0]), static_cast<std::uint16_t>(row_));
    EXPECT_EQ(TextOf(after[1]), "XY");
    EXPECT_EQ(TextOf(after[2]), "QR");
    std::int16_t t = 0, s = 0, f = 0, l = 0;
    MS_elem_GetType(m3[3], t, s, f, l);
    EXPECT_EQ(t, 0) << "the surplus note was deleted";
}

// A typed sheet is a source too; a sheet past 200 is refused.
TEST_F(DetEditTest, ATypedSheetIsASource) {
    const std::int16_t bare = AddDetail(8);
    const ElementHandle target = PlaceAt(8, 40, 0);
    ASSERT_EQ(RowOf(target), static_cast<std::uint16_t>(bare));
    DETAILSEL.detailNumber = kDetail;
    Run({kCopyMode, "1", Loc(target, 40, 0), "!cmd"});
    EXPECT_EQ(RowOf(target), static_cast<std::uint16_t>(row_));
    Run({kCopyMode, "200.5", "!cmd"});
    EXPECT_TRUE(Shown("No such sheet"));

    // A sheet that is not loaded, with no detail directory found: the message
    // waits for a key or a command; the typed sheet after it is not read.
    // (The option's start waits too: its key chooses the copy mode.)
    DETAILSEL.drive = 'Q';
    Run({kCopyMode, kCopyMode, "5", "1", "!fk 2 1", "!cmd"});
    EXPECT_TRUE(Shown("No detail files on that drive"));
    EXPECT_EQ(DETAILSEL.sheetNumber, 5);
    EXPECT_EQ(COMPSTATE.mode, 1) << "the key after the wait chose mode 1";
}

}  // namespace

namespace {

// A labelled detail copied onto a bare reference replaces it: the new
// reference keeps the old one's property records.
TEST_F(DetEditTest, TheNewReferenceKeepsThePropertyRecords) {
    AddAnchor({1, 3});
    AddDetail(8);
    const ElementHandle source = PlaceAt(kDetail, 0, 0);
    const ElementHandle target = PlaceAt(8, 40, 0);
    std::uint16_t serial = 0;
    ElementHandle prop{};
    Status st = 0;
    MS_elem_StoreTextElement(3008, 17, "A PROPERTY TEXT", 15, 1, serial, prop, st);
    ASSERT_EQ(st, 0);
    MS_ref_AddLinks(target, 1, 0, &prop, st);
    ASSERT_EQ(st, 0);
    MS_cont_CommitOrRollback(1);
    Run({kCopyMode, Loc(source, 0, 0), Loc(target, 40, 0), "!cmd"});
    const ElementHandle label = COMPSTATE.picked;
    ASSERT_EQ(EDT_comp_KindOf(label), 4);
    const ElementHandle ref = MembersOf(label)[0];
    EXPECT_FLOAT_EQ(Read(ref).reals[0], 40);
    ASSERT_EQ(MS_ref_CountLinkList(ref), 1);
    ElementHandle linked[1];
    MS_ref_ReadLinkList(ref, 1, 0, linked);
    std::int16_t t = 0, s = 0, f = 0, l = 0;
    MS_elem_GetType(linked[0], t, s, f, l);
    EXPECT_EQ(t, 3008);
}

}  // namespace

