// session/jrnl.cpp — journal records, their writing and replay, and the
// journal's files in the per-user work directory.
#include "session/jrnl.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <ctime>

#include "common/le.h"
#include "defaults/status.h"
#include "platform/gwl.h"
#include "platform/path.h"
#include "session/cmd.h"
#include "session/input.h"
#include "session/macro.h"
#include "session/sess.h"
#include "session/services.h"
#include "store/drawing.h"
#include "store/services.h"
#include "store/text.h"
#include "toolkit/key.h"

// Journals the session's input as small binary records and plays them back after an interruption.
// SES_jrnl_Record turns an event into at most one pending record in JOURNAL, which reaches the
// file when the next event, a sync or a close flushes it; the delay lets a pointing be dropped
// once it proves to have only chosen a menu entry or key. In replay, SES_jrnl_ReadEvent reads the
// same file record by record into RAWEVT or the key and command layers. When the records end,
// EndReplay turns recording back on and new records are appended to that file. One descriptor
// therefore serves both directions, and its file position matters at the switch.
JournalState JOURNAL;

namespace {

// Bytes after the type byte in a locator or select record: x, y, sub-kind and value, four each.
constexpr int kRecordPayload16 = 16;
// Limit for both directions: a longer text is cut when written, and a greater length found in
// replay is taken as damage.
constexpr int kTextMax = 512;

// Maps errno below -1000, so ENOENT (2) becomes -1002. SES_jrnl_Create relies on this range to
// tell a failed open from status 5, where no path could be formed.
Status SystemError(int e) { return static_cast<Status>(-e - 1000); }

// --- Work directory ---------------------------------------------------------------

// Opens name in the work directory without following a symbolic link.
int OpenInWorkDirectory(const char* name, int flags, std::string& path, Status& status) {
    // A negative length means that no path could be formed. Status 5 reports this without trying
    // to open anything, and callers then do not try the fallback name either.
    std::int16_t length = 0;
    SES_services().workFilePath(name, path, length);
    if (length < 0) {
        status = 5;
        return -1;
    }
    const int fd = ::open(path.c_str(), flags | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0) status = SystemError(errno);
    return fd;
}

// --- Writing ------------------------------------------------------------------------

bool WriteAll(int fd, const std::uint8_t* p, std::size_t n) {
    // write may take fewer bytes than asked, so the loop continues with the rest. An interrupted
    // call is repeated; a return of 0 counts as failure, otherwise the loop could spin for ever.
    while (n > 0) {
        const ssize_t w = ::write(fd, p, n);
        if (w < 0 && errno == EINTR) continue;
        if (w <= 0) return false;
        p += w;
        n -= static_cast<std::size_t>(w);
    }
    return true;
}

// Counts each lost record but prints only the first time; warned stays set until a journal is
// created or opened for replay, or the state is reset.
void ReportLoss(const char* what) {
    ++JOURNAL.lost;
    if (JOURNAL.warned) return;
    JOURNAL.warned = 1;
    kvdtrdv_status_printf("Input journal %s: records cannot be written (%s); the session goes on, "
                          "but its input can no longer be fully recovered\n",
                          JOURNAL.path.c_str(), what);
}

std::time_t (*copyClock)() = nullptr;

// The stamp of a journal copy line: the first ten characters of the file
// stamp (year, month counted from 00, day, hour, minute), as the drawing
// files' headers have it.
void CopyStamp(char out[10]) {
    const std::time_t now = copyClock ? copyClock() : std::time(nullptr);
    std::tm local{};
    ::localtime_r(&now, &local);
    char full[12];
    MS_text_FormatDateStampAt(full, 2, local);
    std::memcpy(out, full, 10);
}

// Which written records the copy file also receives.
bool CopyTakes(const std::uint8_t* rec) {
    // Offset 9 is the sub-kind, behind the type byte and two four-byte floats. Locator records
    // other than SUB_LOC_SECOND, pointer moves and key records stay out of the copy.
    switch (rec[0]) {
    case JRNL_LOCATOR: return le::s32(rec + 9) == SUB_LOC_SECOND;
    case JRNL_SELECT: {
        const std::int32_t sub = le::s32(rec + 9);
        return sub != SUB_SELECT_MOVE && sub != SUB_SELECT_OTHER;
    }
    case JRNL_TEXT:
    case JRNL_COMMAND:
    case JRNL_FKEY: return true;
    default: return false;
    }
}

// The journal comes first: a record that fails there is counted as lost and does not reach the
// copy either, so the copy holds no record that the journal lacks.
void WriteRecord(const std::uint8_t* rec, std::size_t n) {
    if (JOURNAL.fd < 0) {
        ReportLoss("the journal is not open");
        return;
    }
    if (!WriteAll(JOURNAL.fd, rec, n)) {
        // A write that returns 0 sets no errno, hence the fallback to ENOSPC for the message.
        ReportLoss(std::strerror(errno ? errno : ENOSPC));
        return;
    }
    ++JOURNAL.written;
    if (JOURNAL.copyFd >= 0 && CopyTakes(rec)) {
        char stamp[10];
        CopyStamp(stamp);
        // The copy is a second record only; its failures do not touch the journal.
        if (!WriteAll(JOURNAL.copyFd, reinterpret_cast<const std::uint8_t*>(stamp), 10) ||
            !WriteAll(JOURNAL.copyFd, rec, n)) {
            ::close(JOURNAL.copyFd);
            // With -1 later records skip the copy, while journaling goes on. copyTried stays set,
            // so SES_jrnl_OpenCopy does not open it again.
            JOURNAL.copyFd = -1;
            kvdtrdv_status_printf("Journal copy file cannot be written (%s); it is closed\n",
                                  std::strerror(errno ? errno : ENOSPC));
        }
    }
}

// The bytes must already be in JOURNAL.record; only length and flags are set here. held marks a
// pointing that a directly following command or function key discards.
void SetPending(std::size_t n, bool held) {
    JOURNAL.pendingLength = static_cast<std::int32_t>(n);
    JOURNAL.pending = 1;
    JOURNAL.held = held ? 1 : 0;
}

// Fixed layout: type at 0, x at 1, y at 5, sub-kind at 9, value at 13, 17 bytes in all. CopyTakes
// and SES_jrnl_ReadEvent depend on these offsets.
std::size_t BuildDevice(std::uint8_t* rec, std::uint8_t type, float x, float y, std::int32_t sub,
                        std::int32_t value) {
    rec[0] = type;
    le::putf32(rec + 1, x);
    le::putf32(rec + 5, y);
    le::put32(rec + 9, static_cast<std::uint32_t>(sub));
    le::put32(rec + 13, static_cast<std::uint32_t>(value));
    return 1 + kRecordPayload16;
}

// Stores a two-byte length and then the bytes without a terminator: "AB" gives 3 + 2 = 5 bytes, an
// empty text gives 3. Since n is cut to 512 first, the stored length matches what follows.
std::size_t BuildBytes(std::uint8_t* rec, std::uint8_t type, const char* bytes, std::size_t n) {
    n = std::min<std::size_t>(n, kTextMax);
    rec[0] = type;
    le::put16(rec + 1, static_cast<std::uint16_t>(n));
    if (n) std::memcpy(rec + 3, bytes, n);
    return 3 + n;
}

// Gives 3 bytes for one word and 5 for two; b is ignored when words is 1.
std::size_t BuildWords(std::uint8_t* rec, std::uint8_t type, std::int16_t a, std::int16_t b, int words) {
    rec[0] = type;
    le::put16(rec + 1, static_cast<std::uint16_t>(a));
    if (words == 2) le::put16(rec + 3, static_cast<std::uint16_t>(b));
    return static_cast<std::size_t>(1 + 2 * words);
}

// --- Reading --------------------------------------------------------------------------

enum class Read { ok, end, partial, bad };

// end means that nothing was left, partial that the file stopped midway. Inside a record both mean
// a cut record, because its type byte has already been read. For n = 0 it returns ok without
// reading, which suits an empty text.
Read ReadExact(std::uint8_t* p, std::size_t n) {
    std::size_t got = 0;
    while (got < n) {
        const ssize_t r = ::read(JOURNAL.fd, p + got, n - got);
        if (r < 0 && errno == EINTR) continue;
        if (r < 0) return Read::bad;
        if (r == 0) return got == 0 ? Read::end : Read::partial;
        got += static_cast<std::size_t>(r);
    }
    return Read::ok;
}

// The drawing the session works in, as the operator names it:
// "drawing ID in D:DIR,NAME", or the unnamed work drawing.
std::string CurrentDrawingText() {
    // Each entry field ends at a zero byte or at its full width, and trailing blanks are dropped.
    // A blank or zero drive leaves out the "D:" part.
    std::uint8_t e[kDrawingEntryBytes] = {};
    MS_services().currentEntry(e);
    auto field = [&](int offset, int width) {
        std::string t;
        for (int i = 0; i < width && e[offset + i] != 0; ++i) t += static_cast<char>(e[offset + i]);
        while (!t.empty() && t.back() == ' ') t.pop_back();
        return t;
    };
    std::string where;
    if (e[kEntryDriveOffset] != 0 && e[kEntryDriveOffset] != ' ') {
        where += static_cast<char>(e[kEntryDriveOffset]);
        where += ':';
    }
    where += field(kEntryDirectoryOffset, kEntryDirectoryChars) + "," + field(kEntryDirFileOffset, kEntryDirFileChars);
    // Only the location is put in capitals; the identifier keeps its case. The cast keeps negative
    // char values away from toupper, which is undefined for them.
    for (char& c : where) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    const std::string id = field(kEntryIdentifierOffset, kEntryIdentifierChars);
    return id.empty() ? "the unnamed work drawing of " + where : "drawing " + id + " of " + where;
}

// The end of the replayed journal: the session goes on recording into the
// same file, after its last whole record. A record cut short by the
// interruption (cut >= 0: where it starts) is cut off, so that the records
// appended now are read back as they were written.
void EndReplay(off_t cut = -1) {
    JOURNAL.recording = 1;
    SES_sess_Replaying = 0;
    kvdtrdv_status_printf("The interrupted session is replayed to the end of its journal %s: its work goes on "
                          "in %s.\n",
                          JOURNAL.path.c_str(), CurrentDrawingText().c_str());
    // The read position may lie beyond the cut. If a record starts at 120 and the file stops at
    // 128, the file is cut to 120 and the position moved from 128 back to 120; without the seek
    // the next write would leave eight zero bytes between records.
    if (JOURNAL.fd >= 0) {
        if (cut >= 0 && ::ftruncate(JOURNAL.fd, cut) != 0)
            kvdtrdv_status_printf("Input journal %s: a damaged last record cannot be cut off (%s)\n",
                                  JOURNAL.path.c_str(), std::strerror(errno));
        ::lseek(JOURNAL.fd, 0, SEEK_END);
    }
    if (InputMode < 0 || InputMode > 1) SES_macro_SkipPlayback();
}

}  // namespace

