#include "session/sess.h"

std::int16_t SES_sess_Replaying = 0;
std::int16_t SES_sess_Silent = 0;
