// plot/trace.h — the plot report and the request trace file. Both live in
// per-user, owner-only directories: reports in KVDRAFT_PLOT_REPORTS, else
// $XDG_STATE_HOME/kvdraft/plot/reports ("report<n>.txt"); trace files in
// KVDRAFT_PLOT_TRACE, else $XDG_STATE_HOME/kvdraft/plot/trace, named from the
// template "kv?tr" with the '?' replaced by "0000000n." (n 0..999).
#pragma once

#include <cstdio>
#include <string>

#include "plot/list.h"

inline constexpr const char* kTraceTemplate = "kv?tr";

// The trace stream while tracing, and the switch (tracing on when above 0).
extern std::FILE* PLTTRACE;
extern int PLT_trace_Switch;

// Mode 1 opens a new numbered trace file; mode 2 removes it unless tracing
// is on. 0 done, 1 failed (or kept).
int PLT_trace_Open(int mode);
// 0; 1 the template has no '?'; 2 all 1000 names exist; 3 cannot be created.
int PLT_trace_OpenNumbered(const std::string& pathTemplate, std::string& name);
const std::string& PLT_trace_Name();

// name: opened unchanged when not empty, else a numbered report is made and
// its name put there.
int PLT_rpt_Open(std::string& name);
int PLT_rpt_WriteEntry(const char* text, int a, int b, int c, int flag);
int PLT_rpt_WriteDetails(int a, const PlotSettings* settings, int b, int c);
int PLT_rpt_Close();
