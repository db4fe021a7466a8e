# The two commands of the README, and a few conveniences. CMake does the real work.
PRESET ?= default
JOBS ?= $(shell nproc)

.PHONY: play test build deps asan bench clean format format-check fuzz kill-test

play: build
	./scripts/play.sh

test: build
	ctest --preset $(PRESET) -j $(JOBS)

build: deps
	cmake --preset $(PRESET)
	cmake --build --preset $(PRESET) -j $(JOBS)

deps:
	./scripts/install-deps.sh

asan:
	$(MAKE) test PRESET=asan

# The save fuzz targets for a given time each: make fuzz FUZZ_SECONDS=600 FUZZ_JOBS=4
FUZZ_SECONDS ?= 60
FUZZ_JOBS ?= 1
fuzz: build
	./scripts/fuzz.sh build/$(PRESET) $(FUZZ_SECONDS) $(FUZZ_JOBS)

# SIGKILLs during saves, then every outcome must load with no completed save lost: make kill-test ROUNDS=1000
ROUNDS ?= 100
kill-test: build
	python3 scripts/kill-test.py build/$(PRESET) $(ROUNDS)

bench: build
	./scripts/run-benchmarks.sh build/$(PRESET)

clean:
	rm -rf build

format: deps
	./scripts/check-format.sh --fix

format-check: deps
	./scripts/check-format.sh
