// plot/trace.h — the request trace file.
#pragma once

// Mode 1 opens the trace file; mode 2 checks it and removes it. Non-zero on failure.
int PLT_trace_Open(int mode);
