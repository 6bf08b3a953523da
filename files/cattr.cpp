// files/cattr.cpp — catalogue transfers through the host exchange.
#include "files/cattr.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <vector>

#include "defaults/status.h"
#include "files/bk.h"
#include "display/colour.h"
#include "files/bkw.h"
#include "files/cur.h"
#include "files/dir.h"
#include "files/file.h"
#include "files/fs.h"
#include "files/services.h"
#include "platform/regist.h"
#include "session/start.h"
#include "store/elem_copy.h"
#include "store/model.h"

namespace {

std::string g_workDirectory;

std::string defaultWorkDirectory() {
    if (const char* x = C_regist_GetKey("XDG_STATE_HOME"); x && *x == '/') return std::string(x) + "/kvdraft/exchange";
    const std::string home = C_regist_HomeDirectory();
    return home.empty() ? "" : home + "/.local/state/kvdraft/exchange";
}

// The parents made as needed, the directory itself with 0700.
bool makeDirectory(const std::string& path) {
    for (std::size_t i = 1; i < path.size(); ++i)
        if (path[i] == '/') {
            const std::string parent = path.substr(0, i);
            if (::mkdir(parent.c_str(), 0700) != 0 && errno != EEXIST) return false;
        }
    return ::mkdir(path.c_str(), 0700) == 0 || errno == EEXIST;
}

std::int16_t refuse(const std::string& path, const char* why) {
    kvdtrdv_status_printf("The exchange work directory %s %s.\n", path.empty() ? "(none)" : path.c_str(), why);
    g_workDirectory.clear();
    return 1;
}

// A work file made anew, empty, for this user only: whatever stood at the
// name (a link too) is removed, never followed.
bool freshWorkFile(const std::string& path) {
    ::unlink(path.c_str());
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0) return false;
    ::close(fd);
    return true;
}

// A control file line takes a path of up to 79 characters without blanks.
bool isWorkFile(const std::string& path) {
    return !g_workDirectory.empty() && path.rfind(g_workDirectory + "/", 0) == 0;
}

bool fitsControl(const std::string& path) {
    return !path.empty() && path.size() <= kXfrControlPathMax && path.find_first_of(" \t") == std::string::npos;
}

// The control file's path in the work directory, or empty when there is no
// work directory or the control file cannot take it, the transfer file's or
// the report's path whole (a cut path would name another file).
std::string controlPath(const char* controlName, const TransferRecord& record) {
    std::string control = DWF_cat_WorkPath(controlName);
    if (g_workDirectory.empty() || !fitsControl(control) || !fitsControl(record.transfer) ||
        !fitsControl(record.report))
        return {};
    return control;
}

// One write or store run: the control file written, the report made fresh,
// the exchange run for one drawing; the control file deleted afterwards.
// 0, 46, 58, 59, -130; ran tells whether the exchange ran without failing.
std::int16_t run(const char* controlName, ExchangeSettings& s, const std::uint8_t* entry, const TransferRecord& record,
                 bool& ran) {
    ran = false;
    const std::string control = controlPath(controlName, record);
    if (control.empty()) return kXfrControlFailed;
    std::int16_t table = -1;
    if (DWF_dir_Alloc(table, 2) != 0) return kXfrNoMemory;
    std::int16_t status = 0;
    // The work files are made first, owner-only: their writers replace them
    // keeping that mode.
    if (DWF_dir_PutEntry(table, 0, entry) != 0) {
        status = kXfrNoMemory;
    } else if (!freshWorkFile(control) || !freshWorkFile(record.report) ||
               (isWorkFile(record.transfer) && !freshWorkFile(record.transfer)) ||
               DWF_services().writeSendControl(control, record.transfer, record.report, s, entry) != 0) {
        status = kXfrControlFailed;
    } else {
        const std::int32_t r = DWF_services().runExchange(control, 2);
        ran = r >= 0;
        status = r > 0 ? kXfrExchangeWarning : r < 0 ? kXfrExchangeFailed : 0;
    }
    DWF_dir_Free(table);
    ::unlink(control.c_str());
    return status;
}

