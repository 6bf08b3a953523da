// platform/kv410lib.h — the least of the other outside libraries that the
// display service calls: character codes and stroke fonts (KV410C04), block
// output and overlays (KV410F02), the parts library (KV410F03) and the debug
// printer (KVBASDBG). Each answers as for a model without overlays or fonts;
// the parts library answers "no parts" unless a test chooses its answers; the
// debug printer keeps its lines (one instance per process).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

const std::vector<std::string>& DLM_debug_Lines();
void DLM_debug_Clear();

// The reference index of a part reference: three fields, the second of its
// own length.
struct KvRefIndex {
    char first[4];
    std::int32_t secondLength;
    char second[32];
    char third[20];
};
// A part identifier as C_parts_gtpartid gives it, for C_parts_flatid.
struct KvPartId {
    std::int32_t length;
    char text[1024];
};
// What the parts library answers, for every element alike (tests). The
// defaults are "no parts": no breaks, no styles, no index, no library name.
struct KvPartsAnswers {
    int headerCount = 0;                 // C_parts_gethdnum
    std::vector<std::int32_t> headerList;  // C_parts_gethdinf, its length C_parts_adsublen
    int headerStyle = 0;                 // C_parts_gethdls
    int modelStyle = 0;                  // C_parts_gethdsty
    bool hasRefIndex = false;
    KvRefIndex refIndex{};
    bool hasLibraryName = false;
    char libraryName[8] = {};
    bool hasPartId = false;
    std::string partId;
};
void KV_lib_SetParts(const KvPartsAnswers& answers);
void KV_lib_ResetParts();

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
// Non-zero when parts may be picked as elements (0 here).
int C_parts_gtpckelm(void);
// The reference index of a part reference: 0, or 1 when it has none.
int C_parts_gtrefidx(const std::int32_t* h, KvRefIndex* out);
// The 8-character library name of a library part: 0, or 1 when it has none.
int C_parts_gtlibnam(const std::int32_t* h, char name[8]);
// The identifier of the part a reference names: 0, or 1 when there is none.
int C_parts_gtpartid(int mode, const std::int32_t* h, KvPartId* id);
// The identifier as flat text: at most `capacity` bytes written, its whole
// length in *length. 0, or 1 for an empty identifier record.
int C_parts_flatid(int mode, const KvPartId* id, char* out, int capacity, std::int32_t* length);
void* KVBASDBG_Instance(void);
}
