// store/memb.h — member lists of composites and annotations: payload word 0
// the member count, member element numbers after it.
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
