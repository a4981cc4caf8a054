// SPDX-FileCopyrightText: 2026 YELK
// SPDX-License-Identifier: MIT

#pragma once

class QLabel;
class QString;

namespace trov {

// The length of the number at the start of a result caption such as "5 - сумма": everything
// before the kCaptionSeparator that joins the number to the result's name; the whole caption
// when it has none.
int NumberLength(const QString& caption);

// Lets the user select a result label's text with the mouse and copy it: a double click
// selects the number, Ctrl+C copies the selection, and the label's context menu offers Copy.
// A click gives the label the keyboard focus for Ctrl+C; Tab never reaches it, and the keys
// of the window work as before.
void MakeResultSelectable(QLabel* label);

}  // namespace trov
