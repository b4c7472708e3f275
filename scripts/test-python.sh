#!/usr/bin/env bash
# The Python package's stage of the test command: installs python/ with pip into a scratch folder
# (no network, no build isolation) and runs its pytest suite from there against the virtual reader
# and the libraries of a build tree. With an AddressSanitizer build the interpreter runs with the
# sanitizer's runtime preloaded, so the libraries' checks hold under ctypes too.
#   scripts/test-python.sh [BUILD_DIR]     (default build/asan)
set -euo pipefail
cd "$(dirname "$0")/.."
build=$(cd "${1:-build/asan}" && pwd)
python=${PYTHON:-/usr/bin/python3}
start=$SECONDS

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
"$python" -m pip install --quiet --no-deps --no-build-isolation --no-index --target "$work/site" \
  ./python >"$work/pip.log" 2>&1 || { cat "$work/pip.log"; echo "pip install ./python failed" >&2; exit 1; }
rm -rf python/build python/*.egg-info

# The sanitizer runtime must come first in a program that was not built with it.
preload=""
if grep -q '^XERV_SANITIZE:STRING=address' "$build/CMakeCache.txt"; then
  compiler=$(sed -n 's/^CMAKE_CXX_COMPILER:[A-Z]*=//p' "$build/CMakeCache.txt")
  case $(basename "$compiler") in
    clang*) runtime=$("$compiler" -print-file-name=libclang_rt.asan-x86_64.so) ;;
    *) runtime=$("$compiler" -print-file-name=libasan.so) ;;
  esac
  [ -f "$runtime" ] || { echo "no AddressSanitizer runtime for $compiler" >&2; exit 1; }
  preload=$runtime
fi

status=0
env PYTHONPATH="$work/site" XERV_BUILD_DIR="$build" XERV_LIBRARY_DIR="$build" \
  LD_PRELOAD="$preload" ASAN_OPTIONS=detect_leaks=0 PYTHONDONTWRITEBYTECODE=1 \
  "$python" -m pytest -q -p no:cacheprovider python/tests || status=$?
# pytest ends with 5 when it collected no tests: that must not pass.
if ((status == 5)); then echo "pytest found no tests" >&2; fi
printf '== Python package tests: %d s%s\n' "$((SECONDS - start))" \
  "${preload:+ (AddressSanitizer runtime preloaded)}"
exit "$status"
