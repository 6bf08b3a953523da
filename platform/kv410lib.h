// platform/kv410lib.h — the least of the other outside libraries that the
// display service calls: character codes and stroke fonts (KV410C04), block
// output and overlays (KV410F02), the parts library (KV410F03) and the debug
// printer (KVBASDBG). Each answers as for a model without parts, overlays or
// fonts; the debug printer keeps its lines (one instance per process).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

const std::vector<std::string>& DLM_debug_Lines();
void DLM_debug_Clear();

extern "C" {
// KVBASDBG: formats one debug line at a level.
void DLM_debug_printf(int level, const char* format, ...) __attribute__((format(printf, 2, 3)));
// KV410C04
const void* NLS_strk_GetFontPointer(void);
int NLS_code_aspstxdm(int code);
void NLS_strk_setcode(int code, int word);
void NLS_strk_setdflt(void);
// A tolerance symbol's character: positive when it is one (none here).
int NLS_geotl_gtolchk2(const std::int16_t* character);
// KV410F02
int C_ovut2_getact(void);
// KV410F03
int C_parts_ckpartmd(int mode, int model);
int C_parts_cntptr(int mode, std::int32_t* contour);
int C_parts_gtelctsh(void);
void C_parts_shocntal(void);
int C_parts_gethdnum(const std::int32_t* h);
int C_parts_adsublen(const std::int32_t* h, int a, int code);
int C_parts_gethdinf(const std::int32_t* h, std::int32_t* out, int n);
int C_parts_gethdsty(int model);
int C_parts_gethdls(const std::int32_t* h, int n);
int C_parts_gtcontsh(void);
void* KVBASDBG_Instance(void);
}
