#pragma once

#include "core/AppPaths.h"
#include "storage/FtpLists.h"
#include "views/Prompt.h"

#include <QDialog>

#include <functional>

class QComboBox;
class QDateEdit;
class QLineEdit;
class QPushButton;
class QTreeWidget;
class QTreeWidgetItem;
class TCounterDB;

// "Список FTP": the FTP servers, the subscribers of the focused server and
// the meters the focused subscriber receives, with the report of each.
// Changes of subscribers are also queued in the synchronisation file for
// the server side. Passwords are shown masked.
class TcFTP : public QDialog {
public:
    explicit TcFTP(TCounterDB &db, QWidget *parent = nullptr);

    TCounterDB &FDataBase;
    TPrompt FPrompt;
    QString FSyncFile = GetSynhroFile();
    // Starts the distribution over the chosen days.
    std::function<void(const QDate &from, const QDate &to)> OnStartReports;

    // Loads the meters, the servers and the subscribers of the first.
    void Load();
    void AddFTPExecute();
    void DelFTPExecute();
    void AddUserExecute();
    void DelUserExecute();
    void StartReportClick();
    void cbSelRepChange(int index);
    void T5NumChange(const QString &text);

    QTreeWidget *counterView, *ftpTree, *userTree;
    QComboBox *cbSelRep;
    QLineEdit *T5Num;
    QDateEdit *dtSA, *dtPO;
    QPushButton *StartReport, *bClose;

    // The text a password cell shows.
    static QString Masked(const QString &password);

private:
    QWidget *CreateLists();
    QWidget *CreateMeters();
    void LoadServers();
    void LoadUsers();
    void MarkMeters();
    void MeterFocused();
    void MeterChecked(QTreeWidgetItem *item);
    void ServerEdited(QTreeWidgetItem *item, int column);
    void UserEdited(QTreeWidgetItem *item, int column);
    void Sync(const QString &line);
    qint64 Id(const QTreeWidget *tree) const;
    // Asks before the focused row of tree is deleted; false, after
    // "Ничего не выбрано", when none is focused.
    bool ConfirmFocused(const QTreeWidget *tree, const QString &question, const QString &title);
    // Focuses the row of id and opens its first cell for editing.
    void EditRow(QTreeWidget *tree, qint64 id);

    QList<TFtpServerRow> FServers;   // parallel to ftpTree's items
    QMap<qint64, TSubscriptionRow> FSubscriptions;   // of the focused subscriber
    bool FFilling = false;           // lists change without the user
};
