// files/bk.cpp — catalogue queries through the current back end.
#include "files/bk.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "defaults/record.h"
#include "files/bkw.h"
#include "files/dir.h"
#include "files/services.h"
#include "files/text.h"
#include "platform/kvcat.h"
#include "platform/regist.h"

// Error numbers of the back ends and the drawing-file codes they stand for;
// row 16 stands for every number not listed. The codes 39-44 and 47-52 are
// the catalogue command's messages of a failed transfer.
const BackEndStatusRow kBackEndStatusTable[kBackEndStatusRows] = {
    {1, 39, 1},   {2, 40, 2},   {3, 41, 3},   {4, 42, 4},   {5, 43, 5},   {6, 44, 6},   {7, 47, 7},
    {8, 48, 8},   {9, 50, 9},   {10, 52, 10}, {11, 39, 11}, {12, 40, 12}, {13, 41, 13}, {14, 42, 14},
    {15, 43, 15}, {16, 44, 16}, {0, 52, 0},   {17, 47, 17}, {18, 48, 18}, {19, 50, 19}, {20, 52, 20},
    {21, 39, 21}, {22, 40, 22}, {23, 41, 23}, {24, 42, 24}, {25, 43, 25}, {26, 44, 26}, {27, 47, 27},
    {28, 48, 28}, {29, 50, 29}, {30, 52, 30}, {31, 39, 31}, {32, 40, 32}, {33, 41, 33}, {34, 42, 34},
};

