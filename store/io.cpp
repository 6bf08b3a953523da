// store/io.cpp — the single-file channel through which drawing files are read and written, and
// its recorded events.
#include "store/io.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <string>

#include "defaults/status.h"
#include "platform/path.h"
#include "store/rec.h"
#include "store/services.h"
#include "store/text.h"

namespace {
// Moves bytes over one shared descriptor and, separately, replays recorded events from
// RECORDER.fileHandle. The channel functions work on the descriptor left by MS_io_Open or
// MS_io_SetHandle and keep the size of the last transfer. On the event side,
// MS_io_ReadMarkedRecords reads a line, cuts it into fixed columns, puts substitution rows into
// the recorder and passes typed text on to MS_io_PlaceEventText. MS_io_PeekRecordedEvent uses the
// same line reader and then returns the file to its old position.
std::int32_t channelFd = 0;      // 0 = no file open, -1 after a failed open
std::int16_t lastCount = 0;      // bytes moved by the last read or write

// The name arrives as a character field of len characters; it is taken up to
// the first zero byte inside the field, and the caller's bytes stay as they are.
bool nativeName(const char* name, std::int16_t len, std::string& native) {
    if (!name || len <= 0) return false;
    std::string field(name, ::strnlen(name, static_cast<std::size_t>(len)));
    return PF_path_ToNative(field, native) == 0;
}
}  // namespace

void MS_io_SetHandle(std::int32_t fd) { channelFd = fd; }
std::int32_t MS_io_GetHandle() { return channelFd; }
std::int16_t MS_io_LastCount() { return lastCount; }

void MS_io_Reset() {
    channelFd = 0;
    lastCount = 0;
}

void MS_io_Open(const char* name, std::int16_t len, Status& status) {
    std::string native;
    int fd = -1;
    if (nativeName(name, len, native)) {
        fd = ::open(native.c_str(), O_RDWR | O_CLOEXEC);
        if (fd < 0) fd = ::open(native.c_str(), O_RDONLY | O_CLOEXEC);
    }
    // A failed open stores -1, not 0, so a later MS_io_Close still calls ::close and reports -1.
    channelFd = fd;
    status = fd < 0 ? -1 : 0;
}

void MS_io_CreateHidden(const char* name, std::int16_t len, Status& status) {
    std::string native;
    if (nativeName(name, len, native)) {
        // The mode applies only to a file that is new; an existing one is emptied and keeps its
        // permissions. O_NOFOLLOW makes the call fail when the last part of the path is a symbolic
        // link.
        int fd = ::open(native.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_CLOEXEC, 0600);
        // This write-only descriptor serves just to make the file; the channel gets its own from
        // MS_io_Open.
        if (fd >= 0) ::close(fd);
    }
    MS_io_Open(name, len, status);
}

void MS_io_Close(const char*, std::int16_t, Status& status) {
    status = 0;
    if (channelFd == 0) return;
    if (::close(channelFd) != 0) {
        status = -1;
        return;
    }
    channelFd = 0;
}

void MS_io_Write(const void* buf, std::int16_t n, Status& status) {
    // Cleared first, so an error return leaves 0 even when earlier passes of the loop moved bytes.
    lastCount = 0;
    if (n < 0) { status = -1; return; }
    std::size_t done = 0;
    const auto* p = static_cast<const char*>(buf);
    // The system may take fewer bytes than asked, so the loop goes on from where it stopped; an
    // interrupted call is simply repeated. With n 0 no call is made and the status is 0.
    while (done < static_cast<std::size_t>(n)) {
        ssize_t w = ::write(channelFd, p + done, static_cast<std::size_t>(n) - done);
        if (w < 0) {
            if (errno == EINTR) continue;
            status = -1;
            return;
        }
        if (w == 0) break;
        done += static_cast<std::size_t>(w);
    }
    lastCount = static_cast<std::int16_t>(done);
    status = done == static_cast<std::size_t>(n) ? 0 : 100;
}

