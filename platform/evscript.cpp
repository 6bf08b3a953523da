// platform/evscript.cpp — reading event scripts. A script is outside input:
// every field is checked (count, number syntax, range) before an item is
// made, and a line is read with a bound so a runaway line costs no more than
// GW_SCRIPT_LINE_MAX characters of memory.
#include "platform/evscript.h"

#include "platform/uidlg.h"
#include "platform/uifrm.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <limits>
#include <utility>
#include <vector>

namespace {

// Turns script text into input items, one line at a time. EventScript::Next reads a bounded line,
// counts it and passes it to GW_evscript_ParseLine, which takes the first word as keyword and
// handles the script's own kinds itself. Other keywords go to ParseMessage and, if it does not
// know them, to ParseEvent. The small parsers below report failure by returning false with the
// reason in error; Next prints that reason and goes on with the following line. Tokens are views
// into the line, so whatever outlives the call is copied into a std::string.
bool IsBlank(char c) { return c == ' ' || c == '\t'; }

std::string_view SkipBlanks(std::string_view s) {
    std::size_t i = 0;
    while (i < s.size() && IsBlank(s[i])) ++i;
    return s.substr(i);
}

// Splits off the first blank-separated token of s; s keeps what follows it.
std::string_view TakeToken(std::string_view& s) {
    s = SkipBlanks(s);
    std::size_t i = 0;
    while (i < s.size() && !IsBlank(s[i])) ++i;
    std::string_view token = s.substr(0, i);
    s = s.substr(i);
    return token;
}

// Blanks are skipped before each token, so an empty token can only mean the end of the text, which
// ends the loop. The views stay valid only as long as the text behind s.
std::vector<std::string_view> Tokens(std::string_view s) {
    std::vector<std::string_view> out;
    for (std::string_view t = TakeToken(s); !t.empty(); t = TakeToken(s)) out.push_back(t);
    return out;
}

std::string Quoted(std::string_view token) {
    // Diagnostics quote the offending token, shortened so a long token does
    // not flood the terminal.
    constexpr std::size_t kShown = 40;
    std::string out = "'";
    out.append(token.substr(0, kShown));
    if (token.size() > kShown) out += "...";
    out += "'";
    return out;
}

// The whole token must be a number: \"1.5x\" fails because p stops before end, and an empty token
// fails in from_chars. value is left alone on failure.
bool ParseReal(std::string_view token, float& value, std::string& error) {
    double v = 0;
    const char* end = token.data() + token.size();
    auto [p, ec] = std::from_chars(token.data(), end, v);
    // from_chars accepts \"inf\" and \"nan\", hence the finite test. The bound comes before the
    // narrowing below, since converting a double beyond float's range is undefined; 1e39 is
    // refused here.
    if (ec != std::errc() || p != end || !std::isfinite(v) ||
        std::fabs(v) > static_cast<double>(std::numeric_limits<float>::max())) {
        error = "bad number " + Quoted(token);
        return false;
    }
    value = static_cast<float>(v);
    return true;
}

// Accepts lo to hi inclusive and writes value only on success. The sign is taken off by hand and
// the rest read as unsigned, so a second sign, as in \"+-5\", is refused by from_chars.
bool ParseInt(std::string_view token, std::int64_t lo, std::int64_t hi, std::int64_t& value,
              std::string& error, bool allowHex = false) {
    std::string_view digits = token;
    bool negative = false;
    if (!digits.empty() && (digits[0] == '-' || digits[0] == '+')) {
        negative = digits[0] == '-';
        digits.remove_prefix(1);
    }
    int base = 10;
    // More than two characters are required so that a bare \"0x\" stays decimal and fails at the
    // x. With a sign in front, \"-0x10\" gives -16.
    if (allowHex && digits.size() > 2 && digits[0] == '0' && (digits[1] == 'x' || digits[1] == 'X')) {
        base = 16;
        digits.remove_prefix(2);
    }
    std::uint64_t magnitude = 0;
    const char* end = digits.data() + digits.size();
    auto [p, ec] = std::from_chars(digits.data(), end, magnitude, base);
    // The magnitude bound keeps the negation below in range of int64.
    if (digits.empty() || ec != std::errc() || p != end || magnitude > (1ULL << 40)) {
        error = "bad number " + Quoted(token);
        return false;
    }
    std::int64_t v = negative ? -static_cast<std::int64_t>(magnitude) : static_cast<std::int64_t>(magnitude);
    if (v < lo || v > hi) {
        error = "number out of range " + Quoted(token);
        return false;
    }
    value = v;
    return true;
}

// Decimal only: allowHex keeps its default, so \"0x10\" is a bad number here though the words of a
// select line accept it.
bool ParseInt32(std::string_view token, std::int32_t& value, std::string& error) {
    std::int64_t v = 0;
    if (!ParseInt(token, std::numeric_limits<std::int32_t>::min(),
                  std::numeric_limits<std::int32_t>::max(), v, error))
        return false;
    value = static_cast<std::int32_t>(v);
    return true;
}

bool ParseButton(std::string_view token, char& button, std::string& error) {
    if (token == "^" || token == "v" || token == "*" || token == "O") {
        button = token[0];
        return true;
    }
    error = "bad button " + Quoted(token) + " (one of ^ v * O)";
    return false;
}

// Both bounds are inclusive. Callers run this before they index t, so it is what keeps t[0], t[1]
// and so on within the vector.
bool CountIs(const std::vector<std::string_view>& t, std::size_t lo, std::size_t hi,
             const char* usage, std::string& error) {
    if (t.size() >= lo && t.size() <= hi) return true;
    error = std::string(t.size() < lo ? "missing fields" : "too many fields") + ", expected: " + usage;
    return false;
}

// Writes straight into item.event, so a failure part way leaves some fields set; the caller clears
// the item on any result but GW_OK.
int ParseEvent(std::string_view keyword, std::string_view rest, GwInputItem& item,
               std::string& error) {
    GwEvent& e = item.event;
    const auto t = Tokens(rest);
    if (keyword == "locator") {
        if (!CountIs(t, 4, 4, "locator X Y BUTTON VALUE", error)) return GW_BAD_ARG;
        e.eventClass = GW_CLASS_LOCATOR;
        if (!ParseReal(t[0], e.x, error) || !ParseReal(t[1], e.y, error) ||
            !ParseButton(t[2], e.button, error) || !ParseInt32(t[3], e.value, error))
            return GW_BAD_ARG;
        return GW_OK;
    }
    if (keyword == "select") {
        const char* usage = "select X Y D1 D2 D3 D4 D5 D6 BUTTON VALUE [WORD...]";
        // Ten fields are fixed: two coordinates, six device numbers, button and value. The
        // optional words start at index 10.
        if (!CountIs(t, 10, 10 + GW_SCRIPT_WORDS_MAX, usage, error)) return GW_BAD_ARG;
        e.eventClass = GW_CLASS_SELECT;
        if (!ParseReal(t[0], e.x, error) || !ParseReal(t[1], e.y, error)) return GW_BAD_ARG;
        for (std::size_t i = 0; i < 6; ++i)
            if (!ParseReal(t[2 + i], e.device[i], error)) return GW_BAD_ARG;
        if (!ParseButton(t[8], e.button, error) || !ParseInt32(t[9], e.value, error)) return GW_BAD_ARG;
        for (std::size_t i = 10; i < t.size(); ++i) {
            std::int64_t w = 0;
            // The range spans signed and unsigned 32-bit values, so -1 and 0xFFFFFFFF are both
            // accepted and give the same four bytes.
            if (!ParseInt(t[i], std::numeric_limits<std::int32_t>::min(),
                          std::numeric_limits<std::uint32_t>::max(), w, error, true))
                return GW_BAD_ARG;
            const auto u = static_cast<std::uint32_t>(w);
            // Low byte first, whatever the host's byte order: 0x01020304 is appended as 04 03 02
            // 01.
            for (int b = 0; b < 4; ++b) e.data.push_back(static_cast<std::uint8_t>(u >> (8 * b)));
        }
        return GW_OK;
    }
    // The view keys of the wheel and of a drag, as the window layer gives them.
    if (keyword == "wheel") {
        if (!CountIs(t, 3, 3, "wheel X Y in|out", error)) return GW_BAD_ARG;
        float x = 0, y = 0;
        if (!ParseReal(t[0], x, error) || !ParseReal(t[1], y, error)) return GW_BAD_ARG;
        if (t[2] != "in" && t[2] != "out") {
            error = "the wheel turns in or out, not " + Quoted(t[2]);
            return GW_BAD_ARG;
        }
        e.eventClass = GW_CLASS_KEY;
        // The position travels inside the key name alone; e.x and e.y are not set for a wheel
        // line, nor for a drag.
        e.name = GW_WheelKey(t[2] == "in", x, y);
        return GW_OK;
    }
    if (keyword == "drag") {
        if (!CountIs(t, 4, 4, "drag X0 Y0 X1 Y1", error)) return GW_BAD_ARG;
        float v[4] = {};
        for (std::size_t i = 0; i < 4; ++i)
            if (!ParseReal(t[i], v[i], error)) return GW_BAD_ARG;
        e.eventClass = GW_CLASS_KEY;
        e.name = GW_DragKey(v[0], v[1], v[2], v[3]);
        return GW_OK;
    }
    if (keyword == "key" || keyword == "special" || keyword == "window") {
        const std::string usage = std::string(keyword) + (keyword == "window" ? " CELLNAME" : " NAME");
        if (!CountIs(t, 1, 1, usage.c_str(), error)) return GW_BAD_ARG;
        e.eventClass = keyword == "key" ? GW_CLASS_KEY : keyword == "special" ? GW_CLASS_SPECIAL : GW_CLASS_WINDOW;
        e.name = std::string(t[0]);
        return GW_OK;
    }
    error = "unknown line kind " + Quoted(keyword);
    return GW_BAD_ARG;
}

// Three outcomes: GW_OK with m filled, GW_BAD_ARG with the reason in error, or GW_NOT_FOUND for a
// keyword that is no message. The last leaves m and error untouched, so the caller can try the
// keyword as an event.
int ParseMessage(std::string_view keyword, std::string_view rest, GwMessage& m, std::string& error) {
    // Handled before the line is cut into tokens because the file name is the whole remainder and
    // may contain blanks. Trailing blanks become part of the name. If a coordinate is missing,
    // nothing is left for the file and the line is refused.
    if (keyword == "drop") {
        std::string_view x = TakeToken(rest);
        std::string_view y = TakeToken(rest);
        std::string_view file = SkipBlanks(rest);
        if (file.empty()) {
            error = "missing fields, expected: drop X Y FILE";
            return GW_BAD_ARG;
        }
        m.message = GW_MSG_DROP;
        if (!ParseReal(x, m.drop.x, error) || !ParseReal(y, m.drop.y, error)) return GW_BAD_ARG;
        m.drop.file = std::string(file);
        return GW_OK;
    }
    const auto t = Tokens(rest);
    if (keyword == "create" || keyword == "close") {
        if (!CountIs(t, 0, 0, keyword == "create" ? "create" : "close", error)) return GW_BAD_ARG;
        m.message = keyword == "create" ? GW_MSG_CREATE : GW_MSG_CLOSE;
        return GW_OK;
    }
    if (keyword == "size") {
        if (!CountIs(t, 2, 3, "size W H [min]", error)) return GW_BAD_ARG;
        std::int64_t w = 0;
        std::int64_t h = 0;
        // Width and height share lParam as two 16-bit halves.
        if (!ParseInt(t[0], 0, 0xFFFF, w, error) || !ParseInt(t[1], 0, 0xFFFF, h, error)) return GW_BAD_ARG;
        if (t.size() == 3 && t[2] != "min") {
            error = "bad size state " + Quoted(t[2]) + " (only min)";
            return GW_BAD_ARG;
        }
        m.message = GW_MSG_SIZE;
        m.wParam = t.size() == 3 ? GW_SIZE_MINIMIZED : GW_SIZE_RESTORED;
        // Width in the low half, height in the high half: 800 by 600 gives 800 + 600 * 65536 =
        // 39322400. The 0xFFFF limits above keep one from spilling into the other.
        m.lParam = static_cast<std::intptr_t>(w | (h << 16));
        return GW_OK;
    }
    if (keyword == "command") {
        if (!CountIs(t, 1, 1, "command N", error)) return GW_BAD_ARG;
        m.message = GW_MSG_COMMAND;
        return ParseInt32(t[0], m.wParam, error) ? GW_OK : GW_BAD_ARG;
    }
    return GW_NOT_FOUND;
}

}  // namespace

