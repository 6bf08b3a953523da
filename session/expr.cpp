// session/expr.cpp — the evaluator of typed values and its memory registers.
#include "session/expr.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>

// One flat table for the whole session: a register sits at kRegisterSide * letter + number, both
// counted from 0. Reading, assigning and refreshing all use this layout, so change them together.
RegisterTable REGISTERS;

void SES_expr_Reset() { REGISTERS = {}; }

// Letter and number count from 0. An index outside the assignable part and a slot of kind 0 both
// read as the default, so an expression may name a register that holds nothing without failing.
double SES_expr_RegisterValue(int letter, int number) {
    if (letter < 0 || letter >= kRegisterAssignable || number < 0 || number >= kRegisterAssignable)
        return kRegisterDefault;
    const RegisterRecord& r = REGISTERS.slots[kRegisterSide * letter + number];
    return r.kind == 0 ? kRegisterDefault : r.value;
}

namespace {

// Token codes of the scanner.
enum : int {
    TK_PLUS = 0, TK_MINUS = 1, TK_TIMES = 2, TK_DIVIDE = 3, TK_POWER = 4, TK_COLON = 5,
    TK_OPEN = 6, TK_CLOSE = 7, TK_NUMBER = 8, TK_REGISTER = 9, TK_FUNCTION = 10, TK_END = 11,
    TK_ERROR = 12, TK_COMMA = 15
};

// Unit modes of the scanner.
enum : int {
    // The scanner uses these modes to slip in tokens the operator never typed. With 5'6" it yields
    // 5, then * and the foot length for the mark, then + before the 6, then * and the inch length,
    // so the parser sees plain arithmetic: 5 * foot + 6 * inch.
    UNIT_NORMAL = 0, UNIT_FOOT_NEXT = 1, UNIT_INCH_NEXT = 2, UNIT_PLUS_NEXT = 3, UNIT_AFTER_NUMBER = 4,
    UNIT_AFTER_FOOT = 5, UNIT_LOOKAHEAD_NEXT = 8
};

constexpr double kDegree = 3.14159265358979323846 / 180.0;
constexpr double kRoundingOffset = 0.5;
constexpr char kFootMark = '\'';
constexpr char kInchMark = '"';

// Only the fields that belong to the code carry meaning: value for a number, letter and number for
// a register, function for a function name.
struct Token {
    int code = TK_END;
    double value = 0;
    int letter = 0;    // register: 0 = A
    int number = 0;    // register: 0 = 1
    int function = 0;  // function: index into kExprFunctionNames
};

bool IsDigit(char c) { return c >= '0' && c <= '9'; }
bool IsBlank(char c) { return c == ' ' || c == '\t'; }

// Cuts towards zero, then limits to the signed 16-bit range: -3.7 gives -3 and 40000 gives 32767.
// A NaN passes through both comparisons unchanged and is caught by the finite check in P().
double Clamp16(double x) {
    const double t = std::trunc(x);
    return t > 32767.0 ? 32767.0 : t < -32768.0 ? -32768.0 : t;
}

// The index is the position in kExprFunctionNames, so the cases and that table must keep the same
// order. Sines, cosines and tangents take degrees and their inverses return them: the sine of 30
// is 0.5. Arguments outside a function's domain are not tested here; P() rejects the result that
// is not finite.
double ApplyFunction(int index, double x) {
    switch (index) {
    case 0: return std::fabs(x);
    case 1: return std::acos(x) / kDegree;
    case 2: return std::asin(x) / kDegree;
    case 3: return std::atan(x) / kDegree;
    case 4: return std::cosh(x * kDegree);
    case 5: return std::cos(x * kDegree);
    case 6: return std::exp(x);
    case 7: return std::log10(x);
    case 8: return std::log(x);
    case 9: return Clamp16(x + kRoundingOffset);
    case 10: return x;
    case 11: return std::sinh(x * kDegree);
    case 12: return std::sin(x * kDegree);
    case 13: return std::sqrt(x);
    case 14: return x * x;
    case 15: return std::tanh(x * kDegree);
    case 16: return std::tan(x * kDegree);
    case 17: return Clamp16(x);
    default: return x;
    }
}

// One evaluation: the work text, the scanner and a recursive parser that
// keeps the depth the parse stack would reach.
class Evaluator {
public:
    // Upper-casing the private copy lets names, PI and exponents be typed in either case. It keeps
    // the length, so Position() and ValueEnd() are also valid offsets into the caller's own
    // string.
    Evaluator(const std::string& text, double inch) : work_(text), inch_(inch), foot_(inch * kInchesPerFoot) {
        for (char& c : work_) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    }

