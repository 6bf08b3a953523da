// hostx/job.cpp — the exchange job: the run, its loop, the store's
// preparation, the import's preparation of the run and of each member.
#include "hostx/job.h"

#include <cstdio>
#include <cstring>
#include <string>
#include <cctype>
#include <climits>
#include <sys/stat.h>
#include <unistd.h>

#include "hostx/bin.h"
#include "hostx/code.h"
#include "hostx/ctl.h"
#include "hostx/exp.h"
#include "hostx/file.h"
#include "hostx/imp.h"
#include "hostx/msg.h"
#include "hostx/rec.h"
#include "hostx/unit.h"
#include "display/colour.h"
#include "files/file.h"
#include "files/head.h"
#include "platform/path.h"
#include "session/boot.h"
#include "session/start.h"
#include "store/cont.h"
#include "store/model.h"
#include "store/tol.h"

// Runs an exchange job from the command line's control file to the result code. HX_job_Run checks
// the settings, opens the log and then either lists the transfer file's members or hands over to
// HX_job_Loop, which imports for modes 1 to 3 and exports the listed drawings for modes 4 and 5.
// The steps pass their data through globals (EXCHCTL, HXIMPRUN, IMPOPTIONS, DRIVE), so two runs
// cannot overlap, and HX_job_Reset clears the job's state between them. The settings must be read
// before the loop starts, and HX_imp_Prepare must succeed before a member is prepared.
std::int16_t ExchangeRunMode = 0;
// Stays 0 until selectRelease sets it from the control file. The text import hands it to the code
// conversion.
std::int16_t HostReleaseLevel = 0;
std::int16_t HostReleaseMinor = kHostReleaseMinor;
bool HxUnitsStarted = false;
HxImportRun HXIMPRUN;

namespace {
// Bounds both the listing of a transfer file and the numbers HX_log_CountMember accepts.
constexpr int kMemberLimit = 10000;
constexpr const char* kListPattern = "????????????????????";
int exportCount = 0, exportHigh = 0;
}  // namespace

void HX_job_Startup() {}

// Returns 0 on success and 1 on failure. Mode 1 starts the store itself, modes 2 and 4 make an
// empty drawing for an import, and other modes do nothing and succeed.
int HX_job_PrepareStore(int mode) {
    if (mode == 1) {
        // The batch run starts the drawing store as an interactive start does.
        SES_boot_InitGlobals();
        SES_start_SetGlobalDefaults();
        if (SES_boot_InitState() != 0) return 1;
        SES_boot_InitDefaultText();
        return 0;
    }
    if (mode != 2 && mode != 4) return 0;
    // A new drawing for an import: the default colours, the import's scale,
    // an empty model (model 1; a list drawing of the restart form too).
    DSP_colour_Reset(0);
    std::uint8_t entry[kDrawingEntryBytes] = {};
    dwent::clear(entry);
    if (DWF_file_NewDrawing(entry, kWorkModelNumber, 1) != 0) return 1;
    // Tolerances and model take the same scale, and they take it once the new drawing exists.
    // HX_imp_TakeOptions must have run by then, or IMPOPTIONS still holds an earlier scale.
    MS_tol_SetScale(IMPOPTIONS.scale);
    MS_model_SetScale(IMPOPTIONS.scale);
    std::int16_t applied = 0;
    SES_start_ApplySettings(2, &applied);
    Status ts = 0;
    MS_model_LoadContainerTable(1, ts);
    return 0;
}

// Reads a leading number and ignores what follows it, so "2.5mm" gives 2.5. On a null or
// unreadable text the value keeps what the caller had in it.
bool HX_text_ReadReal(const char* text, double& value) {
    double v = 0;
    if (!text || std::sscanf(text, "%lf", &v) != 1) return false;
    value = v;
    return true;
}

