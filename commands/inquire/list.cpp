// The list mode: recording under a name, markers defined while recording,
// saving or discarding the recording, the library of saved recordings in a
// list window, playback through the recorder and deletion. The names, the
// marker definitions and the file layout are rec's; the file names file's.
#include "commands/inquire/list.h"

#include <dirent.h>
#include <sys/stat.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <fstream>
#include <sstream>

#include "commands/inquire/file.h"
#include "commands/inquire/list_rec.h"
#include "commands/inquire/wait.h"
#include "session/input.h"
#include "session/macro.h"
#include "session/msg.h"
#include "session/num.h"
#include "store/msg.h"
#include "store/rec.h"
#include "store/services.h"
#include "store/text.h"
#include "toolkit/key.h"
#include "toolkit/text.h"

ListModeState LISTMODE;

namespace {

enum : std::int16_t {
    kMsgChoose = 262,
    kMsgPausedEnd = 263,
    kMsgReplaceOrType = 266,
    kMsgEditExpression = 269,
    kMsgEditComment = 270,
    kMsgNotWritten = 271,
    kMsgCannotMake = 272,
    kMsgNoSpace = 273,
    kMsgTypeToPlay = 274,
    kMsgConfirmDelete = 276,
    kMsgTypeName = 277,
    kMsgBadName = 278,
    kMsgBusy = 279,
    kMsgExists = 280,
    kMsgCurrent = 281,
    kMsgStarted = 282,
    kMsgSaveOrDiscard = 283,
    kMsgPickRecording = 284,
    kMsgNoSuchRecording = 285,
    kMsgNoneOpen = 286,
    kMsgLibraryEmpty = 287,
    kMsgTypeMarker = 289,
    kMsgConfirmDiscard = 294,
    kMsgConfirmClose = 295,
    kMsgSaved = 298,
    kMsgDisplayList = 310,
    // The calling command's own messages of lines 2 and 3.
    kMsgCallerLine2 = 2,
    kMsgCallerLine3 = 3,
};

enum : std::int16_t {
    kMenuMain = 14,
    kMenuFinish = 15,
    kMenuLibrary = 16,
    kMenuEnd = 17,
    kMenuPlayback = 18,
    kMenuMarkerPages = 19,
    kMenuPlayCode = 20,
    kMenuMarkers = 22,
    kMenuEditField = 35,
};

// Numbers a typed line of the marker list is read as.
constexpr std::int16_t kMarkerLineNumbers = 20;
constexpr std::int16_t kArchive = 32;     // the attribute the library is searched with
constexpr std::int16_t kNoMoreFiles = 18;  // a search that finds nothing (more)
constexpr const char* kRecordingSuffix = ".rcl";
// Menu 20's items: a step playback, asking the marked texts, a plain
// playback, a playback without messages.
constexpr std::int16_t kPlayCodes[4] = {-6, -2, -3, -5};

ListModeState& S = LISTMODE;
std::string g_row;  // the text a row callback hands out

std::string Typed() {
    const int n = std::clamp<int>(INPEVT.textLength, 0, kEventTextChars);
    std::string t(reinterpret_cast<const char*>(INPEVT.text), static_cast<std::size_t>(n));
    t = t.substr(0, t.find('\0'));
    while (!t.empty() && t.back() == ' ') t.pop_back();
    return t;
}

std::string Trim(std::string s) {
    while (!s.empty() && (s.back() == ' ' || s.back() == '\0')) s.pop_back();
    std::size_t i = 0;
    while (i < s.size() && s[i] == ' ') ++i;
    return s.substr(i);
}

bool DisplayListActive() { return MS_services().displayListMode() != 0; }

void ShowName(std::int16_t n, const std::string& name) { MS_msg_ShowMessageText(n, name.c_str()); }

void ShowStatus(std::int16_t n, std::int16_t status) { MS_msg_ShowMessageWords(n, 1, &status); }

// Waits for a confirmation without data: true when it came; a command
// selection sets leave.
bool Confirmed(bool& leave) {
    const std::int16_t cls = INQ_wait_Class(INQ_wait_Mask({EV_TEXT, EV_NODATA, EV_FKEY, EV_COMMAND}));
    leave = cls == EV_COMMAND;
    return cls == EV_NODATA;
}

// The path of a file kind in INQPATH; false when it cannot be made.
bool PathOf(int kind, const std::string& typed = {}, const std::string& current = {}) {
    std::int16_t length = 0;
    INQ_list_MakeFileName(kind, length, typed.c_str(), current.c_str());
    return length >= 0;
}

bool Exists(const char* path) {
    struct stat st {};
    return ::stat(path, &st) == 0 && S_ISREG(st.st_mode);
}

void RemoveFile(const std::string& path) {
    std::vector<char> p(path.begin(), path.end());
    p.push_back('\0');
    auto length = static_cast<std::int16_t>(path.size());
    std::int16_t status = 0;
    INQ_list_RemoveFile(p.data(), length, status);
}

// The first line of a file, at most the reader's line skip long.
std::string HeaderOf(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::string line;
    char c = 0;
    while (line.size() < static_cast<std::size_t>(kRecordingLineSkip) && in.get(c) && c != '\n') line += c;
    if (!line.empty() && line.back() == '\r') line.pop_back();
    return line;
}

void CloseMarkerWindow() {
    if (S.markerWindow >= 0) UIT_list_Free(S.markerWindow);
    S.markerWindow = -1;
}

// The name of a library row: up to its first blank, at most 8 characters.
std::string RowName(const std::string& row) { return row.substr(0, std::min(row.find(' '), std::size_t{8})); }

// The work file's name, taken before a recording starts (the shared path
// buffer is used for other names meanwhile).
std::string g_workFile;

}  // namespace

