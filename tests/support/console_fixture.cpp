/*
 * Builds a console over pointers to the fixture's own fakes, so the fakes must live as long as the
 * console does.
 */
#include "support/console_fixture.h"

namespace support {

ConsoleFixture::ConsoleFixture(std::initializer_list<Step> script, StreamSetup setup)
    : events(script),
      console(console::ConsoleHost{
          .presenter = &presenter, .streams = &streams, .printer = &printer, .events = &events}) {
    streams.input_console = setup.input_is_console;
    streams.output_console = setup.output_is_console;
}

}  // namespace support