void HX_job_ReadTextSize(float size[4]) {
    // The control file's four sizes: the height, then the width, gap and line
    // gap measured from it. With the settings as source the size stays.
    if (EXCHCTL.text_size_from_settings != 0) return;
    double t[4] = {};
    bool ok = true;
    // All four texts must be readable. One bad text leaves the whole size as it was, so that new
    // and old sizes do not mix.
    for (int i = 0; i < 4; ++i) ok = ok && HX_text_ReadReal(EXCHCTL.text_size[i], t[i]);
    // Written as a negated comparison so that a NaN is refused too, along with zero and negative
    // heights, before the divisions below.
    if (!ok || !(t[0] > 0)) return;
    // The texts 2, 1.5, 2 and 3 give height 2, width 1.5 / 2 = 0.75, gap (2 - 1.5) / 2 = 0.25 and
    // line gap (3 - 2) / 2 = 0.5.
    size[0] = static_cast<float>(t[0]);
    size[1] = static_cast<float>(t[1] / t[0]);
    size[2] = static_cast<float>((t[2] - t[1]) / t[0]);
    size[3] = static_cast<float>((t[3] - t[0]) / t[0]);
}

void HX_imp_TakeOptions() {
    // Built from a fresh object and assigned at the end, so an option that is not set here takes
    // its default and not the value of an earlier import.
    ImportOptions o;
    o.hostTextSizes = EXCHCTL.import_option_a != 0;
    // The sense is reversed: the test is on when the control file's option is 0.
    o.restartTest = EXCHCTL.import_option_b == 0;
    // Two switches share one number: 1 asks for numbering, 2 for separate notes and 3 for both.
    o.numbering = (EXCHCTL.import_option_c & 1) != 0;
    o.separateNote = (EXCHCTL.import_option_c & 2) != 0;
    o.replace = EXCHCTL.flag_a[0] == '1';
    o.askVolume = EXCHCTL.flag_b[0] == 'Y' || EXCHCTL.flag_b[0] == 'y';
    double scale = 0;
    // The range test also turns away NaN and infinity, which sscanf accepts. The default scale
    // then stays.
    if (HX_text_ReadReal(EXCHCTL.scale_text, scale) && scale > 0 && scale < 1e6) o.scale = static_cast<float>(scale);
    HX_job_ReadTextSize(o.textSize);
    IMPOPTIONS = o;
}

// Mode 1 clears the export's counters and the drawing status, mode 2 the import's run and its
// member rows. Other modes change nothing.
void HX_job_ResetTables(int mode) {
    if (mode == 1) {
        EXCHCTL.drawing_status = 0;
        exportCount = exportHigh = 0;
        return;
    }
    if (mode != 2) return;
    HxImportRun& r = HXIMPRUN;
    r.transferDrive = r.targetDrive = 0;
    r.fileDirectory.clear();
    r.fileBase.clear();
    r.currentEntry = 0;
    r.members = 0;
    r.rowsUsed = r.rowCounter = r.pageCounter = 0;
    for (HxMemberRow& row : r.rows) {
        row = HxMemberRow{};
        // The text fields are filled with blanks, the same form in which HX_imp_PutMemberRow
        // writes them.
        HX_text_CopyPadded(row.base, "", 12);
        HX_text_CopyPadded(row.directory, "", 4);
        HX_text_CopyPadded(row.field, "", 8);
        HX_text_CopyPadded(row.id, "", 20);
    }
}

void HX_job_ResetTolerances() {
    MS_tol_SetScale(1.0f);
    MS_tol_SetTolerances(0.001, 0.1, 0.000001);
}

void HX_job_StartUnits() {
    HX_unit_Init();
    HxUnitsStarted = true;
}

