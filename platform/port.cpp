// platform/port.cpp — serial lines and byte devices: their settings, opening, reading, writing
// and purging.
#include "platform/port.h"

#include <cctype>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <string>
#include <string_view>
#include <termios.h>
#include <unistd.h>

namespace {

// Turns settings text into a checked settings record, applies it to a Linux terminal and moves
// bytes over the open descriptor. Text containing '=' takes the keyword parser, other text the
// positional one, and both share the small helpers for numbers and parity. Settings reach a
// termios structure through one routine, used for opening a line and for building a structure on
// its own. No state is kept between calls: the caller holds the descriptor, passes it to the
// reading, writing and purging calls, and closes it.
struct Speed {
    std::int32_t baud;
    speed_t code;
};
constexpr Speed kSpeeds[] = {{110, B110},     {300, B300},     {600, B600},     {1200, B1200},
                             {2400, B2400},   {4800, B4800},   {9600, B9600},   {19200, B19200},
                             {38400, B38400}, {57600, B57600}, {115200, B115200}};

bool speedCode(std::int32_t baud, speed_t& code) {
    for (const Speed& s : kSpeeds)
        if (s.baud == baud) {
            code = s.code;
            return true;
        }
    return false;
}

// A decimal number of at most 9 digits making up the whole text.
bool number(std::string_view t, std::int32_t& v) {
    // Nine digits at most keep the sum within 32 bits: 999999999 fits, while ten digits might not.
    // Signs and blanks are refused, and v may hold a partial value after a failure, such as 12 for
    // "12x".
    if (t.empty() || t.size() > 9) return false;
    v = 0;
    for (char c : t) {
        if (c < '0' || c > '9') return false;
        v = v * 10 + (c - '0');
    }
    return true;
}

bool parity(std::string_view t, char& p) {
    if (t.size() != 1) return false;
    const char c = static_cast<char>(std::tolower(static_cast<unsigned char>(t[0])));
    // strchr also finds the terminating zero, so a zero byte has to be refused separately.
    if (std::strchr("neoms", c) == nullptr || c == 0) return false;
    p = c;
    return true;
}

bool valid(const PfLineSettings& s) {
    speed_t code;
    return speedCode(s.baud, code) && s.dataBits >= 5 && s.dataBits <= 8 && (s.stopBits == 1 || s.stopBits == 2);
}

std::string lower(std::string_view t) {
    std::string out(t);
    for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return out;
}

// "9600,n,8,1[,x|p]"
bool positional(std::string_view text, PfLineSettings& s) {
    std::string_view parts[6];
    std::size_t count = 0, start = 0;
    for (;;) {
        const std::size_t comma = text.find(',', start);
        // Tested before storing, so a seventh part is refused instead of being written past the
        // array. Exactly six parts leave the loop and fail the count check below.
        if (count == 6) return false;
        parts[count++] = text.substr(start, comma == std::string_view::npos ? std::string_view::npos : comma - start);
        if (comma == std::string_view::npos) break;
        start = comma + 1;
    }
    if (count < 4 || count > 5) return false;
    if (!number(parts[0], s.baud) || !parity(parts[1], s.parity) || !number(parts[2], s.dataBits) ||
        !number(parts[3], s.stopBits))
        return false;
    s.flow = 0;
    if (count == 5) {
        const std::string f = lower(parts[4]);
        if (f != "x" && f != "p") return false;
        s.flow = f[0];
    }
    return true;
}

// "baud=9600 parity=n data=8 stop=1 [xon=on|off] [octs=on|off]", each key once.
bool keywords(std::string_view text, PfLineSettings& s) {
    unsigned seen = 0;
    std::size_t i = 0;
    bool any = false;
    while (i < text.size()) {
        while (i < text.size() && text[i] == ' ') ++i;
        if (i == text.size()) break;
        std::size_t end = text.find(' ', i);
        if (end == std::string_view::npos) end = text.size();
        const std::string_view word = text.substr(i, end - i);
        i = end;
        const std::size_t eq = word.find('=');
        if (eq == std::string_view::npos) return false;
        const std::string key = lower(word.substr(0, eq));
        const std::string_view value = word.substr(eq + 1);
        static constexpr const char* kKeys[] = {"baud", "parity", "data", "stop", "xon", "octs"};
        unsigned bit = 0;
        // A key's place gives its bit: baud 1, parity 2, data 4, stop 8, xon 16, octs 32. An
        // unknown key leaves the bit 0, and a repeated one is caught through seen.
        for (unsigned k = 0; k < 6; ++k)
            if (key == kKeys[k]) bit = 1u << k;
        if (bit == 0 || (seen & bit)) return false;
        seen |= bit;
        bool ok = true;
        if (bit == 1) ok = number(value, s.baud);
        else if (bit == 2) ok = parity(value, s.parity);
        else if (bit == 4) ok = number(value, s.dataBits);
        else if (bit == 8) ok = number(value, s.stopBits);
        else {
            const std::string v = lower(value);
            ok = v == "on" || v == "off";
            if (ok && v == "on") {
                // Only "on" sets flow, so "xon=off octs=on" gives 'p', while "xon=on octs=on" is
                // refused in either order.
                if (s.flow != 0) return false;  // one kind of flow control
                s.flow = bit == 16 ? 'x' : 'p';
            }
        }
        if (!ok) return false;
        any = true;
    }
    return any;
}

void apply(termios& t, const PfLineSettings& s, speed_t code) {
    cfmakeraw(&t);
    cfsetispeed(&t, code);
    cfsetospeed(&t, code);
    // cfmakeraw has already set eight data bits, so the size field must be cleared first: adding
    // CS7 to CS8 would still mean eight bits. The clearing also drops parity, stop and flow bits
    // left from the line's earlier use.
    t.c_cflag &= ~static_cast<tcflag_t>(CSIZE | PARENB | PARODD | CSTOPB | CRTSCTS | CMSPAR);
    t.c_cflag |= CLOCAL | CREAD;
    switch (s.dataBits) {
    case 5: t.c_cflag |= CS5; break;
    case 6: t.c_cflag |= CS6; break;
    case 7: t.c_cflag |= CS7; break;
    default: t.c_cflag |= CS8; break;
    }
    if (s.stopBits == 2) t.c_cflag |= CSTOPB;
    switch (s.parity) {
    case 'e': t.c_cflag |= PARENB; break;
    case 'o': t.c_cflag |= PARENB | PARODD; break;
    // With CMSPAR the parity bit is constant, and PARODD then selects mark; without PARODD it is
    // space.
    case 'm': t.c_cflag |= PARENB | PARODD | CMSPAR; break;
    case 's': t.c_cflag |= PARENB | CMSPAR; break;
    default: break;
    }
    // cfmakeraw clears IXON but not IXOFF or IXANY, which could otherwise survive from the
    // previous settings.
    t.c_iflag &= ~static_cast<tcflag_t>(IXON | IXOFF | IXANY);
    if (s.flow == 'x') t.c_iflag |= IXON | IXOFF;
    if (s.flow == 'p') t.c_cflag |= CRTSCTS;
    // Reads are timed by poll, never by the terminal layer.
    t.c_cc[VMIN] = 0;
    t.c_cc[VTIME] = 0;
}

}  // namespace

