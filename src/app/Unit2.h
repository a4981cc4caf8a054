#pragma once

#include <QDialog>

class QLabel;
class QPushButton;

namespace trov {

class TBrowseURL;

// The About window: what the program computes, its name and version, and the author's handle
// as a link that opens a new mail to the author.
class TForm2 : public QDialog {
    Q_OBJECT
public:
    explicit TForm2(QWidget* parent = nullptr);

    // Shows the window modally and returns its modal result: 1 after the OK button or Enter,
    // 2 after the close box.
    int ShowModal();

    QLabel* Label1 = nullptr;
    QLabel* Label2 = nullptr;
    QLabel* Label3 = nullptr;
    QLabel* Label4 = nullptr;
    QLabel* Label5 = nullptr;
    QPushButton* BitBtn1 = nullptr;
    TBrowseURL* BrowseURL1 = nullptr;
};

}  // namespace trov
