// session/text.cpp — typed text: the current text event's text, the markup
// normaliser, the typed-text session and text editing.
#include "session/text.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "display/text.h"
#include "session/input.h"
#include "session/macro.h"
#include "store/cp.h"
#include "store/note.h"
#include "store/rec.h"
#include "store/text.h"
#include "toolkit/text.h"
#include "toolkit/tpad.h"

// Turns typed text into normalised markup and carries it between the input event, the text pad and
// text elements. SES_text_NormalizeEvent cleans the current event in INPTEXT, and
// SES_text_GetTyped hands it out as bytes or 16-bit codes. SES_text_Session ties the pad to the
// input by a listener, and SES_text_Edit merges an element's text into the pad line or the echo.
// The Normaliser closes markup left open. TEXTSTATE.doubleByte tells which width the last text
// had, so the calls that return text set it along with the buffer.
TypedTextSession TYPEDSESSION;
std::int16_t TypedTextMode = 0;

namespace {

// --- Markup normaliser ----------------------------------------------------------------

// Open constructs.
enum : int { CON_MODE = 1, CON_SECOND = 2, CON_TOGGLE = 3, CON_PAIR_A = 4, CON_PAIR_B = 5 };
// The two pair constructs have no constant here: they open with 4 and 6 and close with 5 and 7.
constexpr std::uint16_t kModeCloser = 22, kSecondCloser = 31, kToggleCloser = 26;

// Codes that Append follows with a separator. The closers 5, 7 and 26 are among them, 22 and 31
// are not; the fallback at the end of Run writes its closers by the same rule.
bool NeedsSeparator(std::uint16_t c) {
    return c == 1 || c == 4 || c == 5 || c == 6 || c == 7 || c == 16 || c == 17 || c == 23 || c == 25 || c == 26;
}

// Next level of a pair after its code is seen; m tells whether a mode is open. 0 is closed, 1
// opened outside a mode, 2 opened inside one, 3 opened outside and again inside. Code 4, a mode,
// then 4 and 4 again runs 0, 1, 3, 1: the inner pair closes and the outer one stays open.
int Step(int level, bool m) {
    switch (level) {
    case 0: return m ? 2 : 1;
    case 1: return m ? 3 : 0;
    case 2: return 0;
    default: return 1;
    }
}

// Copies codes to out while a stack records the open constructs, innermost on top. An instance
// serves one text, since out and the state are not cleared by Run.
class Normaliser {
public:
    std::vector<std::uint16_t> out;

    void Run(const std::uint16_t* in, int n) {
        int i = 0;
        bool escaped = false;
        // Counts two places for each open construct, a closer and its separator, so input stops
        // being read while there is still space to close what is open.
        while (i < n && static_cast<int>(out.size() + 2 * stack_.size()) < 255) {
            std::uint16_t c = in[i++];
            // Separators of the input are dropped, because Append writes them anew where a code
            // needs one. This comes before the escape test, so a separator between a backslash and
            // its code does not use up the escape.
            if (c == kMarkupSeparator) continue;
            const bool interpret = !escaped && DSP_text_IsMarkup(c);
            // Set after interpret was worked out, so the backslash acts on the next code. Of two
            // backslashes the second is the escaped one and does not escape what follows.
            escaped = c == '\\' && !escaped;
            if (interpret && !Handle(c)) continue;
            Append(c);
        }
        if (static_cast<int>(out.size() + 2 * stack_.size()) < 255) {
            CloseWhile([](int) { return true; });
            return;
        }
        // No room for a closing run: the closers go straight in, innermost first.
        while (!stack_.empty()) {
            const int k = stack_.back();
            stack_.pop_back();
            switch (k) {
            case CON_MODE: Raw(kModeCloser); break;
            case CON_SECOND: Raw(kSecondCloser); break;
            case CON_TOGGLE: Raw(kToggleCloser), Raw(kMarkupSeparator); break;
            case CON_PAIR_A: Raw(5), Raw(kMarkupSeparator); break;
            default: Raw(7), Raw(kMarkupSeparator); break;
            }
        }
    }

private:
    std::vector<int> stack_;
    int mode_ = 0, second_ = 0, levelA_ = 0, levelB_ = 0;
    bool toggle_ = false;

