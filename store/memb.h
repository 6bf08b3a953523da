// store/memb.h — member lists of composites and annotations: payload word 0
// the member count, member element numbers after it. Every member m of an
// annotation A holds A's number in its back-reference list (payload word 0
// the count, numbers after it), once per occurrence; a back-reference list
// always has the fewest dwords that hold its count word and entries.
#pragma once

#include <cstdint>

#include "common/types.h"

// 1 for the member-list types: 3011-3016, 3018-3021 and 9000-9500.
bool MS_memb_IsListType(int type);
// For an element of a member-list type: its type, the non-zero members, the
// non-zero back-references and the payload length of the first member; for
// other types type, count and firstlen are 0.
void MS_memb_GetMemberCount(const ElementHandle& h, std::int16_t& type, std::int16_t& count,
                            std::int16_t& refcount, std::int16_t& firstlen);
// n handles from member position start (0-based). Positions past the end,
// and every position of an element without a member list, give {0, 0}; a
// member word of 0 gives {model, 0} ({0, 0} in an exchange run).
void MS_memb_ReadMemberHandles(const ElementHandle& h, int n, int start, ElementHandle out[]);

// Inserts the first n handles (up to the first of number 0) into h's member
// list after member position pos (0 the front, behind a value record; a
// position at or past the count appends) and enters h in each member's
// back-reference list. Only handles of h's model that name live elements
// are counted and written. err 2 invalid h or not a member-list type; the
// reservation's status when room cannot be made (nothing changed); else 0.
void MS_memb_SetMembers(const ElementHandle& h, int n, int pos, const ElementHandle handles[], Status& err);

// Status of MS_memb_RemoveMember.
inline constexpr Status kMemberRemoved = 0;     // members remain
inline constexpr Status kMemberNotRemoved = 1;
inline constexpr Status kMemberListEmpty = 2;
inline constexpr Status kMemberValueOnly = 3;   // a numbered item lost its last ordinary member;
                                                // its value record was removed too
// Removes every occurrence of member from owner's member list, with the
// matching back-references.
void MS_memb_RemoveMember(const ElementHandle& owner, const ElementHandle& member, Status& status);
// The members of h forget h in their back-reference lists (once per
// occurrence); h's member list stays. Used when h itself is removed.
void MS_memb_ReleaseMembers(const ElementHandle& h);

// The chain of defining elements of a curve: c = h for a curve (15) of
// subtype 0, 1 or 4, the base element (payload word 10) for subtype 2, and
// for a dimension of subtype 12 as for its first member of type 15 subtype 2.
// k = 0: out = c. k >= 1: entry k of the list element named in c's last
// payload dword {count, list element}, or the annotation owning it when a
// neighbouring entry has the same owner; {0, 0} for anything else.
void MS_memb_GetConnectedChain(const ElementHandle& h, int k, ElementHandle& out);
