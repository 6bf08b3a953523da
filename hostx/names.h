// hostx/names.h — the name list (numbers paired with 20-character names and
// 8-character fields) and the overlay names of a drawing file's index.
#pragma once

#include <cstdint>
#include <cstdio>
#include <fstream>
#include <istream>
#include <string>
#include <vector>

// A name line: name (20), field (8), number 1..98, upper-cased.
// 1 name line, 2 another line, 3 end of file.
int HX_names_ParseLine(const std::string& line, std::string& name, std::int32_t& number, std::string& field);
// The name list file: the setting KVDRAFT_NAMELIST when set, else
// "<installation root>/hostx/names.lst".
std::string HX_names_Path();
// The name list read line by line: Open 0, or 1 when the list cannot be
// opened; ReadLine 1 a name line (name, number and field set), 2 another
// line, 3 the end of the list (or no list open); Close forgets it.
int HX_names_Open();
int HX_names_ReadLine(std::string& name, std::int32_t& number, std::string& field);
void HX_names_Close();
// mode 1: the name of a number; mode 2: the number and field of a name.
// status 0 found, 3 not found or the list cannot be opened.
void HX_names_Lookup(int mode, std::string& name, std::int32_t& number, std::string& field, std::int16_t& status);
// The same on the text of a name list.
void HX_names_LookupText(const std::string& text, int mode, std::string& name, std::int32_t& number,
                         std::string& field, std::int16_t& status);

// The index of a drawing file: at byte 256, or 264 behind the version block
// "ver "; a header of 8 bytes (a 16-bit table length n: 4n - 4 bytes of
// 24-byte entries) or 16 bytes (a 32-bit count m: 32 (m - 1) bytes of
// 32-byte entries); the records follow the table. Little-endian.
struct DrawingIndex {
    bool marker = false;          // the file begins with "ver "
    std::uint64_t size = 0;       // bytes in the file
    std::uint64_t offset = 0;     // of the index header
    std::uint8_t header[16] = {};
    std::uint64_t table = 0;      // of the entry table
    std::uint64_t tableBytes = 0;
    std::uint64_t entryBytes = 0;
    std::uint64_t base = 0;       // of record position 1
};
// Opens the drawing file read-only and reads its index header: 0, or 1 when
// it cannot be opened or the header or table lies beyond the file.
int HX_idx_OpenIndex(const std::string& path, std::ifstream& file, DrawingIndex& index);
// The record position of the first entry of the element type: 0, or 1 when
// the table holds none.
int HX_idx_FindEntry(std::int16_t type, std::istream& file, const DrawingIndex& index, std::uint32_t& position);
// The 20-character names of a stored display list record (a 16-bit length L
// in words, then (L - 1) / 8 entries of 32 bytes, the name at entry byte
// 16), at most 200: 0, or 1 when the record lies beyond the file.
int HX_idx_ReadNames(std::istream& file, std::uint32_t position, const DrawingIndex& index,
                     std::vector<std::string>& names);

// The names of the stored display list in a drawing file image: at most 200
// names of 20 characters. 0, or 1 when the index or the record is damaged,
// missing or beyond the image; names stays empty then.
int HX_idx_ReadNamesFromImage(const std::vector<std::uint8_t>& image, std::vector<std::string>& names);
// The same from the drawing file of a 50-byte drawing entry whose overlay
// flag word is 1, the names in the system code page. 1 when the flag is not
// set or the file cannot be read.
int HX_idx_FindNames(const std::uint8_t* entry, std::vector<std::string>& names);