    bool ModeOpen() const { return std::find(stack_.begin(), stack_.end(), CON_MODE) != stack_.end(); }

    void Raw(std::uint16_t c) {
        // The last bound: codes beyond kMarkupPositions are dropped, so the result fits the
        // buffers of the callers.
        if (out.size() < static_cast<std::size_t>(kMarkupPositions)) out.push_back(c);
    }
    void Append(std::uint16_t c) {
        Raw(c);
        if (NeedsSeparator(c)) Raw(kMarkupSeparator);
    }

    // Closes the top construct.
    void CloseTop() {
        const int k = stack_.back();
        stack_.pop_back();
        // Asked after the pop, so m describes what surrounds the construct and not the construct
        // itself.
        const bool m = ModeOpen();
        switch (k) {
        case CON_MODE: mode_ = 0; Append(kModeCloser); break;
        case CON_SECOND: second_ = 0; Append(kSecondCloser); break;
        case CON_TOGGLE: toggle_ = false; Append(kToggleCloser); break;
        case CON_PAIR_A:
            // The level decides the code, by the same test as in Handle. With level 1 and no mode
            // open 5 goes out and the level becomes 0; with level 3 inside a mode 5 goes out and
            // the level becomes 1.
            Append((levelA_ == 0 && !m) || (levelA_ == 1 && m) ? 4 : 5);
            levelA_ = Step(levelA_, m);
            break;
        default:
            Append((levelB_ == 0 && !m) || (levelB_ == 1 && m) ? 6 : 7);
            levelB_ = Step(levelB_, m);
            break;
        }
    }

    // Closes from the top while more(top) holds; a second pair construct of
    // the same kind ends the run.
    template <class More>
    void CloseWhile(More more) {
        bool pairA = false, pairB = false;
        while (!stack_.empty() && more(stack_.back())) {
            const int k = stack_.back();
            if ((k == CON_PAIR_A && pairA) || (k == CON_PAIR_B && pairB)) return;
            pairA = pairA || k == CON_PAIR_A;
            pairB = pairB || k == CON_PAIR_B;
            CloseTop();
        }
    }
    // Closes what was opened after the construct of this kind and leaves that one on the stack for
    // the caller to remove.
    void CloseInside(int kind) {
        CloseWhile([kind](int top) { return top != kind; });
    }
    // Takes out the innermost construct of the kind without writing a code. It searches the stack
    // because the construct need not be on top: CloseWhile can stop early, and pairs may overlap
    // other constructs.
    void Remove(int kind) {
        for (auto it = stack_.rbegin(); it != stack_.rend(); ++it)
            if (*it == kind) {
                // The base of a reverse iterator lies one element further on, so next(it).base()
                // is the element that it points to.
                stack_.erase(std::next(it).base());
                return;
            }
    }
    bool Has(int kind) const { return std::find(stack_.begin(), stack_.end(), kind) != stack_.end(); }

