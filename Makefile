# Thin wrapper around the CMake presets. `make demo` and `make test` install
# what is missing first (scripts/setup.sh).
PRESETS := native win32 win64
JOBS ?= $(shell nproc)

.PHONY: all setup build demo test dist clean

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
	@scripts/demo.sh

test: build
	@scripts/run-tests.sh

dist: build
	@scripts/dist.sh

clean:
	rm -rf build dist
