#!/usr/bin/env bash
# Fails when a Qt header is included outside ui/, tests/ui/ and bench/ui/.
top=${1:-$(dirname "$0")/..}
cd "$top" || exit 2
hits=$(grep -rn -E '#[[:space:]]*include[[:space:]]*[<"](Q[A-Za-z]+|Qt[A-Za-z]*/)' \
  --include='*.h' --include='*.hpp' --include='*.cpp' --include='*.cc' \
  platform link editctl resources palmtop backup app view fileops viewer progedit emulator cli fuzz \
  $(ls -d tests/* bench/* 2>/dev/null | grep -v -E '^(tests|bench)/ui$') 2>/dev/null)
if [ -n "$hits" ]; then
  echo "Qt headers included outside ui/:"
  echo "$hits"
  exit 1
fi
echo "no Qt header outside ui/"
