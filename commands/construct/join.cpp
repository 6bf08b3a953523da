#include "commands/construct/join.h"

void CON_join_MeetTest(const ElementHandle&, const ElementHandle&, Status, const float*, Status& out) { out = 1; }
