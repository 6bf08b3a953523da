#include "commands/edit/lstyle.h"

StylePalette STYLEPAL;

void EDT_lstyle_Reset() { STYLEPAL = StylePalette{}; }
