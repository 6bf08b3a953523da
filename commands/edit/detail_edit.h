// commands/edit/detail_edit.h — a detail's own changes: reading a typed
// detail number or name, naming a detail, moving it to its origin point and
// deleting it.
//
// A detail is a named container (type 3007) listed in the model's
// named-container list. Its 15-dword record holds its chains in payload
// words 0-23, the element number of its origin point in word 24 (a point of
// subtype 2), of its second reference point in word 25 (subtype 1) and its
// use count, the instances that show it, in word 26. Its 8-character name
// lies in bytes +4 to +11 of its directory entry; blanks mean no name.
#pragma once

#include <cstdint>

#include "common/types.h"

// kind values of EDT_detail_ReadName.
inline constexpr std::int16_t kDetailNumberRead = 0;
inline constexpr std::int16_t kDetailNameRead = 1;
inline constexpr std::int16_t kDetailNothingRead = 2;

// Reads the text of the current text event (its length first cut to nine:
// eight characters and the appended blank) as a detail number or a name.
// number starts at -1 and name at 8 blanks. An empty or all-blank text
// gives number 0, kind 0. Leading blanks are skipped and a decimal integer
// with an optional sign is read: a value within plus and minus the
// container limit followed by nothing but digits and blanks gives kind 0
// with the number, or kind 2 for a negative value (number stays -1). Any
// other text goes into the name (at most 8 characters), kind 1. A text that
// cannot be read as single bytes gives kind 2.
void EDT_detail_ReadName(std::int16_t& number, char name[8], std::int16_t& kind);

// The same reading of a given text (n bytes) against a container limit.
void EDT_detail_ParseName(const std::uint8_t* text, int n, int limit, std::int16_t& number, char name[8],
                          std::int16_t& kind);

// Writes name (8 characters; a NUL ends it, the rest is blanks) into bytes
// +4 to +11 of h's directory entry. err 1 when h is not a live detail or
// its model is write-protected, else 0.
void EDT_detail_Rename(const ElementHandle& h, const char name[8], Status& err);

// The point EDT_detail_MoveToOrigin takes when it is called with a mode
// other than 0; the caller fills it.
extern ElementHandle DETAILORIGIN;
void EDT_detail_ResetOrigin();

// Makes a point the origin of the open detail (the model's open
// sub-container): the previous origin point gets subtype 0 back, the new
// one subtype 2 and its number goes into payload word 24; then every
// element of the detail is moved by minus the point's coordinates, so the
// point ends at (0, 0), and the detail is drawn again. Modes other than 0
// take the point from DETAILORIGIN and return after one pass; event is
// then 0 when the origin was set, -1 when it was refused (no open detail,
// not a live point, a write-protected model). Mode 0 asks for points until
// a key or a command selection, whose class it leaves in event.
void EDT_detail_MoveToOrigin(std::int16_t& event, int mode);

// The detail-mode rows that change the current detail (DETAILSTATE, open
// as the sub-container), each leaving the class of its last event in
// event: the origin (EDT_detail_MoveToOrigin; with overview set the
// overview is drawn again after each move), the second reference point
// (payload word 25, a point of subtype 1), the name (a typed name, no data
// removes it) and the deletion (no data confirms; a detail in use is
// passed over to the next one). The deletion leaves event 0 when the last
// detail went (detail mode then ends).
void EDT_detail_OriginOption(std::int16_t& event, int mode, std::int16_t overview);
void EDT_detail_SetSecondPoint(std::int16_t& event);
void EDT_detail_RenameOption(std::int16_t& event);
void EDT_detail_DeleteOption(std::int16_t overview, std::int16_t& event);

// Deletes detail h, entry index of the named-container list, which must be
// the open sub-container. err 1 and nothing deleted when its model is
// write-protected, when h is not that open, listed detail, while its use
// count is above 0, or when an element of it must stay (a protected one, one
// without a record, a store table, a curve with offset curves outside the
// detail). Otherwise the pending elements are committed, numbered
// items let go of their members, offset curves are deleted first (leaving
// their base's dependents list), then the members of annotations and the
// remaining elements; the detail itself goes through the store's element
// removal only when nothing of it remains, else it stays with err 1. Its
// list entry becomes 0, and the list's count drops by one when the entry
// was the last counted one (an entry in the middle stays as a zero entry).
void EDT_detail_DeleteDetail(const ElementHandle& h, std::int16_t index, Status& err);