// `mode` is both request and answer: 5 saves the working directory into the field, another value
// restores it from there. It comes back as 0 or -1, so a caller must set it again before the next
// call.
void HX_dir_SaveRestore(char field[kHxDirectoryField], int& mode) {
    if (mode == 5) {
        std::memset(field, ' ', kHxDirectoryField - 1);
        field[kHxDirectoryField - 1] = '\0';
        char cwd[PATH_MAX];
        // A path that is too long for the field is not cut, since a shortened path would name
        // another directory. The field then stays blank and the answer is -1.
        const bool read = ::getcwd(cwd, sizeof cwd) != nullptr && std::strlen(cwd) <= kHxDirectoryField - 3;
        if (read) std::memcpy(field, cwd, std::strlen(cwd));
        mode = read ? 0 : -1;
        return;
    }
    std::string path(field, strnlen(field, kHxDirectoryField - 1));
    while (!path.empty() && path.back() == ' ') path.pop_back();
    // A blank field leaves an empty path, which answers -1 without touching the working directory.
    mode = !path.empty() && ::chdir(path.c_str()) == 0 ? 0 : -1;
}

void HX_sys_CheckDriveLetter(const char* text, int& err) {
    err = text && std::isalpha(static_cast<unsigned char>(text[0])) ? 0 : 1000;
}

// Changes the DRIVE globals and not the process's working directory. Letters count from A = 1, so
// "c:" gives number 3 and letter C. On a failure DRIVE keeps its old values.
void HX_sys_ChangeDrive(const char* text, int& err) {
    if (!text || !std::isalpha(static_cast<unsigned char>(text[0]))) {
        err = -1;
        return;
    }
    const char letter = static_cast<char>(std::toupper(static_cast<unsigned char>(text[0])));
    DRIVE.number = static_cast<std::int16_t>(letter - 'A' + 1);
    DRIVE.letterWord = letter;
    DRIVE.letter = letter;
    err = 0;
}

namespace {

// The directory of a drive (its folder; the working directory when the
// letter names none) into a saved-directory field.
void saveDriveDirectory(char letter, char field[kHxDirectoryField]) {
    // A directory too long for the field is treated like a missing one: the working directory is
    // saved in its place.
    const std::string dir = PF_drive_Directory(letter);
    if (dir.empty() || dir.size() > kHxDirectoryField - 3) {
        int mode = 5;
        HX_dir_SaveRestore(field, mode);
        return;
    }
    std::memset(field, ' ', kHxDirectoryField - 1);
    field[kHxDirectoryField - 1] = '\0';
    std::memcpy(field, dir.data(), dir.size());
}

}  // namespace

// Copies the current names and counters of HXIMPRUN into a row, so these must be set before the
// call. The texts are padded with blanks, and their used lengths are kept beside them.
void HX_imp_PutMemberRow(int row, int& err) {
    HxImportRun& r = HXIMPRUN;
    if (row < 0 || row > kHxMemberRows) {
        err = 1;
        return;
    }
    HxMemberRow& m = r.rows[row];
    HX_text_CopyPadded(m.base, r.fileBase.c_str(), 12);
    HX_text_CopyPadded(m.directory, r.directory, 4);
    HX_text_CopyPadded(m.field, r.field, 8);
    HX_text_CopyPadded(m.id, r.id, 20);
    m.baseLength = static_cast<std::int16_t>(std::min<std::size_t>(r.fileBase.size(), 12));
    m.directoryLength = static_cast<std::int16_t>(strnlen(r.directory, 4));
    m.fieldLength = static_cast<std::int16_t>(strnlen(r.field, 6));
    m.idLength = static_cast<std::int16_t>(strnlen(r.id, 20));
    m.scale = r.scale;
    m.counters[0] = r.members;
    m.counters[1] = r.currentEntry;
    // Keeps the highest row written, so filling a lower row again does not shrink the table.
    if (row > r.rowsUsed) r.rowsUsed = static_cast<std::int16_t>(row);
    err = 0;
}

