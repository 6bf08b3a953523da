// plot/msg.h — numbered plot messages and plot job files.
//
// Messages come from "plot/plotmsg.txt" under the installation root: '#'
// lines are comments; a header "<number> <count>" is followed by count lines,
// the first the status text, the others the text lines. Output flags: 1 log
// file, 2 current job file, 4 standard output, 8 error stream.
//
// Job files are "job<NNNNNN>.plj" in the job directory (setting
// KVDRAFT_PLOT_JOBS, else $XDG_STATE_HOME/kvdraft/plot/jobs, made owner-only).
// First line: user name at bytes 6..12, job name at 14..45, status letter at
// byte 67 (status texts are cut to bytes 67..77). The log "plot.log" is in the
// log directory (KVDRAFT_PLOT_LOG, else $XDG_STATE_HOME/kvdraft/plot).
#pragma once

#include <string>
#include <vector>

inline constexpr const char* kPlotMessageFile = "plot\\plotmsg.txt";
inline constexpr int kJobStatusColumn = 67;
inline constexpr int kJobStatusWidth = 11;  // bytes 67..77

struct JobListEntry {
    std::string path;
    std::string head;  // the first 78 bytes
    int word = 0;
};

int PLT_msg_SetOutput(int flags);
int PLT_msg_Print(int number, const char* text);
// The job file the messages go to (flag 2); empty for none.
void PLT_msg_SetJobFile(const std::string& path);
std::string PLT_job_Directory();
std::string PLT_job_LogDirectory();
int PLT_job_Create(std::string& path, const char* name, int ignored, const char* extra);
int PLT_job_WriteStatus(const std::string& path, const char* text);
int PLT_job_AppendLine(const std::string& path, const char* text);
int PLT_job_ReadStatus(int mode, const std::string& path);
int PLT_job_ReadTextFile(const std::string& path, std::string& text, int& lines);
int PLT_job_List(const char* name, int filter, std::vector<JobListEntry>& entries, int& count);
int PLT_job_FreeList(std::vector<JobListEntry>& entries, int& count);
void PLT_msg_Reset();
