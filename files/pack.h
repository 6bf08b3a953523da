// files/pack.h — the check and compaction of the work model run
// before a drawing is stored and by the clean-up command.
#pragma once

#include <cstdint>

#include "common/types.h"

// Model check statuses.
inline constexpr std::int16_t kCheckSound = 0;
inline constexpr std::int16_t kCheckNoModel = 1;
inline constexpr std::int16_t kCheckFreeChain = 10;
inline constexpr std::int16_t kCheckContainers = 15;
inline constexpr std::int16_t kCheckNamedList = 16;
inline constexpr std::int16_t kCheckTable = 17;
inline constexpr std::int16_t kCheckCount = 20;
inline constexpr std::int16_t kCheckData = 30;

// Checks the work model: 0 sound, 20 the element count does not add up,
// else the stage that failed (1, 10, 15, 16, 17, 30). Blank notes nothing
// refers to are deleted, mark flags cleared, broken container-table rows
// and element numbers above the limit zeroed on the way; what was tidied
// stays tidied when a later stage fails. The status is also stored through
// status when given.
std::int16_t EDT_pack_CheckModel(std::int16_t* status = nullptr);
// Packs the work model: deletes the auxiliary elements, packs the named
// container list and the data area; mode 1 then renumbers.
void EDT_pack_CompactModel(int mode);
// Renumbers the current model so that no free number is left below the
// limit, rewriting every element-number word the model holds.
void EDT_pack_RenumberElements();
void EDT_pack_RenumberWords(std::uint32_t first, std::uint32_t n, int mode);
// flag 0: compares (flag 1 when the model predates the running program);
// non-zero: writes the running program's stamp into characters 55-72.
void EDT_pack_CompareStamp(std::int16_t& flag);
void EDT_pack_IsBlankNote(const ElementHandle& h, std::int16_t& blank);
void EDT_pack_ClearMark(const ElementHandle& h);
void EDT_pack_MarkDimensionMembers(const ElementHandle& h);