// Prepares the import's run: tables, directories, file names, options and the first member. On a
// failure err is 1, a message has been printed, and no member has been counted, so the member loop
// must not start.
void HX_imp_Prepare(int& err) {
    HxImportRun& r = HXIMPRUN;
    err = 0;
    HX_job_ResetTables(2);
    // DRIVE is changed twice below to look up directories. This copy puts it back afterwards.
    const DriveGlobals kept = DRIVE;
    const char current[2] = {DRIVE.letter, 0};
    int de = 0;
    HX_sys_CheckDriveLetter(current, de);
    if (de != 0) {
        HX_msg_Print(kSevBoth, 1, nullptr);
        err = 1;
        return;
    }
    r.transferDrive = current[0];
    int mode = 5;
    HX_dir_SaveRestore(r.workingDirectory, mode);
    HX_sys_ChangeDrive(current, de);
    saveDriveDirectory(r.transferDrive, r.transferDirectory);
    // The transfer-file name: directory and base name at its last separator.
    const std::string name = EXCHCTL.transfer_file;
    // Both separators count, whatever the platform: "data/in/plant.x" splits into "data/in" and
    // "plant.x". A name without a separator is all base name.
    const auto cut = name.find_last_of("\\/");
    r.fileDirectory = cut == std::string::npos ? std::string() : name.substr(0, cut);
    r.fileBase = cut == std::string::npos ? name : name.substr(cut + 1);
    r.targetDrive = EXCHCTL.drive[0];
    const char target[2] = {r.targetDrive, 0};
    HX_sys_ChangeDrive(target, de);
    // Without a valid target letter the target directory keeps its earlier content, and the import
    // goes on.
    if (de == 0) saveDriveDirectory(r.targetDrive, r.targetDirectory);
    DRIVE = kept;
    mode = 0;
    if (r.workingDirectory[0] != ' ') HX_dir_SaveRestore(r.workingDirectory, mode);
    // The transfer file opened without reading and closed again.
    const std::string native = HX_file_NativePath(EXCHCTL.transfer_file);
    std::FILE* probe = native.empty() ? nullptr : std::fopen(native.c_str(), "rb");
    if (!probe) {
        HX_msg_Print(kSevBoth, 4, EXCHCTL.transfer_file);
        err = 1;
        return;
    }
    std::fclose(probe);
    r.readingWord = EXCHCTL.flag_a[0] == '0' ? 3 : 1;
    // Must come before the scale is copied from IMPOPTIONS, and the names below must be set before
    // HX_imp_PutMemberRow copies them into row 1.
    HX_imp_TakeOptions();
    r.scale = IMPOPTIONS.scale;
    std::snprintf(r.directory, sizeof r.directory, "%.4s", EXCHCTL.target_directory);
    std::snprintf(r.field, sizeof r.field, "%.6s", EXCHCTL.target_field);
    std::memset(r.id, 0, sizeof r.id);
    int pe = 0;
    HX_imp_PutMemberRow(1, pe);
    // The tables were just reset, so this counts member 1 and raises members from 0 to 1. That
    // count is what gives the loop in HX_job_Loop its single pass.
    HX_log_CountMember(1, r.members + 1, pe);
    if (pe == 0) ++r.members;
}

// Fetches the names into HXIMPRUN without their padding. Modes 1 to 3 take them from the control
// settings, modes 4 and 5 from the list entry at currentEntry. An index outside 1 to members gives
// err 1 and changes no name.
void HX_imp_GetMemberNames(int mode, int index, int& err) {
    HxImportRun& r = HXIMPRUN;
    if (index < 1 || index > r.members) {
        err = 1;
        return;
    }
    err = 0;
    // The destination needs n + 1 bytes because of the terminator. A source that fills its n bytes
    // without a terminator is read no further than that.
    auto trimmed = [](char* dst, const char* src, std::size_t n) {
        std::size_t k = strnlen(src, n);
        while (k > 0 && src[k - 1] == ' ') --k;
        std::memcpy(dst, src, k);
        dst[k] = '\0';
    };
    if (mode >= 1 && mode <= 3) {
        trimmed(r.directory, EXCHCTL.target_directory, 4);
        trimmed(r.field, EXCHCTL.target_field, 6);
    } else if ((mode == 4 || mode == 5) && r.currentEntry >= 1 &&
               r.currentEntry <= static_cast<std::int16_t>(EXCHCTL.list.size())) {
        const HxListEntry& e = EXCHCTL.list[static_cast<std::size_t>(r.currentEntry) - 1];
        trimmed(r.directory, e.directory, 4);
        trimmed(r.field, e.field, 6);
        trimmed(r.id, e.id, 20);
    }
}

