// Attribute records: unpacking and packing directory entries, marks, item
// numbers, explicit values, member and back-reference lists.
#include <bit>

#include "common/le.h"

#include "store/attr.h"
#include "store/item.h"
#include "store/memb.h"
#include "store/ref.h"
#include "tests/store/elements.h"
#include "tests/store/fixture.h"
#include "tests/support/scoped_value.h"

namespace {

using AttrTest = StoreTest;

// Writes a secondary record of one entry {key, value} for element h.
void giveSecondary(const ElementHandle& h, std::uint16_t key, std::uint32_t value) {
    Status st = 0;
    // Space is reserved before the heap top is read, since the record is written at that top.
    // Reserving does not move the top; this function does so itself after writing.
    MS_heap_ReserveSpace(0, 3, st);
    ASSERT_EQ(st, 0);
    const auto r = static_cast<std::int32_t>(CURMODEL.header.heapTop);
    // The first dword holds the record's length, 3, below the element number. The second holds the
    // entry's length, 2, below the key, and the third is the value.
    const std::uint32_t rec[3] = {3u | (std::uint32_t{h.number} << 16), 2u | (std::uint32_t{key} << 16), value};
    MS_heap_WriteDwords(rec, r, 3);
    // Without this step the next record stored would overwrite the one just written.
    CURMODEL.header.heapTop += 3;
    // Ties the record to the element; until its directory entry holds the offset, a lookup cannot
    // find it.
    MS_dir_WriteDword(dirent::secondaryDword(h.number), static_cast<std::uint32_t>(r));
}

TEST_F(AttrTest, UnpackThenPackRewritesTheSameEntry) {
    struct Case {
        const char* what;
        std::uint8_t b0, b1;
        std::int16_t type;
        std::uint8_t style, colour, b6, b7;
        std::uint16_t owner, serial, prev, next;
        std::int16_t word3, word4, word6, word7;
    };
    // The top bit of byte 0 is the mark and its other seven bits are word 4: 0xE4 is marked with
    // 100. Bytes 6 and 7 come out as words 7 and 6. Type 3012 keeps its number in byte 6 and the
    // style byte: 1 * 256 + 44 is 300, and 127 * 256 + 255 is 32767.
    const Case cases[] = {
        {"plain line", 0x00, 0x80, 2, 0, 0, 0, 0, 5, 1, 5, 5, 0, 0, 0, 0},
        {"bytes 6 and 7 crosswise", 0x05, 0x80, 2, 3, 9, 0x11, 0x22, 5, 2, 5, 5, 3, 5, 0x22, 0x11},
        {"explicit size, marked", 0xE4, 0x83, 1000, 0, 127, 0, 0, 5, 3, 9, 5, 0, 100, 0, 0},
        {"item 300", 0x00, 0xC1, 3012, 44, 0, 1, 0, 5, 4, 5, 9, 44, 0, 0, 1},
        {"item 32767", 0x00, 0x00, 3012, 0xFF, 0, 0x7F, 0, 5, 5, 5, 5, 255, 0, 0, 127},
        {"every flag", 0xFF, 0xFF, -5, 0xFF, 0xFF, 0xFF, 0xFF, 0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF, 255, 127, 255, 255},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const ElementHandle h = storeOf(etype::point);
        std::uint8_t e[32];
        // The entry is read first because bytes 12 to 15 are not set below and must keep what
        // storing the element put there.
        MS_dir_ReadBytes(e, dirent::firstByte(h.number), 32);
        e[0] = c.b0;
        e[1] = c.b1;
        le::put16(e + 2, static_cast<std::uint16_t>(c.type));
        e[4] = c.style;
        e[5] = c.colour;
        e[6] = c.b6;
        e[7] = c.b7;
        le::put16(e + 8, c.owner);
        le::put16(e + 10, c.serial);
        le::put32(e + 16, 0x01020304);  // secondary record, back-references and links are kept
        le::put16(e + 20, c.prev);
        le::put16(e + 22, c.next);
        le::put32(e + 24, 0x05060708);
        le::put32(e + 28, 0x090A0B0C);
        MS_dir_WriteBytes(e, dirent::firstByte(h.number), 32);

        std::int16_t rec[kAttributeWords];
        std::int16_t len = 0;
        MS_attr_GetAttributes(h, rec, len);
        EXPECT_EQ(len, 2);
        EXPECT_EQ(rec[0], c.type);
        EXPECT_EQ(rec[3], c.word3);
        EXPECT_EQ(rec[4], c.word4);
        EXPECT_EQ(rec[6], c.word6);
        EXPECT_EQ(rec[7], c.word7);
        EXPECT_EQ(rec[12], c.b0 >> 7);
        EXPECT_EQ(rec[19], h.number);
        for (int w = 13; w <= 16; ++w) EXPECT_EQ(rec[w], 0);
        // Spoils the bytes that packing has to write, so they can only match again if it really
        // writes them. The other bytes are left alone, and the comparison of all 32 then also
        // shows that packing does not disturb them.
        MS_dir_WriteBytes(std::vector<std::uint8_t>(32, 0xAA).data(), dirent::firstByte(h.number), 12);
        MS_dir_WriteDword(dirent::linkDword(h.number) - 2, 0);  // the chain links (dword 6)
        MS_attr_PackDirectoryEntry(h, rec);
        std::uint8_t back[32];
        MS_dir_ReadBytes(back, dirent::firstByte(h.number), 32);
        EXPECT_EQ(std::vector<std::uint8_t>(back, back + 32), std::vector<std::uint8_t>(e, e + 32));
        if (c.type == etype::numberedItem) {
            EXPECT_EQ(MS_item_GetNumber(h), c.word7 * 256 + c.word3);
        }
    }
}

TEST_F(AttrTest, PackingKeepsOnlyTheFieldWidths) {
    const ElementHandle h = storeOf(etype::line);
    std::int16_t rec[kAttributeWords];
    std::int16_t len = 0;
    MS_attr_GetAttributes(h, rec, len);
    // Word 4 has seven bits in the entry, so 200 is cut to 200 - 128 = 72.
    rec[4] = 200;
    // Only the lowest bit of the mark is kept: 3 becomes 1, which is the 0x80 expected in byte 0.
    rec[12] = 3;
    rec[2] = 0;
    rec[13] = 77;  // ignored
    MS_attr_PackDirectoryEntry(h, rec);
    EXPECT_EQ(MS_dir_ReadByte(dirent::firstByte(h.number)), 0x80 | 72);
    std::int16_t type = 0, subtype = 0, flag = 9;
    MS_elem_GetType(h, type, subtype, flag, len);
    EXPECT_EQ(flag, 0);  // marked but not visible
    EXPECT_EQ(len, 2);

    // Invalid handles: nothing read, nothing written.
    std::int16_t untouched[kAttributeWords] = {7};
    // No element has number 500 in this model. The length is set to 0, but the record keeps its 7.
    MS_attr_GetAttributes({h.model, 500}, untouched, len);
    EXPECT_EQ(len, 0);
    EXPECT_EQ(untouched[0], 7);
    MS_attr_PackDirectoryEntry({h.model, 500}, rec);
    MS_elem_GetType({h.model, 500}, type, subtype, flag, len);
    EXPECT_EQ(type, 0);
}

TEST_F(AttrTest, MarkOps) {
    const ElementHandle h = storeOf(etype::line);
    struct Case { int op; std::int16_t flag; };
    // All cases run on one element, so each starts from the flag the last one left. The repeated 2
    // shows that marking does not toggle, operation 4 marks what 1 had unmarked, and 5 and 0 leave
    // the element unmarked after 3.
    const Case cases[] = {{2, 2}, {2, 2}, {1, 1}, {4, 2}, {3, 1}, {5, 1}, {0, 1}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.op);
        MS_elem_SetMarkFlag(c.op, h);
        std::int16_t type = 0, subtype = 0, flag = 0, len = 0;
        MS_elem_GetType(h, type, subtype, flag, len);
        EXPECT_EQ(flag, c.flag);
    }
    // Unmarking sets the visible flag too.
    MS_dir_WriteByte(dirent::firstByte(h.number) + 1, 0);
    // Byte 0 is marked with no other bits, and byte 1 has just been cleared, so the element is
    // marked but not visible.
    MS_dir_WriteByte(dirent::firstByte(h.number), 0x80);
    MS_elem_SetMarkFlag(3, h);
    EXPECT_EQ(MS_dir_ReadByte(dirent::firstByte(h.number) + 1), 0x80);
}

