#!/usr/bin/env bash
# The Debian package as an administrator meets it: built by cpack, checked by
# lintian, installed with apt, the installed program started headless (it
# makes its database in the user's data folder, not in /usr), then purged.
# Usage: package.sh BUILD_DIR. Exits 77 (skipped) where packages cannot be
# installed: not root, no apt, or the package installed already by someone.
set -euo pipefail
build=$1
skip() { echo "SKIPPED: $*"; exit 77; }
[ "$(id -u)" -eq 0 ] || skip "installing a package needs root"
command -v apt-get >/dev/null || skip "no apt-get"
dpkg-query -W -f='${Status}' nivar-uchet 2>/dev/null | grep -q 'install ok installed' &&
  skip "nivar-uchet is installed on this machine already; it is left alone"

work=$(mktemp -d)
pid=
cleanup() {
  [ -n "$pid" ] && kill -KILL "$pid" 2>/dev/null || true
  dpkg-query -W nivar-uchet >/dev/null 2>&1 && apt-get purge -y -qq nivar-uchet >/dev/null 2>&1 || true
  rm -rf "$work"
}
trap cleanup EXIT
fail() { echo "FAILED: $*"; exit 1; }
apt=(apt-get -y -qq -o DPkg::Lock::Timeout=300)

(cd "$build" && cpack -G DEB -B "$work/out" >/dev/null)
deb=$(ls "$work"/out/nivar-uchet_*.deb)

# What it holds and what it needs.
contents=$(dpkg-deb -c "$deb" | awk '{print $6}')
for f in ./usr/lib/nivar-uchet/nivar-uchet ./usr/lib/nivar-uchet/nivar-backup ./usr/lib/nivar-uchet/language/English.lng \
         ./usr/lib/nivar-uchet/rep/glt2k1.fr3 ./usr/lib/nivar-uchet/help/ru/index.html ./usr/bin/nivar-uchet \
         ./usr/share/applications/nivar-uchet.desktop ./usr/share/icons/hicolor/scalable/apps/nivar-uchet.svg \
         ./usr/lib/systemd/system/nivar-uchet-collector.service ./etc/nivar-uchet/nivar-uchet.ini; do
  grep -qx -- "$f" <<<"$contents" || fail "the package lacks $f"
done
depends=$(dpkg-deb -f "$deb" Depends)
for d in firebird3.0-server-core libfbclient2 libqt6widgets6; do
  grep -q "$d" <<<"$depends" || fail "the package does not depend on $d: $depends"
done
if command -v lintian >/dev/null; then
  errors=$(lintian "$deb" 2>/dev/null | grep '^E:' || true)
  [ -z "$errors" ] || fail "lintian: $errors"
fi
if command -v desktop-file-validate >/dev/null; then
  dpkg-deb -x "$deb" "$work/root"
  desktop-file-validate "$work/root/usr/share/applications/nivar-uchet.desktop"
fi

"${apt[@]}" install "$deb" >/dev/null
if command -v systemd-analyze >/dev/null; then
  systemd-analyze verify /usr/lib/systemd/system/nivar-uchet-collector.service ||
    fail "the collector's unit does not verify"
fi

# The installed program, started by a user without a display.
home="$work/home"
mkdir -p "$home"
HOME=$home QT_QPA_PLATFORM=offscreen XDG_DATA_HOME= XDG_CONFIG_HOME= /usr/bin/nivar-uchet >"$work/out.txt" 2>&1 &
pid=$!
log="$home/.local/share/nivar-uchet/log/nivar-uchet-$(date +%Y%m%d).log"
for _ in $(seq 1200); do
  grep -q 'Язык интерфейса' "$log" 2>/dev/null && break
  kill -0 "$pid" 2>/dev/null || fail "the program ended: $(cat "$work/out.txt")"
  sleep 0.1
done
grep -q 'Язык интерфейса' "$log" || fail "no start-up in the log: $(cat "$log" 2>/dev/null)"
[ -f "$home/.local/share/nivar-uchet/HMETER.HDB" ] || fail "no database in the user's data folder"
find /usr/lib/nivar-uchet -name 'HMETER.HDB*' | grep -q . && fail "a database in /usr"
kill -TERM "$pid"
status=0
wait "$pid" || status=$?
pid=
[ "$status" -eq 0 ] || fail "the program ended with $status on SIGTERM"

"${apt[@]}" purge nivar-uchet >/dev/null
[ ! -e /usr/lib/nivar-uchet ] || fail "/usr/lib/nivar-uchet is left after the purge"
[ ! -e /etc/nivar-uchet ] || fail "/etc/nivar-uchet is left after the purge"
echo "package installed, started, purged: $(basename "$deb")"