void HX_imp_PrepareMember(int mode, int index, int& err) {
    HxImportRun& r = HXIMPRUN;
    // The names are fetched anew for each member, because the marker handling below edits r.field
    // in place.
    HX_imp_GetMemberNames(1, index, err);
    if (err != 0) return;
    IMPSTATE.log = MemberLogRecord{};
    // The kinds are 1 for a field used as given, 2 for the marker alone and 3 for a name that
    // followed the marker.
    r.fieldKind = 1;
    if (mode == 1 && r.field[0] == kHxFieldMarker) {
        if (r.field[1] == '\0') {
            r.field[0] = '\0';  // the default field: the member's own
            r.fieldKind = 2;
        } else {
            // The source and destination overlap, hence memmove. The old length equals the rest of
            // the name plus its terminator: marker plus AB moves three bytes.
            std::memmove(r.field, r.field + 1, std::strlen(r.field));
            r.fieldKind = 3;
        }
    }
}

// Returns the job's globals to their starting state. The drawing status is cleared too, so
// HX_job_ExitStatus has to be asked before this.
void HX_job_Reset() {
    HX_ctl_ClearSettings();
    EXCHCTL.expand = 0;
    EXCHCTL.export_option_b = 0;
    EXCHCTL.import_option_c = 0;
    EXCHCTL.list.clear();
    HostReleaseLevel = 0;
    HostReleaseMinor = kHostReleaseMinor;
    HXIMPRUN = HxImportRun{};
    HxUnitsStarted = false;
    HX_job_ResetTables(1);
    HX_code_FreeTables();
    HX_exp_DropFile();
}

// A negative result, which means the run stopped early, gives 1. A run that finished gives 4 when
// its result or the kept drawing status is not 0, and otherwise 0.
int HX_job_ExitStatus(std::int16_t result) {
    if (result < 0) return 1;
    return (result != 0 || EXCHCTL.drawing_status != 0) ? 4 : 0;
}

// The destination needs n + 1 bytes. "AB" with n = 4 becomes AB, two blanks and a terminator, and
// a longer source is cut at n. With a null pointer or n below 1 nothing is written.
void HX_text_CopyPadded(char* destination, const char* source, int n) {
    if (!destination || !source || n <= 0) return;
    int i = 0;
    for (; i < n && source[i]; ++i) destination[i] = source[i];
    for (; i < n; ++i) destination[i] = ' ';
    destination[n] = '\0';
}

// The shorter text counts as filled with blanks, so "AB" equals "AB  ". Bytes compare as unsigned,
// and a null pointer sorts before a text and equals another null.
int HX_text_ComparePadded(const char* a, const char* b) {
    if (!a || !b) return (a ? 1 : 0) - (b ? 1 : 0);
    const std::size_t la = std::strlen(a), lb = std::strlen(b), n = la > lb ? la : lb;
    for (std::size_t i = 0; i < n; ++i) {
        const unsigned char ca = i < la ? static_cast<unsigned char>(a[i]) : ' ';
        const unsigned char cb = i < lb ? static_cast<unsigned char>(b[i]) : ' ';
        if (ca != cb) return ca < cb ? -1 : 1;
    }
    return 0;
}

