# Wraps the CMake builds: `make run` runs the report program under Wine and compares the
# 64-bit library's results with the 32-bit one's, `make test` runs every test: native, fuzz
# replays, under Wine for both architectures and of the DLL files; `make bench` times every
# export under Wine and the digest natively, `make dist` writes the release package into
# dist/, `make fuzz` runs every fuzz target for FUZZ_SECONDS, `make soak` calls every export
# many times under Wine and compares handles and memory before and after. All install what
# is missing first.

BUILD ?= build
NATIVE := $(BUILD)/native
WIN32 := $(BUILD)/win32
WIN32_BOUND := $(BUILD)/win32-bound
BENCH_NATIVE := $(BUILD)/bench-native
FUZZ := $(BUILD)/fuzz
FUZZ_SECONDS ?= 60
SOAK_SCALE ?= 1
WIN64 := $(BUILD)/win64
# ARM64: the DLL, built by Zig's toolchain from PyPI, kept in the build folder, and the
# native tests built for ARM64 Linux and run under qemu-user.
WIN_ARM64 := $(BUILD)/win-arm64
NATIVE_ARM64 := $(BUILD)/native-arm64
export VEK_ZIG_ENV := $(abspath $(BUILD))/zig
# The CycloneDX library that checks the release's bill of materials, from PyPI.
export VEK_PYTHON_ENV := $(abspath $(BUILD))/python
JOBS ?= $(shell nproc)
DIST ?= dist
# The builds whose files the release package holds, one folder per architecture.
DIST_BUILDS := $(WIN32) $(WIN64) $(WIN_ARM64)
# Builds started by the tests and checks (a second build elsewhere) share the job count.
export CMAKE_BUILD_PARALLEL_LEVEL := $(JOBS)
export WINEPREFIX := $(abspath $(BUILD))/wineprefix
export WINEDEBUG := -all
export WINEDLLOVERRIDES := mscoree,mshtml=

WITH_WINE := tools/setup/with-wine.sh

# Restricts OpenSSL to its plain integer SHA-256: clears SSSE3 and AVX (bits 9 and 28 of
# CPUID leaf 1's ECX, the first word's high half) and BMI1, AVX2, BMI2 and the SHA
# extensions (bits 3, 5, 8 and 29 of leaf 7's EBX, the second word's low half).
OPENSSL_INTEGER_ONLY := ~0x1000020000000000:~0x20000128

.PHONY: run test bench dist fuzz soak deps native native-arm64 win32 win64 win-arm64 win32-bound bench-native fuzz-build clean

# The 32-bit report program shows what enters each digest, then starts the 64-bit host
# program and compares the two libraries' results.
run: win32 win64
	$(WITH_WINE) wine $(WIN32)/VekReport.exe --other $(abspath $(WIN64))/VekHost.exe

test: native native-arm64 win32 win64 win-arm64 fuzz-build
	cd $(NATIVE) && ctest --output-on-failure --timeout 300 -j $(JOBS)
	cd $(NATIVE_ARM64) && ctest --output-on-failure --timeout 300 -j $(JOBS)
	cd $(WIN_ARM64) && ctest --output-on-failure --timeout 600 -j $(JOBS)
	cd $(FUZZ) && ctest --output-on-failure --timeout 120 -j $(JOBS)
	$(WITH_WINE) sh -c '(cd $(WIN32) && ctest --output-on-failure --timeout 600) && \
		(cd $(WIN64) && ctest --output-on-failure --timeout 600)'

bench: win32 win32-bound bench-native
	$(WITH_WINE) sh -c 'cd $(WIN32) && wine VekBench.exe && \
		wine VekColdStart.exe VekNativeSupportX32.dll "$$(winepath -w $(abspath $(WIN32_BOUND))/VekNativeSupportX32.dll)" VekMinimal.dll'
	$(BENCH_NATIVE)/tools/bench/digest_benchmark
	OPENSSL_ia32cap='$(OPENSSL_INTEGER_ONLY)' $(BENCH_NATIVE)/tools/bench/digest_benchmark