// --- Recording ----------------------------------------------------------------------

namespace {

// The test seam of the kill-and-recover tests: a live key event of the
// named key ends the process as a crash would, every record before it in
// the file.
void KillAtTestKey(const RawEvent* raw) {
    // Replayed keys do not count, so a recovery run with the variable still set is not ended by
    // keys from the journal.
    if (!raw || raw->kind != RAW_KEY || SES_sess_Replaying) return;
    const char* key = std::getenv("KVDRAFT_TEST_KILL_KEY");
    if (!key || !*key || std::strcmp(raw->key, key) != 0) return;
    SES_jrnl_WritePending();
    ::kill(::getpid(), SIGKILL);
}

}  // namespace

// The record of this event only becomes pending here; what goes to the file is the record of the
// event before it. The counters advance even while recording is off.
void SES_jrnl_Record(const RawEvent* raw, const std::int16_t& eventWord) {
    KillAtTestKey(raw);
    ++JOURNAL.records;
    JOURNAL.lastEventWord = eventWord;
    if (raw) {
        ++JOURNAL.withRaw;
        JOURNAL.lastRawKind = raw->kind;
    }
    // Recording is off during replay, which keeps replayed events from being written a second time
    // into the file they come from.
    if (!JOURNAL.recording) return;

    // Example: a select record is pending and held, then EV_COMMAND arrives. The 17-byte select is
    // dropped and the 3-byte command record takes its place, so replay runs the command without
    // repeating the pick.
    if (JOURNAL.pending && JOURNAL.held && (eventWord == EV_FKEY || eventWord == EV_COMMAND))
        JOURNAL.pending = 0;  // the pointing only chose the menu entry or key
    else
        SES_jrnl_WritePending();

    std::uint8_t* rec = JOURNAL.record;
    if (raw) {
        const bool manyButtons = SES_input_MouseButtons() > 2;
        const bool markLocator = raw->kind == RAW_DEVICE && raw->value == 3 && manyButtons &&
                                 (raw->subKind == SUB_LOC_PRESS || raw->subKind == SUB_LOC_SECOND ||
                                  raw->subKind == SUB_LOC_MOVE || raw->subKind == SUB_RELEASE);
        const bool markKey = raw->kind == RAW_KEY && std::strcmp(raw->key, kJournalMarkKey) == 0;
        if (markLocator || markKey) {
            // The mark bypasses the pending slot. The earlier record has been written or dropped
            // by now, so the mark lands ahead of whatever this event leaves pending.
            std::uint8_t mark[1 + kRecordPayload16];
            WriteRecord(mark, BuildDevice(mark, JRNL_LOCATOR, raw->x, raw->y, 1, 0));
        }
    }

    // The event word outranks the raw event: when a pointing or key produced a command or function
    // key, that result is recorded and not the input that led to it.
    if (eventWord == EV_COMMAND) {
        std::int32_t fn = 0;
        SES_cmd_GetCurrent(fn);
        SetPending(BuildWords(rec, JRNL_COMMAND, static_cast<std::int16_t>(fn), 0, 1), false);
    } else if (eventWord == EV_FKEY) {
        std::int16_t group = 0, number = 0;
        UIT_key_GetLast(group, number);
        SetPending(BuildWords(rec, JRNL_FKEY, group, number, 2), false);
    } else if (!raw) {
        return;
    } else if (raw->kind == RAW_TEXT) {
        // A negative length becomes 0 and one above 512 is cut, before the conversion to an
        // unsigned size.
        SetPending(BuildBytes(rec, JRNL_TEXT, raw->text,
                              static_cast<std::size_t>(std::clamp(raw->textLength, 0, kTextMax))),
                   false);
    } else if (raw->kind == RAW_KEY) {
        // strnlen bounds the scan, so a key that fills its field without a terminator is not read
        // past kRawKeyBytes.
        SetPending(BuildBytes(rec, JRNL_KEY, raw->key, strnlen(raw->key, kRawKeyBytes)), false);
    } else if (raw->kind == RAW_DEVICE) {
        switch (raw->subKind) {
        case SUB_LOC_PRESS:
        case SUB_LOC_SECOND:
        case SUB_LOC_MOVE:
        case SUB_RELEASE: {
            // The value that marks a menu choice depends on the button count. With three buttons,
            // value 5 is held and value 3 gets a mark instead; with two, value 3 is held and no
            // mark is written.
            const bool held = raw->value == (SES_input_MouseButtons() > 2 ? 5 : 3);
            SetPending(BuildDevice(rec, JRNL_LOCATOR, raw->x, raw->y, raw->subKind, raw->value), held);
            break;
        }
        case SUB_SELECT_MOVE:
        case SUB_SELECT_OTHER:
        case SUB_PICK:
        case SUB_KEY:
        case SUB_SELECT_RELEASE:
            SetPending(BuildDevice(rec, JRNL_SELECT, raw->x, raw->y, raw->subKind, raw->value), true);
            break;
        default: break;
        }
    }
}

