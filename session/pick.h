// session/pick.h — graphic input marks and recorded element references.
//
// A command recording must replay on another drawing, so it never stores
// element numbers: a locator event on an element is recorded as the n-th
// element created during the recorded event with sequence number k (key k,
// occurrence n) plus a position code saying where on the element the
// operator pointed. The created-elements table below is what both sides
// rest on; the element store adds to it while recording or playing back.
//
// Position codes: lines (type 2) and circles (type 3) 1001..1999 for the
// relative place along the element (1499 and 1500 are written 1498); any
// other type 1000 (no position: the point is the element's reference point).
//
// The input loop also calls the two cursor marks around every pass.
#pragma once

#include <cstdint>

#include "common/types.h"

inline constexpr int kCreatedCapacity = 1000;

struct CreatedEntry {
    std::uint16_t number = 0;  // element number; 0 = removed since
    std::int16_t key = 0;      // sequence number of the recorded event that created it
};

// The created-elements table (entries 0..count-1 are the rows 1..count).
struct CreatedElements {
    std::int16_t count = 0;
    std::int16_t capacity = kCreatedCapacity;
    std::int32_t dropped = 0;  // pairs refused by a full table since the table was emptied
    CreatedEntry rows[kCreatedCapacity];
};
extern CreatedElements CREATED;

// Appends {number, key}; when full, removed rows are dropped first (the
// others keep their order). 0, or 1 when still full (the pair is dropped).
std::int16_t SES_pick_AddCreated(std::uint16_t number, std::int16_t key);
// Empties the table (a recording or playback starts).
void SES_pick_ClearCreated();
// Marks every row of the element number as removed.
void SES_pick_ForgetElement(std::uint16_t number);

// Status words of SES_pick_ResolveReference.
inline constexpr Status PICK_FOUND = 0;
inline constexpr Status PICK_NOT_FOUND = 1;
inline constexpr Status PICK_NO_OCCURRENCE = 2;
inline constexpr Status PICK_CLASS_REFUSED = 3;

// Recording (InputMode 1, or 12 with a recording file open): turns the
// element handle and the picked point (model coordinates) into key,
// occurrence and position code. An element not created during the
// recording, or a grid element, gives status 0 with occurrence 0: the
// recorder refuses the event.
// Playing back (InputMode below 0): turns key, occurrence and code into the
// handle (work model) and the point on the element. Status PICK_*.
void SES_pick_ResolveReference(ElementHandle& handle, float point[2], std::int16_t& key,
                               std::int16_t& occurrence, std::int16_t& code, Status& status);

// mode 1: the position code of point on the element; mode 2: the point of
// a position code. Status 0, 2 bad handle or no such payload.
void SES_pick_PositionCode(std::int32_t mode, const ElementHandle& handle, std::int16_t type,
                           float point[2], std::int16_t& code, Status& status);

// At or below 1000 or above 2100: 1001; 2000 or more: 1999; 1499, 1500: 1498.
void SES_pick_ClampLineCode(std::int16_t& code);

// The three option words of the point selection.
struct PointSelectOptions {
    std::int16_t word[3] = {2, 2, 3};
};
extern PointSelectOptions PICKOPTIONS;
void SES_pick_ResetOptions();

// Before the input loop waits: the main window's cursor becomes the input cursor.
void SES_pick_SetInputCursor();
// After an input pass: the cursor is set back, and the ready symbol is drawn
// once in the corner of the graphics window.
void SES_pick_SetCursorMode();
// Called by the drawing-file layer; does nothing.
void SES_pick_EmptyHook();

// Tests: empties the table, the options and the ready-symbol flag.
void SES_pick_Reset();