TEST_F(AttrTest, ItemNumbers) {
    const ElementHandle item = storeOf(etype::numberedItem);
    // An item that has not been given a number reports -1, not 0; 0 is also refused as a number
    // below.
    EXPECT_EQ(MS_item_GetNumber(item), -1);
    EXPECT_EQ(MS_item_SetNumber(item, 300), 0);
    std::int16_t rec[kAttributeWords];
    std::int16_t len = 0;
    MS_attr_GetAttributes(item, rec, len);
    // 300 is split as 1 * 256 + 44, with the low part in word 3 and the high part in word 7.
    EXPECT_EQ(rec[3], 44);
    EXPECT_EQ(rec[7], 1);
    EXPECT_EQ(MS_item_GetNumber(item), 300);

    const ElementHandle value = storeOf(3009);
    EXPECT_EQ(MS_item_SetNumber(value, 5), -1);  // not yet the value of an item
    // A value record may be numbered only once its first back-reference is an item, so the same
    // call fails before this line and succeeds after it.
    giveBackReferences(value.number, {item.number});
    EXPECT_EQ(MS_item_SetNumber(value, 5), 0);
    EXPECT_EQ(MS_item_GetNumber(value), 5);

    const ElementHandle line = storeOf(etype::line);
    EXPECT_EQ(MS_item_SetNumber(line, 5), -1);
    EXPECT_EQ(MS_item_GetNumber(line), -1);
    EXPECT_EQ(MS_item_SetNumber(item, 0), -1);
    EXPECT_EQ(MS_item_GetNumber({item.model, 0}), -1);
    // The largest number and one past it; a refused number leaves the item's.
    EXPECT_EQ(MS_item_SetNumber(item, 32767), 0);
    EXPECT_EQ(MS_item_GetNumber(item), 32767);
    // 32768 no longer fits a signed 16-bit number, and the check after it shows that 32767 was not
    // partly overwritten.
    EXPECT_EQ(MS_item_SetNumber(item, 32768), -1);
    EXPECT_EQ(MS_item_GetNumber(item), 32767);
    // A value record whose first back-reference is not an item is refused.
    const ElementHandle other = storeOf(3009);
    giveBackReferences(other.number, {line.number});
    EXPECT_EQ(MS_item_SetNumber(other, 5), -1);
    EXPECT_EQ(MS_item_GetNumber(other), -1);
}