    // The table of markup codes; false when the code is not appended.
    bool Handle(std::uint16_t& c) {
        switch (c) {
        case 1: case 16: case 17: case 91: case 93:
            // While a mode is open, each of these five codes closes it, even one that did not open
            // it: 16, a letter, 17 comes out as 16, separator, letter, 22. As c is a reference,
            // the caller appends the closer in place of the code read.
            if (Has(CON_MODE)) {
                CloseInside(CON_MODE);
                Remove(CON_MODE);
                mode_ = 0;
                c = kModeCloser;
            } else {
                mode_ = c == 1 ? 3 : c == 16 ? 1 : c == 17 ? 4 : c == 91 ? 2 : 0;
                stack_.push_back(CON_MODE);
            }
            return true;
        case 24: case 28: case 29:
            // Works like the modes: any of the three codes closes the open construct, whichever of
            // them opened it.
            if (Has(CON_SECOND)) {
                CloseInside(CON_SECOND);
                Remove(CON_SECOND);
                second_ = 0;
                c = kSecondCloser;
            } else {
                second_ = c == 24 ? 2 : c == 28 ? 1 : 3;
                stack_.push_back(CON_SECOND);
            }
            return true;
        case 25:
            if (toggle_) {
                CloseInside(CON_TOGGLE);
                Remove(CON_TOGGLE);
                c = kToggleCloser;
            } else {
                stack_.push_back(CON_TOGGLE);
            }
            // Flipped after both branches, so the first 25 opens and the second goes out as 26.
            toggle_ = !toggle_;
            return true;
        case 4: case 6: {
            const bool a = c == 4;
            int& level = a ? levelA_ : levelB_;
            const bool m = ModeOpen();
            // Opens a pair at level 0 outside a mode and, with a mode open, at level 1; otherwise
            // this code closes one. Outside a mode, 4 x 4 becomes 4 x 5 plus the separators, with
            // levels 0, 1, 0.
            if ((level == 0 && !m) || (level == 1 && m)) {
                stack_.push_back(a ? CON_PAIR_A : CON_PAIR_B);
            } else {
                c = a ? 5 : 7;
                // Constructs opened inside the pair stay open here, unlike with modes, so pairs
                // and other constructs may overlap.
                Remove(a ? CON_PAIR_A : CON_PAIR_B);
            }
            level = Step(level, m);
            return true;
        }
        // The closers are written first, so 23 itself lands behind them.
        case 23: CloseWhile([](int) { return true; }); return true;
        case '$':
            // Inside a mode the closing stops at the mode, which stays open across the '$';
            // without one it runs through the stack.
            if (Has(CON_MODE)) CloseInside(CON_MODE);
            else CloseWhile([](int) { return true; });
            return true;
        default: return true;
        }
    }
};

// --- Helpers ---------------------------------------------------------------------------

bool Wide(const std::uint8_t* words, int n) {
    // The odd bytes are the high halves of the codes; when they are all 0 the text can be held one
    // byte a character.
    for (int i = 0; i < n; ++i)
        if (words[2 * i + 1] != 0) return true;
    return false;
}

int TrimBlanks8(const std::uint8_t* t, int n) {
    while (n > 0 && t[n - 1] == ' ') --n;
    return n;
}
// n counts codes, not bytes. Both halves are compared, so a code such as 0x3020, whose low byte is
// a blank, is kept.
int TrimBlanks16(const std::uint8_t* t, int n) {
    while (n > 0 && t[2 * n - 2] == ' ' && t[2 * n - 1] == 0) --n;
    return n;
}

// Low byte first whatever the machine, and free of alignment needs; i counts codes.
std::uint16_t Word(const std::uint8_t* p, int i) {
    return static_cast<std::uint16_t>(p[2 * i] | (p[2 * i + 1] << 8));
}
void PutWord(std::uint8_t* p, int i, std::uint16_t w) {
    p[2 * i] = static_cast<std::uint8_t>(w & 0xFF);
    p[2 * i + 1] = static_cast<std::uint8_t>(w >> 8);
}

// Replaces the quoted names of the recorder's named values by their values.
void ReplaceQuoted(std::int16_t& length) {
    // Positions here count from 1, as MS_text_FindQuoted gives them, hence the - 1 in the offsets.
    // It changes the event text in place and updates length to match.
    auto* text = reinterpret_cast<char*>(INPTEXT.data());
    int start = 1;
    while (length > 1 && start <= length) {
        std::int16_t index = 0, col = 0, open = 0, close = 0;
        MS_text_FindQuoted(1, length, start, text, index, col, open, close);
        if (open == 0 || close == 0) return;
        if (index != 0) {
            const int nameLen = close - open + 1;
            const int newLen = length - nameLen + col;
            // The name with its quotes gives way to col characters: with length 7, open 3, close 6
            // and col 5 the new length is 7 - 4 + 5 = 8.
            if (newLen <= kQuotedTextLimit) {
                const RecorderEntry& e = RECORDER.entries[index - 1];
                // The tail moves before the value is written, as a value longer than the name
                // would overwrite it. The old length is still needed here, so length changes
                // afterwards.
                std::memmove(text + open - 1 + col, text + close, static_cast<std::size_t>(length - close));
                std::memcpy(text + open - 1, e.text1, static_cast<std::size_t>(col));
                length = static_cast<std::int16_t>(newLen);
                text[length] = ' ';
                text[length + 1] = '\0';
                // Goes on behind the inserted value, so quotes within a value are not replaced in
                // turn and the loop moves forward.
                start = open + col;
                continue;
            }
        }
        // An unknown name, or one whose value would pass the limit, stays as typed.
        start = close + 1;
    }
}

}  // namespace

