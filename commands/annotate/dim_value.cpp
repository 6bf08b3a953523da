// commands/annotate/dim_value.cpp — the value text of dimensions: lengths in
// their unit with decimals, fractions or feet and inches, angles, tolerance
// and limit forms, symbols, suffixes and the dual value; and the splicing of
// a regenerated value into a note the operator may have added to.
#include <algorithm>
#include <cmath>
#include <cstring>

#include "commands/annotate/dim.h"
#include "commands/annotate/dimdata.h"
#include "commands/annotate/dimx.h"
#include "commands/annotate/text.h"
#include "store/adim.h"
#include "store/dim.h"
#include "store/note.h"
#include "store/text.h"
#include "store/tol.h"

// Turns measured dimension values into display text and splices a regenerated value into an
// existing note. The formatters write lengths and angles into caller buffers;
// ANN_dim_BuildValuePiece wraps their result in delimiters, frame or limits, and
// ANN_dim_ComposeText joins prefix, value, tolerance, suffix and dual part. DIMTEXT is the state
// they share: ANN_dim_BracketText cuts a note into it, ANN_dim_ComposeText reads the lead from it
// and overwrites its value parts, and a second ANN_dim_BracketText call writes those parts back.
// To keep what stands around the value, the order is therefore mode 3, compose, then mode 2 or 4.
DimensionTextParts DIMTEXT;
DimensionChain DIMCHAIN;

void ANN_dim_Reset() {
    DIMTEXT = DimensionTextParts{};
    DIMCHAIN = DimensionChain{};
    ANN_dim_ResetTyped();
}

namespace {

// A bounded writer: characters past the capacity are dropped.
struct Out {
    // Borrowed buffer with room for cap characters. No terminating zero is written, so n is the
    // only record of the length.
    char* text;
    int n = 0;
    int cap = kDimTextChars;
    void put(char c) {
        if (n < cap) text[n++] = c;
    }
    void put(const char* s, int k) {
        for (int i = 0; i < k; ++i) put(s[i]);
    }
};

// A number field's text from its first non-blank character up to its ')'.
int fieldText(const char* field, const char*& start) {
    // The two positions count differently: close is used as a 0-based index, first as a 1-based
    // column where 0 means all blank. Hence the -1 on first alone.
    const int close = MS_text_FindCloseParen(field);
    const int first = ANN_text_FirstNonBlank(field);
    if (first == 0) {
        start = field + close;
        return 0;
    }
    start = field + first - 1;
    return close - (first - 1);
}

// The digits of a whole number (or its stars).
void appendWhole(Out& o, double x, int width) {
    char f[96];
    ANN_text_FormatNumber(x, static_cast<std::int16_t>(width), 0, f);
    const char* s = nullptr;
    const int k = fieldText(f, s);
    o.put(s, k);
}

// The range test keeps a unit code from the settings from indexing outside the table.
double unitFactor(std::int16_t u) { return u >= 0 && u <= 9 ? dimk::kUnitFactor[u] : 1.0; }

// A scale that is zero, negative or not finite counts as 1, because ANN_dim_FormatValue divides by
// the result.
double drawingUnit() {
    return std::isfinite(DrawingScale) && DrawingScale > 0 ? double{DrawingScale} : 1.0;
}

int lastNonBlank(const DimTextField& f) {
    int n = kDimTextField;
    while (n > 0 && f[static_cast<std::size_t>(n - 1)] == ' ') --n;
    return n;
}

}  // namespace

