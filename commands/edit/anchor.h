// commands/edit/anchor.h — the anchor of a detail in the detail library
// drawing: an element (3011, subtype 2) in the detail whose member list
// holds, in field order, the notes that define the text fields of the
// detail labels placed with it. A field note is a note (1000) of subtype 4;
// a note that stops being a field gets subtype 0 back, and only notes of
// subtype 0 become fields. A detail with an anchor has subtype 1.
#pragma once

#include <cstdint>

#include "common/types.h"

// The anchor of the current detail as the editing found it: whether it
// exists, its field count and its element.
struct AnchorState {
    std::int16_t exists = 0;
    std::int16_t count = 0;
    ElementHandle anchor;
};
extern AnchorState ANCHORSTATE;
void EDT_anchor_Reset();

// The anchor editing of the current detail (DETAILSTATE, open as the
// sub-container): menu 9 appends, removes, replaces and steps through the
// fields, menu 10 ends (event 5); a command selection returns event 6, a
// key of another menu event 5.
void EDT_anchor_EditFields(std::int16_t& event);
// The four workers, each leaving the class of its last event in event.
void EDT_anchor_AppendFields(std::int16_t& event);
void EDT_anchor_RemoveFields(std::int16_t& event);
void EDT_anchor_ReplaceField(std::int16_t& event);
void EDT_anchor_StepFields(std::int16_t& event);
