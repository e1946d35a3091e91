#pragma once

#include "storage/DatabaseLogin.h"

#include <QMainWindow>

#include <memory>

class TCounterDB;
class TLogListView;

// The program's main window. Its creation runs the start-up sequence; a
// failing step is logged, the later steps are skipped and the window opens.
class TGLT2Reader : public QMainWindow {
public:
    // login names the database (by default from the settings file beside
    // the executable).
    explicit TGLT2Reader(const TDatabaseLogin &login, QWidget *parent = nullptr);
    ~TGLT2Reader() override;

    // The database object, absent when it could not be opened.
    TCounterDB *DataBase() const { return FDataBase.get(); }

    // The rows of the log view, first to last.
    QStringList LogRows() const;
    void ClearLog();
    void SaveLog();

private:
    void StartUp(const TDatabaseLogin &login);

    TLogListView *FLogTree;
    std::unique_ptr<TCounterDB> FDataBase;
};
