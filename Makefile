# The two entry points: `make run` and `make test` install what is missing,
# build, and run the main job or every test.
BUILD ?= build
ASAN_BUILD ?= build-asan
JOBS ?= $(shell nproc)
# Warnings are errors in every build, so that run, install and test share one
# configuration and its objects; WERROR=OFF turns that off for all of them.
WERROR ?= ON

PREFIX ?= /usr/local

.PHONY: all deps configure build programs build-asan run install package test test-fuzz test-reproducible bench clean

all: build

deps:
	scripts/install-deps.sh

configure: deps
	cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DOMBRIX_WERROR=$(WERROR)

build: configure
	cmake --build $(BUILD) -j $(JOBS)

# The programs and what an installation holds, without the tests.
programs: configure
	cmake --build $(BUILD) -j $(JOBS) --target ombrix_installed

build-asan: deps
	cmake -S . -B $(ASAN_BUILD) -DCMAKE_BUILD_TYPE=Debug -DOMBRIX_GUI=ON \
	      -DOMBRIX_SANITIZE=address,undefined -DOMBRIX_WERROR=$(WERROR)
	cmake --build $(ASAN_BUILD) -j $(JOBS)

run: configure
	cmake --build $(BUILD) -j $(JOBS) --target ombrix_programs
	scripts/run-main.sh $(BUILD)

# Installs into $(DESTDIR)$(PREFIX): bin/, share/applications, share/icons,
# share/mime, share/man, share/doc/ombrix.
install: programs
	DESTDIR=$(DESTDIR) cmake --install $(BUILD) --prefix $(PREFIX)

# The Debian packages ombrix-run and ombrix, in $(BUILD)/ (install them with
# apt install ./ombrix-run_VERSION_ARCH.deb ./ombrix_VERSION_ARCH.deb).
package: build
	cd $(BUILD) && cpack --config CPackConfig.cmake

# The normal tree runs twice: with fused steps and loops on every processor,
# and with every instruction run by its handler on one thread (the fuzz
# script target compares fusion on every input; the differential test both).
test: build build-asan
	cd $(BUILD) && QT_QPA_PLATFORM=offscreen ctest --output-on-failure -j $(JOBS)
	cd $(BUILD) && OMBRIX_NO_FUSION=1 OMBRIX_THREADS=1 QT_QPA_PLATFORM=offscreen ctest --output-on-failure -j $(JOBS)
	cd $(ASAN_BUILD) && QT_QPA_PLATFORM=offscreen ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1 \
	    ctest --output-on-failure -j $(JOBS)
	$(MAKE) test-reproducible
	$(MAKE) test-fuzz

# Two builds of ombrix-run from different folders are identical.
test-reproducible: deps
	JOBS=$(JOBS) scripts/check-reproducible.sh

# Each fuzz target for a minute on its seeds; a finding fails.
test-fuzz: deps
	JOBS=$(JOBS) OMBRIX_FUZZ_BUILD=$(CURDIR)/build-fuzz OMBRIX_WERROR=$(WERROR) fuzz/run.sh 60

# Benchmarks (not part of the tests): micro-benchmarks, the desktop figure and
# the peer comparison, which installs G'MIC, ImageMagick and Pillow if missing.
bench: deps
	cmake -S . -B build-bench -DCMAKE_BUILD_TYPE=Release -DOMBRIX_BENCH=ON
	cmake --build build-bench -j $(JOBS)
	build-bench/ombrix_bench
	QT_QPA_PLATFORM=offscreen build-bench/ombrix_bench_desktop 5
	OMBRIX_RUN=$(CURDIR)/build-bench/ombrix-run bench/peers.sh 2048 3

clean:
	rm -rf $(BUILD) $(ASAN_BUILD) build-fuzz build-bench