void HX_log_CountMember(int, int index, int& err) {
    // Numbers 1 to 10000 are accepted. Outside that range err is 1 and the counters stay.
    if (index < 1 || index > kMemberLimit) {
        err = 1;
        return;
    }
    if (exportCount <= exportHigh) ++exportCount;
    if (index > exportHigh) exportHigh = index;
    err = 0;
}

// Just a regular file of size 0 is deleted. A device or a file with content stays.
void HX_job_RemoveEmptyTransferFile() {
    const std::string native = HX_file_NativePath(EXCHCTL.transfer_file);
    struct stat st {};
    if (!native.empty() && ::stat(native.c_str(), &st) == 0 && S_ISREG(st.st_mode) && st.st_size == 0)
        ::unlink(native.c_str());
}

namespace {

void selectRelease() {
    const char* t = EXCHCTL.release_text;
    // The level for a release text that matches none of the prefixes below, an empty one included.
    HostReleaseLevel = 1920;
    if (std::strncmp(t, "2K", 2) == 0) HostReleaseLevel = 2000;
    else if (std::strncmp(t, "2012", 4) == 0) HostReleaseLevel = 2012;
    else if (std::strncmp(t, "2020", 4) == 0) HostReleaseLevel = 2020;
    else if (std::strncmp(t, "21", 2) == 0) HostReleaseLevel = 2110;
    HostReleaseMinor = kHostReleaseMinor;
}

// The names are compared exactly, so a name with trailing blanks differs from the same name
// without them.
bool sameDrawing(const HxListEntry& a, const HxListEntry& b) {
    return a.drive == b.drive && std::strcmp(a.directory, b.directory) == 0 && std::strcmp(a.field, b.field) == 0 &&
           std::strcmp(a.id, b.id) == 0;
}

}  // namespace

