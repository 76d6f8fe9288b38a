#!/usr/bin/env bash
# Builds the libFuzzer targets (clang, ASan+UBSan) in their own folder and runs each one for a
# while on its seed corpus, several at once. Fails when a target finds a crash, a leak-free
# sanitizer report or a time-out. FUZZ_SECONDS sets the time of each target (default 30).
source "$(dirname "${BASH_SOURCE[0]}")/common.sh"
install_packages "${FUZZ_PACKAGES[@]}"
FUZZ_DIR="${ZOBALU_FUZZ_DIR:-$ROOT_DIR/build-fuzz}"
SECONDS_EACH="${FUZZ_SECONDS:-30}"

if [ ! -f "$FUZZ_DIR/build.ninja" ]; then
  CC=clang CXX=clang++ cmake -S "$ROOT_DIR" -B "$FUZZ_DIR" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DZOBALU_FUZZ=ON -DZOBALU_BUILD_TESTS=OFF -DZOBALU_BUILD_BENCH=OFF
fi
cmake --build "$FUZZ_DIR" --target fuzz_targets

targets=()
for target in "$FUZZ_DIR"/fuzz/fuzz_*; do
  [ -x "$target" ] && targets+=("$target")
done
[ "${#targets[@]}" -gt 0 ] || { echo "no fuzz target built"; exit 1; }

run_one() {
  local target="$1" stem work
  stem="$(basename "$target")"; stem="${stem#fuzz_}"
  work="$(mktemp -d)"
  # The seed corpus is copied so that the run's finds never land in the repository.
  [ -d "$ROOT_DIR/fuzz/corpus/$stem" ] && cp -r "$ROOT_DIR/fuzz/corpus/$stem/." "$work/"
  if ASAN_OPTIONS=detect_leaks=1:halt_on_error=1 UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1 \
      "$target" -max_total_time="$SECONDS_EACH" -timeout=10 -rss_limit_mb=2048 \
      -artifact_prefix="$FUZZ_DIR/crash-$stem-" -print_final_stats=1 "$work" \
      >"$FUZZ_DIR/$stem.log" 2>&1; then
    echo "fuzz $stem: $(grep -m1 -o 'stat::number_of_executed_units: *[0-9]*' "$FUZZ_DIR/$stem.log" | grep -o '[0-9]*$') executions, no finding"
    rm -rf "$work"
  else
    echo "fuzz $stem: FINDING (log $FUZZ_DIR/$stem.log)"
    tail -n 40 "$FUZZ_DIR/$stem.log"
    rm -rf "$work"
    return 1
  fi
}
export -f run_one
export ROOT_DIR FUZZ_DIR SECONDS_EACH
printf '%s\n' "${targets[@]}" | xargs -P "$(nproc)" -I{} bash -c 'run_one "$@"' _ {}
