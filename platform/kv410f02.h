// platform/kv410f02.h — the block-file half of the outside library KV410F02:
// plot files on block volumes, the plot control file's path, overlays of the
// current model, and the drawing-identifier patterns and directory lists.
//
// Block volumes: the setting "KV410F02_BLOCKDIR" names a directory (none by
// default); a file name under it is on a block volume. Such a file is a plain
// file written in the blocks the writer hands over; every block written is
// recorded (its length), and a chosen write or close fails on request.
// The control file: the setting "KV410F02_CTLFILE" (default "kvplot.ctl" in
// the working directory).
//
// One instance serves the process: a library's copy defers to the program's
// when the program exports one (see platform/kv410u02.h).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// One overlay record as C_meqry_getovly gives it (52 bytes).
struct KvOverlayRecord {
    std::int16_t kind;            // +0
    std::int16_t pad0;
    std::int16_t colour;          // +4
    std::int16_t pad1;
    std::int16_t shown;           // +8 switch
    std::int16_t pad2;
    char drawing[20];             // +12
    std::uint8_t pad3[20];
};
static_assert(sizeof(KvOverlayRecord) == 52);

void KV_f02_Reset();
// The lengths of the blocks written so far, in order.
const std::vector<int>& KV_f02_Blocks();
// The n-th block write from now fails with code (0: none); every close fails
// with code while set (0: none).
void KV_f02_FailWrite(int n, int code);
void KV_f02_FailClose(int code);
// The overlays of a model.
void KV_f02_SetOverlays(int model, const std::vector<KvOverlayRecord>& overlays);
// A group's drawing-identifier pattern: field lengths and 2-character names.
void KV_f02_SetPattern(char drive, const std::string& group, const std::vector<std::pair<int, std::string>>& fields);
// A drawing the directory lists.
void KV_f02_AddListed(const std::string& drawing20);

extern "C" {
int C_fkpl1_utl_chkvol(const char* name);
int C_fkpl1_utl_open(const char* name, int mode, std::int32_t* handle, std::int32_t* volume);
int C_fkpl1_utl_write(std::int32_t handle, const void* bytes, int length, std::int32_t* status, std::int32_t volume);
int C_fkpl1_utl_close(std::int32_t handle, std::int32_t volume);
int C_fkpl1_utl_delete(const char* name);
// The control file's path (up to 259 characters and a zero).
void C_fkpl1_ctlpath(char* path);
// Overlays of the active model: up to max records; the count.
void C_ovut2_ovchng(void);
void C_ovut2_ovactmno(void);
int C_meqry_getovly(int max, std::int32_t* count, KvOverlayRecord* records);
// 0 and up to 8 fields (a length of 0 ends them), names 2 characters each.
int C_flut_ptnflds(int drive, const char* group, std::int32_t lengths[8], char names[16]);
int C_drm_dcgethv(int mode, int drive, std::int32_t* handle, std::int32_t* record);
int C_dwg_srtmod(std::int32_t handle, const char* group, const char* user);
// The first listed drawing matching the key (',' matches any character): 0, or 100 when none.
int C_dwg_list2(std::int32_t handle, const char key[20], int kind, int count, char out[20]);
void* KV410F02_Instance(void);
}
