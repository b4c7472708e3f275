#!/usr/bin/env bash
# Builds the Debian packages from a release build of its own, unpacks them into a scratch root
# (no system install) and uses them from there as a user would: a host program built with
# pkg-config and with the CMake package reads a card from the unpacked xerv-sim, the unpacked
# xervctl reads it and saves its profile, the unpacked Python package reads it too, and the
# unpacked xervtool saves a screenshot with its
# unpacked libraries and data.
#   check_packages.sh SOURCE_DIR [WORK_DIR]
set -euo pipefail
source=$(cd "$1" && pwd)
work=${2:-}
if [ -z "$work" ]; then
  work=$(mktemp -d)
  trap 'kill "${sim_pid:-}" 2>/dev/null || true; rm -rf "$work"' EXIT
else
  # A given folder keeps its build between runs.
  mkdir -p "$work" && rm -rf "$work/root" "$work/ports" "$work/run" "$work/cmake-example" "$work/build/packages"
  trap 'kill "${sim_pid:-}" 2>/dev/null || true' EXIT
fi
fail() { echo "FAIL: $*" >&2; exit 1; }

# A plain release build (the test suite's own build may carry sanitizers), only of what the
# packages hold.
build=$work/build
cmake -S "$source" -B "$build" -DCMAKE_BUILD_TYPE=Release -DXERV_BUILD_TESTS=OFF \
  -DCMAKE_INSTALL_PREFIX=/usr -DCMAKE_SKIP_INSTALL_ALL_DEPENDENCY=ON >"$work/configure.log"
targets=(xerv3com xerv1 xerv-sim xervctl man_pages)
with_tool=0
if grep -qx '\.\.\. xervtool' <<<"$(cmake --build "$build" --target help)"; then
  targets+=(xervtool)
  with_tool=1
fi
# The Ansible collection, where ansible-galaxy is installed, goes into the xervctl package.
with_collection=0
if grep -qx '\.\.\. ansible-collection' <<<"$(cmake --build "$build" --target help)"; then
  targets+=(ansible-collection)
  with_collection=1
fi
cmake --build "$build" -j 2 --target "${targets[@]}" >"$work/build.log" ||
  { tail -n 30 "$work/build.log"; fail "release build"; }
(cd "$build" && cpack -G DEB >"$work/cpack.log") || { cat "$work/cpack.log"; fail "cpack"; }

version=$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' "$build/CMakeCache.txt")
debs=$build/packages
packages=(libxerv3com1 libxerv1-1 libxerv-dev xerv-sim xervctl python3-xerv)
((with_tool)) && packages+=(xervtool)
root=$work/root
for p in "${packages[@]}"; do
  deb=$(echo "$debs/${p}_${version}"-*.deb)
  [ -f "$deb" ] || fail "no package $p for version $version"
  field() { dpkg-deb -f "$deb" "$1"; }
  [[ $(field Version) == "$version"-* ]] || fail "$p: Version $(field Version)"
  [ "$(field Maintainer)" = "KVX reader software team <kvx-team@example.com>" ] ||
    fail "$p: Maintainer $(field Maintainer)"
  [ -n "$(field Section)" ] && [ -n "$(field Priority)" ] || fail "$p: Section/Priority"
  # A summary line and a long description under it.
  [ "$(field Description | wc -l)" -ge 2 ] || fail "$p: no long description"
  case $p in
    libxerv-dev | xervtool | xervctl | python3-xerv)
      for lib in libxerv3com1 libxerv1-1; do
        grep -q "$lib (= $(field Version))" <<<"$(field Depends)" ||
          fail "$p: Depends lacks $lib (= $(field Version)): $(field Depends)"
      done ;;
  esac
  case $p in
    libxerv3com1 | libxerv1-1 | xerv-sim | xervtool | xervctl)
      grep -q 'libc6' <<<"$(field Depends)" || fail "$p: no shared-library Depends" ;;
  esac
  # A runtime library package holds no unversioned link (that is the development package's).
  contents=$(dpkg-deb -c "$deb")
  if [[ $p == lib*[0-9] ]] && grep -qE '\.so$' <<<"$contents"; then
    fail "$p holds an unversioned .so link"
  fi
  grep -q "\./usr/share/doc/$p/copyright$" <<<"$contents" || fail "$p: no copyright file"
  dpkg-deb -x "$deb" "$root"