void SES_jrnl_WritePending() {
    if (!JOURNAL.pending) return;
    // Cleared before the write, so a record that fails is counted as lost once and not tried
    // again.
    JOURNAL.pending = 0;
    JOURNAL.held = 0;
    WriteRecord(JOURNAL.record, static_cast<std::size_t>(JOURNAL.pendingLength));
}

// Writes at once and not through the pending slot, so SES_jrnl_ForgetPendingText cannot blank this
// text afterwards. A negative length is written as an empty text.
void SES_jrnl_RecordText(const char* text, std::int32_t length) {
    if (!JOURNAL.recording || !text) return;
    SES_jrnl_WritePending();  // records stay in the order of their events
    std::uint8_t rec[kJournalRecordBytes];
    WriteRecord(rec, BuildBytes(rec, JRNL_TEXT, text, static_cast<std::size_t>(std::max(length, 0))));
}

void SES_jrnl_ForgetPendingText() {
    // Works only until the next flush: it has to be called before another event, a sync or a close
    // writes the pending text to the file.
    if (!JOURNAL.pending || JOURNAL.record[0] != JRNL_TEXT) return;
    // The typed bytes go; the record stays, so a replay still delivers the
    // event, as an empty text.
    std::memset(JOURNAL.record + 1, 0, sizeof JOURNAL.record - 1);
    JOURNAL.pendingLength = static_cast<std::int32_t>(BuildBytes(JOURNAL.record, JRNL_TEXT, "", 0));
}

