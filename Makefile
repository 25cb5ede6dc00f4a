# Wraps the CMake builds: `make run` runs the report program under Wine and compares the
# 64-bit library's results with the 32-bit one's, `make test` runs every test: native (also
# for ARM64 under qemu-user), fuzz replays, under Wine for all three architectures (ARM64
# under an arm64 Wine 10 through qemu-user, x86 and x64 under the machine's Wine and again
# under Wine 10) and of the DLL files; `make bench` times every export under Wine and the
# digest natively, `make dist` writes the release package into dist/, `make fuzz` runs every
# fuzz target for FUZZ_SECONDS, `make soak` calls every export many times under Wine and
# compares handles and memory before and after. All install what is missing first.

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
# Debian 13 roots with Wine 10, made from Debian's packages once and kept here (checked before
# each use): arm64 for the ARM64 programs, run through qemu-user, and amd64 with i386, where
# the x86 and x64 programs run a second time, under another Wine version than the machine's.
ARM64_ROOT := $(BUILD)/arm64-root
AMD64_ROOT := $(BUILD)/amd64-root
WITH_DEBIAN_WINE := tools/setup/with-debian-wine.sh
# What Wine 10 on amd64 does otherwise than Wine 8, to which these tests are tuned (the ARM64
# build's pass under Wine 10): its WMI provider keeps a class's table locked after the test's
# own enumeration on a thread that has ended, so the next query waits forever; its 32-bit heap
# counts 500 small leaked blocks as 16, below the soak probe's noise.
WINE10_LEFT_OUT_X86 := ^(wmi_properties_wine_tests|soak_probes_see_a_planted_(heap|new)_leak)$$
WINE10_LEFT_OUT_X64 := ^wmi_properties_wine_tests$$
WINE10_LEFT_OUT_WHY := wmi_properties_wine_tests (Wine 10's WMI provider deadlocks after the test's own \
  enumeration), x86's soak_probes_see_a_planted_heap_leak and _new_leak (its heap hides the small blocks)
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

# The ARM64 build's tests run in the arm64 root, its Wine programs under Wine 10 through
# qemu-user; Debian 12's qemu 7.2 now and then crashes as a program with many threads ends
# (seen once in some 150 runs, after the test had passed), so a failed test runs once more
# there, its first failure shown. The Wine tests of the x86 and x64 builds run under the machine's Wine, then again
# under the amd64 root's Wine 10; last, the reports that the three builds' tests wrote under
# Wine 10 must give the same bytes for every export but the processor's (ARM64 has no CPUID).
test: native native-arm64 win32 win64 win-arm64 fuzz-build
	cd $(NATIVE) && ctest --output-on-failure --timeout 300 -j $(JOBS)
	cd $(NATIVE_ARM64) && ctest --output-on-failure --timeout 300 -j $(JOBS)
	$(WITH_DEBIAN_WINE) arm64 $(ARM64_ROOT) --bind $(WIN_ARM64) -- \
		sh -c 'cd $(WIN_ARM64) && ctest --output-on-failure --timeout 600 -j $(JOBS) --repeat until-pass:2'
	cd $(FUZZ) && ctest --output-on-failure --timeout 120 -j $(JOBS)
	$(WITH_WINE) sh -c '(cd $(WIN32) && ctest --output-on-failure --timeout 600) && \
		(cd $(WIN64) && ctest --output-on-failure --timeout 600)'
	@echo "under Wine 10, not run: $(WINE10_LEFT_OUT_WHY)"
	$(WITH_DEBIAN_WINE) amd64 $(AMD64_ROOT) --bind $(WIN32) --bind $(WIN64) -- \
		sh -c '(cd $(WIN32) && ctest --output-on-failure --timeout 600 -L wine -E "$(WINE10_LEFT_OUT_X86)") && \
		(cd $(WIN64) && ctest --output-on-failure --timeout 600 -L wine -E "$(WINE10_LEFT_OUT_X64)")'
	python3 tests/wine/compare_architectures.py $(NATIVE)/tools/report/VekCompare \
		$(WIN32)/tests/wine/report.json $(WIN64)/tests/wine/report.json $(WIN_ARM64)/tests/wine/report.json

bench: win32 win32-bound bench-native
	$(WITH_WINE) sh -c 'cd $(WIN32) && wine VekBench.exe && \
		wine VekColdStart.exe VekNativeSupportX32.dll "$$(winepath -w $(abspath $(WIN32_BOUND))/VekNativeSupportX32.dll)" VekMinimal.dll'
	$(BENCH_NATIVE)/tools/bench/digest_benchmark
	OPENSSL_ia32cap='$(OPENSSL_INTEGER_ONLY)' $(BENCH_NATIVE)/tools/bench/digest_benchmark

# Each build is first rebuilt elsewhere and must give the same bytes; the package, signed when
# VEK_SIGNING_PKCS12 and VEK_SIGNING_PASSWORD_FILE name a certificate (docs/release.md), is
# then unpacked, summed and linked against by both C hosts and the host projects (find_package,
# pkg-config) under Wine (the ARM64 ones under the arm64 root's Wine 10), and its bill of
# materials checked.
dist: win32 win64 win-arm64
	for build in $(DIST_BUILDS); do python3 tools/release/check_reproducible.py $$build $$build/reproduce || exit 1; done
	zip=$$(python3 tools/release/make_package.py $(DIST) $(DIST_BUILDS)) && \
	  $(WITH_DEBIAN_WINE) arm64 $(ARM64_ROOT) --bind $(BUILD) --bind $(DIST) -- \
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

# Its tests check the files and a second build, and run its programs under an arm64 Wine.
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

# Nothing that a killed test run left mounted in a root may be removed through it.
clean:
	tools/setup/with-debian-wine.sh --unmount $(ARM64_ROOT) $(AMD64_ROOT)
	rm -rf --one-file-system $(BUILD) $(DIST)
