#pragma once

#include "storage/Modems.h"
#include "views/Prompt.h"

#include <QDialog>

class QCheckBox;
class QComboBox;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QTreeWidget;
class QTreeWidgetItem;
class TCounterDB;
class TModemTerminal;

// The modem list: adds, names, configures and deletes the modems of MODEMS,
// and talks AT commands to the focused modem on its serial port.
class TcModem : public QDialog {
public:
    explicit TcModem(TCounterDB &db, QWidget *parent = nullptr);
    ~TcModem() override;

    TCounterDB &FDataBase;
    TPrompt FPrompt;

    void LoadList();
    void AddModem();
    void DelModem();
    // The terminal's buttons.
    void SendCommand();
    void SetDefaultConfig();
    void GetConfig();
    void SetUserConfig();

    TModemTerminal *Terminal() const { return FTerminal; }
    // The focused modem's row; none when nothing is focused.
    const TModemRow *Focused() const;

    QTreeWidget *List;
    QComboBox *cbName, *cbBaud;
    QCheckBox *cbPulse, *cbSpeaker;
    QPlainTextEdit *Memo;
    QLineEdit *eCommand, *eAnswerAfter;
    QPushButton *bSend, *bDefConf, *bGetConf, *bUserConf, *bClose;

private:
    QWidget *CreateSettings();
    QWidget *CreateTerminal();
    void ModemFocused();
    void Renamed(QTreeWidgetItem *item);
    void PortChosen();
    void BaudChosen();
    void PulseClicked(bool pulse);
    void Show(const QString &text);
    TModemRow *Row(const QTreeWidgetItem *item);

    TModemTerminal *FTerminal;
    QList<TModemRow> FRows;   // parallel to the list's items
    bool FFilling = false;    // controls change without the user
};
