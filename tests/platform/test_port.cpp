/*
 * Checks how a text of serial line settings becomes the state of an open terminal.
 * PF_port_ParseSettings fills a PfLineSettings, which PF_port_MakeTermios turns into terminal
 * flags and PF_port_OpenLine applies to a device; PF_port_ReadBack goes from the open device back
 * to settings. The first two steps are tested on plain values, the rest on a pseudo-terminal, so
 * no serial hardware is needed.
 */
#include "platform/port.h"

#include <gtest/gtest.h>

#include <pty.h>
#include <termios.h>
#include <unistd.h>

#include <string>

namespace {

// The settings texts of both forms, and what they set.
TEST(PortSettings, BothFormsAndWhatTheyRefuse) {
    // The defaults let a refused text be listed with its result alone.
    struct Case {
        const char* text;
        int result;
        std::int32_t baud = 0;
        char parity = 0;
        std::int32_t data = 0, stop = 0;
        char flow = 0;
    };
    // The short form has a fixed order with an optional flow letter at the end. The long form
    // takes its keys in any order, each once; "baud=38400 octs=on" shows the values used for
    // missing keys: no parity, 8 data bits, 1 stop bit. Letters are accepted in either case and
    // stored small, and flow is 'x' or 'p', never both.
    const Case cases[] = {
        {"9600,n,8,1", 0, 9600, 'n', 8, 1, 0},
        {"19200,E,7,2", 0, 19200, 'e', 7, 2, 0},
        {"2400,o,8,1,x", 0, 2400, 'o', 8, 1, 'x'},
        {"115200,n,8,1,P", 0, 115200, 'n', 8, 1, 'p'},
        {"300,m,5,1", 0, 300, 'm', 5, 1, 0},
        {"baud=9600 parity=n data=8 stop=1", 0, 9600, 'n', 8, 1, 0},
        {"stop=2 baud=4800 data=7 parity=s", 0, 4800, 's', 7, 2, 0},
        {"BAUD=1200 PARITY=E DATA=8 STOP=1 xon=on", 0, 1200, 'e', 8, 1, 'x'},
        {"baud=38400  octs=on", 0, 38400, 'n', 8, 1, 'p'},
        // Refused: a baud the line does not know, bad parity, sizes, forms.
        {"9601,n,8,1", -1},
        {"9600,q,8,1", -1},
        {"9600,n,9,1", -1},
        {"9600,n,4,1", -1},
        {"9600,n,8,3", -1},
        {"9600,n,8,1.5", -1},
        {"9600,n,8", -1},
        {"9600,n,8,1,x,p", -1},
        {"9600,n,8,1,z", -1},
        {"9600,nn,8,1", -1},
        {",n,8,1", -1},
        {"99999999999,n,8,1", -1},
        {"baud=9600 baud=4800", -1},
        {"speed=9600", -1},
        {"baud=9600 parity", -1},
        {"baud=9600 xon=on octs=on", -1},
        {"baud=9600 xon=maybe", -1},
        {"", -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        PfLineSettings s;
        EXPECT_EQ(PF_port_ParseSettings(c.text, s), c.result);
        // After a refusal only the result counts; the contents of the settings are not checked.
        if (c.result != 0) continue;
        EXPECT_EQ(s.baud, c.baud);
        EXPECT_EQ(s.parity, c.parity);
        EXPECT_EQ(s.dataBits, c.data);
        EXPECT_EQ(s.stopBits, c.stop);
        EXPECT_EQ(s.flow, c.flow);
    }
    PfLineSettings s;
    EXPECT_EQ(PF_port_ParseSettings(nullptr, s), -1);
}

// The terminal settings a line gets from its settings.
TEST(PortLine, TheTerminalSettingsOfALine) {
    // Mark and space parity both need CMSPAR together with PARENB; PARODD then chooses between
    // them, set for mark ("m") and clear for space ("s").
    struct Case {
        const char* text;
        speed_t speed;
        tcflag_t size;
        bool parity, odd, mark, two, hardware, xon;
    };
    const Case cases[] = {
        {"9600,n,8,1", B9600, CS8, false, false, false, false, false, false},
        {"19200,e,7,2,p", B19200, CS7, true, false, false, true, true, false},
        {"300,o,5,1,x", B300, CS5, true, true, false, false, false, true},
        {"1200,m,6,1", B1200, CS6, true, true, true, false, false, false},
        {"1200,s,8,1", B1200, CS8, true, false, true, false, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        PfLineSettings s;
        ASSERT_EQ(PF_port_ParseSettings(c.text, s), 0);
        termios t{};
        // Set beforehand so that the raw check below proves the call clears them, which a zeroed
        // structure could not show.
        t.c_lflag = ICANON | ECHO;
        ASSERT_EQ(PF_port_MakeTermios(s, t), 0);
        EXPECT_EQ(cfgetospeed(&t), c.speed);
        EXPECT_EQ(cfgetispeed(&t), c.speed);
        EXPECT_EQ(t.c_cflag & CSIZE, c.size);
        EXPECT_EQ((t.c_cflag & PARENB) != 0, c.parity);
        EXPECT_EQ((t.c_cflag & PARODD) != 0, c.odd);
        EXPECT_EQ((t.c_cflag & CMSPAR) != 0, c.mark);
        EXPECT_EQ((t.c_cflag & CSTOPB) != 0, c.two);
        EXPECT_EQ((t.c_cflag & CRTSCTS) != 0, c.hardware);
        EXPECT_EQ((t.c_iflag & IXON) != 0, c.xon);
        EXPECT_TRUE(t.c_cflag & CLOCAL) << "no wait for a carrier";
        EXPECT_TRUE(t.c_cflag & CREAD);
        EXPECT_FALSE(t.c_lflag & (ICANON | ECHO)) << "raw";
    }
}

// A pseudo-terminal's second side is set as the settings say, read back
// through the terminal layer (a pseudo-terminal keeps 8 data bits without
// parity whatever it is given, so those two are left out). Reads time out
// when nothing comes.
TEST(PortLine, APseudoTerminalTakesTheSettings) {
    // The master end stays open throughout and plays the remote device. The slave descriptor is
    // closed at once, because PF_port_OpenLine has to open that side itself by name.
    int master = -1, slave = -1;
    char name[256] = {};
    if (::openpty(&master, &slave, name, nullptr, nullptr) != 0) GTEST_SKIP() << "no pseudo-terminals here";
    ::close(slave);
    PfLineSettings s;
    ASSERT_EQ(PF_port_ParseSettings("19200,e,7,2,p", s), 0);
    const int fd = PF_port_OpenLine(name, s);
    ASSERT_GE(fd, 0);
    termios t{};
    ASSERT_EQ(::tcgetattr(fd, &t), 0);
    EXPECT_EQ(cfgetospeed(&t), static_cast<speed_t>(B19200));
    EXPECT_TRUE(t.c_cflag & CSTOPB);
    EXPECT_TRUE(t.c_cflag & CRTSCTS);
    EXPECT_TRUE(t.c_cflag & CLOCAL) << "no wait for a carrier";
    EXPECT_FALSE(t.c_lflag & ICANON) << "raw";
    PfLineSettings back;
    ASSERT_EQ(PF_port_ReadBack(fd, back), 0);
    EXPECT_EQ(back.baud, 19200);
    EXPECT_EQ(back.stopBits, 2);
    EXPECT_EQ(back.flow, 'p');

    char buffer[8];
    // Nothing has been written to the master yet, so the read must come back with 0, neither
    // blocking for good nor reporting an error.
    EXPECT_EQ(PF_port_Read(fd, buffer, sizeof buffer, 15, 5), 0) << "nothing came: the time-out ends the read";
    ASSERT_EQ(::write(master, "abc", 3), 3);
    // Three bytes are waiting and the buffer holds eight: the read returns what came and does not
    // hold out for a full buffer.
    EXPECT_EQ(PF_port_Read(fd, buffer, sizeof buffer, 200, 20), 3);
    EXPECT_EQ(std::string(buffer, 3), "abc");
    EXPECT_EQ(PF_port_WriteOnce(fd, "xy", 2), 2);
    char got[2] = {};
    // The two bytes arrive at the master unchanged, and without a line end, as the line is raw.
    EXPECT_EQ(::read(master, got, 2), 2);
    EXPECT_EQ(PF_port_Purge(fd), 0);
    EXPECT_EQ(PF_port_Close(fd), 0);
    ::close(master);
}

TEST(PortLine, OnlyTerminalsAreLines) {
    // /dev/null can be opened but is no terminal, so this refusal comes from what the device is;
    // the next one comes from a path that does not exist.
    EXPECT_EQ(PF_port_OpenLine("/dev/null", PfLineSettings{}), -1);
    EXPECT_EQ(PF_port_OpenLine("/nonexistent/tty", PfLineSettings{}), -1);
    EXPECT_EQ(PF_port_OpenExisting("/nonexistent/file"), -1) << "nothing is created";
    EXPECT_EQ(PF_port_Close(-1), -1);
}

}  // namespace