    // Parses one value starting at from; false on any error.
    bool Value(std::size_t from, double& value) {
        // Only the position is set here; unit mode, pending signs and the error flag carry over
        // from before, so each evaluation needs a fresh Evaluator. One token is read ahead before
        // E(), as every parse method expects its first token in tok_ and leaves the one after its
        // operand there.
        pos_ = from;
        Advance();
        value = E();
        if (error_) return false;
        if (tok_.code == TK_COMMA) more_ = true;
        else if (tok_.code != TK_END) return false;
        return std::isfinite(value);
    }

    // After a value that ended at a comma this is the character behind the comma, where the next
    // value starts.
    std::size_t Position() const { return pos_; }
    bool More() const { return more_; }
    bool RegisterSeen() const { return registerSeen_; }
    // Where the value's text ends (its comma or end).
    std::size_t ValueEnd() const { return valueEnd_; }

private:
    std::string work_;
    std::size_t pos_ = 0;
    int mode_ = UNIT_NORMAL;
    double inch_;
    double foot_;
    double lookUnit_ = 0;
    // A minus before feet and inches takes two steps. U() sets negatePending_, the implied plus
    // after the foot mark turns it into negateNext_, and ReadNumber() uses that up: -5'6" becomes
    // -5 * foot + -6 * inch.
    bool negateNext_ = false;
    bool negatePending_ = false;
    bool registerSeen_ = false;
    bool more_ = false;
    // Once set it stays set. The parse methods then return a dummy 0 and their loops stop, so
    // their results mean nothing until Value() has checked this flag.
    bool error_ = false;
    int depth_ = 0;
    std::size_t valueEnd_ = 0;
    Token tok_;

    // A character of the text as the scanner reads it: past the work text
    // the value is too long.
    char At(std::size_t i) {
        if (i >= work_.size()) return '\0';
        if (i >= static_cast<std::size_t>(kExprWorkChars)) {
            error_ = true;
            return '\0';
        }
        return work_[i];
    }
    // A character for the look-aheads, which never read beyond the text.
    char Raw(std::size_t i) const { return i < work_.size() ? work_[i] : '\0'; }

    void Fail() { error_ = true; }
    // Each nested bracket, function, operator or power passes through here before it recurses, so
    // the depth limit also bounds the recursion. Failing paths leave without the matching Pop(),
    // which is harmless because the error ends the evaluation.
    bool Push(int n) {
        depth_ += n;
        if (depth_ > kExprStackDepth) error_ = true;
        return !error_;
    }
    void Pop(int n) { depth_ -= n; }

    Token Make(int code, double value = 0) {
        Token t;
        t.code = code;
        t.value = value;
        return t;
    }

    // Looks from the current position past number characters, fractions and
    // parenthesised groups for a foot or inch mark.
    char UnitAhead() const {
        // In 5 1/2' the scan from the 1 passes the fraction and finds the foot mark, so the 5
        // counts as feet too. E is let through for exponents; any other letter or operator outside
        // brackets ends the search with no unit.
        std::size_t i = pos_;
        int nest = 0;
        for (;;) {
            const char c = Raw(i);
            if (c == '\0' || c == '\n') return 0;
            if (c == '(') ++nest;
            else if (c == ')') {
                if (nest == 0) return 0;
                --nest;
            } else if (nest == 0 && (c == kFootMark || c == kInchMark)) {
                return c;
            } else if (nest == 0 && !(IsDigit(c) || c == '.' || c == '/' || IsBlank(c) || c == 'E')) {
                return 0;
            }
            ++i;
        }
    }

