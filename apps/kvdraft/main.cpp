// apps/kvdraft/main.cpp — entry point of the drafting program.
#include <cstdio>
#include <cstring>

#include "platform/regist.h"

int main(int argc, char** argv) {
    C_regist_Init("kvdraft");
    C_regist_Open("kvdraft");
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--version") == 0 || std::strcmp(argv[i], "-v") == 0) {
            std::printf("kvdraft %s\n", KV_VERSION);
            return 0;
        }
    }
    std::printf("kvdraft %s\n", KV_VERSION);
    std::printf("The interactive session is not built yet; this build offers --version only.\n");
    return 0;
}