// The value is scaled to the shown unit, then written as decimals (form 0), a plain fraction (form
// 1) or a stacked one (other forms). On a negative value, or a dual request with the no-dual code,
// it returns without touching length, so callers must set length to 0 first.
void ANN_dim_FormatValue(std::int16_t which, double value, double add, DimensionFormat format, char* out,
                         std::int16_t& length) {
    if (value < 0) return;
    const DimensionSettings& s = DIMSETTINGS;
    if (which == 2 && s.dualUnit == dimk::kUnitNoDual) return;
    // A dual unit of 0 falls back to the primary unit even when the dual value is asked for.
    const std::int16_t u = which == 2 && s.dualUnit != 0 ? s.dualUnit : s.primaryUnit;
    // The addend is already in the shown unit and is not scaled. A value of 2 at drawing unit 1
    // shown in millimetres with 0.1 added gives 25.4 x 2 + 0.1 = 50.9.
    double v = unitFactor(u) / drawingUnit() * value + add;
    // This also catches a lower limit whose negative addend outweighs the value: it shows as 0,
    // not as a negative length.
    if (v < dimk::kZeroThreshold) v = 0;
    int precision = format.precision, form = format.form;
    if (v == 0 && form != 0) precision = form = 0;
    // A value that is no number (a damaged drawing) shows as the star field.
    if (!std::isfinite(v)) form = 0;
    Out o{out};
    char f[96];
    int m = dimk::kValueWidth;
    // The precision serves as the denominator in the fraction forms. At least 1 is enforced so
    // that the carry test and the reduction below work on a positive number.
    const int denominator = std::clamp(precision, 1, static_cast<int>(dimk::kLargestDenominator));
    if (u == dimk::kUnitFeetInches && std::isfinite(v)) {
        double feet = std::floor(v * dimk::kFeetFactor);
        double inches = v - feet * dimk::kInchesPerFoot;
        bool carry = false;
        // Inches that would print as a full 12 move into the feet. With two decimals, 11.996
        // leaves 0.004, less than 0.01, so 5 feet 11.996 becomes 6 feet 0. In sixteenths, 11.97
        // gives 0.97 x 16 + 0.5 = 16.02, not below 16, and carries too.
        if (form == 0) carry = dimk::kInchesPerFoot - inches < std::pow(10.0, -precision);
        else carry = (inches - dimk::kInchCarryLimit) * denominator + dimk::kFractionRounding >= denominator;
        if (carry) {
            feet += 1;
            inches = 0;
        }
        // Zero feet are left out in form 2 only; the other forms write 0 and the foot mark.
        if (!(feet == 0 && form == 2)) {
            appendWhole(o, feet, dimk::kValueWidth);
            o.put(form == 2 ? dimk::kCompactFeetMark : dimk::kFootMark);
            // The inches get what the feet left of the working width, but never a field narrower
            // than 2.
            m = std::max(2, dimk::kValueWidth - o.n);
        }
        v = inches;
    }
    if (form == 0) {
        ANN_text_FormatNumber(v, static_cast<std::int16_t>(m), static_cast<std::int16_t>(precision), f);
        // p and last are 1-based columns, so the character at column p is f[p - 1]. A blank field
        // sets p past last, which makes every step below skip it.
        int p = ANN_text_FirstNonBlank(f);
        int last = m - 1;  // the column of the last digit
        if (p == 0) p = m;
        const std::int16_t kind = s.kind;
        // Drops the zero before the point, 0.50 becoming .50, unless the settings, kind 2 or
        // millimetres outside kind 1 keep it. Feet and inches without decimals are excepted
        // because the zero is all there is of the inches: 60 inches must read 5'0" and not 5'".
        if (p <= last && f[p - 1] == '0' && kind != 2 && (kind == 1 || u != dimk::kUnitKeepsZero) &&
            !(u == dimk::kUnitFeetInches && precision == 0) && s.leadingZero == 0)
            ++p;
        // Strips trailing zeros and then a bare point: 2.500 becomes 2.5 and 3.00 becomes 3.
        // Precision 0 is excluded, since there the zeros belong to the whole number and 100 would
        // shrink to 1. The tests against p stop the loop at the first kept column.
        if (precision != 0 && s.trailingZero == 0 && last >= 1 && (f[last - 1] == '0' || f[last - 1] == '.')) {
            while (last >= p && f[last - 1] == '0') --last;
            if (last >= p && f[last - 1] == '.') --last;
        }
        if (last >= p) o.put(f + p - 1, last - p + 1);
    } else {
        double whole = std::floor(v);
        double part = v - whole;
        if (part > dimk::kUpperFraction) {
            whole += 1;
            part = 0;
        }
        int n = denominator, k = 0;
        if (part != 0) {
            // The numerator is rounded to the nearest step: 2.376 in sixteenths gives 0.376 x 16 +
            // 0.5 = 6.516, so 6.
            k = static_cast<int>(std::trunc(n * part + dimk::kFractionRounding));
            if (k != 0) {
                int a = k, b = n;
                // Greatest common divisor by repeated subtraction, turning 6/16 into 3/8. It ends
                // only for two positive numbers, which the test for k != 0 and the clamped
                // denominator ensure.
                while (a != b) {
                    if (a > b) a -= b;
                    else b -= a;
                }
                k /= a;
                n /= a;
                // A denominator reduced to 1 means the numerator reached the full denominator:
                // 2.98 in sixteenths rounds to 16/16 and is shown as 3.
                if (n == 1) {
                    whole += 1;
                    k = 0;
                }
            }
        }
        // A zero whole part is written only when no fraction follows, so a half reads 1/2 and not
        // 0 1/2.
        if (whole > 0 || (whole == 0 && k == 0)) {
            appendWhole(o, whole, m);
            if (form == 1) o.put(' ');
        }
        if (k > 0) {
            if (form == 1) {
                appendWhole(o, k, dimk::kValueWidth);
                o.put(dimk::kFractionBar);
                appendWhole(o, n, dimk::kValueWidth);
            } else {
                // The display's group codes count as characters, so the length returned is larger
                // than the number of visible digits.
                o.put(dimk::kNumeratorOpen, 2);
                appendWhole(o, k, dimk::kValueWidth);
                o.put(dimk::kNumeratorClose);
                o.put(dimk::kDenominatorOpen, 2);
                appendWhole(o, n, dimk::kValueWidth);
                o.put(dimk::kDenominatorClose, 2);
                o.put(dimk::kFractionEnd);
            }
        }
    }
    // Reached when a plain 0 lost its leading zero above. It must come before the unit marks, or
    // the mark would make the text look non-empty.
    if (o.n == 0) o.put(dimk::kEmptyValue);
    if (u == dimk::kUnitFeet) o.put(dimk::kFootMark);
    else if (u == dimk::kUnitFeetInches || u == dimk::kUnitInch) o.put(dimk::kInchMark);
    length = static_cast<std::int16_t>(o.n);
}

