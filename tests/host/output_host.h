#pragma once

// The host the printer and the trace wait on in a test: the signals and the event loop,
// without a terminal.

#include <chrono>
#include <string>

#include "card/port_io.h"
#include "host/ports/port_trace.h"
#include "host/process/event_wait.h"
#include "host/process/signal_bridge.h"

struct OutputHost {
    host::SignalBridge signals;
    host::EventWait loop{&signals};

    // A trace on `path`, opened as the program opens it.
    host::PortTrace trace(card::PortIo& ports, const std::string& path,
                          std::chrono::nanoseconds patience = host::trace_patience) {
        return host::PortTrace(ports, path, host::open_trace_file(path), loop, patience);
    }
};
