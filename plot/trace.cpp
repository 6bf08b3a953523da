#include "plot/trace.h"

// No request trace is kept yet: opening it fails and there is nothing to remove.
int PLT_trace_Open(int mode) { return mode == 1 ? 1 : 0; }