int PF_port_ParseSettings(const char* text, PfLineSettings& s) {
    if (!text) return -1;
    const std::string_view t(text);
    // Starts from the structure's defaults, so "baud=1200" alone gives 1200,n,8,1 without flow
    // control. The caller's s is assigned only after parsing and range checks succeed.
    PfLineSettings out;
    const bool ok = t.find('=') != std::string_view::npos ? keywords(t, out) : positional(t, out);
    if (!ok || !valid(out)) return -1;
    s = out;
    return 0;
}

int PF_port_MakeTermios(const PfLineSettings& s, termios& t) {
    speed_t code;
    if (!valid(s) || !speedCode(s.baud, code)) return -1;
    apply(t, s, code);
    return 0;
}

int PF_port_OpenLine(const char* native, const PfLineSettings& s) {
    speed_t code;
    if (!native || !valid(s) || !speedCode(s.baud, code)) return -1;
    // Non-blocking so that the open does not wait for a carrier; blocking
    // again once the line ignores the modem lines.
    const int fd = ::open(native, O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return -1;
    termios t{};
    // The current settings are read first because apply changes only some fields; the others keep
    // the device's values.
    if (!::isatty(fd) || ::tcgetattr(fd, &t) != 0) {
        ::close(fd);
        return -1;
    }
    apply(t, s, code);
    if (::tcsetattr(fd, TCSANOW, &t) != 0) {
        ::close(fd);
        return -1;
    }
    const int flags = ::fcntl(fd, F_GETFL);
    // Only O_NONBLOCK is removed from the flags. The flush comes last, discarding bytes that
    // arrived before the new settings took hold.
    if (flags < 0 || ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK) != 0 || ::tcflush(fd, TCIOFLUSH) != 0) {
        ::close(fd);
        return -1;
    }
    return fd;
}

