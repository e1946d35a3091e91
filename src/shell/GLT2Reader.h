#pragma once

#include <QMainWindow>

#include <memory>

class TCounterDB;
class TLogListView;

// The program's main window. Its creation runs the start-up sequence; a
// failing step is logged, the later steps are skipped and the window opens.
class TGLT2Reader : public QMainWindow {
public:
    explicit TGLT2Reader(QWidget *parent = nullptr);
    ~TGLT2Reader() override;

    // The database object, absent when it could not be opened.
    TCounterDB *DataBase() const { return FDataBase.get(); }

    void ClearLog();
    void SaveLog();

private:
    void StartUp();

    TLogListView *FLogTree;
    std::unique_ptr<TCounterDB> FDataBase;
};
