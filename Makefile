# Two entry points (see README.md):
#   make demo   build the two executables and run the bundled demo application
#   make test   build and pass the tests (plain and sanitizer builds, warnings as errors)
JOBS ?= $(shell nproc)
ARGS ?=

.PHONY: demo test build bench clean

# Only what the demo runs: the runtime library, vendalo and vendalo-tool.
build:
	@scripts/deps.sh
	cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
	cmake --build build -j $(JOBS) --target vendalo vendalo-tool

# The demo device is made afresh under build/demo-root; see scripts/demo.sh.
demo: build
	@scripts/demo.sh $(ARGS)

test:
	@scripts/deps.sh --test
	cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVENDALO_WERROR=ON >/dev/null
	cmake --build build -j $(JOBS)
	cd build && ctest --output-on-failure --no-tests=error -j $(JOBS)
	cmake -S . -B build-asan -G Ninja -DCMAKE_BUILD_TYPE=Debug -DVENDALO_SANITIZE=ON -DVENDALO_WERROR=ON >/dev/null
	cmake --build build-asan -j $(JOBS)
	cd build-asan && ctest --output-on-failure --no-tests=error -j $(JOBS)

bench:
	@scripts/deps.sh --bench
	cmake -S . -B build-bench -G Ninja -DCMAKE_BUILD_TYPE=Release -DVENDALO_BENCH=ON -DVENDALO_TESTS=OFF >/dev/null
	cmake --build build-bench -j $(JOBS)

clean:
	rm -rf build build-asan build-bench
