#include "storage/DatabaseError.h"
#include "storage/InterbaseDB.h"

#include "support/TestDatabase.h"

#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <cstdlib>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace {

using testing::HasSubstr;
using testing::Not;

// A file system of a few megabytes that fills up for real: a tmpfs mounted
// for the test (which needs root), unmounted at its end.
class TSmallDisk {
public:
    explicit TSmallDisk(int megabytes)
    {
        FMounted = QProcess::execute(QStringLiteral("mount"), {"-t", "tmpfs", "-o", QStringLiteral("size=%1m").arg(megabytes),
                                                               "tmpfs", FDir.path()})
                   == 0;
    }
    ~TSmallDisk()
    {
        if (FMounted)
            QProcess::execute(QStringLiteral("umount"), {FDir.path()});
    }
    bool Mounted() const { return FMounted; }
    QString Path(const QString &name) const { return FDir.filePath(name); }

private:
    QTemporaryDir FDir;
    bool FMounted = false;
};

std::string Text(const QString &s) { return s.toStdString(); }

// Rows of text that does not compress, as stored readings do not.
QString Incompressible(int seed)
{
    QString text;
    std::srand(unsigned(seed));
    for (int i = 0; i < 250; ++i)
        text += QChar(u'a' + std::rand() % 26);
    return text;
}

// Stores rows until the disk is full, each statement committed on its own
// or batchSize of them in one transaction; the error that stopped it.
QString FillDisk(TCounterDB &db, int batchSize)
{
    const QString insert = QStringLiteral("INSERT INTO CLINFO (CID, BID, ALLINFO) VALUES (1, ?, ?)");
    try {
        for (int bid = 0; bid < 100000;) {
            if (batchSize == 1) {
                db.UpdateIBQueryValues(insert, {bid, Incompressible(bid)});
                ++bid;
                continue;
            }
            const auto work = db.BeginTransaction();
            for (int i = 0; i < batchSize; ++i, ++bid)
                work->Execute(insert, {bid, Incompressible(bid)});
            work->Commit();
        }
    } catch (const EDatabaseError &e) {
        return e.Message();
    }
    return {};
}

// A full disk says so: a commit refused after the failed write ("transaction
// marked invalid") must not take the place of the write's own error.
TEST(DiskFull, TheWritesOwnErrorIsTheOneReported)
{
    for (int batchSize : {1, 20}) {
        TSmallDisk disk(4);
        if (!disk.Mounted())
            GTEST_SKIP() << "a tmpfs cannot be mounted here (mount needs root), so no disk can be filled";
        TTestDatabase source;
        source.Close();
        TDatabaseLogin login = source.Login();
        login.Location = disk.Path("HMETER.HDB");
        ASSERT_TRUE(QFile::copy(source.Path(), login.Location));
        QString error;
        {
            TInterbaseDB db(login);
            error = FillDisk(db, batchSize);
        }
        ASSERT_FALSE(error.isEmpty()) << "25 MB went onto a disk of 4";
        EXPECT_THAT(Text(error), Not(HasSubstr("transaction marked invalid"))) << batchSize;
        EXPECT_THAT(Text(error), HasSubstr("No space left on device")) << batchSize;
    }
}

} // namespace
