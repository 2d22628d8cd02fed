# Thin wrapper over CMake: `make run` builds and starts the program, `make test` builds and tests.
# `make asan`, `make reliability` (sanitizers, valgrind, fuzzing) and `make bench` go further.
# `make install` (PREFIX, default /usr/local, and DESTDIR honoured) and `make deb` (a Debian
# package in build/) install or pack the programs, manual pages, desktop entry and icon.
BUILD := build
JOBS := $(shell nproc 2>/dev/null || echo 2)
PREFIX ?= /usr/local

.PHONY: deps build run test asan reliability bench install deb clean

deps:
	scripts/install-deps

build: deps
	cmake --preset default
	cmake --build $(BUILD) -j $(JOBS)

run: build
	$(BUILD)/app/patrulater

test: build
	ctest --test-dir $(BUILD) --output-on-failure -j $(JOBS)

asan: deps
	cmake --preset asan
	cmake --build build-asan -j $(JOBS)
	ctest --test-dir build-asan --output-on-failure -j $(JOBS)

reliability: deps
	scripts/reliability

bench: deps
	scripts/bench

install: build
	DESTDIR="$(DESTDIR)" cmake --install $(BUILD) --prefix "$(PREFIX)"

deb: build
	cd $(BUILD) && cpack -G DEB

clean:
	rm -rf $(BUILD) build-asan build-fuzz
