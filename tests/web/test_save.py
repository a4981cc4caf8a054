# SPDX-FileCopyrightText: 2026 YELK
# SPDX-License-Identifier: MIT

"""Saving in real Chromium: the download's bytes (against the worked example and against the
desktop program's saved file), the save picker's settings, its refusals and cancel; the decimal
separator of the browser's language; the page working offline after the first visit."""

import glob
import os
import unittest

import webdriver_support as support
from page_cases import cp1251_log
from page_driver import BrowserTest

# A stand-in for the browser's save picker that records what the page asks and writes, and
# fails where the test says so: window.__picker.mode is 'ok', 'cancel', 'refuse' (the file
# cannot be opened for writing) or 'full' (the write fails).
FAKE_PICKER = r'''
window.__picker = { mode: 'ok', calls: [], written: [],
  refusal: 'The request is not allowed by the user agent.' };
window.showSaveFilePicker = async (options) => {
  const picker = window.__picker;
  picker.calls.push({ suggestedName: options.suggestedName, types: options.types,
    excludeAcceptAllOption: options.excludeAcceptAllOption,
    startIn: options.startIn && options.startIn.name ? 'handle:' + options.startIn.name
      : options.startIn });
  if (picker.mode === 'cancel') {
    throw new DOMException('The user aborted a request.', 'AbortError');
  }
  const name = 'chosen' + picker.calls.length + '.txt';
  return { name, createWritable: async () => {
    if (picker.mode === 'refuse') {
      throw new DOMException(picker.refusal, 'NotAllowedError');
    }
    const chunks = [];
    return {
      write: async (data) => {
        if (picker.mode === 'full') {
          throw new DOMException('Quota exceeded.', 'QuotaExceededError');
        }
        chunks.push(Array.from(data));
      },
      close: async () => { picker.written.push({ name, bytes: chunks.flat() }); },
      abort: async () => {},
    };
  } };
};
'''


