# SPDX-FileCopyrightText: 2026 YELK
# SPDX-License-Identifier: MIT

"""The web page in real Chromium, served from 127.0.0.1: the window's controls and start state,
the calculation's edge cases with ",", errors, the log, "Очистить", the keyboard, the boxes,
About, "Автор", "Выход", saving (download and save picker), the separator, the live region and
working offline.

Run by run_browser_tests.py."""

import unittest

import webdriver_support as support
from page_cases import START_LABELS, START_LOG, check_edge_cases, check_reset
from page_driver import BrowserTest


class PageTest(BrowserTest):
    def test_controls_stand_where_the_layout_puts_them(self):
        layout = {
            'Edit1': (40, 32, 129, 21), 'Edit2': (40, 56, 129, 21),
            'Button1': (184, 112, 73, 25), 'Button4': (336, 112, 67, 25),
            'Button5': (264, 112, 67, 25), 'Button2': (8, 112, 73, 23),
            'Memo1': (8, 152, 393, 121), 'GroupBox1': (8, 8, 169, 97),
            'GroupBox2': (184, 8, 217, 97), 'ClientArea': (0, 19, 410, 144),
        }
        for name, box in layout.items():
            with self.subTest(control=name):
                self.assertEqual(self.page.geometry(name), box)
        for name, (left, top) in {'Label1': (16, 20), 'Label3': (16, 38), 'Label2': (16, 56),
                                  'Label6': (16, 73)}.items():
            with self.subTest(label=name):
                self.assertEqual(self.page.geometry(name)[:2], (left, top))

    def test_a_narrow_screen_leaves_no_part_out_of_reach(self):
        size = self.browser.get_window_size()
        try:
            self.browser.set_window_size(300, 500)
            left = self.page.script(
                'return document.getElementById("Form1").getBoundingClientRect().left')
            self.assertGreaterEqual(left, 0, 'the window starts inside the page')
            self.assertEqual(self.page.geometry('Edit1'), (40, 32, 129, 21), 'not squeezed')
        finally:
            self.browser.set_window_size(size['width'], size['height'])

    def test_start_state(self):
        page = self.page
        self.assertEqual(self.browser.title, 'TROV v1.0 by YELK')
        self.assertEqual(page.labels(), START_LABELS)
        self.assertEqual((page.value('Edit1'), page.value('Edit2')), ('0', '0'))
        self.assertEqual(page.value('Memo1'), START_LOG)
        self.assertEqual(page.focused(), 'Edit1')
        self.assertEqual(page.selection('Edit1'), (0, 1), 'the "0" is selected')
        menu = {'N1': 'Файл', 'N2': 'Считать', 'N10': 'Очистить', 'N4': 'Сохранить',
                'N6': 'Выход', 'N7': 'Помощь', 'N8': 'О программе...', 'N9': 'Автор'}
        for name, caption in menu.items():
            self.assertEqual(page.text_content(name), caption, name)
        for name in ('N3', 'N5'):
            self.assertEqual(page.attribute(name, 'role'), 'separator', name)

    def test_calculation_edge_cases_with_a_comma(self):
        check_edge_cases(self, self.page)

    def test_error_box_is_modal_and_gives_the_focus_back(self):
        page = self.page
        page.type_operands('1', '0')
        page.focus('Button1')
        page.keys(' ')
        self.assertTrue(page.box_open())
        self.assertEqual(page.focused(), 'MessageBoxOK')
        self.assertEqual(page.count('#MessageBox button'), 1, 'one OK button')
        self.assertTrue(page.script('return document.getElementById("Form1").matches(":modal")'
                                    ' || !!document.querySelector("dialog:modal")'))
        page.keys('\n')
        self.assertFalse(page.box_open())
        self.assertEqual(page.focused(), 'Button1')
        # The next command works normally.
        page.type_operands('2', '3')
        page.click('Button1')
        self.assertEqual(page.labels()[0], '5 - сумма')

    def test_leading_and_trailing_blanks_stay_in_the_log(self):
        page = self.page
        page.type_operands(' 2', '3 ')
        page.click('Button1')
        self.assertEqual(page.labels()[0], '5 - сумма')
        self.assertEqual(page.value('Memo1').split('\n')[:2], ['число A= 2', 'число B=3 '])

    def test_reset_brings_the_start_state_back(self):
        check_reset(self, self.page)

    def test_menu_item_calculates_like_the_button(self):
        page = self.page
        page.type_operands('2', '3')
        page.run_command('N2')
        self.assertEqual(page.labels(), ['5 - сумма', '-1 - разность', '6 - произведение',
                                         '0,666666666666667 - частное'])
        self.assertTrue(page.script('return document.getElementById("N1Items").hidden'))

    def test_results_are_announced_in_a_live_region(self):
        page = self.page
        page.type_operands('2', '3')
        page.click('Button1')
        self.assertEqual(page.attribute('Announcement', 'aria-live'), 'polite')
        page.wait_for(lambda: page.text_content('Announcement') ==
                      '5 - сумма, -1 - разность, 6 - произведение, 0,666666666666667 - частное')
        page.type_operands('1', '0')
        page.click('Button1')
        page.dismiss_box()
        page.wait_for(lambda: page.text_content('Announcement') ==
                      '1 - сумма, 1 - разность, 0 - произведение, 0,666666666666667 - частное')

    def test_accessible_names(self):
        names = {'Edit1': 'Число A', 'Edit2': 'Число B', 'Button1': 'Считать',
                 'Button4': 'Выход', 'Button5': 'Сохранить', 'Button2': 'Очистить',
                 'Memo1': 'Журнал результатов'}
        for name, accessible in names.items():
            self.assertEqual(support.element(self.browser, name).accessible_name, accessible,
                             name)
