// SPDX-FileCopyrightText: 2026 YELK
// SPDX-License-Identifier: MIT

#pragma once

#include <QMainWindow>
#include <QPointer>

class QAction;
class QLabel;
class QMenu;
class QMenuBar;
class QPushButton;

namespace trov {

class TBrowseURL;
class TEdit;
class TFocusOrder;
class TForm2;
class TGroupBox;
class TLogArea;
class TSaveDialog;
enum class ResultKind;

// The main window: two operand boxes, the four result labels, the command buttons, the menu
// and the log area with the result log. Each command has a button and a menu item, each with
// a handler of its own; the two handlers of one command share one body. No handler catches an
// error: an error ends the command where it arises and reaches the application's error box.
class TForm1 : public QMainWindow {
    Q_OBJECT
public:
    explicit TForm1(QWidget* parent = nullptr);
    ~TForm1() override;

    TEdit* Edit1 = nullptr;
    TEdit* Edit2 = nullptr;
    QPushButton* Button1 = nullptr;
    TGroupBox* GroupBox1 = nullptr;
    QLabel* Label4 = nullptr;
    QLabel* Label5 = nullptr;
    TGroupBox* GroupBox2 = nullptr;
    QLabel* Label1 = nullptr;
    QLabel* Label2 = nullptr;
    QLabel* Label3 = nullptr;
    QObject* ActionList1 = nullptr;  // holds BrowseURL1
    TBrowseURL* BrowseURL1 = nullptr;
    QPushButton* Button4 = nullptr;
    QLabel* Label6 = nullptr;
    QPushButton* Button5 = nullptr;
    TSaveDialog* SaveDialog1 = nullptr;
    TLogArea* Memo1 = nullptr;
    QMenuBar* MainMenu1 = nullptr;
    QMenu* N1 = nullptr;
    QAction* N2 = nullptr;
    QAction* N3 = nullptr;
    QAction* N4 = nullptr;
    QAction* N5 = nullptr;
    QAction* N6 = nullptr;
    QMenu* N7 = nullptr;
    QAction* N8 = nullptr;
    QAction* N9 = nullptr;
    QPushButton* Button2 = nullptr;
    QAction* N10 = nullptr;

    void Button1Click(QObject* Sender);
    void Button4Click(QObject* Sender);
    void Button2Click(QObject* Sender);
    void Button5Click(QObject* Sender);
    void N8Click(QObject* Sender);
    void N2Click(QObject* Sender);
    void N9Click(QObject* Sender);
    void N6Click(QObject* Sender);
    void N4Click(QObject* Sender);
    void N10Click(QObject* Sender);

    // The About window that "О программе..." shows.
    void SetAboutWindow(TForm2* form);

private:
    void BuildControls(QWidget* client);
    void SetAccessibleTexts();
    void BuildUrlAction();
    void ConfigureSaveDialog();
    void SetFocusOrder();
    void BuildMenu();
    void BindCommands();
    QLabel* ResultLabel(ResultKind kind) const;
    void WriteStartLines();
    void AnnounceResults();

    // The bodies of the commands.
    void CalculateResults();
    void Reset();
    void Save();
    void Exit();
    void ShowAbout();
    void ShowAuthor();

    TFocusOrder* focusOrder_ = nullptr;
    QPointer<TForm2> aboutWindow_;
};

}  // namespace trov