namespace {

// buffer holds rows * kCatRowBytes bytes, and the two change together, so the code can bound work
// by either. prepared records that an allocation was tried, not that it succeeded: after a failed
// one, rows is 0 and the buffer is empty.
struct Results {
    bool prepared = false;
    std::int32_t rows = 0;
    std::vector<char> buffer;
};
// One buffer serves the listings and the export. An operation must copy its results out before it
// returns, because the next prepare() blanks the buffer, and two operations must not overlap.
Results g_results;
// The handle of the last connection opened by connect(), kept so that DWF_bk_LastStatus can ask
// for the error detail without being passed a handle. -1 means no connection has been made yet.
int g_handle = -1;

// A settings text as a terminated copy of at most 20 characters.
struct Text21 {
    // The zero fill supplies the terminator: at most 20 bytes are copied, so t[20] stays 0 even
    // when the source is longer or has no NUL in its first 20 bytes.
    char t[21] = {};
    explicit Text21(const char* s) { std::memcpy(t, s, strnlen(s, 20)); }
};

// The connection every operation opens: the level first when unknown, then
// reset, connect (flag: level above 2) and the parameters. 0 with the
// handle; 1 when no back end answers.
std::int16_t connect(ExchangeSettings& s, int& handle, int& flag) {
    if (DWF_bk_Current() == 0) return kBackEndNone;
    // -1 marks a level not yet known. DWF_bk_GetLevel opens and closes a connection of its own, so
    // this must come before the reset and connect below, and flag can be computed only afterwards.
    if (s.reserved_word == -1 && DWF_bk_GetLevel(s, nullptr) != 0) return kBackEndNone;
    flag = s.reserved_word > 2 ? 1 : 0;
    DWF_bkw_Reset(0);
    const Text21 user(s.work[kXsUser]), password(s.work[kXsPassword]);
    handle = DWF_bkw_Connect(&s, user.t, password.t, flag);
    if (handle == -1) return kBackEndNone;
    // Stored before further calls are made on the connection, so that a failure in one of them is
    // looked up under this handle.
    g_handle = handle;
    const Text21 p1(s.work[2]), p2(s.work[3]), p3(s.work[4]), p4(s.work[5]), p5(s.work[6]), p6(s.work[7]);
    DWF_bkw_SetParameters(handle, p1.t, p2.t, p3.t, p4.t, p5.t, p6.t);
    return 0;
}

// The status after a back-end call: 0 for success, else the code of its
// error; the connection is closed either way.
std::int16_t finish(int handle, int ok) {
    std::int16_t code = 0;
    // The status must be read before the disconnect, since the error detail is asked for by the
    // handle that is still open. An error number without a row of its own still gives 52, so a
    // failed call does not come back as 0.
    if (!ok) DWF_bk_LastStatus(&code, nullptr);
    DWF_bkw_Disconnect(handle);
    return code;
}

// The entry's directory (4) and folder (6) names as the back end takes them:
// upper-cased unless the level takes them as they stand.
void names(const std::uint8_t* entry, int flag, char dir[5], char folder[7]) {
    // Zeroing the whole arrays leaves both names terminated whatever their length, and makes a
    // null entry yield two empty names.
    std::memset(dir, 0, 5);
    std::memset(folder, 0, 7);
    if (!entry) return;
    std::memcpy(dir, entry + kEntryDirectoryOffset, strnlen(reinterpret_cast<const char*>(entry + kEntryDirectoryOffset), 4));
    std::memcpy(folder, entry + kEntryDirFileOffset,
                strnlen(reinterpret_cast<const char*>(entry + kEntryDirFileOffset), 6));
    if (flag == 0) {
        // The loop may run over unused positions because toupper leaves NUL unchanged: "ab"
        // becomes "AB" followed by three NULs. The cast to unsigned char is needed because toupper
        // is undefined for negative values other than EOF.
        for (int i = 0; i < 4; ++i) dir[i] = static_cast<char>(std::toupper(static_cast<unsigned char>(dir[i])));
        for (int i = 0; i < 6; ++i) folder[i] = static_cast<char>(std::toupper(static_cast<unsigned char>(folder[i])));
    }
}

// The buffer blanked, and its byte count.
int prepare() {
    DWF_bk_AllocResults();
    // Blanking removes the records of an earlier operation and gives the export its blank padding,
    // so the callers that fill rows need to write just the identifiers.
    std::fill(g_results.buffer.begin(), g_results.buffer.end(), ' ');
    return static_cast<int>(g_results.buffer.size());
}

// The bytes a back end says it filled, bounded by the buffer.
int filled(int bytes) { return std::clamp(bytes, 0, static_cast<int>(g_results.buffer.size())); }

// Names of width characters from the buffer into slots of width + 1: each a
// bare name once its trailing blanks are cut, not the excluded one; sorted.
std::int32_t takeNames(int bytes, int width, const char* excluded, char* out, std::int32_t capacity) {
    std::vector<std::string> list;
    // Records follow one another without separators, and an incomplete one at the end is ignored:
    // 10 bytes at width 4 give records at 0 and 4, and the last 2 bytes are dropped.
    for (int at = 0; at + width <= bytes; at += width) {
        std::string n(g_results.buffer.data() + at, static_cast<std::size_t>(width));
        // The name is cut at a NUL first and stripped of trailing blanks afterwards, so both ways
        // of padding give the same text: "AB" followed by two blanks or by two NULs becomes "AB".
        if (const std::size_t z = n.find('\0'); z != std::string::npos) n.resize(z);
        while (!n.empty() && n.back() == ' ') n.pop_back();
        if (n.empty() || !DWF_text_IsBareName(n.c_str(), width)) continue;
        if (excluded && n == excluded) continue;
        list.push_back(n);
    }
    // Sorting comes before the capacity cut, so a short output array receives the first names in
    // order rather than the first ones the back end sent. Equal names are all kept.
    std::sort(list.begin(), list.end());
    std::int32_t count = 0;
    for (const std::string& n : list) {
        if (count >= capacity) break;
        char* slot = out + static_cast<std::ptrdiff_t>(count) * (width + 1);
        // A name has at most width characters, so clearing width + 1 bytes leaves a terminator in
        // the slot. With width 4, slot 2 starts at byte 10.
        std::memset(slot, 0, static_cast<std::size_t>(width + 1));
        std::memcpy(slot, n.data(), n.size());
        ++count;
    }
    return count;
}

// A drawing record: its text without the comma separators must be an
// identifier of at most 20 printable characters, not all blank.
bool recordId(const char* record, char id[20]) {
    std::string t;
    for (int i = 0; i < kCatRowBytes; ++i) {
        const char c = record[i];
        // Separators are dropped before the length is checked, so they do not count towards the 20
        // characters: "AB,12" followed by blanks becomes "AB12".
        if (c == ',') continue;
        // A NUL ends the record, and the bytes behind it are neither checked nor used.
        if (c == '\0') break;
        if (!std::isprint(static_cast<unsigned char>(c))) return false;
        t += c;
    }
    while (!t.empty() && t.back() == ' ') t.pop_back();
    if (t.empty() || t.size() > 20) return false;
    // The result is a fixed field padded with blanks, without a terminator. It has the same form
    // as the pattern that DWF_dir_MatchId receives, and a caller that needs a string must add the
    // NUL.
    std::memset(id, ' ', 20);
    std::memcpy(id, t.data(), t.size());
    return true;
}

}  // namespace

