// commands/construct/opt.cpp — resetting the option words of the point and line commands.
#include "commands/construct/opt.h"

ConstructOptions CONOPTIONS;

void CON_opt_ResetWords() {
    for (auto& w : CONOPTIONS.words) w = 0;
    CONOPTIONS.words[0] = CONOPTIONS.words[1] = CONOPTIONS.words[3] = 1;
    CONOPTIONS.gridOrigin[0] = CONOPTIONS.gridOrigin[1] = 0;
}

void CON_opt_Reset() { CONOPTIONS = ConstructOptions{}; }