// Writes degrees with decimals, or, in form 3 with a precision of 2 or more, degrees and minutes
// (2), whole seconds (3) or tenths of a second (4 and up). Form 3 with a smaller precision, and a
// value that is no number, take the decimal path. A negative precision counts by its size.
void ANN_dim_FormatAngle(const float& value, DimensionFormat format, char* out, std::int16_t& length) {
    const int n = std::abs(static_cast<int>(format.precision));
    Out o{out};
    char f[96];
    if (!std::isfinite(value) || format.form != 3 || n < 2) {
        ANN_text_FormatNumber(value, dimk::kAngleWidth, static_cast<std::int16_t>(format.form == 3 ? 0 : n), f);
        const char* s = nullptr;
        const int k = fieldText(f, s);
        o.put(s, k);
        o.put(dimk::kDegreeMark);
        length = static_cast<std::int16_t>(o.n);
        return;
    }
    const int parts = n == 2 ? 2 : 3;
    // The split works on the absolute value because floor would take -10.25 to -11; the sign is
    // put back in front when writing.
    const double deg = std::fabs(double{value});
    double d = std::floor(deg);
    const double minutes = (deg - d) * 60.0;
    double m = std::floor(minutes);
    double sec = (minutes - m) * 60.0;
    if (parts == 2) {
        // Whole seconds of 30 and more round the minutes up.
        if (std::floor(sec + 0.5) >= 30) m += 1;
    } else {
        const double step = n >= 4 ? 10.0 : 1.0;
        // Seconds are rounded before the carry tests so that 60 never shows. With precision 3,
        // 30.9999 splits into 30, 59 and about 59.6; the seconds round to 60 and carry, the
        // minutes reach 60 and carry, and the text is 31 degrees 0 minutes 0 seconds.
        sec = std::floor(sec * step + 0.5) / step;
        if (sec >= 60) {
            sec = 0;
            m += 1;
        }
    }
    if (m >= 60) {
        m -= 60;
        d += 1;
    }
    if (value < 0) o.put('-');
    appendWhole(o, d, dimk::kAngleWidth);
    o.put(dimk::kDegreeMark);
    appendWhole(o, m, dimk::kAngleWidth);
    o.put(dimk::kMinuteMark);
    if (parts == 3) {
        if (n >= 4) {
            ANN_text_FormatNumber(sec, dimk::kSecondsWidth, 1, f);
            const char* s = nullptr;
            const int k = fieldText(f, s);
            o.put(s, k);
        } else {
            appendWhole(o, sec, dimk::kAngleWidth);
        }
        o.put(dimk::kSecondMark);
    }
    length = static_cast<std::int16_t>(o.n);
}

