#!/usr/bin/env bash
# The installed form, end to end: makes the Debian package from the build tree
# given, installs it with dpkg, runs both installed programs with HOME in a
# scratch folder, validates the desktop entry and the metainfo, and removes
# the package again, also when a step fails. Installing needs root: without
# it, or with kt40318 already installed on this machine, the test is skipped
# (exit 77) and the machine is left alone.
set -euo pipefail

build=$(cd "${1:?usage: test_package.sh BUILD_DIR}" && pwd)
app_id=com.zantortec.KT40318
prefix=/usr

skip() { echo "SKIP: $*"; exit 77; }
fail() { echo "FAIL: $*" >&2; exit 1; }
step() { echo "== $*"; }

[ "$(id -u)" -eq 0 ] || skip "installing a package needs root"
for tool in dpkg dpkg-deb dpkg-shlibdeps cpack desktop-file-validate appstreamcli; do
  command -v "$tool" >/dev/null || skip "$tool is missing (scripts/setup.sh installs it)"
done
if dpkg-query -W -f='${Status}' kt40318 2>/dev/null | grep -q "ok installed"; then
  skip "kt40318 is installed on this machine already"
fi
[ ! -e "$prefix/bin/KT40318" ] || skip "$prefix/bin/KT40318 exists already"

work=$(mktemp -d)
installed=0
gui_pid=
cleanup() {
  local rc=$?
  [ -z "$gui_pid" ] || kill "$gui_pid" 2>/dev/null || true
  if [ "$installed" = 1 ]; then
    echo "== remove (cleanup)"
    dpkg_locked -r kt40318 >/dev/null || { echo "FAIL: dpkg -r kt40318" >&2; rc=1; }
  fi
  rm -rf "$work"
  exit "$rc"
}
trap cleanup EXIT

# dpkg refuses to run while another package tool holds its lock: wait for it.
dpkg_locked() {
  local out
  for _ in $(seq 1 90); do
    if out=$(dpkg "$@" 2>&1); then
      echo "$out"
      return 0
    fi
    grep -qi "lock" <<<"$out" || break
    sleep 2
  done
  echo "$out" >&2
  return 1
}

version=$(sed -n 's/^#define KT_VERSION "\(.*\)"$/\1/p' "$build/generated/KtBuildInfo.h")
[ -n "$version" ] || fail "no version in $build/generated/KtBuildInfo.h"

step "package $version"
cpack --config "$build/CPackConfig.cmake" -G DEB -B "$work/pkg" >"$work/cpack.log" 2>&1 ||
  { cat "$work/cpack.log"; fail "cpack"; }
deb="$work/pkg/kt40318_${version}_amd64.deb"
[ -f "$deb" ] || { ls "$work/pkg"; fail "no $(basename "$deb")"; }
fields=$(dpkg-deb -f "$deb")
echo "$fields"
grep -q "^Package: kt40318$" <<<"$fields" || fail "package name"
grep -q "^Version: $version$" <<<"$fields" || fail "package version"
grep -q "^Section: electronics$" <<<"$fields" || fail "section"
grep -q "^Maintainer: .*<.*@.*>$" <<<"$fields" || fail "maintainer"
# Dependencies computed from the binaries.
grep -q "^Depends: .*libqt6widgets6" <<<"$fields" || fail "Qt Widgets missing from Depends"
grep -q "^Depends: .*libpugixml" <<<"$fields" || fail "pugixml missing from Depends"
# A short description and a long one (continuation lines).
grep -q "^Description: Configurator of the KG40318" <<<"$fields" || fail "short description"
[ "$(grep -c '^ ' <<<"$fields")" -ge 3 ] || fail "long description"

step "install"
installed=1 # from here on the cleanup removes it, even half installed
dpkg_locked -i "$deb" >/dev/null || fail "dpkg -i"
for f in bin/KT40318 bin/kt40318-cli libexec/kt40318/Ethernet_Update \
  share/kt40318/LANGUAGE/English.lng share/kt40318/LANGUAGE/Italiano.lng share/kt40318/LANGUAGE/DefaultFlag.bmp \
  share/applications/$app_id.desktop share/metainfo/$app_id.metainfo.xml \
  share/icons/hicolor/scalable/apps/$app_id.svg share/icons/hicolor/48x48/apps/$app_id.png \
  share/icons/hicolor/256x256/apps/$app_id.png share/man/man1/kt40318.1 share/man/man1/kt40318-cli.1; do
  [ -f "$prefix/$f" ] || fail "$prefix/$f not installed"
done
[ -x "$prefix/libexec/kt40318/Ethernet_Update" ] || fail "the updater is not executable"
for m in bus net svg; do
  [ -f "$prefix/lib/kt40318/libkt40318-$m.so" ] || fail "$prefix/lib/kt40318/libkt40318-$m.so not installed"
done

step "validate the desktop entry and the metainfo"
desktop-file-validate "$prefix/share/applications/$app_id.desktop" || fail "desktop-file-validate"
appstreamcli validate --no-net "$prefix/share/metainfo/$app_id.metainfo.xml" || fail "appstreamcli validate"
grep -q "<release version=\"$version\"" "$prefix/share/metainfo/$app_id.metainfo.xml" || fail "release entry"

