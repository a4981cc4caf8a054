# SPDX-FileCopyrightText: 2026 YELK
# SPDX-License-Identifier: MIT

"""What the page must show and save, shared by the tests in every browser."""

# The calculation's edge cases with ",": A, B, then Label1, Label3, Label2, Label6 (None: the
# label keeps its former text) and the error box's text (None: no error).
ZERO = 'Floating point division by zero.'
INVALID = 'Invalid floating point operation.'
OVERFLOW = 'Floating point overflow.'
EDGE_CASES = [
    ('2', '3', '5 - сумма', '-1 - разность', '6 - произведение', '0,666666666666667 - частное',
     None),
    ('0,1', '0,2', '0,3 - сумма', '-0,1 - разность', '0,02 - произведение', '0,5 - частное', None),
    ('1,5', '-2,5', '-1 - сумма', '4 - разность', '-3,75 - произведение', '-0,6 - частное', None),
    ('1', '0', '1 - сумма', '1 - разность', '0 - произведение', None, ZERO),
    ('1', '-0', '1 - сумма', '1 - разность', '0 - произведение', None, ZERO),
    ('0', '0', '0 - сумма', '0 - разность', '0 - произведение', None, INVALID),
    ('-0', '5', '5 - сумма', '-5 - разность', '0 - произведение', '0 - частное', None),
    ('1E-400', '1', '1 - сумма', '-1 - разность', '0 - произведение', '0 - частное', None),
    ('1E-200', '1E-200', '2E-200 - сумма', '0 - разность', '0 - произведение', '1 - частное',
     None),
    ('1E308', '1E308', None, None, None, None, OVERFLOW),
    ('1E308', '-1E308', '0 - сумма', None, None, None, OVERFLOW),
    ('1E200', '1E200', '2E200 - сумма', '0 - разность', None, None, OVERFLOW),
    ('1E300', '1E-10', '1E300 - сумма', '1E300 - разность', '1E290 - произведение', None,
     OVERFLOW),
    ('1E400', 'x', None, None, None, None, OVERFLOW),
    ('1E4999', 'x', None, None, None, None, "'1E4999' is not a valid floating point value."),
    ('abc', 'x', None, None, None, None, "'abc' is not a valid floating point value."),
    ('1,063', '2,525', '3,588 - сумма', '-1,462 - разность', '2,684075 - произведение',
     '0,420990099009901 - частное', None),
]
# The log after "Считать" for 2 and 3 with ",".
WORKED_EXAMPLE = ['число A=2', 'число B=3', '5 - сумма', '-1 - разность', '6 - произведение',
                  '0,666666666666667 - частное']
START_LABELS = ['сумма', 'разность', 'произведение', 'частное']
START_LOG = 'yelk.example.org\nyelk@example.org\n'
# Marks every label so that a label an error leaves alone shows it kept its text.
MARK = ['прежде 1', 'прежде 3', 'прежде 2', 'прежде 6']


def check_edge_cases(test, page, after_error=None):
    """Runs every row of EDGE_CASES on PAGE (typed operands, a click on "Считать") and checks
    its labels, log and error box with TEST's assertions; AFTER_ERROR(), where given, checks
    more after each error box is dismissed."""
    for a, b, *labels, error in EDGE_CASES:
        with test.subTest(a=a, b=b):
            page.set_labels(MARK)
            page.set_value('Memo1', 'before\n')
            page.type_operands(a, b)
            page.click('Button1')
            expected = [shown or kept for shown, kept in zip(labels, MARK)]
            if error is None:
                test.assertFalse(page.box_open())
                test.assertEqual(page.labels(), expected)
                test.assertEqual(page.value('Memo1'), '\n'.join(
                    ['число A=' + a, 'число B=' + b] + expected) + '\n')
            else:
                test.assertEqual(page.box(), ('TROV v1.0 by YELK', 'icon error', error))
                page.dismiss_box()
                test.assertEqual(page.labels(), expected, 'earlier labels stay')
                test.assertEqual(page.value('Memo1'), 'before\n', 'the log is untouched')
                if after_error:
                    after_error()


def check_reset(test, page):
    """"Очистить", by its button and by its menu item, brings PAGE's start state back after an
    error and an edited operand."""
    for command in ('Button2', 'N10'):
        with test.subTest(command=command):
            page.type_operands('1', '0')
            page.click('Button1')
            page.dismiss_box()
            page.set_value('Edit1', 'abc')
            page.focus('Edit2')
            page.run_command(command)
            test.assertEqual(page.labels(), START_LABELS)
            test.assertEqual((page.value('Edit1'), page.value('Edit2')), ('0', '0'))
            test.assertEqual(page.value('Memo1'), START_LOG)
            if command == 'Button2':
                test.assertEqual(page.focused(), 'Button2', 'the focus does not move')


def cp1251_log(lines):
    """The bytes of a saved log holding LINES."""
    return ''.join(line + '\r\n' for line in lines).encode('cp1251')
