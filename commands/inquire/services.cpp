// commands/inquire/services.cpp — the defaults of what the inquiry commands ask of the
// construction commands (failures, and a fence of their own), and their table.
#include "commands/inquire/services.h"

namespace {

// Answers the inquiry commands' questions with a fixed failure or an empty result until other
// functions are put into the table. INQ_services hands out one shared table that starts with these
// defaults, and INQ_services_Defaults builds a fresh one to put back. The fence has storage of its
// own, and as no function here adds a point, its count stays 0.
void noDistance(const ElementHandle&, const ElementHandle&, const float*, const float*, float& value, float*,
                float*, Status& status) {
    value = 0;
    status = 3;
}

void noNormal(const float*, const ElementHandle&, const float*, float*, std::int16_t& segment, float& parameter,
              Status& status) {
    segment = 0;
    parameter = 0;
    status = 1;
}

// Leaving the status untouched is itself the answer that no chord is visible.
void noChords(const float*, Status&, int) {}

float g_fence[46] = {};
std::int16_t g_fenceCount = 0;
float* ownFence() { return g_fence; }
std::int16_t ownFenceCount() { return g_fenceCount; }
void noFenceReset() {
    for (float& f : g_fence) f = 0;
    g_fenceCount = 0;
}
void noFenceAttach(const ElementHandle&) {}
void noFencePoint(std::int16_t, std::uint16_t&, std::int16_t& result) { result = 2; }
void noFenceRemove() {}
void noFenceInput(std::uint16_t, std::int16_t&, std::int16_t& status) { status = 6; }
void noFenceSelect() {}
// The first call already reports the end of the list, so a loop over the selected entries stops at
// once.
void noFenceNext(ElementHandle& element, std::int16_t& end) {
    element = ElementHandle{};
    end = -9999;
}

}  // namespace

// The functions are matched to the table's fields by position, so their order must follow the
// declaration of InquireServices.
InquireServices INQ_services_Defaults() { return InquireServices{noDistance,    noNormal,      noChords,      ownFence,      ownFenceCount,
                           noFenceReset,  noFenceAttach, noFencePoint,  noFenceRemove, noFenceInput,
                           noFenceSelect, noFenceNext}; }

InquireServices& INQ_services() {
    // Built on the first call and kept; a function set through the reference is seen by all later
    // callers.
    static InquireServices services = INQ_services_Defaults();
    return services;
}
