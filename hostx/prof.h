// hostx/prof.h — the exchange profile of the catalogue commands (one section
// of 19 keys).
#pragma once

#include <cstdint>
#include <string>

#include "files/xset.h"

inline constexpr const char* kHxProfileSection = "[HOST EXCHANGE]";
inline constexpr const char* kHxProfileFile = "hostx.pro";

// The profile's path under the installation root.
std::string HX_prof_Path();
// 0 with out the rest of the key's line from the separator; 1 otherwise.
int HX_prof_FindValue(const std::string& path, const char* section, const char* key, std::string& out);
// form 0 between double quotes, form 1 up to ';'; cut to width. 1 when the
// value has no quote (form 0) or no separator (form 1).
int HX_prof_ParseValue(const std::string& value, int form, std::size_t width, std::string& out);
void HX_prof_Defaults(ExchangeSettings& s);
void HX_prof_Read(const std::string& path, ExchangeSettings& s);
// 1 when the file cannot be written.
int HX_prof_Write(const std::string& path, const ExchangeSettings& s);
