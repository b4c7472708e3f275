#!/usr/bin/env bash
# Builds everything and runs the whole suite: once under AddressSanitizer + UBSan (every test),
# once under ThreadSanitizer (the tests that run the link's threads), then every fuzz target for a
# minute. Each tree is built once. Stages that wait (the soak waits on the line, the tests mostly
# on their readers) run beside stages that compute (the other builds, the fuzzers), and each stage
# prints how long it took.
set -euo pipefail
cd "$(dirname "$0")/.."
start=$SECONDS
stamp() { printf '== %s (%d s since the start)\n' "$1" "$((SECONDS - start))"; }

scripts/deps.sh clang libclang-rt-14-dev
jobs=$(nproc)
stamp "packages in place"

cmake -S . -B build/asan -DXERV_SANITIZE=address -DCMAKE_BUILD_TYPE=Debug
cmake --build build/asan -j "$jobs"
# The test lists are read from the test programs when ctest first runs. Two ctest runs that start
# together in one tree would both write them, and one could read the other's half-written list:
# list them once here, before the soak and the tests below start side by side.
ctest --test-dir build/asan -N >build/asan/test-lists.log 2>&1 || { cat build/asan/test-lists.log; exit 1; }
stamp "AddressSanitizer build"

# The four soak processes (10,000 transactions) wait on the line most of the time: they run
# beside everything that follows, and their figures are printed at the end.
ctest --test-dir build/asan -L soak -j 4 -V --timeout 1500 >build/asan/soak.log 2>&1 &
soak=$!
# The Python package's tests wait on the virtual reader too: beside the rest, collected at the end.
scripts/test-python.sh build/asan >build/asan/python.log 2>&1 &
python_tests=$!
# The Windows build under Wine waits on its readers too: beside everything that follows.
scripts/test-windows.sh build/asan/sim/xerv-sim >build/windows.log 2>&1 &
windows=$!
# The Ansible collection's playbooks wait on their virtual readers too (scripts/test-ansible.sh).
scripts/test-ansible.sh build/asan >build/asan/ansible.log 2>&1 &
ansible=$!

# Debian's Qt is not built for ThreadSanitizer: the window's tests run in the AddressSanitizer
# stage, and the call worker under it runs here on its own. xervctl and the settings it shares
# with the window need no Qt: they are built and tested here too. The fuzz targets are built with
# clang. Both builds run beside the AddressSanitizer tests.
(
  cmake -S . -B build/tsan -DXERV_SANITIZE=thread -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DXERV_BUILD_TOOL_WINDOW=OFF
  cmake --build build/tsan -j "$jobs"
  scripts/fuzz.sh --build-only
) >build/other-builds.log 2>&1 &
builds=$!

ctest --test-dir build/asan -LE soak -j "$((jobs + 2))" --output-on-failure --timeout 300
stamp "AddressSanitizer tests"

wait "$builds" || { tail -n 60 build/other-builds.log; echo "ThreadSanitizer or fuzz build failed" >&2; exit 1; }
stamp "ThreadSanitizer and fuzz builds"

# These tests, too, wait on their readers most of the time: two more slots than cores.
TSAN_OPTIONS="halt_on_error=1 second_deadlock_stack=1" \
  ctest --test-dir build/tsan -j "$((jobs + 2))" --output-on-failure --timeout 300 \
  -L 'link|lib|reader|faults|soak|sim|trace|tooldispatch|settings|ctl'
stamp "ThreadSanitizer tests"

# The fuzz targets, a minute each, as many at a time as there are cores.
scripts/fuzz.sh 60 "$jobs"
stamp "fuzzing"

soak_result=0
wait "$soak" || soak_result=$?
grep -E '^[0-9]+: soak' build/asan/soak.log || true
if ((soak_result != 0)); then
  cat build/asan/soak.log
  echo "soak failed" >&2
  exit 1
fi
stamp "soak (beside the stages above)"

wait "$python_tests" || { cat build/asan/python.log; echo "Python package tests failed" >&2; exit 1; }
tail -n 1 build/asan/python.log
stamp "Python package tests (beside the stages above)"
wait "$windows" || { cat build/windows.log; echo "Windows stage failed" >&2; exit 1; }
stamp "Windows build under Wine (beside the stages above)"
wait "$ansible" || { cat build/asan/ansible.log; echo "Ansible playbook tests failed" >&2; exit 1; }
grep -E '^(PASS|test-ansible)' build/asan/ansible.log
stamp "Ansible playbooks (beside the stages above)"
