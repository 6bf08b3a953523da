// hostx/job.h — the exchange job: reads a control file, opens the log and
// exports the listed drawings into a host transfer file, or lists a transfer
// file's members (mode 99). Import modes are checked; their reading is not
// built yet and each drawing reports that.
#pragma once

#include <cstdint>

// 1 batch run of start-up, 2 catalogue commands, 3 display list; 0 outside.
extern std::int16_t ExchangeRunMode;
// The host release level of the run (1920 unless the control file selects
// another).
extern std::int16_t HostReleaseLevel;

// Result 0, 4 or a negative code (see hostx/README.md).
std::int16_t HX_job_Run(int argc, char** argv);
void HX_job_Startup();
// 0 when the run went through, 1 when it stopped.
int HX_job_Loop(std::int32_t& count);
// The program's exit status for a batch run's result: 0 done, 4 done with a
// drawing that failed, 1 for a failed run.
int HX_job_ExitStatus(std::int16_t result);
// Drops the transfer file when it exists and is empty.
void HX_job_RemoveEmptyTransferFile();
void HX_text_CopyPadded(char* destination, const char* source, int n);
int HX_text_ComparePadded(const char* a, const char* b);
// err 1 when index is outside 1..10000; else counts it.
void HX_log_CountMember(int kind, int index, int& err);
// Resets the run's state for tests.
void HX_job_Reset();