TEST_F(AttrTest, AnExplicitValueSetIsFoundAgain) {
    const ElementHandle h = storeOf(3014);
    std::int16_t code = 0;
    // Starts at 9 so that the 0 for an element without a code must have been written.
    float value = 9;
    EXPECT_EQ(MS_attr_GetExplicitValue(h, code, value), 0);
    EXPECT_EQ(code, 0);
    EXPECT_EQ(value, 0.0f);

    // The code lives in the style byte (word 3); its value in entry 5001.
    std::int16_t rec[10];
    std::int16_t len = 0;
    MS_attr_GetAttributes10(h, rec, len);
    rec[3] = 205;
    MS_attr_SetElementAttributes(h, rec);
    // Code 205 needs a kept value. Without one the call returns 1 and falls back to the code 100
    // lower, 105, with value 0.
    EXPECT_EQ(MS_attr_GetExplicitValue(h, code, value), 1);  // no value kept yet
    EXPECT_EQ(code, 105);
    EXPECT_EQ(value, 0.0f);
    // The value is stored as the bits of the float; once the entry exists, the same code comes
    // back whole as 205.
    giveSecondary(h, 5001, std::bit_cast<std::uint32_t>(2.5f));
    EXPECT_EQ(MS_attr_GetExplicitValue(h, code, value), 0);
    EXPECT_EQ(code, 205);
    EXPECT_EQ(value, 2.5f);
    // Word 7 plays no part.
    MS_attr_GetAttributes10(h, rec, len);
    rec[7] = 250;
    // Entry 5001 still holds 2.5, yet code 12 comes back with value 0, so the kept value is not
    // used for this code.
    rec[3] = 12;
    MS_attr_SetElementAttributes(h, rec);
    EXPECT_EQ(MS_attr_GetExplicitValue(h, code, value), 0);
    EXPECT_EQ(code, 12);
    EXPECT_EQ(value, 0.0f);
}

