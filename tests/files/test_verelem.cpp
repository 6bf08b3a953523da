// Directory entries and element numbers between the work-station and host forms.
#include <gtest/gtest.h>

#include <vector>

#include "common/le.h"
#include "files/verconv.h"
#include "files/verelem.h"

namespace {

class EntryForms : public ::testing::Test {
protected:
    void SetUp() override { DWF_ver_ResetBlocks(); }
    void TearDown() override { DWF_ver_ResetBlocks(); }
};

TEST_F(EntryForms, ElementNumbersAndPositions) {
    struct Case {
        int from;
        std::int64_t in;
        std::uint32_t out;
    };
    const Case cases[] = {{-100, 0, 0}, {-100, 1, 1}, {-100, 2, 13}, {-100, -2, 13}, {-100, 65535, 786409},
                          {-102, 0, 0}, {-102, 1, 1}, {-102, 13, 2}, {-102, 24, 2}, {-102, -13, 2},
                          {-102, 12LL * 70000 - 11, 0},  // no work-station number is that large
                          {-101, 7, 7}};
    for (const Case& c : cases) EXPECT_EQ(DWF_ver_MapElementNumber(c.from, c.in), c.out) << c.from << " " << c.in;
    // The first container and element 5 exchange places while it is set.
    VERCONV.firstContainer = 9;
    EXPECT_EQ(DWF_ver_MapElementNumber(-100, 9), 12u * 5 - 11);
    EXPECT_EQ(DWF_ver_MapElementNumber(-100, 5), 12u * 9 - 11);
    EXPECT_EQ(DWF_ver_MapElementNumber(-100, 6), 12u * 6 - 11);
    EXPECT_EQ(DWF_ver_MapElementNumber(-102, 12 * 9 - 11), 9u) << "positions are not exchanged";
}

TEST_F(EntryForms, TheNeutralRecordOfBothForms) {
    // A work-station entry, byte by byte.
    std::vector<std::uint8_t> dir(64, 0);
    std::uint8_t* e = dir.data() + 32;
    e[0] = 0x80 | 12;    // mark, value 12
    e[1] = 0xe0 | 3;     // changed, protect, flag, subtype 3
    le::store<std::uint16_t>(e + 2, 2);
    e[4] = 4;            // D
    e[5] = 127;          // C
    e[6] = 6;            // B
    e[7] = 7;            // A
    le::store<std::uint16_t>(e + 8, 5);
    le::store<std::uint16_t>(e + 10, 99);
    le::store<std::uint32_t>(e + 12, 40);
    le::store<std::uint32_t>(e + 16, 44);
    le::store<std::uint16_t>(e + 20, 3);
    le::store<std::uint16_t>(e + 22, 4);
    le::store<std::uint32_t>(e + 24, 50);
    le::store<std::uint32_t>(e + 28, 60);
    NeutralEntryRecord r;
    ASSERT_EQ(DWF_ver_UnpackEntry(-100, 2, dir, r), 2);
    EXPECT_EQ(r.value, 12);
    EXPECT_EQ(r.subtype, 3);
    EXPECT_EQ(r.attrA, 7);
    EXPECT_EQ(r.attrB, 6);
    EXPECT_EQ(r.attrC, 127);
    EXPECT_EQ(r.attrD, 4);
    EXPECT_EQ(r.changed + r.protect + r.flag + r.mark, 4);
    EXPECT_EQ(r.owner, 5u);
    EXPECT_EQ(r.record, 40u);
    EXPECT_EQ(r.secondary, 44u);
    EXPECT_EQ(r.backList, 50u);
    EXPECT_EQ(r.linkList, 60u);
    EXPECT_EQ(r.previous, 3u);
    EXPECT_EQ(r.next, 4u);
    // Into a host entry (machine order): attribute C 127 is flag bit 1.
    std::vector<std::uint8_t> host(96, 0);
    r.serial = 0x01020304;
    r.hostWord = 0x4142;
    DWF_ver_PackEntry(-102, 13, host, r);
    const std::uint8_t* h = host.data() + 48;
    EXPECT_EQ(h[0], 12);
    EXPECT_EQ(h[1], 3);
    EXPECT_EQ(le::u16(h + 2), 2);
    EXPECT_EQ(le::u16(h + 4), 0x4142);
    EXPECT_EQ(h[6], 6);
    EXPECT_EQ(h[7], 7);
    EXPECT_EQ(le::u16(h + 8), 4);
    EXPECT_EQ(le::u16(h + 10), 0);
    EXPECT_EQ(le::u32(h + 12), 0x01020304u);
    EXPECT_EQ(le::u32(h + 16), 1u | 2u | 4u | 8u | 0x1000u);
    const std::uint32_t words[] = {5, 44, 40, 50, 60, 3, 4};
    for (int i = 0; i < 7; ++i) EXPECT_EQ(le::u32(h + 20 + 4 * i), words[i]) << "dword " << 5 + i;
    NeutralEntryRecord back;
    ASSERT_EQ(DWF_ver_UnpackEntry(-102, 13, host, back), 2);
    EXPECT_EQ(back.attrC, 127);
    std::vector<std::uint8_t> again(64, 0);
    back.serial = 99;
    DWF_ver_PackEntry(-100, 2, again, back);
    EXPECT_EQ(again, dir);
    // An empty entry keeps its next-free number only, in either form.
    NeutralEntryRecord empty;
    empty.next = 25;
    DWF_ver_PackEntry(-102, 13, host, empty);
    EXPECT_EQ(le::u32(host.data() + 48), 25u);
    EXPECT_EQ(DWF_ver_UnpackEntry(-102, 13, host, back), 0);
    EXPECT_EQ(back.next, 25u);
    // Entries outside the directory or off their first dword are empty.
    EXPECT_EQ(DWF_ver_UnpackEntry(-102, 14, host, back), 0);
    EXPECT_EQ(DWF_ver_UnpackEntry(-100, 3, dir, back), 0);
}

TEST_F(EntryForms, RecordHeadersAndNumberArrays) {
    std::uint8_t b[16] = {};
    DWF_ver_WriteRecordHeader(-100, 7, 3, b, 2);
    std::uint32_t length = 0, element = 0;
    DWF_ver_ReadRecordHeader(-100, b + 4, length, element);
    EXPECT_EQ(le::u32(b + 4), 7u | 3u << 16);
    EXPECT_EQ(length, 7u);
    EXPECT_EQ(element, 3u);
    DWF_ver_WriteRecordHeader(-102, 70000, 25, b, 1);
    DWF_ver_ReadRecordHeader(-102, b, length, element);
    EXPECT_EQ(length, 70000u);
    EXPECT_EQ(element, 25u);
    const std::uint8_t words[] = {2, 0, 0, 0, 5, 0};
    std::uint8_t dwords[12] = {};
    DWF_ver_ConvertNumberArray(-100, 3, words, dwords);
    EXPECT_EQ(le::u32(dwords), 13u);
    EXPECT_EQ(le::u32(dwords + 4), 0u);
    EXPECT_EQ(le::u32(dwords + 8), 49u);
    std::uint8_t narrowed[6] = {};
    DWF_ver_ConvertNumberArray(-102, 3, dwords, narrowed);
    EXPECT_EQ(std::vector<std::uint8_t>(narrowed, narrowed + 6), std::vector<std::uint8_t>(words, words + 6));
}

}  // namespace