// --- Normalising ---------------------------------------------------------------------------

void SES_text_NormalizeMarkup16(std::int16_t& length, std::uint16_t* codes) {
    if (!codes || length <= 0) {
        length = 0;
        return;
    }
    const int n = std::min<int>(length, kMarkupPositions);
    Normaliser norm;
    norm.Run(codes, n);
    std::copy(norm.out.begin(), norm.out.end(), codes);
    length = static_cast<std::int16_t>(norm.out.size());
}

// Widens the bytes, runs the same Normaliser and narrows the result, so text also needs room for
// kMarkupPositions bytes.
void SES_text_NormalizeMarkup8(std::int16_t& length, std::uint8_t* text) {
    if (!text || length <= 0) {
        length = 0;
        return;
    }
    const int n = std::min<int>(length, kMarkupPositions);
    std::vector<std::uint16_t> codes(text, text + n);
    Normaliser norm;
    norm.Run(codes.data(), n);
    for (std::size_t i = 0; i < norm.out.size(); ++i) text[i] = static_cast<std::uint8_t>(norm.out[i]);
    length = static_cast<std::int16_t>(norm.out.size());
}

// Normalises the current event in place and reports its form in kind: 1 for 16-bit codes, other
// values for bytes. A kind of event not listed gives -1, is handled as bytes and leaves
// TEXTSTATE.doubleByte alone. work may be null, otherwise it receives kTypedTextBytes bytes.
void SES_text_NormalizeEvent(std::int16_t& length, std::uint8_t* work, std::int16_t& kind) {
    switch (INPEVT.textKind) {
    case 1: kind = 2; TEXTSTATE.doubleByte = 0; break;
    case 5: kind = 0; TEXTSTATE.doubleByte = 0; break;
    case 6: kind = 1; TEXTSTATE.doubleByte = 1; break;
    default: kind = -1; break;
    }
    std::uint8_t* t = INPTEXT.data();
    int n = std::clamp(INPEVT.textLength, 0, kEventTextChars);
    if (kind == 1) {
        n = TrimBlanks16(t, n);
        if (n > 0) {
            std::vector<std::uint16_t> codes(kMarkupPositions, 0);  // the closers may make it longer
            for (int i = 0; i < n; ++i) codes[static_cast<std::size_t>(i)] = Word(t, i);
            std::int16_t len = static_cast<std::int16_t>(n);
            SES_text_NormalizeMarkup16(len, codes.data());
            n = std::min<int>(len, kEventTextChars);
            std::fill(INPTEXT.begin(), INPTEXT.end(), 0);
            for (int i = 0; i < n; ++i) PutWord(t, i, codes[static_cast<std::size_t>(i)]);
            // The text is kept with one blank behind it, which the event's length counts;
            // TrimBlanks16 takes it off again should the event be normalised a second time.
            PutWord(t, n, ' ');
        }
    } else {
        n = TrimBlanks8(t, n);
        if (n > 0) {
            std::int16_t len = static_cast<std::int16_t>(n);
            SES_text_NormalizeMarkup8(len, t);
            n = std::min<int>(len, kEventTextChars);
            std::fill(INPTEXT.begin() + n, INPTEXT.end(), 0);
            t[n] = ' ';
        }
    }
    // Nothing but blanks turns into a byte event holding a single blank: length is 0 while
    // INPEVT.textLength becomes 1.
    if (n == 0) {
        std::fill(INPTEXT.begin(), INPTEXT.end(), 0);
        t[0] = ' ';
        kind = 0;
        INPEVT.textKind = 5;
        TEXTSTATE.doubleByte = 0;
    }
    length = static_cast<std::int16_t>(n);
    INPEVT.textLength = n + 1;
    // Named values are filled in for byte text of two characters or more and not in InputMode 0.
    // This follows the normalising, so the markup in a value is not looked at here.
    if (InputMode != 0 && kind != 1 && length > 1) ReplaceQuoted(length);
    if (work) std::memcpy(work, t, kTypedTextBytes);
}

