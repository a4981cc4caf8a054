# SPDX-FileCopyrightText: 2026 YELK
# SPDX-License-Identifier: MIT

"""The page's controls as the tests use them: by the ids that are the components' names."""

import tempfile
import time
import unittest

from selenium.webdriver.common.action_chains import ActionChains
from selenium.webdriver.common.by import By
from selenium.webdriver.common.keys import Keys
from selenium.webdriver.support.ui import WebDriverWait

import webdriver_support as support

RESULT_LABELS = ['Label1', 'Label3', 'Label2', 'Label6']  # sum, difference, product, quotient


class PageDriver:
    def __init__(self, driver, url):
        self.driver = driver
        self.url = url

    def open(self, url=None):
        support.open_page(self.driver, url or self.url)

    def script(self, code, *args):
        return self.driver.execute_script(code, *args)

    def element(self, name):
        return self.driver.find_element(By.ID, name)

    def value(self, name):
        return self.script('return document.getElementById(arguments[0]).value', name)

    def set_value(self, name, text):
        self.script('document.getElementById(arguments[0]).value = arguments[1]', name, text)

    def text_content(self, name):
        return self.script('return document.getElementById(arguments[0]).textContent', name)

    def attribute(self, name, attribute):
        return self.element(name).get_attribute(attribute)

    def labels(self):
        return [self.text_content(name) for name in RESULT_LABELS]

    def set_labels(self, texts):
        for name, text in zip(RESULT_LABELS, texts):
            self.script('document.getElementById(arguments[0]).textContent = arguments[1]',
                        name, text)

    def geometry(self, name):
        """(left, top, width, height) in CSS pixels, relative to the parent's box; the client
        area relative to the window."""
        return tuple(self.script(
            'const e = document.getElementById(arguments[0]);'
            'return [e.offsetLeft, e.offsetTop, e.offsetWidth, e.offsetHeight];', name))

    def focused(self):
        return self.script('return document.activeElement ? document.activeElement.id : null')

    def selection(self, name):
        return tuple(self.script(
            'const e = document.getElementById(arguments[0]);'
            'return [e.selectionStart, e.selectionEnd];', name))

    def focus(self, name):
        self.script('document.getElementById(arguments[0]).focus()', name)

    def keys(self, *keys):
        ActionChains(self.driver).send_keys(*keys).perform()

    def shift_tab(self):
        ActionChains(self.driver).key_down(Keys.SHIFT).send_keys(Keys.TAB).key_up(
            Keys.SHIFT).perform()

    def click(self, name):
        self.element(name).click()

    def type_operands(self, a, b):
        """Types A into Edit1 and B into Edit2 by the keyboard, replacing what they held."""
        for name, text in (('Edit1', a), ('Edit2', b)):
            edit = self.element(name)
            edit.click()
            edit.send_keys(Keys.CONTROL, 'a')
            edit.send_keys(Keys.DELETE)
            edit.send_keys(text)

    def run_command(self, item):
        """A button clicked, or a menu item: its menu opened with a click, then the item
        clicked."""
        if item.startswith('Button'):
            self.click(item)
            return
        menu = self.script('return document.getElementById(arguments[0])'
                           '.closest(".menuitems").id.replace("Items", "")', item)
        self.click(menu)
        self.click(item)

    def box_open(self):
        return self.script('return document.getElementById("MessageBox").open')

    def box(self):
        """(caption, icon class, text) of the open message box."""
        self.wait_for(self.box_open)
        return (self.text_content('MessageBoxCaption'), self.attribute('MessageBoxIcon', 'class'),
                self.text_content('MessageBoxText'))

    def dismiss_box(self):
        self.wait_for(self.box_open)
        self.click('MessageBoxOK')
        self.wait_for(lambda: not self.box_open())

    def count(self, selector):
        return len(self.driver.find_elements(By.CSS_SELECTOR, selector))

    def wait_for(self, condition, timeout=10):
        WebDriverWait(self.driver, timeout).until(lambda _: condition())

    def settle(self, seconds=0.2):
        time.sleep(seconds)


class BrowserTest(unittest.TestCase):
    """One Chromium and one server for the tests of a class; each test starts on a freshly
    loaded page (self.page)."""

    @classmethod
    def setUpClass(cls):
        cls.server = support.PageServer(support.web_folder())
        cls.downloads = tempfile.mkdtemp(prefix='trov-web-downloads-')
        cls.browser = support.start_chromium(cls.downloads)
        cls.page = PageDriver(cls.browser, cls.server.url)

    @classmethod
    def tearDownClass(cls):
        cls.browser.quit()
        cls.server.stop()

    def setUp(self):
        self.page.open()
