#include "host/plain_command_host.h"

#include <cstring>

namespace host {

namespace {

constexpr int standard_output = 1;

}  // namespace

Writer::Result PlainCommandHost::write_to(int fd, std::string_view bytes) {
    return writer_.write(fd, bytes, GiveWay::to_nothing);
}

void PlainCommandHost::Streams::write_output(std::string_view bytes) {
    // A closed pipe or a full disk: the output has nowhere to go, and the run goes on.
    host_.write_to(standard_output, bytes);
}

std::optional<std::string> write_standard_output(std::string_view text) {
    PlainCommandHost plain;
    const Writer::Result result = plain.write_to(standard_output, text);
    if (result.end != Writer::End::all_written) {
        return std::string(std::strerror(result.error));
    }
    return std::nullopt;
}

}  // namespace host
