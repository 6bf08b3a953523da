// store/elem.h — element handles and reading element payloads. An element's
// DataRecord starts at the data dword named by its directory entry: a header
// dword (low word = length in dwords including the header, high word = the
// owning element number) followed by the payload.
#pragma once

#include <cstdint>

#include "common/types.h"

// What new elements take unless their request says otherwise.
struct StoreDefaults {
    std::uint8_t style = 0;      // current default style, 0 = none
    std::uint8_t sizeCode = 0;   // current default size code, 0 = none
    float sizeValue = 0.0f;      // the value of an explicit size code
};

extern StoreDefaults STOREDEFAULTS;

// err 0 when h names a live element: its model can be selected, its number is
// above 0 and below the element limit, and it has a data record. The model
// stays selected.
void MS_elem_CheckHandle(const ElementHandle& h, Status& err);
void MS_elem_CopyHandle(const ElementHandle& src, ElementHandle& dst);
void MS_elem_ClearHandle(ElementHandle& h);

// Copies n payload dwords from payload dword off (0-based), or n payload words
// from payload word woff, when n > 0 and h's model can be selected.
void MS_elem_ReadData(const ElementHandle& h, int n, int off, std::uint32_t* dst);
void MS_elem_ReadWords(const ElementHandle& h, int n, int woff, std::uint16_t* dst);
// MS_elem_ReadData into the caller's float buffer tmp, then widened into dst.
void MS_elem_ReadDataDoubles(const ElementHandle& h, int n, int off, float* tmp, double* dst);

// The data-record offset of element n of the current model (0 = no record).
std::uint32_t MS_elem_RecordOffset(int n);
