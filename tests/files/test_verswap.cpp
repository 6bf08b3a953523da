// Turning big-endian host drawing images to machine order and back.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "files/verconv.h"
#include "files/verswap.h"

namespace {

struct Areas {
    std::vector<std::uint8_t> dir, data;
};

// The "big" or "host" areas of the fixture.
Areas readFixture(const std::string& which) {
    std::ifstream in(std::string(KV_TEST_DATA) + "/host_image_be.hex");
    Areas a;
    std::string line;
    while (std::getline(in, line)) {
        if (line.empty() || line[0] == '#') continue;
        std::istringstream s(line);
        std::string name, area, first, byte;
        s >> name >> area >> first;
        if (name != which) continue;
        auto& v = area == "dir" ? a.dir : a.data;
        while (s >> byte) v.push_back(static_cast<std::uint8_t>(std::stoul(byte, nullptr, 16)));
    }
    return a;
}

void turn(Areas& a, int direction) {
    HostImage im{a.dir.data(), static_cast<std::uint32_t>(a.dir.size() / 4), a.data.data(),
                 static_cast<std::uint32_t>(a.data.size() / 4)};
    DWF_ver_SwapImage(im, direction, 73, 100);
}

std::vector<std::uint8_t> at(const std::vector<std::uint8_t>& v, int dword, int n) {
    return {v.begin() + 4 * (dword - 1), v.begin() + 4 * (dword - 1) + n};
}

TEST(HostByteOrder, TheFixtureHoldsEachKindOfFieldBigEndian) {
    const Areas big = readFixture("big");
    ASSERT_EQ(big.dir.size(), 72u * 4);
    ASSERT_EQ(big.data.size(), 99u * 4);
    // Entry 1: value, subtype, type 3001 as a word pair.
    EXPECT_EQ(at(big.dir, 1, 4), (std::vector<std::uint8_t>{0x00, 0x00, 0x0b, 0xb9}));
    // The empty entry's next-free position as one 32-bit value.
    EXPECT_EQ(at(big.dir, 25, 4), (std::vector<std::uint8_t>{0x00, 0x01, 0x23, 0x45}));
    // The line's first double 1.5 and the note's text.
    EXPECT_EQ(at(big.data, 28, 8), (std::vector<std::uint8_t>{0x3f, 0xf8, 0, 0, 0, 0, 0, 0}));
    EXPECT_EQ(at(big.data, 64, 4), (std::vector<std::uint8_t>{'N', 'O', 'T', 'E'}));
    // The secondary record's head {3, 5001} and the root's count dword.
    EXPECT_EQ(at(big.data, 35, 4), (std::vector<std::uint8_t>{0x00, 0x03, 0x13, 0x89}));
    EXPECT_EQ(at(big.data, 25, 4), (std::vector<std::uint8_t>{0x11, 0x22, 0x33, 0x44}));
}

TEST(HostByteOrder, BothDirectionsMatchTheHandLaidImages) {
    const Areas big = readFixture("big"), host = readFixture("host");
    Areas a = big;
    turn(a, 1);
    EXPECT_EQ(a.dir, host.dir);
    EXPECT_EQ(a.data, host.data);
    turn(a, 2);
    EXPECT_EQ(a.dir, big.dir);
    EXPECT_EQ(a.data, big.data);
}

// Turning only reorders the bytes of each area: whatever the damage, an
// area keeps its size and the same bytes (no byte from outside it comes in,
// none is changed).
TEST(HostByteOrder, DamagedImagesStayInsideTheirAreas) {
    const Areas big = readFixture("big");
    ASSERT_FALSE(big.dir.empty());
    ASSERT_FALSE(big.data.empty());
    std::uint32_t seed = 5;
    auto next = [&] { return seed = seed * 1664525u + 1013904223u; };
    auto sorted = [](std::vector<std::uint8_t> v) {
        std::sort(v.begin(), v.end());
        return v;
    };
    for (int round = 0; round < 300; ++round) {
        SCOPED_TRACE(round);
        Areas a = big;
        for (int i = 0; i < 1 + round % 8; ++i) {
            auto& v = next() % 3 == 0 ? a.dir : a.data;
            v[next() % v.size()] = static_cast<std::uint8_t>(next() >> 13);
        }
        const Areas damaged = a;
        turn(a, 1 + round % 2);
        ASSERT_EQ(a.dir.size(), damaged.dir.size());
        ASSERT_EQ(a.data.size(), damaged.data.size());
        EXPECT_EQ(sorted(a.dir), sorted(damaged.dir));
        EXPECT_EQ(sorted(a.data), sorted(damaged.data));
    }
}


// A value record (3009) whose back-reference list names a 3030-3032
// element is turned by that element's plan: a fixed plan (3031 subtype 9)
// and a counted one (3030 subtype 1, count 2, one dword after the groups
// left alone). Images laid out in machine order, dword by dword.
TEST(HostByteOrder, ValueRecordsFollowTheirReferrersPlan) {
    struct Case {
        std::uint16_t type, subtype;
        std::vector<char> plan;  // per dword from s+2: w word pair, d dword, - untouched
    };
    const Case cases[] = {
        {3031, 9, {'w', 'd', 'w', 'd', 'w', 'w', 'd', 'w', 'd', 'w', 'w', 'd', 'w'}},
        {3030, 1, {'w', 'd', 'w', 'd', 'w', '-'}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type);
        const std::uint32_t n = static_cast<std::uint32_t>(c.plan.size()) + 2;  // the value record's length
        std::vector<std::uint32_t> dir(24, 0), data;
        dir[0] = 3009u << 16;
        dir[7] = 1;          // record
        dir[8] = n + 1;      // back-reference list
        dir[12] = (std::uint32_t{c.type} << 16) | (std::uint32_t{c.subtype} << 8);
        dir[12 + 7] = n + 5; // the referrer's record
        data = {n, 1};
        for (std::size_t i = 0; i < c.plan.size(); ++i) data.push_back(c.plan[i] == 'd' ? 0x11223344u : 0x00020007u);
        data.insert(data.end(), {4, 1, 1, 13, 2, 13});
        auto bytes = [](const std::vector<std::uint32_t>& v) {
            std::vector<std::uint8_t> b(4 * v.size());
            for (std::size_t i = 0; i < v.size(); ++i) std::memcpy(b.data() + 4 * i, &v[i], 4);
            return b;
        };
        Areas machine{bytes(dir), bytes(data)};
        Areas a = machine;
        HostImage im{a.dir.data(), 24, a.data.data(), static_cast<std::uint32_t>(data.size())};
        DWF_ver_SwapImage(im, 2, 25, static_cast<std::uint32_t>(data.size()) + 1);
        for (std::size_t i = 0; i < c.plan.size(); ++i) {
            const std::vector<std::uint8_t> got = at(a.data, static_cast<int>(3 + i), 4);
            const std::vector<std::uint8_t> want = c.plan[i] == 'd'   ? std::vector<std::uint8_t>{0x11, 0x22, 0x33, 0x44}
                                                   : c.plan[i] == 'w' ? std::vector<std::uint8_t>{0x00, 0x07, 0x00, 0x02}
                                                                      : std::vector<std::uint8_t>{0x07, 0x00, 0x02, 0x00};
            EXPECT_EQ(got, want) << "dword s+" << 2 + i;
        }
        DWF_ver_SwapImage(im, 1, 25, static_cast<std::uint32_t>(data.size()) + 1);
        EXPECT_EQ(a.data, machine.data);
        EXPECT_EQ(a.dir, machine.dir);
    }
}

TEST(HostByteOrder, HeaderFieldsOutsideTheImageAreTurned) {
    DWF_ver_ResetBlocks();
    const std::uint8_t d[4] = {1, 2, 3, 4}, r[4] = {4, 3, 2, 1};
    std::memcpy(HOSTHEADER + 16, d, 4);
    std::memcpy(HOSTHEADER + 228, d, 4);                                          // the second widened word
    for (int i = 0; i < 8; ++i) HOSTHEADER[312 + i] = static_cast<std::uint8_t>(i);  // the last double
    HOSTHEADER[320] = 'N';                                                        // the name after them stays
    // The settings block: its two leading words, its first and last double,
    // the two words at 136 and 140; the five words of the entry at 96-135
    // after the doubles stay as they are.
    for (std::size_t i = 0; i < kHostSettingsBytes; ++i) HOSTSETTINGS[i] = static_cast<std::uint8_t>(i);
    std::uint8_t settings[kHostSettingsBytes];
    std::memcpy(settings, HOSTSETTINGS, sizeof settings);
    DWF_ver_SwapHeaderFields();
    EXPECT_EQ(std::memcmp(HOSTHEADER + 16, r, 4), 0);
    EXPECT_EQ(std::memcmp(HOSTHEADER + 228, r, 4), 0);
    for (int i = 0; i < 8; ++i) EXPECT_EQ(HOSTHEADER[312 + i], 7 - i);
    EXPECT_EQ(HOSTHEADER[320], 'N');
    const std::vector<std::uint8_t> got(HOSTSETTINGS, HOSTSETTINGS + kHostSettingsBytes);
    std::vector<std::uint8_t> want(kHostSettingsBytes);
    for (std::size_t i = 0; i < kHostSettingsBytes; ++i) want[i] = static_cast<std::uint8_t>(i);
    auto reverse = [&](int at, int n) { std::reverse(want.begin() + at, want.begin() + at + n); };
    reverse(0, 4);
    reverse(4, 4);
    for (int k = 0; k < 11; ++k) reverse(8 + 8 * k, 8);
    reverse(136, 4);
    reverse(140, 4);
    EXPECT_EQ(got, want);
    DWF_ver_SwapHeaderFields();
    EXPECT_EQ(std::memcmp(HOSTHEADER + 16, d, 4), 0);
    EXPECT_EQ(std::memcmp(HOSTHEADER + 228, d, 4), 0);
    EXPECT_EQ(std::memcmp(HOSTSETTINGS, settings, sizeof settings), 0) << "turned twice: as it was";
    DWF_ver_ResetBlocks();
}

// A raster image element (2005) laid out by hand big-endian: its directory
// entry, a record of ten 32-bit values, three word pairs, a 32-bit value and
// eight image bytes. Turned to machine order every field reads its value;
// the image bytes are as they were; turned back it is the image it was.
TEST(HostByteOrder, RasterImageRecordIsTurnedFieldByField) {
    auto be32 = [](std::vector<std::uint8_t>& v, std::uint32_t x) {
        for (int k = 3; k >= 0; --k) v.push_back(static_cast<std::uint8_t>(x >> (8 * k)));
    };
    auto be16 = [](std::vector<std::uint8_t>& v, std::uint16_t x) {
        v.push_back(static_cast<std::uint8_t>(x >> 8));
        v.push_back(static_cast<std::uint8_t>(x));
    };
    // Entry 1: {value 0, subtype 0, type 2005} as a word pair, eleven words;
    // dword 7 the record at data dword 1.
    std::vector<std::uint8_t> dir;
    be16(dir, 0);
    be16(dir, 2005);
    for (int i = 1; i < 12; ++i) be32(dir, i == 7 ? 1u : 0u);
    const std::uint32_t values[10] = {0x3F800000u, 0x40000000u, 0x40400000u, 0x40800000u, 0x41200000u,
                                      0x41A00000u, 64, 48, 0x3F000000u, 0x3E800000u};
    const std::uint16_t words[6] = {0x4142, 7, 8, 9, 10, 11};
    std::vector<std::uint8_t> data;
    be32(data, 18);  // header: length, element 1
    be32(data, 1);
    for (std::uint32_t v : values) be32(data, v);
    for (std::uint16_t w : words) be16(data, w);
    be32(data, 0x00010203u);
    const std::uint8_t image[8] = {1, 2, 3, 4, 5, 6, 7, 8};
    data.insert(data.end(), image, image + 8);
    ASSERT_EQ(data.size(), 4u * 18);
    const std::vector<std::uint8_t> bigDir = dir, bigData = data;
    HostImage im{dir.data(), 12, data.data(), 18};
    DWF_ver_SwapImage(im, 1, 13, 19);
    auto u32 = [&](int dword) {
        std::uint32_t v;
        std::memcpy(&v, data.data() + 4 * (dword - 1), 4);
        return v;
    };
    auto u16 = [&](int dword, int half) {
        std::uint16_t v;
        std::memcpy(&v, data.data() + 4 * (dword - 1) + 2 * half, 2);
        return v;
    };
    EXPECT_EQ(u32(1), 18u);
    EXPECT_EQ(u32(2), 1u);
    for (int i = 0; i < 10; ++i) EXPECT_EQ(u32(3 + i), values[i]) << "dword s+" << 2 + i;
    for (int i = 0; i < 6; ++i) EXPECT_EQ(u16(13 + i / 2, i % 2), words[i]) << "word " << i << " of s+12..s+14";
    EXPECT_EQ(u32(16), 0x00010203u);
    EXPECT_EQ(std::vector<std::uint8_t>(data.begin() + 64, data.end()), std::vector<std::uint8_t>(image, image + 8));
    std::uint16_t type = 0;
    std::memcpy(&type, dir.data() + 2, 2);
    EXPECT_EQ(type, 2005);
    DWF_ver_SwapImage(im, 2, 13, 19);
    EXPECT_EQ(dir, bigDir);
    EXPECT_EQ(data, bigData);
}

}  // namespace

