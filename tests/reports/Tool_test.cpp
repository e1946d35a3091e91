#include "ReportTestSupport.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QProcess>

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <sys/stat.h>

namespace {

const QString kTool = QStringLiteral(NIVAR_BIN_DIR "/nivar-report");

struct TRun {
    int ExitCode = -1;
    QString Errors;
    QString Output;
};

TRun RunProgram(const QString &program, const QStringList &args)
{
    QProcess p;
    p.setProgram(program);
    p.setArguments(args);
    p.start();
    EXPECT_TRUE(p.waitForFinished(120000));
    return {p.exitCode(), QString::fromUtf8(p.readAllStandardError()), QString::fromUtf8(p.readAllStandardOutput())};
}

TRun RunTool(const QStringList &args) { return RunProgram(kTool, args); }

void Write(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

class ToolTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        Write(FDir.File(QStringLiteral("t.fr3")),
              Template(Band(QStringLiteral("TfrxReportTitle"), QStringLiteral("T"), 0, 20,
                            Memo(QStringLiteral("A"), 0, 0, 600, 20, QStringLiteral("[Заголовок]")))
                       + Band(QStringLiteral("TfrxMasterData"), QStringLiteral("MasterData1"), 40, 20,
                              Memo(QStringLiteral("B"), 0, 0, 300, 20, QStringLiteral("[kanal1.\"ИМЯ\"] = [kanal1.\"Q\"]"),
                                   QStringLiteral("DisplayFormat.Kind=\"fkNumeric\" DisplayFormat.FormatStr=\"%2.2f\"")),
                              QStringLiteral("DataSetName=\"kanal1\""))));
        Write(FDir.File(QStringLiteral("k.csv")), "ИМЯ;Q\nКотельная;1,5\nШкола;2\n");
    }
    TTempDir FDir;
};

TEST_F(ToolTest, RendersATemplateWithCsvDataAndVariablesInEachFormat)
{
    for (const char *suffix : {"pdf", "xlsx", "rtf", "html"}) {
        SCOPED_TRACE(suffix);
        const QString out = FDir.File(QStringLiteral("отчет.") + QLatin1String(suffix));
        const TRun run = RunTool({FDir.File(QStringLiteral("t.fr3")), QStringLiteral("--data"),
                                  QStringLiteral("kanal1=") + FDir.File(QStringLiteral("k.csv")), QStringLiteral("--var"),
                                  QStringLiteral("Заголовок=Ведомость за март"), QStringLiteral("--out"), out});
        EXPECT_EQ(run.ExitCode, 0) << run.Errors.toStdString();
        EXPECT_TRUE(QFile(out).size() > 0);
        if (QLatin1String(suffix) == u"pdf") {
            const QString text = PdfText(out);
            EXPECT_TRUE(text.contains(QStringLiteral("Ведомость за март")));
            EXPECT_LT(text.indexOf(QStringLiteral("Котельная = 1,50")), text.indexOf(QStringLiteral("Школа = 2,00")));
        }
    }
}

TEST_F(ToolTest, MistakesEndWithAMessageAndAFailingStatus)
{
    const QString t = FDir.File(QStringLiteral("t.fr3"));
    const QString out = FDir.File(QStringLiteral("o.pdf"));
    const struct {
        const char *Case;
        QStringList Args;
        int ExitCode;
        const char *Says;
    } cases[] = {
        {"no arguments", {}, 2, "вызов"},
        {"no output", {t}, 2, "вызов"},
        {"unknown output kind", {t, QStringLiteral("--out"), FDir.File(QStringLiteral("o.doc"))}, 2, ".pdf"},
        {"data without a name", {t, QStringLiteral("--data"), QStringLiteral("k.csv"), QStringLiteral("--out"), out}, 2, "ИМЯ=ЗНАЧЕНИЕ"},
        {"missing template", {FDir.File(QStringLiteral("нет.fr3")), QStringLiteral("--out"), out}, 1, "нет.fr3"},
        {"missing data file", {t, QStringLiteral("--data"), QStringLiteral("kanal1=/nonexistent.csv"), QStringLiteral("--out"), out}, 1, "nonexistent.csv"},
        {"unwritable output", {t, QStringLiteral("--out"), QStringLiteral("/nonexistent/o.pdf")}, 1, "/nonexistent/o.pdf"},
        {"option without value", {t, QStringLiteral("--out")}, 2, "вызов"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Case);
        const TRun run = RunTool(c.Args);
        EXPECT_EQ(run.ExitCode, c.ExitCode);
        EXPECT_TRUE(run.Errors.contains(QString::fromUtf8(c.Says))) << run.Errors.toStdString();
    }
    EXPECT_FALSE(QFile::exists(out));
}

