// session/start.cpp — start-up of the drafting program: the run mode, the drive
// globals, the settings and the command-line options.
#include "session/start.h"

#include <cctype>
#include <cstdio>
#include <cstring>
#include <unistd.h>
#include <vector>

#include "defaults/file.h"
#include "defaults/install.h"
#include "defaults/record.h"
#include "defaults/status.h"
#include "platform/path.h"
#include "session/boot.h"
#include "session/input.h"
#include "session/macro.h"
#include "session/services.h"
#include "store/adim.h"
#include "store/elem.h"
#include "store/note.h"
#include "store/rec.h"
#include "store/text.h"
#include "store/tol.h"

// Turns the command line and the defaults file into the state a session starts with.
// SES_start_ParseOptions sorts each argument by its leading key and stores the value in STARTOPT,
// while SES_start_SelectRunMode reads argv[1] separately and sets the run mode.
// SES_start_ApplySettings fills DRAFTSET from DEFAULTS, either loading that record or rescaling
// the one in place. The load uses DRIVE.letter and its built-in values depend on HostTranslation,
// so the drive and the run mode must be settled before it.
std::uint8_t RunMode = 0;
char RunModeName[kModeNameBytes] = {};
std::int16_t HostTranslation = 0;
DriveGlobals DRIVE;
DraftingSettings DRAFTSET;
StartupOptions STARTOPT;

namespace {

// Counts calls of SES_start_ApplySettings of either sort, including those whose read of the
// defaults file fails.
std::int32_t applied = 0;

// Below this a note spacing is taken as unset and derived from the height.
constexpr float kNoteSpacingFloor = 1e-4f;
// An unset vertical spacing becomes one and a half note heights: a height of 0.2 gives 0.3, which
// leaves a gap of 0.1 between lines.
constexpr float kNoteVerticalFraction = 0.5f;

constexpr const char* kModeName1 = "Defaults editor";
constexpr const char* kModeName2 = "Named session";

// Start texts of the defaults application: raster directory, access path and
// access list, and the standard drive.
constexpr const char* kRasterPath = "C:\\kvraster";
constexpr const char* kAccessPath = "C:\\kvhome\\access\\drawings";
// The height of notes and dimension texts without a defaults file (drawing
// units, a pixel each at the start-up scale).
constexpr float kScreenTextHeight = 12.0f;
constexpr const char* kAccessList = "C:\\kvhome\\access\\drawing.lst";
constexpr const char* kStandardDrive = "C";

// A leading text and the kind it selects; what follows the text in the argument is the option's
// value. The comparison is case sensitive, so a key accepted in capitals needs an entry of its
// own.
struct Key {
    const char* text;
    int kind;
};
// In the order they are compared; the first that begins the argument wins.
const Key kKeys[] = {
    {"-n=", OPT_NAME},        {"/n=", OPT_NAME},
    {"-q=", OPT_QUALIFIER},   {"/q=", OPT_QUALIFIER},
    {"-d=", OPT_DRIVE},       {"/d=", OPT_DRIVE},
    {"-opn", OPT_OPEN2},      {"/opn", OPT_OPEN2},
    {"-view", OPT_OPEN1},     {"/view", OPT_OPEN1},
    {"-g", OPT_COMBINED},     {"/g", OPT_COMBINED},     {"-G", OPT_COMBINED},     {"/G", OPT_COMBINED},
    {"-lib", OPT_LIBRARY},    {"/lib", OPT_LIBRARY},    {"-LIB", OPT_LIBRARY},    {"/LIB", OPT_LIBRARY},
    {"-xfer=", OPT_TRANSFER}, {"/xfer=", OPT_TRANSFER}, {"-XFER=", OPT_TRANSFER}, {"/XFER=", OPT_TRANSFER},
    {"-dir", OPT_PATH},       {"/dir", OPT_PATH},       {"-DIR", OPT_PATH},       {"/DIR", OPT_PATH},
    {"-p=", OPT_PATH},        {"/p=", OPT_PATH},        {"-P=", OPT_PATH},        {"/P=", OPT_PATH},
    {"-b=", OPT_BLANKOUT},    {"/b=", OPT_BLANKOUT},    {"-B=", OPT_BLANKOUT},    {"/B=", OPT_BLANKOUT},
    {"-o=", OPT_OUTPUT},      {"/o=", OPT_OUTPUT},
    {"-v=", OPT_VALUE},       {"/v=", OPT_VALUE},
    {"-k=", OPT_IGNORED},     {"/k=", OPT_IGNORED},
    {"-skp", OPT_SKIP},       {"/skp", OPT_SKIP},
};
// Compared from the argument's second character on, so "-ver" and "/ver" need no separate entries.
const char* const kVersionKeys[] = {"ver", "VER"};
// Output-file values that keep the standard output where it is.
const char* const kConsoleKeys[] = {"con", "CON"};
// A run-mode key of argv[1] that writes its own output.
constexpr const char* kOutputModeKey = kKeyBatchPlot;

bool begins(const char* s, const char* key) { return std::strncmp(s, key, std::strlen(key)) == 0; }

// The trimming works in place, so the value is first copied, with its terminator, into a writable
// buffer. The argument itself stays as it was.
std::string trimmed(const char* value) {
    std::vector<char> buf(value, value + std::strlen(value) + 1);
    kvdtrdv_trim_blanks(buf.data());
    return buf.data();
}

// Characters 2 to 4 of an argument, upper-cased.
std::string keyOf(const char* arg) {
    std::string k;
    // Stops at the terminator, so short arguments give short keys: "-abcd" gives "ABC", "-a" gives
    // "A" and an empty argument gives an empty key.
    for (int i = 1; i < 4 && arg[0] && arg[i]; ++i)
        k += static_cast<char>(std::toupper(static_cast<unsigned char>(arg[i])));
    return k;
}

// Must accept the same keys as SES_start_SelectRunMode. A key known only there would also be
// parsed here as an ordinary option.
bool isRunModeKey(const char* arg) {
    const std::string k = keyOf(arg);
    return k == kKeyDefaultsEditor || k == kKeyBatchPlot || k == kKeyHostTranslation || k == kKeyNamedSession;
}

// A path that cannot be translated counts as not accessible. Only the read permission is asked
// for; nothing is opened.
bool fileAccessible(const char* path) {
    std::string native;
    return PF_path_ToNative(path, native) == 0 && ::access(native.c_str(), R_OK) == 0;
}

}  // namespace

