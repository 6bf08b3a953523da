// platform/kv410drm.h — the drawing manager of the outside model store: opens
// drawings by identifier (they are models of platform/kv410u01 that a host
// registers), gives their plot values, kind letter and units, closes them,
// and answers the configuration and access questions of a plot job. Each call
// gives the result a test chooses (0 by default); every open and close is
// recorded ("open ID", "close MODEL").
//
// One instance serves the process (see platform/kv410u02.h).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// A registered drawing. The plot values are the 11 doubles of a plot area
// record: centre x, y, plot scale, angle, note scale, height, width, ...
struct KvDrawing {
    std::string id;               // 20 characters, blank padded
    int model = 0;
    char kind = 'D';              // kind letter ('O': written as overlays)
    double plot[11] = {};
    double upi = 25.4;            // model units per inch
    std::string user;             // the user its path holds ("" any)
    int openResult = 0, plotResult = 0, attributeResult = 0, closeResult = 0;
};

void KV_drm_Reset();
// Registers (or replaces) a drawing; the identifier is padded to 20.
void KV_drm_Register(const KvDrawing& d);
KvDrawing* KV_drm_Find(const std::string& id);
const std::vector<std::string>& KV_drm_Calls();
// The symbol mode (C_intsc_stsymint) and the configured user identifier.
void KV_drm_SetSymbolMode(int mode);

extern "C" {
// Opens a drawing: its model; the result (0 opened).
int C_dwgut_dwgcall(int mode, int drive, const char* group, const char* user, const char* id, int flags,
                    int (*callback)(void), std::int32_t* model, std::int32_t* word);
// Mode 0: the drawing's plot values (row and kind out); mode 1: those of a sheet row.
int C_mltmi_drmplt(int mode, int model, std::int32_t* row, std::int32_t* kind, double area[11], char name[20]);
// The drawing's kind letter.
int C_mltmi_drmatr(int mode, int model, char* kind);
int C_drm_flclose(int model);
void C_drm_cfguid(char uid[8]);
int C_drm_cfgdrv(void);
void C_drm_cfggrp(char group[4]);
// 0 when the drawing is found under the path.
int C_drm_drmchk(int mode, int drive, const char* group, const char* user, const char* id);
int C_drm_chkprv1(int mode, int drive, const char* group, const char* user);
void C_intsc_stsymint(int mode, std::int32_t* out);
// The view of the current model.
void C_meqry_nextv(std::int32_t view[2]);
// Units per inch of the current model.
void C_meqry_getupi(double* upi);
void C_mltmi_miattr(int model, int attribute, int value);
void* KV410DRM_Instance(void);
}