// Uses the function-key record type, so replay delivers the two words as group and number with
// EV_FKEY.
void SES_jrnl_RecordMark(std::int16_t word1, std::int16_t word2) {
    if (!JOURNAL.recording) return;
    SES_jrnl_WritePending();
    std::uint8_t rec[8];
    WriteRecord(rec, BuildWords(rec, JRNL_FKEY, word1, word2, 2));
}

// Drops a pending record unwritten. The open files, the recording flag and the loss count stay as
// they are.
void SES_jrnl_ResetState() {
    JOURNAL.pending = 0;
    JOURNAL.held = 0;
    JOURNAL.pendingLength = 0;
    JOURNAL.records = JOURNAL.withRaw = JOURNAL.written = 0;
    JOURNAL.lastEventWord = JOURNAL.lastRawKind = 0;
}

// --- Replay ------------------------------------------------------------------------

void SES_jrnl_ReadEvent(std::int16_t& count, std::int16_t& code, std::int32_t& value,
                        std::int16_t& eventWord) {
    if (!SES_sess_Replaying) return;
    if (JOURNAL.fd < 0) {
        EndReplay();
        return;
    }
    // Taken before the type byte, so cutting the file here removes a broken record whole. With the
    // type byte at 340 and only 9 of 16 payload bytes behind it, the file is cut back to 340.
    const off_t start = ::lseek(JOURNAL.fd, 0, SEEK_CUR);
    std::uint8_t type = 0;
    Read r = ReadExact(&type, 1);
    if (r != Read::ok) {
        EndReplay(r == Read::partial ? start : -1);
        return;
    }
    code = type;
    count = 0;
    std::uint8_t buf[kJournalRecordBytes] = {};
    switch (type) {
    case JRNL_LOCATOR:
    case JRNL_SELECT: {
        // A record that is too short is cut off, but after a read error the file is left uncut,
        // since its bytes may be sound.
        if (const Read rr = ReadExact(buf, kRecordPayload16); rr != Read::ok) {
            EndReplay(rr == Read::bad ? -1 : start);
            code = 0;
            return;
        }
        const float x = le::f32(buf), y = le::f32(buf + 4);
        const std::int32_t sub = le::s32(buf + 8);
        const std::int32_t v = le::s32(buf + 12);
        // The sub-kind is checked before RAWEVT is touched, so a rejected record leaves the
        // previous event's values in place. The payload has been consumed, and the next call
        // starts at the next record.
        const bool locatorSub = sub == SUB_LOC_PRESS || sub == SUB_LOC_SECOND ||
                                sub == SUB_LOC_MOVE || sub == SUB_RELEASE;
        const bool selectSub = sub >= SUB_SELECT_MOVE && sub <= SUB_SELECT_RELEASE && sub != SUB_LOC_PRESS;
        if ((type == JRNL_LOCATOR && !locatorSub) || (type == JRNL_SELECT && !selectSub)) {
            count = -2;  // a mark or a damaged record: nothing to replay
            return;
        }
        RAWEVT.x = x;
        RAWEVT.y = y;
        RAWEVT.subKind = sub;
        RAWEVT.value = v;
        value = v;
        // The replayed event is built from RAWEVT by the raw event reader;
        // the layer learns the position as well.
        if (GW_event_SetPosition(x, y) != GW_OK && type == JRNL_SELECT) count = -2;
        return;
    }
    case JRNL_TEXT:
    case JRNL_KEY: {
        std::uint8_t len[2];
        if (const Read rr = ReadExact(len, 2); rr != Read::ok) {
            EndReplay(rr == Read::bad ? -1 : start);
            code = 0;
            return;
        }
        const std::size_t n = le::u16(len);
        // BuildBytes writes no length above 512, so a value such as 600 means that the record
        // borders are lost. It is handled like a cut record: the replay ends and the file is cut
        // at start.
        const Read rt = n > static_cast<std::size_t>(kTextMax) ? Read::partial : ReadExact(buf, n);
        if (rt != Read::ok) {
            count = -2;
            EndReplay(rt == Read::bad ? -1 : start);
            return;
        }
        if (type == JRNL_TEXT) {
            std::memcpy(RAWEVT.text, buf, n);
            RAWEVT.text[n] = '\0';
            RAWEVT.textLength = static_cast<std::int32_t>(n);
            RAWEVT.textKind = 1;
        } else {
            // A key longer than the field is shortened, but all n bytes have been read, so the
            // file position stays on a record border. The key also goes to the layer through
            // GW_cmd_Send.
            const std::size_t k = std::min<std::size_t>(n, kRawKeyBytes);
            std::memcpy(RAWEVT.key, buf, k);
            RAWEVT.key[k] = '\0';
            GW_cmd_Send(std::string_view(RAWEVT.key, k));
        }
        return;
    }
    case JRNL_COMMAND: {
        if (const Read rr = ReadExact(buf, 2); rr != Read::ok) {
            EndReplay(rr == Read::bad ? -1 : start);
            code = 0;
            return;
        }
        std::int16_t word = 0;
        // EV_COMMAND is reported only if the selection succeeds and yields that word; otherwise
        // count is -1 and eventWord keeps its value.
        if (SES_services().selectCommand(le::s16(buf), &word) == 0 && word == EV_COMMAND) eventWord = EV_COMMAND;
        else count = -1;
        return;
    }
    case JRNL_FKEY: {
        if (const Read rr = ReadExact(buf, 4); rr != Read::ok) {
            EndReplay(rr == Read::bad ? -1 : start);
            code = 0;
            return;
        }
        // Restores the pair that SES_jrnl_Record took from UIT_key_GetLast, before the event word
        // announces it.
        UIT_key_SetLast(le::s16(buf), le::s16(buf + 2));
        eventWord = EV_FKEY;
        return;
    }
    default: count = -2; return;
    }
}

