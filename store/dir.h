// store/dir.h — the directory area of the current model: one 8-dword entry per
// element number (element n at dwords 8n-7..8n, words 16n-15..16n, bytes
// 32n-31..32n), with the same views, bounds rule and failure behaviour as the
// data area (store/heap.h).
#pragma once

#include <cstdint>

// Stores the address of dword d into address; refused (address unchanged)
// when d is outside the area or flags is negative.
void MS_dir_Pointer(std::uint8_t*& address, std::int32_t d, std::int32_t flags);

std::uint8_t MS_dir_ReadByte(std::int32_t b);
std::uint16_t MS_dir_ReadWord(std::int32_t w);
std::uint32_t MS_dir_ReadDword(std::int32_t d);

void MS_dir_ReadBytes(std::uint8_t* dst, std::int32_t i, std::int32_t n);
void MS_dir_ReadWords(std::uint16_t* dst, std::int32_t i, std::int32_t n);
void MS_dir_ReadDwords(std::uint32_t* dst, std::int32_t i, std::int32_t n);
void MS_dir_WriteBytes(const std::uint8_t* src, std::int32_t i, std::int32_t n);
void MS_dir_WriteWords(const std::uint16_t* src, std::int32_t i, std::int32_t n);
void MS_dir_WriteDwords(const std::uint32_t* src, std::int32_t i, std::int32_t n);

void MS_dir_MoveBytes(std::int32_t dst, std::int32_t src, std::int32_t n);
void MS_dir_MoveWords(std::int32_t dst, std::int32_t src, std::int32_t n);
void MS_dir_MoveDwords(std::int32_t dst, std::int32_t src, std::int32_t n);

void MS_dir_WriteByte(std::int32_t b, std::uint8_t v);
void MS_dir_WriteWord(std::int32_t w, std::uint16_t v);
void MS_dir_WriteDword(std::int32_t d, std::uint32_t v);

// Word and dword indexes of the fields of element n's directory entry.
namespace dirent {
inline std::int32_t flagsWord(int n) { return 16 * n - 15; }   // size code, flags, subtype
inline std::int32_t typeWord(int n) { return 16 * n - 14; }
inline std::int32_t ownerWord(int n) { return 16 * n - 11; }
inline std::int32_t serialWord(int n) { return 16 * n - 10; }
inline std::int32_t prevWord(int n) { return 16 * n - 5; }
inline std::int32_t nextWord(int n) { return 16 * n - 4; }
inline std::int32_t recordDword(int n) { return 8 * n - 4; }
inline std::int32_t secondaryDword(int n) { return 8 * n - 3; }
inline std::int32_t backRefDword(int n) { return 8 * n - 1; }
inline std::int32_t linkDword(int n) { return 8 * n; }
inline std::int32_t firstByte(int n) { return 32 * n - 31; }   // +0: size code and mark flag
inline std::int32_t flagByte(int n) { return firstByte(n) + 1; }   // subtype and flags
inline std::int32_t styleByte(int n) { return firstByte(n) + 4; }
inline std::int32_t colourByte(int n) { return firstByte(n) + 5; }
}  // namespace dirent
