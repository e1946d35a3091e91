#pragma once

#include "views/Prompt.h"

#include <QDialog>

#include <functional>

class QLabel;
class QLineEdit;
class QPushButton;
class TCounterDB;

// The administrator password: set or changed (Execute), or asked for before
// an operation it protects (TestPass).
class TSetPass : public QDialog {
public:
    explicit TSetPass(TCounterDB &db, QWidget *parent = nullptr);

    TCounterDB &FDataBase;
    quint8 typeShow = 1;   // 1 set or change, 2 check
    TPrompt FPrompt;
    // Shows the dialog modally; replaceable so that tests fill it in.
    std::function<void()> FShow;

    void Execute();
    // True when the password entered is the stored one; false, without
    // asking, when none is set.
    bool TestPass();
    // "Задать пароль": checks the boxes and stores the new password.
    void SetPassword();

    QLabel *lOld, *lNew, *lRepeat;
    QLineEdit *eOld, *eNew, *eRepeat;
    QPushButton *bSet, *bClose;
};

// Runs the set-or-change dialog.
void ChangeAdminPassword(TCounterDB &db, QWidget *parent = nullptr);
// Asks for the password; true when it is right.
bool AskAdminPassword(TCounterDB &db, QWidget *parent = nullptr);
