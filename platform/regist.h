// platform/regist.h — the settings library: start-up and named settings.
// A setting is looked up in the process environment first, then in the user's
// settings file: $KVDRAFT_SETTINGS, else $XDG_CONFIG_HOME/kvdraft/settings, with
// XDG_CONFIG_HOME defaulting to $HOME/.config.
//
// The file holds one "KEY = value" per line; lines starting with '#' or ';' are
// comments, blank lines are ignored, blanks around '=' and at the line ends are
// trimmed, and a value may stand in double quotes. Keys in the file match without
// regard to case; environment names match exactly. A missing file means no
// settings; a line that cannot be read as a setting is skipped.
#pragma once

#include <string>

extern "C" {
// The two start-up calls of the drafting program, made first thing in main.
// C_regist_Init records the program's name; C_regist_Open reads the settings file.
// Both give 0; a missing settings file is not a failure.
int C_regist_Init(const char* program);
int C_regist_Open(const char* product);

// The value of a named setting, or null when it does not exist (or key is null).
// Works before C_regist_Open too: the file is then read on first use. The text
// stays valid until C_regist_Reset; callers copy it at once.
const char* C_regist_GetKey(const char* key);
}

// The program name given to C_regist_Init ("" before).
std::string C_regist_Program();

// The settings file consulted: $KVDRAFT_SETTINGS, else the configuration
// directory's kvdraft/settings; "" when no home directory is known.
std::string C_regist_SettingsPath();

// The user's home directory: $HOME, else the password entry; "" when neither.
std::string C_regist_HomeDirectory();

// Forgets every loaded setting so the next look-up reads the file again (tests).
void C_regist_Reset();
