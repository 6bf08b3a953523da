// Message files written by hand for the catalogue and message-line tests: a
// temporary message directory named to the session through the layer
// setting VELDMSG, and records given as header and text.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>

#include "defaults/status.h"
#include "platform/gwl.h"
#include "session/msg.h"
#include "tests/support/temp_dir.h"

// One record: header and text, each padded to 80 characters and ended by CR LF.
struct MsgRecord {
    std::string header;
    std::string text;
};

inline std::string msgRecordBytes(const MsgRecord& r) {
    auto line = [](std::string s) {
        s.resize(80, ' ');
        return s + "\r\n";
    };
    return line(r.header) + line(r.text);
}

// Records by number; numbers left out are blank records.
inline void writeMessageFile(const std::filesystem::path& file, const std::map<int, MsgRecord>& records) {
    std::ofstream out(file, std::ios::binary);
    const int last = records.empty() ? 0 : records.rbegin()->first;
    for (int k = 1; k <= last; ++k) {
        auto it = records.find(k);
        out << msgRecordBytes(it == records.end() ? MsgRecord{} : it->second);
    }
}

// A field-message header.
inline std::string fieldHeader(int line, const char* layout, std::size_t length) {
    return std::to_string(line) + "," + layout + "," + std::to_string(length);
}
inline MsgRecord fieldMsg(int line, const char* layout, const std::string& text) {
    return {fieldHeader(line, layout, text.size()), text};
}
inline MsgRecord lineMsg(int line, const std::string& text) {
    return {std::to_string(line) + "," + std::to_string(text.size()), text};
}

class MessageDirTest : public ::testing::Test {
protected:
    void SetUp() override {
        dir_ = tmp_.path();
        GW_layer_Reset();
        GW_query_PutSetting("VELDMSG", dir_.string());
        SES_msg_Reset();
        SES_msg_SetExitHook(nullptr);
        kvdtrdv_status_reset();
    }
    void TearDown() override {
        SES_msg_Reset();
        SES_msg_SetExitHook(nullptr);
        GW_layer_Reset();
    }
    void write(const std::string& name, const std::map<int, MsgRecord>& records) {
        writeMessageFile(dir_ / name, records);
    }
    void select(std::int16_t section) {
        std::int16_t status = -1;
        SES_msg_SelectSection(section, status);
        EXPECT_EQ(status, 0);
    }
    TempDir tmp_;
    std::filesystem::path dir_;
};