class SaveTest(BrowserTest):
    def download(self):
        """Saves with the page's download (no save picker) and returns the file's bytes."""
        for old in glob.glob(os.path.join(self.downloads, '*')):
            os.remove(old)
        self.page.script('window.showSaveFilePicker = undefined')
        self.page.click('Button5')
        target = os.path.join(self.downloads, 'trov_resault.txt')
        self.page.wait_for(lambda: os.path.exists(target) and not glob.glob(
            os.path.join(self.downloads, '*.crdownload')), timeout=20)
        with open(target, 'rb') as file:
            return file.read()

    def test_download_holds_the_worked_example_byte_for_byte(self):
        page = self.page
        page.type_operands('2', '3')
        page.click('Button1')
        saved = self.download()
        self.assertEqual(saved, cp1251_log(['число A=2', 'число B=3', '5 - сумма',
                                            '-1 - разность', '6 - произведение',
                                            '0,666666666666667 - частное']))
        self.assertEqual(len(saved), 95)
        self.assertEqual(saved[:11].hex(' '), 'f7 e8 f1 eb ee 20 41 3d 32 0d 0a')

    def test_download_of_the_start_lines_and_of_typed_lines(self):
        page = self.page
        self.assertEqual(self.download(), b'yelk.example.org\r\nyelk@example.org\r\n')
        page.set_value('Memo1', 'своё\nбез конца строки €')
        self.assertEqual(self.download(), 'своё\r\nбез конца строки €'.encode('cp1251'))
        page.set_value('Memo1', '')
        self.assertEqual(self.download(), b'', 'an empty log gives an empty file')

    def test_download_equals_the_desktop_programs_saved_log(self):
        desktop = os.environ.get('TROV_DESKTOP_SAVED')
        if not desktop:
            self.skipTest('TROV_DESKTOP_SAVED names no file that the desktop program saved '
                          '(scripts/test-web.sh makes one)')
        page = self.page
        page.type_operands('1,063', '2,525')
        page.click('Button1')
        with open(desktop, 'rb') as file:
            self.assertEqual(self.download(), file.read())

    def test_save_picker_settings_and_the_next_save_starting_at_the_last(self):
        page = self.page
        page.script(FAKE_PICKER)
        page.type_operands('2', '3')
        page.click('Button1')
        page.click('Button5')
        page.wait_for(lambda: page.script('return window.__picker.written.length') == 1)
        first = page.script('return window.__picker.calls[0]')
        self.assertEqual(first['suggestedName'], 'trov_resault.txt')
        self.assertEqual(first['types'], [{'description': '*.txt',
                                           'accept': {'text/plain': ['.txt']}}])
        self.assertTrue(first['excludeAcceptAllOption'])
        written = page.script('return window.__picker.written[0]')
        self.assertEqual(bytes(written['bytes']), self.download_free_expected())
        page.click('Button5')
        page.wait_for(lambda: page.script('return window.__picker.written.length') == 2)
        second = page.script('return window.__picker.calls[1]')
        self.assertEqual((second['suggestedName'], second['startIn']),
                         ('chosen1.txt', 'handle:chosen1.txt'))

    def download_free_expected(self):
        return cp1251_log(['число A=2', 'число B=3', '5 - сумма', '-1 - разность',
                           '6 - произведение', '0,666666666666667 - частное'])

    def test_save_picker_refusals_and_cancel(self):
        page = self.page
        page.script(FAKE_PICKER)
        # The browser's description as the system's is shown: trailing blanks, control
        # characters and full stops cut, then the error box's own full stop.
        rows = [
            ('refuse', 'The request is not allowed by the user agent.',
             'Cannot create file "chosen1.txt". The request is not allowed by the user agent.'),
            ('refuse', 'Access denied.. \n', 'Cannot create file "chosen1.txt". Access denied.'),
            ('full', '', 'Stream write error.'),
        ]
        for mode, refusal, text in rows:
            with self.subTest(mode=mode, refusal=refusal):
                page.focus('Button5')
                page.script('window.__picker.mode = arguments[0];'
                            'window.__picker.refusal = arguments[1]', mode, refusal)
                page.keys(' ')
                self.assertEqual(page.box(), ('TROV v1.0 by YELK', 'icon error', text))
                page.dismiss_box()
                self.assertEqual(page.focused(), 'Button5')
                page.script('window.__picker.calls = []')
        page.script('window.__picker.mode = "cancel"')
        page.click('Button5')
        page.wait_for(lambda: page.script('return window.__picker.calls.length') == 1)
        page.settle()
        self.assertFalse(page.box_open(), 'a cancelled save shows nothing')
        self.assertEqual(page.script('return window.__picker.written.length'), 0)

    def test_separator_follows_the_browsers_language(self):
        page = self.page
        agent = page.script('return navigator.userAgent')
        # Arabic writes its separator as U+066B, more than one byte: the core then takes ".".
        rows = [('en-US', '1.5', '2.5 - сумма'), ('de-DE', '1,5', '2,5 - сумма'),
                ('ar-EG', '1.5', '2.5 - сумма'), ('ru-RU', '1,5', '2,5 - сумма')]
        for language, a, label in rows:
            with self.subTest(language=language):
                self.browser.execute_cdp_cmd('Network.setUserAgentOverride',
                                             {'userAgent': agent, 'acceptLanguage': language})
                page.script('window.dispatchEvent(new Event("languagechange"))')
                page.type_operands(a, '1')
                page.click('Button1')
                self.assertFalse(page.box_open())
                self.assertEqual(page.labels()[0], label)


class OfflineTest(BrowserTest):
    def test_works_offline_after_the_first_visit(self):
        page = self.page
        own = support.PageServer(support.web_folder())
        try:
            page.open(own.url)
            page.wait_for(lambda: page.script(
                'return !!navigator.serviceWorker && !!navigator.serviceWorker.controller'),
                timeout=20)
        finally:
            own.stop()
        page.open(own.url)
        page.type_operands('2', '3')
        page.click('Button1')
        self.assertEqual(page.labels()[0], '5 - сумма')


if __name__ == '__main__':
    unittest.main()