// Returns 1 when the run could not be prepared or a member's import failed. Failed drawings of an
// export do not change the result but go to EXCHCTL.drawing_status. `count` is the number of list
// entries to export.
int HX_job_Loop(std::int32_t& count) {
    HX_rec_FreeBuffer();
    if (ExchangeRunMode == 1) HX_job_ResetTolerances();
    HX_job_Startup();
    HX_job_StartUnits();
    {
        int mode = 5;
        HX_dir_SaveRestore(HXIMPRUN.workingDirectory, mode);
    }
    // Comes before any record is read or written, because the text conversion works with the level
    // set here.
    selectRelease();
    if (ExchangeRunMode == 1 && HX_job_PrepareStore(1) != 0) return 1;
    HX_job_ResetTables(1);
    int kind = 0;
    if (EXCHCTL.mode >= 1 && EXCHCTL.mode <= 3) {
        kind = 1;
        // For a batch run this is the second time: the store has been started since the first
        // call.
        HX_job_ResetTolerances();
    }
    else if (EXCHCTL.mode == 4 || EXCHCTL.mode == 5) kind = 2;
    if (kind == 0) {
        HX_msg_Print(kSevBoth, 1005, nullptr);
        return 0;
    }
    int result = 0;
    // Just the batch run loads the conversion tables here, and the same condition frees them at
    // the end.
    if (ExchangeRunMode == 1) {
        HX_msg_Print(kSevConsole, 1010, nullptr);
        int err = 0;
        HX_code_LoadTables(kind, err);
        if (err != 0) {
            HX_msg_Print(kSevBoth, 10, nullptr);
            HX_code_FreeTables();
            return 1;
        }
    }
    HX_msg_Print(kSevConsole, 1009, nullptr);
    if (kind == 1) {
        int err = 0;
        HX_imp_Prepare(err);
        const std::string native = HX_file_NativePath(EXCHCTL.transfer_file);
        TransferReader probe;
        // HX_imp_Prepare merely opened the file. Here it is loaded once into a reader that is then
        // dropped, so an unreadable file is reported before the first member is prepared.
        if (err == 0 && HX_file_Load(native, probe) != 0) {
            HX_msg_Print(kSevBoth, 4, EXCHCTL.transfer_file);
            err = 1;
        }
        if (err != 0) {
            result = 1;
        } else {
            // One pass unless the import counts more members: the reader
            // reads every member of the transfer file itself.
            for (HXIMPRUN.currentEntry = 1; HXIMPRUN.currentEntry <= HXIMPRUN.members; ++HXIMPRUN.currentEntry) {
                HX_imp_PrepareMember(1, HXIMPRUN.currentEntry, err);
                if (err != 0) break;
                std::int16_t status = 0;
                HX_imp_ReadDrawing(status);
                // One failed member makes the whole result 1, but the members after it are still
                // read.
                if (status != 0) result = 1;
            }
        }
    } else {
        int error = 0;
        HX_exp_Prepare(error);
        if (error != 0) {
            result = 1;
        } else {
            int first = 1;
            int lastCall = 0;  // the last call of the export was made with last = 1
            std::int16_t remembered = 0;
            // i counts from 1 and is held by both the count and the list's size, so a count that
            // is too high does not run past the list.
            for (std::int32_t i = 1; i <= count && i <= static_cast<std::int32_t>(EXCHCTL.list.size()); ++i) {
                HxListEntry& e = EXCHCTL.list[static_cast<std::size_t>(i) - 1];
                // Goes by the position in the list. If the last entry is skipped, no call carries
                // last = 1, and the file is finished after the loop instead.
                const int last = i == count;
                if (e.state == kHxDuplicate) {
                    HX_msg_Print(kSevBoth, 1006, &e);
                    HX_msg_Print(kSevBoth, 1024, nullptr);
                    continue;
                }
                // Drawings of the command line's drawing file are not in a directory.
                if (ExchangeRunMode == 1 && HxDrawingSwitch == 0) {
                    std::int16_t overlay = 0;
                    if (HX_ctl_FindDrawing(e, overlay) != 0) {
                        HX_msg_Print(kSevBoth, 26, &e);
                        remembered = 2;  // a listed drawing that is not written counts as failed
                        continue;
                    }
                }
                // i counts from 1, so index i is already the entry after this one. A drawing that
                // was not found does not get this far, so its repeats are not marked and are
                // looked up themselves.
                if (EXCHCTL.expand == 1)
                    for (std::size_t k = static_cast<std::size_t>(i); k < EXCHCTL.list.size(); ++k)
                        if (sameDrawing(EXCHCTL.list[k], e)) EXCHCTL.list[k].state = kHxDuplicate;
                std::int16_t status = 0;
                int err = 0;
                HX_exp_WriteDrawing(first, last, e, err, status);
                lastCall = last;
                HX_log_PrintResult(status);
                int cerr = 0;
                HX_log_CountMember(2, i, cerr);
                // Keeps the latest status that is not 0. A later success does not clear it: 2, 0,
                // 0 leaves 2.
                if (status != 0) remembered = status;
                if (err || status == 3) break;
            }
            EXCHCTL.drawing_status = remembered;
            // Closes the export that did not end with a last call, after a skipped entry or a
            // break. It must come before the removal of an empty transfer file below.
            if (!lastCall) HX_exp_FinishFile(first);
            else HX_exp_DropFile();
            HX_job_RemoveEmptyTransferFile();
        }
    }
    if (ExchangeRunMode == 1) HX_code_FreeTables();
    return result;
}

