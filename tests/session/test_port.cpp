#include "session/port.h"

#include "platform/port.h"
#include "platform/uifrm.h"
#include "tests/support/scoped_env.h"
#include "tests/support/temp_dir.h"

#include <gtest/gtest.h>

#include <poll.h>
#include <pty.h>
#include <termios.h>
#include <unistd.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

std::string Slurp(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

struct Pty {
    int master = -1;
    std::string name;
    bool Open() {
        int slave = -1;
        char n[256] = {};
        if (::openpty(&master, &slave, n, nullptr, nullptr) != 0) return false;
        ::close(slave);
        name = n;
        return true;
    }
    ~Pty() {
        if (master >= 0) ::close(master);
    }
};

// COM1 is the terminal the setting names: 9,600 baud 8N1 with output flow
// control, or the settings after ':'; the tablet's port has no flow control.
// (A pseudo-terminal keeps 8 data bits without parity, so those are not read
// back here: tests/platform/test_port.cpp checks what the line is given.)
TEST(SerialPort, TheSettingsNameTheTerminalAndItsLine) {
    Pty pty;
    if (!pty.Open()) GTEST_SKIP() << "no pseudo-terminals here";
    ScopedEnv env;
    env.set("KVDRAFT_COM1", pty.name.c_str());
    struct Case {
        const char* spec;
        bool serial;  // SES_port_OpenSerial
        std::int32_t baud;
        std::int32_t stop;
        char flow;
    };
    const Case cases[] = {
        {"COM1", false, 9600, 1, 'p'},
        {"com1:19200,e,7,2", false, 19200, 2, 0},
        {"COM1:baud=2400 parity=o data=8 stop=1 xon=on", false, 2400, 1, 'x'},
        {"COM1", true, 9600, 1, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.spec);
        const int h = c.serial ? SES_port_OpenSerial(c.spec) : SES_port_Open(c.spec);
        ASSERT_GE(h, 0);
        PfLineSettings s;
        ASSERT_EQ(PF_port_ReadBack(h, s), 0);
        EXPECT_EQ(s.baud, c.baud);
        EXPECT_EQ(s.stopBits, c.stop);
        EXPECT_EQ(s.flow, c.flow);
        EXPECT_EQ(c.serial ? SES_port_CloseHandle(h) : SES_port_Close(h), 0);
    }
    for (const char* refused : {"COM1:9601,n,8,1", "COM2", "COM0", "CON", "COM12", "ABCDEFGHIJ", "ABCDEFGHIJ:x"})
        EXPECT_EQ(SES_port_Open(refused), -1) << refused;
}

// The tablet's reads wait a short while and give what came.
TEST(SerialPort, TabletReadsAndWrites) {
    Pty pty;
    if (!pty.Open()) GTEST_SKIP() << "no pseudo-terminals here";
    ScopedEnv env;
    env.set("KVDRAFT_COM2", pty.name.c_str());
    const int h = SES_port_OpenSerial("COM2");
    ASSERT_GE(h, 0);
    char b[4];
    EXPECT_EQ(SES_port_Read(h, b, sizeof b), 0);
    ASSERT_EQ(::write(pty.master, "ab", 2), 2);
    ASSERT_EQ(SES_port_Read(h, b, sizeof b), 2);
    EXPECT_EQ(std::string(b, 2), "ab");
    EXPECT_EQ(SES_port_WriteOnce(h, "z", 1), 1);
    EXPECT_EQ(SES_port_WriteAll(h, "yy", 2), 2);
    // The bytes arrive at the other end of the line in order.
    std::string arrived;
    while (arrived.size() < 3) {
        pollfd p{pty.master, POLLIN, 0};
        ASSERT_EQ(::poll(&p, 1, 10000), 1) << "the written bytes never arrived: " << arrived;
        char in[8];
        const ssize_t n = ::read(pty.master, in, sizeof in);
        ASSERT_GT(n, 0);
        arrived.append(in, static_cast<std::size_t>(n));
    }
    EXPECT_EQ(arrived, "zyy");
    EXPECT_EQ(SES_port_CloseHandle(h), 0);
    EXPECT_EQ(SES_port_CloseHandle(h), -1) << "closed already";
    EXPECT_EQ(SES_port_Read(h, b, 1), -1);
}

// A serial write that fails tells the operator and gives -1.
TEST(SerialPort, AFailingWriteIsToldAndRefused) {
    Pty pty;
    if (!pty.Open()) GTEST_SKIP() << "no pseudo-terminals here";
    ScopedEnv env;
    env.set("KVDRAFT_COM3", pty.name.c_str());
    UI_uifrm_Reset();
    const int h = SES_port_Open("COM3:9600,n,8,1");
    ASSERT_GE(h, 0);
    ::close(pty.master);  // the line is gone: writes fail
    pty.master = -1;
    const std::vector<char> data(kPortBufferBytes, 'x');
    EXPECT_EQ(SES_port_Write(h, data.data(), data.size()), -1);
    ASSERT_EQ(UI_oper_Messages().size(), 1u);
    EXPECT_EQ(UI_oper_Messages()[0].title, "Plot output");
    EXPECT_EQ(UI_oper_Messages()[0].text, "The plot output could not be written to the serial port.");
    SES_port_Close(h);
    UI_uifrm_Reset();
}

class FilePort : public ::testing::Test {
protected:
    void SetUp() override { env_.set("KVDRIVE_Q", dir_.str().c_str()); }
    TempDir dir_;
    ScopedEnv env_;
};

// Blocks of 32,767 bytes: two pieces of 30,000 write one block, the 27,233
// bytes left go at close; the bytes arrive as they were given.
TEST_F(FilePort, BuffersInBlocksOf32767Bytes) {
    std::ofstream(dir_.file("OUT.PRN")).close();
    const int h = SES_port_Open("Q:out.prn");
    ASSERT_GE(h, 0);
    std::vector<char> a(30000), b(30000);
    for (std::size_t i = 0; i < a.size(); ++i) {
        a[i] = static_cast<char>(i % 251);
        b[i] = static_cast<char>((i * 7) % 253);
    }
    EXPECT_EQ(SES_port_Write(h, a.data(), 0), -1);
    const std::vector<char> big(40000, 'b');
    EXPECT_EQ(SES_port_Write(h, big.data(), big.size()), -1);
    EXPECT_EQ(SES_port_Write(h, a.data(), a.size()), 30000);
    EXPECT_EQ(Slurp(dir_.file("OUT.PRN")).size(), 0u) << "still buffered";
    EXPECT_EQ(SES_port_Write(h, b.data(), b.size()), 30000);
    const std::string first = Slurp(dir_.file("OUT.PRN"));
    ASSERT_EQ(first.size(), 32767u);
    EXPECT_EQ(first.substr(0, 30000), std::string(a.begin(), a.end()));
    EXPECT_EQ(first.substr(30000), std::string(b.begin(), b.begin() + 2767));
    EXPECT_EQ(SES_port_Close(h), 0);
    const std::string all = Slurp(dir_.file("OUT.PRN"));
    ASSERT_EQ(all.size(), 60000u);
    EXPECT_EQ(all.substr(32767), std::string(b.begin() + 2767, b.end())) << "27,233 bytes at close";
    EXPECT_EQ(SES_port_Write(h, a.data(), 1), -1) << "closed";
}

// Two ports open at once keep their bytes apart, each in its own buffer.
TEST_F(FilePort, TwoPortsOpenAtOnceDoNotMixTheirBytes) {
    std::ofstream(dir_.file("ONE.PRN")).close();
    std::ofstream(dir_.file("TWO.PRN")).close();
    const int one = SES_port_Open("Q:one.prn");
    const int two = SES_port_Open("Q:two.prn");
    ASSERT_GE(one, 0);
    ASSERT_GE(two, 0);
    ASSERT_NE(one, two);
    EXPECT_EQ(SES_port_Write(one, "first ", 6), 6);
    EXPECT_EQ(SES_port_Write(two, "SECOND ", 7), 7);
    EXPECT_EQ(SES_port_Write(one, "one", 3), 3);
    EXPECT_EQ(SES_port_Write(two, "TWO", 3), 3);
    EXPECT_EQ(SES_port_Close(two), 0);
    EXPECT_EQ(Slurp(dir_.file("TWO.PRN")), "SECOND TWO");
    EXPECT_EQ(Slurp(dir_.file("ONE.PRN")), "") << "the first port's bytes wait for its own close";
    EXPECT_EQ(SES_port_Close(one), 0);
    EXPECT_EQ(Slurp(dir_.file("ONE.PRN")), "first one");
}

TEST_F(FilePort, NamesAndFilesItRefuses) {
    EXPECT_EQ(SES_port_Open("Q:missing"), -1) << "never created";
    EXPECT_FALSE(std::filesystem::exists(dir_.path() / "missing"));
    EXPECT_EQ(SES_port_Open(nullptr), -1);
    EXPECT_EQ(SES_port_Open(""), -1);
    EXPECT_EQ(SES_port_Open(":x"), -1);
    // A name of 10 characters is refused even when the file exists.
    std::ofstream(dir_.file("ABCDEFGHIJ")).close();
    std::ofstream(dir_.file("ABCDEFGHI")).close();
    const auto cwd = std::filesystem::current_path();
    std::filesystem::current_path(dir_.path());
    EXPECT_EQ(SES_port_Open("ABCDEFGHIJ"), -1);
    const int h = SES_port_Open("ABCDEFGHI");
    EXPECT_GE(h, 0);
    EXPECT_EQ(SES_port_Close(h), 0);
    std::filesystem::current_path(cwd);
}

// A device that refuses the bytes: the block fails (-1), and so does a close
// with bytes left.
TEST(DevicePort, AFailingDeviceGivesMinusOne) {
    ScopedEnv env;
    env.set("KVDRIVE_R", "/dev");
    if (!std::filesystem::exists("/dev/full")) GTEST_SKIP() << "no /dev/full";
    int h = SES_port_Open("R:full");
    ASSERT_GE(h, 0);
    const std::vector<char> data(20000, 'x');
    EXPECT_EQ(SES_port_Write(h, data.data(), data.size()), 20000);
    EXPECT_EQ(SES_port_Write(h, data.data(), data.size()), -1);
    EXPECT_EQ(SES_port_Close(h), 0) << "the failed block is gone; nothing is left";
    h = SES_port_Open("R:full");
    ASSERT_GE(h, 0);
    EXPECT_EQ(SES_port_Write(h, data.data(), 10), 10);
    EXPECT_EQ(SES_port_Close(h), -1);
}

}  // namespace
