# SPDX-FileCopyrightText: 2026 YELK
# SPDX-License-Identifier: MIT

"""The web page in real Firefox ESR, headless, served from 127.0.0.1 and driven over Firefox's
WebDriver BiDi (firefox_bidi.py) with real key presses and clicks: the start state, 2 and 3 with
",", the calculation's edge cases and error rows that leave earlier labels, "Очистить", the Tab
order, Enter and Space, and the downloaded log's bytes against the desktop program's saved file.

Run by run_browser_tests.py; skipped, with the reason, only where Firefox cannot start."""

import glob
import os
import sys
import tempfile
import unittest

from page_cases import (START_LABELS, START_LOG, WORKED_EXAMPLE, check_edge_cases,
                        check_reset, cp1251_log)

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), '..', '..',
                                'scripts', 'lib'))
from web_server import PageServer  # noqa: E402 - the tests' server

try:
    import firefox_bidi as bidi
except ImportError as missing:  # python3-websocket, which speaks to Firefox
    bidi = None
    MISSING = '%s (scripts/install-deps.sh installs python3-websocket)' % missing

RESULT_LABELS = ['Label1', 'Label3', 'Label2', 'Label6']  # sum, difference, product, quotient
TAB_ORDER = ['Edit1', 'Edit2', 'Button1', 'Button4', 'Button5', 'Memo1', 'Button2']
BY_ID = 'const e = document.getElementById(arguments[0]);'


class FirefoxPage:
    """The page's controls, by the ids that are the components' names."""

    def __init__(self, firefox, url):
        self.firefox = firefox
        self.url = url

    def open(self):
        self.firefox.navigate(self.url)
        bidi.wait_until(lambda: self.script(
            'return document.documentElement.dataset.ready === "true"'), 20, 'the page')

    def script(self, body, *args):
        return self.firefox.call(body, *args)

    def value(self, name):
        return self.script(BY_ID + 'return e.value;', name)

    def set_value(self, name, text):
        self.script(BY_ID + 'e.value = arguments[1];', name, text)

    def text(self, name):
        return self.script(BY_ID + 'return e.textContent;', name)

    def labels(self):
        return [self.text(name) for name in RESULT_LABELS]

    def set_labels(self, texts):
        for name, text in zip(RESULT_LABELS, texts):
            self.script(BY_ID + 'e.textContent = arguments[1];', name, text)

    def focused(self):
        return self.script('return document.activeElement ? document.activeElement.id : null;')

    def selection(self, name):
        return tuple(self.script(BY_ID + 'return [e.selectionStart, e.selectionEnd];', name))

    def focus(self, name):
        self.script(BY_ID + 'e.focus();', name)

    def click(self, name):
        x, y = self.script(BY_ID + 'e.scrollIntoView({block: "nearest"});'
                           'const r = e.getBoundingClientRect();'
                           'return [Math.round(r.left + r.width / 2),'
                           ' Math.round(r.top + r.height / 2)];', name)
        self.firefox.click_at(x, y)

    def run_command(self, item):
        """A button clicked, or a menu item: its menu opened with a click, then the item
        clicked."""
        if not item.startswith('Button'):
            self.click(self.script(BY_ID + 'return e.closest(".menuitems").id'
                                   '.replace("Items", "");', item))
        self.click(item)

    def keys(self, *keys):
        self.firefox.key_actions([action for key in keys for action in bidi.press(key)])

    def type_operands(self, a, b):
        """Types A into Edit1 and B into Edit2 by the keyboard, replacing what they held."""
        for name, text in (('Edit1', a), ('Edit2', b)):
            self.click(name)
            self.firefox.key_actions(bidi.chord('Control', 'a') + bidi.press('Delete') +
                                     bidi.typing(text))

    def box_open(self):
        return self.script('return document.getElementById("MessageBox").open;')

    def box(self):
        """(caption, icon class, text) of the open message box."""
        bidi.wait_until(self.box_open, what='the message box')
        return (self.text('MessageBoxCaption'),
                self.script(BY_ID + 'return e.className;', 'MessageBoxIcon'),
                self.text('MessageBoxText'))

    def dismiss_box(self):
        bidi.wait_until(self.box_open, what='the message box')
        self.click('MessageBoxOK')
        bidi.wait_until(lambda: not self.box_open(), what='the box to close')