void MS_io_Read(void* buf, std::int16_t n, Status& status) {
    lastCount = 0;
    if (n < 0) { status = -1; return; }
    std::size_t done = 0;
    auto* p = static_cast<char*>(buf);
    while (done < static_cast<std::size_t>(n)) {
        ssize_t r = ::read(channelFd, p + done, static_cast<std::size_t>(n) - done);
        if (r < 0) {
            if (errno == EINTR) continue;
            status = -1;
            return;
        }
        if (r == 0) break;
        done += static_cast<std::size_t>(r);
    }
    lastCount = static_cast<std::int16_t>(done);
    // The short count is packed into the status: 200 bytes where 512 were asked gives 300, and
    // nothing at all gives 100.
    status = done == static_cast<std::size_t>(n) ? 0 : static_cast<Status>(100 + done);
}

void MS_io_Seek(std::int16_t whence, std::int32_t offset, std::int32_t& pos, Status& status) {
    // An unknown whence becomes -1 and skips lseek, so the file position does not move.
    int how = whence == 0 ? SEEK_SET : whence == 1 ? SEEK_CUR : whence == 2 ? SEEK_END : -1;
    off_t at = how < 0 ? -1 : ::lseek(channelFd, offset, how);
    // Positions travel in 32 bits; a file larger than that cannot be addressed.
    if (at < 0 || at > INT32_MAX) {
        pos = -1;
        status = -1;
        return;
    }
    pos = static_cast<std::int32_t>(at);
    status = 0;
}

// --- Recorded events ---------------------------------------------------------------

namespace {

constexpr std::int16_t kKindText = 2, kCodeText = 13, kKindSubstitution = 8888, kKindEnd = 9999;
constexpr std::uint8_t kEndByte = 0x1A;
// Columns of a substitution row (0-based): name, first and second text.
constexpr std::size_t kRowName = 5, kRowText1 = 11, kRowText2 = 41, kRowTextChars = 30;

RecordedEvent recorded;
// The buffer must hold both the longest composed text and the longest two-byte text with its extra
// pair; the copies further down depend on it.
static_assert(sizeof recorded.text >= kComposedTextMax && sizeof recorded.text >= kRecordTextBytes + 2);

enum class Line { ok, end, bad };

// Reads byte by byte so that the descriptor always stands right behind the line; read-ahead would
// spoil the position that MS_io_PeekRecordedEvent saves and restores.
Line readLine(std::string& line) {
    line.clear();
    for (;;) {
        char c = 0;
        const ssize_t r = ::read(RECORDER.fileHandle, &c, 1);
        if (r < 0 && errno == EINTR) continue;
        if (r < 0) return Line::bad;
        // A last line without a newline still counts as a line; the end is reported on the next
        // call.
        if (r == 0) return line.empty() ? Line::end : Line::ok;
        if (c == '\n') return Line::ok;
        // The end byte counts only at the start of a line; further in, it is ordinary content.
        if (line.empty() && static_cast<std::uint8_t>(c) == kEndByte) return Line::end;
        if (line.size() >= static_cast<std::size_t>(kRecordLineBytes)) return Line::bad;
        line += c;
    }
}

// Blanks may stand before or after the digits, so "   12" and "12   " both give 12. A line too
// short for the field, other characters such as "12a", or a value like 40000 that exceeds 16 bits
// fails and leaves out as it was.
bool number(const std::string& line, std::size_t at, std::size_t width, std::int16_t& out) {
    if (line.size() < at + width) return false;
    const std::string f = line.substr(at, width);
    char* end = nullptr;
    const long v = std::strtol(f.c_str(), &end, 10);
    while (end && *end == ' ') ++end;
    if (!end || end == f.c_str() || *end != '\0' || v < INT16_MIN || v > INT16_MAX) return false;
    out = static_cast<std::int16_t>(v);
    return true;
}

int hexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return -1;
}

