// Check and repair of drawing images: a small sound image laid out by hand,
// each corruption of a table repaired as the layout says, and the rounds.
#include "files/chk_repair.h"
#include "tests/files/fixture.h"
#include "tests/files/image_builder.h"

namespace {

using B = ImageBuilder;

// The sound image: a root, the container directory ("MA" -> 5), an empty
// named container list, a container table with one unused row, the main
// container 5 with its view 6 and matrix 7, a line 8 on chain 1, a free
// entry 9 (next free 10, the limit), and a free record at the end.
struct Sound {
    B b;
    // Data positions of the records.
    static constexpr std::uint32_t kRoot = 1, kDir = 25, kNamed = 27, kTable = 29, kMain = 32, kView = 47, kMatrix = 53,
                                   kLine = 66, kFree = 72, kTop = 76;
    // Items of the main container record (16-bit halves): 8 chains of
    // {head, tail, third}, then the view and the matrix.
    std::uint16_t main[28] = {};
    float line[5] = {0.0f, 1.0f, 2.0f, 0.0f, 10.0f};  // normal, distance, t0, t1

    // The marker puts 8 bytes ahead of the 256-byte header, which is why offsets into this image
    // start with 8 + 256, while the older layout further down, built without it, starts its counts
    // at 256.
    Sound() { b.marker = true; }