// The receiving side of a fetch or read: the control file names the member
// of the entry's identifier in the transfer file; the exchange reads it into
// a new work model while the old one stands aside, and the old one, the
// current entry and the drawing header come back when nothing was read.
std::int16_t receive(const char* controlName, ExchangeSettings& s, const std::uint8_t* entry,
                     const TransferRecord& record) {
    const std::string control = controlPath(controlName, record);
    if (control.empty()) return kXfrControlFailed;
    std::int16_t table = -1;
    if (DWF_dir_Alloc(table, 2) != 0) return kXfrNoMemory;
    std::int16_t status = 0;
    if (DWF_dir_PutEntry(table, 0, entry) != 0) {
        status = kXfrNoMemory;
    } else if (!freshWorkFile(control) || !freshWorkFile(record.report) ||
               DWF_services().writeReceiveControl(control, record.transfer, record.report, s, entry) != 0) {
        status = kXfrControlFailed;
    } else {
        // A copy the copy commands left pending is finished before the work
        // model is replaced.
        MS_model_CopyElements(2, 0, ElementHandle{});
        std::uint8_t before[kDrawingEntryBytes];
        DWF_cur_GetEntry(before);
        std::vector<std::uint8_t> header(DWF_head_StateBlock(), DWF_head_StateBlock() + kDrawingStateBytes);
        WorkModelAside aside;
        aside.take();
        const std::int32_t r = DWF_services().runExchange(control, 2);
        if (r < 0) {
            aside.restore();
            DWF_cur_SetEntry(before);
            std::memcpy(DWF_head_StateBlock(), header.data(), header.size());
            DSP_colour_LoadDrawingColours();
            status = kXfrExchangeFailed;
        } else {
            aside.drop();
            // The drawing read becomes the current drawing under the entry:
            // a new drawing of its directory and folder, its plot frame as
            // the exchange found it.
            std::uint8_t fetched[kDrawingEntryBytes];
            std::memcpy(fetched, entry, sizeof fetched);
            dwent::setWord(fetched, kEntryFrameMarkOffset, DWF_head_StateBlock()[hdr::kFrameMark] == 'P' ? 1 : 0);
            dwent::setWord(fetched, kEntryStateOffset, 1);
            dwent::setWord(fetched, kEntryOMarkOffset, 0);
            DWF_cur_SetEntry(fetched);
            DWF_head_SetFromEntry(fetched);
            MS_model_ViewStateSlots(1, MS_model_FindRow(kWorkModelNumber));
            status = r > 0 ? kXfrExchangeWarning : 0;
        }
        DWF_file_PrepareForWork();
        std::int16_t applied = 0;
        SES_start_ApplySettings(2, &applied);
    }
    DWF_dir_Free(table);
    ::unlink(control.c_str());
    return status;
}

}  // namespace

