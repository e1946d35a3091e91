#pragma once

#include "core/CounterData.h"
#include "shell/GLT2Reader.h"
#include "storage/SqlText.h"

#include "support/TestDatabase.h"
#include "support/TestWait.h"

#include <memory>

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
    TGLT2Reader &Open()
    {
        FFile.Close();
        FWindow = std::make_unique<TGLT2Reader>(FFile.Login());
        return *FWindow;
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
    int CountLogged(const QString &text)
    {
        WaitFor([] { return false; }, 100);   // let queued rows arrive
        return int(FWindow->LogRows().filter(text).size());
    }

    TTestDatabase FFile;
    std::unique_ptr<TGLT2Reader> FWindow;
};
