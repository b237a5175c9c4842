#!/usr/bin/env bash
# Runs a test program on a real full disk: a small tmpfs over /tmp, mounted in a mount
# namespace of a user namespace of its own, so nothing outside sees it and no privilege is
# needed. The program's scratch folders land there, and ZARN_TEST_REAL_FULL_DISK makes its
# full-disk helper fill that file system instead of limiting the file size.
#
#   tests/presets/full-tmpfs.sh build/tests/PresetFileSafetyTest --gtest_filter='Rows/FullDisk.*'
#
# Exits 77 (skipped) where user namespaces are not allowed.
set -euo pipefail

if ! unshare --user --map-root-user --mount true 2>/dev/null; then
    echo "full-tmpfs.sh: no user namespaces here, skipped"
    exit 77
fi

exec unshare --user --map-root-user --mount bash -c '
    mount -t tmpfs -o size=8m zarn-full-disk /tmp
    TMPDIR=/tmp ZARN_TEST_REAL_FULL_DISK=1 exec "$@"' full-tmpfs "$@"
