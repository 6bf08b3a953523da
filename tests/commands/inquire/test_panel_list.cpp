// Element listings written to a file: the lines of a line element in
// order, payload layouts by type, members listed one level deeper, and
// member lists that are hostile (a count past the payload, an element that
// is its own member, two that hold each other) ending without looping.
#include <gtest/gtest.h>

#include <bit>
#include <cstdio>
#include <string>
#include <vector>

#include "commands/inquire/panel.h"
#include "store/attr.h"
#include "store/cont.h"
#include "store/dir.h"
#include "store/elem.h"
#include "store/prop.h"
#include "store/ref.h"
#include "store/elem_sec.h"
#include "tests/store/fixture.h"
#include "tests/store/geom_elements.h"

namespace {

// Listings are compared as text: the element is loaded the way the panel does it, formatted into a
// temporary file and read back.
class Listing : public StoreTest {
protected:
    std::string List(const ElementHandle& h) {
        std::FILE* f = std::tmpfile();
        // EXPECT is used because List returns a value, and the ASSERT macros only work in
        // functions returning void.
        EXPECT_NE(f, nullptr);
        std::int16_t attr[kAttributeWords] = {};
        std::vector<std::uint32_t> payload;
        EXPECT_TRUE(INQ_panel_LoadElement(h, attr, payload));
        // The last argument is the depth; 0 makes this element the outermost, with no indentation.
        INQ_panel_FormatElement(f, h, attr, payload.data(), static_cast<int>(payload.size()), 0);
        // A stream that was written must be repositioned before it is read; the rewind does that
        // and also goes back to the first line.
        std::rewind(f);
        std::string out;
        // A line longer than the buffer arrives in pieces, and appending them joins it again, so
        // nothing is cut.
        char buf[512];
        while (std::fgets(buf, sizeof buf, f)) out += buf;
        std::fclose(f);
        return out;
    }
    static int Count(const std::string& text, const std::string& what) {
        int n = 0;
        // The search resumes one character after each hit, so overlapping occurrences would be
        // counted too.
        for (std::size_t p = text.find(what); p != std::string::npos; p = text.find(what, p + 1)) ++n;
        return n;
    }
};

TEST_F(Listing, ALineInOrder) {
    const ElementHandle h = storeReals(2, 0, {0.6f, 0.8f, 5, -1, 2.5f});
    const std::string out = List(h);
    // Only the order and these fragments are fixed, so lines between them may change freely. The
    // first real is matched as far as 0.60 because 0.6f has no exact binary form and its later
    // digits show that.
    const char* order[] = {"Element", "== identity ==", "handle", "length         5", "== attributes ==",
                           "type           2", "type name      line", "subtype", "style", "byte 7", "byte 6",
                           "owner", "references", "links", "word 18", "== payload ==", "line           0: 0.60",
                           "line           4: 2.5"};
    std::size_t at = 0;
    for (const char* t : order) {
        // Each search begins where the previous fragment was found, so a fragment that appears
        // only earlier in the listing counts as missing.
        const std::size_t p = out.find(t, at);
        ASSERT_NE(p, std::string::npos) << t << " after " << at << " in\n" << out;
        at = p;
    }
}

TEST_F(Listing, PayloadLayoutsByType) {
    struct Case { const char* what; int type, subtype; std::vector<float> reals; std::vector<std::string> texts; };
    // The point chain has its count in word 0 and pair k in words 1 + 2k and 2 + 2k, so point 2 is
    // words 5 and 6. The curve's pairs begin at word 4, so pair 2 ends at word 9, the last of ten.
    // The third case shows 1.5f both as a real and as its bit pattern read as an integer,
    // 1069547520.
    const Case cases[] = {
        {"point chain of three pairs", 21, 0, {3, 1, 2, 3, 4, 5, 6},
         {"point 0 x      1", "point 0 y      2", "point 2 x      5", "point 2 y      6"}},
        {"curve subtype 3 of three pairs", 15, 3, {1, 0, 2, 1, 10, 11, 12, 13, 14, 15},
         {"pair 0 x       10", "pair 2 y       15"}},
        {"a type without a layout: every word in all shapes", 2004, 0, {1.5f, 2},
         {"word      number", "   0  1069547520             1.5"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string out = List(storeReals(c.type, c.subtype, c.reals));
        for (const auto& t : c.texts) EXPECT_NE(out.find(t), std::string::npos) << t << " in\n" << out;
    }
    // A curve subtype 3 of length 10 has no fourth pair.
    EXPECT_EQ(List(storeReals(15, 3, {1, 0, 2, 1, 10, 11, 12, 13, 14, 15})).find("pair 3"), std::string::npos);
}

TEST_F(Listing, MembersOneLevelDeeperAndHostileLists) {
    // The members are stored first because the dimension's payload needs their element numbers.
    const ElementHandle a = storeReals(2, 0, {0, 1, 0, 0, 1}), b = storeReals(1, 0, {3, 4});
    // A dimension with the line and the point as members.
    const ElementHandle dim = storeReals(3015, 0, {wordBits(2, a.number), wordBits(b.number, 0)});
    std::string out = List(dim);
    // Three headings: the dimension itself, the line and the point.
    EXPECT_EQ(Count(out, "Element "), 3) << out;
    // Each level adds two blanks at the start of a line, so the leading newline and blanks in the
    // pattern prove the depth, not just the presence of the type.
    EXPECT_NE(out.find("\n  type           2"), std::string::npos) << "the member one level deeper";
    EXPECT_NE(out.find("\n  type           1"), std::string::npos);
    // A count of 60000 in a payload of two words lists the three half-words
    // it can hold, no more.
    const ElementHandle big = storeReals(3015, 0, {wordBits(60000, a.number), wordBits(b.number, 0)});
    out = List(big);
    // Two words are four half-words, and the count takes one of them, which leaves three whatever
    // the count claims.
    EXPECT_NE(out.find("members        3"), std::string::npos) << out;
    // An element that is its own member, and two that hold each other: each
    // is listed once on its path, and the listing ends.
    const ElementHandle self = storeReals(3010, 0, {wordBits(1, 0)});
    // An element's number is known only once it is stored, so it is stored with member 0 first and
    // its word 0 is then rewritten to name itself.
    const float selfWord = wordBits(1, self.number);
    MS_elem_WriteData(self, 1, 0, &selfWord);
    out = List(self);
    EXPECT_EQ(Count(out, "Element "), 1);
    EXPECT_NE(out.find("listed above, not again"), std::string::npos);
    const ElementHandle x = storeReals(3010, 0, {wordBits(1, 0)});
    // The ring is closed in the same way: y can name x at once, but x has to be rewritten after y
    // exists.
    const ElementHandle y = storeReals(3010, 0, {wordBits(1, x.number)});
    const float toY = wordBits(1, y.number);
    MS_elem_WriteData(x, 1, 0, &toY);
    out = List(x);
    // The listing goes from x to y and meets x again, so there are two headings and one note in
    // place of a third.
    EXPECT_EQ(Count(out, "Element "), 2);
    EXPECT_EQ(Count(out, "listed above, not again"), 1);
}

}  // namespace

namespace {

// Keeps the bits of the real, so a payload can mix reals, half-words and characters in one vector
// of words.
std::uint32_t R(float f) { return std::bit_cast<std::uint32_t>(f); }
// The high half is widened before the shift, so its top bit lands in an unsigned word.
std::uint32_t H(std::uint16_t low, std::uint16_t high) { return low | (static_cast<std::uint32_t>(high) << 16); }
// The first character goes into the lowest byte: "ABCD" becomes 0x44434241, which a listing shows
// as 1145258561. Each character passes through an unsigned byte so that a negative char cannot
// spread its sign over the other bytes, and the fourth is widened before its shift to keep it out
// of the sign bit of an int.
std::uint32_t C(const char four[5]) {
    return static_cast<std::uint8_t>(four[0]) | static_cast<std::uint8_t>(four[1]) << 8 |
           static_cast<std::uint8_t>(four[2]) << 16 | static_cast<std::uint32_t>(static_cast<std::uint8_t>(four[3])) << 24;
}

class PayloadListing : public Listing {
protected:
    // The element's length is the number of words given, so a case controls exactly where its
    // payload ends.
    ElementHandle Store(int type, int subtype, const std::vector<std::uint32_t>& words) {
        std::int16_t spec[8] = {static_cast<std::int16_t>(type), static_cast<std::int16_t>(subtype), 1, 0, 0, 0, 0, 0};
        std::uint16_t serial = 0;
        ElementHandle h;
        Status st = 9;
        MS_elem_StoreElement(spec, static_cast<std::int16_t>(words.size()), words.data(), serial, h, st);
        EXPECT_EQ(st, 0) << "type " << type;
        return h;
    }
    // The payload section of a listing: the lines after its heading up to
    // the next heading or the end.
    std::string PayloadOf(const ElementHandle& h) {
        const std::string out = List(h);
        const std::size_t from = out.find("== payload ==\n");
        // The missing heading is reported as text, not as an empty string, because one case below
        // expects an empty section and would otherwise pass without any section at all.
        if (from == std::string::npos) return "no payload section in\n" + out;
        // The heading with its newline is 14 characters long, so the section starts at its first
        // full line.
        const std::size_t start = from + 14;
        // The next pair of equal signs ends the section, so this works only for payloads whose own
        // lines contain none.
        const std::size_t end = out.find("==", start);
        return out.substr(start, end == std::string::npos ? std::string::npos : end - start);
    }
};

TEST_F(PayloadListing, EveryLayoutWithItsValuesInPlace) {
    struct Case {
        const char* what;
        int type, subtype;
        // Several cases carry more words than their layout uses, such as the 9 after a point or
        // the 99 after a circle; a listing that ran on to the end of the payload would show them.
        std::vector<std::uint32_t> words;
        // The complete section, compared character by character, so column widths and line order
        // are part of what is checked.
        const char* lines;
    };
    // Some values are picked apart before they are shown. In the container directory the low half
    // 0x05fe is listed as two signed bytes, -2 and 5, and the high half as 9. In the named
    // containers the half-words are numbered through the payload, so word 1 reads "2 3 3 4": half
    // 2 is 3, half 3 is 4. The composite of subtype 6 takes 4 as two pairs and leaves word 5 out.
    // The display list needs eight words an entry, so its ninth word starts none.
    const Case cases[] = {
        {"view: words 0-4", 2000, 0, {R(1.5f), R(2.5f), R(-3.5f), R(4.5f), R(5.5f)},
         "view           0: 1.5\nview           1: 2.5\nview           2: -3.5\nview           3: 4.5\n"
         "view           4: 5.5\n"},
        {"point: words 0 and 1 only", 1, 0, {R(1.5f), R(-2.25f), R(9)},
         "point          0: 1.5\npoint          1: -2.25\n"},
        {"circle: words 0-4", 3, 0, {R(1), R(2), R(3), R(0.25f), R(0.75f), R(99)},
         "circle         0: 1\ncircle         1: 2\ncircle         2: 3\ncircle         3: 0.25\n"
         "circle         4: 0.75\n"},
        {"offset curve: its range, the offset and the piece", 15, 2, {R(1), R(0.5f), R(2), R(0.75f), R(2.5f), H(7, 9)},
         "range          0: 1\nrange          1: 0.5\nrange          2: 2\nrange          3: 0.75\n"
         "offset         4: 2.5\npiece          7\n"},
        {"note of 8-bit characters", 1000, 0,
         {R(3), H(450, 77), R(10), R(-2.5f), R(2), H(7, 9 << 8), R(0.5f), R(4), R(6), C("ABCD"), C("EF  ")},
         "style          0: 3\nstyle words    450 77\nnote           2: 10\nnote           3: -2.5\n"
         "note           4: 2\ntext words     7 2304\nnote           6: 0.5\nnote           7: 4\n"
         "note           8: 6\ntext\n 1145258561 'ABCD'\n  538986053 'EF  '\n"},
        {"note of 16-bit characters", 1000, 12, {R(3), 0, R(1), R(2), R(2), 0, 0, 0, 0, H('A', 'B')},
         "style          0: 3\nstyle words    0 0\nnote           2: 1\nnote           3: 2\nnote           4: 2\n"
         "text words     0 0\nnote           6: 0\nnote           7: 0\nnote           8: 0\ntext\n"
         "    4325441 (two-byte text)\n"},
        {"instance", 2001, 0, {R(1), R(2), R(0.5f), R(-0.5f), R(2), H(11, 12)},
         "instance       0: 1\ninstance       1: 2\ninstance       2: 0.5\ninstance       3: -0.5\n"
         "instance       4: 2\ninstance words 11 12\n"},
        {"composite subtype 3: drawn from its own record", 2002, 3, {R(1), R(2), R(3), R(4), R(5), H(6, 7)},
         "composite      0: 1\ncomposite      1: 2\ncomposite      2: 3\ncomposite      3: 4\n"
         "composite      4: 5\ncomposite word 6\n(members drawn from the composite's own record)\n"},
        {"composite subtype 5", 2002, 5, {R(1), R(2), R(3), R(4), R(5)},
         "sized          0: 1\nsized          1: 2\nsized          2: 3\nsized          3: 4\nsized          4: 5\n"},
        {"composite subtype 7", 2002, 7, {R(6), R(7), R(8), R(9), R(10)},
         "ends           0: 6\nends           1: 7\nends           2: 8\nends           3: 9\nends           4: 10\n"},
        {"composite subtype 6: half of word 0 as the pair count", 2002, 6, {R(4), R(1), R(2), R(3), R(4), R(5)},
         "count          0: 4\ncorner 0 x     1\ncorner 0 y     2\ncorner 1 x     3\ncorner 1 y     4\n"},
        {"composite of another subtype: nothing", 2002, 9, {R(1)}, ""},
        {"attribute of three words", 3009, 0, {R(1.5f), R(2.5f), R(3.5f)},
         "attribute      0: 1.5\nattribute      1: 2.5\n"},
        {"attribute of four words", 3009, 0, {R(1), R(2), R(3), R(4)},
         "attribute      0: 1\nattribute      1: 2\nattribute      2: 3\nattribute      3: 4\n"},
        {"attribute text of six words", 3009, 0, {C("ABCD"), C("EFGH"), C("IJKL"), C("MNOP"), C("QRST"), C("UVWX")},
         "attribute text\nABCDEFGHIJKLMNOPQRSTUVWX\nend of text\n"},
        {"attribute of eight words: seven listed", 3009, 0, {R(1), R(2), R(3), R(4), R(5), R(6), R(7), R(8)},
         "attribute      0: 1\nattribute      1: 2\nattribute      2: 3\nattribute      3: 4\nattribute      4: 5\n"
         "attribute      5: 6\nattribute      6: 7\n"},
        {"model record", 3001, 0, {H(1, 2), H(3, 4), H(5, 6), H(7, 8), R(2.5f), C("NAME")},
         "model word 0   1 2\nmodel word 1   3 4\nmodel word 2   5 6\nmodel word 3   7 8\nmodel          4: 2.5\n"
         "model text 5   'NAME'\n"},
        {"container directory", 3002, 0, {H(0x05fe, 9)}, "   0   -2    5     9\n"},
        {"container table", 3004, 0, {H(1, 2), H(3, 4), H(5, 6), H(7, 8)},
         "1 1 1 2\n1 3 1 4\n2 5 2 6\n2 7 2 8\n"},
        {"named containers", 3003, 0, {H(1, 2), H(3, 4), H(5, 6)}, "names          1 2\n2 3 3 4\n4 5 5 6\n"},
        {"container: words 0-13 and no further", 3005, 0,
         {H(0, 1), H(2, 3), H(4, 5), H(6, 7), H(8, 9), H(10, 11), H(12, 13), H(14, 15), H(16, 17), H(18, 19),
          H(20, 21), H(22, 23), H(24, 25), H(26, 27), H(28, 29)},
         "container  0   0 1\ncontainer  1   2 3\ncontainer  2   4 5\ncontainer  3   6 7\ncontainer  4   8 9\n"
         "container  5   10 11\ncontainer  6   12 13\ncontainer  7   14 15\ncontainer  8   16 17\n"
         "container  9   18 19\ncontainer 10   20 21\ncontainer 11   22 23\ncontainer 12   24 25\n"
         "container 13   26 27\n"},
        {"placement matrix of fewer words than twelve", 3006, 0, {R(1), R(-1)},
         "matrix         0: 1\nmatrix         1: -1\n"},
        {"display list: one entry of eight words", 3200, 0,
         {H(1, 2), H(3, 4), H(5, 6), C("DRAW"), C("ING "), C("ID  "), C("    "), C("  AB"), H(9, 9)},
         "entry word 0   1 2\nentry word 1   3 4\nentry word 2   5 6\nentry name     DRAWING ID        AB\n"
         "end of entry\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case is stored as a new element, so its listing depends on its own words alone.
        EXPECT_EQ(PayloadOf(Store(c.type, c.subtype, c.words)), c.lines);
    }
}

TEST_F(PayloadListing, AFillsBoundariesAndTheirSegments) {
    // Word 0 as (high, low); 1-8 reals; from 9 boundaries: the header's low
    // half counts the boundary's words; a kind-1 segment of c points takes
    // 2c words, any other kind 5 a piece.
    std::vector<std::uint32_t> w = {H(2, 5)};
    // Word i holds i + 0.5, so a value listed under the wrong index is seen at once.
    for (int i = 1; i <= 8; ++i) w.push_back(R(static_cast<float>(i) + 0.5f));
    w.push_back(H(10, 1));                                  // 9: boundary of 10 words
    // The kind is in the high half and the count in the low one, and the listing prints them in
    // that order. With its header this segment takes words 10-14, and the next one, five values
    // for one piece, takes words 15-20.
    w.push_back(H(2, 1));                                   // 10: segment kind 1, two points
    for (float f : {11.f, 12.f, 13.f, 14.f}) w.push_back(R(f));  // 11-14
    w.push_back(H(1, 3));                                   // 15: kind 3, one piece of five
    for (float f : {21.f, 22.f, 23.f, 24.f}) w.push_back(R(f));  // 16-19 (the fifth is the next word)
    w.push_back(R(25));                                     // 20
    const std::string lines = PayloadOf(Store(2110, 0, w));
    // The numbers before the colons are positions in the whole payload, not within a segment, so
    // the first point is listed as 11.
    const std::string want =
        "fill           5 2\nfill value     1: 1.5\nfill value     2: 2.5\nfill value     3: 3.5\n"
        "fill value     4: 4.5\nfill value     5: 5.5\nfill value     6: 6.5\nfill value     7: 7.5\n"
        "fill value     8: 8.5\nboundary       1 10\nsegment        1 2\npoint          11: 11\n"
        "point          12: 12\npoint          13: 13\npoint          14: 14\nsegment        3 1\n"
        "arc value      16: 21\narc value      17: 22\narc value      18: 23\narc value      19: 24\n"
        "arc value      20: 25\n";
    EXPECT_EQ(lines, want);
}

// In the second payload H(0xfffe, 0xc001) is the word 0xc001fffe, chosen so that signs show: the
// whole number is negative, the halves are unsigned (65534 and 49153), and the bytes are signed
// and run from the lowest up (-2, -1, 1, -64).
TEST_F(PayloadListing, TheColourRecordAndTheOtherTypesInEveryShape) {
    // 3100: words 0-5 as numbers, then colour k = word 5 + k as characters.
    std::vector<std::uint32_t> colours = {1, 2, 3, 4, 5, static_cast<std::uint32_t>(-6), C("RED "), C("BLUE")};
    // The last number is negative to show that these words are listed signed. Colour 1 is word 6
    // and colour 2 is word 7, where the payload ends.
    EXPECT_EQ(PayloadOf(Store(3100, 0, colours)),
              "colour word 0  1\ncolour word 1  2\ncolour word 2  3\ncolour word 3  4\ncolour word 4  5\n"
              "colour word 5  -6\ncolour   1     'RED '\ncolour   2     'BLUE'\n");
    // A grid has no layout of its own: every word as number, real, halves
    // and bytes.
    EXPECT_EQ(PayloadOf(Store(2004, 0, {R(1.5f), H(0xfffe, 0xc001)})),
              "word      number            real   low  high  bytes\n"
              "   0  1069547520             1.5     0 16320     0    0  -64   63\n"
              "   1 -1073610754     -2.03124952 65534 49153    -2   -1    1  -64\n");
}

TEST_F(PayloadListing, TheSecondaryRecordAndTheLinkListFollowThePayload) {
    const ElementHandle h = Store(1, 0, {R(1), R(2)});
    // A secondary record of one entry {3 dwords, key 7} with two data words:
    // the record's header {4 dwords, element number} and the three words.
    const std::uint32_t data[2] = {R(2.5f), H(0xfffe, 0xc001)};
    // The count passed is that of the data words alone; the entry's own header word brings it to 3
    // and the record's header brings the whole record to 4.
    ASSERT_EQ(MS_elem_SetSecondaryEntry(h, 0, 7, 2, data), 0);
    // And a property record linked to it.
    std::uint16_t serial = 0;
    ElementHandle prop;
    Status err = 9;
    MS_elem_StoreTextElement(3008, 12, "KEY", 3, 2, serial, prop, err);
    ASSERT_EQ(err, 0);
    MS_ref_AddLinks(h, 1, 0, &prop, err);
    ASSERT_EQ(err, 0);
    // The panel's load puts the entry's offsets into words 13-16: the
    // secondary record and the link list here.
    std::int16_t attr[kAttributeWords] = {};
    std::vector<std::uint32_t> payload;
    ASSERT_TRUE(INQ_panel_LoadElement(h, attr, payload));
    // An attribute word has 16 bits and is signed, so it is compared as unsigned with the low half
    // of the directory's dword; otherwise an offset of 32768 or more would appear negative.
    EXPECT_EQ(static_cast<std::uint16_t>(attr[13]), MS_dir_ReadDword(dirent::secondaryDword(h.number)) & 0xffffu);
    EXPECT_EQ(static_cast<std::uint16_t>(attr[14]), MS_dir_ReadDword(dirent::recordDword(h.number)) & 0xffffu);
    EXPECT_EQ(attr[15], 0) << "no back-references";
    EXPECT_EQ(static_cast<std::uint16_t>(attr[16]), MS_dir_ReadDword(dirent::linkDword(h.number)) & 0xffffu);
    // Without these two checks the comparisons above would also hold if both sides were zero, that
    // is, if neither record had been made.
    ASSERT_NE(attr[13], 0);
    ASSERT_NE(attr[16], 0);
    // The secondary entry and the link leave the payload at its two words.
    EXPECT_EQ(payload, (std::vector<std::uint32_t>{R(1), R(2)}));
    const std::string out = List(h);
    // If no heading follows, the length passed to substr is a huge number, which substr cuts to
    // the end of the text.
    const auto section = [&](const std::string& heading) {
        const std::size_t from = out.find(heading);
        if (from == std::string::npos) return std::string();
        const std::size_t start = from + heading.size();
        return out.substr(start, out.find("==", start) - start);
    };
    char header[128];
    // Word 0 of the record: the length 4 in the low half and the element number in the high half,
    // printed signed in the same column widths as the table.
    std::snprintf(header, sizeof header, "%4d %11d", 0, static_cast<int>(4u | static_cast<std::uint32_t>(h.number) << 16));
    const std::string secondary = section("== secondary record ==\n");
    // The nested find reaches the second newline, so just the offset line and the column heading
    // are compared here.
    EXPECT_EQ(secondary.substr(0, secondary.find('\n', secondary.find('\n') + 1) + 1),
              "at             " + std::to_string(static_cast<std::uint16_t>(attr[13])) +
                  "\nword      number            real   low  high  bytes\n");
    EXPECT_NE(secondary.find(header), std::string::npos) << secondary;
    // 458755 is 7 * 65536 + 3: the key in the high half, the length in the low half.
    EXPECT_NE(secondary.find("   1      458755"), std::string::npos) << "the entry's header {3, 7}\n" << secondary;
    EXPECT_NE(secondary.find("   2  1075838976             2.5     0 16416     0    0   32   64\n"), std::string::npos)
        << secondary;
    EXPECT_NE(secondary.find("   3 -1073610754     -2.03124952 65534 49153    -2   -1    1  -64\n"), std::string::npos)
        << secondary;
    EXPECT_EQ(secondary.find("\n   4 "), std::string::npos) << "four words: the header and the entry\n" << secondary;
    // The link list: its owner (h), one link, the property record listed one
    // level deeper.
    const std::size_t links = out.find("== links ==\n");
    ASSERT_NE(links, std::string::npos) << out;
    // The rest of the listing is taken whole because the linked element brings headings of its
    // own, at which the section helper would stop.
    const std::string tail = out.substr(links);
    EXPECT_NE(tail.find("owner " + std::to_string(h.number) + " length"), std::string::npos) << tail;
    EXPECT_NE(tail.find("links 1\n"), std::string::npos) << tail;
    // The heading of the nested element follows its link line directly and is not indented; the
    // lines below it are, as the type line shows.
    EXPECT_NE(tail.find("link 1         " + std::to_string(prop.number) + "\nElement " + std::to_string(prop.number)),
              std::string::npos) << tail;
    EXPECT_NE(tail.find("\n  type           3008\n"), std::string::npos) << tail;
}

TEST_F(PayloadListing, AWholeModel) {
    // A handle with a 0 word lists the model: its first five elements and then
    // the elements of its chains, one level deeper.
    const ElementHandle point = Store(1, 0, {R(7.5f), R(-8.5f)});
    MS_cont_CommitOrRollback(1);
    std::FILE* f = std::tmpfile();
    ASSERT_NE(f, nullptr);
    std::int16_t attr[kAttributeWords] = {};
    // There is no element to load for number 0, so the formatter is called directly, with zeroed
    // attributes and a null payload of length 0.
    INQ_panel_FormatElement(f, ElementHandle{static_cast<std::uint16_t>(workRow), 0}, attr, nullptr, 0, 0);
    std::rewind(f);
    std::string out;
    char buf[512];
    while (std::fgets(buf, sizeof buf, f)) out += buf;
    std::fclose(f);
    // Searching backwards from position 0 can match only at the very start, so this demands that
    // the listing begins with the line.
    EXPECT_EQ(out.rfind("Listing of the model in row " + std::to_string(workRow) + "\n", 0), 0u) << out;
    for (int n = 1; n <= 5; ++n) EXPECT_NE(out.find("  handle         " + std::to_string(workRow) + " " + std::to_string(n) + "\n"), std::string::npos) << n;
    // The point is not one of the first five elements, so it can be listed only by following the
    // chains.
    EXPECT_NE(out.find("Element " + std::to_string(point.number) + "\n"), std::string::npos) << out;
    EXPECT_NE(out.find("  point          0: 7.5\n  point          1: -8.5\n"), std::string::npos) << out;
}

}  // namespace