void SES_text_GetTyped(std::int16_t& length, std::uint8_t* text) {
    std::uint8_t work[kTypedTextBytes + 16] = {};
    std::int16_t form = 0;
    SES_text_NormalizeEvent(length, work, form);
    const int n = std::clamp<int>(length, 0, kTypedTextBytes / 2);
    // The event has been normalised and length set even when the caller passes no buffer.
    if (!text) return;
    if (form == 1) {
        // 16-bit codes without a high byte are handed out as bytes, so the caller must read
        // TEXTSTATE.doubleByte to know the width. Wide text takes 2 * n bytes and gets no
        // terminator.
        if (!Wide(work, n)) {
            MS_text_ConvertDoubleByte(1, work, static_cast<std::int16_t>(n));
            std::memcpy(text, work, static_cast<std::size_t>(n));
            if (n < kTypedTextBytes) text[n] = '\0';
            TEXTSTATE.doubleByte = 0;
        } else {
            std::memcpy(text, work, static_cast<std::size_t>(2 * n));
            TEXTSTATE.doubleByte = 1;
        }
    } else {
        std::memcpy(text, work, static_cast<std::size_t>(n));
        if (n < kTypedTextBytes) text[n] = '\0';
        // Form 0 is already in the target code page; the other byte forms are converted from 2 to
        // 0.
        if (form != 0 && n > 0) {
            std::int16_t error = 0;
            DWF_cp_Convert(2, 0, reinterpret_cast<char*>(text), n, error);
        }
        TEXTSTATE.doubleByte = 0;
    }
    length = static_cast<std::int16_t>(n);
}

// --- The typed-text session ----------------------------------------------------------------

std::int32_t SES_text_SessionActive() { return TYPEDSESSION.active; }

