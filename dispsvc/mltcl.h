// dispsvc/mltcl.h — the current colour state MLTCL (exported): colour map of
// 129 entries, class colours, priorities, view colours and the colour modes;
// loading it from the colour-table file and from a model's colour records,
// and storing it into a model.
#pragma once

#include <cstdint>

#include "dispsvc/coltbl.h"

struct ColourState {
    std::int32_t currentModel;    // +0
    std::int32_t viewMode;        // +4
    std::int32_t viewCount;       // +8
    ViewColourEntry views[1000];  // +12
    std::int32_t classMode;       // +4012
    std::int32_t classColour[4];  // +4016
    std::int32_t overlayMode;     // +4032
    std::int32_t priority[3];     // +4036
    std::int32_t map[129][3];     // +4048 R, G, B 0..255
};
static_assert(sizeof(ColourState) == 5596);

// Private values of the state, and a reset of the whole (tests).
void CLM_mltcl_Reset();
int CLM_mltcl_LastLoaded();

extern "C" {
extern ColourState MLTCL;

int CLM_mltcl_SetColorMap(int index, const std::int32_t rgb[3]);
int CLM_mltcl_QueryColorMap(int index, std::int32_t rgb[3]);
int CLM_mltcl_SetDefault(const std::int32_t rgb[3]);
int CLM_mltcl_SetHiLight(const std::int32_t rgb[3]);
int CLM_mltcl_SetBackGround(const std::int32_t rgb[3]);
int CLM_mltcl_SetSmartSelect(const std::int32_t rgb[3]);
int CLM_mltcl_SetRubberBand(const std::int32_t rgb[3]);
int CLM_mltcl_SetChildParts(const std::int32_t rgb[3]);
int CLM_mltcl_SetNonActParts(const std::int32_t rgb[3]);
int CLM_mltcl_SetClassColor(int klass, int colour);
int CLM_mltcl_QueryClassColor(int klass, std::int32_t* colour);
int CLM_mltcl_SetPriority(int a, int b, int c);
int CLM_mltcl_QueryPriority(std::int32_t* a, std::int32_t* b, std::int32_t* c);
int CLM_mltcl_SetViewColor(int index, const ViewColourEntry* entry);
int CLM_mltcl_QueryViewColor(int index, ViewColourEntry* entry);
int CLM_mltcl_SetViewMax(int count);
int CLM_mltcl_QueryViewMax(void);
int CLM_mltcl_AddViewColor(const ViewColourEntry* entry);
int CLM_mltcl_DeleteViewColor(const char code[2]);
int CLM_mltcl_SetClassColorMode(int on);
int CLM_mltcl_SetViewColorMode(int on);
int CLM_mltcl_SetOverlayColorMode(int on);
int CLM_mltcl_QueryClassColorMode(void);
int CLM_mltcl_QueryViewColorMode(void);
int CLM_mltcl_QueryOverlayColorMode(void);
int CLM_mltcl_QueryOverlayColor(int overlay);
int CLM_mltcl_QueryCurrentModel(void);
int CLM_mltcl_SetSystemEnv(int value);
int CLM_mltcl_QuerySystemEnv(void);
int CLM_mltcl_SystemInitialize(void);
int CLM_mltcl_InitializeColor(int mode);
int CLM_mltcl_InitialColorTable(void);
int CLM_mltcl_GetModelColor(int model);
int CLM_mltcl_SetModelColor(int model);
int CLM_mltcl_PutModelColor(int model);
int CLM_mltcl_PutExpandColor(void);
}

void CLM_mltcl_SetSpecialColors(void);
void CLM_mltcl_SetFileClassColors(void);
void CLM_mltcl_SetFileViewColors(void);
void CLM_mltcl_SetFilePriority(void);
void CLM_mltcl_SetFileLineWeightColors(void);
void CLM_mltcl_MergeFileViewColors(void);
