#include "session/sys.h"

#include <gtest/gtest.h>

#include <limits>

namespace {

TEST(VersionClass, BitThirtyOneAndTheMajorVersion) {
    struct Case {
        std::uint32_t word;
        int cls;
    };
    const Case cases[] = {
        {0x00000004u, kVersionNT},     {0x00000A06u, kVersionNT},    {0x000000FFu, kVersionNT},
        {0x00000003u, kVersionNT},     {0x80000004u, kVersionWin95}, {0x80000A05u, kVersionWin95},
        {0x80000003u, kVersionWin32s}, {0x80000A01u, kVersionWin32s},
    };
    for (const Case& c : cases) EXPECT_EQ(SES_sys_VersionClass(c.word), c.cls) << std::hex << c.word;
    std::int32_t major = -1, minor = -1;
    EXPECT_EQ(SES_sys_GetWindowsVersion(&major, &minor), kVersionNT);
    EXPECT_GE(major, 0);
    EXPECT_GE(minor, 0);
    EXPECT_EQ(SES_sys_GetWindowsVersion(), kVersionNT) << "the words are optional";
}

// Memory figures beyond 2^31 - 1 bytes are held there, never wrapped.
TEST(MemoryFigures, LargeFiguresSaturate) {
    SES_sys_SetMemoryQuery([](PfMemory& m) {
        m.load = 37;
        m.totalPhysical = std::uint64_t{24} << 30;  // 24 GiB
        m.totalPageFile = std::uint64_t{1} << 31;   // exactly 2 GiB: one past the largest word
        m.availablePageFile = (std::uint64_t{1} << 31) - 1;
        m.totalVirtual = std::uint64_t{1} << 47;
        m.availableVirtual = 1000;
        return 0;
    });
    std::int32_t load = 0, tp = 0, tpf = 0, apf = 0, tv = 0, av = 0;
    EXPECT_EQ(SES_sys_MemoryStatus(&load, &tp, &tpf, &apf, &tv, &av), 0);
    constexpr std::int32_t kMax = std::numeric_limits<std::int32_t>::max();
    EXPECT_EQ(load, 37);
    EXPECT_EQ(tp, kMax);
    EXPECT_EQ(tpf, kMax);
    EXPECT_EQ(apf, kMax);
    EXPECT_EQ(tv, kMax);
    EXPECT_EQ(av, 1000);
    EXPECT_EQ(SES_sys_MemoryStatus(nullptr, nullptr, nullptr, nullptr, nullptr, nullptr), 0) << "null words skipped";
    EXPECT_EQ(SES_sys_FreeMemory(), 1000);
    EXPECT_EQ(SES_sys_Saturate(std::uint64_t{5} << 40), kMax);
    EXPECT_EQ(SES_sys_Saturate(123), 123);
    SES_sys_SetMemoryQuery([](PfMemory&) { return -1; });
    tp = 5;
    EXPECT_EQ(SES_sys_MemoryStatus(&load, &tp, &tpf, &apf, &tv, &av), -1);
    EXPECT_EQ(tp, 5) << "nothing written";
    EXPECT_EQ(SES_sys_FreeMemory(), 0);
    SES_sys_SetMemoryQuery(nullptr);
    PfMemory real;
    EXPECT_EQ(SES_sys_MemoryFigures(real), 0);
    EXPECT_GT(real.totalPhysical, 0u);
}

TEST(MemoryFigures, FixedAnswers) {
    EXPECT_EQ(SES_sys_MemoryPercent(), 100);
    std::int32_t a = 0, b = 0;
    EXPECT_EQ(SES_sys_MemoryLoad(&a, &b), 100);
    EXPECT_EQ(a, 100);
    EXPECT_EQ(b, 100);
    EXPECT_EQ(SES_sys_MemoryLoad(nullptr, nullptr), 100);
}

TEST(Delay, GoesThroughTheSleeper) {
    static int slept = 0;
    SES_sys_SetSleeper([](int s) { slept += s; });
    EXPECT_EQ(SES_sys_DelaySeconds(3), 0);
    EXPECT_EQ(slept, 3);
    SES_sys_SetSleeper(nullptr);
}

}  // namespace
