// commands/construct/input.h — the decisions of the construction workers
// that a recorded command sequence must play back unchanged: the solution
// choice of the tangent arc and the sign decisions of the join worker. While
// recording they are written as events of kind 0, class 1; while playing
// back they are taken from the recording.
#pragma once

#include <cstdint>

// What the playback gave: the last two choices (slot alternating on each
// call) and whether a recorded event was not the choice expected.
struct JournalState {
    std::int16_t slots[2] = {};
    std::int16_t slot = 0;
    std::int16_t broken = 0;
};
extern JournalState CONJOURNAL;
void CON_input_Reset();

// The recorded event of a choice: kind 0, class 1.
inline constexpr std::int16_t kChoiceKind = 0, kChoiceClass = 1;
// A choice of 8 or more: the worker decides (by its hint point).
inline constexpr std::int16_t kChoiceFree = 999;
// The sign decisions as recorded: 100 negated, 101 kept.
inline constexpr std::int16_t kSignNegated = 100, kSignKept = 101;

// Playing back (InputMode below 0): when the next recorded event is a
// choice, it is read and its value becomes choice (kept in the two-slot
// table); any other next event is left for the waits and choice becomes
// kChoiceFree. Recording: choice is written to the recording. Otherwise
// nothing.
void CON_input_JournalChoice(std::int16_t& choice);

// Negates value when b > a (the point lies on the negative side of the
// element); while recording the decision is written (100 negated, 101
// kept). While playing back the recorded decision is taken instead (100
// negates), when the next recorded event is one; otherwise the comparison
// decides.
void CON_input_JournalSign(double a, double b, float& value);
