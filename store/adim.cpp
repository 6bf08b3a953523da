// store/adim.cpp — the dimension settings, their reset and the quiet flag.
#include "store/adim.h"

#include "defaults/record.h"

// Keeps the live dimension settings, their saved copy and the quiet flag. The loader fills the
// live record from a defaults record, while the text reset writes fixed values over part of it and
// then takes the saved copy, so values loaded later are not in that copy until the next reset.
DimensionSettings DIMSETTINGS;
DimensionSettings DIMSAVED;
std::int16_t DimensionQuiet = 0;

// Each length is computed from the defaults record and not from its current value, so repeated
// calls do not compound the factor.
void ANN_dim_ScaleLengths(const DefaultsRecord& d, float factor) {
    DimensionSettings& s = DIMSETTINGS;
    s.textHeight = d.dim_text_height * factor;
    s.overshootLength = d.dim_overshoot_length * factor;
    s.tailLength = d.dim_tail_length * factor;
    s.flipTolerance = d.flip_tolerance * factor;
    s.gapSize = d.gap_size * factor;
    s.dotRadius = d.dim_dot_radius * factor;
}

void ANN_dim_LoadSettings(int how, const DefaultsRecord& d, float factor) {
    DimensionSettings& s = DIMSETTINGS;
    ANN_dim_ScaleLengths(d, factor);
    s.gapCode = d.gap_code;
    s.endCondition = d.dim_end_cond;
    s.lengthPrecision = s.startLengthPrecision = d.dim_length_precision;
    s.lengthFormat = s.startLengthFormat = d.dim_length_format;
    s.anglePrecision = s.startAnglePrecision = d.dim_angle_precision;
    s.angleFormat = s.startAngleFormat = d.dim_angle_format;
    s.leadingZero = d.dim_leading_zero;
    s.trailingZero = d.dim_trailing_zero;
    // Only the kind is range-checked: a dim_standard of 0 or 7 gives kind 2. The standard word
    // takes the value unchecked.
    if (how == kDimLoadStartup) s.kind = d.dim_standard >= 1 && d.dim_standard <= 6 ? d.dim_standard : 2;
    else s.standard = d.dim_standard;
}

void ANN_dim_ResetTextSettings(int nonInteractive) {
    DimensionSettings& s = DIMSETTINGS;
    s.primaryTolMode = 0;
    s.symbolSpacing = 1;
    s.dualPrecision = 2;
    s.dualFormat = 0;
    s.symbolIndex = 0;
    s.currentOption = s.previousOption = 1;
    s.dualUnit = 0;
    s.firstLeaderAngle = 60.0f;
    s.secondLeaderAngle = 0.0f;
    s.primaryTolPlus = s.primaryTolMinus = 0.0f;
    s.dualTolPlus = s.dualTolMinus = 0.0f;
    s.furtherReal = 0.0f;
    s.symbols = nonInteractive ? kBatchSymbols : kSessionSymbols;
    for (DimTextField* field : {&s.primarySuffix, &s.primaryTolText2, &s.primaryTolText1, &s.dualSuffix,
                                &s.dualTolText2, &s.dualTolText1})
        *field = DimBlankField();
    // This copy must come last so that it holds the reset values together with the fields loaded
    // earlier.
    DIMSAVED = s;
}

void ANN_dim_ResetState() {
    DIMSETTINGS = DimensionSettings{};
    DIMSAVED = DIMSETTINGS;
    DimensionQuiet = 0;
}
