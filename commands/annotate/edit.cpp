#include "commands/annotate/edit.h"

void ANN_edit_MirrorElement(std::int16_t, const float*, const ElementHandle&, ElementHandle& result, Status& status) {
    result = {};
    status = 1;
}
