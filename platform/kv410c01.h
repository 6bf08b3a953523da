// platform/kv410c01.h — the outside window manager as the display service sees
// it: the page of the current model with its four windows (window id, drawing
// area object, size, window parameters), expose flags, the pages showing a
// detail, and window names. A host fills the tables (KV_c01_*).
// One instance serves the process (see platform/uifrm.h).
#pragma once

#include <cstdint>
#include <utility>
#include <vector>

void KV_c01_Reset();
// Window index 0..3 of the current page: id (0 = none), drawing area, size,
// window parameters {x, y, angle, scale}.
void KV_c01_SetWindow(int index, int window, int area, int w, int h, const double parms[4]);
void KV_c01_SetExpose(int window, bool pending);
void KV_c01_SetName(int nameId, int subId, int objectId);
// The models open, the pages of a model, the windows whose control codes
// are ignored, the model information {model, window} of the current window.
void KV_c01_SetModels(const std::vector<int>& models);
void KV_c01_SetPages(int model, const std::vector<int>& pages);
void KV_c01_SetIgnoreFlag(int window, bool on);
void KV_c01_SetModelInfo(int model, int window);
// The resize requests made, {flag, window} each.
const std::vector<std::pair<int, int>>& KV_c01_Resized();

// The model information of the current window.
struct KvModelInfo {
    std::int32_t model;
    std::int32_t window;
};

extern "C" {
// The four window ids of the current page (0 where none); the number of windows.
int DWM_mwhs_QueryEnumidWin(std::int32_t windows[4]);
int DWM_mwh_QueryWindowParms(int window, double parms[4]);
int DWM_mwhs_QueryNumVudet(int model);
int DWM_mwhs_QueryEnumVudet(int model, std::int32_t* pages, int max);
int DLM_dwin_objectid(int window);
int DLM_dwin_dwinid(int area);
int DLM_dwin_qexpose(int window);
// What 10: the window's size {w, h}.
int DLM_dwin_query(int window, int what, std::int32_t out[2]);
// 0 and the object id of a named window, non-zero when unknown.
int DLM_ulib2_GetObjIDByWinName(int nameId, int subId, std::int32_t* objectId);
int DWM_mwhs_QueryNumModel(void);
int DWM_mwhs_QueryEnumModel(std::int32_t* models, int max);
int DWM_mwh_Resize(int flag, int window);
// 0 and the information, -1 when there is none.
int DWM_mwh_QueryModelInfo(KvModelInfo* info);
int DWM_mwh_QueryIgnoreFlag(int window);
void* KV410C01_Instance(void);
}
