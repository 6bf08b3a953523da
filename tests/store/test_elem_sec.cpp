// Secondary records, property records and their links, the size and pattern
// tables, the built-in hatch patterns, and a full store.
#include <bit>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>

#include "store/attr.h"
#include "store/blk.h"
#include "store/hatch.h"
#include "store/memb.h"
#include "store/prop.h"
#include "store/ref.h"
#include "store/elem_sec.h"
#include "store/size.h"
#include "tests/store/elements.h"
#include "tests/store/fixture.h"
#include "tests/store/model_check.h"

namespace {

using SecTest = StoreTest;

// Gives the heap offset of an element's secondary record as the directory keeps it; 0 stands for
// an element without one. The offset goes stale when the record moves, so the tests read it again
// after a change that makes the record longer.
std::int32_t secondaryOf(const ElementHandle& h) {
    return static_cast<std::int32_t>(MS_dir_ReadDword(dirent::secondaryDword(h.number)));
}

// Copies n raw dwords from heap offset r without looking at record lengths. A test can thus read
// on past the end of a shortened record and check the free record left behind it.
std::vector<std::uint32_t> dwordsAt(std::int32_t r, int n) {
    std::vector<std::uint32_t> out(static_cast<std::size_t>(n));
    MS_heap_ReadDwords(out.data(), r, n);
    return out;
}

// Packs a head dword: length in the low word, number in the high word. Records and the entries
// inside them share this form, and the length counts the head itself: an entry of key 7001 with 2
// data dwords has head(3, 7001), and the record around it head(4, element number).
std::uint32_t head(int length, int number) { return static_cast<std::uint32_t>(length) | (static_cast<std::uint32_t>(number) << 16); }

TEST_F(SecTest, SecondaryEntriesAsBytes) {
    const ElementHandle h = storeOf(etype::line, 5);
    const std::uint32_t two[2] = {0xA1, 0xA2}, one[1] = {0xB1}, three[3] = {0xC1, 0xC2, 0xC3};
    // Append to an element without a record: count + 2 dwords.
    ASSERT_EQ(MS_elem_SetSecondaryEntry(h, 0, 7001, 2, two), 0);
    std::int32_t r = secondaryOf(h);
    EXPECT_EQ(dwordsAt(r, 4), (std::vector<std::uint32_t>{head(4, h.number), head(3, 7001), 0xA1, 0xA2}));
    // A second key appended: the record moves one entry longer.
    ASSERT_EQ(MS_elem_SetSecondaryEntry(h, 0, 7002, 1, one), 0);
    // One data dword needs 2 with its head, so the record goes from 4 dwords to 6. The old offset
    // stays in r until the next checks, which need it to see that the place was given up.
    const std::int32_t moved = secondaryOf(h);
    EXPECT_NE(moved, r);
    EXPECT_EQ(MS_heap_ReadWord(record::numberWord(r)), 0) << "the old record is free";
    r = moved;
    EXPECT_EQ(dwordsAt(r, 6), (std::vector<std::uint32_t>{head(6, h.number), head(3, 7001), 0xA1, 0xA2, head(2, 7002), 0xB1}));
    // The 3-dword entry replaced by a 2-dword one: a 1-dword free record behind.
    ASSERT_EQ(MS_elem_SetSecondaryEntry(h, 1, 7001, 1, one), 0);
    EXPECT_EQ(secondaryOf(h), r) << "shorter: in place";
    // The record shrinks from 6 dwords to 5: its head, 2 for key 7001, and 2 for key 7002 moved
    // down by one. The last value, 1, is head(1, 0), a free record of length 1 that accounts for
    // the dword given up.
    EXPECT_EQ(dwordsAt(r, 6), (std::vector<std::uint32_t>{head(5, h.number), head(2, 7001), 0xB1, head(2, 7002), 0xB1, 1}));
    // Longer: the record moves, the entries behind move up.
    ASSERT_EQ(MS_elem_SetSecondaryEntry(h, 1, 7001, 3, three), 0);
    r = secondaryOf(h);
    // 5 dwords less the old entry's 2 plus the new entry's 4 make 7. Key 7002 still comes after
    // 7001, so replacing an entry does not change the order.
    EXPECT_EQ(dwordsAt(r, 7), (std::vector<std::uint32_t>{head(7, h.number), head(4, 7001), 0xC1, 0xC2, 0xC3, head(2, 7002), 0xB1}));
    std::int16_t len = 0;
    std::uint32_t out[3] = {};
    // After the element come the room in out, which entry of the key is wanted (from 1) and the
    // key. The entry has 3 data dwords and the room is 2, so status 2 comes with len cut to 2.
    // Status 1 further down means that no such entry was found.
    EXPECT_EQ(MS_elem_ReadSubRecord(h, 2, 1, 7001, len, out), 2) << "longer than max";
    EXPECT_EQ(len, 2);
    EXPECT_EQ(MS_elem_ReadSubRecord(h, 3, 1, 7002, len, out), 0);
    EXPECT_EQ(len, 1);
    EXPECT_EQ(out[0], 0xB1u);
    EXPECT_EQ(MS_elem_ReadSubRecord(h, 3, 2, 7002, len, out), 1) << "no second entry of that key";
    // Only one of two deleted; then the only one: the record goes.
    EXPECT_EQ(MS_elem_DeleteSecondaryEntry(h, 1, 7001), 0);
    // Deleting the 4-dword entry leaves a record of 3 dwords with key 7002 moved to its front. The
    // 4 dwords behind it become a free record whose head is plain 4, since its number is 0; the
    // three values after that head are old contents left in place.
    EXPECT_EQ(dwordsAt(r, 7), (std::vector<std::uint32_t>{head(3, h.number), head(2, 7002), 0xB1, 4, 0xC3, head(2, 7002), 0xB1}));
    // Key 0 matches an entry whatever its key, here 7002. With the last entry gone the record is
    // freed and the directory dword goes back to 0.
    EXPECT_EQ(MS_elem_DeleteSecondaryEntry(h, 1, 0), 0);
    EXPECT_EQ(secondaryOf(h), 0);
    EXPECT_EQ(MS_heap_ReadWord(record::numberWord(r)), 0);
    EXPECT_EQ(MS_elem_DeleteSecondaryEntry(h, 1, 0), 1);
    // An index of -1 is refused with 1 and not taken as a request to append, which is what 0 asks
    // for.
    EXPECT_EQ(MS_elem_SetSecondaryEntry(h, -1, 7001, 1, one), 1);
}

// Entries lie one behind the other and the length in a head leads to the next, so a wrong length
// can lead a reader astray: 0 would keep it on the same entry, and 40 would carry it out of a
// record of 3 dwords. Both cases must end as entry not found.
TEST_F(SecTest, ADamagedSecondaryRecordIsReadWithinItsBounds) {
    const ElementHandle h = storeOf(etype::line, 5);
    const std::uint32_t one[1] = {0xB1};
    ASSERT_EQ(MS_elem_SetSecondaryEntry(h, 0, 7001, 1, one), 0);
    const std::int32_t r = secondaryOf(h);
    struct Case {
        const char* what;
        std::uint32_t entryHead;
    };
    const Case cases[] = {{"an entry of length 0", head(0, 7001)}, {"an entry past the record", head(40, 7001)}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // r + 1 is the head of the first entry, right after the record's own head. The key stays
        // 7001, so a reader that compared the key before checking the length would report a match.
        MS_heap_WriteDword(r + 1, c.entryHead);
        std::int16_t len = 0;
        std::uint32_t out[4] = {};
        EXPECT_EQ(MS_elem_ReadSubRecord(h, 4, 1, 7001, len, out), 1);
        std::uint32_t v = 0;
        EXPECT_EQ(MS_elem_ReadSecondaryEntry(h, 7001, v), 1);
    }
}

// Code 205 brings its value along in secondary entry 5001, while code 7 has no such entry. Setting
// a new code has to take away what the former one left, which the test follows through 205, 7 and
// 3.
TEST_F(SecTest, ExplicitValuesLiveInEntry5001) {
    const ElementHandle h = storeOf(etype::line, 5);
    EXPECT_EQ(MS_elem_SetSecondaryValue(h, 205, 2.5f), 0);
    std::int16_t code = 0;
    float value = 0;
    EXPECT_EQ(MS_attr_GetExplicitValue(h, code, value), 0);
    EXPECT_EQ(code, 205);
    EXPECT_FLOAT_EQ(value, 2.5f);
    EXPECT_EQ(MS_elem_SetSecondaryValue(h, 7, 0.0f), 0);
    std::uint32_t v = 0;
    EXPECT_EQ(MS_elem_ReadSecondaryEntry(h, kKeyExplicitValue, v), 1) << "entry 5001 goes with the explicit code";
    std::int16_t rec[kAttributeWords] = {};
    std::int16_t len = 0;
    MS_attr_GetAttributes(h, rec, len);
    // Word 3 of the attribute record carries the code last set. Words 6 and 7 both read 5 while
    // the code is 7, and word 6 goes back to 0 when code 3 takes its place.
    EXPECT_EQ(rec[3], 7);
    EXPECT_EQ(rec[6], 5);
    EXPECT_EQ(rec[7], 5);
    EXPECT_EQ(MS_elem_SetSecondaryValue(h, 3, 0.0f), 0);
    MS_attr_GetAttributes(h, rec, len);
    EXPECT_EQ(rec[6], 0) << "leaving code 7";
}

// --- Property records ------------------------------------------------------------------

ElementHandle property(const char* text, int len, std::int16_t key = 11) {
    ElementHandle p;
    std::uint16_t serial = 0;
    // The status starts at 9, a value the call should not return, so a call that forgets to set it
    // fails the check instead of passing by chance. Other tests start err and st at 9 for the same
    // reason.
    Status err = 9;
    MS_elem_StoreTextElement(etype::propertyRecord, key, text, static_cast<std::int16_t>(len), 2, serial, p, err);
    EXPECT_EQ(err, 0);
    return p;
}

// Reads the link list of element n as numbers: payload word 0 is the count and the element numbers
// follow from word 1. A directory dword of 0 means no list and gives an empty vector. Numbers
// alone are enough, as links stay within one model.
std::vector<int> linksOf(int n) {
    const auto r = static_cast<std::int32_t>(MS_dir_ReadDword(dirent::linkDword(n)));
    return r == 0 ? std::vector<int>{} : wordsOf(r, 1, MS_heap_ReadWord(record::payloadWord(r, 0)));
}

// Links are kept on both sides, and taking away a property's last one removes the property element
// too. The test links one property to two lines and detaches them one after the other.
TEST_F(SecTest, PropertyRecordsAreSharedAndGoWithTheirLastElement) {
    const std::string longText(300, 'x');
    const ElementHandle p = property(longText.c_str(), 300);
    std::int16_t key = 0, subkey = 0, len = 0, links = 0;
    char text[kPropertyTextChars];
    MS_prop_ReadProperty(p, key, subkey, text, len, links);
    EXPECT_EQ(len, 255) << "300 characters are kept as 255";
    EXPECT_EQ(subkey, 1);
    EXPECT_EQ(std::string(text, 255), longText.substr(0, 255));
    const auto pr = static_cast<std::int32_t>(MS_elem_RecordOffset(p.number));
    // The length word counts the record head, the key dword and the text: 1 + 1 + 64 = 66. 255
    // characters take 63.75 dwords, which the integer division (255 + 3) / 4 turns into 64.
    EXPECT_EQ(MS_heap_ReadWord(record::lengthWord(pr)), 2 + 64) << "1 + (255 + 3) / 4 payload dwords";

    const ElementHandle a = storeOf(etype::line, 5), b = storeOf(etype::line, 5);
    const ElementHandle one[1] = {p};
    Status err = 9;
    // One call writes both lists: a gets p's number and p gets a's. Either side may be given
    // first; the next test hands over the property and a set of lines.
    MS_ref_AddLinks(a, 1, 0, one, err);
    ASSERT_EQ(err, 0);
    MS_ref_AddLinks(b, 1, 256, one, err);  // past the count: appended
    ASSERT_EQ(err, 0);
    EXPECT_EQ(linksOf(p.number), (std::vector<int>{a.number, b.number}));
    EXPECT_EQ(linksOf(a.number), (std::vector<int>{p.number}));
    MS_ref_AddLinks(a, 1, 0, std::vector<ElementHandle>{b}.data(), err);
    EXPECT_EQ(err, 1) << "two plain elements are not linked";

    // b still holds the property, so it lives on. a's list would be left with a count of 0 and is
    // given up whole, not kept as an empty record.
    MS_ref_RemoveLink(p, a, err);
    EXPECT_EQ(err, 0);
    EXPECT_TRUE(isLiveElement(p.number));
    EXPECT_EQ(MS_dir_ReadDword(dirent::linkDword(a.number)), 0u) << "a's emptied list goes";
    MS_ref_RemoveLink(p, a, err);
    EXPECT_EQ(err, 1) << "no longer linked";
    // This is the last link, so the call also removes the property element, and from here on p
    // names an element that is gone.
    MS_ref_RemoveLink(p, b, err);
    EXPECT_EQ(err, 0);
    EXPECT_FALSE(isLiveElement(p.number)) << "detached from its last element";
    checkModel("after the detaching");
}

// A property linked to elements that have no lists yet: each of them gets a
// list naming the property, the property's list keeps the elements in the
// order given, an insertion lands at its position, and the list grows past
// its first room. A refused set changes no list.
TEST_F(SecTest, APropertyLinkedToManyElementsListsThemInOrder) {
    const ElementHandle p = property("STEEL", 5, 3);
    std::vector<ElementHandle> lines;
    for (int i = 0; i < 12; ++i) lines.push_back(storeOf(etype::line, 5));
    Status err = 9;
    MS_ref_AddLinks(p, 2, 0, std::vector<ElementHandle>{lines[0], lines[1]}.data(), err);
    ASSERT_EQ(err, 0);
    MS_ref_AddLinks(p, 1, 1, std::vector<ElementHandle>{lines[2]}.data(), err);  // between the two
    ASSERT_EQ(err, 0);
    std::vector<int> expected{lines[0].number, lines[2].number, lines[1].number};
    EXPECT_EQ(linksOf(p.number), expected);
    MS_ref_AddLinks(p, 9, 3, std::vector<ElementHandle>(lines.begin() + 3, lines.end()).data(), err);
    ASSERT_EQ(err, 0);
    for (std::size_t i = 3; i < lines.size(); ++i) expected.push_back(lines[i].number);
    EXPECT_EQ(linksOf(p.number), expected);
    for (const ElementHandle& l : lines) EXPECT_EQ(linksOf(l.number), std::vector<int>{p.number}) << l.number;

    // A second property on two of the lines: their lists grow, the first stays first.
    const ElementHandle q = property("M8", 2, 4);
    MS_ref_AddLinks(q, 2, 0, std::vector<ElementHandle>{lines[4], lines[0]}.data(), err);
    ASSERT_EQ(err, 0);
    EXPECT_EQ(linksOf(q.number), (std::vector<int>{lines[4].number, lines[0].number}));
    EXPECT_EQ(linksOf(lines[0].number), (std::vector<int>{p.number, q.number}));
    EXPECT_EQ(linksOf(lines[4].number), (std::vector<int>{p.number, q.number}));

    // Refusals: a property among the elements, an element of another model, a
    // gone element, no elements, a position before the first.
    const ElementHandle fresh = storeOf(etype::line, 5);
    const int other = addFreshModel(10, 2, 1024, 2048);
    ASSERT_NE(other, 0);
    // The directory is read by element number in the selected model, so the work model has to be
    // selected again before linksOf can look at p and fresh.
    ASSERT_EQ(MS_model_Select(static_cast<std::uint16_t>(workRow)), 0);
    struct Refusal { const char* what; std::vector<ElementHandle> items; int n, pos; };
    // In the first three cases a good element, fresh, comes before the bad one. A call that linked
    // items one at a time until it met a bad one would leave fresh with a list, so the whole set
    // has to be checked before the first write.
    const Refusal refusals[] = {
        {"a property", {fresh, q}, 2, 0},
        {"another model", {fresh, {static_cast<std::uint16_t>(other), fresh.number}}, 2, 0},
        {"a gone element", {fresh, {static_cast<std::uint16_t>(workRow), 4000}}, 2, 0},
        {"no elements", {fresh}, 0, 0},
        {"a position before the first", {fresh}, 1, -1},
    };
    for (const Refusal& r : refusals) {
        SCOPED_TRACE(r.what);
        err = 0;
        MS_ref_AddLinks(p, r.n, r.pos, r.items.data(), err);
        EXPECT_EQ(err, 1);
        EXPECT_EQ(linksOf(p.number), expected);
        EXPECT_EQ(linksOf(fresh.number), std::vector<int>{});
    }
    checkModel("after the links");
}

// Null and an empty string must come out alike: the record has no text dwords, and its subkey
// reads 0 where the property with text in the earlier test read 1.
TEST_F(SecTest, AnEmptyPropertyTextIsStoredAsItsKeyAlone) {
    // A blank property record of a transfer file comes here with no text at all.
    for (const char* text : {static_cast<const char*>(nullptr), ""}) {
        const ElementHandle p = property(text, 0, 7);
        std::int16_t key = 0, subkey = 9, len = 9, links = 0;
        char out[kPropertyTextChars];
        MS_prop_ReadProperty(p, key, subkey, out, len, links);
        EXPECT_EQ(key, 7);
        EXPECT_EQ(len, 0);
        EXPECT_EQ(subkey, 0);
        const auto pr = static_cast<std::int32_t>(MS_elem_RecordOffset(p.number));
        EXPECT_EQ(MS_heap_ReadWord(record::lengthWord(pr)), 2) << "the header and the key dword";
    }
}

// Elements of one container share a property, but a list copied into another container gets a
// property of its own there.
TEST_F(SecTest, LinksAreCopiedIntoAnotherContainer) {
    const ElementHandle p = property("BOLT M6", 7);
    const ElementHandle a = storeOf(etype::line, 5);
    Status err = 9;
    MS_ref_AddLinks(a, 1, 0, std::vector<ElementHandle>{p}.data(), err);
    ASSERT_EQ(err, 0);
    const ElementHandle other = addContainer(nameWord("XB"));
    const std::uint16_t first = CURMODEL.header.container;
    // New elements go into the current container, so it is switched while b is made and then put
    // back. The copy below thus starts with a's container current although it has to store into
    // b's.
    MS_cont_SetCurrent(other);
    const ElementHandle b = storeOf(etype::line, 5);
    MS_cont_SetCurrent({static_cast<std::uint16_t>(workRow), first});
    MS_ref_CopyLinkList(a, b, err);
    ASSERT_EQ(err, 0);
    ASSERT_EQ(linksOf(b.number).size(), 1u);
    const int copy = linksOf(b.number)[0];
    EXPECT_NE(copy, p.number) << "made again in b's container";
    // The directory's owner word names the container an element belongs to, so it tells where the
    // new property was stored.
    EXPECT_EQ(MS_dir_ReadWord(dirent::ownerWord(copy)), other.number);
    std::int16_t key = 0, subkey = 0, len = 0, links = 0;
    char text[kPropertyTextChars];
    MS_prop_ReadProperty({static_cast<std::uint16_t>(workRow), static_cast<std::uint16_t>(copy)}, key, subkey, text, len, links);
    EXPECT_EQ(std::string(text, static_cast<std::size_t>(len)), "BOLT M6");
    EXPECT_EQ(links, 1);
    EXPECT_EQ(CURMODEL.header.container, first) << "the current container comes back";
    // Copied again within one container, the record is shared.
    const ElementHandle c = storeOf(etype::line, 5);
    MS_ref_CopyLinkList(a, c, err);
    EXPECT_EQ(linksOf(c.number), (std::vector<int>{p.number}));
    Status st = 9;
    MS_elem_DeleteElement(a, st);
    // p is held by a and c, so it goes with the second of the two deletions. The copy linked to b
    // does not keep p alive, being an element of its own.
    MS_elem_DeleteElement(c, st);
    EXPECT_FALSE(isLiveElement(p.number)) << "its elements went";
    checkModel("after the deletions");
}

// --- Size table ------------------------------------------------------------------------

std::int16_t lookup(double x, std::int16_t& index) {
    std::int16_t uses = 0;
    return MS_elem_LookupSizeCode(x, index, uses);
}

// An entry takes 2 dwords, the size as a float and a dword with its use count, so the length in
// dwords is halved. A result of -1 says that there is no table yet, which differs from a table
// without entries.
int sizeEntries() {
    ElementHandle t;
    std::int32_t off = 0;
    std::int16_t len = 0;
    return MS_elem_FindSizeTable(t, off, len) == 0 ? len / 2 : -1;
}

TEST_F(SecTest, SizeTableLookUps) {
    std::int16_t index = 0;
    EXPECT_EQ(sizeEntries(), -1);
    ASSERT_EQ(lookup(2.5, index), 0);
    EXPECT_EQ(index, 1) << "the first look-up creates the table";
    EXPECT_EQ(sizeEntries(), 1);
    // The float nearest to 2.5000001 is 2.5 itself, as floats near 2.5 lie about 2.4e-7 apart.
    // Such a size must find the entry that is there and not make another.
    ASSERT_EQ(lookup(2.5 + 1e-7, index), 0);
    EXPECT_EQ(index, 1);
    EXPECT_EQ(sizeEntries(), 1) << "an equal size changes nothing";
    EXPECT_EQ(lookup(0.0, index), 1) << "a size of 0 is refused";
    EXPECT_EQ(lookup(1e-9, index), 1);
    EXPECT_EQ(sizeEntries(), 1);

    // 235 entries: a new size is 236 and the table grows to 239, the last three free.
    std::vector<std::uint32_t> entries;
    // The sizes 1.0 to 235.0 are written with a use count of 0. That count alone does not make an
    // entry free for the next look-up: 1000.0 gets number 236 and not one of these.
    for (int i = 1; i <= 235; ++i) {
        entries.push_back(std::bit_cast<std::uint32_t>(static_cast<float>(i)));
        entries.push_back(0);
    }
    ASSERT_EQ(MS_elem_WriteSizeTable(235, entries.data()), 0);
    ASSERT_EQ(lookup(1000.0, index), 0);
    EXPECT_EQ(index, 236);
    EXPECT_EQ(sizeEntries(), 239);
    // A free entry is taken by the next size but never matched.
    ASSERT_EQ(lookup(0.5, index), 0);
    EXPECT_EQ(index, 237);
    // 0.25 and 0.125 take entries 238 and 239, the last free ones. The look-up after them finds
    // neither a match for 3000.0 nor a free entry, and the table cannot grow past 239.
    ASSERT_EQ(lookup(0.25, index), 0);
    ASSERT_EQ(lookup(0.125, index), 0);
    EXPECT_EQ(index, 239);
    EXPECT_EQ(lookup(3000.0, index), 1) << "239 entries, none free";
    EXPECT_EQ(sizeEntries(), 239);
    // Entries are numbered 1 to 239, so 240 and 0 lie just outside and give -1.
    EXPECT_EQ(MS_elem_AdjustSizeUse(240, 1), -1);
    EXPECT_EQ(MS_elem_AdjustSizeUse(0, 1), -1);
}

TEST_F(SecTest, SizeEntriesAreAppendedAfterTheLastInUse) {
    // Without a table one is made; entries go after the last one in use
    // (a freed entry between is kept as it is), with the use counts given.
    const auto f = [](float v) { return std::bit_cast<std::uint32_t>(v); };
    const std::uint32_t two[4] = {f(0.5f), 3, f(0.7f), 0};
    ASSERT_EQ(MS_elem_AddSizeEntries(2, two), 0);
    std::int16_t n = 0;
    std::uint32_t table[2 * kSizeTableEntries] = {};
    // n returns the number of entries, which lie two dwords apart, so entry k, counted from 1,
    // begins at table[2 * (k - 1)].
    ASSERT_EQ(MS_elem_ReadSizeTable(n, table), 0);
    ASSERT_GE(n, 2);
    EXPECT_EQ(table[0], f(0.5f));
    EXPECT_EQ(table[1] & 0xffffu, 3u) << "its use count";
    EXPECT_EQ(table[2], f(0.7f));
    // Two entries are in use, the second with a use count of 0, so the new one becomes the third
    // and sits at table[4].
    const std::uint32_t one[2] = {f(1.5f), 0};
    ASSERT_EQ(MS_elem_AddSizeEntries(1, one), 0);
    ASSERT_EQ(MS_elem_ReadSizeTable(n, table), 0);
    EXPECT_EQ(table[4], f(1.5f));
    EXPECT_EQ(sizeEntries() >= 3, true);
    // Past the 239 entries: refused, the table as it was.
    std::vector<std::uint32_t> many(2 * 237);
    for (std::size_t i = 0; i < many.size(); i += 2) many[i] = f(2.0f + static_cast<float>(i));
    // Three entries and 237 more make 240, one above the limit. The call gives 100 and stores none
    // of them, not as many as would fit. With 236 the sum is exactly 239 and the call goes
    // through.
    EXPECT_EQ(MS_elem_AddSizeEntries(237, many.data()), 100);
    std::int16_t again = 0;
    std::uint32_t after[2 * kSizeTableEntries] = {};
    ASSERT_EQ(MS_elem_ReadSizeTable(again, after), 0);
    EXPECT_EQ(again, n);
    EXPECT_EQ(after[4], f(1.5f));
    EXPECT_EQ(MS_elem_AddSizeEntries(236, many.data()), 0);
    ASSERT_EQ(MS_elem_ReadSizeTable(again, after), 0);
    EXPECT_EQ(again, kSizeTableEntries);
    // The last of the 236 new entries, number 235 from 0, lands in the last place of the table,
    // number 238 from 0, behind the three that were there before.
    EXPECT_EQ(after[2 * 238], many[2 * 235]);
}

// Elements of the same size share one table entry, which counts them. An element that changes its
// size code or is deleted has to give its share back, or the count would stay too high.
TEST_F(SecTest, SizeValuesCountTheirUses) {
    const ElementHandle a = storeOf(etype::line, 5), b = storeOf(etype::line, 5);
    auto uses = [](int index) {
        ElementHandle t;
        std::int32_t off = 0;
        std::int16_t len = 0;
        MS_elem_FindSizeTable(t, off, len);
        // The count is the low word of the entry's second dword, which is dword off + 2 * index.
        // Words are counted from 1, so for index 1 this is word 2 * (off + 2) - 1 = 2 * off + 3.
        return MS_heap_ReadWord(2 * (off + 2 * index) - 1);
    };
    ASSERT_EQ(MS_elem_SetSizeValue(a, 100, 3.5f, 4), 0);
    ASSERT_EQ(MS_elem_SetSizeValue(b, 100, 3.5f, 0), 0);
    EXPECT_EQ(uses(1), 2);
    std::uint32_t word = 0;
    ASSERT_EQ(MS_elem_ReadSecondaryEntry(a, kKeySizeIndex, word), 0);
    // The line's entry holds no size but the table index in the low word and the qualifier 4 in
    // the high word: 1 + 4 * 65536 = 262145.
    EXPECT_EQ(word, 1u | (4u << 16)) << "{index, qualifier}";
    ASSERT_EQ(MS_elem_SetSizeValue(a, 3, 0.0f, 0), 0);
    EXPECT_EQ(uses(1), 1) << "leaving code 100";
    EXPECT_EQ(MS_elem_ReadSecondaryEntry(a, kKeySizeIndex, word), 1);
    Status st = 9;
    MS_elem_DeleteElement(b, st);
    EXPECT_EQ(uses(1), 0) << "a removed element gives its share back";
    EXPECT_EQ(MS_elem_SetSizeValue(a, 100, 0.0f, 0), 1) << "size 0 is no size";
    // The directory code after each change: 3 as set; a code 100 without its
    // size entry (a damaged element) is written over by code 0.
    EXPECT_EQ(MS_dir_ReadByte(dirent::firstByte(a.number)) & 127, 3);
    // Written straight into the directory, the code 100 has no entry behind it that names a table
    // index. The call must not fail for want of a share to give back.
    MS_dir_WriteByte(dirent::firstByte(a.number), 100);
    ASSERT_EQ(MS_elem_SetSizeValue(a, 0, 0.0f, 0), 0);
    EXPECT_EQ(MS_dir_ReadByte(dirent::firstByte(a.number)) & 127, 0);

    // A note keeps its value itself; 0.0 sets its code to 0 and gives the entry back.
    const ElementHandle note = storeOf(etype::note, 12);
    ASSERT_EQ(MS_elem_SetSizeValue(note, 100, 5.0f, 0), 0);
    std::int16_t code = 0, index = 0, entry = 0;
    float value = 0;
    MS_elem_GetSizeValue(note, code, index, entry, value);
    EXPECT_EQ(code, 100);
    EXPECT_FLOAT_EQ(value, 5.0f);
    EXPECT_EQ(uses(index), 1);
    ASSERT_EQ(MS_elem_SetSizeValue(note, 100, 0.0f, 0), 0);
    // index is handed over again here, so the last check names the entry by its number instead:
    // 5.0 was the second size to enter this table.
    MS_elem_GetSizeValue(note, code, index, entry, value);
    EXPECT_EQ(code, 0);
    EXPECT_EQ(uses(2), 0);
}

// --- Patterns ------------------------------------------------------------------------------

TEST_F(SecTest, TheBuiltinPatternsAsBytes) {
    std::ifstream in(std::string(KV_TEST_DATA) + "/hatch_patterns.hex");
    ASSERT_TRUE(in) << "fixture missing";
    std::string line;
    std::getline(in, line);  // what the fixture shows
    int seen = 0;
    while (std::getline(in, line)) {
        std::istringstream row(line);
        int kind = 0;
        std::string hex;
        row >> kind >> hex;
        SCOPED_TRACE(kind);
        ElementHandle h;
        Status err = 9;
        MS_hatch_StoreBuiltinPattern(kind, h, err);
        ASSERT_EQ(err, 0);
        EXPECT_EQ(MS_dir_ReadWord(dirent::typeWord(h.number)), 3111);
        EXPECT_EQ(MS_dir_ReadWord(dirent::ownerWord(h.number)), 0) << "on no chain";
        const auto r = static_cast<std::int32_t>(MS_elem_RecordOffset(h.number));
        // The length word counts the record head, so the payload has one dword less. Its 8 hex
        // digits a dword are checked against the fixture first, before the bytes are compared.
        const int n = MS_heap_ReadWord(record::lengthWord(r)) - 1;
        ASSERT_EQ(static_cast<std::size_t>(8 * n), hex.size());
        std::vector<std::uint8_t> bytes(static_cast<std::size_t>(4 * n));
        // Byte offsets count from 1 and r is a dword offset, so the head takes bytes 4 * r - 3 to
        // 4 * r and the payload begins at 4 * r + 1.
        MS_heap_ReadBytes(bytes.data(), 4 * r + 1, 4 * n);
        std::string got;
        char two[3];
        for (std::uint8_t b : bytes) {
            std::snprintf(two, sizeof two, "%02x", b);
            got += two;
        }
        EXPECT_EQ(got, hex);
        ++seen;
    }
    // Without this count a fixture that had lost some of its rows would still pass.
    EXPECT_EQ(seen, kBuiltinPatterns);
    ElementHandle h;
    Status err = 9;
    for (int kind : {0, 18}) {
        const std::uint32_t top = CURMODEL.header.heapTop;
        MS_hatch_StoreBuiltinPattern(kind, h, err);
        EXPECT_EQ(err, 1);
        EXPECT_EQ(CURMODEL.header.heapTop, top) << "nothing stored";
    }
    const std::vector<std::uint32_t> soil = MS_hatch_BuiltinDefinition(6);
    ASSERT_EQ(soil.size(), 89u);
    // Such a dword packs two values, the first in the low word and the second in the high word: 81
    // + 8 * 65536 = 524369.
    EXPECT_EQ(soil[8], 81u | (8u << 16));
    const std::vector<std::uint32_t> brick = MS_hatch_BuiltinDefinition(5);
    EXPECT_EQ(brick[3], 9u | (2u << 16));
    EXPECT_EQ(brick[12], 17u | (2u << 16));
}

TEST_F(SecTest, ThePatternTableHoldsFortyPatterns) {
    Status err = 9;
    for (int key = 1; key <= 40; ++key) {
        MS_hatch_RegisterPattern(static_cast<std::int16_t>(key), {static_cast<std::uint16_t>(workRow), 4}, err);
        ASSERT_EQ(err, 0) << key;
    }
    const std::uint16_t t = MS_heap_ReadWord(record::payloadWord(1, 3));
    // An entry takes 3 words, so 40 entries make 120 words or 60 dwords, and the record head
    // brings the length to 61.
    EXPECT_EQ(MS_heap_ReadWord(record::lengthWord(static_cast<std::int32_t>(MS_elem_RecordOffset(t)))), 61);
    MS_hatch_RegisterPattern(41, {static_cast<std::uint16_t>(workRow), 4}, err);
    EXPECT_EQ(err, 1) << "the 41st";
    MS_hatch_CountPatternUse(7, err);
    EXPECT_EQ(err, 0);
    const auto r = static_cast<std::int32_t>(MS_elem_RecordOffset(t));
    // The entry of key 7 is the seventh and starts at word 6 * 3 = 18. Its words are the element
    // number, the key and the use count: registering counts as the first use and the call above as
    // the second.
    EXPECT_EQ(wordsOf(r, 18, 3), (std::vector<int>{4, 7, 2}));
    MS_hatch_CountPatternUse(99, err);
    EXPECT_EQ(err, 2);
    // Uses given back, never below 0; other entries unchanged.
    const int uses[] = {1, 0, 0};
    for (const int want : uses) {
        MS_hatch_ReleasePatternUse(7, err);
        EXPECT_EQ(err, 0);
        EXPECT_EQ(wordsOf(r, 18, 3), (std::vector<int>{4, 7, want}));
    }
    EXPECT_EQ(wordsOf(r, 21, 3), (std::vector<int>{4, 8, 1})) << "the next pattern keeps its use";
    MS_hatch_ReleasePatternUse(99, err);
    EXPECT_EQ(err, 2);
}

TEST_F(SecTest, TableElementsHoldTheirWords) {
    const std::uint32_t words[4] = {0x11223344, 7, 0, 0xFFFFFFFF};
    for (const std::int16_t type : {std::int16_t{3110}, std::int16_t{3111}}) {
        SCOPED_TRACE(type);
        ElementHandle h;
        ASSERT_EQ(MS_elem_StoreTableElement(type, words, 4, h), 0);
        ASSERT_NE(h.number, 0);
        EXPECT_EQ(MS_dir_ReadWord(dirent::typeWord(h.number)), type);
        std::uint32_t back[4] = {};
        std::int16_t t = 0, sub = 0, flag = 0, len = 0;
        MS_elem_GetType(h, t, sub, flag, len);
        EXPECT_EQ(len, 4);
        MS_elem_ReadData(h, 4, 0, back);
        for (int i = 0; i < 4; ++i) EXPECT_EQ(back[i], words[i]) << i;
    }
    // The handle starts as {1, 1}, so a number of 0 afterwards shows that a refusal clears it.
    // Status 2 stands for a type the call does not take, and 1, after the reset of the model
    // table, for having no model to store into.
    ElementHandle h{1, 1};
    EXPECT_EQ(MS_elem_StoreTableElement(3015, words, 4, h), 2);
    EXPECT_EQ(h.number, 0);
    MS_model_ResetTable();
    EXPECT_EQ(MS_elem_StoreTableElement(3110, words, 4, h), 1);
}

// Status 1 says that there is no table at all; with a table that lacks the key, the same calls
// give 2.
TEST_F(SecTest, PatternUsesWithoutATable) {
    Status err = 9;
    MS_hatch_ReleasePatternUse(7, err);
    EXPECT_EQ(err, 1);
    MS_hatch_CountPatternUse(7, err);
    EXPECT_EQ(err, 1);
}

// --- A full store ----------------------------------------------------------------------------

TEST_F(SecTest, AFullStoreRefusesEveryGrowthUnchanged) {
    DEFAULTS.mainframe_compat = 1;
    // The largest size is set to what the model has now, so a call that needs room cannot get it
    // by enlarging the data area. The elements the refused calls work on are stored first, while
    // there is still room.
    DEFAULTS.max_model_size = static_cast<std::uint16_t>(CURMODEL.header.dataCapacity);
    const ElementHandle p = storeOf(etype::line, 5), q = storeOf(etype::line, 5);
    const ElementHandle prop = property("P", 1);
    const ElementHandle a = annotate(3014, {p});
    // Fill the data area until a 1-dword element no longer fits.
    for (Status st = 0; st == 0;) storeOf(etype::point, 40, st);
    // Elements of length 40 fill the area quickly, and those of length 1 use up what they leave,
    // so that even small records find no room. Both loops end with the first refusal.
    for (Status st = 0; st == 0;) storeOf(etype::point, 1, st);
    ASSERT_GT(CURMODEL.header.heapTop + 8, CURMODEL.header.dataCapacity) << "the data area is full";
    const ModelTableRow* row = MS_model_Row(workRow);
    auto snapshot = [&]() {
        const std::uint8_t* b = MS_blk_Address(row->block);
        return std::vector<std::uint8_t>(b, b + MS_blk_Size(row->block));
    };
    const std::vector<std::uint8_t> before = snapshot();
    const ModelHeader hd = CURMODEL.header;
    Status err = 0;
    const std::vector<ElementHandle> many{q, q, q, q, q, q, {}};
    MS_memb_SetMembers(a, 6, 3000, many.data(), err);
    EXPECT_EQ(err, status::noRoom);
    // The status of this call is overwritten by the next one; the comparison of the model's bytes
    // below covers both.
    MS_ref_AddLinks(p, 1, 0, std::vector<ElementHandle>{prop}.data(), err);
    MS_ref_AddLinks(q, 1, 0, std::vector<ElementHandle>{prop}.data(), err);
    EXPECT_EQ(err, status::noRoom);
    const std::uint32_t data[8] = {};
    // The element has no secondary record yet, so 8 data dwords would need a new one of 10.
    EXPECT_EQ(MS_elem_SetSecondaryEntry(p, 0, 7001, 8, data), status::noRoom);
    std::int16_t index = 0;
    EXPECT_NE(lookup(4.0, index), 0);
    // This call reports a plain 1 where others give noRoom, so its caller cannot tell from the
    // status that the store is full.
    EXPECT_EQ(MS_elem_SetSizeValue(p, 100, 4.0f, 0), 1);
    ElementHandle h;
    MS_hatch_StoreBuiltinPattern(6, h, err);
    EXPECT_EQ(err, status::noRoom);
    std::uint16_t serial = 0;
    MS_elem_StoreTextElement(etype::propertyRecord, 1, "TEXT", 4, 2, serial, h, err);
    EXPECT_EQ(err, status::noRoom);
    EXPECT_TRUE(snapshot() == before) << "the model's bytes are unchanged";
    EXPECT_EQ(CURMODEL.header.heapTop, hd.heapTop);
    EXPECT_EQ(CURMODEL.header.nextFree, hd.nextFree);
    // DEFAULTS is global and would carry the switch into the tests that run after this one.
    DEFAULTS.mainframe_compat = 0;
}

}  // namespace
