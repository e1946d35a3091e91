/*
 * Checks how subscriber changes become lines in the sync file: they are appended one per line,
 * later changes fold into the commands still pending, and each subscriber gets a fresh key.
 */
#include "services/ftp/SyncCommands.h"

#include <QTemporaryDir>
#include <QFile>

#include <gtest/gtest.h>

namespace {

// Folds the lines and renders each surviving command back to text, so cases compare plain strings.
QStringList Compacted(const QStringList &lines)
{
    QStringList out;
    for (const TCommands &command : CompactSyncLines(lines))
        out << SyncLine(command);
    return out;
}

TEST(SyncCommands, LaterChangesFoldIntoThePendingCommand)
{
    const struct {
        QStringList lines, pending;
    } cases[] = {
        {{"new:5:A:m:K", "chn:5:B", "del:7"}, {"new:5:B:m:K", "del:7"}},
        {{"new:5:A:m:K", "del:5"}, {}},
        {{"new:5:A:m:K", "che:5:b@x.ru", "new:5:C:n:L"}, {"new:5:A:b@x.ru:K"}},
        {{"chn:3:Name: with colon", "che:4:e"}, {"chn:3:Name: with colon", "che:4:e"}},
        {{"new:6:N:e:key:with:colons"}, {"new:6:N:e:key:with:colons"}},
        {{"xyz:1:a", "new5:A:m:K", "", "del:8"}, {"del:8"}},   // unknown lines are ignored
        {{"chn:9:A", "del:9", "new:9:B:e:K"}, {"new:9:B:e:K"}},
    };
    // A del removes the id's earlier commands. A chn or che updates a pending new in place. A
    // second new for the same id is dropped while one is pending, but a new after del starts
    // afresh. Colons after the last field stay in the value.
    for (const auto &c : cases)
        EXPECT_EQ(Compacted(c.lines), c.pending) << c.lines.join(u' ').toStdString();
}

TEST(SyncCommands, EachChangeIsAppendedAsALine)
{
    QTemporaryDir dir;
    // The reports folder does not exist yet, so appending must create it.
    const QString file = dir.filePath(QStringLiteral("reports/synhro.txt"));
    ASSERT_TRUE(AppendSyncLine(file, QStringLiteral("new:1:Иван:i@x.ru:K")));
    ASSERT_TRUE(AppendSyncLine(file, QStringLiteral("del:1")));
    QFile in(file);
    ASSERT_TRUE(in.open(QIODevice::ReadOnly));
    EXPECT_EQ(QString::fromUtf8(in.readAll()), QStringLiteral("new:1:Иван:i@x.ru:K\ndel:1\n"));
}

TEST(SyncCommands, AKeyIsThirtyTwoLettersOrDigitsWithoutM)
{
    QSet<QString> keys;
    for (int i = 0; i < 2000; ++i) {
        const QString key = NewOwnKey();
        ASSERT_EQ(key.size(), 32);
        for (QChar c : key)
            ASSERT_TRUE(c != u'M' && c.isLetterOrNumber() && c.unicode() < 128) << key.toStdString();
        keys.insert(key);
    }
    // All 2000 keys must be distinct.
    EXPECT_EQ(keys.size(), 2000);
}

} // namespace
