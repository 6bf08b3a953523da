// files/xset.h — the exchange settings record the catalogue back ends and the
// host exchange use, and its one instance EXCHSET (the exchange profile's
// reader and writer are the host exchange's, hostx/prof.h).
#pragma once

#include <cstdint>

struct ExchangeSettings {
    char host_name[21] = {};
    // Work texts of a transfer: [0] the user, [1] the password, [2..7] the
    // six connection parameters. Kept in memory only, never written to the
    // profile, a control file, a journal or a log.
    char work[8][21] = {};
    std::int16_t list_flag = 0;
    std::int16_t flag_1 = 0;
    char short_text[6] = {};
    std::int16_t choice_4 = 3;
    std::int16_t flag_2 = 1, flag_3 = 0, flag_4 = 0;
    char name_texts[4][9] = {};
    std::int16_t flag_6 = 1, flag_7 = 0;
    std::int16_t choice_6 = 0;
    char choice_6_text[9] = {};
    // The back end's level: -1 until it has been asked.
    std::int32_t reserved_word = -1;
    std::int16_t backend = 1;
    std::int16_t flag_9 = 0, flag_8 = 1, flag_5 = 0, flag_10 = 0;
};

inline constexpr int kXsUser = 0, kXsPassword = 1, kXsFirstParameter = 2;

extern ExchangeSettings EXCHSET;
// The settings as a program that has read no profile holds them (tests).
void DWF_xset_ResetSettings();