void SES_start_SetDriveLetter() {
    std::int16_t count = 0;
    // Counts the letters that have a directory behind them.
    for (char l = 'A'; l <= 'Z'; ++l)
        if (!PF_drive_Directory(l).empty()) ++count;
    DRIVE.listWord = count;
    const char current = static_cast<char>(std::toupper(static_cast<unsigned char>(PF_drive_Current())));
    // Drives are numbered from 0 for A. A current drive 'd' becomes 'D', number 3 and letter word
    // 68; anything that is not a letter falls back to 2, drive C.
    DRIVE.number = static_cast<std::int16_t>(current >= 'A' && current <= 'Z' ? current - 'A' : 2);
    DRIVE.letterWord = static_cast<std::int16_t>('A' + DRIVE.number);
    DRIVE.letter = DRIVE.letter2 = static_cast<char>(DRIVE.letterWord);
}

namespace {

// Clearing the whole field first removes the tail of a longer earlier text and supplies the
// terminator. Text that is too long is cut: "ABCDE" in a field of 4 leaves "ABC". The size must be
// at least 1, because size - 1 would wrap at 0.
void copyText(char* field, std::size_t size, const char* text) {
    std::memset(field, 0, size);
    std::memcpy(field, text, std::min(std::strlen(text), size - 1));
}

// Writes the values to DEFAULTS as well as to DRAFTSET, because a later rescaling in
// SES_start_ApplySettings computes from DEFAULTS and would otherwise lose them.
void builtInInches() {
    DraftingSettings& s = DRAFTSET;
    DefaultsRecord& d = DEFAULTS;
    // The screen areas show what the built-in defaults show: the message
    // lines and the standard keys.
    DefaultsRecord builtIn{};
    // Built in a separate record so that only the two masks are taken over and the fields already
    // set in DEFAULTS survive.
    kvdtrdv_builtin_defaults(&builtIn);
    d.message_line_mask = builtIn.message_line_mask;
    d.command_bar_mask = builtIn.command_bar_mask;
    s.unitFactor = d.upi = 1.0f;
    s.rectangleWidth = d.rectangle_width = 0.394f;
    s.rectangleHeight = d.rectangle_height = 0.197f;
    s.triangleWidth = d.triangle_width = 0.315f;
    s.dotRadius = d.dot_radius = 0.039f;
    s.gridSpacing = d.grid_spacing = 0.394f;
    SES_services().setConstructGridSpacing(s.gridSpacing);
    // The text sizes are the screen's: at the start-up scale one drawing
    // unit is one pixel, and a note of a sixth of a unit would show as its
    // box. Notes and dimension texts are 12 units high, the note's width and
    // gaps in the proportions of the inch values (0.1640625 high, 0.117188
    // wide, gaps 0.0468745 and 0.08203125).
    s.noteHeight = d.note_height = kScreenTextHeight;
    s.noteWidth = d.note_width = kScreenTextHeight * (0.117188f / 0.1640625f);
    s.noteHorizontalGap = kScreenTextHeight * (0.0468745f / 0.1640625f);
    s.noteVerticalGap = kScreenTextHeight * (0.08203125f / 0.1640625f);
    // The record holds spacings, the settings hold gaps. Width 8.57 plus gap 3.43 gives a
    // horizontal spacing of 12, and height 12 plus gap 6 gives a vertical one of 18; the rescaling
    // subtracts the sizes again to get the gaps back.
    d.note_horizontal_spacing = s.noteWidth + s.noteHorizontalGap;
    d.note_vertical_spacing = s.noteHeight + s.noteVerticalGap;
    s.noteLineWidth = d.note_line_width = 0;
    d.dim_standard = 2;
    d.dim_text_height = kScreenTextHeight;
    d.dim_overshoot_length = 0.09f;
    d.dim_tail_length = 0.25f;
    d.flip_tolerance = 0.39f;
    d.gap_size = 0.1f;
    d.dim_dot_radius = 0.05f;
    d.gap_code = 5;
    d.dim_end_cond = 1;
    d.dim_length_precision = 2;
    d.dim_length_format = 0;
    d.dim_angle_format = 3;
    // The sign depends on the run mode, so HostTranslation must already be set when the settings
    // are applied.
    d.dim_angle_precision = static_cast<std::int16_t>(HostTranslation == 0 ? 3 : -3);
    // Comes after the dimension fields above, since it is handed the record they are stored in.
    // The base space is not set in this function; it relies on the value SES_start_ApplySettings
    // stored before the read.
    ANN_dim_LoadSettings(kDimLoadStartup, d, 1.0f);
    s.dimBaseSpace = d.dim_base_space;
}

void fromRecord() {
    DraftingSettings& s = DRAFTSET;
    DefaultsRecord& d = DEFAULTS;
    s.unitFactor = d.upi;
    s.rectangleWidth = d.rectangle_width;
    s.rectangleHeight = d.rectangle_height;
    s.triangleWidth = d.triangle_width;
    s.dotRadius = d.dot_radius;
    // Replaces the 999 that SES_start_ApplySettings set before the read.
    s.detailLimit = static_cast<std::int16_t>(d.mainframe_compat ? 64 : 999);
    s.gridSpacing = d.grid_spacing;
    SES_services().setConstructGridSpacing(s.gridSpacing);
    float horizontal = d.note_horizontal_spacing;
    float vertical = d.note_vertical_spacing;
    // With a height of 0.2, a width of 0.15 and both spacings unset, horizontal becomes 0.2 and
    // vertical 0.3, so the gaps below come out as 0.05 and 0.1.
    if (horizontal < kNoteSpacingFloor) horizontal = d.note_height;
    if (vertical < kNoteSpacingFloor) vertical = d.note_height + kNoteVerticalFraction * d.note_height;
    s.noteHeight = d.note_height;
    s.noteWidth = d.note_width;
    s.noteHorizontalGap = horizontal - d.note_width;
    s.noteVerticalGap = vertical - d.note_height;
    s.noteLineWidth = d.note_line_width;
    ANN_dim_LoadSettings(kDimLoadStartup, d, 1.0f);
    s.dimBaseSpace = d.dim_base_space;
}

void loadNoteWorkspace() {
    std::uint32_t rec[kNoteWorkspaceDwords] = {};
    MS_note_SaveWorkspace(1, rec);
    MS_note_SaveWorkspace(0, rec);
    // Needs the final gap and height, so both callers run this after setting them. The built-in
    // sizes give 6 + 12 = 18.
    DRAFTSET.noteLinePitch = DRAFTSET.noteVerticalGap + DRAFTSET.noteHeight;
}

}  // namespace

