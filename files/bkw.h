// files/bkw.h — the catalogue back ends: loading their modules, choosing the
// current one, and one wrapper per slot of its table. Back end n (1 or 2) is
// the module kvcat<n>.so in the catalogue module directory (the setting
// KVDRAFT_CATALOGUE_LIBS, else the lib directory beside the program), loaded
// by its absolute path on first use and kept for the rest of the run. A
// wrapper answers 0 when no back end is current or its slot is empty, so
// callers never test for either.
#pragma once

#include <cstdint>
#include <string>

#include "platform/kvcat.h"

// 1 when back end n is now current; 0 for another n or a failed load (the
// current one then stays).
int DWF_bk_Select(int n);
// 0 loaded; -2 when n is not 1 or 2 or the module cannot be loaded.
int DWF_bk_Load(int n);
// The current back end (0 before any selection).
int DWF_bk_Current();
// The absolute path of back end n's module ("" for another n).
std::string DWF_bk_ModulePath(int n);
// The text of the last load failure ("" after a good load).
const std::string& DWF_bk_LoadError();
// Forgets the tables, the loaded marks and the current choice (tests); the
// modules stay mapped.
void DWF_bk_ResetLoader();
// Slot s of back end n's table (null when empty or outside the table).
CatWord DWF_bk_Slot(int n, int s);

int DWF_bkw_Reset(int value);
int DWF_bkw_Connect(const void* settings, const char* user, const char* password, int flag);
int DWF_bkw_Disconnect(int handle);
int DWF_bkw_IsAvailable();
std::int16_t DWF_bkw_ErrorNumber();
int DWF_bkw_ExportDrawings(int handle, const char* dir, const char* folder, const char* rows, int count, int* value,
                           const char* path);
int DWF_bkw_ListDrawings(int handle, const char* dir, const char* folder, int* bytes, char* buffer);
int DWF_bkw_ListDirectories(int handle, int* bytes, char* buffer);
std::int32_t DWF_bkw_ErrorDetail(int handle);
int DWF_bkw_ListFolders(int handle, const char* dir, int* bytes, char* buffer);
int DWF_bkw_SetParameters(int handle, const char* p1, const char* p2, const char* p3, const char* p4, const char* p5,
                          const char* p6);
int DWF_bkw_ImportFile(int handle, const char* dir, const char* folder, const char* path, int flag);
int DWF_bkw_MarkChanged(int value);
int DWF_bkw_SetOption(int handle, int value);
int DWF_bkw_SetMode(int value);
int DWF_bkw_CopyEntry(int handle, const char* dir, const char* folder, int n, const char* block);
int DWF_bkw_DeleteEntry(int handle, const char* dir, const char* folder, int n, const char* block);
int DWF_bkw_GetInfo(int handle, void* info);
// The slots without a caller in the system: 14 (one argument), 19 (two),
// 20 (two), 21-23 (four; back end 1 only), 24-34 (one to three as the slot
// takes; 34 as passed).
int DWF_bkw_Slot14(std::intptr_t a);
int DWF_bkw_Slot19(std::intptr_t a, std::intptr_t b);
int DWF_bkw_Slot20(std::intptr_t a, std::intptr_t b);
int DWF_bkw_Slot2123(int slot, std::intptr_t a, std::intptr_t b, std::intptr_t c, std::intptr_t d);
int DWF_bkw_Slot2434(int slot, std::intptr_t a, std::intptr_t b, std::intptr_t c, std::intptr_t d);