TEST_F(AttrTest, MemberAndBackReferenceHandles) {
    const ElementHandle m1 = storeOf(etype::line);
    const ElementHandle m2 = storeOf(etype::line, 7);
    // The first word is the count of member words, 4. The list then holds m1, m2, an empty word
    // and m1 again.
    const std::uint16_t words[6] = {4, m1.number, m2.number, 0, m1.number, 0};
    Status st = 0;
    const ElementHandle dim = storeOf(3014, -3, st);
    MS_elem_WriteDataWords(dim, 6, 0, words, 0, st);
    // One back-reference for each member word that names m1, hence two to the same dimension.
    giveBackReferences(m1.number, {dim.number, dim.number});

    ElementHandle out[5];
    // Starts at index 3, the last member word, so one handle is read and the other four are
    // cleared completely, model included.
    MS_memb_ReadMemberHandles(dim, 5, 3, out);
    EXPECT_EQ(out[0], m1);
    for (int i = 1; i < 5; ++i) EXPECT_EQ(out[i], ElementHandle{});
    MS_memb_ReadMemberHandles(dim, 3, 1, out);
    EXPECT_EQ(out[0], m2);
    EXPECT_EQ(out[1], (ElementHandle{dim.model, 0}));  // an empty member word
    {
        // Under this mode an empty member word gives a handle without a model; in the call just
        // before it still carried the dimension's model.
        const ScopedValue<std::int16_t> exchange(ExchangeMode, 1);
        MS_memb_ReadMemberHandles(dim, 3, 1, out);
        EXPECT_EQ(out[1], ElementHandle{});
    }
    MS_memb_ReadMemberHandles(m1, 2, 0, out);  // no member list
    EXPECT_EQ(out[0], ElementHandle{});

    std::int16_t type = 0, count = 0, refs = 0, firstlen = 0;
    MS_memb_GetMemberCount(dim, type, count, refs, firstlen);
    EXPECT_EQ(type, 3014);
    // Three of the four member words are not empty, and the count is 3. The first length is that
    // of m1, 2 dwords, and not the 7 of m2.
    EXPECT_EQ(count, 3);
    EXPECT_EQ(firstlen, 2);
    MS_memb_GetMemberCount(m1, type, count, refs, firstlen);
    // A line has no member list, so the type comes back as 0, but its two back-references are
    // still counted.
    EXPECT_EQ(type, 0);
    EXPECT_EQ(refs, 2);

    ElementHandle back[3];
    MS_ref_ReadBackReferences(m1, 3, 0, back);
    EXPECT_EQ(back[0], dim);
    EXPECT_EQ(back[1], dim);
    // Past the end of the back-references the handle keeps the model with number 0, unlike the
    // member list, whose places past the end are wholly empty.
    EXPECT_EQ(back[2], (ElementHandle{m1.model, 0}));
}

TEST_F(AttrTest, NumberZeroUnpacksAnEmptyRecord) {
    std::int16_t rec[kAttributeWords];
    // Filled with a value that is not zero, as is the length, so each zero checked below must come
    // from the call. Number 0 clears the whole record, whereas the unused number 500 above left it
    // untouched.
    for (auto& w : rec) w = -21555;
    std::int16_t len = -7;
    MS_attr_GetAttributes({static_cast<std::uint16_t>(workRow), 0}, rec, len);
    EXPECT_EQ(len, 0);
    for (int i = 0; i < kAttributeWords; ++i) EXPECT_EQ(rec[i], 0) << "word " << i;
}

}  // namespace
