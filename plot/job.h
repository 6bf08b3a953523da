// plot/job.h — plot jobs and the batch plotting run.
//
// A job plots each sheet of a list (a base drawing and the overlays that
// follow it) once per copy on the device of the request; every job leaves a
// job file (plot/msg.h). The batch run:
//   kvdraft -plt -l FILE     plot a list file     (-lr FILE: remove it after)
//   kvdraft -plt -s SPEC     plot by specification (pending: no drawing catalogue)
//   kvdraft -plt -spool DIR [SECONDS]  plot every "*.plt" list file arriving in DIR
//   kvdraft -plt -v          version line
#pragma once

#include <string>
#include <vector>

#include "plot/list.h"

// 0, or -1 when a job cannot be set up (the rest of the list is not plotted).
int PLT_job_PlotDrawing(int interactive, const PlotRequest& request, std::vector<PlotListNode>& list);
// 0 or the plot result; -2 when the list file cannot be read; with remove,
// the result of removing the file (0 removed, -1 not).
int PLT_job_PlotFile(const char* name, int remove);
// Polls directory every seconds until a stop is asked (SIGINT, SIGTERM or
// PLT_job_StopSpooler); plots the first list file not yet failed. At most
// polls polls when polls > 0 (tests). 0 when stopped.
int PLT_job_RunSpooler(const char* directory, int seconds, int polls = 0);
void PLT_job_StopSpooler();
// The exit status of the batch run: 0 plotted, 1 usage, an unreadable list or a failed job.
int PLT_job_RunBatch(int count, const char* program, const char* const* arguments);

// The drawing loader of the jobs (the drawing files' loader by default).
using PlotDrawingLoader = int (*)(const PlotDrawingEntry& entry);
void PLT_job_SetLoader(PlotDrawingLoader loader);
