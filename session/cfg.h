// session/cfg.h — the text configuration file: the fonts the text-input
// panel offers. Read at session start from "<installation root>/fonts/
// kvtext.cfg". Each line that is not a comment ('#' first after blanks)
// holds three fields separated by '|': file name (the font's key file, 1-12
// characters), key (1-16, kept blank-padded to 16) and display name (1-80,
// the first 20 kept); each field is taken without leading blanks, cut at a
// ';' and stripped of trailing blanks. A bad field, a field over 80
// characters or a line over 255 characters costs its line and two
// status-window lines. Entries are kept sorted by display name (compared
// upper-cased; equal names keep file order) and numbered 0, 1, ...; the two
// key files of kCfgExcludedNames are listed but not numbered.
#pragma once

#include <cstdint>
#include <string>

#include "common/textcfg.h"

inline constexpr const char* kCfgDirectory = "fonts";
inline constexpr const char* kCfgFileName = "kvtext.cfg";
inline constexpr const char* kCfgCompanionName = "kvtext.opt";
inline constexpr char kCfgSeparator = '|';
inline constexpr const char* kCfgTerminators = ";";
inline constexpr int kCfgLineMax = 255;
inline constexpr int kCfgFieldMax = 80;
// File names that start with one of these are the common fonts: not numbered.
inline constexpr const char* kCfgExcludedNames[2] = {"commonfont.", "markupcodes"};

// The entries and their list (common/textcfg.h), one global list.
extern TextConfig TEXTCFG;

// Reads the file of that name under the fonts directory and builds the list;
// returns 0. A missing file: one status line, the list stays as it was; a
// list still empty gets the built-in entries whose key files exist.
std::int32_t SES_cfg_ReadFile(const char* name);
// The entry of that file name (case ignored); null when none.
TextConfigEntry* SES_cfg_FindEntry(const char* fileName);
// The first entry whose 16-character key equals key (blank-padded, case
// counts); null when none.
TextConfigEntry* SES_cfg_FindByKey(const char* key);
// The entry numbered n; null when none.
TextConfigEntry* SES_cfg_FindNumber(std::int32_t n);
void SES_cfg_NumberEntries();
void SES_cfg_Reset();
