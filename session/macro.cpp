// session/macro.cpp — the command recorder: its operations, the writing of
// recording lines, and playback from a recording file.
#include "session/macro.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>

#include "common/le.h"
#include "defaults/record.h"
#include "defaults/status.h"
#include "platform/gwl.h"
#include "platform/path.h"
#include "session/cmd.h"
#include "session/file.h"
#include "session/input.h"
#include "session/msg.h"
#include "session/pick.h"
#include "session/services.h"
#include "store/adim.h"
#include "store/elem.h"
#include "store/input.h"
#include "store/io.h"
#include "store/msg.h"
#include "store/rec.h"
#include "store/tol.h"
#include "toolkit/key.h"
#include "toolkit/loc.h"

namespace {

constexpr int kHeaderLineBytes = 30;
constexpr const char* kHeaderTitle = "COMMAND RECORDING";
constexpr long kCountOffset = 2 * kHeaderLineBytes;  // line 3: the count of event lines
constexpr std::uint8_t kEndByte = 0x1A;
// A saved recording's header and marker lines are looked through this far.
constexpr std::size_t kLibraryLineBytes = 520;
constexpr std::size_t kLibraryStampEnd = 60;
constexpr int kMarkerIndex = 8888;  // the record type of the marker index line
constexpr std::int16_t kKindText = 2, kKindLocator = 3, kKindOther = 4;
constexpr std::int16_t kKindEnd = 9999;
constexpr std::int16_t kCodeText = 13, kCodeKey = 0, kCodeAskedLocator = 1;
constexpr std::int16_t kCodePick = 28, kCodeNoData = 32, kCodePauseMark = 521, kCodePickOne = 2000;
constexpr std::int16_t kNothing = 99;

// The event read last from the recording file.
struct PlayedEvent {
    std::int16_t kind = 0, code = 0, value1 = 0, value2 = 0;
    std::uint8_t text[kRecordTextBytes + 2] = {};  // the text, a '?' in front included
    std::int32_t length = 0;                      // bytes in text
    bool twoByte = false;
} played;

// In a step playback the event read is kept while the playback pauses, and
// given when the operator resumes.
bool stepHeld = false;

bool Quiet() { return InputMode <= -4 && InputMode >= -5; }

void Msg(std::int16_t n) {
    if (InputMode <= -4) return;
    SES_msg_Show(n);
}

void Indicators(bool recording, bool playback) {
    RECORDER.indicator = static_cast<std::uint16_t>((recording ? kIndicatorRecording : 0) |
                                                    (playback ? kIndicatorPlayback : 0));
}

bool StepPlayback() { return RECORDER.step == -1 || RECORDER.step == -2; }

// A step playback that records (step -2) keeps the recording open in
// savedHandle while it reads the played file through fileHandle; the lines
// it writes are numbered by recordedSequence, RECORDER.sequence counting the
// lines read.
std::int16_t recordedSequence = 0;

bool KeepsRecording() { return RECORDER.step == 1 || RECORDER.step == -2; }

std::int16_t RecordingHandle() { return RECORDER.step == -2 ? RECORDER.savedHandle : RECORDER.fileHandle; }

// Back from a step playback that recorded to its recording.
void ResumeKeptRecording() {
    RECORDER.fileHandle = RECORDER.savedHandle;
    RECORDER.sequence = recordedSequence;
    RECORDER.step = 0;
}

// Drops the entries with a flag: the substitution rows read from a played
// recording, which name the lines of that recording only.
void DropFlaggedEntries() {
    int kept = 0;
    for (int i = 0; i < std::min<int>(RECORDER.entryCount, kRecorderEntries); ++i)
        if (RECORDER.entries[i].flag == 0) RECORDER.entries[kept++] = RECORDER.entries[i];
    RECORDER.entryCount = static_cast<std::int16_t>(kept);
}

// Closes the file being read or written; the recording a step playback
// records into stays open.
void CloseRecording() {
    if (RECORDER.fileHandle > 0 && !(KeepsRecording() && RECORDER.fileHandle == RECORDER.savedHandle)) {
        Status s = 0;
        SES_file_CloseHandle(RECORDER.fileHandle, s);
    }
    RECORDER.fileHandle = 0;
}

// Closes the recording a step playback records into (when it is not the
// file being read) and ends the step mode.
void CloseKeptRecording() {
    if (KeepsRecording() && RECORDER.savedHandle > 0 && RECORDER.savedHandle != RECORDER.fileHandle) {
        Status s = 0;
        std::int16_t kept = RECORDER.savedHandle;
        SES_file_CloseHandle(kept, s);
    }
    RECORDER.savedHandle = 0;
    RECORDER.step = 0;
}

// --- Writing -------------------------------------------------------------------

Status WriteBytes(const void* p, std::size_t n) {
    Status st = 0;
    const auto count = static_cast<std::int32_t>(std::min<std::size_t>(n, INT32_MAX));
    SES_services().writeChecked(RecordingHandle(), p, count, st);
    return st;
}

void ReportWrite(Status s) {
    if (s == 0 || RECORDER.writeFailures++ > 0) return;
    kvdtrdv_status_printf("Recording file %s: a line cannot be written (status %d); the recording "
                          "is incomplete\n",
                          RECORDER.path.c_str(), static_cast<int>(s));
}

std::string Field5(int v) {
    char b[16];
    std::snprintf(b, sizeof b, "%5d", std::clamp(v, -9999, 99999));
    return b;
}

// The text part of a line: single-byte texts as they stand with control
// bytes escaped (a line must stay one line), two-byte texts in hexadecimal.
void AppendText(std::string& line, const std::uint8_t* text, std::int32_t n, bool twoByte) {
    static const char hex[] = "0123456789ABCDEF";
    for (std::int32_t i = 0; i < n; ++i) {
        const std::uint8_t c = text[i];
        if (twoByte) {
            line += hex[c >> 4];
            line += hex[c & 15];
        } else if (c < 0x20 || c == 0x7F || c == '\\') {
            line += "\\x";
            line += hex[c >> 4];
            line += hex[c & 15];
        } else {
            line += static_cast<char>(c);
        }
    }
}

Status WriteHeader() {
    char title[kHeaderLineBytes + 1], stamp[kHeaderLineBytes + 1];
    std::snprintf(title, sizeof title, "%-29s\n", kHeaderTitle);
    const std::time_t now = std::time(nullptr);
    std::tm tm{};
    ::localtime_r(&now, &tm);
    std::memset(stamp, ' ', sizeof stamp);
    const std::size_t n = std::strftime(stamp, 21, "%Y-%m-%d %H:%M:%S", &tm);
    if (n < 20) stamp[n] = ' ';
    stamp[kHeaderLineBytes - 1] = '\n';
    Status s = WriteBytes(title, kHeaderLineBytes);
    if (s == 0) s = WriteBytes(stamp, kHeaderLineBytes);
    if (s == 0) s = WriteBytes("00000 entries\n", 14);
    return s;
}

// --- Entries ---------------------------------------------------------------------

// The entry name a typed text carries after the marker: up to 6
// characters, letters upper-cased; empty when the text has no marker.
std::string EntryName(const std::uint8_t* text, std::int32_t n) {
    const auto* end = text + n;
    const auto* m = std::find(text, end, static_cast<std::uint8_t>(kRecorderEntryMarker));
    std::string name;
    if (m == end) return name;
    for (const auto* p = m + 1; p < end && name.size() < 6 && *p > ' '; ++p)
        name += static_cast<char>(std::toupper(*p));
    return name.empty() ? std::string(1, kRecorderEntryMarker) : name;
}

// False when an entry of that name exists already (the text is not recorded).
bool AddEntry(const std::string& name) {
    for (int i = 0; i < RECORDER.entryCount; ++i)
        if (name == RECORDER.entries[i].name) return false;
    if (RECORDER.entryCount >= kRecorderEntries) {
        kvdtrdv_status_printf("Recording: more than %d entries; entry %s is not kept\n", kRecorderEntries,
                              name.c_str());
        return true;
    }
    RecorderEntry& e = RECORDER.entries[RECORDER.entryCount++];
    e = {};
    std::memcpy(e.name, name.data(), std::min(name.size(), sizeof e.name - 1));
    e.value = RECORDER.sequence + 1;
    return true;
}

// --- Reading -----------------------------------------------------------------------

// One line of at most bound bytes, without its line feed. False at the end
// of the file, at the end byte, or for a line over the bound (then bad).
bool ReadLine(std::string& line, std::size_t bound, bool& bad) {
    line.clear();
    bad = false;
    for (;;) {
        char c = 0;
        const ssize_t r = ::read(RECORDER.fileHandle, &c, 1);
        if (r < 0 && errno == EINTR) continue;
        if (r < 0) {
            bad = true;
            return false;
        }
        if (r == 0) return !line.empty();
        if (c == '\n') return true;
        if (line.empty() && static_cast<std::uint8_t>(c) == kEndByte) return false;
        if (line.size() >= bound) {
            bad = true;
            return false;
        }
        line += c;
    }
}

// The text of a played text event into RAWEVT and, bounded by its capacity,
// into INPEVT and its copy.
void PlaceText() {
    const bool two = played.twoByte;
    const std::int32_t n = std::min(played.length, kRawTextBytes);
    std::memcpy(RAWEVT.text, played.text, static_cast<std::size_t>(n));
    RAWEVT.text[n] = '\0';
    RAWEVT.textLength = n;
    RAWEVT.textKind = two ? 6 : 1;
    MS_io_PlaceEventText(played.text, n, two);
}

// The next event line (substitution blocks are applied by the reader).
// False at the end of the recording (ok) or on a line that cannot be read (bad).
bool ReadEventLine(bool& bad) {
    bad = false;
    std::int16_t kind = 0, code = 0, value1 = 0, value2 = 0, end = 0;
    MS_io_ReadMarkedRecords(kind, code, value1, value2, end);
    if (end != 0) {
        bad = end == 2;
        return false;
    }
    const RecordedEvent& e = MS_io_LastRecordedEvent();
    played = PlayedEvent{};
    played.kind = e.kind;
    played.code = e.code;
    played.value1 = e.value1;
    played.value2 = e.value2;
    played.twoByte = e.twoByte;
    if (e.kind == kKindText && e.code == kCodeText) {
        played.length = std::clamp<std::int32_t>(e.length, 0, static_cast<std::int32_t>(sizeof played.text));
        std::memcpy(played.text, e.text, static_cast<std::size_t>(played.length));
        PlaceText();
    }
    return true;
}

// The recorder's own first line: the title, blank-filled to 29 characters.
bool IsTitleLine(const std::string& line) {
    return line.size() == static_cast<std::size_t>(kHeaderLineBytes - 1) && line.compare(0, std::strlen(kHeaderTitle), kHeaderTitle) == 0;
}

// The first line of a recording saved from the list mode: the description
// and name in 1-48 and a 12-digit date and time stamp in 49-60.
bool IsLibraryHeader(const std::string& line) {
    if (line.size() < kLibraryStampEnd) return false;
    for (std::size_t i = kLibraryStampEnd - 12; i < kLibraryStampEnd; ++i)
        if (line[i] < '0' || line[i] > '9') return false;
    return true;
}

void Unreadable() {
    kvdtrdv_status_printf("Recording file %s: line after sequence number %d cannot be read; "
                          "the playback ends\n",
                          RECORDER.path.c_str(), static_cast<int>(RECORDER.sequence));
}

// The end of a playback, normal or not.
void EndOfPlayback(bool normal) {
    if (!Quiet()) SES_msg_ClearLine(3);
    RECORDER.indicator = static_cast<std::uint16_t>(RECORDER.indicator & ~kIndicatorPlayback);
    if (Quiet()) MS_input_ShowLocatorValue();
    Msg(300);
    if (normal) {
        SES_msg_ShowOnLine(14, 0);
        if (RECORDER.step == 1 || RECORDER.step == -2) SES_msg_ShowOnLine(22, 0);
        SES_msg_ShowOnLine(17, 0);
    } else {
        Unreadable();
    }
    stepHeld = false;
    if (StepPlayback()) MS_msg_UpdateStatusLine(13);
    if (RECORDER.step == -2) {
        // Back to the recording the step playback was started from.
        if (RECORDER.fileHandle != RECORDER.savedHandle) CloseRecording();
        ResumeKeptRecording();
        DropFlaggedEntries();
        InputMode = 1;
        Indicators(true, false);
        return;
    }
    CloseRecording();
    RECORDER.step = 0;
    InputMode = 0;
    RECORDER.indicator = 0;
}

// A device coordinate as the 5-column integer of a line.
std::int16_t DeviceInteger(float v) {
    if (!std::isfinite(v)) return 0;
    return static_cast<std::int16_t>(std::clamp(std::lround(v), -9999L, 32767L));
}

std::int32_t ManyButtons() { return SES_input_MouseButtons() > 2; }

// The nested wait of a playback for the operator's own input.
void AskOperator(std::uint16_t mask, std::int16_t& eventWord) {
    const std::int16_t mode = InputMode;
    InputMode = 3;
    std::int16_t word = 0;
    SES_input_Wait(mask, word);
    InputMode = mode;
    if (RECORDER.deferred) {
        const std::int16_t op = RECORDER.deferred;
        RECORDER.deferred = 0;
        SES_macro_Control(op);
    }
    eventWord = word;
}

bool HandleControlKey(const char* key) {
    if (std::strcmp(key, kRecorderStepEndKey) == 0 && StepPlayback()) {
        SES_macro_Control(10);
        MS_msg_UpdateStatusLine(13);
        return true;
    }
    if (std::strcmp(key, kRecorderResumeKey) == 0) {
        if (InputMode == 12 || (RECORDER.pauseNoted && (InputMode == 2 || InputMode == 5))) {
            RECORDER.pauseNoted = 0;
            SES_macro_Control(9);
        } else if (InputMode < 0) {
            Msg(305);
            Msg(304);
        }
        return true;
    }
    if (std::strcmp(key, kRecorderEndKey) == 0 && InputMode != 2 && InputMode != 5 && InputMode != 12) {
        if (InputMode == 1 && !StepPlayback()) {
            SES_macro_Control(3);
        } else {
            SES_macro_Control(10);
            MS_msg_UpdateStatusLine(13);
        }
        return true;
    }
    return false;
}

}  // namespace