// --- Files ----------------------------------------------------------------------------

namespace {

std::string EndedMarkPath() {
    std::string p;
    std::int16_t length = 0;
    SES_services().workFilePath(kJournalEndedName, p, length);
    return length > 0 ? p : std::string();
}

void RemoveEndedMark() {
    const std::string p = EndedMarkPath();
    if (!p.empty()) ::unlink(p.c_str());
}

}  // namespace

// lstat does not follow links, so a symbolic link under the mark's name does not count as the
// mark.
std::int32_t SES_jrnl_Ended() {
    const std::string p = EndedMarkPath();
    struct stat st {};
    return !p.empty() && ::lstat(p.c_str(), &st) == 0 && S_ISREG(st.st_mode) ? 1 : 0;
}

void SES_jrnl_RemoveEndedMark() { RemoveEndedMark(); }

void SES_jrnl_Create(Status& status) {
    // Closing first flushes the old journal's pending record into the old file and leaves
    // recording off, which is the state that remains if neither name can be opened.
    SES_jrnl_Close();
    std::string path;
    // O_TRUNC discards the records of an earlier session, so a journal that is to be recovered
    // must go through SES_jrnl_OpenReplay instead. Read access is needed as well as write.
    const int flags = O_RDWR | O_CREAT | O_TRUNC;
    int fd = OpenInWorkDirectory(kJournalName, flags, path, status);
    if (fd < 0 && status < -1000)  // the directory is sound, the name is not usable
        fd = OpenInWorkDirectory(kJournalFallbackName, flags, path, status);
    if (fd < 0) {
        kvdtrdv_status_printf("Input journal cannot be created in the work directory (status %d); "
                              "this session's input is not journaled\n",
                              static_cast<int>(status));
        return;
    }
    JOURNAL.fd = fd;
    JOURNAL.path = path;
    JOURNAL.recording = 1;
    JOURNAL.warned = 0;
    JOURNAL.lost = 0;
    JOURNAL.pending = 0;
    JOURNAL.held = 0;
    status = 0;
    // A session runs in this journal now: should it not end, the journal is
    // a session to recover.
    RemoveEndedMark();
}

