// hostx/rec.h — the record buffer of the export and its packing helpers, and
// the host real format. Words are numbered from 1 and kept as they will stand
// in the transfer file (big-endian bytes); the capacity check of every writer
// uses the record limit, the buffer itself has 100 spare words behind it.
#pragma once

#include <cstdint>
#include <vector>

// The status every record writer returns when a record would end beyond the
// capacity: nothing is written and the drawing export stops.
inline constexpr std::int16_t kHxBufferFull = 3300;
inline constexpr int kHxRecordsStart = 128;   // first record position
inline constexpr int kHxSpareWords = 100;

// {changed flag, class, kind, view} of a record header.
struct HostRecordKey {
    std::int16_t changed = 0;
    std::int16_t cls = 0;
    std::int16_t kind = 0;
    std::int16_t view = 0;
};

struct RecordBuffer {
    std::vector<std::uint8_t> bytes;  // 4 bytes per word, word 1 at offset 0
    std::int32_t capacity = 0;        // the record limit in words
    std::int32_t next = kHxRecordsStart;  // next free word
};
extern RecordBuffer RECBUF;

// Allocates capacity + 100 words, all zero; next := 128. 1 with message 13
// when memory is short.
int HX_rec_AllocBuffer(std::int32_t capacity);
void HX_rec_FreeBuffer();
void HX_rec_SetNextWord(std::int32_t index);
// Word index as stored (big-endian bytes read as a number); indices outside
// the buffer read 0 and are not written.
void HX_rec_PutWord(std::int32_t index, std::uint32_t value);
std::uint32_t HX_rec_GetWord(std::int32_t index);
std::uint32_t HX_rec_Swap32(std::uint32_t v);
std::uint32_t HX_rec_Swap16(std::uint16_t v);
// Bits first..first+count-1 of value into bits at..at+count-1 of word.
void HX_rec_PutBits(std::uint32_t value, int first, int count, std::uint32_t& word, int at);

// The header word of a key and a record length (payload + 1).
std::uint32_t HX_rec_HeaderWord(const HostRecordKey& key, std::uint32_t length);
// Appends a record of n reals (or n words unconverted); position := its
// header word. kHxBufferFull when next + n + 1 passes the capacity.
void HX_rec_PutReals(const HostRecordKey& key, int n, const float* reals, std::int32_t& position,
                     std::int16_t& status);
void HX_rec_PutWords(const HostRecordKey& key, int n, const std::uint32_t* words, std::int32_t& position,
                     std::int16_t& status);
// {code (16 bits), b, c}.
std::uint32_t HX_exp_MakeCodeWord(std::int16_t code, std::uint8_t b, std::uint8_t c);
// A coded record: header template with length n + 2, the code word, its n
// values (n = bits 0-7 of the code word).
void HX_exp_PutCodedRecord(std::uint32_t codeWord, const std::uint32_t* values, std::int32_t& position,
                           std::int16_t& status);

// Limits of the reals written: magnitudes strictly between them.
inline constexpr float kHxRealLow = 1.0e-36f;
inline constexpr float kHxRealHigh = 1.0e36f;

// Host real (hexadecimal floating point of the host) of a 32-bit float.
std::uint32_t HX_real_ToHost(float f);
// 0 when f can be written as a host real; 1 for infinity, not-a-number,
// denormals and magnitudes outside the host range.
int HX_real_CheckRange(float f);
// The word written for a real: its host real, or 0 when refused.
std::uint32_t HX_real_ToHostWord(float f);
// The float of a host real (for reading records back); 0 for 0.
float HX_real_FromHost(std::uint32_t w);