    // After a unary minus: an inch mark before the next operator means the
    // inch part after the feet is negated as well.
    bool InchAhead() const {
        for (std::size_t i = pos_;; ++i) {
            const char c = Raw(i);
            if (c == '\0' || c == '\n' || std::strchr("+-*/^(),:", c)) return false;
            if (c == kInchMark) return true;
        }
    }

    bool StartsNumber(std::size_t i) {
        const char c = At(i);
        return IsDigit(c) || c == '.' || (c == 'P' && At(i + 1) == 'I');
    }

    Token ReadNumber() {
        // Set before reading, so that a second number following directly is taken as an added part
        // of this one.
        mode_ = UNIT_AFTER_NUMBER;
        double v = 0;
        if (At(pos_) == 'P') {
            pos_ += 2;
            v = kExprPi;
        } else {
            const std::size_t start = pos_;
            bool point = false, digits = false;
            while (IsDigit(At(pos_)) || (At(pos_) == '.' && !point)) {
                if (At(pos_) == '.') point = true;
                else digits = true;
                ++pos_;
            }
            if (!digits) return Make(TK_ERROR);
            // An exponent is consumed only when a digit follows, with or without a sign; otherwise
            // the E is left for the next token. This makes 2E3 the number 2000 and not a 2
            // followed by register E3.
            if (At(pos_) == 'E') {
                std::size_t e = pos_ + 1;
                if (At(e) == '+' || At(e) == '-') ++e;
                if (IsDigit(At(e))) {
                    int n = 0;
                    while (IsDigit(At(e)) && n < 3) {
                        ++e;
                        ++n;
                    }
                    pos_ = e;
                }
            }
            if (error_) return Make(TK_ERROR);
            const std::string number = work_.substr(start, pos_ - start);
            errno = 0;
            v = std::strtod(number.c_str(), nullptr);
            // A number too large or too small for a double, such as 1E999, is an error and does
            // not become infinity or zero.
            if (errno == ERANGE || !std::isfinite(v)) return Make(TK_ERROR);
        }
        if (negateNext_) {
            v = -v;
            negateNext_ = false;
        }
        return Make(TK_NUMBER, v);
    }

