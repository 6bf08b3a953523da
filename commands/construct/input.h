// commands/construct/input.h — sign decisions of the construction workers
// that recorded command sequences must play back unchanged.
#pragma once

// Negates value when b > a (the point lies on the negative side of the
// element). Pending: the decision is made by the comparison every time and
// is neither recorded nor taken from a playback yet.
void CON_input_JournalSign(double a, double b, float& value);