// Looks under both names, since SES_jrnl_Create may have used the fallback. It tests only for a
// regular file; opening it can still fail.
std::int32_t SES_jrnl_Exists() {
    struct stat st {};
    for (const char* name : {kJournalName, kJournalFallbackName}) {
        std::string p;
        std::int16_t length = 0;
        SES_services().workFilePath(name, p, length);
        if (length > 0 && ::lstat(p.c_str(), &st) == 0 && S_ISREG(st.st_mode)) return 1;
    }
    return 0;
}

void SES_jrnl_OpenReplay(Status& status) {
    SES_jrnl_Close();
    std::string path;
    // Opened for writing too, because EndReplay goes on recording through this descriptor. Without
    // O_CREAT and O_TRUNC a missing journal is an error and an existing one keeps its records.
    int fd = OpenInWorkDirectory(kJournalName, O_RDWR, path, status);
    if (fd < 0 && status != 5) fd = OpenInWorkDirectory(kJournalFallbackName, O_RDWR, path, status);
    if (fd < 0) {
        // Every failure other than 5 is reported as 2, whatever errno was.
        if (status != 5) status = 2;
        return;
    }
    JOURNAL.fd = fd;
    JOURNAL.path = path;
    JOURNAL.recording = 0;
    JOURNAL.warned = 0;
    JOURNAL.pending = 0;
    SES_sess_Replaying = 1;
    status = 0;
}

