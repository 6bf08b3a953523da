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
