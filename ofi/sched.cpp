// ofi/sched.cpp — the control-file line and the title-block keywords.
#include "ofi/sched.h"

#include <chrono>
#include <cstdio>
#include <cstring>
#include <string>
#include <thread>

#include "platform/kv410c03.h"
#include "platform/kv410f02.h"
#include "platform/kv410sys.h"
#include "platform/kv410u02.h"

namespace {

// Appends a finished plot's line to the control file, and answers title-block keywords with text
// drawn from the schedule row, the FMTOVPLT block, the clock or the drawing files. Both paths
// reach a schedule row through OFI_ofi_Entry: the line writer gets the row number from its caller,
// the keyword routine reads the current position from SCHEDULE. The wait between tries on the
// control file goes through a replaceable function.
void realSleep(int ms) { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); }

void (*sleeper)(int) = &realSleep;

// Stops at max, so a text that fills its array without a terminator is read correctly.
std::string field(const char* p, std::size_t max) { return std::string(p, strnlen(p, max)); }

std::string cutAtBlank(const char* p, std::size_t max) {
    std::string s = field(p, max);
    const std::size_t b = s.find(' ');
    return b == std::string::npos ? s : s.substr(0, b);
}

// Pads with blanks to exactly n, so positions counted within that width stay inside the string.
std::string padded(const char* p, std::size_t n) {
    std::string s = field(p, n);
    s.resize(n, ' ');
    return s;
}

bool startsWith(const std::string& s, const char* k) { return s.compare(0, std::strlen(k), k) == 0; }

}  // namespace

ScheduleEntry* OFI_ofi_Entry(int n) {
    if (n < 1 || n > 100) return nullptr;
    return &KV_u02_Blocks().SCHEDULE.entry[n - 1];
}

void OFI_ofi_SetSleep(void (*s)(int)) { sleeper = s ? s : &realSleep; }

int OFI_ofi_ScheduleWrite(int n) {
    const ScheduleEntry* e = OFI_ofi_Entry(n);
    if (!e) return ofisched::kCopiesOutOfRange;
    if (e->copies < 0 || e->copies > 999) return ofisched::kCopiesOutOfRange;
    char path[260] = {};
    C_fkpl1_ctlpath(path);
    path[259] = '\0';
    int h = 0;
    // Twelve waits separate thirteen tries: the test for the last attempt comes before the wait,
    // so nothing sleeps after the final failure.
    for (int attempt = 0;; ++attempt) {
        h = SYS_file_open(path, "ae", 1);
        if (h > 0) break;
        // The spooler may hold the file for a moment; it is not waited for
        // without end.
        if (attempt == ofisched::kRetries) return ofisched::kControlFileUnavailable;
        sleeper(ofisched::kRetryMs);
    }
    char copies[8];
    std::snprintf(copies, sizeof copies, "%3d", e->copies);
    const std::string line = field(e->fileName, sizeof e->fileName) + "/" + copies + "/001";
    const int r = SYS_file_putln(h, line.c_str());
    const int c = SYS_file_close(h);
    // The file is closed even after a failed write, and the write's failure is reported ahead of
    // the close's.
    return r != 0 ? r : c != 0 ? SYS_file_error() : 0;
}

int OFI_ofi_FormatDateTime(char* date, char* time) {
    std::int32_t d[5] = {};
    SYS_env_date(0, d);
    // Keeps two digits for negative values too: 2024 gives 24 and -1 gives 99, so the texts fit 9
    // and 6 bytes.
    auto two = [](std::int32_t v) { return static_cast<unsigned>((v % 100 + 100) % 100); };
    char buf[32];
    std::snprintf(buf, sizeof buf, "%02u/%02u/%02u", two(d[1]), two(d[2]), two(d[0]));
    if (date) std::memcpy(date, buf, 9);
    std::snprintf(buf, sizeof buf, "%02u:%02u", two(d[3]), two(d[4]));
    if (time) std::memcpy(time, buf, 6);
    return 0;
}