// The caller works on its own copy, so the level that DWF_bk_GetLevel stores in it does not reach
// EXCHSET.
void DWF_bk_CopySettings(ExchangeSettings& out) { out = EXCHSET; }

std::int16_t DWF_bk_GetLevel(ExchangeSettings& s, void* info) {
    if (DWF_bk_Current() == 0) return 1;
    DWF_bkw_Reset(0);
    const Text21 user(s.work[kXsUser]), password(s.work[kXsPassword]);
    // The level is what this call finds out, so it connects with flag 0, the value that connect()
    // uses for levels up to 2.
    const int handle = DWF_bkw_Connect(&s, user.t, password.t, 0);
    if (handle == -1) return 1;
    unsigned char record[kCatInfoBytes] = {};
    const int ok = DWF_bkw_GetInfo(handle, record);
    DWF_bkw_Disconnect(handle);
    if (!ok) return 1;
    std::int32_t level = 0;
    // The level is the 32-bit value at byte 8 of the record. memcpy reads it without assuming that
    // the byte array is aligned for an integer.
    std::memcpy(&level, record + 8, sizeof level);
    // Levels below 2 are stored as 2, which also replaces the -1 that means unknown, so later
    // operations with these settings skip this query. A level of 0 is stored as 2 and gives flag
    // 0; a level of 3 stays 3 and gives flag 1.
    s.reserved_word = level > 2 ? level : 2;
    if (info) std::memcpy(info, record, sizeof record);
    return 0;
}

std::int16_t DWF_bk_QueryDirectories(ExchangeSettings& s, char* out, std::int32_t capacity, std::int32_t& count) {
    // Cleared before anything can fail, so the caller sees an empty list on every error return.
    count = 0;
    int handle = -1, flag = 0;
    if (const std::int16_t c = connect(s, handle, flag); c != 0) return c;
    // bytes goes in as the size of the buffer and comes back as the amount the back end reports,
    // which filled() bounds before it is used.
    int bytes = prepare();
    const int ok = DWF_bkw_ListDirectories(handle, &bytes, g_results.buffer.data());
    if (ok) count = takeNames(filled(bytes), 4, kBackEndHiddenDirectory, out, std::max(capacity, 0));
    return finish(handle, ok);
}

