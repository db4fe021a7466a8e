# The two commands of the README, and a few conveniences. CMake does the real work.
PRESET ?= default
JOBS ?= $(shell nproc)

.PHONY: play test build deps asan bench clean deb deb-for-tests format format-check fuzz kill-test soak web web-build web-deps serve-web \
	web-for-tests

play: build
	./scripts/play.sh

test: build web-for-tests deb-for-tests
	ctest --preset $(PRESET) -j $(JOBS)

build: deps
	cmake --preset $(PRESET)
	cmake --build --preset $(PRESET) -j $(JOBS)

deps:
	./scripts/install-deps.sh

# The browser build: the native content tools first (the package with Ogg music, the icons), then
# Debian's SDL2, libogg and libvorbis sources, then the WebAssembly game with the package preloaded
# (build/web/app/: only what the page serves).
web: web-deps web-build

web-deps:
	./scripts/install-deps.sh --web

web-build:
	cmake --preset default
	cmake --build --preset default --target nightfold_web_content -j $(JOBS)
	./scripts/fetch-debian-source.sh build/web-sources libsdl2 libogg libvorbis
	cmake --preset web
	cmake --build --preset web -j $(JOBS)

# A static server on this machine only; the page works offline once it has been opened.
serve-web: web
	@echo "serve-web: Nightfold at http://localhost:8080/ (Ctrl-C stops the server)"
	python3 -m http.server 8080 --bind 127.0.0.1 --directory build/web/app

# The browser part of `make test`: built and given its test tools wherever the toolchain can be
# installed; the browser tests then say they were skipped, and why, where it cannot.
web-for-tests:
	@if [ "$(PRESET)" != default ]; then exit 0; fi; \
	if ./scripts/install-deps.sh --web; then \
		$(MAKE) --no-print-directory web-build && ./scripts/web-test-deps.sh; \
	else \
		echo "make test: the browser toolchain cannot be installed here; the browser tests will be skipped"; \
	fi

asan:
	$(MAKE) test PRESET=asan

# The Debian packages nightfold and nightfold-tools in build/deb/ (packaging/debian, built apart
# from build/ in a copy of the tree), checked by lintian. `make test` then also installs and starts
# them (tests/packaging).
deb: deps
	./packaging/make-deb.sh build/deb $(JOBS)

# The packages for the install test of `make test` (tests/packaging/deb-test.sh), built with the
# default preset only: a sanitizer run tests the code, not the packaging.
deb-for-tests:
	@if [ "$(PRESET)" != default ]; then exit 0; fi; ./packaging/make-deb.sh build/deb $(JOBS)

# The save fuzz targets for a given time each: make fuzz FUZZ_SECONDS=600 FUZZ_JOBS=4
FUZZ_SECONDS ?= 60
FUZZ_JOBS ?= 1
fuzz: build
	./scripts/fuzz.sh build/$(PRESET) $(FUZZ_SECONDS) $(FUZZ_JOBS)

# SIGKILLs during saves, then every outcome must load with no completed save lost: make kill-test ROUNDS=1000
ROUNDS ?= 100
kill-test: build
	python3 scripts/kill-test.py build/$(PRESET) $(ROUNDS)

# Seeded random play for DAYS in-game days, checked after every step: make soak DAYS=100 [SEED=N]
# Runs against the sanitizer build when build/asan exists (rebuilt first), otherwise build/$(PRESET).
DAYS ?= 100
soak: build
	@if [ -d build/asan ]; then cmake --build --preset asan -j $(JOBS) && b=build/asan; else b=build/$(PRESET); fi; \
	echo "make soak: $(DAYS) days against $$b"; \
	python3 scripts/soak.py $$b --days $(DAYS) $(if $(SEED),--seed $(SEED))

bench: build
	./scripts/run-benchmarks.sh build/$(PRESET)

clean:
	rm -rf build

format: deps
	./scripts/check-format.sh --fix

format-check: deps
	./scripts/check-format.sh
