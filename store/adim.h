// store/adim.h — the dimension settings DIMSETTINGS: every setting that
// shapes a new dimension and its value text (unit, precisions, tolerances,
// symbols, suffixes, terminators, lengths), the current dimension kind and
// the dimensioning command's option words; DIMSAVED, the copy the text
// defaults' reset leaves (no-data entries restore from it); and the quiet
// flag of dimension rebuilds. The store writes the kind and the primary unit
// when it reads a model's units (MS_model_ReadUnits) and resets the settings
// with the text defaults (MS_elem_ResetTextDefaults); the start-up and the
// recorder's reset fill them from the defaults record; the annotation
// commands read and change them. Not persisted.
#pragma once

#include <array>
#include <cstdint>

struct DefaultsRecord;

inline constexpr int kDimTextField = 16;  // characters of each text field, blank-padded
using DimTextField = std::array<char, kDimTextField>;
constexpr DimTextField DimBlankField() {
    DimTextField f{};
    for (char& c : f) c = ' ';
    return f;
}

// The symbol tables the reset takes: an interactive session's and that of a
// non-interactive run (host translation). Style 5 shows the radius mark,
// style 6 the diameter mark (a character of the stroke font in a session, a
// plain letter for the host's code tables).
inline constexpr DimTextField kSessionSymbols = {' ', ' ', ' ', ' ', 'R', '\xD8', ' ', ' ',
                                                 ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' '};
inline constexpr DimTextField kBatchSymbols = {' ', ' ', ' ', ' ', 'R', 'D', ' ', ' ',
                                               ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' '};

struct DimensionSettings {
    std::int16_t primaryUnit = 7;       // unit code of the primary value (the unit class of the drawing unit)
    std::int16_t primaryTolMode = 0;    // 0 none, 1 tolerance text, 2 limits, 3 framed value
    std::int16_t gapCode = 5;           // gap_code: 4 no gap, 5 subtract, 6 add
    std::int16_t symbolSpacing = 1;     // characters between the symbol and the value
    std::int16_t lengthPrecision = 2;   // decimals (format 0) or fraction denominator (1, 2)
    std::int16_t lengthFormat = 0;      // 0 decimal, 1 slash fraction, 2 compact fraction
    std::int16_t anglePrecision = 3;
    std::int16_t angleFormat = 3;       // 4 decimal degrees, 3 degrees, minutes and seconds
    std::int16_t startLengthPrecision = 2;  // the four values as the defaults gave them
    std::int16_t startLengthFormat = 0;
    std::int16_t startAnglePrecision = 3;
    std::int16_t startAngleFormat = 3;
    std::int16_t dualPrecision = 2;
    std::int16_t dualFormat = 0;
    std::int16_t standard = 2;          // dim_standard as the recorder's reset takes it
    std::int16_t symbolIndex = 0;       // 0 none, else the symbol table entry (1-16) shown by default
    std::int16_t kind = 2;              // the current DimensionKind, 1-6
    std::int16_t currentOption = 1;     // the dimensioning command's current option
    std::int16_t previousOption = 1;    // and the option it returns to after the settings option
    std::int16_t dualUnit = 0;          // unit code of the dual value, 0 none
    std::int16_t dualTolMode = 0;       // as primaryTolMode, for the dual value
    float firstLeaderAngle = 60.0f;     // degrees, first text-leader segment against the dimension line
    float secondLeaderAngle = 0.0f;     // degrees, second segment
    float flipTolerance = 0.0f;         // dimension lines not longer get outside terminators
    float primaryTolPlus = 0.0f;        // added to the value for the upper limit
    float primaryTolMinus = 0.0f;       // added to the value for the lower limit
    float gapSize = 0.0f;
    float dualTolPlus = 0.0f;
    float dualTolMinus = 0.0f;
    float furtherReal = 0.0f;
    float tailLength = 0.0f;
    float overshootLength = 0.0f;       // extension lines run past the dimension line by this
    float textHeight = 0.0f;
    float dotRadius = 0.0f;
    DimTextField symbols = kSessionSymbols; // one symbol character per style 1-16
    DimTextField primarySuffix = DimBlankField();
    DimTextField primaryTolText2 = DimBlankField();
    DimTextField primaryTolText1 = DimBlankField();
    DimTextField dualSuffix = DimBlankField();
    DimTextField dualTolText2 = DimBlankField();
    DimTextField dualTolText1 = DimBlankField();
    std::int16_t endCondition = 1;      // terminator code of new dimensions
    std::int16_t leadingZero = 0;       // non-zero keeps a leading zero
    std::int16_t trailingZero = 0;      // non-zero keeps trailing zeros
};

extern DimensionSettings DIMSETTINGS;
extern DimensionSettings DIMSAVED;

// 1 while host exchange rebuilds the dimensions of a translated drawing: the
// dimension routines then draw nothing, show no message and take the window
// scale as 1. The scratch-model runs clear it (MS_model_RunInScratchModels).
extern std::int16_t DimensionQuiet;


// How the defaults reach the settings.
inline constexpr int kDimLoadStartup = 1;  // start-up: the kind follows dim_standard
inline constexpr int kDimLoadRecorder = 2; // recorder's reset: the standard word follows it

// Copies the fields the defaults record gives: the lengths times factor
// (drawing unit over upi: the record holds them in its own unit), gap code,
// end condition, the precision and format words (also into the four start
// words), the zero flags, and dim_standard into the kind (start-up) or the
// standard word (recorder's reset).
void ANN_dim_LoadSettings(int how, const DefaultsRecord& d, float factor);
// The six lengths alone again (a drawing with another unit was opened).
void ANN_dim_ScaleLengths(const DefaultsRecord& d, float factor);
// The reset of the text defaults (MS_elem_ResetTextDefaults mode 1): the
// fields that have a reset value take it (the symbol table the built-in one
// of the run, nonInteractive choosing), then the whole record is copied into
// DIMSAVED.
void ANN_dim_ResetTextSettings(int nonInteractive);
// Everything back to its start values, the quiet flag 0 (tests).
void ANN_dim_ResetState();
