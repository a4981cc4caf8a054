#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 YELK
# SPDX-License-Identifier: MIT

# The Debian packages: built for amd64 and arm64 (scripts/build-debs.sh), then installed and
# run as a user does (tests/e2e/deb_install.sh). The package build's own tests are left out
# (nocheck): they are the tests that the werror stage runs on the same sources.
# Exits 77 (skipped) where the install test cannot run here, non-zero when anything fails.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
DEB_BUILD_OPTIONS=nocheck bash "$root/scripts/build-debs.sh"
exec bash "$root/tests/e2e/deb_install.sh" "$root/build-deb"
