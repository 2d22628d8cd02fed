# Thin wrapper over CMake: `make run` builds and starts the program, `make test` builds and tests.
# `make asan`, `make reliability` (sanitizers, valgrind, fuzzing) and `make bench` go further.
# `make install` (PREFIX, default /usr/local, and DESTDIR honoured) and `make deb` (a Debian
# package in build/) install or pack the programs, manual pages, desktop entry and icon.
# `make web` builds the web page into build-web/, `make serve-web` serves it on 127.0.0.1.
BUILD := build
JOBS := $(shell nproc 2>/dev/null || echo 2)
PREFIX ?= /usr/local

.PHONY: deps build run test asan reliability bench install deb web serve-web clean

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

web: deps
	scripts/web-build build-web

# PORT=0 picks a free port; HOST=0.0.0.0 serves the machine's network (a classroom's).
PORT ?= 8000
serve-web: web
	node app/web/serve.mjs build-web $(PORT) $(HOST)

clean:
	rm -rf $(BUILD) build-asan build-fuzz build-web