std::int16_t DWF_bk_QueryFolders(ExchangeSettings& s, const std::uint8_t entry[kDrawingEntryBytes], char* out,
                                 std::int32_t capacity, std::int32_t& count) {
    count = 0;
    int handle = -1, flag = 0;
    if (const std::int16_t c = connect(s, handle, flag); c != 0) return c;
    char dir[5], folder[7];
    // Must follow connect(), which sets the flag that decides whether the names are upper-cased.
    names(entry, flag, dir, folder);
    int bytes = prepare();
    const int ok = DWF_bkw_ListFolders(handle, dir, &bytes, g_results.buffer.data());
    // Six characters per folder name, with no name left out; the hidden name applies to
    // directories alone.
    if (ok) count = takeNames(filled(bytes), 6, nullptr, out, std::max(capacity, 0));
    return finish(handle, ok);
}

std::int16_t DWF_bk_QueryByPattern(ExchangeSettings& s, const std::uint8_t entry[kDrawingEntryBytes],
                                   const char* pattern, std::int16_t table, std::int32_t capacity,
                                   std::int32_t& count) {
    count = 0;
    int handle = -1, flag = 0;
    if (const std::int16_t c = connect(s, handle, flag); c != 0) return c;
    char dir[5], folder[7];
    names(entry, flag, dir, folder);
    int bytes = prepare();
    const int ok = DWF_bkw_ListDrawings(handle, dir, folder, &bytes, g_results.buffer.data());
    if (ok) {
        char pat[20];
        const bool all = !pattern || !*pattern;
        if (!all) {
            // The pattern is brought to the 20 blank-padded positions of an identifier: "AB"
            // becomes AB and 18 blanks, so it does not match "AB1". Characters after the twentieth
            // are ignored.
            std::memset(pat, ' ', sizeof pat);
            std::memcpy(pat, pattern, strnlen(pattern, 20));
        }
        std::uint8_t row[kDrawingEntryBytes];
        // The caller's entry serves as a template for the rows; inside the loop just the
        // identifier changes.
        std::memcpy(row, entry, sizeof row);
        // Each of the three marks is two bytes. A record from the back end supplies an identifier
        // and nothing about marks, so those of the template must not carry over to the listed
        // drawings.
        for (int off : {kEntryFrameMarkOffset, kEntryStateOffset, kEntryOMarkOffset}) row[off] = row[off + 1] = 0;
        // With no result buffer, rows is 0 and the limit is -1, so the loop does not start.
        const std::int32_t limit = std::min(capacity, g_results.rows - 1);
        const int n = filled(bytes);
        for (int at = 0; at + kCatRowBytes <= n && count < limit; at += kCatRowBytes) {
            char id[20];
            if (!recordId(g_results.buffer.data() + at, id)) continue;
            if (!all && DWF_dir_MatchId(id, pat) != 0) continue;
            std::memcpy(row + kEntryIdentifierOffset, id, 20);
            row[kEntryIdentifierOffset + 20] = 0;
            // count is both the next table row and the result, so it grows only after a row was
            // stored. When the table refuses a row, the listing ends with the rows stored so far.
            if (DWF_dir_PutEntry(table, count, row) != 0) break;
            ++count;
        }
    }
    return finish(handle, ok);
}

std::int16_t DWF_bk_CopyEntries(ExchangeSettings& s, const std::uint8_t entry[kDrawingEntryBytes], std::int32_t n,
                                std::int16_t table) {
    int handle = -1, flag = 0;
    if (const std::int16_t c = connect(s, handle, flag); c != 0) return c;
    if (n != 2) {
        // The connection is already open here, so this early return has to close it itself.
        // finish() would not do, because it reports either success or a back-end error, and no
        // back-end call was made.
        DWF_bkw_Disconnect(handle);
        return 1;
    }
    char block[2 * kCatRowBytes];
    // The block holds two records, table row 0 first and row 1 second. Each carries 20 identifier
    // bytes, and the blanks fill the rest of the record.
    std::memset(block, ' ', sizeof block);
    std::uint8_t e[kDrawingEntryBytes];
    for (int i = 0; i < 2; ++i) {
        DWF_dir_GetEntry(table, i, e);
        std::memcpy(block + i * kCatRowBytes, e + kEntryIdentifierOffset, 20);
    }
    char dir[5], folder[7];
    names(entry, flag, dir, folder);
    return finish(handle, DWF_bkw_CopyEntry(handle, dir, folder, 2, block));
}

