# SPDX-FileCopyrightText: 2026 YELK
# SPDX-License-Identifier: MIT

"""The window's keyboard in real Chromium: the Tab order, the arrow keys over buttons and group
boxes, Enter and Esc, selection on entering an edit box, the menu from the keyboard."""

import unittest

from selenium.webdriver.common.keys import Keys

from page_driver import BrowserTest

TAB_ORDER = ['Edit1', 'Edit2', 'Button1', 'Button4', 'Button5', 'Memo1', 'Button2']


class KeyboardTest(BrowserTest):
    def focus_path(self, key, steps):
        path = []
        for _ in range(steps):
            self.page.keys(key)
            path.append(self.page.focused())
        return path

    def test_tab_goes_round_in_the_windows_order(self):
        page = self.page
        self.assertEqual(page.focused(), 'Edit1')
        self.assertEqual(self.focus_path(Keys.TAB, 7), TAB_ORDER[1:] + ['Edit1'])

    def test_shift_tab_goes_the_other_way(self):
        path = []
        for _ in range(7):
            self.page.shift_tab()
            path.append(self.page.focused())
        self.assertEqual(path, list(reversed(TAB_ORDER)))

    def test_arrows_on_buttons_reach_the_group_boxes(self):
        page = self.page
        page.focus('Button1')
        self.assertEqual(self.focus_path(Keys.ARROW_DOWN, 3),
                         ['GroupBox1', 'GroupBox2', 'Button4'])
        page.focus('Button1')
        self.assertEqual(self.focus_path(Keys.ARROW_UP, 1), ['Edit2'])
        page.focus('Button2')
        self.assertEqual(self.focus_path(Keys.ARROW_RIGHT, 1), ['Edit1'], 'wraps around')
        page.focus('GroupBox1')
        self.assertEqual(self.focus_path(Keys.TAB, 1), ['Button4'], 'Tab leaves a group box')

    def test_arrows_in_an_edit_box_move_the_caret(self):
        page = self.page
        page.keys('12')
        page.keys(Keys.ARROW_LEFT)
        self.assertEqual(page.focused(), 'Edit1')
        self.assertEqual(page.selection('Edit1'), (1, 1))

    def test_entering_an_edit_box_by_tab_selects_its_text(self):
        page = self.page
        page.set_value('Edit2', '123')
        page.keys(Keys.TAB)
        self.assertEqual(page.focused(), 'Edit2')
        self.assertEqual(page.selection('Edit2'), (0, 3))

    def test_a_click_places_the_caret(self):
        page = self.page
        page.set_value('Edit2', '123456')
        page.click('Edit2')
        start, end = page.selection('Edit2')
        self.assertEqual(start, end, 'nothing is selected')

    def test_enter_in_an_edit_box_and_esc_press_nothing(self):
        page = self.page
        page.type_operands('2', '3')
        page.keys(Keys.ENTER)
        page.keys(Keys.ESCAPE)
        page.settle()
        self.assertEqual(page.labels()[0], 'сумма')
        self.assertEqual(page.focused(), 'Edit2')
        self.assertFalse(page.box_open())

    def test_enter_and_space_press_the_focused_button(self):
        page = self.page
        page.type_operands('2', '3')
        for key in (Keys.ENTER, ' '):
            with self.subTest(key=repr(key)):
                page.set_labels(['x'] * 4)
                page.focus('Button1')
                page.keys(key)
                self.assertEqual(page.labels()[0], '5 - сумма')

    def test_typing_in_the_unseen_log_area_changes_the_log(self):
        page = self.page
        page.focus('Button5')
        page.keys(Keys.TAB)
        self.assertEqual(page.focused(), 'Memo1')
        page.keys(Keys.END, Keys.CONTROL + Keys.END, 'typed')
        self.assertTrue(page.value('Memo1').endswith('yelk@example.org\ntyped'))
        page.keys(Keys.TAB)
        self.assertEqual(page.focused(), 'Button2')

    def test_f10_opens_the_menu_bar_and_esc_gives_the_focus_back(self):
        page = self.page
        page.focus('Edit2')
        page.keys(Keys.F10)
        self.assertEqual(page.focused(), 'N1')
        page.keys(Keys.ARROW_DOWN)
        self.assertEqual(page.focused(), 'N2')
        page.keys(Keys.ARROW_DOWN)
        self.assertEqual(page.focused(), 'N10', 'the separator is skipped')
        page.keys(Keys.ARROW_RIGHT)
        self.assertEqual(page.focused(), 'N8')
        page.keys(Keys.ESCAPE)
        self.assertEqual(page.focused(), 'Edit2')
        self.assertTrue(page.script('return document.getElementById("N7Items").hidden'))


if __name__ == '__main__':
    unittest.main()
