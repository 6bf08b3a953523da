// tests/store/fixture.h — a model table with one fresh work model.
#pragma once

#include <gtest/gtest.h>

#include "defaults/record.h"
#include "store/elem.h"
#include "store/model.h"
#include "store/tol.h"

// Resets the table and adds model `number` with the fixed elements (and the
// display-list element), selected.
inline int addFreshModel(std::uint16_t number, std::uint16_t role = 1,
                         std::uint32_t dir = kDefaultDirectoryDwords,
                         std::uint32_t data = kDefaultDataDwords) {
    std::uint16_t row = 0;
    if (MS_model_AddRow(number, role, 0, 0, dir, data, 0, row) != 0) return 0;
    if (MS_model_Select(row) != 0) return 0;
    MS_model_InitFixedElements(0, 1);
    return row;
}

class StoreTest : public ::testing::Test {
protected:
    void SetUp() override {
        MS_model_ResetTable();
        MS_tol_Reset();
        // The style, size and colour new elements take: set by the commands'
        // options, they would follow a test into the next one.
        MS_elem_ResetStoreDefaults();
        DEFAULTS.dim_standard = 1;
        DEFAULTS.view_convention = 3;
        DEFAULTS.upi = 1.0f;
        DEFAULTS.mainframe_compat = 0;
        DEFAULTS.max_model_size = 65535;
        workRow = addFreshModel(kWorkModelNumber);
        ASSERT_NE(workRow, 0);
    }
    void TearDown() override { MS_model_ResetTable(); }

    int workRow = 0;
};
