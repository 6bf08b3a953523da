// The device-definition reader on arbitrary file contents: the bytes become a
// definition file that is read with the shipped catalogue, written back and
// read again.
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "plot/dev.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    char name[] = "/tmp/fuzz_plotdev.XXXXXX";
    const int fd = ::mkstemp(name);
    if (fd < 0) return 0;
    std::size_t done = 0;
    while (done < size) {
        const ssize_t n = ::write(fd, data + done, size - done);
        if (n <= 0) break;
        done += static_cast<std::size_t>(n);
    }
    ::close(fd);
    if (DevicePtr d = PLT_dev_Create(name)) {
        d->methods.setColour(d.get(), 300, 1, 2, 3);
        d->methods.selectPen(d.get(), 999);
        if (std::FILE* f = std::fopen(name, "w")) {
            PLT_dev_WriteDefinition(f, "fuzz", d.get());
            std::fclose(f);
            DevicePtr again = PLT_dev_Create(name);
        }
        DevicePtr probe = PLT_dev_Create(nullptr);
        probe->definitionPath = name;
        PLT_dev_ProbeDefinition(probe.get());
    }
    ::unlink(name);
    return 0;
}
