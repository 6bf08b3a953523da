// session/num.cpp — typed numbers: the values of the current text event and the
// list readers commands call.
#include "session/num.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>

#include "session/expr.h"
#include "session/input.h"
#include "session/macro.h"
#include "store/msg.h"
#include "store/rec.h"
#include "store/text.h"
#include "store/tol.h"
#include "toolkit/text.h"

namespace {

void TypeBack(const char* text) { UIT_text_Type(static_cast<std::int32_t>(std::strlen(text)), text); }

// A text that is no value is named on the message line, so that the person
// sees why the prompt is asked again (the error text typed back goes to the
// echo only).
void ShowNotAValue(const std::string& typed) {
    // A text of blanks only leaves shown empty, and the message is still displayed with that empty
    // parameter.
    std::size_t first = typed.find_first_not_of(' ');
    std::string shown = first == std::string::npos ? std::string() : typed.substr(first);
    while (!shown.empty() && shown.back() == ' ') shown.pop_back();
    if (shown.size() > kNumShownChars) shown.resize(kNumShownChars);
    MS_msg_ShowMessageText(kMsgNotAValue, shown.c_str());
}

constexpr int kRecorderScanChars = 80;
constexpr double kAngleRounding = 0.5 / 3600.0;

// Sets the event's text to s (single bytes).
void SetEventText(const std::string& s) {
    // Room is kept for the terminator, so a longer text is cut and textLength holds the cut
    // length.
    const std::size_t n = std::min<std::size_t>(s.size(), kEventTextBytes - 2);
    std::memcpy(INPEVT.text, s.data(), n);
    INPEVT.text[n] = '\0';
    INPEVT.textLength = static_cast<std::int32_t>(n);
}

// A value the drawing cannot hold: not a number, infinite, a quotient by
// zero (the evaluator's 1e99) or beyond the drawing's range.
bool OutOfRange(double v) { return !std::isfinite(v) || std::fabs(v) > kDrawingRange; }

// Replaces an out-of-range value by the range message, typed again for the
// operator to correct, as every bad value is.
void RefuseValue(float& value, std::int16_t& status) {
    // The value becomes zero and the event text is overwritten by the message, so the rest of a
    // typed list is dropped along with the bad value.
    value = 0;
    status = -2;
    SetEventText(kNumRangeText);
    TypeBack(kNumRangeText);
}

// The value reader of the command recorder: named values "NAME=text" are
// defined and stored in the recorder's table, and the entries after them are
// evaluated again.
void RecorderValue(float& value, std::int16_t& status) {
    value = 0;
    status = 0;
    const std::size_t len =
        std::min<std::size_t>(static_cast<std::size_t>(INPEVT.textLength), kEventTextBytes - 2);
    // The copy ends at the first NUL or at the stated length, whichever comes first. Working on a
    // copy matters because SetEventText rewrites the event text at the end.
    const std::string text(reinterpret_cast<const char*>(INPEVT.text), strnlen(reinterpret_cast<const char*>(INPEVT.text), len));
    std::size_t start = 0;
    while (start < text.size() && start < static_cast<std::size_t>(kRecorderScanChars) &&
           (text[start] == ' ' || text[start] == '?'))
        ++start;
    // Nothing but blanks and question marks, or no value begun within the scan limit: the event is
    // emptied and reported as having no more input.
    if (start >= text.size() || start >= static_cast<std::size_t>(kRecorderScanChars)) {
        SetEventText("");
        status = -1;
        return;
    }
    const std::size_t comma = text.find(kNumValueSeparator, start);
    const std::size_t equals = text.find(kNumNameSeparator, start);
    // The name separator counts only when it precedes the first value separator. In "5,A=3" the
    // current value is the plain 5, and A=3 is left for the next call.
    const bool named = equals != std::string::npos && (comma == std::string::npos || equals < comma);
    std::size_t from = start;
    std::int16_t index = 0;
    float unused = 0;
    if (named) {
        // This call takes the 1-based position where the name starts and yields the table index.
        // An index still 0 afterwards means nothing is stored below.
        MS_text_NamedValueTable(1, text.c_str(), static_cast<std::int16_t>(start + 1),
                                static_cast<std::int16_t>(text.size()), unused, index, 0);
        from = equals + 1;
    }
    const std::size_t end = comma == std::string::npos ? text.size() : comma;
    std::string valueText = text.substr(from, end > from ? end - from : 0);
    if (named && valueText.size() > 30) valueText.resize(30);
    const bool empty = valueText.find_first_not_of(' ') == std::string::npos;
    // An empty field before a separator is no error: it answers -3 with the value 0, which list
    // readers can tell from the end of the input (-1).
    if (empty && !named && comma != std::string::npos) {
        status = -3;
    } else {
        std::int16_t n = static_cast<std::int16_t>(valueText.size());
        MS_text_ParseValue(valueText.c_str(), n, value, 0);
    }
    if (named && index > 0) {
        std::string stored = valueText;
        if (comma != std::string::npos) stored += kNumValueSeparator;
        MS_text_NamedValueTable(3, stored.c_str(), 1, static_cast<std::int16_t>(stored.size()), value, index, 0);
        // Later entries may name this one: evaluate them again.
        const bool playing = InputMode < 0;
        // The index is 1-based, so as a 0-based start it already points past the entry just
        // stored: index 3 means entries[2] was defined and the loop begins at entries[3].
        for (int i = index; i < std::min<int>(RECORDER.entryCount, kRecorderEntries); ++i) {
            RecorderEntry& e = RECORDER.entries[i];
            if (playing && e.flag != 0) break;
            e.flag = 0;
            std::int16_t n = static_cast<std::int16_t>(strnlen(e.text1, sizeof e.text1));
            const std::string again(e.text1, static_cast<std::size_t>(n));
            float v = 0;
            MS_text_ParseValue(again.c_str(), n, v, 0);
            // The text is rewritten only when the value changed, so an unaffected entry keeps its
            // wording.
            if (v != e.real) {
                e.real = v;
                char field[12];
                std::int16_t used = 0;
                MS_text_FormatSignificant(v, used, field);
                std::memset(e.text1, ' ', sizeof e.text1);
                std::memcpy(e.text1, field, static_cast<std::size_t>(std::clamp<int>(used, 0, 12)));
            }
        }
    }
    // Consumes the value just read: "1,2,3" leaves "2,3" for the next call, and the last value
    // leaves an empty text, which then answers -1.
    SetEventText(comma == std::string::npos ? std::string() : text.substr(comma + 1));
}

}  // namespace