TEST_F(ToolTest, HelpPrintsTheUsageAndSucceedsInTheLanguageChosen)
{
    const TRun russian = RunTool({QStringLiteral("--help")});
    EXPECT_EQ(russian.ExitCode, 0);
    EXPECT_TRUE(russian.Output.contains(QStringLiteral("--relation")));
    const TRun english = RunTool({QStringLiteral("--language"), QStringLiteral("English"), QStringLiteral("--help")});
    EXPECT_EQ(english.ExitCode, 0);
    EXPECT_TRUE(english.Output.startsWith(QStringLiteral("usage:")));
    // A failing run in English says nothing in Russian.
    const TRun failing = RunTool({QStringLiteral("--language"), QStringLiteral("English"), FDir.File(QStringLiteral("t.fr3")),
                                  QStringLiteral("--data"), QStringLiteral("other=") + FDir.File(QStringLiteral("k.csv")),
                                  QStringLiteral("--out"), FDir.File(QStringLiteral("e.pdf"))});
    EXPECT_EQ(failing.ExitCode, 1);
    static const QRegularExpression cyrillic(QStringLiteral("[а-яА-ЯёЁ]"));
    const QString said = failing.Errors.split(u'\n').filter(QStringLiteral("nivar-report")).join(u'\n');
    EXPECT_FALSE(said.isEmpty());
    EXPECT_FALSE(said.contains(cyrillic)) << said.toStdString();
}

// What used to pass unnoticed now fails the run, unless --lenient lets it.
TEST_F(ToolTest, MissingOrUnusedDataAndMalformedLinesFailTheRun)
{
    Write(FDir.File(QStringLiteral("bad.csv")), "ИМЯ;Q\nКотельная;1,5;лишнее\n\"Школа;2\n");
    Write(FDir.File(QStringLiteral("m.fr3")),
          Template(Band(QStringLiteral("TfrxReportTitle"), QStringLiteral("T"), 0, 20,
                        Memo(QStringLiteral("A"), 0, 0, 600, 20, QStringLiteral("[shapka.\"NAME\"]")))
                   + Band(QStringLiteral("TfrxMasterData"), QStringLiteral("MasterData1"), 40, 20,
                          Memo(QStringLiteral("B"), 0, 0, 300, 20, QStringLiteral("[kanal1.\"Q\"]")), QStringLiteral("DataSetName=\"kanal1\""))
                   + Band(QStringLiteral("TfrxFooter"), QStringLiteral("F"), 80, 20,
                          Memo(QStringLiteral("C"), 0, 0, 300, 20, QStringLiteral("[SUM(<kanal1.\"ИМЯ\"> * 2)]")))));
    const QString k = QStringLiteral("kanal1=") + FDir.File(QStringLiteral("k.csv"));
    const QString t = FDir.File(QStringLiteral("t.fr3"));
    const struct {
        const char *Case;
        QStringList Args;
        const char *Says;
    } cases[] = {
        {"a data set the template reads is missing", {FDir.File(QStringLiteral("m.fr3")), QStringLiteral("--data"), k}, "shapka"},
        {"a total's expression fails", {FDir.File(QStringLiteral("m.fr3")), QStringLiteral("--data"), k, QStringLiteral("--data"),
                                        QStringLiteral("shapka=") + FDir.File(QStringLiteral("k.csv"))}, "MasterData1"},
        {"a data set the template does not use", {t, QStringLiteral("--data"), k, QStringLiteral("--data"), QStringLiteral("extra=") + FDir.File(QStringLiteral("k.csv"))}, "extra"},
        {"malformed lines", {t, QStringLiteral("--data"), QStringLiteral("kanal1=") + FDir.File(QStringLiteral("bad.csv"))}, "строка 2"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Case);
        const QString out = FDir.File(QStringLiteral("strict.pdf"));
        TRun run = RunTool(c.Args + QStringList{QStringLiteral("--out"), out});
        EXPECT_EQ(run.ExitCode, 1);
        EXPECT_TRUE(run.Errors.contains(QString::fromUtf8(c.Says))) << run.Errors.toStdString();
        run = RunTool(c.Args + QStringList{QStringLiteral("--lenient"), QStringLiteral("--out"), out});
        EXPECT_EQ(run.ExitCode, 0) << run.Errors.toStdString();
        EXPECT_GT(QFile(out).size(), 0);
    }
}

