# The two commands of the README: `make run` and `make test`. Everything else is a helper.
# `make web` builds the browser page into build-web/, `make run-web` serves it on localhost.
BUILD      ?= build
WEB_BUILD  ?= build-web
BUILD_TYPE ?= Release
JOBS       ?= $(shell nproc)
CMAKE_ARGS ?=

.PHONY: setup configure build run test bench test-sanitize fuzz clean web run-web

setup:
	@bash scripts/setup.sh

configure: setup
	@cmake -S . -B $(BUILD) -G Ninja -DCMAKE_BUILD_TYPE=$(BUILD_TYPE) $(CMAKE_ARGS) > /dev/null

build: configure
	@cmake --build $(BUILD) -j $(JOBS)

run: build
	@bash scripts/run.sh $(BUILD)

# The browser test needs the page; where emscripten or Chromium are missing it is skipped.
test: build
	@JOBS=$(JOBS) bash scripts/web-build.sh $(BUILD) $(WEB_BUILD) --if-possible $(CMAKE_ARGS)
	@ctest --test-dir $(BUILD) --output-on-failure -j $(JOBS)

web: configure
	@cmake --build $(BUILD) --target assets -j $(JOBS)
	@JOBS=$(JOBS) bash scripts/web-build.sh $(BUILD) $(WEB_BUILD) $(CMAKE_ARGS)

run-web: web
	@python3 scripts/serve-web.py $(WEB_BUILD)

# Benchmarks print their figures and ratios; they never run in `make test`.
bench:
	@$(MAKE) --no-print-directory build CMAKE_ARGS="$(CMAKE_ARGS) -DFISH_BENCH=ON"
	@$(BUILD)/bench/fish_bench

test-sanitize:
	@$(MAKE) test BUILD=build-sanitize BUILD_TYPE=Sanitize

# Every fuzz target for FUZZ_SECONDS over its seed corpus (fuzz/corpus/NAME, kept in the
# repository; new finds go to $(FUZZ_BUILD)/corpus/NAME). Needs clang with libFuzzer.
FUZZ_BUILD   ?= build-fuzz
FUZZ_SECONDS ?= 60
FUZZ_TARGETS ?= codec tables property path_xml plist bmfont stored_player script
FUZZ_FLAGS   ?= -fsanitize=fuzzer-no-link -fsanitize-ignorelist=$(CURDIR)/fuzz/ubsan-ignore.txt

fuzz:
	@CC=clang CXX=clang++ cmake -S . -B $(FUZZ_BUILD) -G Ninja -DCMAKE_BUILD_TYPE=Sanitize \
	  -DCMAKE_C_FLAGS="$(FUZZ_FLAGS)" -DCMAKE_CXX_FLAGS="$(FUZZ_FLAGS)" > /dev/null
	@cmake --build $(FUZZ_BUILD) -j $(JOBS) --target fuzz_all
	@for t in $(FUZZ_TARGETS); do \
	  mkdir -p $(FUZZ_BUILD)/corpus/$$t; \
	  SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy $(FUZZ_BUILD)/fuzz/fuzz_$$t -max_total_time=$(FUZZ_SECONDS) \
	    -print_final_stats=1 -artifact_prefix=$(FUZZ_BUILD)/fuzz_$$t- \
	    $(FUZZ_BUILD)/corpus/$$t fuzz/corpus/$$t > $(FUZZ_BUILD)/fuzz_$$t.log 2>&1; rc=$$?; \
	  echo "fuzz_$$t: $$(grep -h stat::number_of_executed_units $(FUZZ_BUILD)/fuzz_$$t.log)"; \
	  if [ $$rc -ne 0 ]; then tail -n 40 $(FUZZ_BUILD)/fuzz_$$t.log; exit 1; fi; \
	done

clean:
	rm -rf build build-sanitize build-web
