#!/usr/bin/env python3
# SPDX-FileCopyrightText: 2026 YELK
# SPDX-License-Identifier: MIT

"""Runs the page's tests in real browsers.

Usage: run_browser_tests.py WEB_FOLDER [TEST_NAME...]
  WEB_FOLDER          the built page (build-wasm/web)
  TEST_NAME           unittest names (default: every test module here)
  TROV_DESKTOP_SAVED  a file the desktop program saved for A = 1,063 and B = 2,525 with ","; the
                      download for the same inputs must hold the same bytes (skipped without it)
Chromium runs with chromium-driver (selenium); Firefox ESR, which Debian 12 packages without
geckodriver, over its own WebDriver BiDi (test_firefox.py). A browser that cannot start is
reported as skipped, with the reason.
Exits 0 when every test passed, 77 when no browser can be driven, 1 otherwise."""

import os
import shutil
import sys
import unittest

CHROMIUM_MODULES = ['test_page', 'test_keyboard', 'test_boxes', 'test_save']
FIREFOX_MODULES = ['test_firefox']


def main():
    if len(sys.argv) < 2:
        print(__doc__)
        return 2
    os.environ['TROV_WEB_FOLDER'] = os.path.abspath(sys.argv[1])
    sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
    names = sys.argv[2:] or CHROMIUM_MODULES + FIREFOX_MODULES
    if not chromium_can_be_driven():
        print('SKIP Chromium: chromium, chromium-driver or python3-selenium is not installed '
              '(scripts/install-deps.sh installs them)')
        names = [name for name in names if name.split('.')[0] not in CHROMIUM_MODULES]
    suite = unittest.defaultTestLoader.loadTestsFromNames(names)
    result = unittest.TextTestRunner(verbosity=2).run(suite)
    for test, reason in result.skipped:
        print('SKIP %s: %s' % (test.id(), reason))
    if not result.wasSuccessful():
        return 1
    skipped = sum(1 for test, _ in result.skipped if isinstance(test, unittest.TestCase))
    return 0 if result.testsRun > skipped else 77  # 77: no browser could be driven


def chromium_can_be_driven():
    try:
        import webdriver_support as support
    except ImportError:  # no python3-selenium
        return False
    return bool(support.chromium_binary() and shutil.which('chromedriver'))


if __name__ == '__main__':
    sys.exit(main())