int PF_port_ReadBack(int fd, PfLineSettings& s) {
    termios t{};
    if (::tcgetattr(fd, &t) != 0) return -1;
    const speed_t code = cfgetospeed(&t);
    // Stays 0 when the output speed is not in the table.
    s.baud = 0;
    for (const Speed& sp : kSpeeds)
        if (sp.code == code) s.baud = sp.baud;
    switch (t.c_cflag & CSIZE) {
    case CS5: s.dataBits = 5; break;
    case CS6: s.dataBits = 6; break;
    case CS7: s.dataBits = 7; break;
    default: s.dataBits = 8; break;
    }
    s.stopBits = (t.c_cflag & CSTOPB) ? 2 : 1;
    // PARENB is tested first, since PARODD and CMSPAR mean nothing while parity is off.
    if (!(t.c_cflag & PARENB)) s.parity = 'n';
    else if (t.c_cflag & CMSPAR) s.parity = (t.c_cflag & PARODD) ? 'm' : 's';
    else s.parity = (t.c_cflag & PARODD) ? 'o' : 'e';
    s.flow = (t.c_cflag & CRTSCTS) ? 'p' : (t.c_iflag & IXON) ? 'x' : 0;
    return 0;
}

int PF_port_OpenExisting(const char* native) {
    if (!native || !*native) return -1;
    return ::open(native, O_RDWR | O_NOCTTY | O_CLOEXEC);
}

int PF_port_Read(int fd, void* buffer, std::size_t n, int timeoutMs, int intervalMs) {
    if (fd < 0 || (!buffer && n > 0)) return -1;
    auto* out = static_cast<unsigned char*>(buffer);
    std::size_t got = 0;
    while (got < n) {
        pollfd p{fd, POLLIN, 0};
        // The longer wait applies only until the first byte. If 10 bytes are asked for and 3
        // arrive before silence, the first poll waits up to timeoutMs, the next up to intervalMs,
        // and 3 is returned.
        const int r = ::poll(&p, 1, got == 0 ? timeoutMs : intervalMs);
        if (r < 0) {
            if (errno == EINTR) continue;
            return -1;
        }
        if (r == 0) break;
        const ssize_t k = ::read(fd, out + got, n - got);
        if (k < 0) {
            if (errno == EINTR || errno == EAGAIN) continue;
            // Bytes already received are handed over rather than lost to a later read error.
            return got > 0 ? static_cast<int>(got) : -1;
        }
        // A file at its end polls as readable yet reads 0 bytes, so without this the loop would
        // never finish.
        if (k == 0) break;
        got += static_cast<std::size_t>(k);
    }
    return static_cast<int>(got);
}

int PF_port_WriteOnce(int fd, const void* data, std::size_t n) {
    if (fd < 0 || (!data && n > 0)) return -1;
    for (;;) {
        const ssize_t w = ::write(fd, data, n);
        // The count may be smaller than n; sending the rest is left to the caller.
        if (w >= 0) return static_cast<int>(w);
        // An interrupted write that returns -1 has transferred nothing, so repeating it sends no
        // byte twice.
        if (errno != EINTR) return -1;
    }
}

// Fails on a descriptor that is not a terminal, such as a plain file from PF_port_OpenExisting.
int PF_port_Purge(int fd) { return ::tcflush(fd, TCIOFLUSH) == 0 ? 0 : -1; }

int PF_port_Close(int fd) { return fd >= 0 && ::close(fd) == 0 ? 0 : -1; }