    Token Scan() {
        switch (mode_) {
        // Tokens owed from an earlier mark come out first, without touching the text. A unit found
        // by looking ahead takes three calls: the times already returned, then lookUnit_, then the
        // plus.
        case UNIT_FOOT_NEXT: mode_ = UNIT_AFTER_FOOT; return Make(TK_NUMBER, foot_);
        case UNIT_INCH_NEXT: mode_ = UNIT_NORMAL; return Make(TK_NUMBER, inch_);
        case UNIT_PLUS_NEXT: mode_ = UNIT_NORMAL; return Make(TK_PLUS);
        case UNIT_LOOKAHEAD_NEXT: mode_ = UNIT_PLUS_NEXT; return Make(TK_NUMBER, lookUnit_);
        default: break;
        }
        while (IsBlank(At(pos_))) ++pos_;
        const char c = At(pos_);
        if (error_) return Make(TK_ERROR);
        if (c == '\0' || c == '\n') {
            valueEnd_ = pos_;
            return Make(TK_END);
        }
        if (c == ',') {
            valueEnd_ = pos_;
            ++pos_;
            return Make(TK_COMMA);
        }
        if (StartsNumber(pos_)) {
            // A number right after a foot mark is the inch part: a plus is returned first and the
            // position stays, so the next call reads the number itself.
            if (mode_ == UNIT_AFTER_FOOT || mode_ == UNIT_PLUS_NEXT) {
                mode_ = UNIT_NORMAL;
                if (negatePending_) {
                    negatePending_ = false;
                    negateNext_ = true;
                }
                return Make(TK_PLUS);
            }
            // Two numbers in a row are added: 5 1/2 is 5 + 1/2 = 5.5. If a mark follows the
            // second, the first gets the same unit: 5 1/2' becomes 5 * foot + 1/2 * foot.
            if (mode_ == UNIT_AFTER_NUMBER) {
                const char unit = UnitAhead();
                if (unit) {
                    lookUnit_ = unit == kFootMark ? foot_ : inch_;
                    mode_ = UNIT_LOOKAHEAD_NEXT;
                    return Make(TK_TIMES);
                }
                mode_ = UNIT_NORMAL;
                return Make(TK_PLUS);
            }
            return ReadNumber();
        }
        mode_ = UNIT_NORMAL;
        if (std::isalpha(static_cast<unsigned char>(c))) {
            // The first name that matches at this position wins, so in the table a name that
            // begins with another must stand before it, as the hyperbolic cosine does before the
            // cosine.
            for (int f = 0; f < 18; ++f) {
                const std::size_t n = std::strlen(kExprFunctionNames[f]);
                if (work_.compare(pos_, n, kExprFunctionNames[f]) == 0) {
                    pos_ += n;
                    Token t = Make(TK_FUNCTION);
                    t.function = f;
                    return t;
                }
            }
            if (c >= 'A' && c <= 'F' && IsDigit(At(pos_ + 1))) {
                std::size_t i = pos_ + 1;
                long number = 0;
                int digits = 0;
                // Nine digits are the most that fit a 32-bit long without overflow; a tenth leaves
                // a digit behind and the token is refused below.
                while (IsDigit(At(i)) && digits < 9) {
                    number = number * 10 + (At(i) - '0');
                    ++i;
                    ++digits;
                }
                if (!IsDigit(At(i)) && number >= 1 && number <= kRegisterSide && !error_) {
                    pos_ = i;
                    Token t = Make(TK_REGISTER);
                    t.letter = c - 'A';
                    t.number = static_cast<int>(number) - 1;
                    return t;
                }
            }
            return Make(TK_ERROR);
        }
        ++pos_;
        switch (c) {
        case kInchMark: mode_ = UNIT_INCH_NEXT; return Make(TK_TIMES);
        case kFootMark: mode_ = UNIT_FOOT_NEXT; return Make(TK_TIMES);
        case '*': return Make(TK_TIMES);
        case '(': return Make(TK_OPEN);
        case ')': return Make(TK_CLOSE);
        case '+': return Make(TK_PLUS);
        case '-': return Make(TK_MINUS);
        case '/': return Make(TK_DIVIDE);
        case ':': return Make(TK_COLON);
        case '^': return Make(TK_POWER);
        default: return Make(TK_ERROR);
        }
    }

    void Advance() {
        tok_ = Scan();
        if (tok_.code == TK_ERROR) error_ = true;
    }

    double E() {
        double v = T();
        while (!error_ && (tok_.code == TK_PLUS || tok_.code == TK_MINUS)) {
            const int op = tok_.code;
            if (!Push(2)) return 0;
            Advance();
            const double t = T();
            Pop(2);
            v = op == TK_PLUS ? v + t : v - t;
        }
        return v;
    }

    double T() {
        double v = F();
        while (!error_ && (tok_.code == TK_TIMES || tok_.code == TK_DIVIDE)) {
            const int op = tok_.code;
            if (!Push(2)) return 0;
            Advance();
            const double f = F();
            Pop(2);
            // A zero divisor yields the fixed value kExprDivideByZero and evaluation goes on; it
            // is no error.
            if (op == TK_TIMES) v *= f;
            else v = f == 0 ? kExprDivideByZero : v / f;
        }
        return v;
    }

    double F() {
        const double u = U();
        if (error_ || tok_.code != TK_POWER) return u;
        if (!Push(2)) return 0;
        Advance();
        // Recursing here groups powers from the right: 2^3^2 is 2^9 = 512. The sign belongs to the
        // base, since U() has already applied it: -2^2 is 4.
        const double f = F();
        Pop(2);
        return std::pow(u, f);
    }

    double U() {
        if (tok_.code != TK_PLUS && tok_.code != TK_MINUS) return R();
        const bool negate = tok_.code == TK_MINUS;
        if (!Push(1)) return 0;
        Advance();
        // One sign per operand: 5+-3 is 2, because E() takes the plus and this method the minus,
        // but --3 fails.
        if (tok_.code == TK_PLUS || tok_.code == TK_MINUS) {
            Fail();
            return 0;
        }
        const double r = R();
        Pop(1);
        if (!negate) return r;
        if (InchAhead()) negatePending_ = true;
        return -r;
    }