    // Works on a copy of the builder, so it can be called repeatedly, and takes main and line as
    // they stand at the call; changes to either must come before it. The order and length of the
    // records put below fix the position constants: the root takes 24 dwords from 1, so the
    // directory starts at 25, its 2 dwords put the next record at 27, and so on up to kTop = 76.
    // Changing a record's length means changing the constants after it.
    std::vector<std::uint8_t> bytes() {
        B x = b;
        x.full(3001, 0, 1, kRoot, 0, 0, 0, 0, 0);
        x.full(3002, 0, 2, kDir, 0, 0, 0, 0, 0);
        x.full(3003, 0, 3, kNamed, 0, 0, 0, 0, 0);
        x.full(3004, 0, 4, kTable, 0, 0, 0, 0, 0);
        x.full(3005, 0, 5, kMain, 0, 0, 0, 0, 0);
        x.full(2000, 5, 6, kView, 0, 5, 5, 0, 0);
        x.full(3006, 5, 7, kMatrix, 0, 5, 5, 0, 0);
        x.full(2, 5, 8, kLine, 0, 5, 5, 0, 0);
        // An unused entry keeps the next free element in the field that otherwise holds its type.
        // The value 10 equals the limit in counts[0] and so ends the free chain.
        x.full(10, 0, 0, 0, 0, 0, 0, 0, 0);  // empty: next free 10
        x.data.clear();
        // A record opens with one dword: its length in dwords, this one included, in the low half,
        // and the number of its element in the high half. A free record has element number 0, as
        // in the last record put here.
        x.put({B::pack(24, 1)});
        for (int i = 0; i < 23; ++i) x.put({0});
        x.put({B::pack(2, 2), B::pack('M' | ('A' << 8), 5)});
        x.put({B::pack(2, 3), 0});
        // One row of four halves, {0, 0xffff, 0, 0}: container 0 with 0xffff behind it is how an
        // unused row looks, and the repair tests expect a cleared row to return to that form.
        x.put({B::pack(3, 4), B::pack(0, 0xffff), 0});
        x.put({B::pack(15, 5)});
        for (int i = 0; i < 14; ++i) x.put({B::pack(main[2 * i], main[2 * i + 1])});
        x.put({B::pack(6, 6), 0, 0, B::bits(1.0f), 0, B::bits(1.0f)});
        x.put({B::pack(13, 7), B::bits(1.0f), 0, 0, 0, B::bits(1.0f)});
        for (int i = 0; i < 7; ++i) x.put({0});
        x.put({B::pack(6, 8)});
        for (float f : line) x.put({B::bits(f)});
        x.put({B::pack(4, 0), 0, 0, 0});
        x.counts[0] = 10;
        // The records take 75 dwords, so this is 76, the first position behind the heap and the
        // same value as kTop. Tests that append a record place it there and must raise this count
        // by its length.
        x.counts[1] = static_cast<std::uint32_t>(x.data.size() + 1);
        // The head of the free chain, entry 9; a test that puts entry 9 to use has to move this to
        // the limit.
        x.counts[2] = 9;
        x.counts[3] = 9;
        return x.bytes();
    }
    // Must run before bytes(), since main starts out as zeros. An empty chain names the container
    // itself, so all 24 chain items are first set to 5 and the three chains with an element are
    // then overwritten. Chain c starts at item 3c: the line's chain 1 at item 3, the view's chain
    // 5 at item 15.
    Sound& standardChains() {
        for (int c = 0; c < 8; ++c) main[3 * c] = main[3 * c + 1] = main[3 * c + 2] = 5;
        main[3] = main[4] = main[5] = 8;     // chain 1: the line
        main[15] = main[16] = main[17] = 6;  // chain 5: the view
        main[18] = main[19] = main[20] = 7;  // chain 6: the matrix
        main[24] = 6;
        main[25] = 7;
        return *this;
    }
};

// Offsets into a -100 image: the marker block, header and counts come first.
constexpr std::size_t kDirStart = 8 + 256 + 16;
// Entries are 32 bytes and numbered from 1. The record offset of entry 8 is at 280 + 32 * 7 + 12 =
// 516. Within an entry the tests use offset 2 for the type or free link, 8 for the owner, 12 for
// the record, 16 for the secondary record, and 20 and 22 for the previous and next element.
std::size_t entryByte(std::uint32_t k, std::size_t offset) { return kDirStart + 32 * (k - 1) + offset; }
// The data follow the directory, so their start depends on the entry limit given as image10, which
// is one more than the number of entries. With limit 10 position 1 is at 280 + 288 = 568; after a
// tenth entry is inserted the limit is 11 and the same position is at 600.
std::size_t dataByte(std::uint32_t pos, std::size_t image10) { return kDirStart + 32 * (image10 - 1) + 4 * (pos - 1); }
// This and the two readers below take a bare pointer and know nothing of the buffer's length, so
// the caller must make sure that the value lies inside it.
std::uint32_t dword(const std::vector<std::uint8_t>& v, std::size_t at) { return le::u32(v.data() + at); }
std::uint16_t word(const std::vector<std::uint8_t>& v, std::size_t at) { return le::u16(v.data() + at); }
float realAt(const std::vector<std::uint8_t>& v, std::size_t at) { return le::f32(v.data() + at); }

struct Checked {
    // Stays -9 when the load is refused, so an expected status of 0 or -1 can only come from the
    // check itself.
    std::int16_t status = -9;
    std::uint32_t repairs = 0;
    bool repaired = false;
    std::vector<std::uint8_t> out;
};

// Runs load, check and store on a context of its own, so no state passes from one check to the
// next. A refused load returns early with out empty; otherwise the image is stored whatever status
// the check gave.
Checked check(const std::vector<std::uint8_t>& image) {
    Checked c;
    CheckContext ctx;
    // Starts at -1 so that a load which leaves the result untouched does not pass for a success.
    std::int16_t load = -1;
    DWF_chk_LoadImage(ctx, image.data(), image.size(), load);
    if (load != 0) return c;
    c.status = DWF_chk_CheckImage(ctx);
    c.repairs = ctx.repairs;
    c.repaired = ctx.repaired;
    DWF_chk_StoreImage(ctx, c.out);
    return c;
}

class RepairTest : public DrawingFilesTest {};

// The baseline for the other tests: as the undamaged image needs no repairs, a repair counted
// elsewhere comes from the damage done there.
TEST_F(RepairTest, ASoundImageComesBackByteForByte) {
    Sound s;
    s.standardChains();
    const auto image = s.bytes();
    const Checked c = check(image);
    ASSERT_EQ(c.status, 0);
    EXPECT_EQ(c.repairs, 0u);
    EXPECT_EQ(c.out, image);
    // RunCheck works in the buffer it is given, so it gets a copy and the original remains for the
    // comparison.
    auto buffer = image;
    EXPECT_EQ(DWF_chk_RunCheck(buffer), 0);
    EXPECT_EQ(buffer, image);
}

// Each corruption of the sound image and what the repaired image holds.
TEST_F(RepairTest, EachCorruptionIsRepaired) {
    // One row of the table: spoil damages the finished bytes, and expect reads the repaired bytes
    // at the same positions. Neither lambda captures anything, so both convert to plain function
    // pointers.
    struct Case {
        const char* what;
        void (*spoil)(Sound&, std::vector<std::uint8_t>&);
        void (*expect)(const std::vector<std::uint8_t>&);
    };
    const Case cases[] = {
        {"the root's record lost its number",
         [](Sound&, std::vector<std::uint8_t>& v) { le::store<std::uint32_t>(v.data() + dataByte(1, 10), B::pack(24, 0)); },
         [](const std::vector<std::uint8_t>& v) { EXPECT_EQ(dword(v, dataByte(1, 10)), B::pack(24, 1)); }},
        {"garbage between records becomes one free record",
         [](Sound&, std::vector<std::uint8_t>& v) {
             // Overwrites all four dwords of the free record. The first one, 0xbeef0000, now reads
             // as length 0 for element 0xbeef, which is not an element of this image.
             for (int i = 0; i < 4; ++i) le::store<std::uint32_t>(v.data() + dataByte(Sound::kFree + i, 10), 0xbeef0000u + i);
         },
         [](const std::vector<std::uint8_t>& v) {
             EXPECT_EQ(dword(v, dataByte(Sound::kFree, 10)), B::pack(4, 0));
             EXPECT_EQ(dword(v, dataByte(Sound::kLine, 10)), B::pack(6, 8)) << "the record before stays";
         }},
        {"an offset into another record deletes the element",
         [](Sound&, std::vector<std::uint8_t>& v) { le::store<std::uint32_t>(v.data() + entryByte(8, 12), Sound::kView + 2); },
         [](const std::vector<std::uint8_t>& v) {
             // Position 49 lies inside the view's record, which covers 47 to 52, so no record
             // starts there. Deleting the line touches four places that have to agree: its entry,
             // the free chain, its old record and the chain of its container.
             EXPECT_EQ(dword(v, entryByte(8, 12)), 0u) << "entry 8 is empty";
             EXPECT_EQ(word(v, 8 + 256 + 8), 8u) << "and heads the free chain";
             EXPECT_EQ(word(v, entryByte(8, 2)), 9u) << "before the old head";
             // The record keeps its length of 6 and loses its element number, so a walk by lengths
             // still reaches the record behind it.
             EXPECT_EQ(dword(v, dataByte(Sound::kLine, 10)), B::pack(6, 0)) << "its old record is freed";
             // Item 3 of the container record is the head of chain 1; naming container 5 itself
             // means that the chain has no element.
             EXPECT_EQ(word(v, dataByte(Sound::kMain + 1, 10) + 2 * 3), 5u) << "chain 1 of the container is empty";
         }},
        {"reversed line parameters are exchanged",
         [](Sound&, std::vector<std::uint8_t>& v) {
             // Dwords 4 and 5 behind the record's head are t0 and t1. They become 10 and -1, and
             // the repair puts the smaller one first without deleting the line.
             le::store<std::uint32_t>(v.data() + dataByte(Sound::kLine + 4, 10), B::bits(10.0f));
             le::store<std::uint32_t>(v.data() + dataByte(Sound::kLine + 5, 10), B::bits(-1.0f));
         },
         [](const std::vector<std::uint8_t>& v) {
             EXPECT_EQ(realAt(v, dataByte(Sound::kLine + 4, 10)), -1.0f);
             EXPECT_EQ(realAt(v, dataByte(Sound::kLine + 5, 10)), 10.0f);
         }},
        {"a line whose normal is not of unit length is deleted",
         [](Sound&, std::vector<std::uint8_t>& v) { le::store<std::uint32_t>(v.data() + dataByte(Sound::kLine + 2, 10), B::bits(2.0f)); },
         [](const std::vector<std::uint8_t>& v) {
             EXPECT_EQ(dword(v, entryByte(8, 12)), 0u);
             EXPECT_EQ(dword(v, dataByte(Sound::kLine, 10)), B::pack(6, 0));
         }},
        {"a broken chain is rebuilt from the container's elements",
         [](Sound&, std::vector<std::uint8_t>& v) { le::store<std::uint16_t>(v.data() + entryByte(8, 22), 7); },
         [](const std::vector<std::uint8_t>& v) {
             // The spoiled link sent the line on to element 7, the matrix, which belongs to chain
             // 6. The chain's head still named the line, so the line is kept and its link is set
             // back to container 5, the end of the chain.
             EXPECT_EQ(word(v, entryByte(8, 22)), 5u) << "the line's next is the container again";
             EXPECT_EQ(word(v, entryByte(8, 20)), 5u);
             EXPECT_EQ(dword(v, entryByte(8, 12)), Sound::kLine) << "a head-walked element stays";
         }},
        {"a free chain that loops is restarted from the limit",
         [](Sound&, std::vector<std::uint8_t>& v) { le::store<std::uint16_t>(v.data() + entryByte(9, 2), 9); },
         [](const std::vector<std::uint8_t>& v) {
             // Entry 9 named itself as the next free one. Its link goes back to the limit 10,
             // while the head of the free chain remains 9.
             EXPECT_EQ(word(v, entryByte(9, 2)), 10u);
             EXPECT_EQ(dword(v, 8 + 256 + 8), 9u);
         }},
        {"an 'O' flag without a stored display list is cleared",
         [](Sound&, std::vector<std::uint8_t>& v) { v[8 + 52] = 'O'; },
         [](const std::vector<std::uint8_t>& v) { EXPECT_EQ(v[8 + 52], ' '); }},
        {"a stored display list with a blank 'O' flag sets it",
         [](Sound&, std::vector<std::uint8_t>& v) {
             // Turns the free entry into a display list element in four steps that belong
             // together: its type, its record offset, the element number in the record's head, and
             // the free chain, which must no longer lead to entry 9.
             le::store<std::uint16_t>(v.data() + entryByte(9, 2), 3200);
             le::store<std::uint32_t>(v.data() + entryByte(9, 12), Sound::kFree);
             le::store<std::uint32_t>(v.data() + dataByte(Sound::kFree, 10), B::pack(4, 9));
             le::store<std::uint32_t>(v.data() + 8 + 256 + 8, 10);  // no free entry left
         },
         [](const std::vector<std::uint8_t>& v) {
             EXPECT_EQ(v[8 + 52], 'O');
             EXPECT_EQ(dword(v, entryByte(9, 12)), Sound::kFree) << "the display list stays";
         }},
        {"a structure element in a chain loses its links",
         [](Sound&, std::vector<std::uint8_t>& v) { le::store<std::uint16_t>(v.data() + entryByte(3, 20), 4); },
         [](const std::vector<std::uint8_t>& v) {
             // Structure elements stand in no chain, so the stray previous link becomes 0. The
             // element itself and its record remain, unlike the line whose record offset was
             // wrong.
             EXPECT_EQ(word(v, entryByte(3, 20)), 0u);
             EXPECT_EQ(dword(v, entryByte(3, 12)), Sound::kNamed);
         }},
        {"a secondary record that is not a record is cleared",
         [](Sound&, std::vector<std::uint8_t>& v) { le::store<std::uint32_t>(v.data() + entryByte(8, 16), Sound::kFree + 1); },
         [](const std::vector<std::uint8_t>& v) { EXPECT_EQ(dword(v, entryByte(8, 16)), 0u); }},
    };
    // Each case starts from a new sound image, so damage does not add up. The repaired image is
    // then checked again: it must need no repair and come back unchanged, which shows that one
    // repair does not leave work for the next.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Sound s;
        s.standardChains();
        auto image = s.bytes();
        c.spoil(s, image);
        const Checked first = check(image);
        ASSERT_EQ(first.status, 0);
        EXPECT_TRUE(first.repaired);
        // The expectations read at fixed offsets of the original image, so the output must be at
        // least as long before they run.
        ASSERT_EQ(first.out.size() >= image.size(), true);
        c.expect(first.out);
        const Checked second = check(first.out);
        EXPECT_EQ(second.status, 0);
        EXPECT_EQ(second.repairs, 0u) << "a second check repairs nothing";
        EXPECT_FALSE(second.repaired);
        EXPECT_EQ(second.out, first.out);
    }
}