// Takes one value off the front of the event text and leaves the remainder there, so repeated
// calls walk through a list. Status 0 is a value, -1 no text left, -2 a refused text that was
// typed back, -3 an empty field.
void SES_num_NextValue(float& value, std::int16_t& status) {
    value = 0;
    if (INPEVT.textLength <= 0) {
        status = -1;
        return;
    }
    if (INPEVT.textKind == 6) {
        const std::int32_t n = std::min(INPEVT.textLength, kEventTextChars);
        // Kind 6 holds two bytes per character. All second bytes are checked before anything is
        // converted, so a refused text stays as it was.
        for (std::int32_t i = 0; i < n; ++i)
            if (INPEVT.text[2 * i + 1] != 0) {
                status = -2;
                TypeBack(kNumDefaultText);
                return;
            }
        const std::int16_t chars = static_cast<std::int16_t>(n);
        MS_text_ConvertDoubleByte(1, INPEVT.text, chars);
        INPEVT.text[n] = '\0';
        // Marking the event as single-byte keeps the next call on the same event from converting
        // it a second time.
        INPEVT.textKind = 5;
        INPEVT.textLength = n;
    }
    if (InputMode != 0) {
        RecorderValue(value, status);
        if (status == 0 && OutOfRange(value)) RefuseValue(value, status);
        return;
    }
    auto* text = reinterpret_cast<char*>(INPEVT.text);
    text[std::min(INPEVT.textLength, kEventTextBytes - 1)] = '\0';
    std::int16_t length = static_cast<std::int16_t>(std::min(INPEVT.textLength, kEventTextBytes - 1));
    // Kept because the evaluator works in the event buffer itself; after an error the buffer may
    // hold the error text instead of what was typed.
    const std::string typed(text, static_cast<std::size_t>(length));
    double v = 0;
    SES_expr_Evaluate(text, length, DrawingScale, v, status);
    INPEVT.textLength = length;
    // Tested on the double, before narrowing to float, where a huge value could not be
    // represented.
    if (status == 0 && OutOfRange(v)) return RefuseValue(value, status);
    value = static_cast<float>(v);
    if (status == -2) {
        UIT_text_Type(length, text);
        if (std::strcmp(text, kExprErrorText) == 0) ShowNotAValue(typed);
    }
}

void SES_num_ReadReals(std::int16_t n, std::int16_t& count, float* values, std::int16_t& end) {
    count = 0;
    end = 0;
    if (!values || n < 1) return;
    values[0] = 0;
    std::int16_t previous = -3;  // the first value is read as if after an empty field
    for (std::int16_t i = 0; i < n; ++i) {
        std::int16_t status = 0;
        SES_num_NextValue(values[i], status);
        if (status == -2) {
            end = 1;
            return;
        }
        // An end of text right after an empty field still counts as one more value, 0. With the
        // recorder's reader "," gives two zeros, while "5," gives just the 5. An event without
        // text gives one zero, because previous starts at -3.
        if (status == -1 && previous != -3) return;
        ++count;
        if (status == -1) return;
        previous = status;
    }
}