void SES_jrnl_Sync() {
    SES_jrnl_WritePending();
    // The pending record is written first so that fsync covers it. EINVAL means that the
    // descriptor does not support syncing, which is not counted as a loss.
    if (JOURNAL.fd >= 0 && ::fsync(JOURNAL.fd) != 0 && errno != EINVAL) ReportLoss(std::strerror(errno));
}

void SES_jrnl_Close() {
    // Must come before the closes: the flush needs the journal's descriptor and may also write to
    // the copy.
    SES_jrnl_WritePending();
    if (JOURNAL.fd >= 0) ::close(JOURNAL.fd);
    JOURNAL.fd = -1;
    if (JOURNAL.copyFd >= 0) ::close(JOURNAL.copyFd);
    JOURNAL.copyFd = -1;
    JOURNAL.recording = 0;
}

// Deletes the journal under both names and the ended mark. The copy is closed but its file is
// kept.
void SES_jrnl_Remove() {
    SES_jrnl_Close();
    RemoveEndedMark();
    for (const char* name : {kJournalName, kJournalFallbackName}) {
        std::string p;
        std::int16_t length = 0;
        SES_services().workFilePath(name, p, length);
        if (length > 0) ::unlink(p.c_str());
    }
}

void SES_jrnl_OpenCopy() {
    // One attempt only, even if it fails. Because SES_jrnl_Create and SES_jrnl_OpenReplay close
    // the copy, this has to be called after them.
    if (JOURNAL.copyTried) return;
    JOURNAL.copyTried = 1;
    std::string name;
    if (GW_query_JournalCopyName(name) != GW_OK || name.empty()) return;
    Status status = 0;
    std::string path;
    // O_APPEND without O_TRUNC: new lines go behind those already in the copy file.
    const int flags = O_WRONLY | O_APPEND | O_CREAT;
    int fd = -1;
    // The length decides: "ABC" with three characters is not used as a path and selects
    // kJournalCopyName in the work directory, while a name of four or more is converted and opened
    // where it points.
    if (name.size() > 3) {
        if (PF_path_ToNative(name, path) != 0) {
            kvdtrdv_status_printf("Journal copy file %s: no such drive or path\n", name.c_str());
            return;
        }
        fd = ::open(path.c_str(), flags | O_NOFOLLOW | O_CLOEXEC, 0600);
        if (fd < 0) status = SystemError(errno);
    } else {
        fd = OpenInWorkDirectory(kJournalCopyName, flags, path, status);
    }
    if (fd < 0) {
        kvdtrdv_status_printf("Journal copy file %s cannot be opened (status %d)\n", path.c_str(),
                              static_cast<int>(status));
        return;
    }
    JOURNAL.copyFd = fd;
}

std::int16_t SES_jrnl_IsRecording() { return JOURNAL.recording; }

// Switching off does not drop a pending record; the next flush still writes it. Switching on
// without an open journal makes each record count as lost.
void SES_jrnl_SetRecording(std::int16_t on) { JOURNAL.recording = on ? 1 : 0; }

// Affects only the stamps in the copy file; null restores the system time.
void SES_jrnl_SetClock(std::time_t (*now)()) { copyClock = now; }

// Unlike SES_jrnl_Close it discards a pending record, and it clears copyTried, so the copy can be
// opened again. The clock and SES_sess_Replaying are not part of JOURNAL and keep their values.
void SES_jrnl_Reset() {
    if (JOURNAL.fd >= 0) ::close(JOURNAL.fd);
    if (JOURNAL.copyFd >= 0) ::close(JOURNAL.copyFd);
    JOURNAL = {};
}
