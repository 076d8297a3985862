# Thin wrapper around the CMake presets. `make demo`, `make test` and
# `make fuzz` install what is missing first (scripts/setup.sh).
PRESETS := native win32 win64
JOBS ?= $(shell nproc)

.PHONY: all setup build demo test fuzz clean

all: build

setup:
	@scripts/setup.sh

# Each preset's output goes to build/PRESET.log; it is shown when the build
# fails, and its warnings are always shown.
build: setup
	@mkdir -p build
	@for preset in $(PRESETS); do \
	  echo "building $$preset"; \
	  log=build/$$preset.log; \
	  { cmake --preset $$preset && env -u MAKEFLAGS -u MAKELEVEL \
	      cmake --build --preset $$preset -j $(JOBS); } >$$log 2>&1 || { cat $$log; exit 1; }; \
	  grep -A3 -i 'warning:' $$log || true; \
	done

demo: build
	@build/native/demo/print_tree examples/example.adr

test: build
	@scripts/run-tests.sh

# Coverage-guided fuzzing of the plugin's entry points (scripts/fuzz.sh):
# FUZZ_SECONDS of fuzzing, FUZZ_JOBS processes in parallel.
FUZZ_SECONDS ?= 600
FUZZ_JOBS ?= 1

fuzz:
	@scripts/setup.sh fuzz
	@FUZZ_SECONDS=$(FUZZ_SECONDS) FUZZ_JOBS=$(FUZZ_JOBS) scripts/fuzz.sh

clean:
	rm -rf build