// The root's grid reference stands while it names a grid whose record is a
// record of the image; naming any other element, it is cleared.
TEST_F(RepairTest, TheRootsGridReferenceMustNameAGrid) {
    // The record and the reference are the same in each case and just the type of entry 9 differs,
    // so the type alone decides whether the reference is kept.
    struct Case { const char* what; std::uint16_t type; bool kept; };
    const Case cases[] = {{"a grid", 2004, true}, {"a view list", 3017, false}, {"a type next to the grid's", 2003, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Sound s;
        s.standardChains();
        auto v = s.bytes();
        le::store<std::uint16_t>(v.data() + entryByte(9, 2), c.type);
        le::store<std::uint32_t>(v.data() + entryByte(9, 12), Sound::kFree);
        // The record must carry the number 9 of its new element; otherwise the reference could be
        // cleared because of the record and not because of the type.
        le::store<std::uint32_t>(v.data() + dataByte(Sound::kFree, 10), B::pack(4, 9));
        le::store<std::uint32_t>(v.data() + 8 + 256 + 8, 10);  // no free entry left
        // Offset 24 of the root's entry holds the grid reference; it is pointed at entry 9.
        le::store<std::uint32_t>(v.data() + entryByte(1, 24), 9);
        const Checked first = check(v);
        ASSERT_EQ(first.status, 0);
        EXPECT_EQ(dword(first.out, entryByte(1, 24)), c.kept ? 9u : 0u);
    }
}

TEST_F(RepairTest, AListedContainerWithoutCompositesIsDroppedAndItsRowCleared) {
    // Entry 9 becomes a listed container (3099) owned by nobody, named by
    // row 1 of the table {9, detail 1, sheet 1, count 1}, with no composite.
    Sound s;
    s.standardChains();
    auto image = s.bytes();
    const std::uint32_t at = Sound::kTop;  // its record goes at the old heap top
    std::vector<std::uint8_t> rec(4 * 15, 0);
    le::store<std::uint32_t>(rec.data(), B::pack(15, 9));
    // Fills the 24 items of the eight chains with the container's own number, which makes each
    // chain empty. The last four items stay 0, so this container names no view and no matrix.
    for (int i = 0; i < 24; ++i) le::store<std::uint16_t>(rec.data() + 4 + 2 * i, 9);
    // The data are the last part of the image, so a record added at the end of the bytes lands at
    // position 76. The heap top below must rise by its 15 dwords, to 91.
    image.insert(image.end(), rec.begin(), rec.end());
    le::store<std::uint32_t>(image.data() + 8 + 256 + 4, at + 15);
    le::store<std::uint32_t>(image.data() + 8 + 256 + 8, 10);  // no free entry left
    std::uint8_t e[32] = {};
    le::store<std::uint16_t>(e + 2, 3099);
    le::store<std::uint32_t>(e + 12, at);
    std::memcpy(image.data() + entryByte(9, 0), e, 32);
    const std::uint16_t row[4] = {9, 1, 1, 1};
    // The first data dword of the table record is at kTable + 1, behind the record's head, and the
    // row's four halves follow from there.
    for (int i = 0; i < 4; ++i) le::store<std::uint16_t>(image.data() + dataByte(Sound::kTable + 1, 10) + 2 * i, row[i]);
    const Checked c = check(image);
    ASSERT_EQ(c.status, 0);
    EXPECT_EQ(word(c.out, dataByte(Sound::kTable + 1, 10)), 0u) << "the row is cleared";
    EXPECT_EQ(word(c.out, dataByte(Sound::kTable + 1, 10) + 2), 0xffffu);
    EXPECT_EQ(dword(c.out, entryByte(9, 12)), 0u) << "the container is freed";
    // The freed record keeps its length of 15 and gets element number 0.
    EXPECT_EQ(dword(c.out, dataByte(at, 10)), B::pack(15, 0)) << "and its record";
}

TEST_F(RepairTest, TheCompositeCountOfARowIsCorrected) {
    // Entry 9 a listed container named by row 1 {9, detail 1, sheet 1, count
    // 5}; entry 10 (new) a composite of subtype 0 naming row 1, on chain 5 of
    // the main container after the view.
    Sound s;
    s.standardChains();
    // Items 15 to 17 describe chain 5. The head stays at view 6, and the other two items move to
    // the composite as the new last element. This has to happen before bytes() packs the items.
    s.main[16] = s.main[17] = 10;  // chain 5: view 6, then composite 10
    auto image = s.bytes();
    std::uint8_t e10[32] = {};
    e10[1] = 0;  // subtype 0
    le::store<std::uint16_t>(e10 + 2, 2002);
    le::store<std::uint16_t>(e10 + 8, 5);
    le::store<std::uint32_t>(e10 + 12, Sound::kTop + 15);
    le::store<std::uint16_t>(e10 + 20, 6);
    le::store<std::uint16_t>(e10 + 22, 5);
    // Inserted right behind the nine existing entries, which moves all the data 32 bytes on. From
    // here data positions must be computed with 11 instead of 10, while offsets of entries 1 to 9
    // stay as they were.
    image.insert(image.begin() + static_cast<std::ptrdiff_t>(entryByte(10, 0)), e10, e10 + 32);
    // The other half of the link: the composite's previous is 6 and its next is container 5, so
    // the chain runs 5, 6, 10, 5 and needs no repair of its own.
    le::store<std::uint16_t>(image.data() + entryByte(6, 22), 10);  // the view's next
    std::uint8_t e9[32] = {};
    le::store<std::uint16_t>(e9 + 2, 3099);
    le::store<std::uint32_t>(e9 + 12, Sound::kTop);
    std::memcpy(image.data() + entryByte(9, 0), e9, 32);
    std::vector<std::uint32_t> more = {B::pack(15, 9)};
    // Twelve dwords of two halves each give the 24 chain items, all naming container 9, so its
    // chains are empty. With the head and two zero dwords the record is 15 long, which puts the
    // composite's record at kTop + 15 = 91.
    for (int i = 0; i < 12; ++i) more.push_back(B::pack(9, 9));
    more.push_back(0);
    more.push_back(0);
    more.push_back(B::pack(7, 10));
    for (const float f : {0.0f, 0.0f, 1.0f, 0.0f, 1.0f}) more.push_back(B::bits(f));
    // The five floats before it take items 0 to 9, so this dword holds items 10 and 11, and its
    // high half is item 11.
    more.push_back(B::pack(0, 1));  // item 11: row 1
    for (const std::uint32_t d : more) {
        std::uint8_t b[4];
        le::store<std::uint32_t>(b, d);
        image.insert(image.end(), b, b + 4);
    }
    // The limit becomes 11 for ten entries, the heap top 76 + 15 + 7 = 98, and the free head
    // equals the limit because no entry is free.
    le::store<std::uint32_t>(image.data() + 8 + 256, 11);
    le::store<std::uint32_t>(image.data() + 8 + 256 + 4, Sound::kTop + 15 + 7);
    le::store<std::uint32_t>(image.data() + 8 + 256 + 8, 11);
    const std::uint16_t row[4] = {9, 1, 1, 5};
    for (int i = 0; i < 4; ++i) le::store<std::uint16_t>(image.data() + dataByte(Sound::kTable + 1, 11) + 2 * i, row[i]);
    const Checked c = check(image);
    ASSERT_EQ(c.status, 0);
    EXPECT_EQ(word(c.out, dataByte(Sound::kTable + 1, 11)), 9u) << "the row stays";
    EXPECT_EQ(word(c.out, dataByte(Sound::kTable + 1, 11) + 6), 1u) << "its count is the one composite";
    EXPECT_EQ(dword(c.out, entryByte(10, 12)), Sound::kTop + 15) << "the composite stays";
    EXPECT_EQ(check(c.out).repairs, 0u);
}

// The sound image in the older layout: 24-byte entries, 16-bit counts, and
// every reference a directory position (element k at 6k-5).
std::vector<std::uint8_t> olderSound(std::uint16_t lineRecord) {
    // An entry of 24 bytes is 6 dwords, and positions count dwords from 1: element 1 is at 1,
    // element 5 at 25, element 8 at 43, and the limit 10 at 55.
    auto at = [](std::uint16_t k) { return static_cast<std::uint16_t>(6 * k - 5); };
    B b;
    b.compact(0, 0, 3001, 0, 0, 1, Sound::kRoot, 0, 0, 0, 0);
    b.compact(0, 0, 3002, 0, 0, 2, Sound::kDir, 0, 0, 0, 0);
    b.compact(0, 0, 3003, 0, 0, 3, Sound::kNamed, 0, 0, 0, 0);
    b.compact(0, 0, 3004, 0, 0, 4, Sound::kTable, 0, 0, 0, 0);
    b.compact(0, 0, 3005, 0, 0, 5, Sound::kMain, 0, 0, 0, 0);
    b.compact(0, 0, 2000, at(5), 0, 6, Sound::kView, 0, 0, at(5), at(5));
    b.compact(0, 0, 3006, at(5), 0, 7, Sound::kMatrix, 0, 0, at(5), at(5));
    b.compact(0, 0, 2, at(5), 0, 8, lineRecord, 0, 0, at(5), at(5));
    b.compact(0, 0, 55, 0, 0, 0, 0, 0, 0, 0, 0);  // empty: next free position 55, the limit
    std::uint16_t main[28];
    for (int c = 0; c < 8; ++c) main[3 * c] = main[3 * c + 1] = main[3 * c + 2] = at(5);
    main[3] = main[4] = main[5] = at(8);
    main[15] = main[16] = main[17] = at(6);
    main[18] = main[19] = main[20] = at(7);
    main[24] = at(6);
    main[25] = at(7);
    main[26] = main[27] = 0;
    b.put({B::pack(24, at(1))});
    for (int i = 0; i < 23; ++i) b.put({0});
    b.put({B::pack(2, at(2)), B::pack('M' | ('A' << 8), at(5))});
    b.put({B::pack(2, at(3)), 0});
    b.put({B::pack(3, at(4)), B::pack(0, 0xffff), 0});
    b.put({B::pack(15, at(5))});
    for (int i = 0; i < 14; ++i) b.put({B::pack(main[2 * i], main[2 * i + 1])});
    b.put({B::pack(6, at(6)), 0, 0, B::bits(1.0f), 0, B::bits(1.0f)});
    b.put({B::pack(13, at(7)), B::bits(1.0f), 0, 0, 0, B::bits(1.0f)});
    for (int i = 0; i < 7; ++i) b.put({0});
    b.put({B::pack(6, at(8)), 0, B::bits(1.0f), B::bits(2.0f), 0, B::bits(10.0f)});
    b.put({B::pack(4, 0), 0, 0, 0});
    b.counts[0] = 55;
    b.counts[1] = static_cast<std::uint32_t>(b.data.size() + 1);
    b.counts[2] = at(9);
    b.counts[3] = 9;
    return b.bytes();
}

TEST_F(RepairTest, TheOlderLayoutIsCheckedInPositions) {
    const auto sound = olderSound(Sound::kLine);
    const Checked c = check(sound);
    ASSERT_EQ(c.status, 0);
    EXPECT_EQ(c.repairs, 0u);
    EXPECT_EQ(c.out, sound);
    // The line's record offset points into the view's record: element 8
    // (position 43) is freed ahead of position 49, its old record too.
    const Checked bad = check(olderSound(Sound::kView + 2));
    ASSERT_EQ(bad.status, 0);
    // Without the marker the counts start at 256. Four 16-bit counts take 8 bytes, and nine
    // entries of 24 bytes follow, so the data start at 264 + 216 = 480.
    const std::size_t counts = 256, dir = 256 + 8, data = dir + 24 * 9;
    EXPECT_EQ(word(bad.out, counts + 4), 43u) << "the free head is element 8's position";
    // Entry 8 starts at dir + 24 * 7. In this layout its record offset is a 16-bit value at 14,
    // while the type or free link is at 2 as in the newer one.
    EXPECT_EQ(word(bad.out, dir + 24 * 7 + 14), 0u) << "its entry is empty";
    EXPECT_EQ(word(bad.out, dir + 24 * 7 + 2), 49u) << "and links to element 9";
    EXPECT_EQ(dword(bad.out, data + 4 * (Sound::kLine - 1)), B::pack(6, 0));
    EXPECT_EQ(check(bad.out).repairs, 0u);
}

// The image has just the root entry and one record. As check() gives -9 for a refused load, the -1
// shows that the image loads and that it is the check which turns it down.
TEST_F(RepairTest, TooFewRecordsMakeTheImageUnusable) {
    ImageBuilder b;
    b.marker = true;
    b.put({B::pack(2, 1), 0});
    b.full(3001, 0, 0, 1, 0, 0, 0, 0, 0);
    b.counts[0] = 2;
    b.counts[1] = 3;
    b.counts[2] = 2;
    auto image = b.bytes();
    EXPECT_EQ(check(image).status, -1);
    EXPECT_EQ(DWF_chk_RunCheck(image), -1);
}

// RunCheck returns 0 for a repaired image as for a sound one, so the result alone does not tell
// whether bytes changed; the test compares the buffers for that.
TEST_F(RepairTest, RunCheckRepairsInPlaceAndASecondRunChangesNothing) {
    Sound s;
    s.standardChains();
    auto image = s.bytes();
    for (int i = 0; i < 4; ++i) le::store<std::uint32_t>(image.data() + dataByte(Sound::kFree + i, 10), 0xbeef0000u + i);
    EXPECT_EQ(DWF_chk_RunCheck(image), 0);
    EXPECT_EQ(dword(image, dataByte(Sound::kFree, 10)), B::pack(4, 0));
    auto again = image;
    EXPECT_EQ(DWF_chk_RunCheck(again), 0);
    EXPECT_EQ(again, image);
}

TEST_F(RepairTest, AnyBytesGiveAStatusAndRepairNeverFailsASecondLoad) {
    Sound s;
    s.standardChains();
    const auto sound = s.bytes();
    // A fixed seed and a generator that wraps in 32 bits give the same 400 rounds on each run, so
    // a failing round can be repeated.
    std::uint32_t seed = 17;
    auto next = [&] { return seed = seed * 1103515245u + 12345u; };
    for (int round = 0; round < 400; ++round) {
        auto bytes = sound;
        if (round % 4 == 0) bytes.resize(next() % bytes.size());
        // Makes 1 to 6 writes, possibly to the same byte twice. The cut above may leave no bytes
        // at all, and the test for empty then prevents a division by zero in the remainder. The
        // shift drops the low bits, which repeat after short periods in a generator of this kind.
        for (int i = 0; i < 1 + round % 6 && !bytes.empty(); ++i) bytes[next() % bytes.size()] = static_cast<std::uint8_t>(next() >> 9);
        auto buffer = bytes;
        const std::int16_t r = DWF_chk_RunCheck(buffer);
        EXPECT_TRUE(r == 0 || r == -1 || r == 1 || r == 2) << r;
        // A nonzero status is an accepted answer to damaged bytes; what follows applies to buffers
        // that RunCheck reported as usable.
        if (r != 0) continue;
        // What a repair wrote loads again and checks without damage left
        // that a further round would still find.
        CheckContext ctx;
        std::int16_t load = -1;
        DWF_chk_LoadImage(ctx, buffer.data(), buffer.size(), load);
        EXPECT_EQ(load, 0);
    }
}

}  // namespace
