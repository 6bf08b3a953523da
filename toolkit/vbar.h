// toolkit/vbar.h — vertical scroll bars (16 slots, object ids 32..47): the
// family of toolkit/sbar.h that takes a strip along the right side of its
// window; value 0 shows the thumb at the top. The operations and results are
// those of the horizontal family.
#pragma once

#include <cstdint>

#include "toolkit/sbar.h"

void UIT_vbar_InitTable();
std::int32_t UIT_vbar_Attach(std::int32_t window, std::int32_t visible, std::int32_t total,
                             std::int32_t value, BarCallback callback, BarHook hook);
std::int32_t UIT_vbar_Find(std::int32_t window, ScrollBar*& bar);
std::int32_t UIT_vbar_FindOwn(std::int32_t ownId, ScrollBar*& bar);
std::int32_t UIT_vbar_SetPosition(std::int32_t id, std::int32_t value, std::int32_t visible, std::int32_t total);
std::int32_t UIT_vbar_Detach(std::int32_t id);
std::int32_t UIT_vbar_SetPen(std::int32_t id, std::int32_t colour);
std::int32_t UIT_vbar_GetOwnId(std::int32_t id, std::int32_t& ownId);
std::int32_t UIT_vbar_Layout(std::int32_t id);
std::int32_t UIT_vbar_Fit(std::int32_t window, std::int32_t unused);
std::int32_t UIT_vbar_Draw(InterfaceObject* record);
// The family's input handler (kind 5 of the registry).
std::int32_t UIT_vbar_InputHandler(RawEvent* raw, std::int16_t* eventWord);