// Item and error are cleared first, so nothing from an earlier line survives. Returns GW_OK with
// the item filled, GW_BAD_ARG with a reason, or GW_NO_INPUT for a blank or comment line, which
// Next passes over silently.
int GW_evscript_ParseLine(std::string_view line, GwInputItem& item, std::string& error) {
    item = GwInputItem{};
    error.clear();
    // Files are opened in binary mode and lines are split at the newline, so a CRLF file leaves a
    // carriage return here that would otherwise join the last field.
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    std::string_view rest = SkipBlanks(line);
    if (rest.empty() || rest[0] == '#') return GW_NO_INPUT;
    const std::string_view keyword = TakeToken(rest);

    if (keyword == "string") {
        // The text is the rest of the line; a leading backslash is dropped so
        // that text beginning with blanks (or a backslash) can be written.
        std::string_view text = SkipBlanks(rest);
        // Just one backslash goes: \"string \\\\x\" gives \"\\x\". With nothing after the keyword
        // the text is empty, which is accepted.
        if (!text.empty() && text[0] == '\\') text.remove_prefix(1);
        item.event.eventClass = GW_CLASS_STRING;
        item.event.text = std::string(text);
        return GW_OK;
    }
    if (keyword == "snapshot") {
        const std::string_view file = SkipBlanks(rest);
        if (file.empty()) {
            error = "missing fields, expected: snapshot FILE";
            return GW_BAD_ARG;
        }
        item.snapshot = std::string(file);
        return GW_OK;
    }
    if (keyword == "answer") {
        const auto t = Tokens(rest);
        if (!CountIs(t, 1, 1, "answer yes|no|ok|cancel|retry", error)) return GW_BAD_ARG;
        const std::string_view w = t[0];
        // 0 stands for a word outside the list and is refused just below.
        item.answer = w == "yes" ? UI_BUTTON_YES : w == "no" ? UI_BUTTON_NO
                    : w == "ok" ? UI_BUTTON_OK : w == "cancel" ? UI_BUTTON_CANCEL
                    : w == "retry" ? UI_BUTTON_RETRY : 0;
        if (item.answer == 0) {
            error = "bad answer " + Quoted(w) + " (one of yes no ok cancel retry)";
            return GW_BAD_ARG;
        }
        return GW_OK;
    }
    if (keyword == "clip") {
        // What our own clipboard holds from now on: a text, or a file's
        // contents (the layer loads the file when it reaches the line).
        std::string_view what = SkipBlanks(rest);
        const std::string_view kind = TakeToken(what);
        std::string_view data = SkipBlanks(what);
        if (kind == "text" && !data.empty() && data[0] == '\\') data.remove_prefix(1);
        // \"clip text\" with nothing after it is valid and gives an empty text, whereas a file
        // line needs a name.
        if ((kind != "text" && kind != "file") || (kind == "file" && data.empty())) {
            error = "expected: clip text TEXT, or clip file FILE";
            return GW_BAD_ARG;
        }
        item.clip = std::string(kind);
        item.clipData = std::string(data);
        return GW_OK;
    }
    if (keyword == "dialog") {
        // The words are checked now; the step goes to the dialog layer as text.
        const std::string words(SkipBlanks(rest));
        UiStep step;
        std::string why;
        // The parsed step is thrown away; parsing here serves to report a bad line with its line
        // number, through Next, before the step is used.
        if (UI_dlg_ParseStep(words, step, why) != 0) {
            error = why;
            return GW_BAD_ARG;
        }
        item.dialogStep = words;
        return GW_OK;
    }
    if (keyword == "click") {
        const auto t = Tokens(rest);
        if (!CountIs(t, 2, 3, "click X Y [BUTTON]", error)) return GW_BAD_ARG;
        std::int64_t button = 1;
        // The button stays 1 when the third field is absent. Coordinates are written into the item
        // as they are parsed, so a bad Y or button would leave X behind; the failure path
        // therefore resets the item.
        if (!ParseReal(t[0], item.event.x, error) || !ParseReal(t[1], item.event.y, error) ||
            (t.size() == 3 && !ParseInt(t[2], 1, 3, button, error))) {
            item = GwInputItem{};
            return GW_BAD_ARG;
        }
        item.click = static_cast<std::int32_t>(button);
        return GW_OK;
    }
    if (keyword == "hover") {
        const auto t = Tokens(rest);
        if (!CountIs(t, 2, 2, "hover X Y", error)) return GW_BAD_ARG;
        if (!ParseReal(t[0], item.event.x, error) || !ParseReal(t[1], item.event.y, error)) {
            item = GwInputItem{};
            return GW_BAD_ARG;
        }
        item.hover = true;
        return GW_OK;
    }
    // Parsed into a local and moved into the item on success, so a refused message leaves the item
    // empty without a reset.
    GwMessage message;
    const int m = ParseMessage(keyword, rest, message, error);
    if (m == GW_OK) {
        item.isMessage = true;
        item.message = std::move(message);
        return GW_OK;
    }
    if (m != GW_NOT_FOUND) return GW_BAD_ARG;
    const int e = ParseEvent(keyword, rest, item, error);
    if (e != GW_OK) item = GwInputItem{};
    return e;
}

