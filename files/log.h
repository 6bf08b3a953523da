// files/log.h — the maintenance log: lines about changed drawings, written
// only while it is open in mode 151 or 152.
#pragma once

#include <cstdint>

#include "files/head.h"

// Closes an open log, removes the file and, for modes 151 and 152, opens it
// anew for appending (owner-only): 0, or 1 when it cannot be opened.
std::int16_t DWF_log_Open(const char* path, int mode);
// Writes the text (cut to 99 characters), with a line end when endOfLine is 1.
std::int16_t DWF_log_Line(const char* text, int endOfLine);
// Writes items first..last of the entry: 1 marks, 2 drive, 3 directory,
// 4 directory-file name, 5 the identifier in field form, 6 the file name;
// trailer 1 ends the line.
std::int16_t DWF_log_Entry(const std::uint8_t entry[kDrawingEntryBytes], int first, int last, int trailer);
void DWF_log_Close();
