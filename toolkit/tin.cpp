// toolkit/tin.cpp — typed-text slots.
#include "toolkit/tin.h"

#include <algorithm>
#include <cstring>

#include "store/text.h"
#include "toolkit/services.h"

// Each slot holds one of two kinds of state, chosen when saving by whether a typed-text session is
// active: the session's codes with its panel, or the plain echo with its cursor. Restoring follows
// the kind stored in the slot, not what is running at that moment. It leaves the slot unchanged,
// so the same state can be put back again.
std::array<TypedTextSlot, kTypedTextSlots> TINSLOTS;

namespace {

bool validSlot(std::int32_t slot) { return slot >= 0 && slot < kTypedTextSlots; }

// Re-opens the text-input panel state of a session-kind slot.
void restorePanel(const TypedTextSlot& s) {
    // An empty session call comes first, then the key labels and the value word, and the panel is
    // opened last and only if it is not shown yet.
    if (s.panelOpen != 1) return;
    UIT_services().textSession(0, nullptr, 0, 0);
    UIT_tpad_RestoreKeyLabels(s.keyWords[0], s.keyWords[1], s.keyLabels.data());
    TPAD.value = s.value;
    if (!TPAD.shown) UIT_tpad_Open();
}

}  // namespace

std::int32_t UIT_tin_SaveSlot(std::int32_t slot) {
    if (!validSlot(slot)) return -1;
    TypedTextSlot& s = TINSLOTS[static_cast<std::size_t>(slot)];
    // Cleared first, so nothing of an earlier save remains and a key label shorter than its field
    // ends in a NUL.
    s = TypedTextSlot{};
    s.pending = UIT_services().getTextPending();
    if (UIT_services().textSessionActive()) {
        const TextPadLine& line = TPAD.line;
        // Two bytes go to each code, so the 512 bytes hold at most 256 codes, stored low byte
        // first: 0x263A becomes 3A 26.
        const int n = std::clamp(line.length, 0, kSlotTextBytes / 2);
        for (int i = 0; i < n; ++i) {
            s.text[static_cast<std::size_t>(2 * i)] = static_cast<std::uint8_t>(line.codes[i] & 0xff);
            s.text[static_cast<std::size_t>(2 * i + 1)] = static_cast<std::uint8_t>(line.codes[i] >> 8);
        }
        s.length = n;
        s.formFlag = TPAD.doubleByte;
        if (s.formFlag == 0) {
            // Held in the 8-bit form with the length the conversion gives.
            std::int16_t count = static_cast<std::int16_t>(n);
            MS_text_ConvertDoubleByte(1, s.text.data(), count);
            s.length = count;
        }
        s.kind = 1;
        s.panelOpen = TPAD.shown ? 1 : 0;
        s.value = TPAD.value;
        s.charsetOrValue = TPAD.charsetMode;
        s.firstOrCursor = TPAD.line.firstShown;
        const std::size_t name = std::min<std::size_t>(TPAD.fontName.size(), kPadKeyLabelBytes - 1);
        std::memcpy(s.keyLabels.data(), TPAD.fontName.data(), name);
        s.keyWords = {TPAD.fontNumber, TPAD.page};
        return 0;
    }
    s.kind = 0;
    char text[kSlotTextBytes + 1] = {};
    std::int32_t cursor = 0, value = 0, length = 0;
    // When the echo state cannot be had, the slot stays a valid empty echo: length 0, cursor 0.
    if (UIT_services().getEchoState(cursor, value, length, text) == 0) {
        s.length = std::clamp(length, 0, kSlotTextBytes);
        std::memcpy(s.text.data(), text, static_cast<std::size_t>(s.length));
        s.firstOrCursor = cursor;
        s.charsetOrValue = value;
    }
    return 0;
}

std::int32_t UIT_tin_RestoreSlot(std::int32_t slot) {
    if (!validSlot(slot)) return -1;
    const TypedTextSlot& s = TINSLOTS[static_cast<std::size_t>(slot)];
    UIT_services().setTextPending(s.pending);
    if (s.kind == 1) {
        // The panel comes back before its text. The value word is written again after the text has
        // gone in, so the slot's word is the one that stands.
        restorePanel(s);
        UIT_services().textSession(s.length, s.text.data(), s.formFlag != 0 ? 1 : 0, 1);
        TPAD.value = s.value;
        UIT_tpad_ShowPage(s.firstOrCursor);
        if (TPAD.charsetMode != s.charsetOrValue) UIT_tpad_SwitchCharset();
        return 0;
    }
    char text[kSlotTextBytes + 1] = {};
    // The local buffer is one byte longer than the slot's text and zeroed, so even a full 512-byte
    // text is terminated.
    std::memcpy(text, s.text.data(), static_cast<std::size_t>(std::clamp(s.length, 0, kSlotTextBytes)));
    UIT_services().setEchoText(s.firstOrCursor, s.charsetOrValue, s.length, text);
    UIT_services().echoReset();
    return 0;
}

std::int32_t UIT_tin_SlotValue(std::int32_t slot) {
    if (!validSlot(slot)) return -1;
    if (!UIT_services().textSessionActive()) return 0;
    // The word is 1 while the typed text is discarded and takes the slot's value only afterwards.
    // Without a session TPAD.value is left alone.
    TPAD.value = 1;
    UIT_services().resetTypedText();
    if (TPAD.shown) UIT_services().textSession(0, nullptr, 0, 0);
    TPAD.value = TINSLOTS[static_cast<std::size_t>(slot)].value;
    return 0;
}

void UIT_tin_Reset() { TINSLOTS = {}; }
