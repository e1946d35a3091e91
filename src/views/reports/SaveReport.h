#pragma once

#include <QDialog>

class QLineEdit;
class QPushButton;

// "Введите название отчета": the name of a template the designer saves for
// the first time. FFileName is the name typed, empty when cancelled.
class TSaveRreport : public QDialog {
public:
    explicit TSaveRreport(QWidget *parent = nullptr);

    void Execute();

    QString FFileName;
    QLineEdit *eName;
    QPushButton *bOk, *bCancel;
};
