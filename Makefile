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

# ---- the browser build (emscripten): the page in build/web/, the node game in build/web/node/ ----
# Needs scripts/install-web-deps (the libraries for wasm, in build/web-deps/) and web/ (the page).
WEB_DEPS ?= build/web-deps
WEB_ENV := NODE_PATH=/usr/share/nodejs
WEB_CMAKE = $(WEB_ENV) emcmake cmake -S . $(GENERATOR) -DCMAKE_BUILD_TYPE=Release \
	-DTOSSBALL_WEB_DEPS=$(abspath $(WEB_DEPS)) $(CI_FLAGS)

.PHONY: web web-node-test web-frame-bench

web:
	TOSSBALL_WEB_DEPS=$(WEB_DEPS) bash scripts/install-web-deps
	$(WEB_CMAKE) -B build/web-build
	$(WEB_ENV) cmake --build build/web-build -j $(JOBS) --target tossball
	$(WEB_CMAKE) -B build/web-node -DTOSSBALL_WEB_NODE=ON
	$(WEB_ENV) cmake --build build/web-node -j $(JOBS)
	python3 scripts/web-finish build/web

# The game's own frame in wasm (the node build) against this machine's native build, same scene.
web-frame-bench: build
	cmake --build build/release -j $(JOBS) --target bench_wasm_vs_native
	./build/release/bench/bench_wasm_vs_native --against build/web/node/bench_wasm_vs_native.js

# The node build's test suites (tests/CMakeLists.txt says which run there, and why the rest do
# not), then replays recorded by the desktop game verified by the node game and back.
web-node-test: build
	@test -f build/web/node/tossball.js || { echo "web-node-test: no build/web/node/tossball.js: run make web first"; exit 1; }
	cd build/web-node && ctest --output-on-failure -j $(JOBS) $(if $(T),-R '$(T)',)
	bash scripts/web-replays build/release/tossball build/web/node/tossball.js

# ---- the browser build's page, its server and its tests (see "Play in a browser" in README.md) ----
WEB_DIR ?= build/web
WEB_PORT ?= 8080

.PHONY: web-serve web-test web-browser-test web-bench

# Serves build/web on 127.0.0.1 with the right MIME types (application/wasm ...).
web-serve:
	python3 scripts/web-serve --dir $(WEB_DIR) --port $(WEB_PORT)

tests/web/node_modules/.package-lock.json: tests/web/package-lock.json
	cd tests/web && PUPPETEER_SKIP_DOWNLOAD=1 npm ci --ignore-scripts --no-audit --no-fund

# The node build's test suites and replays (web-node-test), then the browser test.
web-test: tests/web/node_modules/.package-lock.json
	@test -f $(WEB_DIR)/tossball.wasm || { echo "web-test: no $(WEB_DIR)/tossball.wasm: run make web first"; exit 1; }
	$(MAKE) web-node-test
	node tests/web/web_test.js --dir $(WEB_DIR)

web-browser-test: tests/web/node_modules/.package-lock.json
	node tests/web/web_test.js --dir $(WEB_DIR)

# Download size, first frame and frame rates of the page in headless Chromium.
web-bench: tests/web/node_modules/.package-lock.json
	node bench/web_bench.js --dir $(WEB_DIR)
