#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace host {

// Where the kernel shows its lockdown: the levels it knows, the one in force in brackets
// ("none [integrity] confidentiality"). Debian's kernel locks itself down when the PC boots
// with Secure Boot; then even root is refused the I/O ports and /dev/port.
inline constexpr const char* kernel_lockdown_path = "/sys/kernel/security/lockdown";

// The lockdown level in force that the file's contents show ("integrity",
// "confidentiality"); nullopt for "none", and for contents that show no level in brackets.
std::optional<std::string> lockdown_in_force(std::string_view contents);

// The lockdown level in force, read from `path`; nullopt where it is none, and where the
// file cannot be read (a kernel without lockdown, securityfs not mounted).
std::optional<std::string> kernel_lockdown(const std::string& path = kernel_lockdown_path);

}  // namespace host
