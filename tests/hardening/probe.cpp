// A small program for the hardening checks: a local buffer, which the stack protector
// guards, filled by library calls that fortify checks: GCC checks the formatted print,
// clang (which the C library does not give the checked print functions in C++) the copy of
// a length known only at run time.

#include <algorithm>
#include <cstddef>
#include <cstdio>
#include <cstring>

int main(int argc, char** argv) {
    char line[32];
    const std::size_t length = std::min(std::strlen(argv[0]), sizeof line - 1);
    std::memcpy(line, argv[0], length);
    line[length] = '\0';
    std::puts(line);
    std::snprintf(line, sizeof line, "%d %s", argc, argv[0]);
    std::puts(line);
    return 0;
}