class FirefoxTest(unittest.TestCase):
    """One Firefox and one server for all tests; each test starts on a freshly loaded page."""

    @classmethod
    def setUpClass(cls):
        if bidi is None:
            raise unittest.SkipTest('Firefox ESR cannot be driven: ' + MISSING)
        cls.downloads = tempfile.mkdtemp(prefix='trov-firefox-downloads-')
        try:
            cls.firefox = bidi.Firefox(cls.downloads)
        except bidi.CannotStart as reason:
            raise unittest.SkipTest('Firefox ESR cannot start here: %s' % reason)
        cls.server = PageServer(os.environ['TROV_WEB_FOLDER'])
        cls.page = FirefoxPage(cls.firefox, cls.server.url)

    @classmethod
    def tearDownClass(cls):
        cls.firefox.quit()
        cls.server.stop()

    def setUp(self):
        self.page.open()

    def test_start_state_then_2_and_3(self):
        page = self.page
        self.assertEqual(page.labels(), START_LABELS)
        self.assertEqual((page.value('Edit1'), page.value('Edit2')), ('0', '0'))
        self.assertEqual(page.value('Memo1'), START_LOG)
        self.assertEqual((page.focused(), page.selection('Edit1')), ('Edit1', (0, 1)))
        page.type_operands('2', '3')
        page.click('Button1')
        self.assertEqual(page.labels(), WORKED_EXAMPLE[2:])
        self.assertEqual(page.value('Memo1'), '\n'.join(WORKED_EXAMPLE) + '\n')

    def test_calculation_edge_cases_with_a_comma(self):
        check_edge_cases(self, self.page, lambda: self.assertEqual(
            self.page.focused(), 'Button1', 'the focus comes back'))

    def test_reset_brings_the_start_state_back(self):
        check_reset(self, self.page)

    def test_keyboard_tab_order_enter_and_space(self):
        page = self.page
        path = []
        for _ in TAB_ORDER:
            page.keys('Tab')
            path.append(page.focused())
        self.assertEqual(path, TAB_ORDER[1:] + ['Edit1'])
        self.assertEqual(page.selection('Edit1'), (0, 1), 'Tab into an edit box selects it')
        page.keys('Enter', 'Escape')
        self.assertEqual((page.labels(), page.focused()), (START_LABELS, 'Edit1'),
                         'Enter and Esc in an edit box press nothing')
        page.type_operands('2', '3')
        page.focus('Button1')
        page.keys(' ')
        self.assertEqual(page.labels(), WORKED_EXAMPLE[2:], 'Space presses the button')
        page.type_operands('1', '0')
        page.focus('Button1')
        page.keys('Enter')
        self.assertEqual(page.box()[2], 'Floating point division by zero.')
        self.assertEqual(page.focused(), 'MessageBoxOK')
        page.keys('Enter')
        bidi.wait_until(lambda: not page.box_open(), what='the box to close')
        self.assertEqual(page.focused(), 'Button1')

    def download(self):
        """Saves with "Сохранить" (Firefox has no save picker: a download) and returns the
        file's bytes."""
        for old in glob.glob(os.path.join(self.downloads, '*')):
            os.remove(old)
        self.page.click('Button5')
        target = os.path.join(self.downloads, 'trov_resault.txt')
        bidi.wait_until(lambda: os.path.exists(target) and not glob.glob(
            os.path.join(self.downloads, '*.part')), 20, 'the download')
        with open(target, 'rb') as file:
            return file.read()

    def test_download_holds_the_worked_example_byte_for_byte(self):
        self.page.type_operands('2', '3')
        self.page.click('Button1')
        self.assertEqual(self.download(), cp1251_log(WORKED_EXAMPLE))

    def test_download_equals_the_desktop_programs_saved_log(self):
        desktop = os.environ.get('TROV_DESKTOP_SAVED')
        if not desktop:
            self.skipTest('TROV_DESKTOP_SAVED names no file that the desktop program saved '
                          '(scripts/test-web.sh makes one)')
        self.page.type_operands('1,063', '2,525')
        self.page.click('Button1')
        with open(desktop, 'rb') as file:
            self.assertEqual(self.download(), file.read())


if __name__ == '__main__':
    unittest.main()