void INQ_list_ResetListMode() {
    std::int32_t id = S.libraryWindow;
    INQ_list_CloseLibrary(id);
    CloseMarkerWindow();
    S = ListModeState{};
    g_workFile.clear();
    INQ_list_ResetRecording();
}

// --- Files ---------------------------------------------------------------------------

void INQ_list_CreateWorkFile(std::int16_t& status) {
    if (!PathOf(3)) {
        status = -1;
        return;
    }
    g_workFile = INQPATH;
    Status s = 0;
    SES_macro_CreateFile(g_workFile, s);
    status = static_cast<std::int16_t>(s);
}

void INQ_list_FindFirstFile(LibraryFind& find, std::int16_t attributes, std::int16_t& status) {
    find = LibraryFind{};
    status = kNoMoreFiles;
    if ((attributes & kArchive) == 0 || !PathOf(4)) return;
    const std::string pattern = INQPATH;
    const std::string dir = pattern.substr(0, pattern.rfind('/') + 1);
    DIR* d = ::opendir(dir.c_str());
    if (!d) return;
    const std::size_t suffix = std::strlen(kRecordingSuffix);
    while (const dirent* e = ::readdir(d)) {
        const std::string name = e->d_name;
        if (name.size() <= suffix || name.compare(name.size() - suffix, suffix, kRecordingSuffix) != 0) continue;
        // Only the files a bare recording name leads back to can be played.
        if (INQ_list_CheckName(name.substr(0, name.size() - suffix)) != 0) continue;
        if (!Exists((dir + name).c_str())) continue;
        find.names.push_back(name);
    }
    ::closedir(d);
    std::sort(find.names.begin(), find.names.end());
    INQ_list_FindNextFile(find, status);
}

void INQ_list_FindNextFile(LibraryFind& find, std::int16_t& status) {
    if (find.next >= find.names.size()) {
        status = kNoMoreFiles;
        return;
    }
    find.name = find.names[find.next++];
    status = 0;
}

// --- The library -----------------------------------------------------------------------

void INQ_list_CloseLibrary(std::int32_t& listId) {
    if (listId >= 0) UIT_list_Free(listId);
    if (listId == S.libraryWindow) S.libraryWindow = -1;
    listId = -1;
    S.library.clear();
}

void INQ_list_TrimNames(int count, std::vector<std::string>& rows) {
    for (int i = 0; i < std::min<int>(count, static_cast<int>(rows.size())); ++i) {
        const std::string name = RowName(rows[static_cast<std::size_t>(i)]);
        if (!PathOf(1, name)) continue;
        rows[static_cast<std::size_t>(i)] = INQ_list_LibraryRow(name + kRecordingSuffix, HeaderOf(INQPATH), true);
    }
}