void SES_num_ReadIntegers(std::int16_t n, std::int16_t& count, std::int16_t* values, std::int16_t& end) {
    count = 0;
    end = 0;
    if (!values) return;
    for (std::int16_t i = 0; i < n; ++i) {
        float v = 0;
        std::int16_t status = 0;
        SES_num_NextValue(v, status);
        // Only a bad first value sets end; a later one just ends the list, and the integers before
        // it stay counted. Unlike SES_num_ReadReals, an empty field stops the reading too.
        if (status == -2 && i == 0) end = 1;
        if (status != 0) return;
        const double t = std::trunc(static_cast<double>(v));
        // Fractions are cut toward zero (2.9 gives 2, -2.9 gives -2) and the result is clamped
        // before the cast, since converting an out-of-range double is undefined: 40000 gives
        // 32767.
        values[i] = static_cast<std::int16_t>(t > 32767.0 ? 32767 : t < -32768.0 ? -32768 : t);
        ++count;
    }
}

// Reads up to three values as degrees, minutes and seconds; missing or empty ones count as 0. When
// end is 1, angle, degrees and parts are all zero.
void SES_num_ReadAngle(float& angle, float& degrees, std::int16_t parts[3], std::int16_t& end) {
    end = 0;
    angle = degrees = 0;
    parts[0] = parts[1] = parts[2] = 0;
    int sign = 1;
    if (INPEVT.textKind != 6) {
        // "-0" before a separator is a negative angle of less than a degree.
        const auto* t = reinterpret_cast<const char*>(INPEVT.text);
        // The sign must be looked up before SES_num_NextValue consumes the text, because a value
        // of -0 compares equal to 0 and its minus would be lost.
        const std::size_t len = std::min<std::size_t>(static_cast<std::size_t>(std::max(INPEVT.textLength, 0)),
                                                      kEventTextBytes - 1);
        std::size_t i = 0;
        while (i < len && t[i] == ' ') ++i;
        const auto at = [&](std::size_t k) { return k < len ? t[k] : '\0'; };
        if (at(i) == '-' && at(i + 1) == '0' && (at(i + 2) == ',' || at(i + 2) == '.' || at(i + 2) == ' '))
            sign = -1;
    }
    float d = 0, m = 0, s = 0;
    std::int16_t status = 0;
    SES_num_NextValue(d, status);
    if (status == -2) {
        end = 1;
        return;
    }
    if (status == 0 || status == -3) {
        SES_num_NextValue(m, status);
        if (status == 0 || status == -3) SES_num_NextValue(s, status);
        if (status == -2) {
            end = 1;
            return;
        }
    }
    // Nonzero degrees carry their own sign: "-0.5" matches the test above, but d is already
    // negative.
    if (d != 0) sign = 1;
    bool negative = false, bad = false;
    if (sign < 0 || d < 0) {
        bad = m < 0 || s < 0;
        negative = true;
    } else if (d == 0) {
        // With zero degrees the first nonzero part gives the sign, so "0,-30" is minus half a
        // degree. A further minus after a negative part is refused.
        if (m < 0) {
            negative = true;
            bad = s < 0;
        } else if (m == 0 && s < 0) {
            negative = true;
        }
    }
    if (bad) {
        TypeBack(kNumDefaultText);
        end = 1;
        return;
    }
    double value = std::fabs(d) + std::fabs(m) / 60.0 + std::fabs(s) / 3600.0;
    value = value > kAngleLimit ? 0.0 : std::fmod(value, 360.0);
    // Half a second is added for the split only, so that cutting to whole seconds rounds; degrees
    // and angle stay unrounded. For 10.51 the parts become 10, 30 and 36.
    double rest = value + kAngleRounding;
    for (int k = 0; k < 3; ++k) {
        const double whole = std::trunc(rest);
        parts[k] = static_cast<std::int16_t>(whole);
        rest = (rest - whole) * 60.0;
    }
    if (negative) {
        value = -value;
        // Only the first nonzero part takes the minus: -0.5 degrees is returned as 0, -30, 0.
        for (int k = 0; k < 3; ++k)
            if (parts[k] > 0) {
                parts[k] = static_cast<std::int16_t>(-parts[k]);
                break;
            }
    }
    degrees = static_cast<float>(value);
    angle = static_cast<float>(value * kAngleFactor);
}
