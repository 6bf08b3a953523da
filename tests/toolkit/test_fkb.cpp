// Tests of the function-key box: the settings that select a port, the
// strings written when the line is set up, the key texts of packets and a
// line that is set up only once.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "toolkit/fkb.h"
#include "toolkit/services.h"

namespace {

struct FakePort {
    std::string opened;
    std::vector<std::uint8_t> written;
    std::vector<std::uint8_t> packet;
    int closes = 0;
    bool failOpen = false;
} g;

class FkbTest : public ::testing::Test {
protected:
    void SetUp() override {
        saved_ = UIT_services();
        g = FakePort{};
        UIT_fkb_Reset();
        ToolkitServices& s = UIT_services();
        s.openSerial = [](const char* name) {
            g.opened = name;
            return g.failOpen ? -1 : 5;
        };
        s.writePortOnce = [](std::int32_t, const void* bytes, std::int32_t n) {
            const auto* b = static_cast<const std::uint8_t*>(bytes);
            g.written.insert(g.written.end(), b, b + n);
            return n;
        };
        s.readPort = [](std::int32_t, void* buffer, std::int32_t n) {
            const auto got = std::min<std::int32_t>(n, static_cast<std::int32_t>(g.packet.size()));
            if (got > 0) std::memcpy(buffer, g.packet.data(), static_cast<std::size_t>(got));
            return got > 0 ? got : -1;
        };
        s.closePort = [](std::int32_t) { ++g.closes; };
    }
    void TearDown() override {
        UIT_fkb_Reset();
        UIT_services() = saved_;
    }
    ToolkitServices saved_ = UIT_services();
};

TEST_F(FkbTest, SettingsSelectOnlyTheFourStandardPorts) {
    struct Case {
        const char* setting;
        std::int16_t answer, state, base, interrupt;
        const char* port;
    };
    const Case cases[] = {
        {"com1", 0, FKB_OPEN, 0x3F8, 4, "COM1"},
        {"com1:9600,n,8,1", 0, FKB_OPEN, 0x3F8, 4, "COM1"},  // a longer setting that begins with the name
        {"com2", 0, FKB_OPEN, 0x2F8, 3, "COM2"},
        {"serial", 0, FKB_OPEN, 0x3E8, 4, "COM3"},
        {"0x2E8 3", 0, FKB_OPEN, 0x2E8, 3, "COM4"},
        {"1016,4", 0, FKB_OPEN, 0x3F8, 4, "COM1"},
        {"1016 5", 1, FKB_NOT_UNDERSTOOD, 0, 0, ""},   // interrupt line 5
        {"1016", 1, FKB_NOT_UNDERSTOOD, 0, 0, ""},     // one number
        {"1016 4 7", 1, FKB_NOT_UNDERSTOOD, 0, 0, ""}, // three
        {"/dev/tty0", 1, FKB_NOT_UNDERSTOOD, 0, 0, ""},// never a path
        {"0x300 4", 3, FKB_PORT_FAILED, 0x300, 4, ""}, // no port of that pair
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.setting);
        UIT_fkb_Reset();
        g = FakePort{};
        EXPECT_EQ(UIT_fkb_OpenPort(c.setting), c.answer);
        EXPECT_EQ(FKBOX.state, c.state);
        EXPECT_EQ(g.opened, c.port);
        if (c.answer == 0) {
            EXPECT_EQ(FKBOX.base, c.base);
            EXPECT_EQ(FKBOX.interrupt, c.interrupt);
        }
    }
    UIT_fkb_Reset();
    EXPECT_EQ(UIT_fkb_OpenPort(nullptr), 2);
    EXPECT_EQ(FKBOX.state, FKB_NO_SETTING);
}

TEST_F(FkbTest, TheLineIsSetUpOnceWithItsStrings) {
    ASSERT_EQ(UIT_fkb_OpenPort("com1"), 0);
    const std::vector<std::uint8_t> expected = {0x1B, 0x12, 0x20, 0x1B, 0x11,                     // set-up
                                                0x1B, 0x13, 0x1B, 0x12, 0x20, 0x1B, 0x11,          // mode 1
                                                0x1B, 0x13, 0x1B, 0x14, 0x20, 0x1B, 0x11};         // mode 2
    EXPECT_EQ(g.written, expected);
    // Later calls do nothing, also after a failure.
    g.written.clear();
    EXPECT_EQ(UIT_fkb_OpenPort("com2"), 0);
    EXPECT_TRUE(g.written.empty());
    UIT_fkb_Reset();
    EXPECT_EQ(UIT_fkb_OpenPort("1016 5"), 1);
    EXPECT_EQ(UIT_fkb_OpenPort("com1"), 0);
    EXPECT_EQ(FKBOX.state, FKB_NOT_UNDERSTOOD);
    // A port that cannot be opened.
    UIT_fkb_Reset();
    g.failOpen = true;
    EXPECT_EQ(UIT_fkb_OpenPort("com1"), 3);
    EXPECT_EQ(FKBOX.state, FKB_PORT_FAILED);
    // The exit handler closes an open line and leaves state 0.
    UIT_fkb_Reset();
    g = FakePort{};
    ASSERT_EQ(UIT_fkb_OpenPort("com1"), 0);
    UIT_fkb_ClosePort();
    EXPECT_EQ(g.closes, 1);
    EXPECT_EQ(FKBOX.state, FKB_NOT_SET_UP);
    EXPECT_LT(FKBOX.handle, 0);
}

TEST_F(FkbTest, PacketsBecomeRowAndColumn) {
    char text[16] = "x";
    UIT_fkb_KeyText(text);
    EXPECT_STREQ(text, "");  // the line is not open
    ASSERT_EQ(UIT_fkb_OpenPort("com1"), 0);
    struct Case {
        std::vector<std::uint8_t> packet;
        const char* text;
    };
    const Case cases[] = {
        {{0, 32, 0}, "0 0"},  {{0, 36, 0}, "0 4"}, {{0, 37, 0}, "1 0"}, {{0, 60, 0}, "4 5"},
        {{0, 61, 0}, "5 1"},  {{0, 65, 0}, "5 5"}, {{0, 66, 0}, "?6 0"},
        {{0, 0, 0}, "?-5 -2"},     // a failed read: code 0, no key
        {{}, "?-5 -2"},            // nothing read
        {{0, 127, 0}, "?16 1"},    // beyond row 5: no leading digit
    };
    for (const Case& c : cases) {
        g.packet = c.packet;
        UIT_fkb_KeyText(text);
        EXPECT_STREQ(text, c.text) << static_cast<int>(c.packet.empty() ? 0 : c.packet[1]);
        EXPECT_FALSE(text[0] >= '6' && text[0] <= '9');
    }
    // The text is cut to the buffer, its end always written.
    char small[4] = "zzz";
    UIT_fkb_FormatKey(61, small, 3);
    EXPECT_STREQ(small, "5 ");
    UIT_fkb_FormatKey(61, small, 1);
    EXPECT_EQ(small[0], '\0');
    EXPECT_EQ(small[1], ' ') << "nothing past the buffer";
}

}  // namespace
