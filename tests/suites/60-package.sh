#!/usr/bin/env bash
# Linux packaging: desktop entry, AppStream metadata and icons, then the
# Debian package built, installed, run and removed.
set -uo pipefail
root="${TIDRA_ROOT:-$(cd "$(dirname "$0")/../.." && pwd)}"
status=0
for part in metadata install-prefix refuses-automation deb; do
  echo "--- package/$part"
  bash "$root/tests/package/$part.sh" || status=1
done
exit "$status"
