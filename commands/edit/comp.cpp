#include "commands/edit/comp.h"

void EDT_comp_MirrorElement(std::int16_t, const float*, const ElementHandle& h, ElementHandle& target,
                            Status& status) {
    target = h;
    status = 1;
}
