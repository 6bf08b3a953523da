#include "toolkit/fsel.h"

std::int32_t UIT_fsel_ChooseFile(const char*, const char* const*, const char* const*, const char*, std::int32_t,
                                 std::int32_t, FileChooserState&, std::string&) {
    return 1;
}
