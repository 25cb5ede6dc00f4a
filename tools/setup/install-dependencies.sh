#!/usr/bin/env bash
# Installs what the build and the tests need on Debian 12, and nothing when it is all there:
# the mingw-w64 cross compilers for 32-bit and 64-bit x86, Wine with its 32-bit and 64-bit
# parts, CMake, GoogleTest's sources, Python with pefile for the check of the DLL file; clang,
# lld and LLVM's tools for the import library of MSVC-style linkers and the host program that
# links against it; git, whose list of the sources the check of a second build copies;
# nlohmann-json (header-only) for the report program; Google Benchmark and OpenSSL's headers
# for the digest's benchmark; libFuzzer with the sanitizer runtimes (only recommended by
# clang, so named here) for the fuzz targets.
set -euo pipefail

packages=(make cmake g++ python3 python3-pefile googletest g++-mingw-w64-i686 binutils-mingw-w64-i686
          g++-mingw-w64-x86-64 binutils-mingw-w64-x86-64 wine wine32:i386 wine64 clang lld llvm git
          nlohmann-json3-dev libbenchmark-dev libssl-dev libfuzzer-14-dev libclang-rt-14-dev)

missing=()
dpkg --print-foreign-architectures 2>/dev/null | grep -qx i386 || missing=(i386-architecture)
for p in "${packages[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0

echo "installing: ${missing[*]}"
sudo=()
if [ "$(id -u)" -ne 0 ]; then
    command -v sudo >/dev/null || { echo "run as root, or install sudo" >&2; exit 1; }
    sudo=(sudo)
fi
"${sudo[@]}" dpkg --add-architecture i386
"${sudo[@]}" apt-get update -qq
DEBIAN_FRONTEND=noninteractive "${sudo[@]}" apt-get install -y -qq --no-install-recommends "${packages[@]}" >/dev/null
