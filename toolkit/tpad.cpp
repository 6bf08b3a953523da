#include "toolkit/tpad.h"

TextPadState TPAD;
