// hostx/job.h — the exchange job: reads a control file, opens the log and
// exports the listed drawings into a host transfer file (modes 4, 5),
// imports its members as drawings (modes 1-3), or lists them (mode 99).
#pragma once

#include <cstdint>
#include <string>

// 1 batch run of start-up, 2 catalogue commands, 3 display list; 0 outside.
extern std::int16_t ExchangeRunMode;
// The host release level of the run (1920 unless the control file selects
// another).
extern std::int16_t HostReleaseLevel;
// The word beside it: the host release minor number, 120 in every run; the
// import takes a member's own from its release record (HX_imp_ReleaseMinor).
extern std::int16_t HostReleaseMinor;
inline constexpr std::int16_t kHostReleaseMinor = 120;

// Result 0, 4 or a negative code (see hostx/README.md).
std::int16_t HX_job_Run(int argc, char** argv);
void HX_job_Startup();
// Prepares the drawing store: mode 1 the start of the batch run, 2 a new
// drawing for an import (4 the same for a list drawing). 0, or 1 when the
// store or the drawing cannot be made.
int HX_job_PrepareStore(int mode);
// 0 when the run went through, 1 when it stopped.
int HX_job_Loop(std::int32_t& count);
// The program's exit status for a batch run's result: 0 done, 4 done with a
// drawing that failed, 1 for a failed run.
int HX_job_ExitStatus(std::int16_t result);
// Drops the transfer file when it exists and is empty.
void HX_job_RemoveEmptyTransferFile();
void HX_text_CopyPadded(char* destination, const char* source, int n);
// The text read as a decimal real: true with value set, false (value kept)
// when the text holds no number.
bool HX_text_ReadReal(const char* text, double& value);
// The default text size of the import: height, then width, gap and line gap
// as fractions of it. With the control file as source (%TSIZESRC 0) its four
// sizes T1..T4 give T1, T2 / T1, (T3 - T2) / T1 and (T4 - T1) / T1; size is
// kept otherwise, and when a size is no number or T1 is not positive.
void HX_job_ReadTextSize(float size[4]);
// mode 1: the drawing status of the run and the member counters cleared
// (their limit is 10000); mode 2 the import's run texts and member rows
// (HXIMPRUN).
void HX_job_ResetTables(int mode);
int HX_text_ComparePadded(const char* a, const char* b);
// err 1 when index is outside 1..10000; else counts it.
void HX_log_CountMember(int kind, int index, int& err);
// The import's options from the control file (IMPOPTIONS).
void HX_imp_TakeOptions();
// Resets the run's state for tests.
void HX_job_Reset();

// The scale of the model store 1.0 and its three geometric tolerances
// 0.001, 0.1 and 0.000001 (MS_tol_SetScale, MS_tol_SetTolerances).
void HX_job_ResetTolerances();
// The standard units of the unit input and output connected (HX_unit_Init)
// and marked started.
void HX_job_StartUnits();
extern bool HxUnitsStarted;

// A saved directory: a path of at most 64 characters, blank filled and
// NUL terminated.
inline constexpr int kHxDirectoryField = 67;
// mode 5 stores the working directory into field (mode := 0, or -1 when it
// cannot be read or is longer than 64 characters); any other mode makes the
// directory of field the working directory (mode := 0, or -1).
void HX_dir_SaveRestore(char field[kHxDirectoryField], int& mode);
// err 0 when the first character of text is a letter, else 1000.
void HX_sys_CheckDriveLetter(const char* text, int& err);
// Makes the drive of the letter the current drive (A = 1, case ignored):
// err 0, or -1 when it is not a letter.
void HX_sys_ChangeDrive(const char* text, int& err);

// The exchange log's member rows: what the import names each member by.
inline constexpr int kHxMemberRows = 15;
struct HxMemberRow {
    char base[13] = {};       // base name of the transfer file, blank filled
    char directory[5] = {};
    char field[9] = {};
    char id[21] = {};
    std::int16_t baseLength = 0, directoryLength = 0, fieldLength = 0, idLength = 0;
    float scale = 0;
    std::int32_t counters[4] = {};
};
// The import's run texts and the member being prepared.
struct HxImportRun {
    char transferDrive = 0, targetDrive = 0;
    char transferDirectory[kHxDirectoryField] = {}, targetDirectory[kHxDirectoryField] = {};
    char workingDirectory[kHxDirectoryField] = {};
    std::string fileDirectory, fileBase;    // the transfer-file name split at its last separator
    std::int16_t readingWord = 0;           // 3 when %READFLAG begins with '0', else 1
    float scale = 1.0f;
    std::int16_t currentEntry = 0;          // the current list entry, from 1
    std::int16_t members = 0;               // import members counted
    std::int16_t rowsUsed = 0, rowCounter = 0, pageCounter = 0;
    HxMemberRow rows[kHxMemberRows + 1];
    // The member's names (HX_imp_GetMemberNames) and the kind of its field:
    // 1 as given, 2 the default field (length 0), 3 the given one less its
    // first character.
    char directory[5] = {}, field[7] = {}, id[21] = {};
    std::int16_t fieldKind = 1;
};
extern HxImportRun HXIMPRUN;
// The character that marks a field name of the control file: alone it asks
// for the default field (the member's own), before a name it is dropped.
inline constexpr char kHxFieldMarker = '*';

// The import's preparation: the rows reset, the current drive checked
// (message 1, err 1) and taken as the transfer file's, the directories of
// the transfer-file and target drives saved, the transfer-file name split,
// the transfer file opened and closed again (message 4, err 1), the import
// options taken, the run's texts filed into row 1, one member counted.
void HX_imp_Prepare(int& err);
// The names of member `index` by mode: 1-3 the control file's directory and
// field, 4-5 those of list entry index; err 1 unless 1 <= index <= the
// import members counted.
void HX_imp_GetMemberNames(int mode, int index, int& err);
// The member's names taken, its log record made afresh; in mode 1 the field
// marker handled (HxImportRun::fieldKind).
void HX_imp_PrepareMember(int mode, int index, int& err);
// Files the run's names, scale and counters into log row `row` (0..15).
void HX_imp_PutMemberRow(int row, int& err);
