# SPDX-FileCopyrightText: 2026 YELK
# SPDX-License-Identifier: MIT

"""The browser tests' set-up: the page served from 127.0.0.1 by a server of the test's own, and
a real browser driven by selenium (Debian's chromium with chromium-driver), headless, with a
profile and a download folder of its own."""

import os
import shutil
import sys
import tempfile

from selenium import webdriver
from selenium.webdriver.chrome.service import Service as ChromeService
from selenium.webdriver.common.by import By
from selenium.webdriver.support.ui import WebDriverWait

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), '..', '..',
                                'scripts', 'lib'))
from web_server import PageServer  # noqa: E402,F401 - the tests' server

SKIP = 77  # ctest's skip code, as the project's other tests use it


def web_folder():
    """The built page (build-wasm/web), which run_browser_tests.py names."""
    return os.environ['TROV_WEB_FOLDER']


def chromium_binary():
    for name in ('chromium', 'chromium-browser'):
        path = shutil.which(name)
        if path:
            return path
    return None


def start_chromium(download_dir, language='ru-RU'):
    """A headless Chromium with its own profile, downloads into download_dir without asking,
    and the browser language LANGUAGE."""
    options = webdriver.ChromeOptions()
    options.binary_location = chromium_binary()
    options.add_argument('--headless=new')
    if os.geteuid() == 0:
        options.add_argument('--no-sandbox')  # Chromium's sandbox refuses to run as root
    for argument in ('--disable-background-networking', '--disable-component-update',
                     '--disable-default-apps', '--disable-sync', '--no-first-run',
                     '--disable-extensions', '--metrics-recording-only',
                     '--disable-dev-shm-usage', '--window-size=800,600',
                     # no name but 127.0.0.1 resolves: nothing the page opens reaches a network
                     '--host-resolver-rules=MAP * ~NOTFOUND, EXCLUDE 127.0.0.1',
                     '--lang=' + language):
        options.add_argument(argument)
    options.add_argument('--user-data-dir=' + tempfile.mkdtemp(prefix='trov-web-profile-'))
    options.add_experimental_option('prefs', {
        'download.default_directory': download_dir,
        'download.prompt_for_download': False,
        'intl.accept_languages': language,
    })
    service = ChromeService(executable_path=shutil.which("chromedriver"))
    driver = webdriver.Chrome(options=options, service=service)
    driver.execute_cdp_cmd('Browser.setDownloadBehavior',
                           {'behavior': 'allow', 'downloadPath': download_dir})
    return driver


def open_page(driver, url):
    driver.get(url)
    WebDriverWait(driver, 20).until(
        lambda d: d.execute_script('return document.documentElement.dataset.ready === "true"'))


def element(driver, element_id):
    return driver.find_element(By.ID, element_id)
