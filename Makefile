# make test   install what is missing, build, run every test
# make run    install what is missing, build, start the test host and the workstation
# make bench  build optimised and run the benchmarks
# make format apply the house style to the C++ lines changed since main
#             (make format-all: to every file)
# SAN=1       build and test with AddressSanitizer and UndefinedBehaviorSanitizer

JOBS     ?= $(shell nproc)
BUILD    ?= build
CMAKE_ARGS ?=

ifeq ($(SAN),1)
BUILD := $(BUILD)-san
CMAKE_ARGS += -DVOG_SANITIZE=ON -DVOG_BENCH=OFF
endif

.PHONY: all deps configure build test check-format format format-all run bench clean

all: build

deps:
	@scripts/install-deps

$(BUILD)/build.ninja:
	cmake -S . -B $(BUILD) -G Ninja $(CMAKE_ARGS)

configure: deps $(BUILD)/build.ninja

build: configure
	cmake --build $(BUILD) -j $(JOBS)

# On a shared CI machine a test starved of processor time can fail once;
# it gets a second run there, and its first failure stays in the log.
CTEST_REPEAT := $(if $(filter true,$(CI)),--repeat until-pass:2)

test: build
	cd $(BUILD) && ctest --output-on-failure -j $(JOBS) --timeout 600 $(CTEST_REPEAT)
	@scripts/check-format

check-format: deps
	@scripts/check-format

format: deps
	@scripts/format

format-all: deps
	@scripts/format all

run: build
	@scripts/run $(BUILD)

bench: deps
	cmake -S . -B build-bench -G Ninja -DCMAKE_BUILD_TYPE=Release
	cmake --build build-bench -j $(JOBS)
	@scripts/bench build-bench

clean:
	rm -rf build build-san build-bench
