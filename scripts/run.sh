#!/usr/bin/env bash
# Installs what is missing, builds, creates a fresh database beside the
# executable when there is none, and starts the program (under a virtual
# display when there is no screen and no Qt platform is named, so a headless
# machine can run it as a collector; QT_QPA_PLATFORM=offscreen needs none).
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/deps.sh
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build --target nivar-uchet nivar-newdb runtime_files

bin=build/bin
# A settings file beside the program may name another database; only the
# default one is created here.
if [ ! -e "$bin/nivar-uchet.ini" ] && [ ! -e "$bin/HMETER.HDB" ]; then
  "$bin/nivar-newdb" "$bin/HMETER.HDB"
fi

if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ] && [ -z "${QT_QPA_PLATFORM:-}" ]; then
  exec xvfb-run -a -s "-screen 0 1280x1024x24" "$bin/nivar-uchet"
fi
exec "$bin/nivar-uchet"
