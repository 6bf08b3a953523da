// hostx/code.h — host code conversion. Two sets of maps (host to PC, PC to
// host), each a one-byte map of 256 entries and a two-byte map of 65536,
// loaded from the code table files "host2pc.tbl" and "pc2host.tbl" in the
// installation's hostx directory. Conversions never read past the source's
// length and never write past the destination's capacity.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct CodeSet {
    bool loaded = false;
    std::vector<std::uint16_t> one;  // 256
    std::vector<std::uint16_t> two;  // 65536, empty when not loaded
};
struct CodeTables {
    CodeSet toPc;    // direction 2
    CodeSet toHost;  // direction 1
};
extern CodeTables CODETABLES;

// Two-byte conversion of host texts can be switched off (marked lead bytes
// then become blanks).
extern bool HxTwoByteConversion;

inline constexpr std::uint8_t kHostBlank = 0x40;
inline constexpr const char* kHostToPcFile = "host2pc.tbl";
inline constexpr const char* kPcToHostFile = "pc2host.tbl";

// flags bit 0 host-to-PC, bit 1 PC-to-host; 7 loads both without two-byte
// maps. err 0, or 1 when a file was not opened.
void HX_code_LoadTables(int flags, int& err);
void HX_code_FreeTables();
// Fills the maps from a table file (full native path). 0, or 1 when it
// cannot be opened. Malformed lines are shown in the status window and
// skipped.
int HX_code_ReadTableFile(const std::string& path, std::vector<std::uint16_t>& one,
                          std::vector<std::uint16_t>* two);
// The same on text already read (the fuzz target drives it).
void HX_code_ReadTableText(const std::string& text, std::vector<std::uint16_t>& one,
                           std::vector<std::uint16_t>* two);
// The directory of the code tables ("<installation root>/hostx").
std::string HX_code_TableDirectory();

std::uint16_t HX_code_ToHostByte(std::uint8_t c);
std::uint16_t HX_code_ToHostPair(std::uint8_t first, std::uint8_t second);
std::uint16_t HX_code_ToPcByte(std::uint8_t c);
std::uint16_t HX_code_ToPcPair(std::uint8_t first, std::uint8_t second);

// direction 1 PC to host, 2 host to PC. length counts source bytes (with the
// two-byte flag in direction 1: 16-bit characters). At most capacity bytes
// are written; result 1 when the output was cut there, else 0.
int HX_code_ConvertText(int direction, int twoByte, int release, std::int32_t length, const std::uint8_t* source,
                        std::int32_t& outLength, std::uint8_t* destination, std::int32_t capacity,
                        std::int16_t& twoByteResult);
// A host text field to PC code (type 1 texts, 2 codes, 3 fixed-width fields,
// which are padded and cut to the field's width). length in and out.
void HX_code_ConvertField(int type, int release, std::int32_t& length, const std::uint8_t* host,
                          std::uint8_t* destination, std::int32_t capacity, std::int16_t& twoByteResult);