// Results below 0 name the step that stopped the run. Otherwise the result is 0, or 4 when a run
// other than the batch run has a drawing status to report.
std::int16_t HX_job_Run(int argc, char** argv) {
    if (argc < 2 || !argv || !argv[1]) {
        HX_msg_Print(kSevConsole, 12, nullptr);
        return -1;
    }
    char path[80] = {};
    // Copies at most 79 characters into the zeroed array, so the path keeps its terminator even
    // when it is cut.
    std::strncpy(path, argv[1], 79);
    if (ExchangeRunMode == 1) HX_bin_TakeSwitch(argc, argv);
    HX_ctl_ClearSettings();
    EXCHCTL.list.clear();
    std::int32_t lines = 0, found = 0;
    if (HX_ctl_ReadControlFile(path, lines, found) != 0) return -2;
    // The faults add up as 1 for the log, 2 for the echo flag and 4 for the mode, so one result
    // can name several. A missing echo flag with a bad mode makes 6, which returns -26.
    int weight = 0;
    if (!EXCHCTL.log_file[0]) weight += 1;
    if (!EXCHCTL.echo[0]) weight += 2;
    else if (EXCHCTL.echo[0] != 'Y') EXCHCTL.echo[0] = 'N';
    const std::int16_t mode = EXCHCTL.mode;
    if (!((mode >= 1 && mode <= 5) || mode == 99)) weight += 4;
    if (weight != 0) {
        // Before the log is open these go to the console whatever the echo flag.
        const char saved = EXCHCTL.echo[0];
        EXCHCTL.echo[0] = 'Y';
        const std::int16_t runMode = ExchangeRunMode;
        ExchangeRunMode = 1;
        if (weight & 4) HX_msg_Print(kSevConsole, 24, std::to_string(mode).c_str());
        if (weight & 1) HX_msg_Print(kSevConsole, 25, hxkw::log);
        if (weight & 2) HX_msg_Print(kSevConsole, 25, hxkw::echo);
        if (weight & 1) HX_msg_TellMissing(hxkw::log);
        if (weight & 2) HX_msg_TellMissing(hxkw::echo);
        // The two borrowed values are put back before returning, so the caller finds its own run
        // mode.
        EXCHCTL.echo[0] = saved;
        ExchangeRunMode = runMode;
        static constexpr std::int16_t kResults[8] = {0, -21, -22, -23, -24, -25, -26, -27};
        return kResults[weight];
    }
    EXCHCTL.log = std::fopen(HX_file_NativePath(EXCHCTL.log_file).c_str(), "w");
    if (!EXCHCTL.log) {
        HX_msg_Print(kSevConsole, 17, EXCHCTL.log_file);
        return -13;
    }
    if (mode != 99) HX_msg_Print(kSevBoth, 1000, nullptr);
    std::int32_t count = 0;
    if (HX_ctl_ReadSettings(path, count) != 0) {
        HX_log_Close(EXCHCTL.log);
        return -5;
    }
    HX_job_PrintSettings();
    std::int16_t result = 0;
    // Mode 99 lists the transfer file's members in the log and does not enter the loop. An
    // unreadable file gives -9, one without members -11, and a failed log line -16. The log is
    // closed on each of these ways out.
    if (mode == 99) {
        std::vector<HxMember> members;
        const int r = HX_file_ListMembers(EXCHCTL.transfer_file, kListPattern, kMemberLimit, members);
        if (r != 0) {
            HX_msg_Print(kSevBoth, 4, EXCHCTL.transfer_file);
            HX_log_Close(EXCHCTL.log);
            return -9;
        }
        if (members.empty()) {
            HX_log_Close(EXCHCTL.log);
            return -11;
        }
        for (const HxMember& m : members)
            if (HX_msg_Print(kSevLog, 1007, m.id.c_str()) < 0) {
                HX_log_Close(EXCHCTL.log);
                return -16;
            }
    } else if (HX_job_Loop(count) != 0) {
        HX_log_Close(EXCHCTL.log);
        return -18;
    }
    HX_log_Close(EXCHCTL.log);
    // The batch run returns 0 whatever the drawings did; it keeps their
    // status in EXCHCTL for the program's exit status.
    if (ExchangeRunMode != 1 && EXCHCTL.drawing_status != 0) result = 4;
    return result;
}
