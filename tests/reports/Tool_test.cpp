#include "ReportTestSupport.h"

#include <QFile>
#include <QProcess>

#include <gtest/gtest.h>

namespace {

struct TRun {
    int ExitCode = -1;
    QString Errors;
};

TRun RunTool(const QStringList &args)
{
    QProcess p;
    p.setProgram(QStringLiteral(NIVAR_BIN_DIR "/nivar-report"));
    p.setArguments(args);
    p.start();
    EXPECT_TRUE(p.waitForFinished(120000));
    return {p.exitCode(), QString::fromUtf8(p.readAllStandardError())};
}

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
                            Memo(QStringLiteral("A"), 0, 0, 600, 20, QStringLiteral("[Заголовок] [nosuch.\"X\"]")))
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
        // A data set the template names but nobody gives prints empty, with a word why.
        EXPECT_TRUE(run.Errors.contains(QStringLiteral("nosuch")));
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
        {"no arguments", {}, 2, "usage"},
        {"no output", {t}, 2, "usage"},
        {"unknown output kind", {t, QStringLiteral("--out"), FDir.File(QStringLiteral("o.doc"))}, 2, ".pdf"},
        {"data without a name", {t, QStringLiteral("--data"), QStringLiteral("k.csv"), QStringLiteral("--out"), out}, 2, "NAME=VALUE"},
        {"missing template", {FDir.File(QStringLiteral("нет.fr3")), QStringLiteral("--out"), out}, 1, "нет.fr3"},
        {"missing data file", {t, QStringLiteral("--data"), QStringLiteral("kanal1=/nonexistent.csv"), QStringLiteral("--out"), out}, 1, "nonexistent.csv"},
        {"unwritable output", {t, QStringLiteral("--out"), QStringLiteral("/nonexistent/o.pdf")}, 1, "/nonexistent/o.pdf"},
        {"option without value", {t, QStringLiteral("--out")}, 2, "usage"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Case);
        const TRun run = RunTool(c.Args);
        EXPECT_EQ(run.ExitCode, c.ExitCode);
        EXPECT_TRUE(run.Errors.contains(QString::fromUtf8(c.Says))) << run.Errors.toStdString();
    }
    EXPECT_FALSE(QFile::exists(out));
}

} // namespace