int OFI_ofi_fmtovplt(std::int32_t* length, char* text) {
    if (!length || !text) return 0;
    const std::string key = field(text, 20);
    const bool named = startsWith(key, "&CHECKPRINT") || startsWith(key, "&DWGID") || startsWith(key, "&GRP") ||
                       startsWith(key, "&USR") || startsWith(key, "&DATE") || startsWith(key, "&TIME") ||
                       startsWith(key, "&UID");
    // Other texts starting with & or # name an identifier field by their next two characters.
    const bool fieldKey = !named && key.size() >= 3 && (key[0] == '&' || key[0] == '#');
    if (!named && !fieldKey) return 0;
    SharedBlocks& b = KV_u02_Blocks();
    const ScheduleEntry* e = OFI_ofi_Entry(b.SCHEDULE.position);
    const BlockFMTOVPLT& f = b.FMTOVPLT;
    std::string out;
    auto give = [&](const std::string& s) {
        // An empty answer leaves text as it was and only sets the length to 0.
        const std::size_t n = s.size() > 20 ? 20 : s.size();
        std::memcpy(text, s.data(), n);
        *length = static_cast<std::int32_t>(n);
        return 0;
    };
    if (!e) return give("");

    // Drawing-identifier fields exist only on drawing volumes.
    const int drive = static_cast<unsigned char>(e->drive);
    // True when type query 0 gives 16 or 8, or query 4 gives anything but 4.
    const bool fieldsHere =
        !(IDM_idm_vvtbl_vvtype(drive, 0) != 16 && IDM_idm_vvtbl_vvtype(drive, 0) != 8 && IDM_idm_vvtbl_vvtype(drive, 4) == 4);
    std::int32_t lengths[8] = {};
    char names[16] = {};
    bool pattern = false;
    if (fieldsHere) {
        const std::string group = cutAtBlank(f.group, sizeof f.group);
        pattern = C_flut_ptnflds(drive, group.c_str(), lengths, names) == 0;
    }

    // Answered ahead of the keywords test, so it works for an entry whose keywords value is not 1.
    if (startsWith(key, "&CHECKPRINT")) return give(e->checkPrint != 0 ? "CHECKPRINT" : "");
    if (e->keywords != 1) return give("");
    if (startsWith(key, "&DWGID")) return give(padded(f.drawing, 20));
    if (startsWith(key, "&GRP")) return give(fieldsHere ? padded(f.group, 4) : "");
    if (startsWith(key, "&USR")) return give(fieldsHere ? padded(f.user, 6) : "");
    if (startsWith(key, "&UID")) return give(padded(f.userId, 8));
    if (startsWith(key, "&DATE") || startsWith(key, "&TIME")) {
        char date[9] = {}, time[6] = {};
        OFI_ofi_FormatDateTime(date, time);
        return give(startsWith(key, "&DATE") ? date : time);
    }
    if (!pattern) return give("");
    // Find the named field: its position and length in the identifier.
    int at = 0, len = 0;
    bool found = false;
    // Adds up the lengths of the fields before the match: with lengths 3, 2 and 5 the third field
    // starts at 5. A length of 0 ends the list.
    for (int i = 0; i < 8 && lengths[i] > 0; ++i) {
        if (names[2 * i] == key[1] && names[2 * i + 1] == key[2]) {
            len = lengths[i];
            found = true;
            break;
        }
        at += lengths[i];
    }
    // Keeps both the substring and the overwriting of k within 20 characters.
    if (!found || at + len > 20) return give("");
    const std::string id = padded(f.drawing, 20);
    if (key[0] == '&') return give(id.substr(static_cast<std::size_t>(at), static_cast<std::size_t>(len)));
    std::int32_t handle = 0, record = 0;
    if (C_drm_dcgethv(0, drive, &handle, &record) != 0) return give("");
    C_dwg_srtmod(handle, cutAtBlank(f.group, sizeof f.group).c_str(), cutAtBlank(f.user, sizeof f.user).c_str());
    char k[20];
    std::memcpy(k, id.data(), 20);
    // For a # key the field's own characters become commas in the search text: with at 3 and len
    // 2, ABC01 turns into ABC,,. The answer is then cut from the same positions of the listed
    // identifier.
    for (int i = 0; i < len; ++i) k[at + i] = ',';
    char listed[20];
    const int r = C_dwg_list2(handle, k, 12, 1, listed);
    if (r != 0 && r != 40) return give("");
    return give(std::string(listed + at, static_cast<std::size_t>(len)));
}