void INQ_list_ReadLibrary(std::int16_t& status) {
    std::int32_t id = S.libraryWindow;
    INQ_list_CloseLibrary(id);
    LibraryFind find;
    INQ_list_FindFirstFile(find, kArchive, status);
    if (status != 0) {
        S.detail = -1;
        SES_msg_Show(kMsgLibraryEmpty);
        SES_msg_Show(kMsgChoose);
        status = kNoMoreFiles;
        return;
    }
    // The rows of the files found: as many as the search counted.
    const std::size_t count = find.names.size();
    S.library.reserve(count);
    for (std::int16_t st = 0; st == 0 && S.library.size() < count; INQ_list_FindNextFile(find, st))
        S.library.push_back(INQ_list_LibraryRow(find.name, "", false));
    if (S.detail == 1) INQ_list_TrimNames(static_cast<int>(S.library.size()), S.library);
    S.picked = -1;
    if (UIT_list_Open(static_cast<std::int32_t>(S.library.size()), INQ_list_PickLibraryRow,
                      INQ_list_LibraryRowText, id) == 0) {
        S.libraryWindow = id;
        UIT_list_SetTitle(id, "Recordings");
    }
    status = 0;
}

std::int32_t INQ_list_LibraryRowText(std::int32_t row, const char*& text, ListRowAttributes& a, std::int32_t) {
    if (row < 0 || row >= static_cast<std::int32_t>(S.library.size())) return -1;
    g_row = S.library[static_cast<std::size_t>(row)];
    text = g_row.c_str();
    a.selectable = 1;
    a.marked = 0;
    return 0;
}

std::int32_t INQ_list_PickLibraryRow(std::int32_t row, std::int16_t* classWord, std::int32_t) {
    if (row >= kListPointerOver) return row;
    S.picked = row;
    if (classWord) *classWord = EV_LOCATOR;
    return row;
}

// --- Markers ---------------------------------------------------------------------------

std::string INQ_list_MarkerRow(int n, float value) {
    char b[kLibraryRowChars];
    std::snprintf(b, sizeof b, "[%2d] = %.6g", std::clamp(n, 0, 99), std::isfinite(value) ? value : 0.0f);
    return b;
}

void INQ_list_MarkEntries(int n, float& value) {
    value = 0;
    if (n < 1 || n > static_cast<int>(RECORDING.markers.size())) return;
    std::string e = RECORDING.markers[static_cast<std::size_t>(n - 1)].expression.substr(0, 30);
    auto len = static_cast<std::int16_t>(e.size());
    float v = 0;
    if (len > 0 && MS_text_ParseValue(e.c_str(), len, v, 0) == 0 && std::isfinite(v)) value = v;
}

void INQ_list_Refresh() {
    if (!PathOf(1, RECORDING.currentName)) return;
    std::ifstream in(INQPATH, std::ios::binary);
    if (!in) return;
    std::ostringstream read;
    read << in.rdbuf();
    const std::string text = read.str();
    std::string description, stamp;
    std::vector<RecordingMarker> markers;
    if (INQ_list_ReadRecording(text, description, stamp, markers)) RECORDING.markers = markers;
}

namespace {

// A typed expression is kept upper-cased unless the marker's name is quoted.
std::string StoredExpression(const RecordingMarker& m, const std::string& typed) {
    std::string e = typed.substr(0, 30);
    if (m.name.empty() || m.name[0] != '"')
        for (char& c : e) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return e;
}

void BuildMarkerRows(bool all) {
    S.markerRows.clear();
    for (std::size_t i = 0; i < RECORDING.markers.size() && i < static_cast<std::size_t>(kRecordingMarkersMax); ++i) {
        const RecordingMarker& m = RECORDING.markers[i];
        if (!all && m.shown == 0) continue;
        char b[kLibraryRowChars + 40];
        std::snprintf(b, sizeof b, "%5d%-6.6s%-15.15s%-30.30s%s", static_cast<int>(m.position), m.name.c_str(),
                      m.comment.c_str(), m.expression.c_str(),
                      INQ_list_MarkerRow(static_cast<int>(i + 1), m.value).c_str());
        S.markerRows.emplace_back(b, std::min<std::size_t>(std::strlen(b), kLibraryRowChars - 1));
    }
    CloseMarkerWindow();
    std::int32_t id = -1;
    if (UIT_list_Open(std::max<std::int32_t>(static_cast<std::int32_t>(S.markerRows.size()), 1),
                      INQ_list_PickMarkerRow, INQ_list_MarkerRowText, id) != 0)
        return;
    S.markerWindow = id;
    UIT_list_SetTitle(id, "Markers");
    const auto pages = static_cast<std::int32_t>((S.markerRows.size() + kMarkerPageRows - 1) / kMarkerPageRows);
    if (pages > 1) UIT_list_Scroll(id, LIST_TO_PAGE, pages);
}

// The typed text of the marker being edited: its expression (evaluated,
// with the later markers evaluated again) or its comment.
void StoreEdit(int n, bool expression, const std::string& typed) {
    if (n < 1 || n > static_cast<int>(RECORDING.markers.size())) return;
    RecordingMarker& m = RECORDING.markers[static_cast<std::size_t>(n - 1)];
    S.edited = 1;
    if (!expression) {
        m.comment = typed.substr(0, 20);
        return;
    }
    m.expression = StoredExpression(m, typed);
    INQ_list_MarkEntries(n, m.value);
    for (std::size_t i = static_cast<std::size_t>(n); i < RECORDING.markers.size(); ++i)
        INQ_list_MarkEntries(static_cast<int>(i + 1), RECORDING.markers[i].value);
}

}  // namespace

