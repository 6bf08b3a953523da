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

#include "files/head.h"

#include <string>
#include <vector>

#include "plot/list.h"

// The drawing entry of a list-file drawing: drive, directory, directory-file
// name and identifier, the rest blank, for the drawing check and load.
void PLT_job_EntryOf(const PlotDrawingEntry& e, std::uint8_t entry[kDrawingEntryBytes]);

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

// ---- access check and title block (plot/access.cpp) ----

// How a drawing is found for the access check: 0 with its state word and
// owner (8 characters), or non-zero when it cannot be found or read.
using PlotAccessLookup = int (*)(const PlotDrawingEntry& entry, int& state, std::string& owner);
void PLT_job_SetAccessLookup(PlotAccessLookup lookup);
// Asks the user for the owner's name (null: no dialog, the drawing is refused).
using PlotOwnerPrompt = std::string (*)(const std::string& prompt);
void PLT_job_SetOwnerPrompt(PlotOwnerPrompt prompt);
// 0 allowed, -1 refused, -2 refused because the drawing cannot be found.
int PLT_job_CheckAccess(const PlotDrawingEntry& entry);
// The user is the account's (never a setting); the privileged user comes from
// the setting KVDRAFT_PLOT_ADMIN. 0 allowed, -1 no user name, -2 user differs.
int PLT_job_CheckUser(const std::string& owner);
int PLT_job_AskOwner(const std::string& prompt, const std::string& owner);
// Month and day of a stored day of the year in the stored year (two digits,
// 19xx above 50, else 20xx): leap years have a 29 February. 0, 0 outside the year.
void PLT_job_MonthDay(int year2, int dayOfYear, int& month, int& day);
// The title-block lines the device's switches ask for.
std::vector<std::string> PLT_job_TitleLines(const std::string& jobText, const std::vector<PlotListNode>& sheet,
                                            const struct OutputDevice& device);