// The text part of a text line into recorded.text: single-byte texts with
// their \xHH escapes, two-byte texts as hexadecimal pairs. False when it
// does not hold the announced length or exceeds what a text event keeps.
bool decodeText(const std::string& line) {
    recorded.length = 0;
    const bool two = recorded.twoByte;
    // The extra character, one byte or a pair, leaves room for the leading '?'.
    const std::size_t limit = two ? kRecordTextBytes + 2 : kRecordTextChars + 1;
    // The text follows the keyword column, or in recordings of the earlier
    // layout a blank after the prefix.
    const bool keyword = line.size() > kRecordLinePrefix && line[kRecordLinePrefix] != ' ';
    const std::size_t first = kRecordLinePrefix + (keyword ? kRecordKeywordColumns : 1);
    // A line that stops before the text column is valid only when it announces a length of 0.
    if (line.size() < first) return recorded.value1 == 0;
    for (std::size_t i = first; i < line.size();) {
        int byte = 0;
        if (two || line[i] == '\\') {
            // Finds the first hex digit: at i for two-byte text, behind the \x otherwise. In \x41
            // the digits 4 and 1 give 4 * 16 + 1 = 65, and i moves on by four. A backslash without
            // x fails, so a literal one has to be recorded as \x5C.
            const std::size_t h = two ? i : i + 2;
            if (!two && (i + 1 >= line.size() || line[i + 1] != 'x')) return false;
            if (h + 1 >= line.size()) return false;
            const int hi = hexDigit(line[h]), lo = hexDigit(line[h + 1]);
            if (hi < 0 || lo < 0) return false;
            byte = hi * 16 + lo;
            i = h + 2;
        } else {
            byte = static_cast<std::uint8_t>(line[i++]);
        }
        if (static_cast<std::size_t>(recorded.length) >= limit) return false;
        recorded.text[recorded.length++] = static_cast<std::uint8_t>(byte);
    }
    // The announced length counts decoded bytes, so A\x42 must be announced as 2.
    return recorded.length == recorded.value1;
}

void copyField(char* dst, std::size_t n, const std::string& line, std::size_t at) {
    // Blanks go in first, so a short line leaves the rest of the field blank; no zero byte is
    // added.
    std::memset(dst, ' ', n);
    if (at < line.size()) std::memcpy(dst, line.data() + at, std::min(n, line.size() - at));
}

// The rows of a substitution block, appended to the recorder's entries.
bool readRows(int rows) {
    std::string line;
    for (int r = 0; r < rows; ++r) {
        std::int16_t seq = 0;
        if (readLine(line) != Line::ok || !number(line, 0, 5, seq)) return false;
        // A row without room is still taken from the file, otherwise the next event would be
        // looked for in the middle of the block.
        if (RECORDER.entryCount >= kRecorderEntries) {
            kvdtrdv_status_printf("Recording %s: more than %d substitution rows and entries; the row for "
                                  "line %d is not used\n",
                                  RECORDER.path.c_str(), kRecorderEntries, static_cast<int>(seq));
            continue;
        }
        RecorderEntry& e = RECORDER.entries[RECORDER.entryCount++];
        e = {};
        e.flag = 1;
        e.value = seq;
        copyField(e.name, 6, line, kRowName);
        copyField(e.text1, kRowTextChars, line, kRowText1);
        copyField(e.text2, kRowTextChars, line, kRowText2);
    }
    return true;
}

}  // namespace

// The reference is to shared storage that the next MS_io_ReadMarkedRecords overwrites; copy what
// must outlive it.
const RecordedEvent& MS_io_LastRecordedEvent() { return recorded; }

bool MS_io_PeekRecordedEvent(std::int16_t& kind, std::int16_t& code, std::int16_t& value1) {
    if (RECORDER.fileHandle <= 0) return false;
    // The position is needed to undo the reading; on a file that cannot seek, the peek gives up
    // before consuming anything.
    const off_t at = ::lseek(RECORDER.fileHandle, 0, SEEK_CUR);
    if (at < 0) return false;
    bool ok = false;
    std::string line;
    // A substitution block is its line and the rows it announces.
    for (int lines = 0; lines <= kRecorderEntries + 1; ++lines) {
        std::int16_t k = 0, c = 0, v = 0;
        if (readLine(line) != Line::ok || !number(line, 12, 5, k) || !number(line, 17, 5, c) ||
            !number(line, 22, 5, v))
            break;
        if (k == kKindSubstitution) {
            std::string row;
            bool rows = true;
            // The row count is clamped just as in the real read, so both agree on where the next
            // event begins. The rows are dropped here and the recorder's entries stay untouched.
            for (int r = 0; r < std::clamp<int>(v, 0, kRecorderEntries) && rows; ++r)
                rows = readLine(row) == Line::ok;
            if (!rows) break;
            continue;
        }
        if (k == kKindEnd) break;
        kind = k;
        code = c;
        value1 = v;
        ok = true;
        break;
    }
    ::lseek(RECORDER.fileHandle, at, SEEK_SET);
    return ok;
}

