// files/wr.h — drawing images appended to library files as members: a
// -100/-101 member with its 256-byte member header and sub-blocks (the
// library's member count kept in its 28-byte file header), a -102 member
// with its 128-byte host member header (no file header, no count); the
// drawing entry such a header carries; and the two host trailer elements a
// -102 image gets while the version conversion builds it.
//
// An append writes the new library beside the old one (the old bytes copied
// in the kernel), flushes it and renames it over the old: a failure at any
// step leaves the library as it was and makes none that was not there. A
// file that is not a library of the member's version, or one that holds
// 10,000 members (what a library index reads), is refused.
#pragma once

#include <cstdint>
#include <vector>

#include "files/verconv.h"
#include "store/drawing.h"

// The fixed values of a member entry: its directory, the 2-character word
// at entry offset 42 and the format of its 6-character field.
inline constexpr char kMemberDirectory[] = "LIBR";
inline constexpr char kMemberWord[] = "LB";
inline constexpr char kMemberFieldFormat[] = "%-6.6s";

// Statuses: 0 appended; -111 the file can neither be opened nor made; 1 a
// write failed or the file was refused (each with its log line).
inline constexpr std::int16_t kWrCannotOpen = -111, kWrFailed = 1;

// Appends a member: buffer holds the image (length bytes) followed by its
// subBlocks sub-blocks, each a 256-byte header whose first u32 is the
// length of the bytes after it. A buffer that does not hold them is refused.
std::int16_t DWF_wr_WriteDrawing(const char* path, const std::vector<std::uint8_t>& buffer, std::uint32_t length,
                                 int subBlocks);
// Appends a -102 image as a host member.
std::int16_t DWF_wr_WriteRaw(const char* path, const std::vector<std::uint8_t>& image);
// From now on every member entry is this one.
void DWF_wr_SetMemberEntry(const std::uint8_t entry[kDrawingEntryBytes]);
// Member entries are derived from the current drawing header again (tests).
void DWF_wr_ResetMemberEntry();
// The entry of a member header: the template, or one made from DWGHEADER.
void DWF_wr_FillHeader(std::uint8_t entry[kDrawingEntryBytes]);
// Adds the type-3400 element (the moved-member list of VERCONV) and the
// type-3300 element (HOSTSETTINGS) to a -102 image under construction (the
// conversion's target, machine order) and names them in the root record.
void DWF_wr_AppendHostTrailer(ConversionImage& image);
// Room for n more 48-byte entries at the end of the image's directory.
void DWF_wr_GrowHostDirectory(std::uint32_t n, ConversionImage& image);