// The selector picks the part: 1 and 2 are the primary and dual value, -1 and -2 their tolerance
// texts, 3 an angle. A tolerance text comes out empty unless that side's mode is 1. The existing
// codes are searched only for an open frame and may be null.
void ANN_dim_BuildValuePiece(std::int16_t which, const float& value, DimensionFormat format, char* out,
                             std::int16_t& length, const std::uint16_t* existing, std::int16_t existingCount) {
    const DimensionSettings& s = DIMSETTINGS;
    const bool primary = which == 1 || which == -1 || which == 3;
    const std::int16_t mode = primary ? s.primaryTolMode : s.dualTolMode;
    Out o{out};
    length = 0;
    char section[kDimTextChars];
    std::int16_t n = 0;
    if (which == -1 || which == -2) {
        if (mode == 1) {
            const std::int16_t kind = s.kind;
            if (kind == 1 || kind == 5 || kind == 6) o.put(dimk::kTolOpenWide, 2);
            else if (kind == 3 || kind == 4) o.put(dimk::kTolOpenStacked, 2);
            else o.put(dimk::kTolOpenSingle);
            const DimTextField& t1 = primary ? s.primaryTolText1 : s.dualTolText1;
            const DimTextField& t2 = primary ? s.primaryTolText2 : s.dualTolText2;
            const int k1 = lastNonBlank(t1), k2 = lastNonBlank(t2);
            // Without a first text the separator is left out as well, so the second text stands
            // alone in the group.
            if (k1 > 0) {
                o.put(t1.data(), k1);
                o.put(dimk::kTolSeparator);
            }
            o.put(t2.data(), k2);
            o.put(dimk::kTolClose);
        }
        length = static_cast<std::int16_t>(o.n);
        return;
    }
    if (which == 3) {
        ANN_dim_FormatAngle(value, format, section, n);
    } else if (mode == 2) {
        // Limits are written bare: the upper, the separator, a pad under the
        // symbol prefix, the lower.
        const double plus = primary ? s.primaryTolPlus : s.dualTolPlus;
        const double minus = primary ? s.primaryTolMinus : s.dualTolMinus;
        // Both limits are the value plus an addend, so the minus setting carries its own sign: 10
        // with 0.1 and -0.05 gives 10.1 over 9.95.
        ANN_dim_FormatValue(which, value, plus, format, section, n);
        o.put(section, n);
        o.put(dimk::kLimitsSeparator);
        // ANN_dim_ComposeText must have set this width for the current symbol before the piece is
        // built, or the lower limit is padded for another prefix.
        const int pad = DIMTEXT.prefixWidth;
        for (int i = 0; i < pad; ++i) o.put(i == 0 ? dimk::kLimitsPad : ' ');
        n = 0;
        ANN_dim_FormatValue(which, value, minus, format, section, n);
        o.put(section, n);
        length = static_cast<std::int16_t>(o.n);
        return;
    } else {
        ANN_dim_FormatValue(which, value, 0.0, format, section, n);
        // The formatter wrote nothing, as for a negative value; one blank keeps the pair of
        // delimiters from enclosing an empty section.
        if (n == 0) section[n++] = ' ';
    }
    // Limits on either side take the delimiters off both. Delimiters are told apart by their order
    // alone, so a delimited dual value beside bare primary limits would be read back as the
    // primary one.
    if (s.primaryTolMode == 2 || s.dualTolMode == 2) {
        o.put(section, n);
        length = static_cast<std::int16_t>(o.n);
        return;
    }
    const bool framed = primary && s.primaryTolMode == 3;
    bool opened = false;
    // The frame opener stands before the first delimiter and so belongs to the lead, which a
    // rebuilt note keeps. Writing it again would open the frame twice.
    for (int i = 0; existing && i < existingCount; ++i)
        if (existing[i] == static_cast<std::uint8_t>(dimk::kFrameOpen)) opened = true;
    if (framed && !opened) o.put(dimk::kFrameOpen);
    o.put(static_cast<char>(dimk::kDelimiter));
    if (s.kind == 6) o.put(dimk::kKind6Marker);
    o.put(section, n);
    if (s.kind == 6) o.put(dimk::kKind6Marker);
    o.put(static_cast<char>(dimk::kDelimiter));
    if (framed) o.put(dimk::kFrameClose);
    length = static_cast<std::int16_t>(o.n);
}