// The stream is borrowed: the caller must keep it alive as long as this object reads from it.
EventScript::EventScript(std::istream& in, std::string name)
    : in_(&in), name_(std::move(name)), diag_(&std::cerr) {}

// in_ points into owned_, so owned_ has to be initialised first. That order follows the members'
// declaration in the class, not this list; the parameter itself is already moved from by then.
EventScript::EventScript(std::unique_ptr<std::istream> in, std::string name)
    : owned_(std::move(in)), in_(owned_.get()), name_(std::move(name)), diag_(&std::cerr) {}

EventScript::~EventScript() = default;

// Null when the file cannot be opened. The path also becomes the name shown in front of
// diagnostics.
std::unique_ptr<EventScript> EventScript::Open(const std::string& path) {
    auto file = std::make_unique<std::ifstream>(path, std::ios::binary);
    if (!file->is_open()) return nullptr;
    return std::make_unique<EventScript>(std::move(file), path);
}

// Null turns the messages off; bad lines are still skipped. The stream is not owned and must
// outlive its use here.
void EventScript::SetDiagnostics(std::ostream* out) { diag_ = out; }

// Returns false once no line is left. A line over the limit is still consumed up to its newline,
// with the excess dropped and tooLong set, so the next call starts at a true line start and line
// numbers stay right.
bool EventScript::ReadLine(std::string& line, bool& tooLong) {
    line.clear();
    tooLong = false;
    if (!in_ || ended_) return false;
    std::streambuf* buf = in_->rdbuf();
    if (!buf) return false;
    bool any = false;
    for (;;) {
        // Kept as an int so that a 0xFF byte is not mistaken for the end of the input.
        const int c = buf->sbumpc();
        if (c == std::char_traits<char>::eof()) {
            ended_ = true;
            // Last line without a newline still counts as a line, but a file ending in a newline
            // does not yield an extra empty one.
            return any;
        }
        any = true;
        if (c == '\n') return true;
        if (line.size() < GW_SCRIPT_LINE_MAX)
            line.push_back(static_cast<char>(c));
        else
            tooLong = true;
    }
}

// Keeps reading until a line yields an item, so one call may pass over several blank, comment or
// bad lines. GW_NO_INPUT from here means the script is at its end, unlike the same code from
// GW_evscript_ParseLine, which concerns a single line.
int EventScript::Next(GwInputItem& item) {
    std::string line;
    bool tooLong = false;
    while (ReadLine(line, tooLong)) {
        // Counts from 1 and includes comments and skipped lines, so the number matches what an
        // editor shows.
        ++line_;
        std::string error;
        // An overlong line keeps this result and is reported without being parsed; its cut-off
        // text might otherwise pass as a valid item.
        int r = GW_BAD_ARG;
        if (tooLong)
            error = "line longer than " + std::to_string(GW_SCRIPT_LINE_MAX) + " characters";
        else
            r = GW_evscript_ParseLine(line, item, error);
        if (r == GW_OK) return GW_OK;
        if (r == GW_BAD_ARG && diag_)
            *diag_ << name_ << ':' << line_ << ": " << error << ", line skipped\n";
    }
    // The last line read may have left something in the item, or no line may have touched it, so
    // the caller is given an empty one.
    item = GwInputItem{};
    return GW_NO_INPUT;
}
