// store/dim.h — the dimension class tables: five classifications of a
// dimension's subtype that the annotation commands use to tell dimension
// kinds apart. Dimensions are the types of annotation class 3 (3015, 3016,
// 3019, 3020, 3021); every table gives 0 for another type or a mode other than 1.
#pragma once

#include <cstdint>

#include "common/types.h"

std::int16_t MS_dim_SubtypeClass1(std::int16_t mode, std::int16_t type, std::int16_t subtype);
std::int16_t MS_dim_SubtypeClass2(std::int16_t mode, std::int16_t type, std::int16_t subtype);
std::int16_t MS_dim_SubtypeClass3(std::int16_t mode, std::int16_t type, std::int16_t subtype);
std::int16_t MS_dim_SubtypeClass4(std::int16_t mode, std::int16_t type, std::int16_t subtype);
std::int16_t MS_dim_SubtypeClass5(std::int16_t mode, std::int16_t type, std::int16_t subtype);
// The same of h's type and subtype.
std::int16_t MS_dim_ElementClass1(std::int16_t mode, const ElementHandle& h);
std::int16_t MS_dim_ElementClass2(std::int16_t mode, const ElementHandle& h);
std::int16_t MS_dim_ElementClass3(std::int16_t mode, const ElementHandle& h);
std::int16_t MS_dim_ElementClass4(std::int16_t mode, const ElementHandle& h);
std::int16_t MS_dim_ElementClass5(std::int16_t mode, const ElementHandle& h);
