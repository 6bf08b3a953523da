#include "hostx/imp.h"

void HX_imp_ReadDimension(std::int32_t&, std::int32_t, const ImportRequest&, std::int16_t& status) { status = 1; }
void HX_imp_DimensionType(std::int16_t, std::int32_t, std::int16_t, std::int16_t& status) { status = 1; }
std::int16_t HX_imp_MapTerminator(std::int16_t code) { return code; }
void HX_imp_ReadFreeAnnotation(std::int32_t, std::int32_t, const ImportRequest&, std::int16_t& status) { status = 1; }
void HX_imp_ReadCompactDimension(std::int32_t, std::int32_t, const ImportRequest&, std::int16_t& status) { status = 1; }
std::int16_t HX_imp_DimensionForm(std::int16_t, const float*, const float*) { return 0; }