// op 0 ends the session, op 1 starts it or refills the line of a running one, and other values do
// nothing. With op 1, a length of 0 or a null text takes the line from the current echo.
void SES_text_Session(std::int32_t length, const void* text, std::int32_t doubleByte, std::int32_t op) {
    if (doubleByte != 0 && doubleByte != 1) return;
    TextPadLine& line = TPAD.line;
    if (op == 0) {
        line = TextPadLine{};
        if (TPAD.shown) UIT_tpad_Hide(0);
        // The input is given back only if a session had taken it, so ending twice does no more
        // than clear the line and hide a shown pad.
        if (TYPEDSESSION.active) {
            UIT_tpad_Reset();
            TYPEDSESSION.active = 0;
            SES_input_RemoveHandler(UIT_tpad_Event);
            SES_input_EndTextEcho(1);
            SES_input_EnableKinds(SES_input_EnabledKinds() | 0x0F);
        }
        return;
    }
    if (op != 1) return;
    UIT_tpad_Reset();
    if (length != 0 && text) {
        // Only the size of length counts: -5 reads five characters, and anything beyond
        // kPadMaxLength is cut.
        const int count = std::min(std::abs(length), kPadMaxLength);
        std::vector<std::uint16_t> codes(static_cast<std::size_t>(count));
        const auto* b = static_cast<const std::uint8_t*>(text);
        for (int i = 0; i < count; ++i)
            codes[static_cast<std::size_t>(i)] = doubleByte ? Word(b, i) : b[i];
        if (doubleByte) DSP_text_NormalizeCodes(codes.data(), count);
        std::copy(codes.begin(), codes.end(), line.codes);
        line.length = count;
        TYPEDSESSION.doubleByte = doubleByte;
    } else {
        line = TextPadLine{};
        std::int32_t position = 0, value = 0, n = 0;
        char echo[kEchoBytes + 1] = {};
        if (SES_input_GetEchoState(position, value, n, echo) == 0 && n > 0) {
            n = std::min(n, kPadMaxLength);
            std::int16_t error = 0;
            DWF_cp_Convert(2, 0, echo, n, error);
            for (int i = 0; i < n; ++i) line.codes[i] = static_cast<std::uint8_t>(echo[i]);
            line.length = n;
            // The page shown follows the echo's position, so typing goes on where it stood.
            UIT_tpad_ShowPage(std::clamp(position, 0, n));
        }
    }
    // Guards the listener: a second op 1 changes the line but does not add UIT_tpad_Event again.
    if (!TYPEDSESSION.active) {
        TYPEDSESSION.active = 1;
        SES_input_AddListener(UIT_tpad_Event);
        SES_input_EnableKinds(SES_input_EnabledKinds() | 0x80);
        SES_input_EndTextEcho(0);
    }
    UIT_tpad_LabelKeys(line.codes, line.length, line.firstShown);
    if (!TPAD.shown && TPAD.openWithSession) UIT_tpad_Open();
}

void SES_text_Toggle() {
    if (!TPAD.shown) {
        if (!TYPEDSESSION.active) SES_text_Session(0, nullptr, TYPEDSESSION.doubleByte, 1);
        // Tested again because SES_text_Session may already have opened the pad, depending on
        // TPAD.openWithSession.
        if (!TPAD.shown) UIT_tpad_Open();
        return;
    }
    UIT_tpad_Hide(0);
    SES_text_Session(0, nullptr, 0, 0);
}

// --- Merging and editing -----------------------------------------------------------------