stamp="$work/stamp"
touch "$stamp"
sleep 1
export HOME="$work/home"
unset XDG_DATA_HOME XDG_CONFIG_HOME
mkdir -p "$HOME"
data="$HOME/.local/share/KT40318"

step "versions"
[ "$(kt40318-cli --version)" = "kt40318-cli $version" ] || fail "kt40318-cli --version: $(kt40318-cli --version)"
[ "$(env -u DISPLAY -u WAYLAND_DISPLAY KT40318 --version)" = "KT40318 $version" ] || fail "KT40318 --version"
kt40318-cli --help | grep -q "^  check " || fail "kt40318-cli --help lists no commands"
env -u DISPLAY -u WAYLAND_DISPLAY KT40318 --help | grep -q -- "--home <DIR>" || fail "KT40318 --help"

step "languages: the user's file first, then the installed one"
kt40318-cli strings >/dev/null
[ -d "$data/LANGUAGE" ] || fail "kt40318-cli made no per-user folders"
printf 'STR0 =Avvio utente\r\n' >"$data/LANGUAGE/Italiano.lng"
[ "$(kt40318-cli strings --language Italiano | head -1)" = "STR0 =Avvio utente" ] || fail "user language file not used"
de=$(sed -n 's/^\xEF\xBB\xBF//; /^STR0 =/{s/\r$//;p;q}' "$prefix/share/kt40318/LANGUAGE/Deutsch.lng")
[ -n "$de" ] && [ "$(kt40318-cli strings --language Deutsch | head -1)" = "$de" ] || fail "installed language file not used"

step "create and check a project"
project="$data/PROJECTS/Plant"
mkdir -p "$project/bin"
echo "<Par_Gen/>" >"$project/ParGen.xml"
echo "<DALI_Access><DALI_ID_DEVICE_0>1</DALI_ID_DEVICE_0></DALI_Access>" >"$project/DALI_Access.xml"
out=$(kt40318-cli check "$project") || fail "check of a sound project: $out"
grep -q "^ParGen.xml: OK$" <<<"$out" && grep -q "^DALI_Access.xml: OK$" <<<"$out" || fail "check output: $out"
kt40318-cli compile "$project" >/dev/null || fail "compile"
[ "$(stat -c %s "$project/bin/bank1.bin")" = 2048 ] || fail "bank1.bin size"
[ "$(stat -c %s "$project/bin/bank2.bin")" = 32934 ] || fail "bank2.bin size"
step "the modules of the installed programs"
kt40318-cli map "$project" "$work/map.svg" >/dev/null || fail "map as SVG (the SVG module)"
grep -q "<svg" "$work/map.svg" || fail "map.svg holds no SVG"
port=$((20000 + $$ % 20000))
out=$(kt40318-cli send --plugin virtualcan "tcp://127.0.0.1:$port/can0" 123#11) || fail "send (the CAN interface module): $out"
grep -q "^1 frame(s) 123#11 sent" <<<"$out" || fail "send output: $out"
echo "<Par_Gen><DALI_CONSOLE_PORT>10000</DALI_CONSOLE_PORT></Par_Gen>" >"$project/ParGen.xml"
if out=$(kt40318-cli check "$project"); then fail "check passed a refused port"; fi
grep -q "^ParGen.xml: Error DALI!! DALI Console Port" <<<"$out" || fail "check output: $out"

step "first start of the configurator (offscreen) with a fresh HOME"
export HOME="$work/home-gui"
mkdir -p "$HOME"
data="$HOME/.local/share/KT40318"
QT_QPA_PLATFORM=offscreen KT40318 >"$work/gui.log" 2>&1 &
gui_pid=$!
for _ in $(seq 1 150); do
  [ -d "$data/MASTER" ] && [ -d "$data/PROJECTS" ] && [ -d "$data/LANGUAGE" ] && break
  kill -0 "$gui_pid" 2>/dev/null || { cat "$work/gui.log"; fail "KT40318 ended at start"; }
  sleep 0.2
done
sleep 1
kill -0 "$gui_pid" 2>/dev/null || { cat "$work/gui.log"; fail "KT40318 ended at start"; }
kill "$gui_pid"
wait "$gui_pid" 2>/dev/null || true
gui_pid=
for d in MASTER PROJECTS LANGUAGE; do
  [ -d "$data/$d" ] || fail "$data/$d not created"
done

step "nothing written under $prefix"
changed=$(dpkg -V kt40318 || true)
[ -z "$changed" ] || fail "installed files changed: $changed"
new=$(find "$prefix/libexec/kt40318" "$prefix/share/kt40318" -newer "$stamp")
[ -z "$new" ] || fail "written under $prefix: $new"
for name in MASTER PROJECTS LANGUAGE Marqueline.xml Ethernet_Update.xml; do
  [ ! -e "$prefix/bin/$name" ] || fail "$prefix/bin/$name exists"
done

step "remove"
dpkg_locked -r kt40318 >/dev/null || fail "dpkg -r"
installed=0
[ ! -e "$prefix/bin/KT40318" ] || fail "$prefix/bin/KT40318 left after removal"
! dpkg-query -W -f='${Status}' kt40318 2>/dev/null | grep -q "ok installed" || fail "still installed"
echo "PASS"