// Writes from the start of out and sets length, so the caller does the joining. Trailing blanks of
// the setting are cut; an all-blank suffix gives length 0.
void ANN_dim_AppendSuffix(std::int16_t which, char* out, std::int16_t& length) {
    const DimTextField& f = which == 2 ? DIMSETTINGS.dualSuffix : DIMSETTINGS.primarySuffix;
    const int k = lastNonBlank(f);
    std::memcpy(out, f.data(), static_cast<std::size_t>(k));
    length = static_cast<std::int16_t>(k);
}

namespace {

char symbolOf(std::int16_t style) {
    const DimTextField& t = DIMSETTINGS.symbols;
    // Symbols are addressed from 1. A number outside the table gives a blank, which
    // ANN_dim_ComposeText takes as no symbol for this style.
    const auto entry = [&](int st) { return st >= 1 && st <= kDimTextField ? t[static_cast<std::size_t>(st - 1)] : ' '; };
    switch (style) {
    case 25: return entry(5);
    case 26: return dimk::kSpecialSymbol;
    case 27: return entry(11);
    // The styles of a text moved out take the symbol of the style they
    // switch with, so that the text keeps it.
    case 28: return entry(2);
    case 29: return entry(3);
    case 30: return entry(1);
    default: return entry(style);
    }
}

void keep(std::uint16_t* to, std::int16_t& count, const char* from, int n) {
    n = std::clamp(n, 0, kDimTextChars);
    // Going through an unsigned byte keeps codes above 0x7F intact: where char is signed, the
    // delimiter 0xFF would otherwise widen to 0xFFFF and no longer match.
    for (int i = 0; i < n; ++i) to[i] = static_cast<std::uint8_t>(from[i]);
    count = static_cast<std::int16_t>(n);
}

}  // namespace

