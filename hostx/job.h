// hostx/job.h — the exchange job: reads a control file, opens the log and
// exports the listed drawings into a host transfer file (modes 4, 5),
// imports its members as drawings (modes 1-3), or lists them (mode 99).
#pragma once

#include <cstdint>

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
// (their limit is 10000).
void HX_job_ResetTables(int mode);
int HX_text_ComparePadded(const char* a, const char* b);
// err 1 when index is outside 1..10000; else counts it.
void HX_log_CountMember(int kind, int index, int& err);
// The import's options from the control file (IMPOPTIONS).
void HX_imp_TakeOptions();
// Resets the run's state for tests.
void HX_job_Reset();