std::int16_t DWF_bk_DeleteEntries(ExchangeSettings& s, const std::uint8_t entry[kDrawingEntryBytes], std::int32_t n,
                                  std::int16_t table) {
    int handle = -1, flag = 0;
    if (const std::int16_t c = connect(s, handle, flag); c != 0) return c;
    // As in DWF_bk_CopyEntries, a wrong count is answered after connecting, so a missing back end
    // and a wrong count both return 1.
    if (n != 1) {
        DWF_bkw_Disconnect(handle);
        return 1;
    }
    char block[kCatRowBytes];
    std::memset(block, ' ', sizeof block);
    std::uint8_t e[kDrawingEntryBytes];
    DWF_dir_GetEntry(table, 0, e);
    std::memcpy(block, e + kEntryIdentifierOffset, 20);
    char dir[5], folder[7];
    names(entry, flag, dir, folder);
    return finish(handle, DWF_bkw_DeleteEntry(handle, dir, folder, 1, block));
}

std::int16_t DWF_bk_ExportDrawings(ExchangeSettings& s, const std::uint8_t entry[kDrawingEntryBytes],
                                   std::int16_t table, std::int32_t& count, const char* path) {
    int handle = -1, flag = 0;
    if (const std::int16_t c = connect(s, handle, flag); c != 0) return c;
    // Must come before the clamp: until the buffer has been allocated its row count is 0, which
    // would reduce count to 0. Here the buffer carries input to the back end rather than its
    // answer.
    prepare();
    // The clamped value goes back to the caller through the reference, so the caller can see how
    // many drawings were handed over.
    count = std::clamp(count, 0, g_results.rows);
    std::uint8_t e[kDrawingEntryBytes];
    for (std::int32_t i = 0; i < count; ++i) {
        DWF_dir_GetEntry(table, i, e);
        std::memcpy(g_results.buffer.data() + static_cast<std::ptrdiff_t>(i) * kCatRowBytes, e + kEntryIdentifierOffset,
                    20);
    }
    char dir[5], folder[7];
    names(entry, flag, dir, folder);
    int value = 0;
    const int ok = DWF_bkw_ExportDrawings(handle, dir, folder, g_results.buffer.data(), count, &value, path);
    if (!ok && path) std::remove(path);
    return finish(handle, ok);
}

std::int16_t DWF_bk_ImportFile(ExchangeSettings& s, const std::uint8_t entry[kDrawingEntryBytes], const char* path,
                               int flag) {
    // level receives the 0 or 1 that connect() calls its flag, not the level itself; the name flag
    // is taken by the import parameter.
    int handle = -1, level = 0;
    if (const std::int16_t c = connect(s, handle, level); c != 0) return c;
    char dir[5], folder[7];
    names(entry, level, dir, folder);
    return finish(handle, DWF_bkw_ImportFile(handle, dir, folder, path, flag == 0 ? 1 : 0));
}

std::int16_t DWF_bk_SwitchOption(ExchangeSettings& s, int value) {
    int handle = -1, flag = 0;
    if (connect(s, handle, flag) != 0) return 1;
    // The answer of the option call is not passed on, so a return of 0 says that a connection was
    // made, not that the option was accepted.
    DWF_bkw_SetOption(handle, value);
    DWF_bkw_Disconnect(handle);
    return 0;
}