std::int16_t DWF_cat_SetWorkDirectory() {
    std::string path;
    for (const char* key : kXfrWorkKeys)
        if (const char* v = C_regist_GetKey(key); v && *v) {
            path = v;
            break;
        }
    if (path.empty()) path = defaultWorkDirectory();
    while (path.size() > 1 && (path.back() == '/' || path.back() == '\\')) path.pop_back();
    if (path.empty() || path[0] != '/') return refuse(path, "is not an absolute path");
    if (!makeDirectory(path)) return refuse(path, "cannot be made");
    struct stat st {};
    if (::lstat(path.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) return refuse(path, "is not a directory (or is a link)");
    if (st.st_uid != ::getuid()) return refuse(path, "belongs to another user");
    if ((st.st_mode & 077) != 0) return refuse(path, "is open to other users (it must be closed to them: mode 0700)");
    g_workDirectory = path;
    const std::string probe = DWF_cat_WorkPath("kvxfr.chk");
    if (!freshWorkFile(probe)) return refuse(path, "takes no file");
    ::unlink(probe.c_str());
    return 0;
}

const std::string& DWF_cat_WorkDirectory() { return g_workDirectory; }

std::string DWF_cat_WorkPath(const char* name) {
    if (g_workDirectory.empty()) return name ? name : "";
    return g_workDirectory + "/" + (name ? name : "");
}

std::int16_t DWF_cat_WriteEntryControl(ExchangeSettings& s, const std::uint8_t entry[kDrawingEntryBytes],
                                       const TransferRecord& record) {
    s.list_flag = 1;
    const std::int16_t kept = s.flag_3;
    s.flag_3 = 1;
    bool ran = false;
    const std::int16_t status = run(kXfrWriteControl, s, entry, record, ran);
    s.flag_3 = kept;
    return status;
}

std::int16_t DWF_cat_StoreDrawing(ExchangeSettings& s, const std::uint8_t entry[kDrawingEntryBytes],
                                  const TransferRecord& record) {
    s.list_flag = DWF_bkw_IsAvailable() == 1 ? 1 : 0;
    s.flag_3 = 0;
    bool ran = false;
    const std::int16_t status = run(kXfrStoreControl, s, entry, record, ran);
    if (!ran) return status;
    const std::int16_t taken = DWF_bk_ImportFile(s, entry, record.transfer.c_str(), record.storeVariant);
    return status == kXfrExchangeWarning ? status : taken;
}

std::int16_t DWF_cat_WriteDrawingToFile(const std::string& name, const std::uint8_t entry[kDrawingEntryBytes],
                                        TransferRecord& record) {
    // The exchange writes a work file; only a good one replaces the named
    // file, whose path is kept whole (blanks and length are no concern of
    // the control file).
    TransferRecord run{DWF_cat_WorkPath(kXfrWriteFile), DWF_cat_WorkPath(kXfrReport), record.storeVariant};
    record.transfer = name;
    record.report = run.report;
    ExchangeSettings s;
    DWF_bk_CopySettings(s);
    std::int16_t r = g_workDirectory.empty() ? kXfrControlFailed : DWF_cat_WriteEntryControl(s, entry, run);
    if (r == 0 && DWF_fs_CopyFile(run.transfer.c_str(), name.c_str(), 0) != 0) r = kXfrTargetFailed;
    ::unlink(run.transfer.c_str());
    if (r == kXfrControlFailed) return 20;
    return r == 0 ? 54 : r;
}

std::int16_t DWF_cat_FetchDrawings(ExchangeSettings& s, const std::uint8_t entry[kDrawingEntryBytes],
                                   const std::string& path, TransferRecord& record) {
    record.transfer = path;
    record.report = DWF_cat_WorkPath(kXfrReport);
    if (g_workDirectory.empty() || !fitsControl(path)) return kXfrControlFailed;
    // The back end writes a fresh file: nothing left from before is read.
    ::unlink(path.c_str());
    std::int16_t table = -1;
    if (DWF_dir_Alloc(table, 2) != 0) return kXfrNoMemory;
    std::int32_t count = 1;
    std::int16_t status = DWF_dir_PutEntry(table, 0, entry) != 0 ? kXfrNoMemory : 0;
    if (status == 0) status = DWF_bk_ExportDrawings(s, entry, table, count, path.c_str());
    DWF_dir_Free(table);
    if (status == 0) status = receive(kXfrFetchControl, s, entry, record);
    ::unlink(path.c_str());
    return status;
}

std::int16_t DWF_cat_ReadDrawingFile(ExchangeSettings& s, const std::uint8_t entry[kDrawingEntryBytes],
                                     TransferRecord& record) {
    record.report = DWF_cat_WorkPath(kXfrReport);
    if (g_workDirectory.empty()) return kXfrControlFailed;
    // The exchange reads a work copy: the file's own path is kept whole
    // (blanks and length are no concern of the control file).
    TransferRecord work{DWF_cat_WorkPath(kXfrReadFile), record.report, record.storeVariant};
    ::unlink(work.transfer.c_str());
    if (DWF_fs_CopyFile(record.transfer.c_str(), work.transfer.c_str(), 0) != 0) return kXfrSourceFailed;
    const std::int16_t status = receive(kXfrReadControl, s, entry, work);
    ::unlink(work.transfer.c_str());
    return status;
}

void DWF_cat_ResetTransfers() { g_workDirectory.clear(); }