    double R() {
        if (error_) return 0;
        if (tok_.code != TK_REGISTER) return P();
        // Marks the text as depending on registers, which makes an assignment keep it as a
        // formula.
        registerSeen_ = true;
        const Token first = tok_;
        if (!Push(1)) return 0;
        Advance();
        if (tok_.code != TK_COLON) {
            Pop(1);
            return SES_expr_RegisterValue(first.letter, first.number);
        }
        if (!Push(1)) return 0;
        Advance();
        if (tok_.code != TK_REGISTER) {
            Fail();
            return 0;
        }
        const Token last = tok_;
        Pop(2);
        double sum = 0;
        // A range sums one letter or one number, both ends included, and must run upwards: A1:A3
        // adds three registers and A1:C1 adds three, while A3:A1 and A1:B2 fail.
        if (first.letter == last.letter && first.number <= last.number) {
            for (int n = first.number; n <= last.number; ++n) sum += SES_expr_RegisterValue(first.letter, n);
        } else if (first.number == last.number && first.letter <= last.letter) {
            for (int l = first.letter; l <= last.letter; ++l) sum += SES_expr_RegisterValue(l, first.number);
        } else {
            Fail();
            return 0;
        }
        Advance();
        return sum;
    }

    double P() {
        if (error_) return 0;
        switch (tok_.code) {
        case TK_NUMBER: {
            // Pushed and popped at once only to test that the operand would still fit the stack.
            if (!Push(1)) return 0;
            Pop(1);
            const double v = tok_.value;
            Advance();
            return v;
        }
        case TK_OPEN: {
            if (!Push(1)) return 0;
            Advance();
            const double v = E();
            Pop(1);
            if (error_ || tok_.code != TK_CLOSE) {
                Fail();
                return 0;
            }
            Advance();
            return v;
        }
        case TK_FUNCTION: {
            const int f = tok_.function;
            if (!Push(2)) return 0;
            Advance();
            if (tok_.code != TK_OPEN) {
                Fail();
                return 0;
            }
            Advance();
            const double x = E();
            Pop(2);
            if (error_ || tok_.code != TK_CLOSE) {
                Fail();
                return 0;
            }
            Advance();
            const double v = ApplyFunction(f, x);
            // Checked here and not only at the end, because a later step can hide an infinity:
            // dividing 1 by the logarithm of 0 would come out as a finite zero.
            if (!std::isfinite(v)) Fail();
            return v;
        }
        default: Fail(); return 0;
        }
    }
};

// Writes s over the text: a message fits kExprTextBytes, a rest of the text
// fits where the text stood (bound).
void Put(char* text, std::int16_t& length, const std::string& s, std::size_t bound = kExprTextBytes - 1) {
    // The caller's buffer must hold at least kExprTextBytes, whatever the length of the input. A
    // larger bound is right only for a tail of the input, which is shorter than the text it
    // replaces and so leaves room for the terminator.
    const std::size_t n = std::min<std::size_t>(s.size(), std::max<std::size_t>(bound, kExprTextBytes - 1));
    std::memcpy(text, s.data(), n);
    text[n] = '\0';
    length = static_cast<std::int16_t>(n);
}

std::string Format(double v) {
    char b[40];
    // Nine significant digits without trailing zeros: 1/3 shows as 0.333333333 and 0.25 as 0.25.
    std::snprintf(b, sizeof b, "%.9G", v);
    return b;
}

// Evaluates every formula register again, in the order A1, A2, ... E5.
void RefreshFormulas(double inch) {
    // A single pass: a formula sees the new values of registers before it and the present values
    // of those after it. Marks in a formula are converted with the inch passed now, not the one in
    // force when it was assigned.
    for (int l = 0; l < kRegisterAssignable; ++l)
        for (int n = 0; n < kRegisterAssignable; ++n) {
            RegisterRecord& r = REGISTERS.slots[kRegisterSide * l + n];
            if (r.kind != 2) continue;
            Evaluator ev(r.formula, inch);
            double v = 0;
            // A formula that no longer evaluates keeps its last value.
            if (ev.Value(0, v)) r.value = v;
        }
}

}  // namespace

