// session/trace.h — the request trace: one entry per request of the program's
// request interface, written to the trace file that the plot subsystem's
// trace-file service opens on demand (SES_services().traceOpen, traceFile).
// The file is plain text, flushed after every line, so it can be read while
// the session runs; it is closed and removed after the next function-library
// command.
//
// An entry: the code line ("Request   19"), the title (for the requests 12 to
// 75 the template with the request's 6-character name in columns 8 to 13,
// from the name set the name-set word picks; a fixed line for the others),
// the fields of the request record the code carries (each on a labelled
// line), and the closing line. A code without fields of its own writes the
// code line and the closing line only.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>

inline constexpr int kTraceRecordWords = 14;
inline constexpr int kTraceLabelChars = 46;
inline constexpr int kTraceTitleChars = 60;

struct TraceState {
    // 0 lets the writer open the trace file on demand; any other value while
    // no file is open suppresses tracing (the panel control entry sets 1 to add
    // its own entry and exit lines).
    std::int16_t word = 0;
    // 1 selects the first set of request names, any other value the second.
    std::int16_t nameSet = 1;
    // A file was written to: when it is gone (closed and removed after a
    // library command) the trace word goes back to 0.
    bool hadFile = false;
};
extern TraceState TRACESTATE;

// Writes one entry: 0, or the trace-file service's non-zero result when the
// file could not be opened (nothing written). With the trace word not 0 and
// no file open, nothing is written and the result is 0.
std::int32_t SES_trace_WriteRequest(std::int32_t code, const std::int32_t record[kTraceRecordWords]);

// Writers for the panel control entry; each does nothing while no trace file
// is open, and flushes the file after writing. A format holds one printf
// conversion per value, of the value's type (%d for a 32-bit value, %g for a
// real).
void SES_trace_Text(const char* text);
void SES_trace_Value(const char* format, std::int32_t value);
void SES_trace_Values2(const char* format, std::int32_t a, std::int32_t b, double real);
void SES_trace_Values3(const char* format, std::int32_t a, std::int32_t b, std::int32_t c);
void SES_trace_Values4(const char* format, std::int32_t a, std::int32_t b, std::int32_t c, std::int32_t d);
void SES_trace_Bytes(const char* label, const void* bytes, std::int32_t n);
void SES_trace_ValueMixed(const char* format, std::int16_t a, std::int32_t b, double real, std::int32_t c);

// The label text of a label number (0..71, 100..102), "" for another.
const char* SES_trace_Label(int label);
// The 6-character name of a request 12..75 in a name set (1 or 2), "" when
// the request has no name.
const char* SES_trace_Name(int code, int nameSet);

void SES_trace_Reset();
