# Tossball: the two set-up commands (make play, make test) and the helpers around them.
# Each kind of build has its own folder, so switching between them rebuilds nothing.
JOBS ?= $(shell nproc 2>/dev/null || echo 2)
GENERATOR := $(shell command -v ninja >/dev/null 2>&1 && echo "-G Ninja")
CI_FLAGS := $(if $(CI),-DTOSSBALL_WERROR=ON,)
ARGS ?=

.PHONY: play test bench build deps fuzz format clean format-check test-clang release tsan names ci

deps:
	@bash scripts/install-deps

build/release/CMakeCache.txt:
	cmake -S . -B build/release $(GENERATOR) -DCMAKE_BUILD_TYPE=Release -DTOSSBALL_TESTS=OFF -DTOSSBALL_BENCH=ON $(CI_FLAGS)

build: deps build/release/CMakeCache.txt
	cmake --build build/release -j $(JOBS) --target tossball

play: build
	./build/release/tossball $(ARGS)

build/test/CMakeCache.txt:
	cmake -S . -B build/test $(GENERATOR) -DCMAKE_BUILD_TYPE=Debug -DTOSSBALL_SANITIZE=ON -DTOSSBALL_BENCH=ON $(CI_FLAGS)

test: deps build/test/CMakeCache.txt
	cmake --build build/test -j $(JOBS)
	cd build/test && ASAN_OPTIONS=detect_leaks=1:abort_on_error=0 UBSAN_OPTIONS=print_stacktrace=1 \
		ctest --output-on-failure -j $(JOBS) $(if $(T),-R '$(T)',)

# Without a display the window benchmarks run on a virtual one (xvfb-run), whose search for a free
# display number starts at one of this shell's own. On a busy machine (other runs with displays of
# their own) a virtual display has refused a benchmark's window, at its start or midway: such a
# run goes again on another display, up to three times. A benchmark that fails, or that reports
# an error (Google Benchmark prints ERROR OCCURRED and still exits 0), fails the target.
NO_DISPLAY := $(if $(DISPLAY)$(WAYLAND_DISPLAY),,yes)
bench: SHELL := /bin/bash
bench: deps build/release/CMakeCache.txt
	cmake --build build/release -j $(JOBS)
	@set -o pipefail; out=build/release/bench-output.txt; \
	for b in build/release/bench/bench_*; do \
		for attempt in 0 1 2; do \
			echo "== $$b"; \
			if [ -n "$(NO_DISPLAY)" ]; then \
				xvfb-run -a -n $$((100 + ($$$$ + attempt * 277) % 800)) -s "-screen 0 1280x1024x24" \
					$$b --benchmark_min_time=0.2 2>&1 | tee $$out || exit 1; \
			else \
				$$b --benchmark_min_time=0.2 2>&1 | tee $$out || exit 1; \
			fi; \
			[ -n "$(NO_DISPLAY)" ] && grep -q "no display answered" $$out || break; \
			echo "make bench: the virtual display refused $$b; again on another"; \
		done; \
		if grep -q "ERROR OCCURRED" $$out; then echo "make bench: $$b reported an error"; exit 1; fi; \
	done

fuzz: deps
	cmake -S . -B build/fuzz $(GENERATOR) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_CXX_COMPILER=clang++ \
		-DTOSSBALL_FUZZ=ON -DTOSSBALL_TESTS=OFF -DTOSSBALL_DESKTOP=OFF $(CI_FLAGS)
	cmake --build build/fuzz -j $(JOBS) --target fuzz_save_reader

format:
	clang-format -i $$(git ls-files --cached --others --exclude-standard '*.cpp' '*.h')

# The checks CI runs besides `make test` (see .ci/run); each has its own build folder.
format-check:
	@bash scripts/check-format

build/clang/CMakeCache.txt:
	cmake -S . -B build/clang $(GENERATOR) -DCMAKE_BUILD_TYPE=Debug -DCMAKE_CXX_COMPILER=clang++ $(CI_FLAGS)

test-clang: deps build/clang/CMakeCache.txt
	cmake --build build/clang -j $(JOBS)
	cd build/clang && ctest --output-on-failure -j $(JOBS) $(if $(T),-R '$(T)',)

# The Release build with the benchmarks (built, not run) and the fuzz target.
release: deps build/release/CMakeCache.txt fuzz
	cmake --build build/release -j $(JOBS)

build/tsan/CMakeCache.txt:
	cmake -S . -B build/tsan $(GENERATOR) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTOSSBALL_TSAN=ON \
		-DTOSSBALL_DESKTOP=OFF $(CI_FLAGS)

# The engine's tests under ThreadSanitizer (the ad network raises its events from its own thread).
tsan: deps build/tsan/CMakeCache.txt
	cmake --build build/tsan -j $(JOBS) --target tests_platform
	TSAN_OPTIONS=halt_on_error=1:second_deadlock_stack=1 ./build/tsan/tests/tests_platform

names:
	@python3 scripts/names.py > docs/NAMES.md

ci:
	bash .ci/run

clean:
	rm -rf build