// --- Files ---------------------------------------------------------------------------

void SES_macro_CreateFile(const std::string& name, Status& status) {
    std::string native;
    if (PF_path_ToNative(name, native) != 0) {
        status = 2;
        return;
    }
    CloseRecording();
    const int fd = ::open(native.c_str(), O_RDWR | O_CREAT | O_TRUNC | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0 || fd > INT16_MAX) {
        status = fd < 0 ? static_cast<Status>(-errno - 1000) : Status{4};
        if (fd >= 0) ::close(fd);
        return;
    }
    RECORDER.fileHandle = static_cast<std::int16_t>(fd);
    RECORDER.path = native;
    RECORDER.writeFailures = 0;
    status = 0;
}

void SES_macro_RecordSteps(const std::string& name, Status& status) {
    SES_macro_CreateFile(name, status);
    if (status != 0) return;
    SES_macro_Control(1);
    RECORDER.step = 1;
}

void SES_macro_SetFile(const std::string& name, Status& status) {
    std::string native;
    status = PF_path_ToNative(name, native) == 0 ? Status{0} : Status{2};
    if (status == 0) RECORDER.path = native;
}

void SES_macro_LoadIndex(Status& status) {
    CloseRecording();
    std::int16_t fd = 0;
    SES_file_OpenExisting(RECORDER.path.c_str(), static_cast<std::int16_t>(std::min<std::size_t>(
                                                     RECORDER.path.size(), INT16_MAX)),
                          fd, status);
    if (status != 0) return;
    RECORDER.fileHandle = fd;
    std::string first, line;
    bool bad = false;
    bool ok = ReadLine(first, kLibraryLineBytes, bad);
    if (ok && !IsTitleLine(first)) {
        // A recording saved from the list mode: its library header, then
        // the marker index and its rows when there are markers, then the
        // recorder's own lines from the date line on.
        ok = IsLibraryHeader(first) && ReadLine(line, kLibraryLineBytes, bad);
        if (ok && line.size() >= 11 && std::atoi(line.substr(1, 5).c_str()) == kMarkerIndex) {
            const int rows = std::clamp(std::atoi(line.substr(6, 5).c_str()), 0, kRecorderEntries);
            for (int r = 0; r < rows && ok; ++r) ok = ReadLine(line, kLibraryLineBytes, bad);
            if (ok) ok = ReadLine(line, kLibraryLineBytes, bad);
        }
    } else if (ok) {
        ok = ReadLine(line, kLibraryLineBytes, bad);  // the date line
    }
    if (!ok || !ReadLine(line, 200, bad)) {
        kvdtrdv_status_printf("%s is not a command recording\n", RECORDER.path.c_str());
        CloseRecording();
        status = 1;
        return;
    }
    RECORDER.recordCount = line.size() >= 5 ? static_cast<std::int16_t>(std::atoi(line.substr(0, 5).c_str())) : 0;
    status = 0;
}

