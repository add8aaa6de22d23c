# Thin wrappers around CMake; every target that builds installs the missing packages of its
# set first (scripts/install-deps): `make run` only what playing needs, and builds only the game.
JOBS ?= $(shell nproc)
BUILD ?= build/release
ASAN_BUILD ?= build/asan
FUZZ_BUILD ?= build/fuzz
FUZZ_SECONDS ?= 60
CMAKE_FLAGS ?=

.PHONY: all deps configure build run test bench asan fuzz docs format clean web serve-web web-test

all: build

deps:
	@scripts/install-deps test

configure: deps
	@cmake -S . -B $(BUILD) -G Ninja -DCMAKE_BUILD_TYPE=Release -DBIMBOP_TESTS=ON \
		-DBIMBOP_BENCH=ON $(CMAKE_FLAGS) >/dev/null

build: configure
	@cmake --build $(BUILD) -j $(JOBS)

run:
	@scripts/install-deps play
	@cmake -S . -B $(BUILD) -G Ninja -DCMAKE_BUILD_TYPE=Release -DBIMBOP_TESTS=OFF \
		-DBIMBOP_BENCH=OFF $(CMAKE_FLAGS) >/dev/null
	@cmake --build $(BUILD) -j $(JOBS) --target bimbop
	$(BUILD)/bimbop $(ARGS)

test: build
	@ctest --test-dir $(BUILD) --output-on-failure -j $(JOBS)

bench: configure
	@cmake --build $(BUILD) -j $(JOBS) --target benchmarks
	@for b in $(BUILD)/bench/bench_*; do echo "== $$b"; $$b; done

asan: deps
	@cmake -S . -B $(ASAN_BUILD) -G Ninja -DCMAKE_BUILD_TYPE=Debug -DBIMBOP_SANITIZE=ON $(CMAKE_FLAGS) >/dev/null
	@cmake --build $(ASAN_BUILD) -j $(JOBS)
	@ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1 \
		ctest --test-dir $(ASAN_BUILD) --output-on-failure -j $(JOBS)

# Each fuzz/<name>_fuzz.cpp runs for FUZZ_SECONDS, seeded from fuzz/corpus/<name>_fuzz/; new
# inputs go to the build's own corpus so that the repository's stays small.
fuzz:
	@scripts/install-deps fuzz
	@CXX=clang++ cmake -S . -B $(FUZZ_BUILD) -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
		-DBIMBOP_FUZZ=ON -DBIMBOP_TESTS=OFF -DBIMBOP_BENCH=OFF $(CMAKE_FLAGS) >/dev/null
	@cmake --build $(FUZZ_BUILD) -j $(JOBS) --target fuzzers
	@for source in fuzz/*_fuzz.cpp; do \
		name=$$(basename $$source .cpp); \
		mkdir -p $(FUZZ_BUILD)/corpus/$$name fuzz/corpus/$$name; \
		echo "== $$name ($(FUZZ_SECONDS) s)"; \
		$(FUZZ_BUILD)/fuzz/$$name -max_total_time=$(FUZZ_SECONDS) -print_final_stats=1 \
			-artifact_prefix=$(FUZZ_BUILD)/ $(FUZZ_BUILD)/corpus/$$name fuzz/corpus/$$name \
			|| exit 1; \
	done

# The API reference of the installed libraries; an undocumented public member fails it.
docs:
	@scripts/install-deps docs
	@$(MAKE) --no-print-directory configure
	@cmake --build $(BUILD) --target docs

# The browser build into build/web (docs/web.md): its libraries come from Debian's source
# packages, built once per version outside the clone (scripts/web-deps).
web:
	@scripts/install-deps web
	@JOBS=$(JOBS) scripts/build-web

# Serves build/web on loopback: make serve-web PORT=8080.
serve-web:
	@scripts/serve-web --port $(or $(PORT),8080)

# Plays the built page in headless Chromium at phone size (tests/web).
web-test:
	@scripts/install-deps web
	@cd tests/web && npm ci --no-audit --no-fund --loglevel=error
	@node tests/web/web_test.mjs

format:
	@git ls-files '*.h' '*.cpp' | xargs clang-format -i

clean:
	rm -rf build
