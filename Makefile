# The two commands of the README:
#   make run    the application (a window when a display exists, else the headless tour)
#   make test   build everything and pass every test (plain and sanitizer builds)
JOBS ?= $(shell nproc)
BUILD ?= build
ASAN_BUILD ?= build-asan
FUZZ_BUILD ?= build-fuzz
FUZZ_SECONDS ?= 120
SOAK_ROUNDS ?= 8
SOAK_ACTIONS ?= 3000
SHOTS ?= out/tour-shots

.PHONY: run test deps build build-asan soak fuzz unit bench measure tour format clean contact-sheet

deps:
	@bash scripts/install-deps.sh

build: deps
	@cmake -S . -B $(BUILD) -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
	@cmake --build $(BUILD) -j $(JOBS)

build-asan: deps
	@cmake -S . -B $(ASAN_BUILD) -G Ninja -DCMAKE_BUILD_TYPE=Debug -DTT_SANITIZE=ON -DTT_BENCH=OFF >/dev/null
	@cmake --build $(ASAN_BUILD) -j $(JOBS)

run: build
	@if [ -n "$$DISPLAY$$WAYLAND_DISPLAY" ]; then \
	  $(BUILD)/tapatune; \
	else \
	  echo "no display: running the headless tour (screenshots in $(SHOTS))"; \
	  mkdir -p $(SHOTS); \
	  $(BUILD)/tapatune --headless --script content/tour.scn --events-out - --shots $(SHOTS) \
	    --data-dir out/tour-data --fresh-data; \
	fi

test: build build-asan
	@cd $(BUILD) && ctest --output-on-failure -j $(JOBS)
	@cd $(ASAN_BUILD) && ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1 ctest --output-on-failure -j $(JOBS)

format:
	@python3 scripts/format-content.py content tests

bench: build
	@$(BUILD)/tt_bench --benchmark_min_time=0.2

# The window's start-up, memory and CPU figures (README, performance), under Xvfb.
measure: build
	@sh scripts/measure-window.sh $(BUILD)

clean:
	rm -rf $(BUILD) $(ASAN_BUILD) $(FUZZ_BUILD) out

# Every picture in content/art and content/activities/*/art at 96 px with its file name.
contact-sheet: build
	@mkdir -p out
	@$(BUILD)/tapatune --contact-sheet out/contact-sheet.png

# The monkey, longer, on the plain build: resident memory is printed after each scene and each
# round, and the run fails when it grew by more than a tenth from the second round to the last.
soak: build
	@bash scripts/soak.sh $(BUILD)/tapatune $(SOAK_ROUNDS) $(SOAK_ACTIONS)

# libFuzzer targets (clang) for the scenario parser and the content loader, each run for
# FUZZ_SECONDS; new inputs go to out/fuzz/, crash inputs to fuzz/crashes/ (make test replays them).
fuzz:
	@bash scripts/install-deps.sh --fuzz
	@CC=clang-16 CXX=clang++-16 cmake -S . -B $(FUZZ_BUILD) -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTT_FUZZ=ON -DTT_BENCH=OFF >/dev/null
	@cmake --build $(FUZZ_BUILD) -j $(JOBS) --target fuzz_scenario fuzz_content
	@mkdir -p out/fuzz/scenario out/fuzz/content
	$(FUZZ_BUILD)/fuzz_scenario -max_total_time=$(FUZZ_SECONDS) -timeout=10 -artifact_prefix=fuzz/crashes/scenario/ \
	  out/fuzz/scenario fuzz/corpus/scenario tests/scenarios
	$(FUZZ_BUILD)/fuzz_content -max_total_time=$(FUZZ_SECONDS) -timeout=10 -max_len=200000 -artifact_prefix=fuzz/crashes/content/ \
	  out/fuzz/content fuzz/corpus/content content/scenes
