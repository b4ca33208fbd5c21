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
fifo=$(mktemp -u); mkfifo "$fifo"
"$bin/vardel-palmtop" --pty "$top/demo/palmtop/C" >"$fifo" &
emu=$!
trap 'kill $emu 2>/dev/null || true; rm -f "$fifo"' EXIT
read -r pty <"$fifo"
export VARDEL_COM1="$pty"
export VARDEL_DRIVE_C="${VARDEL_DRIVE_C:-$HOME}"
echo "palmtop emulator on $pty (COM1)" >&2
"$bin/vardel"
