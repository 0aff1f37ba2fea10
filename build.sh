#!/usr/bin/env bash
# Kalvor's set-up on a Debian 12 machine.
#   ./build.sh install [DEST]   installs the packages it needs, builds the VST3 in Release
#                               and installs it into DEST (default: ~/.vst3)
#   ./build.sh test             the same set-up, then builds and runs the whole test suite: the
#                               unit and host tests, then the unit tests again under the address
#                               and undefined-behaviour sanitizers, a bounded fuzzing run, and
#                               the tests of threads under the thread sanitizer
set -euo pipefail
cd "$(dirname "$0")"

BUILD_PACKAGES=(cmake ninja-build g++ pkg-config juce-modules-source)
TEST_PACKAGES=(libgtest-dev xvfb xauth fonts-dejavu-core clang libclang-rt-14-dev)
JOBS=$(nproc 2>/dev/null || echo 2)

install_packages() {
    local missing=() package
    for package in "$@"; do
        dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "install ok installed" || missing+=("$package")
    done
    [ ${#missing[@]} -eq 0 ] && return 0

    local sudo=""
    [ "$(id -u)" -ne 0 ] && sudo="sudo"
    echo "Installing: ${missing[*]}"
    $sudo apt-get update -qq
    DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
}

configure_and_build() {
    local dir=$1; shift
    cmake -S . -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE=Release "$@"
    cmake --build "$dir" --parallel "$JOBS"
}

run_tests() {
    # The editor tests need a display; a virtual one stands in where there is none.
    if [ -z "${DISPLAY:-}" ]; then
        xvfb-run -a -s "-screen 0 1280x1024x24" ctest --test-dir "$1" --output-on-failure --parallel "$JOBS"
    else
        ctest --test-dir "$1" --output-on-failure --parallel "$JOBS"
    fi
}

case "${1:-}" in
    install)
        install_packages "${BUILD_PACKAGES[@]}"
        configure_and_build build/release -DKALVOR_BUILD_TESTS=OFF
        dest="${2:-$HOME/.vst3}"
        mkdir -p "$dest"
        rm -rf "$dest/Kalvor.vst3"
        cp -R build/release/Kalvor_artefacts/Release/VST3/Kalvor.vst3 "$dest/"
        echo "Installed $dest/Kalvor.vst3"
        ;;
    test)
        install_packages "${BUILD_PACKAGES[@]}" "${TEST_PACKAGES[@]}"
        configure_and_build build/test -DKALVOR_BUILD_TESTS=ON
        run_tests build/test
        configure_and_build build/sanitize -DKALVOR_BUILD_TESTS=ON -DKALVOR_FUZZ=ON -DCMAKE_BUILD_TYPE=RelWithDebInfo \
            -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++
        run_tests build/sanitize
        # A host's save on a worker thread against preset actions; about four minutes more on two cores.
        configure_and_build build/tsan -DKALVOR_BUILD_TESTS=ON -DKALVOR_TSAN=ON -DCMAKE_BUILD_TYPE=RelWithDebInfo \
            -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++
        run_tests build/tsan
        ;;
    *)
        echo "usage: $0 install [DEST] | $0 test" >&2
        exit 2
        ;;
esac
