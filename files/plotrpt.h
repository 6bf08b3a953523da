// files/plotrpt.h — the plot report of a list plot: the options and the
// listed drawings written to a new file of the plotting subsystem's report
// directory, for the plot report program (or for the operator, with the
// report-only option).
#pragma once

#include <cstdint>
#include <string>

// The report's text: a first line naming it, then "copies <n>", "device
// <definition file>", "job text <text>" (option A set), "report text <text>"
// (option B set), "frame <60 bytes in hex>" (the frame dialogue's frame
// handed over), and one line per listed drawing "drawing" (or "member"),
// its drive letter (or '-'), directory, directory file and identifier
// (20 characters), separated by '|'. Lines end with a line feed.
std::string DWF_plot_ReportText();
// Writes the report into a new report file: 0 with its path; 53 when none
// can be made or written (path empty: nothing is kept).
std::int16_t DWF_plot_WriteReport(std::string& path);
