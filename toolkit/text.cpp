// toolkit/text.cpp — typed-text entry: entering a text as if the operator had typed it.
#include "toolkit/text.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <string>
#include <vector>

#include "platform/gwl.h"
#include "store/cp.h"
#include "store/text.h"
#include "toolkit/services.h"
#include "toolkit/tpad.h"

// Enters a text as typed input by one of two routes. UIT_text_TypeMode sends 16-bit codes to the
// typed-text session; single-byte text goes there only when UIT_text_NeedsLayout picks out a
// character or a session is already running. Other text is converted, kept in TYPEDTEXT and
// echoed.
TypedText TYPEDTEXT;

namespace {

// Read at the first need and then kept, so a later change of the setting is not seen until
// UIT_text_Reset puts -1 back.
int highOption = -1;  // -1 not read yet

bool HighOption() {
    if (highOption < 0) {
        std::string v;
        highOption = GW_query_Setting(kHighCharactersSetting, v) == GW_OK && !v.empty() &&
                             std::toupper(static_cast<unsigned char>(v[0])) == kHighCharactersOn
                         ? 1
                         : 0;
    }
    return highOption == 1;
}

// The upper-half characters that need the session while the option is on.
bool HighNeedsLayout(int c) {
    static const int singles[] = {127, 158, 159, 169, 180, 182, 185, 192, 251, 252, 254, 255};
    for (int s : singles)
        if (c == s) return true;
    return (c >= 217 && c <= 224) || (c >= 226 && c <= 229) || (c >= 231 && c <= 240) ||
           (c >= 242 && c <= 245) || (c >= 247 && c <= 249);
}

// A 16-bit copy of n single bytes.
std::vector<std::uint8_t> Widen(const char* t, std::int32_t n) {
    // The n bytes sit at the front of a buffer of twice the size and are widened in place; the two
    // extra bytes stay 0 behind the last code.
    std::vector<std::uint8_t> w(static_cast<std::size_t>(2 * n + 2), 0);
    std::memcpy(w.data(), t, static_cast<std::size_t>(n));
    const std::int16_t count = static_cast<std::int16_t>(n);
    MS_text_ConvertDoubleByte(0, w.data(), count);
    return w;
}

}  // namespace

std::int16_t UIT_text_NeedsLayout(std::uint8_t c) {
    if (c <= 126) {
        if (c == '$' || c == '[' || c == '\\' || c == ']') return 0;
        return UIT_services().isMarkup(c) || c == '{' ? 1 : 0;
    }
    if (!HighOption()) return 1;
    return HighNeedsLayout(c) ? 1 : 0;
}

void UIT_text_Type(std::int32_t length, const char* text) {
    if (length < 1) return;
    UIT_text_TypeMode(length, text, 0);
}

// The length counts characters, so mode 1 reads 2 * n bytes from text. Longer input is cut to 256
// characters; a null text or another mode enters nothing.
void UIT_text_TypeMode(std::int32_t length, const void* text, std::int32_t mode) {
    const std::int32_t n = std::min(length, kTypedTextChars);
    if (n < 1 || mode < 0 || mode > 2 || !text) return;
    if (mode == 1) {
        std::vector<std::uint8_t> codes(static_cast<std::size_t>(2 * n + 2), 0);
        std::memcpy(codes.data(), text, static_cast<std::size_t>(2 * n));
        if (TPAD.doubleByte) {
            UIT_services().textSession(n, codes.data(), 1, 1);
            return;
        }
        // One code above 255 drops the whole text, since the conversion below leaves one byte for
        // each character.
        for (std::int32_t i = 0; i < n; ++i)
            if (codes[static_cast<std::size_t>(2 * i + 1)] != 0) return;  // needs two bytes
        const std::int16_t count = static_cast<std::int16_t>(n);
        MS_text_ConvertDoubleByte(1, codes.data(), count);
        UIT_services().textSession(n, codes.data(), 0, 1);
        return;
    }
    const auto* t = static_cast<const char*>(text);
    bool layout = false;
    // The scan stops at the first character that needs the session.
    for (std::int32_t i = 0; i < n && !layout; ++i) layout = UIT_text_NeedsLayout(static_cast<std::uint8_t>(t[i])) != 0;
    if (!layout && !UIT_services().textSessionActive()) {
        char copy[kTypedTextChars + 1] = {};
        std::memcpy(copy, t, static_cast<std::size_t>(n));
        std::int16_t error = 0;
        // The copy starts zeroed and has one byte more than the longest text, so the n + 1 bytes
        // copied below include a terminator.
        DWF_cp_Convert(0, 2, copy, n, error);
        std::memcpy(TYPEDTEXT.text, copy, static_cast<std::size_t>(n) + 1);
        UIT_services().echoTyped(1, n, copy);
        TYPEDTEXT.count = n;
        return;
    }
    if (TPAD.doubleByte) {
        std::vector<std::uint8_t> w = Widen(t, n);
        UIT_services().textSession(n, w.data(), 1, 1);
    } else {
        UIT_services().textSession(n, t, 0, 1);
    }
}

void UIT_text_Reset() {
    TYPEDTEXT = {};
    highOption = -1;
}

std::int32_t UIT_text_EqualNoCase(const char* a, const char* b) {
    if (a == nullptr || b == nullptr) return -1;
    const std::size_t n = std::strlen(a);
    if (std::strlen(b) != n) return -1;
    // Only A-Z are folded, independent of the locale; bytes above 127 must match exactly.
    const auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
    // Compared from the last character backwards.
    for (std::size_t i = n; i-- > 0;)
        if (lower(a[i]) != lower(b[i])) return -1;
    return 0;
}
