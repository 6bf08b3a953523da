// platform/kv410msg.h — the plot messages of the outside window manager
// (KV410C01): a message field set, shown and cleared. Each call is kept as a
// line ("set 50 TEXT", "show", "clear 50") for tests.
// One instance serves the process (see platform/kv410u02.h).
#pragma once

#include <string>
#include <vector>

void KV_msg_Reset();
const std::vector<std::string>& KV_msg_Lines();

extern "C" {
void DLM_msg_pcmsgc(int field, int mode, const char* text);
void DLM_msg_mmdisp(void);
void DLM_msg_clrfld(int field);
void* KV410MSG_Instance(void);
}
