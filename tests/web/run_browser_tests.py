#!/usr/bin/env python3
# SPDX-FileCopyrightText: 2026 YELK
# SPDX-License-Identifier: MIT

"""Runs the page's tests in real browsers.

Usage: run_browser_tests.py WEB_FOLDER [TEST_NAME...]
  WEB_FOLDER          the built page (build-wasm/web)
  TEST_NAME           unittest names (default: every test module here)
  TROV_DESKTOP_SAVED  a file the desktop program saved for A = 1,063 and B = 2,525 with ","; the
                      download for the same inputs must hold the same bytes (skipped without it)
Chromium runs with chromium-driver. Firefox ESR needs geckodriver, which Debian 12 does not
package: its tests are reported as skipped with that reason.
Exits 0 when every test passed, 77 when no browser can be driven, 1 otherwise."""

import os
import shutil
import sys
import unittest

MODULES = ['test_page', 'test_keyboard', 'test_boxes', 'test_save']


def main():
    if len(sys.argv) < 2:
        print(__doc__)
        return 2
    os.environ['TROV_WEB_FOLDER'] = os.path.abspath(sys.argv[1])
    sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
    import webdriver_support as support
    if shutil.which('firefox-esr') or shutil.which('firefox'):
        if not shutil.which('geckodriver'):
            print('SKIP Firefox ESR: no geckodriver (Debian 12 does not package it), so '
                  'selenium cannot drive it')
    if not support.chromium_binary() or not shutil.which('chromedriver'):
        print('SKIP: chromium and chromium-driver are not installed '
              '(scripts/install-deps.sh installs them)')
        return support.SKIP
    names = sys.argv[2:] or MODULES
    suite = unittest.defaultTestLoader.loadTestsFromNames(names)
    result = unittest.TextTestRunner(verbosity=2).run(suite)
    return 0 if result.wasSuccessful() else 1


if __name__ == '__main__':
    sys.exit(main())