std::int32_t INQ_list_MarkerRowText(std::int32_t row, const char*& text, ListRowAttributes& a, std::int32_t) {
    if (row < 0 || row >= static_cast<std::int32_t>(S.markerRows.size())) return -1;
    g_row = S.markerRows[static_cast<std::size_t>(row)];
    text = g_row.c_str();
    a.selectable = 1;
    a.marked = row + 1 == S.editing ? 1 : 0;
    return 0;
}

std::int32_t INQ_list_PickMarkerRow(std::int32_t row, std::int16_t* classWord, std::int32_t) {
    if (row >= kListPointerOver) return row;
    S.picked = row;
    if (classWord) *classWord = EV_LOCATOR;
    return row;
}

void INQ_list_Markers(std::int16_t operation, std::int16_t& status) {
    status = 0;
    switch (operation) {
    case 0:
        INQ_list_Refresh();
        for (RecordingMarker& m : RECORDING.markers) m.shown = 1;
        for (std::size_t i = 0; i < RECORDING.markers.size(); ++i)
            INQ_list_MarkEntries(static_cast<int>(i + 1), RECORDING.markers[i].value);
        BuildMarkerRows(true);
        break;
    case 1:
    case 10: {
        // The picked row names the marker; its text goes into the typed input.
        if (S.picked < 0 || S.picked >= static_cast<std::int32_t>(RECORDING.markers.size())) {
            status = 1;
            break;
        }
        S.editing = static_cast<std::int16_t>(S.picked + 1);
        const RecordingMarker& m = RECORDING.markers[static_cast<std::size_t>(S.picked)];
        const bool expression = operation == 1;
        const std::string t = Trim(expression ? m.expression : m.comment);
        SES_msg_Show(expression ? kMsgEditExpression : kMsgEditComment);
        UIT_text_Type(static_cast<std::int32_t>(t.size()), t.c_str());
        if (S.markerWindow >= 0) UIT_list_Scroll(S.markerWindow, LIST_REDRAW, 0);
        break;
    }
    case 2:
    case 3:
        if (S.markerWindow < 0) status = 1;
        else UIT_list_Scroll(S.markerWindow, operation == 2 ? LIST_NEXT_PAGE : LIST_PREVIOUS_PAGE, 0);
        break;
    case 4:
    case 5: BuildMarkerRows(operation == 5); break;
    default: status = 1; break;
    }
}

void INQ_list_EditMarkers(std::int16_t& status) {
    status = 0;
    bool expression = true;
    S.editing = 0;
    for (;;) {
        SES_msg_ShowOnLine(kMenuEditField, expression ? 1 : 2);
        SES_msg_ShowOnLine(kMenuMarkerPages, 0);
        SES_msg_ShowOnLine(kMenuEnd, 0);
        SES_msg_Show(expression ? kMsgEditExpression : kMsgEditComment);
        const std::int16_t cls = INQ_wait_Class(INQ_wait_Mask({EV_LOCATOR, EV_TEXT, EV_FKEY, EV_COMMAND}));
        if (cls == EV_COMMAND) {
            status = 6;
            break;
        }
        if (cls == EV_LOCATOR) {
            std::int16_t st = 0;
            INQ_list_Markers(expression ? 1 : 10, st);
            continue;
        }
        if (cls == EV_TEXT) {
            if (S.editing > 0) {
                StoreEdit(S.editing, expression, Typed());
                BuildMarkerRows(true);
            }
            continue;
        }
        std::int16_t group = 0, item = 0;
        SES_input_GetLastKey(group, item);
        if (group == kMenuEditField && (item == 1 || item == 2)) {
            expression = item == 1;
            continue;
        }
        if (group == kMenuMarkerPages && (item == 1 || item == 2)) {
            std::int16_t st = 0;
            INQ_list_Markers(static_cast<std::int16_t>(item + 1), st);
            continue;
        }
        break;
    }
    S.editing = 0;
    SES_msg_Erase(kMenuEditField);
    SES_msg_Erase(kMenuMarkerPages);
    CloseMarkerWindow();
}

