# The two commands of the README, and a few conveniences. CMake does the real work.
PRESET ?= default
JOBS ?= $(shell nproc)

.PHONY: play test build deps asan bench clean format format-check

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

bench: build
	./scripts/run-benchmarks.sh build/$(PRESET)

clean:
	rm -rf build

format: deps
	./scripts/check-format.sh --fix

format-check: deps
	./scripts/check-format.sh
