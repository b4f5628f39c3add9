#!/usr/bin/env bash
# Installs everything the build, the tests and the tools need (Debian 12, as root).
# With --windows, only what the Windows cross-build and its checks under Wine need.
# Safe to run again: packages already present are left alone.
set -euo pipefail

# The Windows VST3: mingw-w64's compilers with POSIX threads, Wine to run what they build.
windows_packages=(
    cmake ninja-build ccache git
    g++-mingw-w64-x86-64-posix
    wine wine64
    xvfb xauth
)

packages=(
    build-essential cmake ninja-build pkg-config ccache git
    libasound2-dev libcurl4-openssl-dev libfreetype-dev libfontconfig-dev
    libjpeg-dev libpng-dev zlib1g-dev
    libx11-dev libxext-dev libxinerama-dev libxrandr-dev libxcursor-dev
    libxtst-dev # the editor screenshot tool clicks and types like a user
    libssl-dev
    libaubio-dev
    libgtest-dev googletest
    ladspa-sdk # the plug-in validator (tests/pluginval) hosts LADSPA plug-ins too
    clang libclang-rt-dev
    xvfb xauth
    gdb # tools/host/stress_render saves every thread's stack of a render that stops coming back
    fonts-dejavu-core # the sans-serif and monospaced faces the editor falls back to
    python3 python3-pil python3-numpy python3-fonttools
    "${windows_packages[@]}"
)

if [[ "${1:-}" == "--windows" ]]; then
    packages=("${windows_packages[@]}")
fi

missing=()
for package in "${packages[@]}"; do
    if ! dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "install ok installed"; then
        missing+=("$package")
    fi
done

if ((${#missing[@]})); then
    export DEBIAN_FRONTEND=noninteractive
    apt-get update -qq
    apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi
