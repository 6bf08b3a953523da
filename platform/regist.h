// platform/regist.h — the settings library: start-up and named settings.
// A setting is looked up in the process environment first, then in the user's
// settings file (path from KVDRAFT_SETTINGS, else the user's configuration
// directory).
#pragma once

extern "C" {
// The two start-up calls of the drafting program, made first thing in main.
// C_regist_Init records the program's name; C_regist_Open reads the settings file.
int C_regist_Init(const char* program);
int C_regist_Open(const char* product);

// The value of a named setting, or null when it does not exist. The text stays
// valid until the settings are reloaded; callers copy it at once.
const char* C_regist_GetKey(const char* key);
}

// Forgets every loaded setting so the next look-up reads the file again (tests).
void C_regist_Reset();
