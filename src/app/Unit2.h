// SPDX-FileCopyrightText: 2026 YELK
// SPDX-License-Identifier: MIT

#pragma once

#include <QDialog>

class QLabel;

namespace trov {

class TBrowseURL;
class TLinkLabel;
class TOkButton;

// The About window: what the program computes, its name and version, and the author's handle
// as a link that opens a new mail to the author. Built hidden; every showing shows the same
// window again, and closing it only hides it.
class TForm2 : public QDialog {
    Q_OBJECT
public:
    // Modal results of a showing.
    static constexpr int kResultOk = 1;
    static constexpr int kResultClosed = 2;

    explicit TForm2(QWidget* parent = nullptr);

    // Shows the window modally and returns its modal result: 1 after the OK button or Enter,
    // 2 after the close box (or when the application ends meanwhile). The first showing
    // centres the window on the screen; later ones leave it where it was. Returns 0 without
    // doing anything when the window is already being shown modally.
    int ShowModal();

    // Mouse handlers of the link: a move over it turns it red, the pointer leaving it (or the
    // window being hidden) turns it blue, a click opens a new mail to the author.
    void Label5Click(QObject* Sender);
    void Label5MouseMove(QObject* Sender, Qt::KeyboardModifiers Shift, int X, int Y);
    void Label5MouseLeave(QObject* Sender);

    QLabel* Label1 = nullptr;
    QLabel* Label2 = nullptr;
    QLabel* Label3 = nullptr;
    QLabel* Label4 = nullptr;
    TLinkLabel* Label5 = nullptr;
    TOkButton* BitBtn1 = nullptr;
    QObject* ActionList1 = nullptr;  // holds BrowseURL1
    TBrowseURL* BrowseURL1 = nullptr;

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    QLabel* AddLabel(const QString& text, int left, int top);
    void BuildLink();
    void BindEvents();

    bool placed_ = false;
    bool showingModal_ = false;
};

}  // namespace trov