void SES_text_Merge(std::int32_t insert, const void* source, std::int32_t sourceForm, std::int32_t n,
                    void* destination, std::int32_t& destinationForm, std::int32_t& length, std::int32_t& cursor) {
    if (n < 1 || !source || !destination) return;
    n = std::min(n, kMarkupPositions);
    auto* dst = static_cast<std::uint8_t*>(destination);
    // The source as 16-bit codes or bytes, in a copy of our own.
    std::vector<std::uint8_t> src(static_cast<std::size_t>(2 * kMarkupPositions + 2), 0);
    std::memcpy(src.data(), source, static_cast<std::size_t>(sourceForm == 1 ? 2 * n : n));
    // Changes the outer n as well: trailing blanks of a 16-bit source are cut, possibly down to
    // nothing, which the test for n < 1 further on catches.
    auto normalise16 = [&]() {
        std::vector<std::uint16_t> codes(static_cast<std::size_t>(n));
        for (int i = 0; i < n; ++i) codes[static_cast<std::size_t>(i)] = Word(src.data(), i);
        DSP_text_NormalizeCodes(codes.data(), n);
        for (int i = 0; i < n; ++i) PutWord(src.data(), i, codes[static_cast<std::size_t>(i)]);
        n = TrimBlanks16(src.data(), n);
    };
    if (sourceForm == 1) normalise16();
    length = std::clamp(length, 0, kMarkupPositions);
    // Both texts must have one width before they can be joined. If either is 16-bit the other is
    // widened; a form 2 destination is first converted to 0. Two byte texts of different forms
    // have the source converted to 2.
    if (sourceForm != destinationForm) {
        if (sourceForm == 1) {
            if (destinationForm == 2 && length > 0) {
                std::int16_t error = 0;
                DWF_cp_Convert(2, 0, reinterpret_cast<char*>(dst), length, error);
            }
            MS_text_ConvertDoubleByte(0, dst, static_cast<std::int16_t>(length));
            destinationForm = 1;
        } else if (destinationForm == 1) {
            MS_text_ConvertDoubleByte(0, src.data(), static_cast<std::int16_t>(n));
            sourceForm = 1;
            normalise16();
        } else {
            std::int16_t error = 0;
            DWF_cp_Convert(sourceForm, 2, reinterpret_cast<char*>(src.data()), n, error);
            sourceForm = 2;
        }
    }
    if (n < 1) return;
    const int w = destinationForm == 1 ? 2 : 1;
    // An empty destination takes over the source along with its form, whatever insert says.
    if (length == 0 && cursor == 0) {
        destinationForm = sourceForm;
        std::memcpy(dst, src.data(), static_cast<std::size_t>(n * (sourceForm == 1 ? 2 : 1)));
        length = cursor = n;
        return;
    }
    if (insert == 1) {
        // Both bounds hold before anything moves: the insertion ends at 255 at
        // the latest and the text never passes 256 characters.
        if (length + n > kMarkupPositions) {
            if (cursor + n > kMarkupPositions - 1) n = kMarkupPositions - 1 - cursor;
            if (length + n > kMarkupPositions) length = kMarkupPositions - n;
        }
        if (n < 1) return;
        // Clamped after length may have shrunk, so the tail moved next is never of negative size.
        cursor = std::clamp(cursor, 0, length);
        std::memmove(dst + (cursor + n) * w, dst + cursor * w, static_cast<std::size_t>((length - cursor) * w));
        std::memcpy(dst + cursor * w, src.data(), static_cast<std::size_t>(n * w));
        length += n;
        cursor += n;
    } else if (insert == 0) {
        if (cursor + n > kMarkupPositions - 1) n = kMarkupPositions - 1 - cursor;
        if (n < 1) return;
        cursor = std::clamp(cursor, 0, length);
        std::memcpy(dst + cursor * w, src.data(), static_cast<std::size_t>(n * w));
        cursor += n;
        // Overwriting lengthens the text when it runs past the end: length 10, cursor 8 and n 5
        // give 13 for both.
        length = std::max(length, cursor);
    }
}

void SES_text_GetElementText(const ElementHandle& h, std::int16_t& length, std::int16_t& doubleByte,
                             std::uint8_t* text) {
    std::uint8_t local[kTypedTextBytes + 2] = {};
    std::int16_t typesub[2] = {};
    float rec[6] = {};
    std::uint32_t style[kNoteStyleValues] = {};
    Status status = 0;
    MS_note_GetTextInfo(3, h, typesub, rec, style, length, local, status);
    // A failed read is reported as an empty text of single bytes, not as an error.
    if (status != 0) length = 0;
    doubleByte = status == 0 && NOTEWORKSPACE.bytes == 2 ? 1 : 0;
    length = std::clamp<std::int16_t>(length, 0, kTypedTextBytes / 2);
    const bool single = length == 1 && (doubleByte ? Word(local, 0) : local[0]);
    const std::uint16_t c = doubleByte ? Word(local, 0) : local[0];
    // A lone blank or '$' counts as no text. The buffer is still copied out, so callers must go by
    // length; text needs kTypedTextBytes bytes.
    if (single && (c == ' ' || c == '$')) length = 0;
    if (text) std::memcpy(text, local, kTypedTextBytes);
}

