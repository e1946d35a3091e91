#include "ReportTestSupport.h"

#include "reports/CsvDataSet.h"
#include "reports/Report.h"

#include "support/TestLog.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>

#include <gtest/gtest.h>

namespace {

const QString kData = QStringLiteral(NIVAR_SOURCE_DIR "/tests/reports/data/");

struct TTemplateCase {
    const char *Name;
    const char *MustShow;   // a value of the sample data the template prints
};

// Every template a report run asks for, with a value it must show.
const TTemplateCase kTemplates[] = {
    {"glt2k1.fr3", "Котельная №3, ул. Ленина, 15"},  {"glt2k1t5.fr3", "ГЛТ-2, заводской № 102345"},
    {"glt2k2.fr3", "Закрытая система 1"},            {"glt2k12.fr3", "01-02.03.2024"},
    {"glt2k_1.fr3", "01-02.03.2024"},                {"glt2f2A1.fr3", "МБОУ «Средняя школа №7»"},
    {"glt2f2A1r.fr3", "г. Вологда, ул. Мира, 21"},   {"glt2f2A1rA1.fr3", "Горячее водоснабжение"},
    {"vodomers1.fr3", "24:00"},                      {"vdreestr.fr3", "Март 2024"},
    {"glt2year.fr3", "Холодная вода, ввод 1"},       {"reestr.fr3", "ул. Чехова, 12"},
    {"kordamir.fr3", "ООО «Теплый дом»"},            {"lindaval.fr3", "Котельная «Южная»"},
    {"ornessa.fr3", "УУТЭ-0417"},
};

std::vector<std::unique_ptr<TTableDataSet>> SampleData(const QString &templateName)
{
    std::vector<std::unique_ptr<TTableDataSet>> sets;
    for (const char *name : {"shapka", "kanal1", "errors", "reestr", "yearData"}) {
        QString file = kData + QLatin1String(name) + QStringLiteral(".csv");
        if (templateName == u"vodomers1.fr3" && QLatin1String(name) == u"kanal1")
            file = kData + QStringLiteral("kanal1_hourly.csv");
        QString error;
        auto set = ReadCsvDataSet(file, QString::fromLatin1(name), &error);
        EXPECT_TRUE(set) << error.toStdString();
        if (set)
            sets.push_back(std::move(set));
    }
    return sets;
}

TEST(DefaultTemplates, EveryTemplateOfTheReportRunsIsBesideTheProgram)
{
    for (const TTemplateCase &c : kTemplates)
        EXPECT_TRUE(QFile::exists(QStringLiteral(NIVAR_BIN_DIR "/rep/") + QLatin1String(c.Name))) << c.Name;
    EXPECT_EQ(QDir(QStringLiteral(NIVAR_SOURCE_DIR "/resources/rep")).entryList({QStringLiteral("*.fr3")}).size(),
              static_cast<qsizetype>(std::size(kTemplates)));
}

TEST(DefaultTemplates, EachPreparesWithTheSampleDataWithoutAComplaint)
{
    for (const TTemplateCase &c : kTemplates) {
        SCOPED_TRACE(c.Name);
        TTestLog log;
        auto data = SampleData(QLatin1String(c.Name));
        TReport report;
        ASSERT_TRUE(report.LoadFromFile(QStringLiteral(NIVAR_BIN_DIR "/rep/") + QLatin1String(c.Name)));
        for (const auto &set : data)
            report.AddDataSet(set.get());
        ASSERT_TRUE(report.PrepareReport());
        const QStringList texts = ReportTexts(report.Prepared());
        ASSERT_FALSE(texts.isEmpty());
        EXPECT_TRUE(texts.filter(QStringLiteral("ошибка")).isEmpty()) << texts.filter(QStringLiteral("ошибка")).join(u'|').toStdString();
        EXPECT_TRUE(texts.join(u'\n').contains(QString::fromUtf8(c.MustShow)));
        EXPECT_TRUE(texts.last().startsWith(QStringLiteral("Страница")));
        // Nothing unknown, no script, no missing data set.
        EXPECT_EQ(log.Rows(), QStringList());
        // Every data set the template reads is declared in it.
        for (const QString &name : {QStringLiteral("shapka"), QStringLiteral("kanal1"), QStringLiteral("errors"),
                                    QStringLiteral("reestr"), QStringLiteral("yearData")}) {
            QFile file(QStringLiteral(NIVAR_BIN_DIR "/rep/") + QLatin1String(c.Name));
            ASSERT_TRUE(file.open(QIODevice::ReadOnly));
            const QString xml = QString::fromUtf8(file.readAll());
            if (xml.contains(name + QStringLiteral(".&#34;"))) {
                EXPECT_TRUE(report.Layout()->DataSetNames.contains(name)) << name.toStdString();
            }
        }
    }
}

TEST(DefaultTemplates, TotalsOfTheStatementAddUpTheDays)
{
    auto data = SampleData(QStringLiteral("glt2k1.fr3"));
    TReport report;
    ASSERT_TRUE(report.LoadFromFile(QStringLiteral(NIVAR_BIN_DIR "/rep/glt2k1.fr3")));
    for (const auto &set : data)
        report.AddDataSet(set.get());
    ASSERT_TRUE(report.PrepareReport());
    const QStringList texts = ReportTexts(report.Prepared());
    // The energy column: 31 days, then the total under "Итого".
    double sum = 0;
    for (const QString &text : texts.filter(QRegularExpression(QStringLiteral(R"(^\d{2}-\d{2}\.\d{2}\.2024$)")))) {
        const qsizetype i = texts.indexOf(text);
        sum += QString(texts[i + 1]).replace(u',', u'.').toDouble();
    }
    const qsizetype total = texts.indexOf(QStringLiteral("Итого"));
    ASSERT_GE(total, 0);
    // The days print rounded to three places: 31 halves of the last place at most.
    EXPECT_NEAR(QString(texts[total + 1]).replace(u',', u'.').toDouble(), sum, 0.016);
}

} // namespace
