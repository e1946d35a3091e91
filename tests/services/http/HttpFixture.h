#pragma once

#include "core/MeterKinds.h"
#include "services/http/HttpServer.h"
#include "storage/CounterRows.h"

#include "support/HttpClient.h"
#include "support/TestDatabase.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>

// The report page's server on a free loopback port, a database file of its
// own and a copy of the shipped htdocs folder that a test may add to.
class HttpFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        const QDir shipped(QStringLiteral(NIVAR_SOURCE_DIR "/resources/htdocs"));
        for (const QString &name : shipped.entryList(QDir::Files))
            ASSERT_TRUE(QFile::copy(shipped.filePath(name), Htdocs(name)));
    }
    void TearDown() override { FServer.reset(); }

    // Starts the server; report runs go to makeReport.
    void Start(TReportFileMaker makeReport = {})
    {
        FServer = std::make_unique<THttpServer>(&FFile.Db(), FHtdocs.path(), std::move(makeReport));
        ASSERT_TRUE(FServer->Listen(0));
    }
    THttpReply Get(const QByteArray &target, const char *method = "GET")
    {
        return HttpRequest(FServer->Port(), target, method);
    }
    QString Htdocs(const QString &name) const { return QDir(FHtdocs.path()).filePath(name); }
    void AddFile(const QString &name, const QByteArray &bytes)
    {
        QFile file(Htdocs(name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    }
    // A meter with its subscriber card (address, report template).
    qint64 AddMeter(const QString &number, int kind, const QString &address = {}, qint64 report = 0)
    {
        const qint64 id = InsertMeter(FFile.Db(), QStringLiteral("Узел ") + number, 0, number, kind);
        if (!address.isNull())
            FFile.Db().UpdateIBQueryValues(
                QStringLiteral("INSERT INTO REPORTSFORM2 (CID, ABONENT_ADRESS, REPORTTYPE) VALUES (?, ?, ?)"),
                {id, address, report});
        return id;
    }

    TTestDatabase FFile;
    QTemporaryDir FHtdocs;
    std::unique_ptr<THttpServer> FServer;
};