# Each build is first rebuilt elsewhere and must give the same bytes; the package, signed when
# VEK_SIGNING_PKCS12 and VEK_SIGNING_PASSWORD_FILE name a certificate (docs/release.md), is
# then unpacked, summed and linked against by both C hosts and the host projects (find_package,
# pkg-config) under Wine, and its bill of materials checked.
dist: win32 win64 win-arm64
	for build in $(DIST_BUILDS); do python3 tools/release/check_reproducible.py $$build $$build/reproduce || exit 1; done
	zip=$$(python3 tools/release/make_package.py $(DIST) $(DIST_BUILDS)) && \
	  $(WITH_WINE) python3 tests/release/check_package.py "$$zip" "$${zip%.zip}" $(BUILD)/dist-check && \
	  $(VEK_PYTHON_ENV)/bin/python tests/release/check_sbom.py "$${zip%.zip}" && \
	  echo "wrote $$zip and $${zip%.zip}/"

fuzz: fuzz-build
	tools/fuzz/run-fuzz.sh $(FUZZ) $(FUZZ_SECONDS)

soak: win32
	$(WITH_WINE) sh -c 'cd $(WIN32) && wine vek_soak.exe $(SOAK_SCALE)'

deps:
	tools/setup/install-dependencies.sh

# Every build tree is configured and built by the one rule below, from what each sets here:
# its folder (TREE), its configure options and, for a tree that needs one program alone, the
# target to build.
native: TREE := $(NATIVE)
native: CONFIGURE := -DCMAKE_BUILD_TYPE=Debug

win32: TREE := $(WIN32)
win32: CONFIGURE := -DCMAKE_BUILD_TYPE=Release -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-i686.cmake \
	-DVEK_OTHER_ARCHITECTURE_HOST=$(abspath $(WIN64))/VekHost.exe

win64: TREE := $(WIN64)
win64: CONFIGURE := -DCMAKE_BUILD_TYPE=Release -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-x86_64.cmake

# Nothing of it runs here: its tests check the files and a second build.
win-arm64: TREE := $(WIN_ARM64)
win-arm64: CONFIGURE := -DCMAKE_BUILD_TYPE=Release -DCMAKE_TOOLCHAIN_FILE=cmake/zig-aarch64-windows.cmake

# The native tests on an ARM64 processor, emulated.
native-arm64: TREE := $(NATIVE_ARM64)
native-arm64: CONFIGURE := -DCMAKE_BUILD_TYPE=Debug -DCMAKE_TOOLCHAIN_FILE=cmake/zig-aarch64-linux.cmake

# The library with every system DLL bound at load, for the cold-start comparison.
win32-bound: TREE := $(WIN32_BOUND)
win32-bound: CONFIGURE := -DCMAKE_BUILD_TYPE=Release -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-i686.cmake -DVEK_BIND_AT_LOAD=ON
win32-bound: BUILD_TARGET := VekNativeSupportX32

# The digest's benchmark: optimised, without the test build's sanitizers.
bench-native: TREE := $(BENCH_NATIVE)
bench-native: CONFIGURE := -DCMAKE_BUILD_TYPE=Release -DVEK_SANITIZE=OFF -DVEK_DIGEST_BENCHMARK=ON
bench-native: BUILD_TARGET := digest_benchmark

# The fuzz targets need clang and a tree of their own: every object carries the fuzzer's
# instrumentation.
fuzz-build: TREE := $(FUZZ)
fuzz-build: CONFIGURE := -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ -DVEK_FUZZ=ON

native native-arm64 win32 win64 win-arm64 win32-bound bench-native fuzz-build: deps
	cmake -S . -B $(TREE) $(CONFIGURE)
	cmake --build $(TREE) -j $(JOBS)$(if $(BUILD_TARGET), --target $(BUILD_TARGET))

clean:
	rm -rf $(BUILD) $(DIST)
