// The plot list file reader on arbitrary file contents.
#include <unistd.h>

#include <cstdint>
#include <vector>

#include "plot/list.h"

// Writes the input to a fresh temporary file, has the list reader fill a new request and list from
// it, then removes the file.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    char name[] = "/tmp/fuzz_plotlist.XXXXXX";
    const int fd = ::mkstemp(name);
    if (fd < 0) return 0;
    std::size_t done = 0;
    while (done < size) {
        const ssize_t n = ::write(fd, data + done, size - done);
        // A failed write ends the copy; the shortened file is still read.
        if (n <= 0) break;
        done += static_cast<std::size_t>(n);
    }
    ::close(fd);
    PlotRequest request;
    std::vector<PlotListNode> list;
    PLT_dev_ReadListFile(name, request, list);
    ::unlink(name);
    return 0;
}
