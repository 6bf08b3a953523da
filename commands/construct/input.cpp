#include "commands/construct/input.h"

void CON_input_JournalSign(double a, double b, float& value) {
    if (b > a) value = -value;
}