// --- The dialogue ------------------------------------------------------------------------

namespace {

void MainMenu() {
    SES_msg_ClearLine(2);
    SES_msg_ClearLine(3);
    SES_msg_Erase(0);
    SES_msg_ShowOnLine(kMenuMain, 0);
    if (InputMode > 0) SES_msg_ShowOnLine(kMenuMarkers, 0);
    SES_msg_ShowOnLine(kMenuEnd, 0);
    SES_msg_Show(kMsgChoose);
    if (S.open) ShowName(kMsgCurrent, RECORDING.currentName);
}

void DropMarkers() { RECORDING.markers.clear(); }

// Ends the open recording: a paused one is cancelled, any other stopped and
// closed (its markers dropped; a recorder that stopped already, after a
// failed save, has nothing left to close).
void CloseOpenRecording() {
    if (InputMode >= 2) {
        SES_macro_Control(10);
    } else {
        if (RECORDER.active) SES_macro_Control(4);
        DropMarkers();
    }
    S.open = 0;
}

// 14/1: a new recording under a typed name.
bool Record() {
    if (DisplayListActive()) {
        SES_msg_Show(kMsgDisplayList);
        return false;
    }
    bool leave = false;
    if (S.open) {
        SES_msg_Show(kMsgBusy);
        SES_msg_Show(kMsgConfirmClose);
        if (!Confirmed(leave)) return leave;
        CloseOpenRecording();
    }
    RECORDING.description.assign(kRecordingDescriptionChars, ' ');
    DropMarkers();
    SES_msg_Show(kMsgTypeName);
    for (;;) {
        const std::int16_t cls = INQ_wait_Class(INQ_wait_Mask({EV_TEXT, EV_FKEY, EV_COMMAND}));
        if (cls != EV_TEXT) return cls == EV_COMMAND;
        std::string name, description;
        const int n = INQ_list_SplitTypedName(Typed(), kRecordingDescriptionChars, name, description);
        if (n < 1 || n > kRecordingNameChars || INQ_list_CheckName(name) != 0) {
            SES_msg_Show(kMsgBadName);
            continue;
        }
        RECORDING.typedName = name;
        RECORDING.description = description;
        std::int16_t status = 0;
        INQ_list_CreateWorkFile(status);
        if (status != 0) {
            SES_msg_Show(kMsgChoose);
            ShowStatus(kMsgCannotMake, status);
            return false;
        }
        RECORDING.currentName = name;
        ShowName(kMsgCurrent, name);
        S.open = 1;
        S.flags = static_cast<std::uint16_t>(S.flags & ~kListPlaybackStarted);
        SES_macro_Control(1);
        SES_msg_Show(kMsgStarted);
        return false;
    }
}

std::string Stamp() {
    const std::time_t now = std::time(nullptr);
    std::tm tm{};
    ::localtime_r(&now, &tm);
    char b[16] = {};
    if (std::strftime(b, sizeof b, "%y%m%d%H%M%S", &tm) != 12) return "000000000000";
    return b;
}

// Writes the recording under the typed name and says how it went.
void WriteUnderTypedName() {
    const std::string name = RECORDING.typedName;
    RECORDING.currentName = name;
    if (!PathOf(1, name)) {
        ShowStatus(kMsgCannotMake, -1);
        return;
    }
    const std::string path = INQPATH;
    std::ifstream in(g_workFile, std::ios::binary);
    std::ostringstream read;
    if (in) read << in.rdbuf();
    const std::string work = read.str();
    const int status = in ? INQ_list_WriteRecording(path, work, Stamp()) : 1;
    if (status == 0) {
        ShowName(kMsgSaved, name);
        RemoveFile(g_workFile);
        S.open = 0;
    } else if (status == 13 || status == 99) {
        SES_msg_Show(kMsgNoSpace);
    } else if (status == 1 || status == 11) {
        SES_msg_Show(kMsgNotWritten);
    } else {
        ShowStatus(kMsgCannotMake, static_cast<std::int16_t>(status));
    }
    DropMarkers();
}

// 15/1: the recording stopped and saved; an existing file is replaced only
// after a confirmation, or another name is typed.
bool Save() {
    if (S.flags & kListPlaybackStarted) return false;
    if (RECORDER.active) SES_macro_Control(3);
    for (;;) {
        if (!PathOf(1, RECORDING.typedName)) {
            ShowStatus(kMsgCannotMake, -1);
            return false;
        }
        if (!Exists(INQPATH)) break;
        ShowName(kMsgExists, RECORDING.typedName);
        SES_msg_Show(kMsgReplaceOrType);
        const std::int16_t cls = INQ_wait_Class(INQ_wait_Mask({EV_TEXT, EV_NODATA, EV_FKEY, EV_COMMAND}));
        if (cls == EV_NODATA) break;
        if (cls != EV_TEXT) return cls == EV_COMMAND;
        const std::string name = Trim(Typed());
        if (name.size() > static_cast<std::size_t>(kRecordingNameChars) || INQ_list_CheckName(name) != 0) {
            SES_msg_Show(kMsgBadName);
            continue;
        }
        RECORDING.typedName = name;
    }
    WriteUnderTypedName();
    return false;
}

// 14/2: a paused recording is ended; a running one saved or discarded.
bool Finish() {
    if (!S.open) {
        SES_msg_Show(kMsgNoneOpen);
        return false;
    }
    bool leave = false;
    if (InputMode >= 2) {
        SES_msg_Show(kMsgPausedEnd);
        if (Confirmed(leave)) {
            SES_macro_Control(10);
            RemoveFile(g_workFile);
            S.open = 0;
            DropMarkers();
        }
        return leave;
    }
    SES_msg_ShowOnLine(kMenuFinish, 0);
    SES_msg_Show(kMsgSaveOrDiscard);
    const std::int16_t cls = INQ_wait_Class(INQ_wait_Mask({EV_FKEY, EV_COMMAND}));
    if (cls != EV_FKEY) return true;
    std::int16_t group = 0, item = 0;
    SES_input_GetLastKey(group, item);
    if (group != kMenuFinish) return false;
    if (item == 1) return Save();
    if (item == 2) {
        SES_msg_Show(kMsgConfirmDiscard);
        if (Confirmed(leave)) {
            if (RECORDER.active) SES_macro_Control(4);
            RemoveFile(g_workFile);
            DropMarkers();
            S.open = 0;
        }
    }
    return leave;
}

// Starts the playback of the current recording with the chosen code. A step
// playback of start option 1 also records what the operator lets through
// into the recording of kind 2.
void StartPlayback() {
    const std::string name = RECORDING.currentName;
    if (!PathOf(1, name)) {
        ShowStatus(kMsgCannotMake, -1);
        return;
    }
    const std::string played = INQPATH;
    const bool records = S.startOption == 1 && S.playCode == kPlayCodes[0];
    std::string recorded;
    Status status = 0;
    if (records) {
        if (!PathOf(2, {}, name)) {
            ShowStatus(kMsgCannotMake, -1);
            return;
        }
        recorded = INQPATH;
        SES_macro_RecordSteps(recorded, status);
    }
    if (status == 0) SES_macro_SetFile(played, status);
    if (status == 0) SES_macro_LoadIndex(status);
    if (status != 0) {
        if (records && RECORDER.active) {
            // Nothing was recorded yet: the new recording goes.
            SES_macro_Reset();
            RemoveFile(recorded);
        }
        ShowStatus(kMsgCannotMake, static_cast<std::int16_t>(status));
        return;
    }
    S.flags = static_cast<std::uint16_t>(S.flags | kListPlaybackStarted | kListPlaybackEnds);
    ShowName(kMsgCurrent, name);
    SES_macro_Control(S.playCode);
}

// Writes the markers edited in the playback menu into the recording's index.
void KeepEditedMarkers(const std::string& name) {
    if (!PathOf(1, name)) {
        ShowStatus(kMsgCannotMake, -1);
        return;
    }
    const std::string path = INQPATH;
    std::ifstream in(path, std::ios::binary);
    std::ostringstream read;
    if (in) read << in.rdbuf();
    const int status = in ? INQ_list_RewriteIndex(path, read.str(), RECORDING.markers) : 2;
    if (status == 0) ShowName(kMsgSaved, name);
    else if (status == 13 || status == 99) SES_msg_Show(kMsgNoSpace);
    else if (status == 1 || status == 11) SES_msg_Show(kMsgNotWritten);
    else ShowStatus(kMsgCannotMake, static_cast<std::int16_t>(status));
}

// The playback menu of a picked or typed recording: the code (menu 20),
// the markers, the start (menu 18).
bool PlaybackMenu(const std::string& name) {
    std::int32_t id = S.libraryWindow;
    INQ_list_CloseLibrary(id);
    ShowName(kMsgCurrent, name);
    DropMarkers();
    RECORDING.typedName = name;
    RECORDING.currentName = name;
    S.flags = static_cast<std::uint16_t>(S.flags & ~kListPlaybackEnds);
    S.playCode = kPlayCodes[1];
    std::int16_t codeItem = 2;
    bool leave = false;
    while (!leave && (S.flags & kListPlaybackEnds) == 0) {
        SES_msg_Erase(0);
        SES_msg_ShowOnLine(kMenuPlayback, 0);
        SES_msg_ShowOnLine(kMenuPlayCode, codeItem);
        SES_msg_ShowOnLine(kMenuEnd, 0);
        const std::int16_t cls = INQ_wait_Class(INQ_wait_Mask({EV_FKEY, EV_COMMAND}));
        if (cls != EV_FKEY) {
            leave = true;
            break;
        }
        std::int16_t group = 0, item = 0;
        SES_input_GetLastKey(group, item);
        if (group == kMenuPlayCode && item >= 1 && item <= 4) {
            codeItem = item;
            S.playCode = kPlayCodes[item - 1];
        } else if (group == kMenuPlayback && item == 3) {
            std::int16_t st = 0;
            INQ_list_Markers(0, st);
            S.edited = 0;
            INQ_list_EditMarkers(st);
            if (S.edited) KeepEditedMarkers(name);
            S.edited = 0;
            leave = st == 6;
        } else if (group == kMenuPlayback && item >= 1) {
            S.startOption = static_cast<std::int16_t>(item - 1);
            StartPlayback();
            break;
        } else if (group == kMenuEnd) {
            break;
        }
    }
    for (RecordingMarker& m : RECORDING.markers) m.shown = 0;
    SES_msg_Erase(kMenuPlayback);
    SES_msg_Erase(kMenuPlayCode);
    return leave;
}

void ShowLibraryMenu() {
    SES_msg_Erase(0);
    SES_msg_ShowOnLine(kMenuLibrary, (S.flags & kListDeleteMode) ? 3 : 0);
    SES_msg_ShowOnLine(kMenuEnd, 0);
    SES_msg_Show(kMsgPickRecording);
}

// The library in its window: a picked row is played back, or deleted in
// the delete mode after a confirmation.
bool LibraryWindow() {
    for (;;) {
        std::int16_t status = 0;
        INQ_list_ReadLibrary(status);
        if (status != 0) return false;
        ShowLibraryMenu();
        for (bool relist = false; !relist;) {
            const std::int16_t cls = INQ_wait_Class(INQ_wait_Mask({EV_LOCATOR, EV_TEXT, EV_FKEY, EV_COMMAND}));
            if (cls == EV_COMMAND) {
                std::int32_t id = S.libraryWindow;
                INQ_list_CloseLibrary(id);
                return true;
            }
            if (cls == EV_LOCATOR) {
                if (S.picked < 0 || S.picked >= static_cast<std::int32_t>(S.library.size())) continue;
                const std::string name = RowName(S.library[static_cast<std::size_t>(S.picked)]);
                RECORDING.typedName = name;
                if ((S.flags & kListDeleteMode) == 0) return PlaybackMenu(name);
                ShowName(kMsgConfirmDelete, name);
                bool leave = false;
                if (Confirmed(leave)) {
                    if (PathOf(1, name)) RemoveFile(INQPATH);
                    relist = true;
                } else if (leave) {
                    std::int32_t id = S.libraryWindow;
                    INQ_list_CloseLibrary(id);
                    return true;
                } else {
                    SES_msg_Show(kMsgPickRecording);
                }
                continue;
            }
            if (cls == EV_TEXT) {
                const int page = std::atoi(Typed().c_str());
                if (page >= 1 && S.libraryWindow >= 0) UIT_list_Scroll(S.libraryWindow, LIST_TO_PAGE, page);
                continue;
            }
            std::int16_t group = 0, item = 0;
            SES_input_GetLastKey(group, item);
            if (group == kMenuLibrary && (item == 1 || item == 2)) {
                if (S.libraryWindow >= 0)
                    UIT_list_Scroll(S.libraryWindow, item == 1 ? LIST_NEXT_PAGE : LIST_PREVIOUS_PAGE, 0);
            } else if ((group == kMenuLibrary || group == kMenuMain) && item == 3) {
                S.flags = static_cast<std::uint16_t>(S.flags ^ kListDeleteMode);
                ShowLibraryMenu();
            } else if (group == kMenuLibrary && item == 4) {
                S.detail = 1;
                relist = true;
            } else if (group == kMenuEnd) {
                std::int32_t id = S.libraryWindow;
                INQ_list_CloseLibrary(id);
                return false;
            }
        }
    }
}

// 14/3: a recording typed by name is played back; no data lists the library.
bool Library() {
    if (S.open || InputMode != 0) {
        SES_msg_Show(kMsgBusy);
        return false;
    }
    if (DisplayListActive()) {
        SES_msg_Show(kMsgDisplayList);
        return false;
    }
    SES_msg_Show(kMsgTypeToPlay);
    const std::int16_t cls = INQ_wait_Class(INQ_wait_Mask({EV_TEXT, EV_NODATA, EV_FKEY, EV_COMMAND}));
    if (cls == EV_NODATA) {
        S.detail = 0;
        return LibraryWindow();
    }
    if (cls != EV_TEXT) return cls == EV_COMMAND;
    // Only a bare recording name: a path typed here names no library file.
    const std::string name = Trim(Typed());
    if (name.size() > static_cast<std::size_t>(kRecordingNameChars) || INQ_list_CheckName(name) != 0) {
        SES_msg_Show(kMsgBadName);
        return false;
    }
    if (!PathOf(1, name) || !Exists(INQPATH)) {
        SES_msg_Show(kMsgNoSuchRecording);
        return false;
    }
    return PlaybackMenu(name);
}

// 22/1: the marker list while recording; a typed definition appends a marker.
bool MarkerList() {
    SES_msg_Show(kMsgChoose);
    SES_msg_Show(kMsgTypeMarker);
    SES_msg_ShowOnLine(kMenuMarkerPages, 0);
    std::int16_t st = 0;
    INQ_list_Markers(5, st);
    for (;;) {
        const std::int16_t cls = INQ_wait_Class(INQ_wait_Mask({EV_TEXT, EV_FKEY, EV_COMMAND}));
        if (cls == EV_TEXT) {
            // A line without a quoted name or '=' is read as numbers only
            // (up to 20, which define nothing); the list is rebuilt either way.
            if (!INQ_list_DefineMarker(Typed(), RECORDER.sequence)) {
                float numbers[kMarkerLineNumbers] = {};
                std::int16_t count = 0, end = 0;
                SES_num_ReadReals(kMarkerLineNumbers, count, numbers, end);
            }
            INQ_list_Markers(5, st);
            continue;
        }
        std::int16_t group = 0, item = 0;
        if (cls == EV_FKEY) SES_input_GetLastKey(group, item);
        if (group == kMenuMarkerPages && (item == 1 || item == 2)) {
            INQ_list_Markers(static_cast<std::int16_t>(item + 1), st);
            continue;
        }
        CloseMarkerWindow();
        SES_msg_Erase(kMenuMarkerPages);
        return cls == EV_COMMAND;
    }
}

// The end of the list mode: its windows closed, the calling command's
// messages 2 and 3 shown again on lines 2 and 3, then every message line
// and the list mode's menus cleared.
void Leave() {
    CloseMarkerWindow();
    std::int32_t id = S.libraryWindow;
    INQ_list_CloseLibrary(id);
    SES_msg_ClearLine(2);
    SES_msg_ClearLine(3);
    SES_msg_Show(kMsgCallerLine2);
    SES_msg_Show(kMsgCallerLine3);
    SES_msg_Erase(0);
    for (std::int16_t line = 1; line <= 3; ++line) SES_msg_ClearLine(line);
}

}  // namespace

void INQ_list_Command(std::int16_t& result) {
    result = 0;
    for (;;) {
        MainMenu();
        const std::int16_t cls = INQ_wait_Class(INQ_wait_Mask({EV_FKEY, EV_COMMAND}));
        if (cls != EV_FKEY) break;
        std::int16_t group = 0, item = 0;
        SES_input_GetLastKey(group, item);
        bool leave = false;
        if (group == kMenuEnd) break;
        if (group == kMenuMain && item == 1) leave = Record();
        else if (group == kMenuMain && item == 2) leave = Finish();
        else if (group == kMenuMain && item == 3) leave = Library();
        else if (group == kMenuMarkers && item == 1 && InputMode > 0) leave = MarkerList();
        if (leave) break;
    }
    Leave();
}
