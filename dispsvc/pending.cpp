// dispsvc/pending.cpp — least behaviour of the operations still to come.
#include "dispsvc/pending.h"

#include "dispsvc/arc.h"
#include "dispsvc/seg.h"
#include "dispsvc/services.h"
#include "dispsvc/sval.h"

