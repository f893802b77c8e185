#pragma once

#include <cstdint>
#include <functional>
#include <ostream>
#include <vector>

#include "card/port_io.h"

// One port access as the ports saw it.
struct PortAccess {
    enum class Kind : std::uint8_t { in, out };
    Kind kind;
    std::uint16_t port;
    std::uint8_t value;
    friend bool operator==(const PortAccess&, const PortAccess&) = default;
};

inline PortAccess out(std::uint16_t port, std::uint8_t value) {
    return {PortAccess::Kind::out, port, value};
}
inline PortAccess in(std::uint16_t port, std::uint8_t value) {
    return {PortAccess::Kind::in, port, value};
}

inline std::ostream& operator<<(std::ostream& stream, const PortAccess& access) {
    return stream << (access.kind == PortAccess::Kind::in ? "in " : "out ") << access.port << ' '
                  << int(access.value);
}

// Builds an expected trace: accesses appended one after another, reads by the count.
class Trace {
  public:
    Trace& operator<<(const PortAccess& access) {
        accesses_.push_back(access);
        return *this;
    }
    Trace& repeat(int times, const PortAccess& access) {
        accesses_.insert(accesses_.end(), static_cast<std::size_t>(times), access);
        return *this;
    }
    const std::vector<PortAccess>& accesses() const { return accesses_; }

  private:
    std::vector<PortAccess> accesses_;
};

// Records every access on its way to the ports behind it. after_access runs once an access
// is recorded, with the number of accesses so far, so a test can act in the middle of a
// cycle (press a key, for one).
class RecordingPorts final : public card::PortIo {
  public:
    explicit RecordingPorts(card::PortIo& ports) : ports_(ports) {}

    std::uint8_t in(std::uint16_t port) override {
        const std::uint8_t value = ports_.in(port);
        record({PortAccess::Kind::in, port, value});
        return value;
    }
    void out(std::uint16_t port, std::uint8_t value) override {
        ports_.out(port, value);
        record({PortAccess::Kind::out, port, value});
    }

    const std::vector<PortAccess>& accesses() const { return accesses_; }
    void forget() { accesses_.clear(); }
    std::function<void(std::size_t)> after_access;

  private:
    void record(const PortAccess& access) {
        accesses_.push_back(access);
        if (after_access) {
            after_access(accesses_.size());
        }
    }

    card::PortIo& ports_;
    std::vector<PortAccess> accesses_;
};
