// Turning big-endian host drawing images to machine order and back.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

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

TEST(HostByteOrder, DamagedImagesStayInsideTheirAreas) {
    const Areas big = readFixture("big");
    std::uint32_t seed = 5;
    auto next = [&] { return seed = seed * 1664525u + 1013904223u; };
    for (int round = 0; round < 300; ++round) {
        Areas a = big;
        for (int i = 0; i < 1 + round % 8; ++i) {
            auto& v = next() % 3 == 0 ? a.dir : a.data;
            v[next() % v.size()] = static_cast<std::uint8_t>(next() >> 13);
        }
        turn(a, 1 + round % 2);
    }
}

}  // namespace