// Builds the complete text in out and also leaves the separate parts in DIMTEXT for a later
// rebuild. The prefix goes only into out, since a rebuilt note takes its prefix from the old lead.
void ANN_dim_ComposeText(std::int16_t style, const float& value, char* out, std::int16_t& length) {
    const DimensionSettings& s = DIMSETTINGS;
    const std::int16_t type = dimx::currentType();
    DimensionTextParts& t = DIMTEXT;
    char prefix[32];
    int prefixLength = 0;
    char symbol = symbolOf(style);
    // The symbol index of the settings steps in when the style has no symbol; type 3016 goes by
    // the index regardless of style.
    if (symbol == ' ' || type == etype::dimension3016) {
        symbol = ' ';
        const std::int16_t index = s.symbolIndex;
        if (index == 6 && type == etype::dimension3020) symbol = dimk::kSpecialSymbol;
        else if (index >= 1 && index <= kDimTextField) symbol = s.symbols[static_cast<std::size_t>(index - 1)];
    }
    t.prefixWidth = 0;
    if (symbol != ' ') {
        prefix[prefixLength++] = symbol;
        // The upper bound keeps the prefix, at most 1 + 20 characters, inside its 32-character
        // buffer.
        const int spacing = std::clamp(static_cast<int>(s.symbolSpacing), 0, 20);
        for (int i = 0; i < spacing; ++i) prefix[prefixLength++] = i == 0 ? dimk::kSymbolSpacer : ' ';
        // A symbol without spacing leaves the width at 0, so neither limits nor the dual part are
        // padded for it.
        if (spacing > 0) t.prefixWidth = static_cast<std::int16_t>(1 + spacing);
    }
    // The lead found by the last cut; the clamp keeps the frame search within the codes held in
    // the note array.
    const std::int16_t lead = std::clamp(t.leadLength, std::int16_t{0}, t.noteLength);
    char a[kDimTextChars], b[kDimTextChars], c[kDimTextChars], d[kDimTextChars], x[kDimTextChars];
    std::int16_t na = 0, nb = 0, nc = 0, nd = 0, nx = 0;
    bool dual = false;
    // Angles take no tolerance text and no dual part. Their suffix travels in the tolerance part,
    // as it does for lengths.
    if (style == 7) {
        ANN_dim_BuildValuePiece(3, value, {s.anglePrecision, s.angleFormat}, a, na, t.note, lead);
        ANN_dim_AppendSuffix(1, b, nb);
    } else {
        ANN_dim_BuildValuePiece(1, value, {s.lengthPrecision, s.lengthFormat}, a, na, t.note, lead);
        ANN_dim_BuildValuePiece(-1, value, {s.lengthPrecision, s.lengthFormat}, b, nb, nullptr, 0);
        ANN_dim_AppendSuffix(1, x, nx);
        // The writer starts at nb and thus continues behind the tolerance text in the same buffer;
        // its count has to be copied back afterwards.
        Out tol{b, nb};
        tol.put(x, nx);
        if (type == etype::dimension3016 && style == 5) tol.put(dimk::kRadiusTail3016, 2);
        if (type == etype::dimension3016 && style == 6) tol.put(dimk::kDiameterTail3016, 4);
        nb = static_cast<std::int16_t>(tol.n);
        if (s.dualUnit != 0) {
            dual = true;
            ANN_dim_BuildValuePiece(2, value, {s.dualPrecision, s.dualFormat}, c, nc, t.note, lead);
            ANN_dim_BuildValuePiece(-2, value, {s.dualPrecision, s.dualFormat}, d, nd, nullptr, 0);
            ANN_dim_AppendSuffix(2, x, nx);
            Out dt{d, nd};
            dt.put(x, nx);
            nd = static_cast<std::int16_t>(dt.n);
        }
    }
    keep(t.primary, t.primaryLength, a, na);
    keep(t.primaryTol, t.primaryTolLength, b, nb);
    // Without a dual unit the length is stored as 0, which clears the dual part an earlier cut or
    // dimension left behind.
    keep(t.dual, t.dualLength, c, dual ? nc : 0);
    keep(t.dualTol, t.dualTolLength, d, dual ? nd : 0);
    Out o{out};
    o.put(prefix, prefixLength);
    o.put(a, na);
    o.put(b, nb);
    if (dual) {
        if (MS_dim_SubtypeClass5(1, type, style) == 5) o.put(dimk::kDualSeparator2, 2);
        else o.put(dimk::kDualSeparator);
        for (int i = 0; i < t.prefixWidth; ++i) o.put(dimk::kDualPad);
        o.put(c, nc);
        o.put(d, nd);
    }
    length = static_cast<std::int16_t>(o.n);
}

// --- Note text splicing ----------------------------------------------------------------

