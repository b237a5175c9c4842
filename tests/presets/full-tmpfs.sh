#!/usr/bin/env bash
# Runs a test program on a real full disk: a small tmpfs on a fresh folder of its own (never
# over /tmp, where the build itself may live), mounted in a mount namespace of a user
# namespace of its own, so nothing outside sees it and no privilege is needed. TMPDIR names
# that folder, so the program's scratch folders land there, and ZARN_TEST_REAL_FULL_DISK
# makes its full-disk helper fill that file system instead of limiting the file size.
#
#   tests/presets/full-tmpfs.sh build/tests/PresetFileSafetyTest --gtest_filter='Rows/FullDisk.*'
#
# Exits 77 (skipped) where user namespaces are not allowed.
set -euo pipefail

if ! unshare --user --map-root-user --mount true 2>/dev/null; then
    echo "full-tmpfs.sh: no user namespaces here, skipped"
    exit 77
fi

disk=$(mktemp -d "${TMPDIR:-/tmp}/zarn-full-disk.XXXXXX")
trap 'rmdir "$disk"' EXIT

status=0
unshare --user --map-root-user --mount bash -c '
    disk=$1
    shift
    mount -t tmpfs -o size=8m zarn-full-disk "$disk"
    TMPDIR=$disk ZARN_TEST_REAL_FULL_DISK=1 exec "$@"' full-tmpfs "$disk" "$@" || status=$?
exit "$status"
