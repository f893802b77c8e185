// A small program for the hardening checks: a local buffer, which the stack protector
// guards, filled by a library call that fortify checks.

#include <cstdio>

int main(int argc, char** argv) {
    char line[32];
    std::snprintf(line, sizeof line, "%d %s", argc, argv[0]);
    std::puts(line);
    return 0;
}
