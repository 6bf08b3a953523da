// hostx/names.h — the name list (numbers paired with 20-character names and
// 8-character fields) and the overlay names of a drawing file's index.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

// A name line: name (20), field (8), number 1..98, upper-cased.
// 1 name line, 2 another line, 3 end of file.
int HX_names_ParseLine(const std::string& line, std::string& name, std::int32_t& number, std::string& field);
// The name list file: the setting KVDRAFT_NAMELIST when set, else
// "<installation root>/hostx/names.lst".
std::string HX_names_Path();
// mode 1: the name of a number; mode 2: the number and field of a name.
// status 0 found, 3 not found or the list cannot be opened.
void HX_names_Lookup(int mode, std::string& name, std::int32_t& number, std::string& field, std::int16_t& status);
// The same on the text of a name list.
void HX_names_LookupText(const std::string& text, int mode, std::string& name, std::int32_t& number,
                         std::string& field, std::int16_t& status);

// The names of the stored display list in a drawing file image: at most 200
// names of 20 characters. 0, or 1 when the index or the record is damaged,
// missing or beyond the image; names stays empty then.
int HX_idx_ReadNamesFromImage(const std::vector<std::uint8_t>& image, std::vector<std::string>& names);
