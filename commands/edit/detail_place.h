// commands/edit/detail_place.h — instances of details: storing one with its
// use count, hiding and showing it while the operator confirms it, and
// exploding instances into copies of their detail's elements with one level
// of undo.
//
// A detail instance is an element of type 2001, subtype 0, whose directory
// attribute byte +4 holds its style (0 to 3) and whose 6 payload dwords are
// x, y, cos, sin, scale (32-bit reals) and a dword whose high word names the
// detail. Every shown instance counts one use of its detail (the detail's
// payload word 26). Placements are {tx, ty, cos, sin, scale}; the identity
// is {0, 0, 1, 0, 1}.
#pragma once

#include <cstdint>

#include "common/types.h"

// Results of EDT_place_CheckDetail: the detail may be placed, it is the
// detail being edited or holds it in its tree, or its tree nests deeper
// than kDetailNestingLimit.
inline constexpr std::int16_t kPlaceAllowed = 0;
inline constexpr std::int16_t kPlaceIntoOwnTree = 26;
inline constexpr std::int16_t kPlaceTooDeep = 62;
inline constexpr std::int16_t kDetailNestingLimit = 5;

// Whether detail d may be placed into the current container of the work
// model: with a detail open as sub-container, d must be neither that detail
// nor hold it anywhere in its tree of instances; into a drawing container
// d's tree may nest at most kDetailNestingLimit deep.
std::int16_t EDT_place_CheckDetail(const ElementHandle& d);

// The rotation (cos, sin) of an instance of detail d that turns the
// detail's own direction, from its origin point (payload word 24) to its
// second reference point (word 25), into dir; the own direction is (1, 0)
// when either point is missing or they coincide. A dir of length 0 keeps
// the own direction.
void EDT_place_Rotation(const ElementHandle& d, const double dir[2], double cs[2]);

// Stores an instance of detail d (of the work model) with the placement
// and style into the current container, pending, and counts one more use
// of d. err 0; 1 when d is no live detail of the work model, the style
// lies outside 0 to 3 or a placement value is not finite; the store's status
// otherwise (100 no room; nothing is counted then).
void EDT_place_StoreInstance(const ElementHandle& d, std::int16_t style, const double placement[5],
                             ElementHandle& h, Status& err);

// The take-back of a placed instance while it waits for confirmation:
// shown 0 erases it and clears its shown flag, and its detail counts one
// use fewer; shown 1 sets the flag, draws it and counts the use again.
// Nothing when the instance is already in that state.
void EDT_place_ShowInstance(const ElementHandle& h, int shown);

// Copies element h into the current container of the work model and moves
// the copy from placement `from` to `to`, as the store's item copy does (a
// composite or annotation with its members, a curve with its defining
// elements; numbered items through the item-number map; offset curves and
// elements owned by a dimension come with their owner: nothing is stored,
// err 0 and h_new {0, 0}). apply_edit applies the annotation commands'
// editing transform to the copy as well: it is mirrored about the x axis of
// `to` (an annotation with members as a whole); err then takes the
// transform's status when it fails (the copy stays, moved).
void EDT_detail_CopyElement(const double from[5], const double to[5], int apply_edit, const ElementHandle& h,
                            ElementHandle& h_new, Status& err);

// Explodes instance h of the work model: h is erased and hidden (its shown
// and mark flags cleared; it still counts its use), and every element of
// its detail (chain classes 1 to 7) is copied into the instance's own
// container (made current when no detail is open; the caller restores its
// own) from the identity to the instance's placement, pending and drawn.
// What was pending in that container is committed first. err 0; 1 when h is no shown instance of the work model or names
// no live detail; 100 the store is full: the copies made are rolled back
// and h is shown again.
void EDT_detail_ExplodeInstance(const ElementHandle& h, Status& err);
// Takes an explosion back: the pending copies of h's container are erased
// and rolled back and h is shown again.
void EDT_detail_UndoExplode(const ElementHandle& h);
// Ends an explosion: the exploded instance is deleted (its detail counts
// one use fewer) and the copies are committed.
void EDT_detail_FinishExplode(const ElementHandle& h);

// The style menu's partial display: the current container's picture is
// erased and only its shown instances of `style` (all shown instances for
// style 0) are drawn again.
void EDT_place_ShowStyle(std::int16_t style);
// Undoes a partial display: the work model's current container (the open
// detail when one is open) is erased and drawn again whole, chain classes 1
// to 7, with the model's grid when it is shown (the container's draw
// reaches it); the scan state is kept.
void EDT_place_RedrawContainer();

// The placing dialogue of the details command: mode 0 places instances of
// the current detail (the style menu chooses the style of new ones, the
// placement menu places, explodes or ends; rows 1 to 4 of the style menu
// show only the instances of one style until a row of the placement menu is
// taken), mode 1 copies of its elements.
// Each placement asks for a position (no data: the detail to place), a
// direction when the detail has a second reference point, and waits for
// confirmation (no data takes it back, again shows it). event = the last
// event class (0 when nothing is to be placed).
void EDT_place_Details(std::int16_t& event, int mode);

// The explosion dialogue: picked instances of the work model (those
// selected at the start too) are chosen and unchosen; no data explodes the
// chosen ones into copies of their details' elements, a second no data
// takes the explosion back; a key or a command ends it, deleting the
// exploded instances (their copies stay). Message section `section` is
// selected again at the end; returns the last event class.
std::int16_t EDT_detail_Explode(std::int16_t section);