// --- Operations ------------------------------------------------------------------------

void SES_macro_Control(std::int16_t op) {
    switch (op) {
    case 1: {
        if (RECORDER.fileHandle <= 0)
            kvdtrdv_status_printf("Recording cannot start: no recording file is open\n");
        InputMode = 1;
        RECORDER.active = 1;
        RECORDER.entryCount = 0;
        RECORDER.step = 0;
        RECORDER.sequence = 0;
        RECORDER.savedHandle = RECORDER.fileHandle;
        SES_pick_ClearCreated();
        if (SES_services().recorderStarted) SES_services().recorderStarted();
        Indicators(true, false);
        Status s = 0;
        SES_macro_RecordEvent(0, 0, 0, 0, nullptr, 0, s);
        Msg(303);
        break;
    }
    case 2:
    case 5:
    case 12:
        if (InputMode == 2 || InputMode == 5 || InputMode == 12) return;
        if (op == 5 && StepPlayback()) return;
        if (op == 12) MS_msg_UpdateStatusLine(12);
        if (InputMode == 0) return;
        RECORDER.modeBeforePause = InputMode;
        InputMode = op;
        RECORDER.indicator = 0;
        Msg(op == 12 && StepPlayback() && RECORDER.savedHandle > 0 ? 306 : 305);
        return;
    case 3:
    case 4:
        if (RECORDER.step == 1 || RECORDER.step == -2) {
            InputMode = 1;
            Indicators(true, false);
            return;
        }
        if (RECORDER.fileHandle > 0 && RECORDER.active) {
            char count[16];
            std::snprintf(count, sizeof count, "%05d", static_cast<int>(RECORDER.sequence) % 100000);
            Status s = 0;
            SES_macro_RecordEvent(kKindEnd, RECORDER.entryCount, 0, 0, nullptr, 0, s);
            if (s == 0) s = WriteBytes(&kEndByte, 1);
            if (s == 0 && ::pwrite(RECORDER.fileHandle, count, 5, kCountOffset) != 5) s = 100;
            ReportWrite(s);
        }
        CloseRecording();
        RECORDER.indicator = 0;
        InputMode = 0;
        RECORDER.active = 0;
        Msg(300);
        break;
    case 9:
        if (InputMode == 3) {
            RECORDER.deferred = 9;
            return;
        }
        MS_msg_ShowStatusField(5);
        InputMode = RECORDER.modeBeforePause;
        if (InputMode < 0) Indicators(false, true);
        else if (InputMode == 1) Indicators(true, false);
        Msg(304);
        if (InputMode == 1) Msg(303);
        return;
    case 10:
        if (InputMode == 3) {
            RECORDER.deferred = 10;
            return;
        }
        MS_msg_ShowStatusField(5);
        if (InputMode == 5) InputMode = RECORDER.modeBeforePause;
        stepHeld = false;
        if (RECORDER.step != -2) {  // no recording to go back to
            CloseRecording();
            RECORDER.step = 0;
            InputMode = 0;
            RECORDER.indicator = 0;
            RECORDER.entryCount = 0;
            RECORDER.active = 0;
            Msg(300);
        } else {
            if (RECORDER.fileHandle != RECORDER.savedHandle) CloseRecording();
            ResumeKeptRecording();
            DropFlaggedEntries();
            InputMode = 1;
            Indicators(true, false);
            Msg(303);
        }
        return;
    default:
        if (op < 0) {
            // The file named for playback is opened unless it is open already
            // (not the recording a step playback records into).
            const bool recordingOpen = RECORDER.step == 1 && RECORDER.fileHandle == RECORDER.savedHandle;
            if ((RECORDER.fileHandle <= 0 || recordingOpen) && !RECORDER.path.empty()) {
                Status s = 0;
                SES_macro_LoadIndex(s);
                if (s != 0) {
                    // Nothing to play: the recording goes on as a plain one.
                    if (recordingOpen) {
                        RECORDER.fileHandle = RECORDER.savedHandle;
                        RECORDER.step = 0;
                    }
                    return;
                }
            }
            if (RECORDER.step == 0) {
                SES_pick_ClearCreated();
                if (SES_services().recorderStarted) SES_services().recorderStarted();
            }
            DropFlaggedEntries();
            if (op == -6) {
                InputMode = -3;
                if (RECORDER.step == 1) recordedSequence = RECORDER.sequence;
                RECORDER.step = static_cast<std::int16_t>(-1 - RECORDER.step);
            } else {
                InputMode = op;
            }
            RECORDER.deferred = 0;
            Indicators(false, true);
            Msg(304);
        }
        break;
    }
    // The drafting state every recording starts and ends from.
    SES_pick_ResetOptions();
    const float upi = DEFAULTS.upi != 0.0f ? DEFAULTS.upi : 1.0f;
    ANN_dim_LoadSettings(kDimLoadRecorder, DEFAULTS, DrawingScale / upi);
    MS_elem_ResetTextDefaults(1);
}