done
if ((with_tool)); then
  grep -q 'libqt6widgets6' <<<"$(dpkg-deb -f "$debs/xervtool_${version}"-*.deb Depends)" ||
    fail "xervtool: no Qt in Depends"
fi
# The Python package is pure Python: for every architecture, with no compiled files inside.
python_deb=$(echo "$debs/python3-xerv_${version}"-*.deb)
[ "$(dpkg-deb -f "$python_deb" Architecture)" = all ] || fail "python3-xerv: not Architecture all"
grep -q 'python3' <<<"$(dpkg-deb -f "$python_deb" Depends)" || fail "python3-xerv: no python3 Depends"
if dpkg-deb -c "$python_deb" | grep -qE '__pycache__|\.pyc$'; then fail "python3-xerv holds compiled files"; fi
# The command line runs where there is no Qt.
if ((with_collection)); then
  dpkg-deb -c "$debs/xervctl_${version}"-*.deb | grep -q "/usr/share/xervctl/ansible/kvx-reader-$version.tar.gz$" ||
    fail "the xervctl package holds no Ansible collection"
fi
ctl_depends=$(dpkg-deb -f "$debs/xervctl_${version}"-*.deb Depends)
if grep -qi 'qt' <<<"$ctl_depends"; then fail "xervctl depends on Qt: $ctl_depends"; fi
[ -s "$root/usr/share/bash-completion/completions/xervctl" ] || fail "no bash completion"
bash -n "$root/usr/share/bash-completion/completions/xervctl" || fail "bash completion syntax"

libdir=$(dirname "$(find "$root/usr/lib" -name libxerv3com.so.1 | head -n 1)")
[ -e "$libdir/libxerv3com.so" ] && [ -e "$libdir/libxerv1.so" ] || fail "dangling .so links"

# Manual pages: compressed and shown by man without complaint.
pages=(xerv-sim xervctl)
((with_tool)) && pages+=(xervtool)
for page in "${pages[@]}"; do
  gz=$root/usr/share/man/man1/$page.1.gz
  gzip -t "$gz" || fail "$page.1.gz"
  out=$(MANWIDTH=80 man --warnings -l "$gz" 2>&1 >/dev/null) || fail "man $page"
  [ -z "$out" ] || fail "man $page warns: $out"
done

# A host program against the unpacked development package, with pkg-config and with the
# CMake package.
export PKG_CONFIG_PATH=$libdir/pkgconfig
# shellcheck disable=SC2046
cc -o "$work/read_card" "$source/examples/read_card.c" $(pkg-config --cflags --libs xerv3com)
cmake -S "$source/examples/installed" -B "$work/cmake-example" -DCMAKE_PREFIX_PATH="$root/usr" \
  >/dev/null
cmake --build "$work/cmake-example" >/dev/null

# The unpacked xerv-sim: its help, then a reader on a scratch port folder that swipes a sample
# card a second after the read command, which both host programs read.
grep -q -- '--auto-card' <<<"$("$root/usr/bin/xerv-sim" --help)" || fail "xerv-sim --help"
mkdir -p -m 700 "$work/run"
export XERV_COM_DIR=$work/ports XDG_RUNTIME_DIR=$work/run
"$root/usr/bin/xerv-sim" --com 7 --auto-card 1 --no-prompt >"$work/sim.log" 2>&1 &
sim_pid=$!
for _ in $(seq 100); do [ -e "$XERV_COM_DIR/COM7" ] && break; sleep 0.05; done
[ -e "$XERV_COM_DIR/COM7" ] || { cat "$work/sim.log"; fail "xerv-sim made no COM7"; }
for program in "$work/read_card" "$work/cmake-example/read_card"; do
  LD_LIBRARY_PATH=$libdir "$program" 7 - 10 >"$work/read.log" 2>&1 ||
    { cat "$work/read.log"; fail "$program read no card"; }
  grep -qi 'track' "$work/read.log" || { cat "$work/read.log"; fail "$program printed no track"; }
