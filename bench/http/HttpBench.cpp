// The report page under load: 1,000 meters with subscriber cards, 20
// clients asking for the meter table at once over kept-alive connections.
//   requests_per_s: pages answered per second of the run (aim: 100 or more).
//   page_kb:        the size of one page.
// BuildPage: the time of building one page alone.
// MonthlyPdf: one monthly PDF report downloaded, from the request to its
// last byte (the report module builds it for each request).

#include "core/MeterKinds.h"
#include "services/http/HttpReport.h"
#include "services/http/HttpServer.h"
#include "services/http/MeterTablePage.h"
#include "storage/CounterDB.h"
#include "storage/CounterRows.h"
#include "storage/InterbaseDB.h"
#include "support/BenchDatabase.h"
#include "support/QtBenchMain.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QGuiApplication>

#include <curl/curl.h>

#include <atomic>
#include <thread>
#include <vector>

namespace {

constexpr int kMeters = 1000;
constexpr int kClients = 20;
constexpr int kPagesPerClient = 25;

size_t Count(char *, size_t size, size_t count, void *bytes)
{
    *static_cast<size_t *>(bytes) += size * count;
    return size * count;
}

void AddMeters(TCounterDB &db)
{
    if (TSelect(db, QStringLiteral("SELECT COUNT(*) FROM COUNTER WHERE TYPE<>0"))->Fields(0).AsInt64() >= kMeters)
        return;
    for (int i = 0; i < kMeters; ++i) {
        const qint64 id = InsertMeter(db, QStringLiteral("Узел %1").arg(i), 0, QString::number(800000 + i), mkGLT2);
        db.UpdateIBQueryValues(QStringLiteral("INSERT INTO REPORTSFORM2 (CID, ABONENT_ADRESS, REPORTTYPE) VALUES (?, ?, 1)"),
                               {id, QStringLiteral("ул. Садовая, %1").arg(i)});
    }
}

// One client: pages over one kept-alive connection; false on any failure.
bool Client(std::uint16_t port, std::atomic<size_t> &bytes)
{
    CURL *curl = curl_easy_init();
    const QByteArray url = "http://127.0.0.1:" + QByteArray::number(port) + "/";
    size_t received = 0;
    curl_easy_setopt(curl, CURLOPT_URL, url.constData());
    curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, Count);
    curl_easy_setopt(curl, CURLOPT_WRITEDATA, &received);
    bool ok = true;
    for (int i = 0; i < kPagesPerClient && ok; ++i) {
        long status = 0;
        ok = curl_easy_perform(curl) == CURLE_OK && curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &status) == CURLE_OK
             && status == 200;
    }
    curl_easy_cleanup(curl);
    bytes += received;
    return ok;
}

void MeterTablePage(benchmark::State &state)
{
    TInterbaseDB db(BenchDatabase());
    AddMeters(db);
    THttpServer server(&db, QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("htdocs")), {});
    if (!server.Listen(0)) {
        state.SkipWithError("no port");
        return;
    }
    for (auto _ : state) {
        std::atomic<size_t> bytes{0};
        std::atomic<int> failed{0};
        QElapsedTimer clock;
        clock.start();
        std::vector<std::thread> clients;
        for (int c = 0; c < kClients; ++c)
            clients.emplace_back([&] { failed += !Client(server.Port(), bytes); });
        for (std::thread &client : clients)
            client.join();
        const double seconds = double(clock.nsecsElapsed()) / 1e9;
        if (failed > 0) {
            state.SkipWithError("a client got no page");
            return;
        }
        state.counters["requests_per_s"] = kClients * kPagesPerClient / seconds;
        state.counters["page_kb"] = double(bytes) / (kClients * kPagesPerClient) / 1024;
    }
}
BENCHMARK(MeterTablePage)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

// The page alone, as the server builds it for each request, without the network.
void BuildPage(benchmark::State &state)
{
    TInterbaseDB db(BenchDatabase());
    AddMeters(db);
    const QString htdocs = QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("htdocs"));
    for (auto _ : state)
        benchmark::DoNotOptimize(MeterTablePage(db, htdocs));
}
BENCHMARK(BuildPage)->Unit(benchmark::kMillisecond)->UseRealTime();

void MonthlyPdf(benchmark::State &state)
{
    TInterbaseDB db(BenchDatabase());
    AddMeterWithAMonth(db, QStringLiteral("900001"));
    THttpServer server(&db, QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("htdocs")),
                       HttpReport(db));
    if (!server.Listen(0)) {
        state.SkipWithError("no port");
        return;
    }
    CURL *curl = curl_easy_init();
    const QByteArray url = "http://127.0.0.1:" + QByteArray::number(server.Port()) + "/getpdf/900001/0/01.02.2024/29.02.2024";
    size_t bytes = 0;
    curl_easy_setopt(curl, CURLOPT_URL, url.constData());
    curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, Count);
    curl_easy_setopt(curl, CURLOPT_WRITEDATA, &bytes);
    for (auto _ : state) {
        long status = 0;
        if (curl_easy_perform(curl) != CURLE_OK || curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &status) != CURLE_OK
            || status != 200) {
            state.SkipWithError("no report");
            break;
        }
    }
    curl_easy_cleanup(curl);
    state.counters["pdf_kb"] = double(bytes) / std::max<double>(1, double(state.iterations())) / 1024;
}
BENCHMARK(MonthlyPdf)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(20);

} // namespace

int main(int argc, char **argv)
{
    curl_global_init(CURL_GLOBAL_DEFAULT);
    return RunQtBenchmarks<QGuiApplication>(argc, argv);
}