namespace {

struct NoteText {
    std::uint16_t code[kDimTextChars] = {};
    int n = 0;
    bool wide = false;
    int limit = dimk::kTextLimit;
};

// Fails when the read reports an error or the element is not a note. Codes are widened to 16 bits
// so that the splicing works alike on 8-bit and two-byte texts, the latter stored low byte first.
bool readNote(const ElementHandle& note, NoteText& t) {
    std::uint8_t buf[2 * kNoteMaxChars + 2] = {};
    std::int16_t typesub[2] = {}, nchars = 0;
    Status st = 0;
    MS_note_GetTextInfo(3, note, typesub, nullptr, nullptr, nchars, buf, st);
    if (st != 0 || typesub[0] != etype::note) return false;
    t.wide = NOTEWORKSPACE.bytes == 2;
    const std::int16_t kind = DIMSETTINGS.kind;
    t.limit = (kind == 1 || kind == 5) && !t.wide ? dimk::kShortTextLimit : dimk::kTextLimit;
    t.n = std::clamp<int>(nchars, 0, t.limit);
    for (int i = 0; i < t.n; ++i)
        t.code[i] = t.wide ? static_cast<std::uint16_t>(buf[2 * i] | buf[2 * i + 1] << 8) : buf[i];
    return true;
}

// Positions of the first four delimiters (-1 when missing).
void delimiters(const NoteText& t, int at[4]) {
    int k = 0;
    for (int i = 0; i < 4; ++i) at[i] = -1;
    for (int i = 0; i < t.n && k < 4; ++i)
        if (t.code[i] == dimk::kDelimiter) at[k++] = i;
}

// The end (inclusive) of a group that opens at i, or -1.
int groupEnd(const NoteText& t, int i, int end) {
    if (i < 0 || i >= end || t.code[i] != static_cast<std::uint8_t>(dimk::kGroupOpen)) return -1;
    for (int j = i + 1; j < end; ++j)
        if (t.code[j] == static_cast<std::uint8_t>(dimk::kGroupClose)) return j;
    return -1;
}

// Copies the half-open range from a to b; a range that is empty or reversed gives a count of 0.
void copyCodes(std::uint16_t* to, std::int16_t& count, const std::uint16_t* from, int a, int b) {
    const int n = std::clamp(b - a, 0, kDimTextChars);
    for (int i = 0; i < n; ++i) to[i] = from[a + i];
    count = static_cast<std::int16_t>(n);
}

// Splits a note into lead, primary value with its delimiters, tolerance, dual value and the rest.
// With D for the delimiter, RD2.5D[x]mm has delimiters at 1 and 5: the lead is R, the primary is
// D2.5D with length 5, and the tolerance is mm because the group [x] is skipped.
void cut(const NoteText& t) {
    DimensionTextParts& p = DIMTEXT;
    // Cleared first because the early returns below must leave the missing parts empty instead of
    // holding those of an earlier note.
    p.primaryLength = p.primaryTolLength = p.dualLength = p.dualTolLength = 0;
    copyCodes(p.note, p.noteLength, t.code, 0, t.n);
    p.wide = t.wide ? 1 : 0;
    int at[4];
    delimiters(t, at);
    // With no delimiter the whole text counts as lead.
    p.leadLength = static_cast<std::int16_t>(at[0] >= 0 ? at[0] : t.n);
    if (at[0] < 0 || at[1] < 0) return;
    copyCodes(p.primary, p.primaryLength, t.code, at[0], at[1] + 1);
    const int tolEnd = at[2] >= 0 ? at[2] : t.n;
    int tolStart = at[1] + 1;
    const int g = groupEnd(t, tolStart, tolEnd);
    if (g >= 0) tolStart = g + 1;
    copyCodes(p.primaryTol, p.primaryTolLength, t.code, tolStart, tolEnd);
    if (at[2] < 0) return;
    const int dualEnd = at[3] >= 0 ? at[3] + 1 : t.n;
    copyCodes(p.dual, p.dualLength, t.code, at[2], dualEnd);
    copyCodes(p.dualTol, p.dualTolLength, t.code, dualEnd, t.n);
}

void rebuild(const ElementHandle& note, const NoteText& old) {
    DimensionTextParts& p = DIMTEXT;
    // The group is located by the length of the old value. Composing has replaced primaryLength by
    // then, so the length saved in mode 3 is used when there is one. With an old D2.5D after a
    // lead of 1, the group is looked for at 1 + 5 = 6, even if the new value is D2.75D.
    const int remembered = p.oldPrimaryLength != 0 ? p.oldPrimaryLength : p.primaryLength;
    int at[4];
    delimiters(old, at);
    // A note without value section (fixed text) keeps its text: a value
    // put in would stand beside the text that replaced it.
    if (at[1] < 0) return;
    const int lead = at[0];
    const int groupAt = lead + remembered;
    const int g = groupEnd(old, groupAt, old.n);
    const int limit = old.limit;
    std::uint16_t out[kDimTextChars];
    int n = 0;
    const auto append = [&](const std::uint16_t* s, int k) {
        // Whatever exceeds the note's limit is cut off silently, so parts that must stay whole are
        // checked before they are appended.
        k = std::min(k, limit - n);
        for (int i = 0; i < k; ++i) out[n++] = s[i];
    };
    append(old.code, lead);
    // A value that does not fit leaves the note as it stands.
    if (n + p.primaryLength > limit) return;
    append(p.primary, p.primaryLength);
    if (g >= 0) {
        const int k = std::min(g - groupAt + 1, limit - n);
        // The group is copied whole or not at all: if the limit shortened k, the last code is not
        // the closing bracket and the group is dropped.
        if (k >= 2 && old.code[groupAt + k - 1] == static_cast<std::uint8_t>(dimk::kGroupClose))
            append(old.code + groupAt, k);
    }
    append(p.primaryTol, p.primaryTolLength);
    // The dual value goes in only if it fits together with its separator, so its closing delimiter
    // is never cut off.
    if (p.dualLength > 0 && n + 1 + p.dualLength <= limit) {
        const std::uint16_t sep = static_cast<std::uint8_t>(dimk::kDualSeparator);
        append(&sep, 1);
        append(p.dual, p.dualLength);
    }
    append(p.dualTol, p.dualTolLength);
    std::uint8_t bytes[2 * kDimTextChars];
    // Writes the same byte order that readNote takes apart, low byte first for wide texts.
    for (int i = 0; i < n; ++i) {
        if (old.wide) {
            bytes[2 * i] = static_cast<std::uint8_t>(out[i] & 0xFF);
            bytes[2 * i + 1] = static_cast<std::uint8_t>(out[i] >> 8);
        } else {
            bytes[i] = static_cast<std::uint8_t>(out[i]);
        }
    }
    std::int16_t typesub[2] = {}, count = static_cast<std::int16_t>(n);
    float points[6] = {};
    std::uint32_t style[kNoteStyleValues] = {};
    Status err = 0;
    MS_note_UpdateLabel(3, note, typesub, points, style, count, bytes, err);
    if (err == status::noRoom) dimx::message(98);
}

}  // namespace

// Modes 1 and 3 cut the note into DIMTEXT, modes 2 and 4 write the parts back. Mode 3 also
// remembers the old value's length for the rebuild; mode 2 leaves it in place for further notes
// and mode 4 clears it. Other modes and unreadable notes change nothing.
void ANN_dim_BracketText(std::int16_t mode, const ElementHandle& note) {
    if (mode < 1 || mode > 4) return;
    NoteText t;
    if (!readNote(note, t)) return;
    if (mode == 1 || mode == 3) {
        cut(t);
        DIMTEXT.oldPrimaryLength = mode == 3 ? DIMTEXT.primaryLength : 0;
        return;
    }
    rebuild(note, t);
    // Cleared even when rebuild left the note as it was, so that the length cannot mislead the
    // group search in a later note.
    if (mode == 4) DIMTEXT.oldPrimaryLength = 0;
}
