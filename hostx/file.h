// hostx/file.h — the host transfer file: a 20-byte file header, members (a
// 108-byte member header and a body of big-endian words) and a 108-byte
// closing record; in card-image form every piece is padded with host blanks
// to a multiple of 80 bytes. The writer keeps the whole file in memory and
// puts it in place only after a good close, so a failed run leaves the old
// file as it was.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "hostx/ctl.h"

inline constexpr int kHxFileHeaderBytes = 20;
inline constexpr int kHxMemberHeaderBytes = 108;
inline constexpr int kHxCard = 80;
// The closing record's name (host code is applied when it is written) and
// the two end markers a reader accepts.
inline constexpr const char* kHxEndName = "ENDOFXFR            ";
inline constexpr const char* kHxEndMarkers[2] = {"ENDOFXFR", "*ENDXFR*"};

struct TransferWriter {
    bool open = false;
    bool broken = false;  // a piece failed: the file is not put in place
    std::string native;   // where the file goes
    std::string data;
};
extern TransferWriter XFEROUT;

// Card-image padding after a piece of L bytes.
int HX_file_CardPadding(std::int64_t length);

// Starts the file and writes record-buffer words index..index+4 (+ padding).
int HX_exp_WriteHeader(std::int32_t index);
// Writes the member header (words index+5..index+31) and the n - 128 bytes
// of body after it.
int HX_exp_WriteMember(std::int32_t index, std::int32_t n);
int HX_exp_WriteMembers(std::int32_t index, std::int32_t last, int first);
// Adds the closing record and puts the file in place. 0; -1/-2 a piece
// failed (message 31); -3 the file could not be put in place (message 32).
int HX_exp_CloseFile(const std::uint8_t closing[kHxMemberHeaderBytes]);
// Forgets a file being written without putting it in place.
void HX_exp_DropFile();
// The native path of the control file's transfer file.
std::string HX_file_NativePath(const char* name);

struct TransferReader {
    std::vector<std::uint8_t> data;
    std::size_t pos = 0;
    bool card = false;
};

// Reads a whole transfer file (at most 1 GiB). 0, or -1 when it cannot be
// opened or read.
int HX_file_Load(const std::string& native, TransferReader& r);
// One member header into dst (108 bytes); status 0, or -1..-4 when the file
// ends before it.
void HX_file_ReadMemberHeader(TransferReader& r, std::uint8_t dst[kHxMemberHeaderBytes], bool first,
                              std::int16_t& status);
// mode 1 reads n bytes into dst and drops pad bytes; mode 0 skips n + pad.
void HX_file_ReadChunked(int mode, TransferReader& r, std::int64_t n, std::int64_t pad, std::uint8_t* dst,
                         std::int16_t& status);

struct HxMember {
    std::string id;     // PC code, 20 characters
    std::string field;  // PC code, trailing blanks cut
    std::uint32_t words = 0;
};
// Lists the members whose identifier matches pattern ('?' any character), at
// most capacity. 0; -1 cannot open; -2 no file header; -4 a damaged member
// header; -5 list full; -6 a body past the file's end.
int HX_file_ListImage(TransferReader& r, const char* pattern, std::size_t capacity, std::vector<HxMember>& list);
int HX_file_ListMembers(const char* path, const char* pattern, std::size_t capacity, std::vector<HxMember>& list);
// A member's body from the file (bounded by the file): status 0, 9 when the
// closing record comes first, negative when the file is damaged.
int HX_file_ReadNextMember(TransferReader& r, bool first, std::uint8_t header[kHxMemberHeaderBytes],
                           std::vector<std::uint8_t>& body, std::int16_t& status);
// 0 when id matches pattern ('?' matches any character; blanks pad).
int HX_file_MatchId(const std::string& id, const char* pattern);
// The unsigned field of count bits from bit first of a big-endian word.
std::uint32_t HX_rec_GetField(const std::uint8_t word[4], int first, int count);
