# Thin wrapper over the CMake presets: `make run` and `make test` do all the set-up.
.PHONY: deps deps-program deps-package program build run test check test-plain test-sanitize build-clang \
        build-clang-suite test-clang test-clang-program tidy vm-test format format-check bench package \
        fuzz fuzz-build fuzz-coverage clean cross-arm64 cross-armhf test-arm64 test-armhf

# The recipes' pipes fail when any of their commands does.
SHELL := /bin/bash
.SHELLFLAGS := -o pipefail -c

# The product code: the layer libraries and main.cpp (clang-tidy checks these).
product_folders := app card console sim terminal cli host
product_sources = $(shell git ls-files $(foreach f,$(product_folders),'$(f)/*.cpp') main.cpp)

# Tests run at once: two per core this make may use, as they mostly wait (with four, some
# of the timing tests under qemu-user failed now and then on a loaded machine).
TEST_JOBS ?= $(shell echo $$((2 * $$(nproc))))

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

# The whole suite built with clang, under AddressSanitizer and UndefinedBehaviorSanitizer
# (build-clang/, where the fuzz targets are built too), and run.
build-clang-suite: deps
	cmake --preset clang >/dev/null
	cmake --build --preset clang

test-clang: build-clang-suite
	ctest --preset clang --parallel $(TEST_JOBS)

test-sanitize: test-clang

# The program alone built with clang, warnings as errors (build-clang-program/).
build-clang: deps
	cmake --preset clang-program >/dev/null
	cmake --build --preset clang-program

# That program's hardening and package checked.
test-clang-program: build-clang
	ctest --preset clang-program --parallel $(TEST_JOBS)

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

# clang-tidy (.clang-tidy) over the product code, with the clang program's compile commands;
# any finding fails. A file that passed is checked again only once it, a header it
# includes, its flags, the configuration or clang-tidy changed (tests/tidy/run).
tidy_headers = ^$(CURDIR)/($(subst $() ,|,$(product_folders)))/
tidy: deps
	cmake --preset clang-program >/dev/null
	@tests/tidy/run build-clang-program '$(tidy_headers)' $(product_sources)

# Every test: the suite with GCC and with clang under the sanitizers, the program with
# clang, static analysis, the suite built for ARM and run through qemu-user, each fuzz
# target for a short while, and the real port backends in virtual machines. Each phase
# starts once what it needs is built, beside the others (tests/run-phases); at the end, the
# time of each.
test: deps
	TEST_JOBS=$(TEST_JOBS) TEST_FUZZ_SECONDS=$(TEST_FUZZ_SECONDS) tests/run-phases

# The quicker round while working: formatting, the suite with GCC and with clang under the
# sanitizers, the program with clang and its checks, static analysis.
check: format-check test-plain test-clang test-clang-program tidy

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

# The fuzz targets, in the clang tree (build-clang/fuzz/).
fuzz-build: deps
	cmake --preset clang >/dev/null
	cmake --build --preset clang --target fuzz_targets

# Every fuzz target for FUZZ_SECONDS, all at once; prints each one's executions per second.
fuzz: fuzz-build
	fuzz/run-fuzzers build-clang $(FUZZ_SECONDS)

# Line and branch coverage of each input surface's files by its corpus (after `make fuzz`).
fuzz-coverage: deps
	cmake --preset fuzz-coverage >/dev/null
	cmake --build --preset fuzz-coverage
	fuzz/coverage-report build-fuzz-coverage build-clang

clean:
	rm -rf build build-clang build-clang-program build-bench build-fuzz-coverage build-vm \
	    build-arm64 build-armhf build-logs
