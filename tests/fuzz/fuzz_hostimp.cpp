// tests/fuzz/fuzz_hostimp.cpp — the import of a transfer file of any bytes
// through HX_imp_ReadDrawing into a fresh store (the drawing is kept in the
// store, as the catalogue does): never a crash, a hang, a leak or an access
// outside the record buffer or the store.
#include <cstdint>
#include <cstdio>
#include <string>
#include <unistd.h>

#include "defaults/record.h"
#include "hostx/code.h"
#include "hostx/ctl.h"
#include "hostx/imp.h"
#include "hostx/job.h"
#include "store/model.h"
#include "store/tol.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // The code tables of the installation (the build tree's shared data).
    static const bool tables = [] {
        int err = 0;
        HX_code_LoadTables(3, err);
        return err == 0;
    }();
    (void)tables;
    const std::string path = "hostimp-" + std::to_string(::getpid()) + ".xfr";
    std::FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) return 0;
    if (size > 0) std::fwrite(data, 1, size, f);
    std::fclose(f);
    MS_model_ResetTable();
    MS_tol_Reset();
    DEFAULTS.dim_standard = 1;
    DEFAULTS.view_convention = 3;
    DEFAULTS.upi = 1.0f;
    DEFAULTS.max_model_size = 65535;
    std::uint16_t row = 0;
    if (MS_model_AddRow(kWorkModelNumber, 1, 0, 0, kDefaultDirectoryDwords, kDefaultDataDwords, 0, row) == 0 &&
        MS_model_Select(row) == 0) {
        MS_model_InitFixedElements(0, 1);
        ExchangeRunMode = 2;
        EXCHCTL.mode = 1;
        EXCHCTL.drive[0] = 'C';
        std::snprintf(EXCHCTL.transfer_file, sizeof EXCHCTL.transfer_file, "%s", path.c_str());
        EXCHCTL.import_option_a = 1;
        HX_imp_TakeOptions();
        std::int16_t status = 0;
        HX_imp_ReadDrawing(status);
        ExchangeRunMode = 0;
    }
    MS_model_ResetTable();
    std::remove(path.c_str());
    return 0;
}
