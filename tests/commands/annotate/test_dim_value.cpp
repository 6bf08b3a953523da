// The value text of dimensions to the character: decimal and fraction forms,
// feet and inches, angles, zeros, symbols, tolerances, limits, dual values,
// numbers that do not fit; and the splicing of a new value into a note the
// operator has added to.
#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <limits>
#include <new>
#include <string>

#include "commands/annotate/dim.h"
#include "commands/annotate/dimdata.h"
#include "store/adim.h"
#include "store/tol.h"
#include "tests/commands/annotate/dim_fixture.h"

// Every allocation of the program is counted, so that a test can say that
// the value text takes none.
namespace {
// It is atomic because operator new can be called from several threads. A constant initial value
// means it is ready before the namespace-scope strings below are constructed, which may already
// allocate.
std::atomic<long> g_allocations{0};
}  // namespace

// The default array and nothrow forms of new forward to this one, so they are counted too, while
// direct calls of malloc are not. A request for zero bytes asks malloc for one, since malloc(0)
// may return null and that would be taken for exhausted memory.
void* operator new(std::size_t n) {
    ++g_allocations;
    if (void* p = std::malloc(n ? n : 1)) return p;
    throw std::bad_alloc();
}
// Memory from the operator new above comes from malloc, so both forms of delete have to hand it to
// free.
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }

