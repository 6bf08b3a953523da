// commands/construct/rec.cpp — the command recording's record lines: the record buffer, key
// macros and the keyword and field writers.
#include "commands/construct/rec.h"

#include <algorithm>
#include <cstring>

#include "commands/construct/file.h"
#include "session/msg.h"
#include "store/text.h"

// Builds the recording's lines in the shared RECORDLINES buffer and sends them to the open
// recording file. CON_rec_WriteRecordLine picks a keyword and a field writer from the record kind
// and code; the keyword has to be in place first, because the writers send the head columns just
// as they stand. A command record also marks the key macros as due, and a later
// CON_rec_WriteKeyMacros fills the head itself and sends each macro back through the same
// dispatcher.
RecordLineBlock RECORDLINES;

// Only the block is cleared: handle returns to -1, but no file is closed here.
void CON_rec_Reset() { RECORDLINES = {}; }

namespace {

Status Write(const void* p, std::int32_t n) {
    Status st = 0;
    CON_file_WriteChecked(RECORDLINES.handle, p, n, st);
    return st;
}

void PutKeyword(int index) {
    char* k = RECORDLINES.buffer + 32;
    // Blanks first, or the tail of a longer keyword from the line before would stay behind a short
    // one such as END.
    std::fill(k, k + kRecordKeywordChars, ' ');
    const char* word = kRecordKeywords[index];
    std::memcpy(k, word, std::min<std::size_t>(std::strlen(word), kRecordKeywordChars));
}

// Columns 49.. : text of n characters, then the terminator; the line is
// written whole.
Status WriteFields(const char* text, int n) {
    char* f = RECORDLINES.buffer + kRecordHeadChars;
    // 62 - 48 - 2 leaves 12 characters, so a 12-character command name fills the buffer exactly.
    const int room = kRecordBufferChars - kRecordHeadChars - kRecordTerminatorChars;
    n = std::clamp(n, 0, room);
    std::memcpy(f, text, static_cast<std::size_t>(n));
    std::memcpy(f + n, kRecordTerminator, kRecordTerminatorChars);
    return Write(RECORDLINES.buffer, kRecordHeadChars + n + kRecordTerminatorChars);
}

// The head, a text of any length and the terminator.
Status WriteHeadAndText(const char* text, std::int32_t n) {
    Status st = Write(RECORDLINES.buffer, kRecordHeadChars);
    // The text goes straight to the file, since a macro of up to 101 characters would not fit the
    // buffer's field columns.
    if (st == 0 && n > 0) st = Write(text, n);
    if (st == 0) st = Write(kRecordTerminator, kRecordTerminatorChars);
    return st;
}

Status WriteTypedText() {
    Status st = Write(RECORDLINES.buffer, kRecordHeadChars);
    const std::string& t = RECORDLINES.text;
    std::size_t pos = 0;
    // With 701 characters stored, end mark included, two pieces of 300 go out with the
    // continuation mark and the last line gets 100. Continued lines carry no head.
    while (st == 0 && t.size() - pos > static_cast<std::size_t>(kRecordTextPiece)) {
        st = Write(t.data() + pos, kRecordTextPiece);
        if (st == 0) st = Write(kRecordContinuation, kRecordContinuationChars);
        if (st == 0) st = Write(kRecordTerminator, kRecordTerminatorChars);
        pos += kRecordTextPiece;
    }
    if (st != 0) return st;
    // The rest but the text's end mark.
    const std::size_t rest = t.size() - pos;
    // The test also covers an empty text, where rest - 1 would wrap round; then just the
    // terminator follows.
    if (rest > 1) st = Write(t.data() + pos, static_cast<std::int32_t>(rest - 1));
    if (st == 0) st = Write(kRecordTerminator, kRecordTerminatorChars);
    return st;
}

Status WriteKeyMacroText(std::int16_t key, Status status) {
    if (RECORDLINES.state != -2 && !(RECORDLINES.flags & kRecordFlagKeyRecords)) return status;
    for (const KeyMacro& m : RECORDLINES.macros) {
        // Key 0 marks an empty slot and so never matches.
        if (m.key != key || key == 0) continue;
        PutKeyword(1);
        return WriteHeadAndText(m.text, std::clamp<std::int32_t>(m.length, 0, kKeyMacroTextChars));
    }
    return status;
}

}  // namespace