// Kinds 1 and 3 load the defaults afresh; any other kind only rescales the lengths of the record
// already in DEFAULTS to the current unit factor. The status pointer may be null.
void SES_start_ApplySettings(std::int32_t kind, std::int16_t* status) {
    ++applied;
    if (kind != 1 && kind != 3) {
        // A record without a unit factor counts as 1, which keeps the divisions below from
        // dividing by zero.
        const float upi = DEFAULTS.upi != 0 ? DEFAULTS.upi : 1.0f;
        // The lengths are computed from DEFAULTS and not from the previous DRAFTSET, so repeated
        // calls do not multiply up. With unitFactor 25.4 and upi 1, a rectangle width of 0.394
        // becomes about 10.01.
        const float f = DRAFTSET.unitFactor / upi;
        DraftingSettings& s = DRAFTSET;
        const DefaultsRecord& d = DEFAULTS;
        s.rectangleWidth = d.rectangle_width * f;
        s.rectangleHeight = d.rectangle_height * f;
        s.triangleWidth = d.triangle_width * f;
        s.dotRadius = d.dot_radius * f;
        s.gridSpacing = d.grid_spacing * f;
        s.noteHeight = d.note_height * f;
        s.noteWidth = d.note_width * f;
        s.noteHorizontalGap = (d.note_horizontal_spacing - d.note_width) * f;
        s.noteVerticalGap = (d.note_vertical_spacing - d.note_height) * f;
        // The dimension lengths follow the drawing's own unit.
        ANN_dim_ScaleLengths(d, DrawingScale / upi);
        s.dimBaseSpace = d.dim_base_space * f;
        SES_services().setCompositeSizes(s.rectangleWidth, s.rectangleHeight, s.triangleWidth, s.dotRadius);
        loadNoteWorkspace();
        if (status) *status = 0;
        return;
    }

    // These values go in before the read because builtInInches leaves the paths, drives, flags and
    // plot step alone and counts on finding them here.
    DefaultsRecord& d = DEFAULTS;
    d.corner_file_flag = 0;
    d.dim_end_cond = 1;
    // The character '0', not a zero byte.
    d.drawing_drive = d.symbol_drive = '0';
    d.dim_length_format = 0;
    d.csc_file_flag = 0;
    d.dim_angle_precision = 3;
    d.dim_angle_format = 3;
    d.dim_base_space = 0.31496f;
    d.dim_length_precision = 2;
    copyText(d.raster_path, sizeof d.raster_path, kRasterPath);
    copyText(d.access_path, sizeof d.access_path, kAccessPath);
    copyText(d.access_list, sizeof d.access_list, kAccessList);
    d.standard_drive = kStandardDrive[0];
    d.standard_drive_end = '\0';
    std::memset(d.standard_drive_part2, 0, sizeof d.standard_drive_part2);
    std::memset(d.standard_drive_part3, 0, sizeof d.standard_drive_part3);
    d.access_memory = d.balloon_flag = d.mainframe_compat = 0;
    d.plot_step_size = 0.01f;
    DRAFTSET.detailLimit = 999;

    char path[256] = {};
    // A nonzero result selects the built-in sizes. It still reaches the caller through status,
    // although the settings are filled in either case.
    const int read = kvdtrdv_read_section(0, DRIVE.letter, path, &DEFAULTS);
    if (status) *status = static_cast<std::int16_t>(read);
    if (read != 0) builtInInches();
    else fromRecord();

    SES_services().resetConstructOptions();
    // From here on the steps are common to both sources and hand on the sizes just stored in
    // DRAFTSET, so they must follow the branch above.
    SES_services().setCompositeSizes(DRAFTSET.rectangleWidth, DRAFTSET.rectangleHeight, DRAFTSET.triangleWidth,
                                     DRAFTSET.dotRadius);
    loadNoteWorkspace();
    MS_text_Reset();
    MS_elem_ResetTextDefaults(1);
}

