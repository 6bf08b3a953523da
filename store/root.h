// store/root.h — the model root's lists: the container directory (element
// 2: one dword per container, low word its two-character name, high word its
// element number) and the named-container list (element 3: word 0 the
// highest slot in use, then one element number per slot, 0 = free).
#pragma once

#include <cstdint>

#include "common/types.h"

// The container after h in the directory, and its name word; the first one
// when h's number is 0, h is not listed or h is the last.
void MS_root_NextContainer(const ElementHandle& h, ElementHandle& next, std::uint16_t& name);
// The number of containers the directory lists.
int MS_root_ContainerCount();
// Takes container n out of the directory (the later entries move down).
void MS_root_RemoveContainer(int n);
// Every slot of the named-container list holding n becomes 0 (slots are not closed up).
void MS_root_ClearNamedSlots(int n);
// Appends container n under name to the directory. Status 0, 100 no room.
void MS_root_AddContainer(int n, std::uint16_t name, Status& status);

// h = {current row, the directory (root word 0)}; returns 1.
int MS_root_GetContainerDirectory(ElementHandle& h);
// h = {current row, the named-container list (root word 1)}; returns 1.
int MS_root_GetElement3(ElementHandle& h);
// h = {current row, the container table (root word 2)}; 1 when named, else 0.
int MS_root_GetContainerTable(ElementHandle& h);
// The container after n in the directory, the first for n = 0; 0 when n is
// the last or not listed (no wrap-around).
std::uint16_t MS_root_FollowingContainer(std::uint16_t n);
// The first non-zero slot of the named-container list for n = 0, else the
// first after the slot holding n; 0 when none. Slots 1..word 0 are read.
std::uint16_t MS_root_NextListedNumber(std::uint16_t n);