// A full disk: every format fails with the system's reason and leaves no
// file, neither the report nor a temporary one.
TEST_F(ToolTest, AFailedWriteFailsAndLeavesNothingBehind)
{
    QString rows = QStringLiteral("ИМЯ;Q\n");
    for (int i = 0; i < 3000; ++i)
        rows += QStringLiteral("Котельная %1;%2\n").arg(i).arg(i * 1.5);
    Write(FDir.File(QStringLiteral("big.csv")), rows.toUtf8());
    const QString full = FDir.File(QStringLiteral("full"));
    QDir().mkpath(full);
    if (RunProgram(QStringLiteral("unshare"), {QStringLiteral("-rm"), QStringLiteral("sh"), QStringLiteral("-c"),
                                        QStringLiteral("mount -t tmpfs -o size=16k none '%1'").arg(full)})
            .ExitCode != 0)
        GTEST_SKIP() << "a small tmpfs cannot be mounted here (unshare -rm and mount are needed); the full disk was not tried";
    for (const char *suffix : {"pdf", "xlsx", "rtf", "html"}) {
        SCOPED_TRACE(suffix);
        const QString script = QStringLiteral("mount -t tmpfs -o size=16k none '%1' && '%2' '%3' --data 'kanal1=%4' --var 'Заголовок=x' "
                                              "--out '%1/out.%5'; status=$?; echo \"left:$(ls -A '%1')\" >&2; exit $status")
                                   .arg(full, kTool, FDir.File(QStringLiteral("t.fr3")), FDir.File(QStringLiteral("big.csv")),
                                        QLatin1String(suffix));
        const TRun run = RunProgram(QStringLiteral("unshare"), {QStringLiteral("-rm"), QStringLiteral("sh"), QStringLiteral("-c"), script});
        EXPECT_EQ(run.ExitCode, 1) << run.Errors.toStdString();
        EXPECT_TRUE(run.Errors.contains(QString::fromLocal8Bit(std::strerror(ENOSPC)))) << run.Errors.toStdString();
        EXPECT_TRUE(run.Errors.split(u'\n').contains(QStringLiteral("left:"))) << run.Errors.toStdString();   // nothing left
    }
}

// Outside input never chooses what gets written: an output that is a link
// or not a regular file (a pipe, a device) is refused, not written through.
TEST_F(ToolTest, AnOutputThatIsALinkOrNoRegularFileIsRefused)
{
    const QString target = FDir.File(QStringLiteral("target.txt"));
    Write(target, "keep");
    const QString link = FDir.File(QStringLiteral("link.pdf"));
    ASSERT_TRUE(QFile::link(target, link));
    const QString pipe = FDir.File(QStringLiteral("pipe.pdf"));
    ASSERT_EQ(mkfifo(QFile::encodeName(pipe).constData(), 0600), 0);
    const struct {
        const char *Case;
        QString Out;
        const char *Says;
    } cases[] = {
        {"a symbolic link", link, "ссылка"},
        {"a pipe", pipe, "не обычный файл"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Case);
        const TRun run = RunTool({FDir.File(QStringLiteral("t.fr3")), QStringLiteral("--data"),
                                  QStringLiteral("kanal1=") + FDir.File(QStringLiteral("k.csv")), QStringLiteral("--var"),
                                  QStringLiteral("Заголовок=x"), QStringLiteral("--out"), c.Out});
        EXPECT_EQ(run.ExitCode, 1);
        EXPECT_TRUE(run.Errors.contains(QString::fromUtf8(c.Says))) << run.Errors.toStdString();
    }
    QFile file(target);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), QByteArray("keep"));
    EXPECT_TRUE(QFileInfo(link).isSymLink());
    EXPECT_EQ(QDir(FDir.File(QString())).entryList(QDir::Files | QDir::Hidden | QDir::System).filter(QStringLiteral(".pdf.")),
              QStringList());   // no temporary file left
}

} // namespace
