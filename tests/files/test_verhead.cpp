// The drawing header between its work-station form and the host's
// descriptive block, field by field.
#include <gtest/gtest.h>

#include <bit>
#include <cstring>
#include <string>

#include "common/le.h"
#include "files/head.h"
#include "files/services.h"
#include "files/verconv.h"
#include "files/verhead.h"

namespace {

// The byte count is passed explicitly, so NULs inside a field end up in the string and take part
// in the comparison. Nothing checks the range, so from + n has to stay within the block.
std::string at(const std::uint8_t* p, int from, int n) { return std::string(reinterpret_cast<const char*>(p + from), static_cast<std::size_t>(n)); }
double real64(const std::uint8_t* p) { return std::bit_cast<double>(le::load<std::uint64_t>(p)); }
float real32(const std::uint8_t* p) { return le::f32(p); }
// Copies the characters without a terminating NUL. The bytes after the text keep what they held,
// so a field that must be blank-padded needs its blanks in the literal.
void put(std::uint8_t* p, int from, const char* text) { std::memcpy(p + from, text, std::strlen(text)); }

// Takes the place of the name list lookup. The name is a 20-byte field without a terminator, hence
// the explicit length. For another name it returns 3 and leaves number untouched.
std::int16_t listedNumber(const char name[20], std::int32_t& number) {
    if (std::string(name, 20) != "LISTED NAME         ") return 3;
    number = 42;
    return 0;
}

// The conversion works on blocks and a service table that outlive a single test, so both are put
// back around each one.
class HeaderConversion : public ::testing::Test {
protected:
    void SetUp() override {
        DWF_head_ResetState();
        DWF_ver_ResetBlocks();
        // A copy of the whole table, so a test may replace single entries such as lookupName and
        // TearDown restores them together.
        saved_ = DWF_services();
    }
    void TearDown() override {
        DWF_services() = saved_;
        DWF_head_ResetState();
        DWF_ver_ResetBlocks();
    }
    FilesServices saved_{};
};

TEST_F(HeaderConversion, TowardsTheHostEveryFieldHasItsPlace) {
    std::uint8_t* h = DWF_head_StateBlock();
    put(h, 2, "R200");  // a NUL after it
    // memcpy with a fixed length, because put would stop at the NUL. That NUL inside the text is
    // expected as a blank on the host side.
    std::memcpy(h + 10, "OWN\0ER  ", 8);
    put(h, 24, "DRAWING IDENTIFIER 1");
    h[50] = 'P';
    h[51] = '2';
    h[52] = 0;
    for (int i = 0; i < 50; ++i) h[60 + i] = static_cast<std::uint8_t>('a' + i % 26);
    put(h, 110, "ABCDEFGH");
    put(h, 118, "STAMP1");
    put(h, 124, "0915");
    put(h, 128, "26073 ");
    put(h, 150, "26074 ");
    put(h, 156, "1030");
    std::memcpy(h + 160, "C\0\0\0\0\0", 6);
    // The host field is 32 bits wide, so a negative value shows whether the word is widened with
    // its sign: -3 has to stay -3 and not become 65533.
    le::store<std::int16_t>(h + 170, -3);
    le::store<std::int16_t>(h + 172, 0);
    le::putf32(h + 174, 0.5f);
    le::putf32(h + 194, 25.4f);
    le::putf32(h + 252, -2.0f);
    put(h, 210, "LISTED NAME         ");
    DWF_ver_ConvertHeader(1);
    const std::uint8_t* b = HOSTHEADER;
    EXPECT_EQ(at(b, 0, 8), std::string("R2\0\0\0\0\0\0", 8)) << "the trailing 00 is cut";
    EXPECT_EQ(at(b, 8, 8), "OWN ER  ");
    EXPECT_EQ(at(b, 16, 4), std::string(4, '\0'));
    EXPECT_EQ(at(b, 20, 20), "DRAWING IDENTIFIER 1");
    EXPECT_EQ(at(b, 40, 20), std::string(20, ' '));
    EXPECT_EQ(at(b, 60, 4), std::string("30\0\0", 4));
    EXPECT_EQ(at(b, 64, 4), "P2  ") << "a NUL 'O' byte is a blank";
    EXPECT_EQ(at(b, 68, 10), std::string(10, '\0'));
    // The literal is split because a hex escape takes every hex digit that follows: without the
    // break, the 8 would be read as part of the escape before it.
    EXPECT_EQ(at(b, 78, 6), std::string("\x81\x81" "8\x01" "8\x01", 6));
    EXPECT_EQ(at(b, 84, 50), at(h, 60, 50));
    EXPECT_EQ(at(b, 134, 8), "ABCDEFGH");
    EXPECT_EQ(at(b, 142, 42), std::string(42, ' '));
    EXPECT_EQ(at(b, 184, 8), "STAMP1  ");
    // Time "0915" and date "26073 " are joined with "19" between them: 4 + 2 + 6 = 12 bytes.
    EXPECT_EQ(at(b, 192, 12), "09151926073 ");
    EXPECT_EQ(at(b, 204, 8), "C       ") << "the origin code's NULs are blanks";
    EXPECT_EQ(at(b, 212, 12), "10301926074 ");
    EXPECT_EQ(le::s32(b + 224), -3);
    EXPECT_EQ(le::s32(b + 228), 1) << "a listed name counts once";
    EXPECT_EQ(real64(b + 256), 0.5);
    // Compared with the widened float, not with 25.4 as a double: 25.4f is inexact, and widening
    // keeps exactly that value.
    EXPECT_EQ(real64(b + 264), static_cast<double>(25.4f));
    EXPECT_EQ(real64(b + 312), -2.0);
    EXPECT_EQ(at(b, 320, 20), "LISTED NAME         ");
    EXPECT_EQ(at(b, 340, 20), std::string(20, '\0'));
}

TEST_F(HeaderConversion, TowardsTheWorkStationFixedValuesAndTheNameList) {
    DWF_services().lookupName = listedNumber;
    std::uint8_t* b = HOSTHEADER;
    put(b, 0, "NAME");
    put(b, 8, "OWNER   ");
    put(b, 20, "HOST DRAWING        ");
    b[64] = 'N';
    b[65] = '3';
    b[66] = 'X';
    put(b, 184, "STAMP2");
    put(b, 192, "1200");
    put(b, 198, "2607X ");  // not all digits: the creation stamp takes the store stamp
    put(b, 212, "1745");
    put(b, 218, "26100 ");
    le::store<std::int32_t>(b + 224, 0);
    // Wider than a word on purpose: the work-station field takes the low 16 bits, so 0x10007
    // arrives as 7.
    le::store<std::int32_t>(b + 228, 0x10007);
    le::store<std::uint64_t>(b + 232, std::bit_cast<std::uint64_t>(1.25));
    put(b, 320, "LISTED NAME         ");
    std::uint8_t* h = DWF_head_StateBlock();
    // A pattern the conversion would not leave by chance, so a write to bytes 138 to 143 shows up.
    std::memset(h + 138, 0x77, 6);
    DWF_ver_ConvertHeader(2);
    EXPECT_EQ(le::u16(h), 256);
    EXPECT_EQ(at(h, 2, 8), std::string("NAME\0\0\0\0", 8));
    EXPECT_EQ(at(h, 10, 8), "OWNER   ");
    EXPECT_EQ(at(h, 24, 20), "HOST DRAWING        ");
    EXPECT_EQ(at(h, 44, 6), "000000");
    EXPECT_EQ(at(h, 50, 10), "N3   SC TV") << "another letter than 'O' is a blank";
    EXPECT_EQ(at(h, 118, 6), "STAMP2");
    EXPECT_EQ(at(h, 124, 10), "174526100 ") << "the store time and date";
    // The decimal values of the stamps as they were copied, big-endian.
    EXPECT_EQ(h[134] << 8 | h[135], 1200);
    // These two values come from the creation stamp as the host gave it, "1200" and the digits
    // 2607 of "2607X ", although the text at 124 already shows the store stamp. 2607 - 14464 =
    // -11857, which as an unsigned word is 53679.
    EXPECT_EQ(static_cast<std::uint16_t>(h[136] << 8 | h[137]), static_cast<std::uint16_t>(2607 - 14464));
    EXPECT_EQ(at(h, 138, 6), std::string(6, '\x77')) << "not written";
    EXPECT_EQ(at(h, 144, 6), std::string("\x81\x81\x01\x2b\x01\x2b", 6));
    // Date first and then time, the reverse of the order at byte 124.
    EXPECT_EQ(at(h, 150, 10), "26100 1745");
    EXPECT_EQ(at(h, 160, 8), "  TV  CT");
    EXPECT_EQ(le::u16(h + 170), 0);
    EXPECT_EQ(le::u16(h + 172), 7);
    EXPECT_EQ(real32(h + 178), 1.25f);
    EXPECT_EQ(le::u16(h + 208), 42) << "the number of the name in the name list";
    EXPECT_EQ(at(h, 210, 20), "LISTED NAME         ");
    // Without the name in the list the number stays.
    put(b, 320, "ANOTHER NAME        ");
    // 5 differs from the 42 of the first pass, so the check tells a number left alone from one
    // looked up again. The lookup returns 3 for this name.
    le::store<std::uint16_t>(h + 208, 5);
    DWF_ver_ConvertHeader(2);
    EXPECT_EQ(le::u16(h + 208), 5);
    EXPECT_EQ(at(h, 124, 4), "1745");
}

}  // namespace
