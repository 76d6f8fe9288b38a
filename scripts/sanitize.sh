#!/usr/bin/env bash
# Builds every test with AddressSanitizer and UndefinedBehaviorSanitizer in its own folder and
# runs them all; any sanitizer report fails the run. Extra arguments go to ctest.
source "$(dirname "${BASH_SOURCE[0]}")/common.sh"
install_packages
ASAN_DIR="${ZOBALU_SANITIZE_DIR:-$ROOT_DIR/build-asan}"
if [ ! -f "$ASAN_DIR/build.ninja" ]; then
  cmake -S "$ROOT_DIR" -B "$ASAN_DIR" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DZOBALU_SANITIZE=ON -DZOBALU_BUILD_BENCH=OFF
fi
cmake --build "$ASAN_DIR"
install_leaflet "$ASAN_DIR"
cd "$ASAN_DIR"
# Leaks are not checked: the browser runtime and the windows live to the end by design.
export ASAN_OPTIONS="detect_leaks=0:halt_on_error=1:suppressions=$ROOT_DIR/scripts/asan.supp"
export UBSAN_OPTIONS="halt_on_error=1:print_stacktrace=1:suppressions=$ROOT_DIR/scripts/ubsan.supp"
QT_QPA_PLATFORM=offscreen ctest --output-on-failure -j "$(nproc)" "$@"
