#!/usr/bin/env bash
# Installs what the build and the tests need on Debian 12, and nothing when it is all there:
# the mingw-w64 cross compilers for 32-bit and 64-bit x86, Wine with its 32-bit and 64-bit
# parts, CMake, GoogleTest's sources, Python with pefile for the check of the DLL file; clang,
# lld and LLVM's tools for the import library of MSVC-style linkers and the host program that
# links against it; git, whose list of the sources the check of a second build copies;
# nlohmann-json (header-only) for the report program; Google Benchmark and OpenSSL's headers
# for the digest's benchmark; libFuzzer with the sanitizer runtimes (only recommended by
# clang, so named here) for the fuzz targets; qemu-user and Python's venv module for the ARM64
# builds, whose compiler comes from PyPI (see install_zig below); osslsigncode and openssl,
# which sign the release's files and make the tests' throwaway certificate; pkgconf, through
# which the package's pkg-config host project finds the library.
set -euo pipefail

# Zig's toolchain (clang, lld, the mingw-w64 runtime and libc++ for ARM64 Windows, musl for
# ARM64 Linux), pinned, in a virtual environment of the project's own: VEK_ZIG_ENV, by
# default the build folder's zig/. Beside its Python it gets one wrapper per target, which
# the CMake toolchain files name as their compilers, and its own compiler cache.
ZIG_VERSION=0.15.2
ZIG_ENV=${VEK_ZIG_ENV:-$(cd "$(dirname "$0")/../.." && pwd)/build/zig}
# The CycloneDX library, pinned, with the schemas the release's bill of materials is checked
# against, in a virtual environment of its own: VEK_PYTHON_ENV, by default the build folder's
# python/ (Debian's pip installs into no other).
CYCLONEDX_VERSION=11.12.0
PYTHON_ENV=${VEK_PYTHON_ENV:-$(cd "$(dirname "$0")/../.." && pwd)/build/python}

packages=(make cmake g++ python3 python3-pefile googletest g++-mingw-w64-i686 binutils-mingw-w64-i686
          g++-mingw-w64-x86-64 binutils-mingw-w64-x86-64 wine wine32:i386 wine64 clang lld llvm git
          nlohmann-json3-dev libbenchmark-dev libssl-dev libfuzzer-14-dev libclang-rt-14-dev
          python3-venv qemu-user osslsigncode openssl pkgconf)

missing=()
dpkg --print-foreign-architectures 2>/dev/null | grep -qx i386 || missing=(i386-architecture)
for p in "${packages[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done

install_zig() {
    [ "$("$ZIG_ENV/bin/python" -m ziglang version 2>/dev/null)" = "$ZIG_VERSION" ] && \
        [ -x "$ZIG_ENV/bin/aarch64-linux-musl-c++" ] && return 0
    echo "installing: ziglang $ZIG_VERSION into $ZIG_ENV"
    /usr/bin/python3 -m venv "$ZIG_ENV"
    "$ZIG_ENV/bin/python" -m pip install --quiet --disable-pip-version-check "ziglang==$ZIG_VERSION"
    local tool target
    for tool in ar ranlib; do
        printf '#!/bin/sh\nZIG_GLOBAL_CACHE_DIR="%s/cache" exec "%s/bin/python" -m ziglang %s "$@"\n' \
            "$ZIG_ENV" "$ZIG_ENV" "$tool" > "$ZIG_ENV/bin/zig-$tool"
        chmod +x "$ZIG_ENV/bin/zig-$tool"
    done
    for target in aarch64-windows-gnu aarch64-linux-musl; do
        for tool in cc c++; do
            printf '#!/bin/sh\nZIG_GLOBAL_CACHE_DIR="%s/cache" exec "%s/bin/python" -m ziglang %s -target %s "$@"\n' \
                "$ZIG_ENV" "$ZIG_ENV" "$tool" "$target" > "$ZIG_ENV/bin/$target-$tool"
            chmod +x "$ZIG_ENV/bin/$target-$tool"
        done
    done
}

install_cyclonedx() {
    "$PYTHON_ENV/bin/python" -c "import importlib.metadata as m, cyclonedx.validation.json; \
assert m.version('cyclonedx-python-lib') == '$CYCLONEDX_VERSION'" 2>/dev/null && return 0
    echo "installing: cyclonedx-python-lib $CYCLONEDX_VERSION into $PYTHON_ENV"
    /usr/bin/python3 -m venv "$PYTHON_ENV"
    "$PYTHON_ENV/bin/python" -m pip install --quiet --disable-pip-version-check \
        "cyclonedx-python-lib[json-validation]==$CYCLONEDX_VERSION"
}

if [ ${#missing[@]} -ne 0 ]; then
    echo "installing: ${missing[*]}"
    sudo=()
    if [ "$(id -u)" -ne 0 ]; then
        command -v sudo >/dev/null || { echo "run as root, or install sudo" >&2; exit 1; }
        sudo=(sudo)
    fi
    "${sudo[@]}" dpkg --add-architecture i386
    "${sudo[@]}" apt-get update -qq
    DEBIAN_FRONTEND=noninteractive "${sudo[@]}" apt-get install -y -qq --no-install-recommends "${packages[@]}" >/dev/null
fi
install_zig
install_cyclonedx