std::int32_t SES_start_AppliedCount() { return applied; }

// Replaces in place, so the length stays the same. The loop ends at the terminator, so a zero c
// changes nothing.
void SES_start_BlankOutChar(char* text, char c) {
    if (!text) return;
    for (; *text; ++text)
        if (*text == c) *text = ' ';
}

// Returns a pointer into arg, not a copy, and sets kind on every path. "-q=AB" gives OPT_QUALIFIER
// and a pointer to "AB".
const char* SES_start_ClassifyOption(const char* arg, int& kind) {
    for (const Key& k : kKeys)
        if (begins(arg, k.text)) {
            kind = k.kind;
            return arg + std::strlen(k.text);
        }
    // The length test guarantees that arg + 4 still lies within the string or on its terminator.
    if (arg[0] && std::strlen(arg) >= 4)
        for (const char* v : kVersionKeys)
            if (std::strncmp(arg + 1, v, 3) == 0) {
                kind = OPT_VERSION;
                return arg + 4;
            }
    // Without a key the whole argument is the value, and its kind depends on the disk: a readable
    // file is a library, anything else a path.
    kind = fileAccessible(arg) ? OPT_LIBRARY : OPT_PATH;
    return arg;
}

namespace {

// The name may fill the field completely and gets no terminator, so readers must go by nameLength.
// An empty or overlong name leaves the earlier one in place.
void setName(const char* v, std::size_t n) {
    if (n < 1 || n > sizeof STARTOPT.name) return;
    std::memcpy(STARTOPT.name, v, n);
    STARTOPT.nameLength = static_cast<std::int16_t>(n);
}

// Follows the same rules as setName, with qualifierLength as the measure.
void setQualifier(const char* v, std::size_t n) {
    if (n < 1 || n > sizeof STARTOPT.qualifier) return;
    std::memcpy(STARTOPT.qualifier, v, n);
    STARTOPT.qualifierLength = static_cast<std::int16_t>(n);
}

void setPath(const char* value) {
    std::string v = trimmed(value);
    // One byte is kept for the terminator, unlike in the name and the qualifier. A longer path is
    // ignored, not cut.
    if (v.size() > sizeof STARTOPT.path - 1) return;
    std::memcpy(STARTOPT.path, v.c_str(), v.size() + 1);
    // Works only when the blank-out option stands before the path on the command line. Trimming is
    // already done, so blanks made here at the ends remain: "_A_" with '_' becomes " A " and keeps
    // length 3.
    if (STARTOPT.blankOut) SES_start_BlankOutChar(STARTOPT.path, STARTOPT.blankOut);
    STARTOPT.pathLength = static_cast<std::int16_t>(v.size());
}

// Takes an optional drive, a name and an optional qualifier: "d:\PART,REV" gives drive D, name
// PART and qualifier REV. Leading separators are skipped only after a drive.
void setCombined(const char* v) {
    if (v[0] && v[1] == ':') {
        STARTOPT.drive = static_cast<char>(std::toupper(static_cast<unsigned char>(v[0])));
        STARTOPT.driveGiven = 1;
        v += 2;
        while (*v == '\\' || *v == '/') ++v;
    }
    // The first comma divides the text; further commas belong to the qualifier.
    const char* comma = std::strchr(v, ',');
    // Without a comma the whole text is taken as the name.
    setName(v, comma ? static_cast<std::size_t>(comma - v) : std::strlen(v));
    if (comma) setQualifier(comma + 1, std::strlen(comma + 1));
}

void setOutput(const char* v) {
    // Set before the value is looked at, so a console value or a file that fails to open also
    // counts as a named output.
    STARTOPT.outputNamed = 1;
    for (const char* k : kConsoleKeys)
        if (begins(v, k)) return;
    std::string native;
    // Tried first: a failed reopen would leave the program without any output.
    std::FILE* probe = *v && PF_path_ToNative(v, native) == 0 ? std::fopen(native.c_str(), "w") : nullptr;
    if (!probe) {
        kvdtrdv_status_printf("The output file %s cannot be opened; output stays where it was.\n", v);
        return;
    }
    std::fclose(probe);
    if (!std::freopen(native.c_str(), "w", stdout)) return;
    // Recorded only once the standard output really goes to the file; otherwise the name stays
    // empty.
    STARTOPT.outputFile = v;
}

}  // namespace

