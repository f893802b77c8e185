#pragma once

#include <span>

// Where the tests find what lies outside their binary, as the build tree knows it (it makes
// the definitions, in its test_locations.cpp): kept out of every other file's compile, so
// that those compile the same in every clone and the compiler cache can share them.
namespace test_support {

// The checkout the tests were built from, whose files some of them read.
extern const char source_dir[];

// The emulator's command and its arguments in a cross build, whose tests run through
// qemu-user; empty where the tests run on their own machine.
extern const std::span<const char* const> emulator_command;

}  // namespace test_support
