# The two commands a new user needs: `make run` plays the game, `make test` builds and runs
# every test. Both first install the Debian packages the build needs (scripts/install-deps).
# `make fuzz` builds the fuzz harnesses with clang and libFuzzer and runs each for
# FUZZ_SECONDS seconds (default 60); what they find stays in $(FUZZ_BUILD)/fuzz-out/.
BUILD ?= build
FUZZ_BUILD ?= build-fuzz
CMAKE_FLAGS ?=
JOBS ?= $(shell nproc)
FUZZ_SECONDS ?= 60

.PHONY: run test build configure deps fuzz clean

# Builds the game alone, so the window opens without waiting for the tests and benchmarks.
run: configure
	cmake --build $(BUILD) -j $(JOBS) --target vexo
	./$(BUILD)/vexo

test: build
	ctest --test-dir $(BUILD) --output-on-failure -j $(JOBS)

build: configure
	cmake --build $(BUILD) -j $(JOBS)

configure: deps
	cmake -S . -B $(BUILD) $(CMAKE_FLAGS) >/dev/null

deps:
	@scripts/install-deps

fuzz:
	@scripts/install-deps --fuzz
	CC=clang CXX=clang++ cmake -S . -B $(FUZZ_BUILD) -DVEXO_FUZZ=ON \
	  -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
	cmake --build $(FUZZ_BUILD) -j $(JOBS) --target fuzzers
	FUZZ_SECONDS=$(FUZZ_SECONDS) scripts/run-fuzzers $(FUZZ_BUILD)

clean:
	rm -rf $(BUILD) $(FUZZ_BUILD)
