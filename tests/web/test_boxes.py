# SPDX-FileCopyrightText: 2026 YELK
# SPDX-License-Identifier: MIT

"""The About window, the author box and "Выход" in real Chromium."""

import unittest

from selenium.webdriver.common.action_chains import ActionChains
from selenium.webdriver.common.keys import Keys

from page_driver import BrowserTest

BLUE = 'rgb(0, 0, 255)'
RED = 'rgb(255, 0, 0)'


class AboutTest(BrowserTest):
    def about_open(self):
        return self.page.script('return document.getElementById("Form2").open')

    def link_colour(self):
        return self.page.script(
            'return getComputedStyle(document.getElementById("Form2.Label5")).color')

    def open_about(self):
        self.page.run_command('N8')
        self.page.wait_for(self.about_open)

    def test_about_window_texts_focus_and_link(self):
        page = self.page
        page.focus('Edit2')
        self.open_about()
        self.assertEqual(page.text_content('Form2Caption'), 'О программе')
        texts = [page.text_content('Form2.Label%d' % n) for n in range(1, 6)]
        self.assertEqual(texts, ['Программа TROV вычесляет', 'сумму, разность, произведение',
                                 'и частное двух чисел.', 'TROV v1.0 by', 'YELK'])
        self.assertEqual(page.focused(), 'BitBtn1')
        self.assertEqual(page.attribute('Form2.Label5', 'href'), 'mailto:yelk@example.org')
        self.assertEqual(page.geometry('BitBtn1'), (56, 96, 75, 25))
        self.assertEqual(self.link_colour(), BLUE)
        ActionChains(self.browser).move_to_element(page.element('Form2.Label5')).move_by_offset(
            1, 0).perform()
        self.assertEqual(self.link_colour(), RED, 'red from the first mouse move')
        ActionChains(self.browser).move_to_element(page.element('BitBtn1')).perform()
        self.assertEqual(self.link_colour(), BLUE, 'blue again once the pointer left')

    def test_esc_leaves_it_open_enter_and_the_close_box_close_it(self):
        page = self.page
        page.focus('Button1')
        self.open_about()
        page.keys(Keys.ESCAPE)
        page.settle()
        self.assertTrue(self.about_open(), 'Esc does not close the About window')
        page.keys(Keys.ENTER)
        page.wait_for(lambda: not self.about_open())
        self.assertEqual(page.script('return document.getElementById("Form2").returnValue'), '1')
        self.assertEqual(page.focused(), 'Button1', 'the focus is back where it was')
        self.open_about()
        page.click('Form2Close')
        page.wait_for(lambda: not self.about_open())
        self.assertEqual(page.script('return document.getElementById("Form2").returnValue'), '2')

    def test_link_is_blue_at_the_next_showing(self):
        page = self.page
        self.open_about()
        ActionChains(self.browser).move_to_element(page.element('Form2.Label5')).move_by_offset(
            1, 0).perform()
        self.assertEqual(self.link_colour(), RED)
        page.keys(Keys.ENTER)
        page.wait_for(lambda: not self.about_open())
        self.open_about()
        self.assertEqual(self.link_colour(), BLUE)

    def test_about_reopens_where_it_was_moved(self):
        page = self.page
        self.open_about()
        before = page.geometry('Form2')
        ActionChains(self.browser).drag_and_drop_by_offset(
            page.element('Form2Caption'), 30, 20).perform()
        moved = page.geometry('Form2')
        self.assertEqual((moved[0] - before[0], moved[1] - before[1]), (30, 20))
        page.keys(Keys.ENTER)
        page.wait_for(lambda: not self.about_open())
        self.open_about()
        self.assertEqual(page.geometry('Form2')[:2], moved[:2])

    def test_author_box_then_the_web_site_in_a_new_tab(self):
        page = self.page
        page.focus('Edit1')
        tabs = len(self.browser.window_handles)
        page.run_command('N9')
        self.assertEqual(page.box(), ('Автор', 'icon information', 'Зевгоров aka YELK'))
        self.assertEqual(len(self.browser.window_handles), tabs, 'nothing opens before OK')
        page.dismiss_box()
        page.wait_for(lambda: len(self.browser.window_handles) == tabs + 1)
        self.assertEqual(page.focused(), 'Edit1')
        main = self.browser.current_window_handle
        other = [h for h in self.browser.window_handles if h != main][0]
        self.browser.switch_to.window(other)
        page.wait_for(lambda: 'yelk.example.org' in self.browser.current_url)
        self.browser.close()
        self.browser.switch_to.window(main)

    def test_exit_shows_that_the_program_has_ended(self):
        page = self.page
        page.click('Button4')
        page.wait_for(lambda: page.script('return !document.getElementById("Ended").hidden'))
        self.assertTrue(page.script('return document.getElementById("Form1").hidden'))

    def test_exit_closes_a_window_that_a_script_opened(self):
        page = self.page
        main = self.browser.current_window_handle
        page.script('window.open(arguments[0], "trov_child")', page.url)
        page.wait_for(lambda: len(self.browser.window_handles) == 2)
        child = [h for h in self.browser.window_handles if h != main][0]
        self.browser.switch_to.window(child)
        page.wait_for(lambda: page.script(
            'return document.documentElement.dataset.ready === "true"'))
        page.run_command('N6')
        self.browser.switch_to.window(main)
        page.wait_for(lambda: len(self.browser.window_handles) == 1)


if __name__ == '__main__':
    unittest.main()
