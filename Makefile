# Thin wrapper over the CMake presets: `make run` and `make test` do all the set-up.
.PHONY: deps deps-program deps-package program build run test check test-plain test-sanitize build-clang \
        test-clang tidy vm-test format format-check bench package fuzz fuzz-build fuzz-coverage clean \
        cross-arm64 cross-armhf test-arm64 test-armhf

# The recipes' pipes fail when any of their commands does.
SHELL := /bin/bash
.SHELLFLAGS := -o pipefail -c

# The product code: the layer libraries and main.cpp (clang-tidy checks these).
product_folders := app card console sim terminal cli host
product_sources = $(shell git ls-files $(foreach f,$(product_folders),'$(f)/*.cpp') main.cpp)

# Tests run at once: one per core this make may use.
TEST_JOBS ?= $(shell nproc)

# Seconds each fuzz target runs in `make fuzz` (and in `make test`, TEST_FUZZ_SECONDS).
FUZZ_SECONDS ?= 60
TEST_FUZZ_SECONDS ?= 25

# The missing Debian packages (.ci/install-deps): what building and running the program needs,
# and for everything else also the test tools.
deps-program:
	@.ci/install-deps program

deps-package:
	@.ci/install-deps package

deps:
	@.ci/install-deps tests

# Only the program, which needs none of the test tools.
program: deps-program
	cmake --preset default >/dev/null
	cmake --build --preset default --target weichentest

# The program, its tests and the manual page.
build: deps
	cmake --preset default >/dev/null
	cmake --build --preset default

run: program
	./build/weichentest --simulate

test-plain: build
	ctest --preset default --parallel $(TEST_JOBS)

test-sanitize: deps
	cmake --preset sanitize >/dev/null
	cmake --build --preset sanitize
	ctest --preset sanitize --parallel $(TEST_JOBS)

# The program built with clang, warnings as errors.
build-clang: deps
	cmake --preset clang >/dev/null
	cmake --build --preset clang --target weichentest

# The whole suite built with clang and run (CI runs it beside `make test`).
test-clang: deps
	cmake --preset clang >/dev/null
	cmake --build --preset clang
	ctest --preset clang --parallel $(TEST_JOBS)

# The program and the whole suite cross-built for 64-bit and 32-bit ARM (Debian arm64 and
# armhf, in build-arm64/ and build-armhf/) against a root of that architecture's packages
# (tests/cross/fetch-sysroot), warnings as errors; the tests run through qemu-user. The two
# may run side by side.
cross-arm64 cross-armhf: cross-%: deps
	tests/cross/fetch-sysroot $* build-$*/sysroot
	cmake --preset $* >/dev/null
	cmake --build --preset $*

test-arm64 test-armhf: test-%: cross-%
	ctest --preset $* --parallel $(TEST_JOBS)

# clang-tidy (.clang-tidy) over the product code, with the clang build's compile commands;
# any finding fails. Each file's findings are shown together, without the count of those
# left out (in the standard library's headers).
tidy_headers = ^$(CURDIR)/($(subst $() ,|,$(product_folders)))/
tidy: deps
	cmake --preset clang >/dev/null
	@echo "clang-tidy: $(words $(product_sources)) files"
	@printf '%s\n' $(product_sources) | xargs -P "$$(nproc)" -n 1 sh -c \
	    'out=$$(clang-tidy-14 -p build-clang --quiet --header-filter="$$0" "$$1" 2>&1); \
	     status=$$?; \
	     printf "%s\n" "$$out" | sed -E "/^([0-9]+ (warning|error)s?( and [0-9]+ errors?)? generated\.)?$$/d"; \
	     exit $$status' '$(tidy_headers)'

# Every test: the suite with GCC, under the sanitizers and with clang, static analysis, the
# suite built for ARM and run through qemu-user, each fuzz target for a short while, and
# the real port backends in virtual machines.
test: check test-clang test-arm64 test-armhf
	$(MAKE) fuzz FUZZ_SECONDS=$(TEST_FUZZ_SECONDS)
	$(MAKE) vm-test

# The quicker round while working: formatting, the suite with GCC and under the sanitizers,
# the program with clang, static analysis.
check: format-check test-plain test-sanitize build-clang tidy

# The real port backends on Debian's kernels in qemu (tests/vm/run), the ARM builds' among
# them.
vm-test: build cross-arm64 cross-armhf
	tests/vm/run

format:
	clang-format -i $$(git ls-files --cached --others --exclude-standard '*.cpp' '*.h')

# Every C++ file as `make format` would leave it (.clang-format); shows where each one that is
# not differs, and fails.
format-check: deps
	@files=$$(git ls-files --cached --others --exclude-standard '*.cpp' '*.h'); \
	clang-format --dry-run --Werror $$files && echo "format-check: $$(wc -w <<<"$$files") files formatted"

bench:
	@.ci/install-deps bench
	cmake --preset bench >/dev/null
	cmake --build --preset bench
	./build-bench/bench/weichen_bench
	./build-bench/bench/weichen_latency ./build-bench/weichentest 10
	./build-bench/bench/weichen_enter_syscalls ./build-bench/weichentest 10
	./build-bench/bench/weichen_session_bytes ./build-bench/weichentest

# build/weichentest_<version>_<architecture>.deb, from what the package holds only (no test
# is built); the same commit gives the same bytes (cmake/package.cmake), packed under the
# umask of a system install.
package: deps-package
	cmake --preset default >/dev/null
	cmake --build --preset default --target package_contents
	umask 022 && cpack --preset default

fuzz-build: deps
	cmake --preset fuzz >/dev/null
	cmake --build --preset fuzz

# Every fuzz target for FUZZ_SECONDS, all at once; prints each one's executions per second.
fuzz: fuzz-build
	fuzz/run-fuzzers build-fuzz $(FUZZ_SECONDS)

# Line and branch coverage of each input surface's files by its corpus (after `make fuzz`).
fuzz-coverage: deps
	cmake --preset fuzz-coverage >/dev/null
	cmake --build --preset fuzz-coverage
	fuzz/coverage-report build-fuzz-coverage build-fuzz

clean:
	rm -rf build build-sanitize build-clang build-bench build-fuzz build-fuzz-coverage build-vm \
	    build-arm64 build-armhf
