# Two entry points (see README.md):
#   make demo   build and run the bundled demo application
#   make test   build and pass the tests (plain and sanitizer builds)
JOBS ?= $(shell nproc)
ARGS ?=

.PHONY: demo test build build-asan bench clean

build:
	@scripts/deps.sh
	@scripts/web-deps.sh
	cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
	cmake --build build -j $(JOBS)

build-asan:
	@scripts/deps.sh
	@scripts/web-deps.sh
	cmake -S . -B build-asan -G Ninja -DCMAKE_BUILD_TYPE=Debug -DVENDALO_SANITIZE=ON >/dev/null
	cmake --build build-asan -j $(JOBS)

demo: build
	@build/vendalo --root examples/vendalo $(ARGS); rc=$$?; \
	  echo "vendalo: the runtime ended with exit code $$rc"; exit $$rc

test: build build-asan
	cd build && ctest --output-on-failure -j $(JOBS)
	cd build-asan && ctest --output-on-failure -j $(JOBS)

bench:
	@scripts/deps.sh --bench
	@scripts/web-deps.sh
	cmake -S . -B build-bench -G Ninja -DCMAKE_BUILD_TYPE=Release -DVENDALO_BENCH=ON -DVENDALO_TESTS=OFF >/dev/null
	cmake --build build-bench -j $(JOBS)

clean:
	rm -rf build build-asan build-bench
