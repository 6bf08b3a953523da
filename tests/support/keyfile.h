// tests/support/keyfile.h — the bytes of a keyed lookup file of the
// text-input panel, written from its layout: 19-byte records, record 0 the
// header with the file's base name at bytes 2-9 (upper case, blank-padded),
// then the records sorted by their 16-byte keys, each with its back-step to
// the first record of the same key and a little-endian 16-bit value.
#pragma once

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

inline std::string KeyFileBytes(const std::string& name, std::vector<std::pair<std::string, std::uint16_t>> records) {
    auto padded = [](std::string s, std::size_t n) {
        s.resize(n, ' ');
        return s;
    };
    for (auto& r : records) r.first = padded(r.first, 16);
    std::stable_sort(records.begin(), records.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    std::string base = name.substr(0, name.find('.'));
    for (char& c : base) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    std::string out = "KF" + padded(base.substr(0, 8), 8) + std::string(9, ' ');
    std::size_t first = 0;
    for (std::size_t i = 0; i < records.size(); ++i) {
        if (i == 0 || records[i].first != records[i - 1].first) first = i;
        out += records[i].first;
        out += static_cast<char>(i - first);
        out += static_cast<char>(records[i].second & 0xFF);
        out += static_cast<char>(records[i].second >> 8);
    }
    return out;
}