// --- Recording ----------------------------------------------------------------------------

void SES_macro_RecordEvent(std::int16_t kind, std::int16_t code, std::int16_t value1, std::int16_t value2,
                           const std::uint8_t* text, std::int32_t length, Status& status) {
    status = 0;
    if (!(RECORDER.indicator & kIndicatorRecording) && RECORDER.step != -2) return;
    if (RecordingHandle() <= 0) return;
    if (kind == 0 && code == 0) {
        status = WriteHeader();
        ReportWrite(status);
        return;
    }
    std::int16_t& sequence = RECORDER.step == -2 ? recordedSequence : RECORDER.sequence;
    if (sequence == INT16_MAX) {  // the sequence field and the element keys are 16-bit
        status = 100;
        ReportWrite(status);
        return;
    }
    const auto seq = static_cast<std::int16_t>(sequence + 1);
    const std::int32_t n = text ? std::clamp(length, 0, kRecordTextBytes + 2) : 0;
    if (text) value1 = static_cast<std::int16_t>(n);  // the reader checks the text against it
    std::string line;
    line.reserve(kRecordLineBytes);
    char number[16];
    std::snprintf(number, sizeof number, "%05d", static_cast<int>(seq) % 100000);
    line += number;
    line += "       ";
    line += Field5(kind) + Field5(code) + Field5(value1) + Field5(value2);
    if (const char* keyword = SES_services().recordKeyword(kind, code)) {
        std::string k(keyword);
        k.resize(kRecordKeywordColumns, ' ');
        line += k;
    } else if (text) {
        line += std::string(kRecordKeywordColumns, ' ');
    }
    if (text) AppendText(line, text, n, value2 == 1);
    line += '\n';
    status = WriteBytes(line.data(), line.size());
    ReportWrite(status);
    if (status == 0) sequence = seq;
}

