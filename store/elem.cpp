#include "store/elem.h"

#include <bit>

#include "store/dir.h"
#include "store/heap.h"
#include "store/model.h"
#include "store/vec.h"

StoreDefaults STOREDEFAULTS;

std::uint32_t MS_elem_RecordOffset(int n) { return MS_dir_ReadDword(dirent::recordDword(n)); }

void MS_elem_CheckHandle(const ElementHandle& h, Status& err) {
    err = 1;
    if (MS_model_Select(h.model) != 0) return;
    if (h.number == 0 || h.number >= CURMODEL.header.elementLimit) return;
    if (MS_elem_RecordOffset(h.number) == 0) return;
    err = 0;
}

void MS_elem_CopyHandle(const ElementHandle& src, ElementHandle& dst) { dst = src; }

void MS_elem_ClearHandle(ElementHandle& h) { h = ElementHandle{}; }

void MS_elem_ReadData(const ElementHandle& h, int n, int off, std::uint32_t* dst) {
    if (n <= 0 || MS_model_Select(h.model) != 0) return;
    const std::int64_t r = MS_elem_RecordOffset(h.number);
    MS_heap_ReadDwords(dst, static_cast<std::int32_t>(r + 1 + off), n);
}

void MS_elem_ReadWords(const ElementHandle& h, int n, int woff, std::uint16_t* dst) {
    if (n <= 0 || MS_model_Select(h.model) != 0) return;
    const std::int64_t r = MS_elem_RecordOffset(h.number);
    MS_heap_ReadWords(dst, static_cast<std::int32_t>(2 * r + 1 + woff), n);
}

void MS_elem_ReadDataDoubles(const ElementHandle& h, int n, int off, float* tmp, double* dst) {
    if (n <= 0) return;
    std::uint32_t raw[64];
    // Read through a dword buffer in pieces so the caller's float buffer is
    // filled without type punning.
    for (int done = 0; done < n;) {
        const int piece = n - done < 64 ? n - done : 64;
        // Start from the caller's values so a refused read leaves them as they were.
        for (int k = 0; k < piece; ++k) raw[k] = std::bit_cast<std::uint32_t>(tmp[done + k]);
        MS_elem_ReadData(h, piece, off + done, raw);
        for (int k = 0; k < piece; ++k) tmp[done + k] = std::bit_cast<float>(raw[k]);
        done += piece;
    }
    MS_vec_FloatsToDoubles(tmp, dst, n);
}
