# Thin wrapper over CMake. Each target first installs the Debian packages of the set it needs
# (scripts/install-deps SET): `make run` (set run) builds the two programs alone into build-run/
# and starts the program; `make install` (run; PREFIX, default /usr/local, and DESTDIR honoured)
# installs the programs, manual pages, desktop entry and icon, and the web page when `make web`
# has built it; `make deb` (deb) packs them into a Debian package in build-run/ and checks it
# with lintian (MAINTAINER="Name <address>" names its maintainer). `make build` and `make test`
# (test) build and run everything in build/; `make asan`, `make reliability` (sanitizers,
# valgrind, fuzzing) and `make bench` (test) go further. `make web` (web) builds the web page
# into build-web/, `make serve-web` serves it on 127.0.0.1.
BUILD := build
RUN_BUILD := build-run
JOBS ?= $(shell nproc 2>/dev/null || echo 2)
PREFIX ?= /usr/local
# Empty: the package keeps the build's default maintainer.
MAINTAINER ?=

.PHONY: build run run-build test asan reliability bench install deb web serve-web clean

build:
	scripts/install-deps test
	cmake --preset default
	cmake --build $(BUILD) -j $(JOBS)

test: build
	ctest --test-dir $(BUILD) --output-on-failure -j $(JOBS)
	@[ -d node_modules/playwright-core ] || echo "make test: the browser tests (Web.*) were skipped:" \
	    "npm ci could not install playwright-core into node_modules/ (scripts/install-deps test tries again)"

# The two programs alone, without the tests, the benchmarks or their libraries.
run-build:
	scripts/install-deps run
	cmake --preset run
	cmake --build $(RUN_BUILD) -j $(JOBS) --target patrulater patrulater-export

run: run-build
	$(RUN_BUILD)/app/patrulater

asan:
	scripts/install-deps test
	cmake --preset asan
	cmake --build build-asan -j $(JOBS)
	ctest --test-dir build-asan --output-on-failure -j $(JOBS)

reliability:
	scripts/install-deps test
	scripts/reliability

bench:
	scripts/install-deps test
	scripts/bench

install:
	scripts/install-deps run
	cmake --preset run
	cmake --build $(RUN_BUILD) -j $(JOBS)
	DESTDIR="$(DESTDIR)" cmake --install $(RUN_BUILD) --prefix "$(PREFIX)"

deb:
	scripts/install-deps deb
	cmake --preset run $(if $(MAINTAINER),"-DPATRULATER_MAINTAINER=$(MAINTAINER)",-UPATRULATER_MAINTAINER)
	cmake --build $(RUN_BUILD) -j $(JOBS)
	rm -f $(RUN_BUILD)/patrulater_*.deb
	cd $(RUN_BUILD) && cpack -G DEB
	@echo "make deb: lintian $(RUN_BUILD)/patrulater_*.deb"
ifeq ($(MAINTAINER),)
	@lintian $(RUN_BUILD)/patrulater_*.deb || echo "make deb: the maintainer is the placeholder;" \
	    'MAINTAINER="Name <address>" make deb names the real one'
else
	lintian $(RUN_BUILD)/patrulater_*.deb
endif

web:
	scripts/install-deps web
	scripts/web-build build-web

# PORT=0 picks a free port; HOST=0.0.0.0 serves the machine's network (a classroom's).
PORT ?= 8000
serve-web: web
	node app/web/serve.mjs build-web $(PORT) $(HOST)

clean:
	rm -rf $(BUILD) $(RUN_BUILD) build-asan build-fuzz build-web