void SES_macro_RecordRawEvent(const RawEvent* raw, std::int16_t& eventWord) {
    if (!raw) return;
    if (eventWord == 0) {
        if (raw->kind != RAW_KEY || InputMode == 0) return;
        if (HandleControlKey(raw->key)) return;
        if (InputMode != 1) return;
        if (std::strcmp(raw->key, kRecorderAskKey) == 0) {
            RECORDER.askPending = 1;
        } else if (std::strcmp(raw->key, kRecorderPauseMarkKey) == 0) {
            Status s = 0;
            SES_macro_RecordEvent(kKindOther, kCodePauseMark, 0, 0, nullptr, 0, s);
        }
        return;
    }
    if (InputMode != 1 || !SES_input_IsClassAwaited(eventWord)) return;
    Status s = 0;
    switch (eventWord) {
    case EV_LOCATOR: {
        if (RECORDER.askPending) {
            SES_macro_RecordEvent(kKindLocator, kCodeAskedLocator, 0, 0, nullptr, 0, s);
            break;
        }
        std::int32_t window = 0;
        ElementHandle h;
        float position[3] = {}, data[3] = {};
        std::int16_t key = 0, occurrence = 0, code = 0;
        Status st = PICK_NOT_FOUND;
        if (UIT_loc_TakeEvent(window, h, position, data) == 0) {
            float point[2] = {position[0], position[1]};
            SES_pick_ResolveReference(h, point, key, occurrence, code, st);
        }
        if (st != PICK_FOUND || occurrence == 0) {
            // Only elements the recording itself created can be found again
            // on another drawing.
            eventWord = 0;
            return;
        }
        SES_macro_RecordEvent(kKindLocator, code, key, occurrence, nullptr, 0, s);
        break;
    }
    case EV_PICK:
        SES_macro_RecordEvent(kKindOther, kCodePick, DeviceInteger(raw->x), DeviceInteger(raw->y), nullptr, 0, s);
        break;
    case EV_TEXT: {
        const bool two = raw->textKind == 6;
        const std::int32_t limit = two ? kRecordTextBytes : kRecordTextChars;
        const std::int32_t n = std::clamp(raw->textLength, 0, limit) & (two ? ~1 : ~0);
        std::uint8_t text[kRecordTextBytes + 2];
        std::int32_t len = 0;
        if (RECORDER.askPending) {
            text[len++] = '?';
            if (two) text[len++] = 0;
        }
        std::memcpy(text + len, raw->text, static_cast<std::size_t>(n));
        len += n;
        const std::string name = EntryName(reinterpret_cast<const std::uint8_t*>(raw->text), n);
        if (!name.empty() && !AddEntry(name)) break;
        if (RECORDER.askPending) RECORDER.askRecorded = 1;
        SES_macro_RecordEvent(kKindText, kCodeText, static_cast<std::int16_t>(len), two ? 1 : 0, text, len, s);
        break;
    }
    case EV_NODATA: SES_macro_RecordEvent(kKindOther, kCodeNoData, 0, 0, nullptr, 0, s); break;
    case EV_FKEY: {
        std::int16_t group = 0, number = 0;
        UIT_key_GetLast(group, number);
        SES_macro_RecordEvent(kKindLocator, kCodeKey, group, number, nullptr, 0, s);
        break;
    }
    case EV_COMMAND: {
        std::int32_t fn = 0;
        SES_cmd_GetCurrent(fn);
        SES_macro_RecordEvent(kKindOther, static_cast<std::int16_t>(fn), 0, 0, nullptr, 0, s);
        break;
    }
    default: return;
    }
    RECORDER.askPending = 0;
}

