#pragma once

#include <unistd.h>

#include <array>
#include <fstream>
#include <string>
#include <string_view>
#include <vector>

#include "support/test_locations.h"

// The ARM builds' tests run on this machine through qemu-user, which cannot start a program
// of the other architecture by itself: the tests start every program of that architecture
// (the program, their drivers) through the same emulator; this machine's own programs
// (/bin/sh) they start as they are. emulator_command, given only in such a build, is the
// emulator's command. The same tests also run on an ARM machine's own kernel (make
// vm-test), which has no emulator: there they run as they are.
namespace test_support {

inline bool under_emulator() {
    static const bool emulated =
        !emulator_command.empty() && ::access(emulator_command.front(), X_OK) == 0;
    return emulated;
}

// Why a case that needs the kernel's answer to an ioctl the device does not know skips
// under qemu-user: it runs on the real kernel in the virtual machine (make vm-test).
inline constexpr std::string_view unknown_ioctl_skip =
    "qemu-user answers an ioctl it does not know with ENOSYS, where the kernel gives ENOTTY; "
    "this runs on the real kernel in make vm-test";

// The machine an ELF file is built for (its header's e_machine), or 0 for another file.
inline unsigned elf_machine(const std::string& path) {
    constexpr std::string_view elf_magic =
        "\x7f"
        "ELF";
    std::array<char, 20> header{};
    std::ifstream file(path, std::ios::binary);
    if (!file.read(header.data(), header.size()) ||
        std::string_view(header.data(), elf_magic.size()) != elf_magic) {
        return 0;
    }
    // Little-endian, as every machine the builds are made for.
    return static_cast<unsigned char>(header[18]) |
           static_cast<unsigned>(static_cast<unsigned char>(header[19])) << 8U;
}

// `command` (a program's path and its arguments), behind the emulator when the program is
// of the tests' own architecture and they run emulated.
inline std::vector<std::string> emulated_command(std::vector<std::string> command) {
    // Under qemu-user the tests' own file is their binary, not the emulator.
    if (under_emulator() && !command.empty() &&
        elf_machine(command.front()) == elf_machine("/proc/self/exe")) {
        command.insert(command.begin(), emulator_command.begin(), emulator_command.end());
    }
    return command;
}

}  // namespace test_support