// Brings the element's text into what is being typed and returns the normalised result. It goes
// through the pad when a session runs or the text needs one, otherwise through the echo. text must
// hold kTypedTextBytes bytes.
void SES_text_Edit(const ElementHandle& h, std::int16_t& form, std::int16_t& length, std::uint8_t* text) {
    std::int16_t n = 0, doubleByte = 0;
    std::uint8_t element[kTypedTextBytes + 2] = {};
    SES_text_GetElementText(h, n, doubleByte, element);
    bool session = TYPEDSESSION.active != 0;
    std::uint8_t start[2 * kMarkupPositions + 4] = {};
    std::int32_t startForm = 0, startLength = 0, startCursor = 0;
    if (session) {
        // With a session running, the pad line and its cursor are the base that the element's text
        // is merged into.
        for (int i = 0; i < TPAD.line.length; ++i) PutWord(start, i, TPAD.line.codes[i]);
        startLength = TPAD.line.length;
        startCursor = TPAD.line.cursor;
        startForm = 1;
    } else {
        bool needs = doubleByte != 0;
        // One character that needs layout is enough to start a session, so the loop stops at the
        // first.
        for (int i = 0; i < n && !needs; ++i) needs = UIT_text_NeedsLayout(element[i]) != 0;
        if (needs) {
            session = true;
            SES_input_EchoReset();
            char echo[kEchoBytes + 1] = {};
            std::int32_t len = 0;
            if (SES_input_GetEchoText(len, echo) == 0) {
                startLength = std::clamp(len, 0, kPadMaxLength);
                for (int i = 0; i < startLength; ++i) PutWord(start, i, static_cast<std::uint8_t>(echo[i]));
                startCursor = startLength;
            }
            startForm = 1;
        }
    }
    std::int16_t resultLength = 0;
    if (session) {
        // startForm is 1 on both ways here, so a byte element is widened and start stays 16-bit;
        // the calls below read it as such.
        if (n > 0) SES_text_Merge(0, element, doubleByte ? 1 : 0, n, start, startForm, startLength, startCursor);
        // The pad gets the merged text before normalising; added closers appear in the returned
        // text, not in the line being edited.
        SES_text_Session(startLength, start, 1, 1);
        int len = TrimBlanks16(start, startLength);
        UIT_tpad_ShowPage(std::min(startCursor, len));
        resultLength = static_cast<std::int16_t>(len);
        std::memset(text, 0, kTypedTextBytes);
        if (len > 0) {
            std::vector<std::uint16_t> codes(kMarkupPositions, 0);
            for (int i = 0; i < len; ++i) codes[static_cast<std::size_t>(i)] = Word(start, i);
            SES_text_NormalizeMarkup16(resultLength, codes.data());
            for (int i = 0; i < resultLength; ++i) PutWord(text, i, codes[static_cast<std::size_t>(i)]);
            // Hands out bytes when no code has a high byte, and clears the rest of the buffer,
            // where halves of the 16-bit codes would remain.
            if (!Wide(text, resultLength)) {
                MS_text_ConvertDoubleByte(1, text, resultLength);
                std::memset(text + resultLength, 0, static_cast<std::size_t>(kTypedTextBytes - resultLength));
                TEXTSTATE.doubleByte = 0;
            } else {
                TEXTSTATE.doubleByte = 1;
            }
        } else {
            TEXTSTATE.doubleByte = 0;
        }
    } else {
        SES_input_EchoReset();
        // The echo is emptied first and then fed the element's text as if typed, so what is read
        // back below is that text.
        SES_input_EchoTyped(1, n, reinterpret_cast<const char*>(element));
        char echo[kEchoBytes + 1] = {};
        std::int32_t len = 0;
        SES_input_GetEchoText(len, echo);  // the echo's cursor stands behind the inserted text
        len = std::clamp(len, 0, kTypedTextBytes / 2);
        if (len == 0 && n > 0) {
            // No echo: the element's own text is the result.
            std::memcpy(echo, element, static_cast<std::size_t>(n));
            len = n;
        }
        len = TrimBlanks8(reinterpret_cast<std::uint8_t*>(echo), len);
        std::memset(text, 0, kTypedTextBytes);
        std::memcpy(text, echo, static_cast<std::size_t>(len));
        resultLength = static_cast<std::int16_t>(len);
        if (len > 0) SES_text_NormalizeMarkup8(resultLength, text);
        TEXTSTATE.doubleByte = 0;
    }
    // Both ways above have set TEXTSTATE.doubleByte for this text, so it gives the form.
    form = TEXTSTATE.doubleByte ? 1 : 0;
    length = resultLength;
}

void SES_text_Reset() {
    TYPEDSESSION = {};
    UIT_tpad_ResetAll();
}
