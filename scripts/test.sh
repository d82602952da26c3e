#!/usr/bin/env bash
# The test command: installs what is missing, builds every preset and runs all tests.
#   scripts/test.sh [preset ...]    (default: native native-asan native-tsan windows)
# VANTREL_JOBS: parallel build jobs (default: every core); VANTREL_TEST_JOBS: parallel tests
# (default: the preset's); VANTREL_E2E_PORT: the end-to-end tests' port, for a second checkout
# tested on the same machine.
set -uo pipefail
here=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
cd "$here"
bash scripts/setup.sh || exit 1

mkdir -p build
presets=("$@")
[ ${#presets[@]} -gt 0 ] || presets=(native native-asan native-tsan windows)
jobs=${VANTREL_JOBS:-$(nproc)}
failed=()
for p in "${presets[@]}"; do
  echo "=== $p: configure and build"
  # Only the Windows build has end-to-end tests; the native ones would warn of an unused setting.
  port=()
  [ "$p" = windows ] && port=(${VANTREL_E2E_PORT:+-DVANTREL_E2E_PORT=$VANTREL_E2E_PORT})
  if ! cmake --preset "$p" "${port[@]}" >"build/$p.log" 2>&1; then
    cat "build/$p.log"; failed+=("$p"); continue
  fi
  if ! cmake --build --preset "$p" -j "$jobs" >>"build/$p.log" 2>&1; then
    tail -n 80 "build/$p.log"; failed+=("$p"); continue
  fi
  echo "=== $p: test"
  # Under Wine a test process now and then hangs where it has nothing to wait for (seen once in
  # many runs, in a test of a few assignments): a Windows test that fails is run once more,
  # and its first failure stays in the log above.
  retry=()
  [ "$p" != windows ] || retry=(--repeat until-pass:2)
  ctest --preset "$p" ${VANTREL_TEST_JOBS:+-j "$VANTREL_TEST_JOBS"} "${retry[@]}" || failed+=("$p")
done

if [ ${#failed[@]} -gt 0 ]; then
  echo "FAILED presets: ${failed[*]}"
  exit 1
fi
echo "all presets passed: ${presets[*]}"
