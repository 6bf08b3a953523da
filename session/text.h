// session/text.h — typed text: the text of the current text event as
// commands read it, the markup normaliser, the typed-text session that joins
// the operator's typing with the text-input panel (toolkit/tpad.h), and
// merging and editing of texts.
//
// Markup codes (display/text.h) switch a text element's modes and pair up
// into constructs. Before a command sees a text, every construct that is
// opened is closed, separator codes (21) follow the codes that need them and
// stray separators are dropped; a code after a '\' is kept uninterpreted.
// Closing codes the operator typed (22, 26, 31, ...) are kept as they are.
//
// Forms of a text: 0 single bytes in code page 0, 1 16-bit codes (low byte
// first), 2 single bytes in code page 2, -1 another event kind (read as 2).
#pragma once

#include <cstdint>

#include "common/types.h"

inline constexpr int kTypedTextBytes = 512;  // what callers of SES_text_GetTyped hold
inline constexpr int kMarkupPositions = 256;
inline constexpr int kQuotedTextLimit = 78;   // a text with a value put in stays within this
inline constexpr std::uint16_t kMarkupSeparator = 21;

// The typed-text session.
struct TypedTextSession {
    std::int32_t active = 0;
    std::int32_t doubleByte = 0;  // the double-byte flag of the text the session started with
};
extern TypedTextSession TYPEDSESSION;
// The mode the typed-text session is handed: the dimensioning command sets
// it to 1 while it runs.
extern std::int16_t TypedTextMode;

// The event's text in code page 0 single bytes when possible, else as 16-bit
// codes (2 bytes per character, TEXTSTATE.doubleByte set); at most 512
// bytes are written. length: characters.
void SES_text_GetTyped(std::int16_t& length, std::uint8_t* text);
// Brings the event's text (the copy INPTEXT) into normal form in place;
// length and form of the result; work receives the text (512 bytes).
void SES_text_NormalizeEvent(std::int16_t& length, std::uint8_t* work, std::int16_t& kind);
// The markup normaliser over n codes (at most 256 come out; texts hold 256).
void SES_text_NormalizeMarkup8(std::int16_t& length, std::uint8_t* text);
void SES_text_NormalizeMarkup16(std::int16_t& length, std::uint16_t* codes);

// op 1 starts the typed-text session with an initial text (length 0: none),
// op 0 ends it; double-byte flag 0 or 1 (other values do nothing).
void SES_text_Session(std::int32_t length, const void* text, std::int32_t doubleByte, std::int32_t op);
std::int32_t SES_text_SessionActive();
// Shows or hides the text-input panel with its session.
void SES_text_Toggle();

// Puts n characters of source into the destination (256 characters of its
// width: 512 bytes when it is or becomes 16-bit) at the cursor: insert 1,
// overwrite 0. Texts stay within 256 characters; an insertion never cuts
// more than it must.
void SES_text_Merge(std::int32_t insert, const void* source, std::int32_t sourceForm, std::int32_t n,
                    void* destination, std::int32_t& destinationForm, std::int32_t& length,
                    std::int32_t& cursor);
// The text of a text element; a single blank or '$' counts as empty. text
// holds 512 bytes.
void SES_text_GetElementText(const ElementHandle& h, std::int16_t& length, std::int16_t& doubleByte,
                             std::uint8_t* text);
// Puts the text of a text element into the typed text for editing; the text
// as it stands afterwards (form 1 16-bit, 0 single bytes; 512 bytes).
void SES_text_Edit(const ElementHandle& h, std::int16_t& form, std::int16_t& length, std::uint8_t* text);

// Forgets the session and the panel (tests).
void SES_text_Reset();
