// bench/tools/io_limit.cpp — what a plot process cannot do faster than: `kv_io_limit
// FILE OUT BYTES` reads FILE whole (the stored drawing) and writes BYTES
// bytes (the size of the plot's output) to the new file OUT, as one process
// does with no other work. The figure bench/limits.sh puts beside a plot.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <vector>

int main(int argc, char** argv) {
    if (argc != 4) {
        std::fprintf(stderr, "usage: kv_io_limit FILE OUT BYTES\n");
        return 2;
    }
    const int in = ::open(argv[1], O_RDONLY | O_CLOEXEC);
    struct stat st {};
    if (in < 0 || ::fstat(in, &st) != 0) {
        std::fprintf(stderr, "kv_io_limit: %s cannot be read\n", argv[1]);
        return 1;
    }
    std::vector<char> data(static_cast<std::size_t>(st.st_size));
    std::size_t got = 0;
    while (got < data.size()) {
        const ssize_t n = ::read(in, data.data() + got, data.size() - got);
        if (n <= 0) break;
        got += static_cast<std::size_t>(n);
    }
    ::close(in);
    const std::size_t bytes = std::strtoul(argv[3], nullptr, 10);
    // The output's bytes from what was read (a plot writes what it made of it).
    std::vector<char> out(bytes);
    for (std::size_t i = 0; i < bytes; ++i) out[i] = data.empty() ? 0 : data[i % data.size()];
    const int o = ::open(argv[2], O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    if (o < 0) {
        std::fprintf(stderr, "kv_io_limit: %s cannot be made\n", argv[2]);
        return 1;
    }
    std::size_t put = 0;
    while (put < out.size()) {
        const ssize_t n = ::write(o, out.data() + put, out.size() - put);
        if (n <= 0) break;
        put += static_cast<std::size_t>(n);
    }
    ::close(o);
    return got == data.size() && put == out.size() ? 0 : 1;
}
