// session/start.h — start-up of the drafting program: the run mode, the drive
// globals, the drafting settings taken from the system defaults, and the
// start-up options of the command line.
//
// Command line: argv[1] may select a run mode by its characters 2 to 4 (the
// first, the switch character, is skipped; compared upper-cased):
//   DEF defaults editor (RunMode 1), PLT batch plotting, HXT host translation,
//   SES named session (RunMode 2); anything else leaves RunMode 0.
// Options (each argument from argv[1] on, except a run-mode key in argv[1];
// '-' or '/' as switch character):
//   -n=NAME  startup name (1..4)          -q=QUAL  startup qualifier (1..6)
//   -d=X     startup drive                -opn     open mode 2 (the default)
//   -view    open mode 1                  -gX:\NAME,QUAL  drive, name and qualifier
//   -libPATH library path (a start-up drawing), also the transfer file (kind 2)
//   -xfer=F  transfer file (kind 1)       -dirPATH, -p=PATH  startup path (1..26)
//   -b=C     blank-out character of the startup paths that follow
//   -o=FILE  standard output goes to FILE ("con"/"CON" keeps it)
//   -v=N     option value                 -k=X     accepted and ignored
//   -skp     skips the next argument      -ver, -VER  version line, exit 0
// Any other argument is a path: a file that exists gives a library path, else
// a startup path.
#pragma once

#include <cstdint>
#include <string>

// RunMode: 0 interactive session, 1 defaults editor, 2 interactive session
// under a mode name.
extern std::uint8_t RunMode;
// The name of the run mode ("" in mode 0): 22 bytes in mode 1, 17 in mode 2.
inline constexpr int kModeNameBytes = 22;
extern char RunModeName[kModeNameBytes];
// 1 while the host translation runs.
extern std::int16_t HostTranslation;

// The run-mode keys (characters 2 to 4 of argv[1], upper-cased).
inline constexpr const char* kKeyDefaultsEditor = "DEF";
inline constexpr const char* kKeyBatchPlot = "PLT";
inline constexpr const char* kKeyHostTranslation = "HXT";
inline constexpr const char* kKeyNamedSession = "SES";

// What SES_start_SelectRunMode found in argv[1].
enum class RunKey { none, defaultsEditor, batchPlot, hostTranslation, namedSession };

// The drive globals.
struct DriveGlobals {
    std::int16_t number = 0;     // current drive counted from 0
    std::int16_t letterWord = 0; // its letter 'A' + number
    char letter = 'C';           // the letter again: the drive of every defaults read
    char letter2 = 'C';
    std::int16_t listWord = 0;   // count of drive letters that have a directory
};
extern DriveGlobals DRIVE;

// The drafting settings that the system defaults give (lengths in drawing units).
struct DraftingSettings {
    float unitFactor = 1.0f;
    float rectangleWidth = 0, rectangleHeight = 0, triangleWidth = 0, dotRadius = 0;  // point markers
    std::int16_t detailLimit = 999;  // detail and group commands
    float gridSpacing = 0;
    float noteHeight = 0, noteWidth = 0;
    float noteHorizontalGap = 0, noteVerticalGap = 0;  // spacing minus size
    float noteLineWidth = 0;
    float noteLinePitch = 0;         // vertical gap plus height
    // The spacing of baseline dimension series; the other dimension settings
    // are DIMSETTINGS (store/adim.h), filled here from the same record.
    float dimBaseSpace = 0;
    // The drafting settings' three display switches of the drawing units
    // form (its keys 30, 50 and 70); kept for the commands that will read them.
    std::int16_t unitsSwitches[3] = {0, 0, 1};
};
extern DraftingSettings DRAFTSET;

// The start-up options of the command line.
struct StartupOptions {
    char name[4] = {};             // no terminator
    std::int16_t nameLength = 0;
    char qualifier[6] = {};        // no terminator
    std::int16_t qualifierLength = 0;
    char drive = 0;
    std::int16_t driveGiven = 0;
    char path[27] = {};            // 26 characters and a terminator
    std::int16_t pathLength = 0;
    std::int16_t startupDrawing = 0;
    std::int16_t openMode = 2;     // 1 or 2
    std::int16_t recoverySuppressed = 0;
    std::string outputFile;        // empty when none was named
    std::int16_t outputNamed = 0;
    std::string libraryPath;
    std::string transferFile;
    std::int32_t transferKind = 0; // 2 library path, 1 transfer file
    std::int32_t optionValue = 0;
    std::int32_t optionWord = 0;
    char blankOut = 0;             // 0 none
};
extern StartupOptions STARTOPT;

// Option kinds of SES_start_ClassifyOption.
inline constexpr int OPT_NAME = 1, OPT_QUALIFIER = 2, OPT_DRIVE = 3, OPT_PATH = 4, OPT_COMBINED = 5,
                     OPT_OPEN2 = 6, OPT_OPEN1 = 7, OPT_BLANKOUT = 8, OPT_OUTPUT = 9, OPT_VALUE = 10,
                     OPT_IGNORED = 11, OPT_LIBRARY = 13, OPT_TRANSFER = 14, OPT_SKIP = 15;
// SES_start_ClassifyOption's kind for a version key (the caller prints the
// version line and ends with exit code 0).
inline constexpr int OPT_VERSION = 16;

void SES_start_SetDriveLetter();

// Kinds 1 and 3: start values, the defaults file read into DEFAULTS, and the
// record copied into DRAFTSET and the dimension settings (built-in inch
// values when the read failed; the dimension kind follows dim_standard);
// status = the reader's result (0 read, -1 not). Other kinds rescale the
// length settings by unit factor / upi, the dimension lengths by drawing unit
// / upi; status 0.
void SES_start_ApplySettings(std::int32_t kind, std::int16_t* status);
// Calls of SES_start_ApplySettings since the reset (tests).
std::int32_t SES_start_AppliedCount();

// Fills STARTOPT. 0, or OPT_VERSION when a version key was given (nothing
// after it is applied).
int SES_start_ParseOptions(int argc, char** argv);
// The value behind the argument's key and its kind (1..15, or OPT_VERSION).
const char* SES_start_ClassifyOption(const char* arg, int& kind);
void SES_start_BlankOutChar(char* text, char c);
RunKey SES_start_SelectRunMode(int argc, char** argv);

// Start values of further globals of other subsystems.
void SES_start_SetGlobalDefaults();

// Everything above back to its start values (tests).
void SES_start_Reset();