void SES_expr_Evaluate(char* text, std::int16_t& length, const float& inch, double& value, std::int16_t& status) {
    // The status tells the caller what it got: 0 a value, with text holding what is left to
    // evaluate; -1 no input; -2 a text to show, either a result or an error message; -3 an empty
    // value before a comma.
    value = 0;
    status = 0;
    if (!text) {
        status = -1;
        return;
    }
    // Only the size of length counts, not its sign, and a terminator inside it ends the text
    // earlier. The copy made next is needed because Put() overwrites text while parts of the input
    // are still in use.
    const std::size_t n = strnlen(text, static_cast<std::size_t>(std::abs(static_cast<int>(length))));
    const std::string original(text, n);
    std::size_t i = 0;
    while (i < n && IsBlank(original[i])) ++i;
    if (i < n && original[i] == '+') ++i;
    const char c = i < n ? original[i] : '\0';
    if (c == '\0' || c == '\n') {
        status = -1;
        Put(text, length, kExprEndText);
        return;
    }
    if (c == ',') {
        status = -3;
        // Only the comma is removed, so the next call starts with the value after it.
        Put(text, length, original.substr(i + 1), n);
        return;
    }
    // A '?' shows the value of the rest as new typed input.
    if (c == '?') {
        // Only the first value is shown, and an assignment behind the '?' is an error since the
        // scanner knows no '='.
        Evaluator ev(original.substr(i + 1), inch);
        double v = 0;
        status = -2;
        Put(text, length, ev.Value(0, v) ? Format(v) : std::string(kExprErrorText));
        return;
    }
    // An assignment: a register A1..E5, blanks and '='.
    int target = -1;
    std::size_t from = i;
    {
        const char l = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        if (l >= 'A' && l <= 'E' && i + 1 < n && original[i + 1] >= '1' && original[i + 1] <= '5') {
            std::size_t j = i + 2;
            while (j < n && IsBlank(original[j])) ++j;
            if (j < n && original[j] == '=') {
                // The slot index counts both parts from 0: B3 is kRegisterSide * 1 + 2. The letter
                // and digit shown after the assignment are worked back from it.
                target = kRegisterSide * (l - 'A') + (original[i + 1] - '1');
                from = j + 1;
            }
        }
    }
    const std::string expression = original.substr(from);
    Evaluator ev(expression, inch);
    double v = 0;
    if (!ev.Value(0, v)) {
        status = -2;
        Put(text, length, kExprErrorText);
        return;
    }
    if (target >= 0) {
        // The register is replaced only once the new value stands.
        try {
            RegisterRecord record;
            record.value = v;
            record.kind = ev.RegisterSeen() ? 2 : 1;
            // The formula ends at its comma, so further values typed behind it are not stored.
            if (record.kind == 2) record.formula = expression.substr(0, ev.ValueEnd());
            REGISTERS.slots[target] = std::move(record);
        } catch (const std::bad_alloc&) {
            status = -2;
            Put(text, length, kExprNoMemoryText);
            return;
        }
        RefreshFormulas(inch);
        // Read back from the table, as the refresh has just evaluated the target's own formula
        // again as well.
        const RegisterRecord& r = REGISTERS.slots[target];
        std::string shown;
        shown += static_cast<char>('A' + target / kRegisterSide);
        shown += static_cast<char>('1' + target % kRegisterSide);
        shown += '=';
        shown += Format(r.value);
        value = r.value;
        status = -2;
        Put(text, length, shown);
        return;
    }
    value = v;
    std::size_t rest = ev.Position();
    while (rest < expression.size() && IsBlank(expression[rest])) ++rest;
    // For "12, 7" the value is 12 and the text becomes "7". A comma with nothing behind it leaves
    // the end text, which tells it apart from a finished line, where the text is emptied; the
    // status is 0 in all three cases.
    if (!ev.More()) Put(text, length, "");
    else if (rest >= expression.size()) Put(text, length, kExprEndText);
    else Put(text, length, expression.substr(rest), n);
}
