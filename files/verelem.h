// files/verelem.h — single directory entries and data records of a drawing
// image turned from the work-station version -100 into the host version
// -102 and back, for the version converter. Both images are in machine
// order here. A -100 record has one header dword {u16 length in dwords
// with the header, u16 element number}, a -102 record two {u32 length, u32
// element position}; reals are 32-bit in -100 and 64-bit in -102; 16-bit
// numbers, counts and small values of -100 are 32-bit in -102. Byte
// offsets below count from the start of a record, its header included.
//
// Every length, count and offset read from a record is checked against the
// record before it is used: a record that does not hold what it says is not
// written, and its element is dropped and counted.
#pragma once

#include <cstdint>
#include <vector>

#include "files/verconv.h"

// The version-neutral form of one directory entry. An empty entry unpacks
// to zeros but for `next`, its next-free number.
struct NeutralEntryRecord {
    std::uint16_t type = 0, subtype = 0, hostWord = 0, value = 0;
    std::uint16_t attrA = 0, attrB = 0, attrC = 0, attrD = 0;
    std::uint16_t changed = 0, protect = 0, flag = 0, mark = 0;
    std::uint32_t serial = 0, owner = 0, record = 0, secondary = 0, backList = 0, linkList = 0, previous = 0, next = 0;
};
static_assert(sizeof(NeutralEntryRecord) == 56);

// Entry `index` (-100: the element number; -102: the first dword of the
// entry) of a directory: its type; an entry outside the directory unpacks
// empty and gives 0.
std::uint16_t DWF_ver_UnpackEntry(int version, std::uint32_t index, const std::vector<std::uint8_t>& directory,
                                  NeutralEntryRecord& record);
// Writes the record into entry `index`; outside the directory nothing.
void DWF_ver_PackEntry(int version, std::uint32_t index, std::vector<std::uint8_t>& directory,
                       const NeutralEntryRecord& record);
// The header of the record at p (-100 one dword, -102 two).
void DWF_ver_ReadRecordHeader(int version, const std::uint8_t* record, std::uint32_t& length, std::uint32_t& element);
// Writes a record header at data dword `index` of base.
void DWF_ver_WriteRecordHeader(int version, std::uint32_t length, std::uint32_t element, std::uint8_t* base,
                               std::uint32_t index);
// count numbers from source to target: from -102 dwords become 16-bit words,
// from -100 words become dwords; every number mapped as an element number.
void DWF_ver_ConvertNumberArray(int from, std::uint32_t count, const std::uint8_t* source, std::uint8_t* target);

// One record of a source image, as the data pass meets it: its dwords in
// machine order (header included), its element (target numbering) and its
// position in the source data area.
struct SourceRecord {
    const std::uint8_t* bytes = nullptr;
    std::uint32_t length = 0;       // dwords with the header
    std::uint32_t element = 0;      // the element's target entry: number (-100) or position (-102)
    std::uint32_t position = 0;     // in the source data area
    std::uint32_t sourceIndex = 0;  // the element's source entry: number or position
};

// The converted-record bits of a target entry (VERCONV.done), by its index.
std::uint8_t& DWF_ver_DoneBits(std::uint32_t index);

// The three converters of the data pass. Each writes its record at target
// data dword written + 1 (the target area grows as needed), raises written
// by what it wrote and puts the record's new position into the element's
// target entry; a record it cannot carry puts its element on the drop list.
void DWF_ver_ConvertElement(int from, int to, std::uint32_t& written, const SourceRecord& source);
// A back-reference list (back true) or a link list.
void DWF_ver_ConvertList(int from, int to, std::uint32_t& written, const SourceRecord& source, bool back);
void DWF_ver_ConvertSecondary(int from, int to, std::uint32_t& written, const SourceRecord& source);

// Room for n dwords at target data dword written + 1: the pointer to them
// (zeroed), the target area grown by doubling. Valid until the next call.
std::uint8_t* DWF_ver_TargetRoom(std::uint32_t written, std::uint32_t n);
// Puts an element on the drop list and counts its type as not carried.
void DWF_ver_LoseElement(std::uint32_t element, std::uint16_t type);

// Bounded reads of a record: 0 past its end.
namespace vrec {
std::uint16_t u16(const SourceRecord& r, std::uint32_t byte);
std::uint32_t u32(const SourceRecord& r, std::uint32_t byte);
float f32(const SourceRecord& r, std::uint32_t byte);
double f64(const SourceRecord& r, std::uint32_t byte);
void putf64(std::uint8_t* p, double v);
double getf64(const std::uint8_t* p);
}  // namespace vrec
