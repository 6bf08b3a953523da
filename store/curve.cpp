// store/curve.cpp — adding an element to the dependents list of a curve.
#include "store/curve.h"

#include "store/dir.h"
#include "store/elem.h"
#include "store/heap.h"
#include "store/model.h"
#include "store/store.h"

void MS_curve_AddDependent(const ElementHandle& h, Status& err) {
    MS_elem_CheckHandle(h, err);
    if (err != 0) return;
    std::uint16_t curve = 0;
    MS_elem_ReadWords(h, 1, 10, &curve);
    const ElementHandle g{h.model, curve};
    MS_elem_CheckHandle(g, err);
    if (err != 0 || static_cast<std::int16_t>(MS_dir_ReadWord(dirent::typeWord(curve))) != etype::conic) {
        err = 1;
        return;
    }
    const int last = MS_heap_ReadWord(record::lengthWord(static_cast<std::int32_t>(MS_elem_RecordOffset(curve)))) - 2;
    if (last < 0) {
        err = 1;
        return;
    }
    std::uint16_t pair[2] = {};
    MS_elem_ReadWords(g, 2, 2 * last, pair);
    int count = static_cast<std::int16_t>(pair[0]);
    ElementHandle list{h.model, pair[1]};
    if (count > 0) {
        // A count naming no dependents list (a damaged file) starts a new one.
        Status st = 0;
        MS_elem_CheckHandle(list, st);
        if (st != 0 || static_cast<std::int16_t>(MS_dir_ReadWord(dirent::typeWord(list.number))) != 3011) {
            MS_store_ReportDamage(h.model, curve, "dependents list");
            count = 0;
        }
    }
    // The room for a new list and for the list and the curve to grow is
    // reserved first, so that no step fails half-way.
    {
        const int listDwords = count > 0 ? MS_heap_ReadWord(record::lengthWord(static_cast<std::int32_t>(MS_elem_RecordOffset(list.number)))) : 0;
        MS_model_Select(h.model);
        MS_heap_ReserveSpace(1, listDwords + 8, err);
        if (err != 0) return;
    }
    if (count <= 0) {
        std::uint16_t serial = 0;
        MS_elem_StoreEmptyElement(3011, 0, 3, serial, list, err);
        if (err != 0) return;
        count = 0;
    }
    ++count;
    MS_elem_WriteDataWords(list, 1, count, &h.number, 0, err);
    if (err != 0) return;
    const auto c = static_cast<std::uint16_t>(count);
    MS_elem_WriteDataWords(list, 1, 0, &c, 0, err);
    if (err != 0) return;
    const std::uint16_t back[2] = {c, list.number};
    MS_elem_WriteDataWords(g, 2, 2 * last, back, 0, err);
}
