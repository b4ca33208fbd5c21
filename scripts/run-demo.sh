#!/usr/bin/env bash
# Starts the palmtop emulator on a pseudo-terminal serving the demo drive, points COM1 at it
# and starts Vardel. The emulator ends with Vardel.
set -euo pipefail
build=${1:-build/default}
top=$(cd "$(dirname "$0")/.." && pwd)
bin="$top/$build/bin"
if [ ! -x "$bin/vardel-palmtop" ]; then
  echo "vardel-palmtop is not built yet; starting Vardel without the emulator" >&2
  exec "$bin/vardel"
fi
out=$(mktemp)
"$bin/vardel-palmtop" --pty "$top/demo/palmtop/C" >"$out" &
emu=$!
trap 'kill $emu 2>/dev/null || true; rm -f "$out"' EXIT
pty=""
for _ in $(seq 50); do
  pty=$(head -n 1 "$out")
  [ -n "$pty" ] && break
  sleep 0.1
done
if [ -z "$pty" ]; then
  echo "the palmtop emulator did not start" >&2
  exit 1
fi
export VARDEL_COM1="$pty"
# The demo keeps its settings apart from the user's own: connected to COM1 at 19200 bit/s,
# set up already, so both panes are filled at once.
if [ -z "${VARDEL_CONFIG_DIR:-}" ]; then
  export VARDEL_CONFIG_DIR="$top/$build/demo-config"
  mkdir -p "$VARDEL_CONFIG_DIR"
  if [ ! -f "$VARDEL_CONFIG_DIR/VARDEL.INI" ]; then
    printf '[Tessel3]\r\nConnect=1\r\nDevice=1\r\nSpeed=19200\r\n[Install]\r\nFirstTime=0\r\n' \
      >"$VARDEL_CONFIG_DIR/VARDEL.INI"
  fi
fi
export VARDEL_DRIVE_C="${VARDEL_DRIVE_C:-$HOME}"
echo "palmtop emulator on $pty (COM1)" >&2
"$bin/vardel"
