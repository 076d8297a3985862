# Thin wrapper around the CMake presets. `make demo`, `make test`,
# `make bench`, `make test-dc`, `make fuzz` and `make install` install what
# is missing first (scripts/setup.sh).
PRESETS := native win32 win64
JOBS ?= $(shell nproc)

.PHONY: all setup build compile demo test test-dc dist install uninstall bench fuzz clean

all: build

setup:
	@scripts/setup.sh

build: setup
	@$(MAKE) --no-print-directory compile

# Each preset's output goes to build/PRESET.log; it is shown when the build
# fails, and its warnings are always shown. `make compile PRESETS=native`
# builds one preset without the set-up.
compile:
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

# The Linux plugin and velnor_host for the current user, registered in
# Double Commander with a column set of its own (scripts/install.sh): PREFIX
# (~/.local/share/velnor), BINDIR (~/.local/bin) and DC_CONFIG_DIR
# (~/.config/doublecmd) say where.
# It builds only what it installs, and shows each step of the build.
install:
	@scripts/setup.sh install
	@echo "install: building the plugin and velnor_host in build/native; the first build can take a few minutes"
	@JOBS=$(JOBS) scripts/build-progress.sh native VELNOR_WFX velnor_host
	@scripts/install.sh

uninstall:
	@scripts/install.sh --uninstall

# Benchmarks need the native build, and the 64-bit Windows one for the copies
# measured under Wine; the machine is shared, so it builds at a lower
# priority. Writes bench/results.md and bench/results.png.
bench:
	@scripts/setup.sh bench
	@nice -n 10 $(MAKE) --no-print-directory compile PRESETS="native win64"
	@scripts/run-bench.sh

# The Linux plugin in Double Commander on a virtual display of its own;
# needs the native build only. Screenshots go to build/dc/.
test-dc:
	@scripts/setup.sh dc
	@nice -n 10 $(MAKE) --no-print-directory compile PRESETS=native
	@tests/dc/run-dc.sh

# Coverage-guided fuzzing of the plugin's entry points (scripts/fuzz.sh):
# FUZZ_SECONDS of fuzzing, FUZZ_JOBS processes in parallel.
FUZZ_SECONDS ?= 600
FUZZ_JOBS ?= 1

fuzz:
	@scripts/setup.sh fuzz
	@FUZZ_SECONDS=$(FUZZ_SECONDS) FUZZ_JOBS=$(FUZZ_JOBS) scripts/fuzz.sh

clean:
	rm -rf build dist
