#!/usr/bin/env bash
# Builds and runs the quorvex, runner and engine tests under ThreadSanitizer, then under
# AddressSanitizer with UndefinedBehaviorSanitizer (the tsan and asan workflows of
# CMakePresets.json, into build-tsan/ and build-asan/). Every process of the tests, the tools and
# the fake tool among them, writes its sanitizer reports into the build's sanitizer-reports/
# folder: any report fails the run, as a failing test does. Name workflows to run only those, e.g.
# `bash scripts/test-sanitizers.sh tsan-quorvex` (the quorvex tests alone, as CI runs them).
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
export CMAKE_BUILD_PARALLEL_LEVEL="${CMAKE_BUILD_PARALLEL_LEVEL:-$(nproc)}"

presets=("$@")
[ ${#presets[@]} -gt 0 ] || presets=(tsan asan)
failed=()
for preset in "${presets[@]}"; do
  # A workflow's name begins with its sanitizer's, whose build folder it uses.
  reports="build-${preset%%-*}/sanitizer-reports"
  rm -rf "$reports"
  mkdir -p "$reports"
  passed=true
  cmake --workflow --preset "$preset" || passed=false
  if compgen -G "$reports/*" >/dev/null; then
    cat "$reports"/*
    echo "$preset: the sanitizer reported what is above (kept in $reports/)"
    passed=false
  fi
  $passed || failed+=("$preset")
done
if [ ${#failed[@]} -gt 0 ]; then
  echo "Failed under: ${failed[*]}"
  exit 1
fi
