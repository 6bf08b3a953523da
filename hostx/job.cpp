#include "hostx/job.h"

#include <cstdio>
#include <cstring>
#include <string>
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
#include "session/boot.h"
#include "session/start.h"
#include "store/cont.h"
#include "store/model.h"
#include "store/tol.h"

std::int16_t ExchangeRunMode = 0;
std::int16_t HostReleaseLevel = 0;
std::int16_t HostReleaseMinor = kHostReleaseMinor;

namespace {
constexpr int kMemberLimit = 10000;
constexpr const char* kListPattern = "????????????????????";
int exportCount = 0, exportHigh = 0;
}  // namespace

void HX_job_Startup() {}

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
    MS_tol_SetScale(IMPOPTIONS.scale);
    MS_model_SetScale(IMPOPTIONS.scale);
    std::int16_t applied = 0;
    SES_start_ApplySettings(2, &applied);
    Status ts = 0;
    MS_model_LoadContainerTable(1, ts);
    return 0;
}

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
    for (int i = 0; i < 4; ++i) ok = ok && HX_text_ReadReal(EXCHCTL.text_size[i], t[i]);
    if (!ok || !(t[0] > 0)) return;
    size[0] = static_cast<float>(t[0]);
    size[1] = static_cast<float>(t[1] / t[0]);
    size[2] = static_cast<float>((t[2] - t[1]) / t[0]);
    size[3] = static_cast<float>((t[3] - t[0]) / t[0]);
}

void HX_imp_TakeOptions() {
    ImportOptions o;
    o.hostTextSizes = EXCHCTL.import_option_a != 0;
    o.restartTest = EXCHCTL.import_option_b == 0;
    o.numbering = (EXCHCTL.import_option_c & 1) != 0;
    o.separateNote = (EXCHCTL.import_option_c & 2) != 0;
    o.replace = EXCHCTL.flag_a[0] == '1';
    o.askVolume = EXCHCTL.flag_b[0] == 'Y' || EXCHCTL.flag_b[0] == 'y';
    double scale = 0;
    if (HX_text_ReadReal(EXCHCTL.scale_text, scale) && scale > 0 && scale < 1e6) o.scale = static_cast<float>(scale);
    HX_job_ReadTextSize(o.textSize);
    IMPOPTIONS = o;
}

void HX_job_ResetTables(int mode) {
    if (mode != 1) return;  // the log keeps no member rows to clear (mode 2)
    EXCHCTL.drawing_status = 0;
    exportCount = exportHigh = 0;
}

void HX_job_Reset() {
    HX_ctl_ClearSettings();
    EXCHCTL.expand = 0;
    EXCHCTL.export_option_b = 0;
    EXCHCTL.import_option_c = 0;
    EXCHCTL.list.clear();
    HostReleaseLevel = 0;
    HostReleaseMinor = kHostReleaseMinor;
    HX_job_ResetTables(1);
    HX_code_FreeTables();
    HX_exp_DropFile();
}

int HX_job_ExitStatus(std::int16_t result) {
    if (result < 0) return 1;
    return (result != 0 || EXCHCTL.drawing_status != 0) ? 4 : 0;
}

void HX_text_CopyPadded(char* destination, const char* source, int n) {
    if (!destination || !source || n <= 0) return;
    int i = 0;
    for (; i < n && source[i]; ++i) destination[i] = source[i];
    for (; i < n; ++i) destination[i] = ' ';
    destination[n] = '\0';
}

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
    if (index < 1 || index > kMemberLimit) {
        err = 1;
        return;
    }
    if (exportCount <= exportHigh) ++exportCount;
    if (index > exportHigh) exportHigh = index;
    err = 0;
}

void HX_job_RemoveEmptyTransferFile() {
    const std::string native = HX_file_NativePath(EXCHCTL.transfer_file);
    struct stat st {};
    if (!native.empty() && ::stat(native.c_str(), &st) == 0 && S_ISREG(st.st_mode) && st.st_size == 0)
        ::unlink(native.c_str());
}

namespace {

void selectRelease() {
    const char* t = EXCHCTL.release_text;
    HostReleaseLevel = 1920;
    if (std::strncmp(t, "2K", 2) == 0) HostReleaseLevel = 2000;
    else if (std::strncmp(t, "2012", 4) == 0) HostReleaseLevel = 2012;
    else if (std::strncmp(t, "2020", 4) == 0) HostReleaseLevel = 2020;
    else if (std::strncmp(t, "21", 2) == 0) HostReleaseLevel = 2110;
    HostReleaseMinor = kHostReleaseMinor;
}

bool sameDrawing(const HxListEntry& a, const HxListEntry& b) {
    return a.drive == b.drive && std::strcmp(a.directory, b.directory) == 0 && std::strcmp(a.field, b.field) == 0 &&
           std::strcmp(a.id, b.id) == 0;
}

}  // namespace

int HX_job_Loop(std::int32_t& count) {
    HX_rec_FreeBuffer();
    HX_job_Startup();
    HX_unit_Init();  // the standard units of the run
    selectRelease();
    if (ExchangeRunMode == 1 && HX_job_PrepareStore(1) != 0) return 1;
    HX_job_ResetTables(1);
    int kind = 0;
    if (EXCHCTL.mode >= 1 && EXCHCTL.mode <= 3) kind = 1;
    else if (EXCHCTL.mode == 4 || EXCHCTL.mode == 5) kind = 2;
    if (kind == 0) {
        HX_msg_Print(kSevBoth, 1005, nullptr);
        return 0;
    }
    int result = 0;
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
        const std::string native = HX_file_NativePath(EXCHCTL.transfer_file);
        TransferReader probe;
        if (native.empty() || HX_file_Load(native, probe) != 0) {
            HX_msg_Print(kSevBoth, 4, EXCHCTL.transfer_file);
            result = 1;
        } else {
            HX_imp_TakeOptions();
            std::int16_t status = 0;
            HX_imp_ReadDrawing(status);
            if (status != 0) result = 1;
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
            for (std::int32_t i = 1; i <= count && i <= static_cast<std::int32_t>(EXCHCTL.list.size()); ++i) {
                HxListEntry& e = EXCHCTL.list[static_cast<std::size_t>(i) - 1];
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
                if (status != 0) remembered = status;
                if (err || status == 3) break;
            }
            EXCHCTL.drawing_status = remembered;
            if (!lastCall) HX_exp_FinishFile(first);
            else HX_exp_DropFile();
            HX_job_RemoveEmptyTransferFile();
        }
    }
    if (ExchangeRunMode == 1) HX_code_FreeTables();
    return result;
}

std::int16_t HX_job_Run(int argc, char** argv) {
    if (argc < 2 || !argv || !argv[1]) {
        HX_msg_Print(kSevConsole, 12, nullptr);
        return -1;
    }
    char path[80] = {};
    std::strncpy(path, argv[1], 79);
    if (ExchangeRunMode == 1) HX_bin_TakeSwitch(argc, argv);
    HX_ctl_ClearSettings();
    EXCHCTL.list.clear();
    std::int32_t lines = 0, found = 0;
    if (HX_ctl_ReadControlFile(path, lines, found) != 0) return -2;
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