namespace {

// The data runs turn whole fields inside the data area only: a run past its
// end is cut there, a double never straddles the end, dword 0 is no dword.
TEST(HostByteOrder, DataRunsStayInsideTheDataArea) {
    struct Case {
        int kind;  // 1 word pairs, 2 dwords, 3 doubles
        std::uint32_t n, first;
        std::vector<std::uint8_t> expect;
    };
    const std::vector<std::uint8_t> start = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12};
    const Case cases[] = {
        {1, 1, 2, {1, 2, 3, 4, 6, 5, 8, 7, 9, 10, 11, 12}},
        {2, 9, 2, {1, 2, 3, 4, 8, 7, 6, 5, 12, 11, 10, 9}},
        {3, 3, 1, {8, 7, 6, 5, 4, 3, 2, 1, 9, 10, 11, 12}},
        {3, 2, 3, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12}},
        {2, 1, 0, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12}},
        {1, 1, 4, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12}},
    };
    for (const Case& c : cases) {
        std::vector<std::uint8_t> data = start;
        HostImage im{nullptr, 0, data.data(), 3};
        if (c.kind == 1) DWF_ver_SwapDataWordPairs(im, c.n, c.first);
        else if (c.kind == 2) DWF_ver_SwapDataDwords(im, c.n, c.first);
        else DWF_ver_SwapDataDoubles(im, c.n, c.first);
        EXPECT_EQ(data, c.expect) << "kind " << c.kind << " n " << c.n << " from " << c.first;
    }
}

}  // namespace