// Clears only the fields set just below. The name, qualifier, path, drive and library from an
// earlier parse remain until they are given again or SES_start_Reset runs.
int SES_start_ParseOptions(int argc, char** argv) {
    STARTOPT.openMode = 2;
    STARTOPT.outputFile.clear();
    STARTOPT.outputNamed = 0;
    STARTOPT.optionValue = 0;
    STARTOPT.optionWord = 0;
    STARTOPT.blankOut = 0;
    for (int i = 1; i < argc; ++i) {
        if (!argv[i]) continue;
        // A run-mode key is not an option: taken as a path it would become
        // the startup path of the session it selects.
        if (i == 1 && isRunModeKey(argv[1])) continue;
        int kind = 0;
        const char* v = SES_start_ClassifyOption(argv[i], kind);
        switch (kind) {
        case OPT_NAME: setName(v, std::strlen(v)); break;
        case OPT_QUALIFIER: setQualifier(v, std::strlen(v)); break;
        case OPT_DRIVE:
            // Only a single character is accepted as a drive; any other length leaves the drive as
            // it was.
            if (std::strlen(v) == 1) {
                STARTOPT.drive = static_cast<char>(std::toupper(static_cast<unsigned char>(v[0])));
                STARTOPT.driveGiven = 1;
            }
            break;
        case OPT_PATH: setPath(v); break;
        case OPT_COMBINED: setCombined(v); break;
        case OPT_OPEN2: STARTOPT.openMode = 2; break;
        case OPT_OPEN1: STARTOPT.openMode = 1; break;
        case OPT_BLANKOUT:
            if (std::strlen(v) == 1) STARTOPT.blankOut = v[0];
            break;
        case OPT_OUTPUT: setOutput(v); break;
        case OPT_VALUE: {
            int n = 0;
            // Takes a leading number, so "12ab" gives 12. Text without one leaves the earlier
            // value.
            if (std::sscanf(v, "%d", &n) == 1) STARTOPT.optionValue = n;
            break;
        }
        case OPT_LIBRARY:
            STARTOPT.libraryPath = trimmed(v);
            STARTOPT.startupDrawing = 1;
            // A library also becomes the transfer file, with kind 2 against 1 for the transfer
            // option. When both are given, the later one decides the file and kind, while
            // libraryPath stays.
            STARTOPT.transferFile = STARTOPT.libraryPath;
            STARTOPT.transferKind = 2;
            break;
        case OPT_TRANSFER:
            STARTOPT.transferFile = trimmed(v);
            STARTOPT.transferKind = 1;
            break;
        // Passes over the next argument as well; at the end of the line the loop simply ends.
        case OPT_SKIP: ++i; break;
        // Returns at once: later arguments are not read and the closing steps after the loop do
        // not run.
        case OPT_VERSION: return OPT_VERSION;
        default: break;  // OPT_IGNORED
        }
    }
    // The loop passes over this key in argv[1], so its effect on the output is set here.
    if (argc >= 2 && argv[1] && keyOf(argv[1]) == kOutputModeKey) STARTOPT.outputNamed = 1;
    // The standard output stays where it is: this platform always gives the
    // program one, so it is not redirected to a fixed file.
    if (STARTOPT.nameLength > 0 && STARTOPT.qualifierLength > 0) {
        STARTOPT.startupDrawing = 1;
        STARTOPT.recoverySuppressed = 1;
    }
    return 0;
}

