# Thin wrapper over the CMake presets: `make run` and `make test` do all the set-up.
.PHONY: deps build run test test-plain test-sanitize vm-test format format-check bench clean

deps:
	@.ci/install-deps

build: deps
	cmake --preset default >/dev/null
	cmake --build --preset default

run: build
	./build/weichentest --simulate

test-plain: build
	ctest --preset default

test-sanitize: deps
	cmake --preset sanitize >/dev/null
	cmake --build --preset sanitize
	ctest --preset sanitize

format-check: deps
	@files=$$(git ls-files '*.cpp' '*.h'); \
	clang-format --dry-run --Werror $$files

test: format-check test-plain test-sanitize

# The real port backends on Debian's kernel in qemu (tests/vm/run).
vm-test: build
	tests/vm/run

format:
	clang-format -i $$(git ls-files '*.cpp' '*.h')

bench: deps
	cmake --preset bench >/dev/null
	cmake --build --preset bench
	./build-bench/bench/weichen_bench
	./build-bench/bench/weichen_latency ./build-bench/weichentest 10

clean:
	rm -rf build build-sanitize build-bench build-vm