// --- Playback ----------------------------------------------------------------------------

void SES_input_PollQueuedEvent(std::int16_t& kind, std::int16_t& code, std::int16_t& value1,
                               std::int16_t& value2, std::int16_t& operation, std::int16_t& more) {
    operation = 0;
    more = 1;
    if (InputMode < -7) {
        kind = kKindLocator;
        code = kCodeKey;
        value1 = value2 = 0;
        InputMode = InputMode == -9 ? std::int16_t{-8} : std::int16_t{0};
        return;
    }
    if (RECORDER.deferred && !StepPlayback()) {
        operation = RECORDER.deferred;
        RECORDER.deferred = 0;
        SES_macro_Control(operation);
        if (InputMode >= 0) {
            more = 0;
            kind = 0;
            return;
        }
    }
    bool bad = false;
    if (RECORDER.fileHandle > 0 && ReadEventLine(bad)) {
        kind = played.kind;
        code = played.code;
        value1 = played.value1;
        value2 = played.value2;
        return;
    }
    if (RECORDER.fileHandle <= 0) bad = true;
    kind = kKindEnd;
    code = 0;
    value1 = value2 = 0;
    more = 0;
    EndOfPlayback(!bad);
}

void SES_macro_PlaybackEvent(std::int16_t& count, std::int16_t& code, std::int32_t& value,
                             std::int16_t& eventWord) {
    if (InputMode >= 0) return;
    std::int16_t kind = 0, rc = 0, v1 = 0, v2 = 0, op = 0, more = 1;
    count = 0;
    code = 0;
    if (stepHeld) {
        stepHeld = false;
        kind = played.kind;
        rc = played.code;
        v1 = played.value1;
        v2 = played.value2;
        if (kind == kKindText && rc == kCodeText) PlaceText();  // the operator's input came between
        if (RECORDER.step == -2) {
            // The event the operator let through goes into the recording too.
            const bool text = kind == kKindText && rc == kCodeText;
            Status s = 0;
            SES_macro_RecordEvent(kind, rc, v1, v2, text ? played.text : nullptr, text ? played.length : 0, s);
        }
    } else {
        SES_input_PollQueuedEvent(kind, rc, v1, v2, op, more);
        if (!more) return;  // the end of the recording: the operator's input again
        if (StepPlayback()) {
            // One event at a time: the operator resumes for each.
            stepHeld = true;
            SES_macro_Control(12);
            return;
        }
    }
    if (kind == kKindText && rc == kCodeText) {
        const bool marked = played.length > 0 && played.text[0] == '?';
        if (InputMode == -1 || (InputMode == -2 && marked)) {
            AskOperator(SES_input_ClassBit(EV_TEXT), eventWord);
            return;
        }
        if (played.twoByte) {
            // The raw string path carries single-byte text only.
            eventWord = EV_TEXT;
            return;
        }
        code = 3;
        return;
    }
    if (kind == kKindLocator && rc == kCodeKey) {
        UIT_key_SetLast(v1, v2);
        eventWord = EV_FKEY;
        return;
    }
    if (kind == kKindLocator && rc == kCodeAskedLocator) {
        SES_macro_Control(5);
        std::int16_t word = 0;
        const std::int16_t mode = InputMode;
        SES_input_Wait(SES_input_ClassBit(EV_LOCATOR), word);
        if (InputMode == mode) SES_macro_Control(9);
        eventWord = word;
        return;
    }
    if (kind == kKindLocator) {
        ElementHandle h;
        float point[2] = {};
        std::int16_t key = v1, occurrence = v2, pcode = rc;
        Status st = 0;
        SES_pick_ResolveReference(h, point, key, occurrence, pcode, st);
        if (st != PICK_FOUND || h.number == 0) {
            kvdtrdv_status_printf("Playback: the element of recorded event %d (key %d, occurrence %d) "
                                  "is not found (status %d)\n",
                                  static_cast<int>(RECORDER.sequence), static_cast<int>(v1),
                                  static_cast<int>(v2), static_cast<int>(st));
            count = -1;
            code = kNothing;
            return;
        }
        const float position[3] = {point[0], point[1], 0};
        const float data[3] = {};
        UIT_loc_SetEvent(1, h, position, data);
        eventWord = EV_LOCATOR;
        return;
    }
    if (kind == kKindOther) {
        switch (rc) {
        case kCodeNoData: eventWord = EV_NODATA; return;
        case kCodePick:
        case kCodePickOne: {
            const auto x = static_cast<float>(v1), y = static_cast<float>(v2);
            GW_event_SetPosition(x, y);
            RAWEVT.x = x;
            RAWEVT.y = y;
            RAWEVT.subKind = SUB_SELECT_RELEASE;
            std::fill(std::begin(RAWEVT.device), std::end(RAWEVT.device), 0.0f);
            // A press in the drawing area: the selection path is its window.
            le::put32(RAWEVT.select, static_cast<std::uint32_t>(GW_ROOT_WINDOW));
            RAWEVT.selectLength = 4;
            value = rc == kCodePickOne ? 1 : ManyButtons() ? 4 : 2;
            RAWEVT.value = value;
            code = 2;
            return;
        }
        case kCodePauseMark:
            RECORDER.pauseNoted = 1;
            count = -1;
            code = kNothing;
            return;
        default: {
            std::int16_t word = 0;
            if (SES_services().selectCommand(rc, &word) == 0 && word == EV_COMMAND) {
                eventWord = EV_COMMAND;
            } else {
                count = -1;
                code = kNothing;
            }
            return;
        }
        }
    }
    count = -1;
    code = kNothing;
}

void SES_macro_SkipPlayback() {
    bool bad = false;
    while (RECORDER.fileHandle > 0 && ReadEventLine(bad)) {
    }
    CloseKeptRecording();
    CloseRecording();
    InputMode = 0;
    RECORDER.indicator = 0;
}

void SES_macro_NoteAsk() { RECORDER.askPending = 1; }

std::int32_t SES_macro_AskPending() { return RECORDER.askPending; }

void SES_macro_Reset() {
    CloseKeptRecording();
    CloseRecording();
    recordedSequence = 0;
    stepHeld = false;
    InputMode = 0;
    RECORDER = {};
    played = {};
}
