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

# The longest input each target is given: what its format can hold, so that the paths only long
# inputs reach are tried (libFuzzer's own default, 4096 bytes, is shorter than several formats).
max_len_of() {
  case "$1" in
    # A row of the export longer than the 64 KiB pieces it writes takes about 19 KB of record;
    # after a first piece and a short row, twice that.
    rocket_export) echo 131072 ;;
    # The end record of a zip is searched for in the last 64 KiB (its comment included), and an
    # entry is copied 32 KiB at a time.
    project_archive) echo 131072 ;;
    # One line of the station link: up to the 64 KiB the link reads before it drops a line.
    mission_lines | gps_line | station_answers) echo 65600 ;;
    # Settings files of up to 99 channels with their names and colours, ini files kept by users.
    display_file | rocket_display_file | protocol_file | settings_ini) echo 16384 ;;
    # Small settings files: ten radio channels, five phones, the project description.
    radio_file | gsm_file | project_file) echo 8192 ;;
    # One raw packet piece: 19 bytes for eight channels, longer pieces are cut.
    rocket_packet) echo 1024 ;;
    *) echo 16384 ;;
  esac
}
export -f max_len_of

run_one() {
  local target="$1" stem work
  stem="$(basename "$target")"; stem="${stem#fuzz_}"
  work="$(mktemp -d)"
  # The seed corpus is copied so that the run's finds never land in the repository.
  [ -d "$ROOT_DIR/fuzz/corpus/$stem" ] && cp -r "$ROOT_DIR/fuzz/corpus/$stem/." "$work/"
  if ASAN_OPTIONS=detect_leaks=1:halt_on_error=1 UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1 \
      "$target" -max_total_time="$SECONDS_EACH" -max_len="$(max_len_of "$stem")" -timeout=10 \
      -rss_limit_mb=2048 \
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
