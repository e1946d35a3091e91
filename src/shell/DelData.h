#pragma once

#include <QDateTime>
#include <QDialog>

#include <functional>

class QDateEdit;
class QLabel;
class QPushButton;

// Asks up to which date the stored data of meters are to be deleted.
class TdelData : public QDialog {
public:
    explicit TdelData(QWidget *parent = nullptr);

    bool RetValue = false;   // the delete button was pressed
    // Shows the dialog modally; replaceable so that tests answer it.
    std::function<void()> FShow;

    // Names what is to be deleted, under the date.
    void SetMeters(const QString &text);
    // True when the delete button was pressed; date is the picker's either way.
    bool Execute(QDateTime &date);

    QLabel *lCaption, *lMeters;
    QDateEdit *dtDel;
    QPushButton *bDelete, *bClose;
};
