# make test   install what is missing, build, run every test
# make run    install what is missing, build, start the test host and the workstation
# make bench  build optimised and run the benchmarks
# SAN=1       build and test with AddressSanitizer and UndefinedBehaviorSanitizer

JOBS     ?= $(shell nproc)
BUILD    ?= build
CMAKE_ARGS ?=

ifeq ($(SAN),1)
BUILD := $(BUILD)-san
CMAKE_ARGS += -DVOG_SANITIZE=ON -DVOG_BENCH=OFF
endif

.PHONY: all deps configure build test run bench clean

all: build

deps:
	@scripts/install-deps

$(BUILD)/build.ninja:
	cmake -S . -B $(BUILD) -G Ninja $(CMAKE_ARGS)

configure: deps $(BUILD)/build.ninja

build: configure
	cmake --build $(BUILD) -j $(JOBS)

test: build
	cd $(BUILD) && ctest --output-on-failure -j $(JOBS) --timeout 600

run: build
	@scripts/run $(BUILD)

bench: deps
	cmake -S . -B build-bench -G Ninja -DCMAKE_BUILD_TYPE=Release
	cmake --build build-bench -j $(JOBS)
	@scripts/bench build-bench

clean:
	rm -rf build build-san build-bench