void DWF_bk_LastStatus(std::int16_t* code, std::int32_t* detail) {
    const std::int16_t e = DWF_bkw_ErrorNumber();
    // Uses the handle of the last connect(), so a caller that wants the detail must ask before
    // disconnecting, as finish() does.
    const std::int32_t d = DWF_bkw_ErrorDetail(g_handle);
    std::int16_t c = 0;
    std::int32_t dd = d;
    // These numbers and -1005 are tested apart from the table and keep the detail the back end
    // gave; the remaining numbers take the detail from their table row.
    if (e == -1 || e == -1000) {
        c = kBackEndGone;
    } else if (e == -1005) {
        c = kBackEndNoFile;
    } else {
        // The search starts from the fallback row, so a number that is not found needs no further
        // handling: error 9 gives code 50 and detail 9, while error 99 gives code 52 and detail 0.
        const BackEndStatusRow* row = &kBackEndStatusTable[kBackEndUnknownRow];
        for (const BackEndStatusRow& r : kBackEndStatusTable)
            if (&r != &kBackEndStatusTable[kBackEndUnknownRow] && r.error == e) {
                row = &r;
                break;
            }
        c = row->code;
        dd = row->detail;
    }
    if (code) *code = c;
    if (detail) *detail = dd;
}

std::int16_t DWF_bk_ListHostMembers(std::int16_t table, const char* path, std::int32_t& count) {
    std::vector<FilesHostMember> members;
    // count carries the capacity in and the result out, so the capacity must be saved before count
    // is cleared.
    const std::int32_t capacity = std::max(count, 0);
    count = 0;
    const std::int32_t r = DWF_services().listHostMembers(path ? path : "", capacity, members);
    if (r != 0) return r == -3 ? kHostFileUnreadable : r == -1 ? kHostFileMissing : kHostFileDamaged;
    std::uint8_t e[kDrawingEntryBytes] = {};
    for (const FilesHostMember& m : members) {
        if (count >= capacity) break;
        // Clearing the entry for each member prevents a shorter folder name from keeping letters
        // of the previous one. The directory name stays empty, since a member supplies an
        // identifier and a folder field.
        std::memset(e, 0, sizeof e);
        std::memcpy(e + kEntryIdentifierOffset, m.id, 20);
        std::memcpy(e + kEntryDirFileOffset, m.field, strnlen(m.field, 6));
        if (DWF_dir_PutEntry(table, count, e) != 0) break;
        ++count;
    }
    return 0;
}

void DWF_bk_AllocResults() {
    if (g_results.prepared) return;
    // Set before the attempt, so a failed allocation is not repeated on each query.
    g_results.prepared = true;
    std::int32_t rows = DEFAULTS.max_external_model_count;
    if (const char* v = C_regist_GetKey(kBackEndRowsKey); v && *v) {
        // Only a whole decimal number counts; anything else leaves the default.
        char* end = nullptr;
        const long n = std::strtol(v, &end, 10);
        // The clamp works on the long before it is narrowed, so a huge number cannot wrap: "99999"
        // gives 32000. "12000x" leaves the default, because the conversion stops at the x.
        if (end && *end == '\0') rows = static_cast<std::int32_t>(std::clamp<long>(n, 0, kBackEndMaxRows));
    }
    // Applies the lower bound to the setting and both bounds to the default: a setting of "500"
    // gives 10000 rows.
    rows = std::clamp(rows, kBackEndMinRows, kBackEndMaxRows);
    try {
        g_results.buffer.assign(static_cast<std::size_t>(rows) * kCatRowBytes, ' ');
        g_results.rows = rows;
    } catch (const std::bad_alloc&) {
        g_results.buffer.clear();
        g_results.rows = 0;
    }
}

void DWF_bk_FreeResults() {
    g_results.buffer.clear();
    // clear() keeps the capacity of the vector, so the memory is given back by this second call.
    g_results.buffer.shrink_to_fit();
    g_results.rows = 0;
}

std::int32_t DWF_bk_ResultRows() { return g_results.rows; }

// A fresh Results also clears prepared, so the next query reads the setting again and allocates
// anew. No disconnect is made for the handle that is forgotten.
void DWF_bk_ResetQueries() {
    g_results = Results{};
    g_handle = -1;
}
