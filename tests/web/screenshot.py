#!/usr/bin/env python3
# SPDX-FileCopyrightText: 2026 YELK
# SPDX-License-Identifier: MIT

"""The README's picture of the page: headless Chromium at 96 dpi, A = 2 and B = 3 with ","
calculated, the window's part of the page.

Usage: screenshot.py WEB_FOLDER OUTPUT.png"""

import os
import sys
import tempfile

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
os.environ.setdefault('TROV_WEB_FOLDER', os.path.abspath(sys.argv[1]))
import webdriver_support as support  # noqa: E402
from page_driver import PageDriver  # noqa: E402


def main():
    server = support.PageServer(sys.argv[1])
    driver = support.start_chromium(tempfile.mkdtemp(prefix='trov-web-shot-'))
    try:
        page = PageDriver(driver, server.url)
        page.open()
        page.type_operands('2', '3')
        page.click('Button1')
        page.focus('Button1')
        page.element('Form1').screenshot(sys.argv[2])
    finally:
        driver.quit()
        server.stop()
    print(sys.argv[2])


if __name__ == '__main__':
    main()