// Only the defaults editor and the named session change RunMode and its name. The batch plot key
// is reported to the caller without changing any global.
RunKey SES_start_SelectRunMode(int argc, char** argv) {
    if (argc < 2 || !argv[1]) return RunKey::none;
    const std::string k = keyOf(argv[1]);
    if (k == kKeyDefaultsEditor) {
        HostTranslation = 0;
        RunMode = 1;
        copyText(RunModeName, sizeof RunModeName, kModeName1);
        return RunKey::defaultsEditor;
    }
    if (k == kKeyBatchPlot) return RunKey::batchPlot;
    if (k == kKeyHostTranslation) {
        HostTranslation = 1;
        return RunKey::hostTranslation;
    }
    if (k == kKeyNamedSession) {
        RunMode = 2;
        std::memset(RunModeName, 0, sizeof RunModeName);
        // Copies the terminator too and does not cut, so RunModeName must hold at least 14 bytes.
        std::memcpy(RunModeName, kModeName2, std::strlen(kModeName2) + 1);
        return RunKey::namedSession;
    }
    return RunKey::none;
}

void SES_start_SetGlobalDefaults() {
    InputMode = 0;
    SES_rec_Reset();
    INPEVT.textLength = 0;
    MS_tol_SetScale(1.0f);
    // A provisional pitch: SES_start_ApplySettings replaces it with gap plus height, so calling
    // this function afterwards would undo that.
    DRAFTSET.noteLinePitch = 0.5f;
    SES_boot_SetFurtherDefaults();
}

// Returns this unit's globals to their initial values. DEFAULTS is not touched, and a standard
// output already redirected to a file stays there.
void SES_start_Reset() {
    RunMode = 0;
    std::memset(RunModeName, 0, sizeof RunModeName);
    HostTranslation = 0;
    DRIVE = DriveGlobals{};
    DRAFTSET = DraftingSettings{};
    STARTOPT = StartupOptions{};
    applied = 0;
}
