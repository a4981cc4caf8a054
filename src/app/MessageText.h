#pragma once

#include <QString>

class QMessageBox;

namespace trov {

// A message box shows a message of up to this many characters whole, as it stands.
inline constexpr qsizetype kWholeMessageLimit = 400;

// The text a message box shows for `message`. A message of up to kWholeMessageLimit characters
// is shown as it stands. A longer one (an error can quote a pasted text of any length) is shown
// by its start and its end with a line holding "…" between them, so that the box opens at once
// and fits on the screen; long lines of that excerpt are broken, as a single word of thousands
// of characters could not be otherwise. The shown text ends as the message does, so a full stop
// that the error box appended stays in sight. A character is never split.
QString ShownMessageText(const QString& message);

// Sets up `box` to show `message`: a short one as its text; a long one by ShownMessageText,
// with the whole message under the details button, selectable and copyable there.
void SetMessageText(QMessageBox& box, const QString& message);

}  // namespace trov