// Repeats the case order of CON_rec_WriteRecordLine, so a change to one chain needs the same
// change in the other. Codes 28 and 32 are also below 512 and must be tested before the general
// command case.
const char* CON_rec_Keyword(std::int16_t kind, std::int16_t code) {
    int index = -1;
    if ((kind == 4 && (code == 28 || code == 2000)) || (kind == 0 && code == 1)) index = 5;
    else if (kind == 4 && code == 32) index = 2;
    else if (kind == 4 && code == 521) index = 4;
    else if (kind == 4 && code < 512) index = 0;
    else if (kind == 2) index = 4;
    else if (kind == 3) index = code == 0 ? 1 : 3;
    else if (kind == 9999) index = 6;
    return index < 0 ? nullptr : kRecordKeywords[index];
}

void CON_rec_WriteRecordLine(std::int16_t kind, std::int16_t code, std::int16_t key, Status& status) {
    if ((kind == 4 && (code == 28 || code == 2000)) || (kind == 0 && code == 1)) {
        PutKeyword(5);
        status = WriteFields("", 0);
    } else if (kind == 4 && code == 32) {
        PutKeyword(2);
        status = WriteFields("", 0);
    } else if (kind == 4 && code == 521) {
        PutKeyword(4);
        status = WriteFields(kRecordPauseField, 5);
    } else if (kind == 4 && code < 512) {
        // The command's name: the first 12 characters of its message.
        PutKeyword(0);
        const auto n = static_cast<std::int16_t>(code + 100);
        SES_msg_Show(n);
        char text[100] = {};
        std::int16_t slot = 0, position = 0, line = 0, length = 0, st = 0;
        SES_msg_ReadFieldMessage(n, slot, position, line, length, text, st);
        char name[12];
        // If the message cannot be read, the name stays 12 blanks and the line keeps its length.
        std::fill(std::begin(name), std::end(name), ' ');
        if (st == 0) std::memcpy(name, text, static_cast<std::size_t>(std::clamp<int>(length, 0, 12)));
        status = WriteFields(name, 12);
        RECORDLINES.flags |= kRecordFlagMacrosDue;
    } else if (kind == 2) {
        PutKeyword(4);
        status = WriteTypedText();
    } else if (kind == 3 && code == 0) {
        // Passes the incoming status along, because nothing may be written for this key.
        status = WriteKeyMacroText(key, status);
    } else if (kind == 3) {
        PutKeyword(3);
        status = WriteFields("", 0);
    } else if (kind == 9999) {
        PutKeyword(6);
        status = WriteFields("", 0);
    }
}

void CON_rec_WriteKeyMacros() {
    // Without an open file the due flag stays set, so a later call can still write the macros.
    if (RECORDLINES.handle < 0 || !(RECORDLINES.flags & kRecordFlagMacrosDue)) return;
    for (const KeyMacro& m : RECORDLINES.macros) {
        if (m.key == 0 || m.length == 0) continue;
        char* b = RECORDLINES.buffer;
        // 12 blanks and four five-column numbers fill columns 1-32, replacing what the recorder
        // left there.
        std::fill(b, b + 12, ' ');
        MS_text_FormatInt5(3, b + 12);
        MS_text_FormatInt5(0, b + 17);
        MS_text_FormatInt5(m.key, b + 22);
        MS_text_FormatInt5(m.length, b + 27);
        Status st = 0;
        CON_rec_WriteRecordLine(3, 0, m.key, st);
    }
    RECORDLINES.flags &= static_cast<std::uint16_t>(~kRecordFlagMacrosDue);
}