void MS_io_PlaceEventText(const std::uint8_t* text, std::int32_t n, bool twoByte) {
    const int width = twoByte ? 2 : 1;
    // n counts bytes, and an odd last byte of two-byte text is dropped: 5 bytes give 2 characters,
    // a blank at index 4 and a textLength of 3.
    const std::int32_t chars = std::clamp(n / width, 0, kEventTextChars);
    const auto bytes = static_cast<std::size_t>(chars * width);
    InputEvent& event = MS_services().inputEvent();
    std::memset(event.text, 0, sizeof event.text);
    if (bytes) std::memcpy(event.text, text, bytes);
    event.text[bytes] = ' ';
    event.textLength = chars + 1;
    event.textKind = twoByte ? 6 : 1;
    const std::span<std::uint8_t> copy = MS_services().inputTextCopy();
    std::fill(copy.begin(), copy.end(), std::uint8_t{0});
    // The copy may be smaller than the event's text, so it takes as much as fits, after being
    // cleared of older text.
    std::memcpy(copy.data(), event.text, std::min(bytes + 1, copy.size()));
}

void MS_io_ReadMarkedRecords(std::int16_t& kind, std::int16_t& code, std::int16_t& value1,
                             std::int16_t& value2, std::int16_t& end) {
    // Leaves every argument as it came, end included, so the caller has to preset end.
    if (RECORDER.fileHandle <= 0) return;
    std::string line;
    for (;;) {
        const Line got = readLine(line);
        if (got != Line::ok) {
            end = got == Line::end ? 1 : 2;
            return;
        }
        std::int16_t seq = 0;
        // Parsed into a local first, so a damaged line does not disturb the event kept from
        // before.
        RecordedEvent e;
        if (!number(line, 0, 5, seq) || !number(line, 12, 5, e.kind) || !number(line, 17, 5, e.code) ||
            !number(line, 22, 5, e.value1) || !number(line, 27, 5, e.value2)) {
            end = 2;
            return;
        }
        if (e.kind == kKindSubstitution) {
            if (!readRows(std::clamp<int>(e.value1, 0, kRecorderEntries))) {
                end = 2;
                return;
            }
            continue;
        }
        RECORDER.sequence = seq;
        recorded = e;
        // Must be set before decodeText, which reads the flag and value1 from recorded.
        recorded.twoByte = e.value2 == 1;
        kind = e.kind;
        code = e.code;
        value1 = e.value1;
        value2 = e.value2;
        // The outputs are already filled here and for a kind out of range, so the caller has to
        // look at end before using them.
        if (e.kind == kKindEnd) {
            end = 1;
            return;
        }
        if (e.kind < 0 || e.kind > 5) {
            end = 2;
            return;
        }
        if (e.kind == kKindText && e.code == kCodeText) {
            if (!decodeText(line)) {
                end = 2;
                return;
            }
            if (!recorded.twoByte) {
                char text[kComposedTextMax + 1] = {};
                std::memcpy(text, recorded.text, static_cast<std::size_t>(recorded.length));
                auto len = static_cast<std::int16_t>(recorded.length);
                // Composing may change the length, so len is read back and capped before the text
                // returns to recorded; two-byte text skips this step.
                MS_text_ComposeFields(len, text);
                recorded.length = std::min<std::int32_t>(len, kComposedTextMax);
                std::memcpy(recorded.text, text, static_cast<std::size_t>(recorded.length));
            }
            MS_io_PlaceEventText(recorded.text, recorded.length, recorded.twoByte);
        }
        end = 0;
        return;
    }
}
