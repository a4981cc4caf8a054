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


def cp1251_log(lines):
    """The bytes of a saved log holding LINES."""
    return ''.join(line + '\r\n' for line in lines).encode('cp1251')
