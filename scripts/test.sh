#!/usr/bin/env bash
# scripts/test.sh — installs what is missing, builds, and runs every test:
# the normal build (warnings as errors) and its Debian package, the sanitizer
# build (ASan + UBSan), the fuzz targets for a short while, and the benchmark
# program once, briefly.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
out=${QV_BUILD_ROOT:-$root/build}
jobs=$(nproc)

bash "$root/scripts/deps.sh"

section() { printf '\n==== %s ====\n' "$*"; }

mkdir -p "$out"
section "icon sources"
python3 "$root/tools/icons/check_icons.py" "$out/icons-sheet.png"

section "build (warnings as errors)"
bash "$root/scripts/build.sh" "$out/release" -DQV_WERROR=ON
section "tests"
ctest --test-dir "$out/release" --output-on-failure -j "$jobs"
section "the Debian package: install, first start, remove"
bash "$root/scripts/package_test.sh" "$out/release"

section "build (AddressSanitizer + UndefinedBehaviorSanitizer)"
bash "$root/scripts/build.sh" "$out/sanitize" -DQV_WERROR=ON -DQV_SANITIZE=ON -DQV_BENCH=OFF \
  -DCMAKE_BUILD_TYPE=Debug
section "tests under the sanitizers"
ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
  LSAN_OPTIONS=suppressions=$root/tests/lsan.supp:print_suppressions=0 \
  ctest --test-dir "$out/sanitize" --output-on-failure -j "$jobs"

if ls "$root"/fuzz/*_fuzz.cpp >/dev/null 2>&1; then
  section "fuzz targets (clang, libFuzzer)"
  bash "$root/scripts/build.sh" "$out/fuzz" -DQV_FUZZ=ON -DQV_TESTS=OFF -DQV_BENCH=OFF \
    -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++
  for f in "$root"/fuzz/*_fuzz.cpp; do
    name=$(basename "$f" .cpp)
    corpus="$root/fuzz/corpus/${name%_fuzz}"  # fuzz/corpus/dialog for dialog_fuzz
    dict=()  # fuzz/profile.dict: the words of profile_fuzz's input
    [ -f "$root/fuzz/${name%_fuzz}.dict" ] && dict=(-dict="$root/fuzz/${name%_fuzz}.dict")
    work=$(mktemp -d)
    [ -d "$corpus" ] && cp -r "$corpus"/. "$work"/
    echo "-- $name"
    # The same leak suppressions as the sanitizer tests: fontconfig keeps
    # its configuration for the process's life (a font a template names may
    # reach it).
    (cd "$work" && LSAN_OPTIONS=suppressions=$root/tests/lsan.supp:print_suppressions=0 \
      "$out/fuzz/fuzz/$name" -max_total_time="${QV_FUZZ_SECONDS:-20}" -print_final_stats=0 \
      -close_fd_mask=3 "${dict[@]}" "$work" 2>&1 | tail -n 3)
    rm -rf "$work"
  done
fi

if [ -x "$out/release/bench/quorvel_bench" ]; then
  section "benchmarks (smoke run; figures come from a full run)"
  "$out/release/bench/quorvel_bench" --benchmark_min_time=0.01 >/dev/null
  echo "benchmarks ran"
fi

section "all tests passed"
