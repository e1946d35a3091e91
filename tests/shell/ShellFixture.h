#pragma once

#include "core/CounterData.h"
#include "core/LogThread.h"
#include "shell/GLT2Reader.h"
#include "shell/HierarchyTree.h"
#include "shell/LogListView.h"
#include "shell/OptionTree.h"
#include "storage/SqlText.h"

#include "support/ModelCheck.h"
#include "support/TestDatabase.h"
#include "support/TestWait.h"

#include <QCoreApplication>
#include <QStandardItemModel>
#include <QTreeWidget>

#include <memory>
#include <vector>

// The window's log once every row queued so far has reached it.
inline QStringList ShownLog(const TGLT2Reader &window)
{
    Log().Flush();                          // handed to the window...
    QCoreApplication::sendPostedEvents();   // ...and appended
    return window.LogRows();
}

// A database file of its own and the main window on it.
class ShellFixture {
protected:
    // Adds a row of COUNTER (with the given ID) before the window opens.
    void AddNode(qint64 id, qint64 node, int kind, const QString &name, int address = 0,
                 const QString &number = QStringLiteral("0"))
    {
        FFile.Db().UpdateIBQuery(QStringLiteral("INSERT INTO COUNTER (ID, NODE, TYPE, NAME, ADDRESS, NUMBER, LINETYPE) "
                                                "VALUES (%1, %2, %3, %4, %5, %6, 1);")
                                     .arg(id).arg(node).arg(kind).arg(QuotedStr(name)).arg(address)
                                     .arg(QuotedStr(number)));
    }
    // Opens the window, its hierarchy, option and log models watched.
    TGLT2Reader &Open()
    {
        Close();
        FFile.Close();
        FWindow = std::make_unique<TGLT2Reader>(FFile.Login());
        for (QAbstractItemModel *model : {static_cast<QAbstractItemModel *>(FWindow->Tree()->Model()),
                                          FWindow->OptionTree()->List()->model(),
                                          FWindow->findChild<TLogListView *>()->model()})
            FModelChecks.push_back(WatchModel(model));
        return *FWindow;
    }
    void Close()
    {
        FModelChecks.clear();
        FWindow.reset();
    }
    bool Logged(const QString &text)
    {
        return WaitFor([&] {
            for (const QString &row : FWindow->LogRows())
                if (row.contains(text))
                    return true;
            return false;
        });
    }
    int CountLogged(const QString &text) { return int(ShownLog(*FWindow).filter(text).size()); }

    TTestDatabase FFile;
    std::unique_ptr<TGLT2Reader> FWindow;
    std::vector<std::unique_ptr<QAbstractItemModelTester>> FModelChecks;
};
