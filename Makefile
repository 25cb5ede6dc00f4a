# Wraps the CMake builds: `make run` runs the host program under Wine, `make test` runs
# every test, native and under Wine, `make bench` times every export under Wine. All
# install what is missing first.

BUILD ?= build
NATIVE := $(BUILD)/native
WIN32 := $(BUILD)/win32
JOBS ?= $(shell nproc)
# Builds started by the tests (a second build elsewhere) share the job count.
export CMAKE_BUILD_PARALLEL_LEVEL := $(JOBS)
export WINEPREFIX := $(abspath $(BUILD))/wineprefix
export WINEDEBUG := -all
export WINEDLLOVERRIDES := mscoree,mshtml=

WITH_WINE := tools/setup/with-wine.sh

.PHONY: run test bench deps native win32 clean

run: win32
	$(WITH_WINE) wine $(WIN32)/VekHost.exe

test: native win32
	cd $(NATIVE) && ctest --output-on-failure --timeout 300 -j $(JOBS)
	$(WITH_WINE) sh -c 'cd $(WIN32) && ctest --output-on-failure --timeout 600'

bench: win32
	$(WITH_WINE) wine $(WIN32)/VekBench.exe

deps:
	tools/setup/install-dependencies.sh

native: deps
	cmake -S . -B $(NATIVE) -DCMAKE_BUILD_TYPE=Debug
	cmake --build $(NATIVE) -j $(JOBS)

win32: deps
	cmake -S . -B $(WIN32) -DCMAKE_BUILD_TYPE=Release -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-i686.cmake
	cmake --build $(WIN32) -j $(JOBS)

clean:
	rm -rf $(BUILD)