namespace {

using dimtest::plainSettings;

// The delimiter is kept as a string of its own and joined with +. Written inside a longer literal,
// the digits after it would be read as part of the hex escape, as in \xFF10.
const std::string D = "\xFF";
// This is what stands in place of a length that cannot be written in the 22 characters of the
// number field. 1e30 would need 31 digits before its point.
const std::string stars22(22, '*');

// Returns the composed text by its reported length, so no terminator is needed. The length starts
// at -1: if the call left it unset, the conversion to size_t would give a huge count and the
// string constructor would throw, failing the test instead of passing on stale characters.
std::string compose(std::int16_t style, float value) {
    char out[kDimTextChars];
    std::int16_t n = -1;
    ANN_dim_ComposeText(style, value, out, n);
    return std::string(out, static_cast<std::size_t>(n));
}

// The field is blanked first, so a shorter text leaves no remains of an earlier one behind it. The
// terminator is not copied, and a text longer than the field is cut at its size.
void setText(DimTextField& f, const char* s) {
    f = DimBlankField();
    for (std::size_t i = 0; s[i] && i < f.size(); ++i) f[i] = s[i];
}

struct Case {
    const char* what;
    // A lambda without captures converts to a plain function pointer, so a row can carry its own
    // settings. It works only on the global DIMSETTINGS.
    void (*settings)();
    std::int16_t style;
    float value;
    std::string text;
};

TEST(DimensionText, ValuesSettingsAndStylesToTheCharacter) {
    // The angle rows turn on rounding with carry: 10.994444 degrees is 10 degrees and 59.667
    // minutes, or 59 minutes 40 seconds. At precision 2 the minutes round to 60 and carry, giving
    // 11 degrees 0 minutes; at precision 3 the seconds are written and nothing carries. Likewise
    // 11.999 inches rounds to 12.00 and becomes 1 foot 0.00, but 11.99 stays below the foot.
    const Case cases[] = {
        {"decimal with its zeros", [] {}, 1, 10, D + "10.00" + D},
        {"kind 1 drops both zeros", [] { DIMSETTINGS.kind = 1; DIMSETTINGS.leadingZero = DIMSETTINGS.trailingZero = 0; },
         1, 0.5f, D + ".5" + D},
        {"kind 1 keeps them when asked", [] { DIMSETTINGS.kind = 1; }, 1, 0.5f, D + "0.50" + D},
        {"kind 2 keeps the leading zero", [] { DIMSETTINGS.leadingZero = DIMSETTINGS.trailingZero = 0; }, 1, 0.5f,
         D + "0.5" + D},
        {"trailing zeros and the point go", [] { DIMSETTINGS.trailingZero = 0; }, 1, 12, D + "12" + D},
        {"zero shows its one character", [] { DIMSETTINGS.kind = 5; DIMSETTINGS.leadingZero = DIMSETTINGS.trailingZero = 0; },
         1, 0, D + "0" + D},
        {"feet and inches", [] { DIMSETTINGS.kind = 5; DIMSETTINGS.primaryUnit = 6; }, 1, 30, D + "2'6.00\"" + D},
        {"inches a hair short of a foot carry", [] { DIMSETTINGS.kind = 5; DIMSETTINGS.primaryUnit = 6; }, 1, 11.999f,
         D + "1'0.00\"" + D},
        {"inches a whole last decimal short of a foot stay", [] { DIMSETTINGS.kind = 5; DIMSETTINGS.primaryUnit = 6; },
         1, 11.99f, D + "0'11.99\"" + D},
        {"inches and a fraction short of a foot stay", [] { DIMSETTINGS.kind = 5; DIMSETTINGS.primaryUnit = 6;
             // 0.9 inch is 14.4 sixteenths, which goes to 14/16 and reduces to 7/8, so no foot is
             // carried. In the n/n row below, 0.999 is 15.98 sixteenths, rounds to 16/16 and does
             // carry.
             DIMSETTINGS.lengthFormat = 1; DIMSETTINGS.lengthPrecision = 16; }, 1, 11.9f, D + "0'11 7/8\"" + D},
        {"feet, inches and a fraction", [] { DIMSETTINGS.kind = 5; DIMSETTINGS.primaryUnit = 6;
             // 30.5 is 2 feet and 6.5 inches; the half is 8/16, reduced to 1/2.
             DIMSETTINGS.lengthFormat = 1; DIMSETTINGS.lengthPrecision = 16; }, 1, 30.5f, D + "2'6 1/2\"" + D},
        {"8/16 is 1/2", [] { DIMSETTINGS.lengthFormat = 1; DIMSETTINGS.lengthPrecision = 16; }, 1, 2.5f, D + "2 1/2" + D},
        {"n/n is one more whole", [] { DIMSETTINGS.lengthFormat = 1; DIMSETTINGS.lengthPrecision = 16; }, 1, 2.999f,
         D + "3 " + D},
        {"a fraction alone", [] { DIMSETTINGS.lengthFormat = 1; DIMSETTINGS.lengthPrecision = 8; }, 1, 0.375f,
         D + "3/8" + D},
        {"the compact form stacks it", [] { DIMSETTINGS.lengthFormat = 2; DIMSETTINGS.lengthPrecision = 16; }, 1, 2.5f,
         D + "2\x11\x04" "1\x05\x17\x11" "2\x16\x16\x03" + D},
        {"the inch mark", [] { DIMSETTINGS.primaryUnit = 7; }, 1, 4, D + "4.00\"" + D},
        {"the foot mark", [] { DIMSETTINGS.primaryUnit = 4; }, 1, 36, D + "3.00'" + D},
        {"10 59 40 at precision 2", [] { DIMSETTINGS.angleFormat = 3; DIMSETTINGS.anglePrecision = 2; }, 7,
         10.994444f, D + "11\xB0" "0'" + D},
        {"10 59 40 at precision 3", [] { DIMSETTINGS.angleFormat = 3; DIMSETTINGS.anglePrecision = 3; }, 7,
         10.994444f, D + "10\xB0" "59'40\"" + D},
        {"degrees, minutes and tenths of seconds", [] { DIMSETTINGS.angleFormat = 3; DIMSETTINGS.anglePrecision = -4; },
         7, 45.51f, D + "45\xB0" "30'36.0\"" + D},
        {"decimal degrees", [] { DIMSETTINGS.angleFormat = 4; DIMSETTINGS.anglePrecision = 1; }, 7, 10.994444f,
         D + "11.0\xB0" + D},
        {"whole degrees", [] { DIMSETTINGS.angleFormat = 3; DIMSETTINGS.anglePrecision = 1; }, 7, 30.4f,
         D + "30\xB0" + D},
        {"limits padded under the symbol", [] {
             // The symbol table is indexed one below the style, so style 5 takes entry 4.
             DIMSETTINGS.symbols[4] = 'R';
             DIMSETTINGS.symbolSpacing = 2;
             // Mode 2 writes two limits in place of the value, the upper one first, parted by \x17
             // and without value delimiters. The three blanks before 9.90 are as many characters
             // as the R and its two spacing blanks take before 10.10.
             DIMSETTINGS.primaryTolMode = 2;
             DIMSETTINGS.primaryTolPlus = 0.1f;
             // The minus tolerance carries its own sign and is added: 10 + (-0.1) gives 9.90.
             DIMSETTINGS.primaryTolMinus = -0.1f;
         }, 5, 10, "R  10.10\x17   9.90"},
        {"limits without a symbol", [] {
             DIMSETTINGS.primaryTolMode = 2;
             // Only the plus side is set, so the lower limit is the value itself, 10.00.
             DIMSETTINGS.primaryTolPlus = 0.2f;
         }, 1, 10, "10.20\x17" "10.00"},
        {"a tolerance text", [] {
             // Mode 1 writes the tolerance as the two given texts, not as numbers: \x11, the first
             // text, \x17, the second text, \x16, all after the closing delimiter.
             DIMSETTINGS.primaryTolMode = 1;
             setText(DIMSETTINGS.primaryTolText1, "+0.1");
             setText(DIMSETTINGS.primaryTolText2, "-0.2");
         }, 1, 10, D + "10.00" + D + "\x11+0.1\x17-0.2\x16"},
        {"a tolerance text of kind 5", [] {
             DIMSETTINGS.kind = 5;
             DIMSETTINGS.primaryTolMode = 1;
             // With the first text blank, only the second is written and no \x17 appears. In this
             // kind a blank and \x10 open it instead of \x11.
             setText(DIMSETTINGS.primaryTolText2, "H7");
         }, 1, 10, D + "10.00" + D + " \x10H7\x16"},
        {"a framed value of kind 6 with its markers", [] { DIMSETTINGS.kind = 6; DIMSETTINGS.primaryTolMode = 3; }, 1,
         10, "\x19" + D + "_10.00_" + D + "\x1A"},
        {"a suffix", [] { setText(DIMSETTINGS.primarySuffix, "MM "); }, 1, 10, D + "10.00" + D + "MM"},
        {"a dual value", [] { DIMSETTINGS.dualUnit = 1; }, 1, 1, D + "1.00" + D + "$" + D + "25.40" + D},
        {"a dual value of class 5 is two characters apart", [] { DIMSETTINGS.kind = 3; DIMSETTINGS.dualUnit = 1; }, 1,
         1, D + "1.00" + D + " /" + D + "25.40" + D},
        {"a symbol and its spacing", [] { DIMSETTINGS.symbols[5] = 'D'; DIMSETTINGS.symbolSpacing = 1; }, 6, 8,
         "D " + D + "8.00" + D},
        {"type 3016 writes its radius after the value", [] { DIMSETTINGS.kind = 1; DIMSETTINGS.symbols[4] = 'R'; }, 5, 3,
         D + "3.00" + D + " R"},
        {"the symbol index", [] { DIMSETTINGS.symbols[5] = 'D'; DIMSETTINGS.symbolIndex = 6; }, 1, 8, "D" + D + "8.00" + D},
        {"symbol index 6 on type 3020", [] { DIMSETTINGS.kind = 5; DIMSETTINGS.symbolIndex = 6; }, 1, 8,
         "\xD8" + D + "8.00" + D},
        {"style 28 keeps the symbol of style 2", [] { DIMSETTINGS.kind = 5; setText(DIMSETTINGS.symbols, "ABCDEFGHIJKLMNOP"); },
         28, 1, "B" + D + "1.00" + D},
        {"style 29 that of style 3", [] { DIMSETTINGS.kind = 5; setText(DIMSETTINGS.symbols, "ABCDEFGHIJKLMNOP"); }, 29,
         1, "C" + D + "1.00" + D},
        {"style 30 that of style 1", [] { DIMSETTINGS.kind = 5; setText(DIMSETTINGS.symbols, "ABCDEFGHIJKLMNOP");
             // The sixteen symbols are all different letters, so the letter in the result tells
             // which entry a style took: A is the entry of style 1, K that of style 11. The suffix
             // follows the closing delimiter directly.
             setText(DIMSETTINGS.primarySuffix, "XYZ"); }, 30, 1, "A" + D + "1.00" + D + "XYZ"},
        {"style 25 that of style 5, 27 that of 11", [] { DIMSETTINGS.kind = 5; setText(DIMSETTINGS.symbols, "ABCDEFGHIJKLMNOP"); },
         25, 1, "E" + D + "1.00" + D},
        {"style 27", [] { DIMSETTINGS.kind = 5; setText(DIMSETTINGS.symbols, "ABCDEFGHIJKLMNOP"); }, 27, 1,
         "K" + D + "1.00" + D},
        {"style 26 the special symbol", [] { DIMSETTINGS.kind = 5; }, 26, 1, "\xD8" + D + "1.00" + D},
        {"a number too wide for the field", [] {}, 1, 1e30f, D + stars22 + D},
        {"a value that is no number", [] {}, 1, std::numeric_limits<float>::quiet_NaN(), D + stars22 + D},
        {"an infinite angle", [] {}, 7, std::numeric_limits<float>::infinity(), D + std::string(19, '*') + "\xB0" + D},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The settings are global, so they are put back before each row; otherwise a row would
        // inherit the kind, units or tolerances of the one before it.
        plainSettings();
        c.settings();
        const std::string text = compose(c.style, c.value);
        EXPECT_EQ(text, c.text);
        // The $ parts a value from its dual value. Checking it separately tells a missing or
        // unwanted dual section from a wrong character elsewhere.
        EXPECT_EQ(text.find('$') != std::string::npos, c.text.find('$') != std::string::npos);
    }
    plainSettings();
}

// Dual value and tolerance are both switched on so that the length text runs through those
// branches as well. The compose helper is not used here, because the string it returns may
// allocate by itself.
TEST(DimensionText, FormattingAllocatesNothing) {
    plainSettings();
    DIMSETTINGS.dualUnit = 1;
    DIMSETTINGS.primaryTolMode = 1;
    setText(DIMSETTINGS.primaryTolText2, "H7");
    char out[kDimTextChars];
    std::int16_t n = 0;
    // The count is taken after the setup, so whatever the setup allocates does not matter.
    const long before = g_allocations.load();
    // The loop covers lengths from 0 to 148.5 and angles from 0 to 36.63, zero included.
    for (int i = 0; i < 100; ++i) {
        ANN_dim_ComposeText(1, 1.5f * static_cast<float>(i), out, n);
        ANN_dim_ComposeText(7, 0.37f * static_cast<float>(i), out, n);
    }
    EXPECT_EQ(g_allocations.load(), before);
    plainSettings();
}

// The written number is the value times the unit's factor, divided by the drawing unit. Code 1 has
// the factor 25.4: 2 at drawing unit 1 gives 50.80, and 25.4 at drawing unit 25.4 gives 25.40.
// Code 4 has 1/12, so 18 gives 1.50 with the foot mark.
TEST(DimensionText, UnitsTakeTheirFactorOverTheDrawingUnit) {
    struct Unit { std::int16_t code; float drawingUnit; float value; const char* text; };
    const Unit units[] = {
        {1, 25.4f, 25.4f, "25.40"}, {2, 25.4f, 25.4f, "2.54"},   {3, 25.4f, 25400, "25.40"},
        {7, 25.4f, 50.8f, "2.00\""}, {8, 1000, 500, "0.50"},     {1, 1, 2, "50.80"},
        {4, 1, 18, "1.50'"},
    };
    for (const Unit& u : units) {
        SCOPED_TRACE(u.text);
        plainSettings();
        DIMSETTINGS.primaryUnit = u.code;
        MS_tol_SetScale(u.drawingUnit);
        char out[kDimTextChars];
        std::int16_t n = 0;
        // The bare number is expected here, with its unit mark but without the delimiters that
        // ANN_dim_ComposeText puts around it.
        ANN_dim_FormatValue(1, u.value, 0, {2, 0}, out, n);
        EXPECT_EQ(std::string(out, static_cast<std::size_t>(n)), u.text);
    }
    // The scale is not part of DIMSETTINGS, so it needs its own reset before the checks below and
    // the tests that follow.
    MS_tol_Reset();
    char out[kDimTextChars];
    // The 7 is a marker: both calls below must leave it alone, and the second check relies on the
    // first call not having changed it.
    std::int16_t n = 7;
    ANN_dim_FormatValue(1, -1, 0, {2, 0}, out, n);
    EXPECT_EQ(n, 7) << "a negative value writes nothing and leaves the length";
    DIMSETTINGS.dualUnit = dimk::kUnitNoDual;
    ANN_dim_FormatValue(2, 1, 0, {2, 0}, out, n);
    EXPECT_EQ(n, 7) << "nothing for the no-dual unit";
    plainSettings();
}

// --- Splicing ------------------------------------------------------------------------------

class NoteSplice : public dimtest::DimTest {
protected:
    // Stores a new note and returns its handle. Subtype 13 takes 16-bit codes, so every character
    // is followed by a zero byte, low byte first. The length passed on is still the number of
    // characters, not of bytes.
    ElementHandle note(const std::string& text, std::int16_t subtype = 3) {
        std::uint32_t ws[kNoteWorkspaceDwords] = {};
        MS_note_SaveWorkspace(1, ws);
        // The workspace holds 32-bit words, so the float goes in as its bit pattern; a plain
        // assignment would store the integer 2.
        ws[4] = dimtest::bits(2.0f);
        std::string bytes = text;
        if (subtype == 13) {
            bytes.clear();
            for (const char ch : text) {
                bytes += ch;
                bytes += '\0';
            }
        }
        // The subtype reaches the store call through a global. It is put back afterwards, or the
        // next note stored would take this width as well.
        const std::int16_t keep = NoteSubtypeWord;
        NoteSubtypeWord = subtype;
        ElementHandle h;
        Status st = 0;
        const float pos[2] = {0, 0};
        MS_note_StoreNote(5, pos, ws, static_cast<int>(text.size()),
                          reinterpret_cast<const std::uint8_t*>(bytes.data()), h, st);
        NoteSubtypeWord = keep;
        // This has to be an EXPECT, since a fatal ASSERT can only be used in a function returning
        // void.
        EXPECT_EQ(st, 0);
        return h;
    }
    // A new value spliced into the note: cut, compose, rebuild.
    static void regenerate(const ElementHandle& h, float value) {
        // The order is fixed: mode 3 takes the old note apart before the value is composed, and
        // mode 4 puts the note together. The local buffer is not passed to mode 4, so the new text
        // reaches it through shared state left by ANN_dim_ComposeText. No status comes back, which
        // is why the tests read the note again to see whether it changed.
        ANN_dim_BracketText(3, h);
        char out[kDimTextChars];
        std::int16_t n = 0;
        ANN_dim_ComposeText(1, value, out, n);
        ANN_dim_BracketText(4, h);
    }
    // Returns the raw characters behind the note header, unpacked low byte first by shifts, so the
    // result does not depend on the byte order of the host. Whole words are unpacked, so unused
    // bytes may follow the text.
    static std::vector<std::uint8_t> payloadBytes(const ElementHandle& h) {
        std::int16_t t = 0, s = 0, f = 0, len = 0;
        MS_elem_GetType(h, t, s, f, len);
        std::vector<std::uint32_t> w(static_cast<std::size_t>(len));
        MS_elem_ReadData(h, len, 0, w.data());
        std::vector<std::uint8_t> b;
        for (std::size_t i = kNoteHeaderDwords; i < w.size(); ++i)
            for (int k = 0; k < 4; ++k) b.push_back(static_cast<std::uint8_t>(w[i] >> (8 * k)));
        return b;
    }
};

TEST_F(NoteSplice, LeadTextGroupAndSuffixSurviveANewValue) {
    setText(DIMSETTINGS.primarySuffix, "MM");
    const ElementHandle h = note("LEAD " + D + "10.00" + D + "[REF]MM");
    regenerate(h, 12.5f);
    EXPECT_EQ(noteText(h), "LEAD " + D + "12.50" + D + "[REF]MM");
    // The cut finds the sections of the note.
    ANN_dim_BracketText(1, h);
    // The lead is "LEAD " with its blank; the primary section is 12.50 with both delimiters, 5 + 2
    // characters.
    EXPECT_EQ(DIMTEXT.leadLength, 5);
    EXPECT_EQ(DIMTEXT.primaryLength, 7);
    EXPECT_EQ(DIMTEXT.primaryTolLength, 2) << "the group is no part of the tolerance text";
    EXPECT_EQ(DIMTEXT.oldPrimaryLength, 0) << "mode 1 remembers nothing";
    // A group that does not open with '[' is not kept as one.
    const ElementHandle g = note(D + "10.00" + D + "(REF)MM");
    regenerate(g, 3);
    // All that followed the old value is gone, and the MM comes from the suffix setting.
    EXPECT_EQ(noteText(g), D + "3.00" + D + "MM");
}

TEST_F(NoteSplice, DualPartsAreReplacedAndAdded) {
    DIMSETTINGS.dualUnit = 1;
    const ElementHandle h = note("X" + D + "1.00" + D + "$" + D + "25.40" + D + "OLD");
    regenerate(h, 2);
    // The lead X stays, both numbers are written anew (2 and 2 x 25.4), and the OLD behind the
    // dual section is dropped.
    EXPECT_EQ(noteText(h), "X" + D + "2.00" + D + "$" + D + "50.80" + D);
}

TEST_F(NoteSplice, TheShortLimitOfKinds1And5) {
    DIMSETTINGS.kind = 5;
    // The value section takes 6 characters, so a lead of 66 makes exactly 72 and one of 67 makes
    // 73, one too many.
    const std::string lead(66, 'L');
    const ElementHandle fits = note(lead + D + "1.00" + D);
    regenerate(fits, 2);
    EXPECT_EQ(noteText(fits), lead + D + "2.00" + D) << "72 characters fit";
    const std::string longer(67, 'L');
    const ElementHandle full = note(longer + D + "1.00" + D);
    regenerate(full, 2);
    EXPECT_EQ(noteText(full), longer + D + "1.00" + D) << "a value past the limit leaves the note as it stands";
    // The refused note is used again, so only the kind differs between the refusal and the success
    // at 73 characters.
    DIMSETTINGS.kind = 2;
    regenerate(full, 2);
    EXPECT_EQ(noteText(full), longer + D + "2.00" + D) << "other kinds keep 256";
}

TEST_F(NoteSplice, SixteenBitNotesKeepTheirWidthAndTheLongLimit) {
    DIMSETTINGS.kind = 1;
    // 80 + 6 characters would be refused in an 8-bit note of kind 1; a 16-bit note takes them.
    const std::string lead(80, 'w');
    const ElementHandle h = note(lead + D + "1.00" + D, 13);
    regenerate(h, 7.5f);
    const std::vector<std::uint8_t> b = payloadBytes(h);
    const std::string expect = lead + D + "7.50" + D;
    // A fatal check, because the loop below indexes the bytes up to this size.
    ASSERT_GE(b.size(), 2 * expect.size());
    for (std::size_t i = 0; i < expect.size(); ++i) {
        // The cast matters for the delimiter: where char is signed, 0xFF is -1 and would not equal
        // the stored 255.
        EXPECT_EQ(b[2 * i], static_cast<std::uint8_t>(expect[i])) << i;
        EXPECT_EQ(b[2 * i + 1], 0) << i;
    }
    std::int16_t t = 0, sub = 0, f = 0, len = 0;
    MS_elem_GetType(h, t, sub, f, len);
    EXPECT_TRUE(sub == 12 || sub == 13) << "still a 16-bit note";
}

TEST_F(NoteSplice, DelimitersAreBytes0xFF) {
    const ElementHandle h = note("A" + D + "1.00" + D);
    regenerate(h, 9.25f);
    const std::vector<std::uint8_t> b = payloadBytes(h);
    // The stored bytes are compared directly, without going through noteText, and only for the
    // length of the text, since padding may follow.
    const std::uint8_t expect[] = {'A', 0xFF, '9', '.', '2', '5', 0xFF};
    for (std::size_t i = 0; i < sizeof expect; ++i) EXPECT_EQ(b[i], expect[i]) << i;
}

}  // namespace
