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
// The float of a host real: 0 when the exponent byte or the fraction is 0;
// an exponent past 16^32 gives the largest float pattern 0x7f7ffffd, one
// below 16^-32 the pattern 0x00800005; a magnitude above kHxRealHigh (the
// export's own limit, so every real it writes comes back) becomes 0.
float HX_real_FromHost(std::uint32_t w);
// Double-precision host reals: only the high-order word is read (the low
// word adds nothing the 32-bit float could hold).
float HX_real_FromHostDouble(std::uint32_t high, std::uint32_t low);
// A real read as a whole number (segment numbers, counts): truncated toward
// zero and held within the 16-bit range; not-a-number gives 0.
std::int16_t HX_real_Truncate(float f);

// --- Reading a member back (the import) -------------------------------------------
// The import reads a member into RECBUF: words 1..5 the file header, 6..32
// the member header, the body from word 33. Records are read between the
// walk bounds of the member (RECWALK); every accessor is bounded by the
// buffer and reads 0 past it.

// A decoded record header word.
struct HostRecordHeader {
    std::int16_t changed = 0;  // bit 31
    std::int16_t cls = 0;      // bits 28-30
    std::int16_t kind = 0;     // bits 24-27
    std::int16_t flag = 0;     // bit 23
    std::int16_t view = 0;     // bits 16-22; above 64 stands for value - 128
    std::int32_t length = 0;   // bits 0-15, header included
};
// The walk bounds: the first record position and the end position, the
// body's last record word (a record starting at or after it is not visited).
struct RecordWalk {
    std::int32_t first = 0;
    std::int32_t end = 0;
};
extern RecordWalk RECWALK;

// The element marker a reader leaves in payload word 0 of a record it made
// an element from: 0x7fff in the first 16 bits, the element number in the
// others; the multi-element marker 0x8001 and a count (free-form
// annotations, the element numbers in the words after it).
inline constexpr std::uint16_t kHxElementMarker = 0x7FFF;
inline constexpr std::uint16_t kHxMultiMarker = 0x8001;

HostRecordHeader HX_rec_DecodeHeader(std::int32_t position);
// mode 1 passes over kind 0 and kind 15, any other mode over kind 0 only:
// the next record after position, its kind and class; next 0 and kind 0 at
// the end (the end position, or a length of 0).
void HX_rec_Walk(int mode, std::int32_t position, std::int32_t& next, std::int16_t& kind, std::int16_t& cls);
// Position 0 gives the first record; else the next record of non-zero kind.
std::int32_t HX_rec_Next(std::int32_t position);
// size 2: a 16-bit half (which 1 the low half, else the high); size 1: a byte
// (which 1..4 from the least significant).
std::uint16_t HX_rec_GetPart(std::uint32_t word, int size, int which);
// Payload words offset .. offset + n - 1 of the record at position.
void HX_rec_GetWords(std::int32_t position, int n, int offset, std::uint32_t* out);
std::uint32_t HX_rec_Payload(std::int32_t position, int k);
// The same as floats, from a double-precision continuation record (kind 15
// class 5 code -3) when one follows before a record of another kind.
void HX_rec_GetReals(std::int32_t position, int n, int offset, float* out);
float HX_rec_GetReal(std::int32_t position, int k);
// Of payload word 0: the high half (signed), byte 2 and byte 1.
void HX_rec_GetCode(std::int32_t position, std::int16_t& code, std::uint8_t& byte2, std::uint8_t& byte1);
// The position a 16-bit record reference names (0 stays 0).
std::int32_t HX_rec_ToPosition(std::uint16_t reference);
// Marks the record at position with the element number (the multi-element
// marker is written by its reader).
void HX_rec_MarkElement(std::int32_t position, std::uint16_t number);
// The element number of a marked record, 0 when it carries no element marker.
std::uint16_t HX_rec_MarkedElement(std::int32_t position);
// 1 when position lies strictly between the first record position and the
// end position, and the record's length keeps it inside the buffer.
bool HX_rec_IsRecord(std::int32_t position);
