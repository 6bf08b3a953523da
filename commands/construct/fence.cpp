#include "commands/construct/fence.h"

FenceSelection FENCESELECTION;
