#include "platform/regist.h"

#include <cstdlib>

int C_regist_Init(const char*) { return 0; }
int C_regist_Open(const char*) { return 0; }
const char* C_regist_GetKey(const char* key) { return key ? std::getenv(key) : nullptr; }
void C_regist_Reset() {}