done
# The unpacked Python package, with the unpacked libraries, reads the version and a card.
PYTHONPATH=$root/usr/lib/python3/dist-packages XERV_LIBRARY_DIR=$libdir PYTHONDONTWRITEBYTECODE=1 \
  python3 -c 'import xerv
with xerv.Reader(7) as reader:
    print(reader.version())
    reader.set_connection_model(101)
    print(next(reader.cards(timeout=10)))' >"$work/python.log" 2>&1 ||
  { cat "$work/python.log"; fail "python3-xerv read no card"; }
grep -q "kind='read'" "$work/python.log" || { cat "$work/python.log"; fail "python3-xerv: no card"; }
# The unpacked xervctl finds its libraries beside it, reads the card and the reader's settings,
# and saves its profile.
ctl=$root/usr/bin/xervctl
[ "$("$ctl" --version)" = "xervctl $version" ] || fail "xervctl --version"
"$ctl" --port 7 info >"$work/info.log" 2>&1 || { cat "$work/info.log"; fail "xervctl info"; }
grep -q '^SR  *1101035' "$work/info.log" || { cat "$work/info.log"; fail "xervctl info: no SR"; }
"$ctl" --port 7 read --timeout 10 >"$work/read.log" 2>&1 || { cat "$work/read.log"; fail "xervctl read"; }
grep -q 'track 1  OK' "$work/read.log" || { cat "$work/read.log"; fail "xervctl read: no track"; }
"$ctl" --port 7 save "$work/run/profile.ini" >/dev/null 2>&1 || fail "xervctl save"
"$ctl" --port 7 diff "$work/run/profile.ini" >/dev/null 2>&1 || fail "xervctl diff"
# It finds the Japanese meanings in ../share/xervctl.
decoded=$(echo "     0.100 rdr>host  02 53 53 31 03 32  |<STX>SS1<ETX>2|" | "$ctl" --lang ja decode 2>&1)
grep -q 'シャッター: 待機中は開く' <<<"$decoded" || fail "xervctl decode in Japanese: $decoded"
kill "$sim_pid"
wait "$sim_pid" || true
sim_pid=""

if ((with_tool)); then
  # The unpacked tool finds its libraries and data beside it, in ../lib/<arch> and
  # ../share/xervtool, not in the system folders.
  shot=$work/shot.png
  QT_QPA_PLATFORM=offscreen "$root/usr/bin/xervtool" --screenshot "$shot" >"$work/tool.log" 2>&1 ||
    { cat "$work/tool.log"; fail "xervtool --screenshot"; }
  grep -q 'PNG image data' <<<"$(file "$shot")" || fail "no PNG from xervtool"
  [ "$("$root/usr/bin/xervtool" --version)" = "xervtool $version" ] || fail "xervtool --version"
  for size in 16 32 48 64 128 256; do
    [ -s "$root/usr/share/icons/hicolor/${size}x$size/apps/xervtool.png" ] || fail "icon $size"
  done
  [ -s "$root/usr/share/icons/hicolor/scalable/apps/xervtool.svg" ] || fail "scalable icon"
  desktop-file-validate "$root/usr/share/applications/xervtool.desktop"
  appstreamcli validate --no-net "$root/usr/share/metainfo/"*.metainfo.xml >/dev/null
fi
echo "packages OK: ${packages[*]}"
