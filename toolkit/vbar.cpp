// toolkit/vbar.cpp — the vertical family's names over the code of both
// families (toolkit/sbar.cpp).
#include "toolkit/vbar.h"

namespace {
// Passes each call straight on to the shared scroll-bar functions with the family fixed to
// vertical, and hands their results back unchanged. Nothing is stored here, so bar behaviour is
// changed in the shared code, where a change can reach the horizontal bars too.
constexpr BarFamily kV = BarFamily::vertical;
}

void UIT_vbar_InitTable() { UIT_bar_InitTable(kV); }
std::int32_t UIT_vbar_Attach(std::int32_t window, std::int32_t visible, std::int32_t total, std::int32_t value,
                             BarCallback callback, BarHook hook) {
    return UIT_bar_Attach(kV, window, visible, total, value, callback, hook);
}
std::int32_t UIT_vbar_Find(std::int32_t window, ScrollBar*& bar) { return UIT_bar_Find(kV, window, bar); }
std::int32_t UIT_vbar_FindOwn(std::int32_t ownId, ScrollBar*& bar) { return UIT_bar_FindOwn(kV, ownId, bar); }
std::int32_t UIT_vbar_SetPosition(std::int32_t id, std::int32_t value, std::int32_t visible, std::int32_t total) {
    return UIT_bar_SetPosition(kV, id, value, visible, total);
}
std::int32_t UIT_vbar_Detach(std::int32_t id) { return UIT_bar_Detach(kV, id); }
std::int32_t UIT_vbar_SetPen(std::int32_t id, std::int32_t colour) { return UIT_bar_SetPen(kV, id, colour); }
std::int32_t UIT_vbar_GetOwnId(std::int32_t id, std::int32_t& ownId) { return UIT_bar_GetOwnId(kV, id, ownId); }
std::int32_t UIT_vbar_Layout(std::int32_t id) { return UIT_bar_Layout(kV, id); }
// The second argument is accepted but ignored; the fit depends on the window alone.
std::int32_t UIT_vbar_Fit(std::int32_t window, std::int32_t) { return UIT_bar_Fit(kV, window); }
std::int32_t UIT_vbar_Draw(InterfaceObject* record) { return UIT_bar_Draw(kV, record); }
// Has the two-argument shape of an input callback, which leaves no room for a family, so the
// wrapper supplies it.
std::int32_t UIT_vbar_InputHandler(RawEvent* raw, std::int16_t* eventWord) {
    return UIT_bar_InputHandler(kV, raw, eventWord);
}
