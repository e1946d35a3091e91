#include "support/HttpClient.h"

#include <curl/curl.h>

#include <memory>
#include <vector>

namespace {

size_t Append(char *data, size_t size, size_t count, void *target)
{
    static_cast<QByteArray *>(target)->append(data, qsizetype(size * count));
    return size * count;
}

struct TEasy {
    TEasy(std::uint16_t port, const QByteArray &target, const char *method) : Handle(curl_easy_init())
    {
        const QByteArray url = "http://127.0.0.1:" + QByteArray::number(port) + target;
        curl_easy_setopt(Handle, CURLOPT_URL, url.constData());
        curl_easy_setopt(Handle, CURLOPT_PATH_AS_IS, 1L);
        curl_easy_setopt(Handle, CURLOPT_CUSTOMREQUEST, method);
        curl_easy_setopt(Handle, CURLOPT_TIMEOUT, 60L);
        curl_easy_setopt(Handle, CURLOPT_WRITEFUNCTION, Append);
        curl_easy_setopt(Handle, CURLOPT_WRITEDATA, &Reply.Body);
        curl_easy_setopt(Handle, CURLOPT_HEADERFUNCTION, Append);
        curl_easy_setopt(Handle, CURLOPT_HEADERDATA, &Reply.Headers);
    }
    ~TEasy() { curl_easy_cleanup(Handle); }
    void Finish() { curl_easy_getinfo(Handle, CURLINFO_RESPONSE_CODE, &Reply.Status); }

    CURL *Handle;
    THttpReply Reply;
};

} // namespace

QByteArray THttpReply::Header(const QByteArray &name) const
{
    for (const QByteArray &line : Headers.split('\n')) {
        const qsizetype colon = line.indexOf(':');
        if (colon > 0 && line.left(colon).trimmed().compare(name, Qt::CaseInsensitive) == 0)
            return line.mid(colon + 1).trimmed();
    }
    return {};
}

THttpReply HttpRequest(std::uint16_t port, const QByteArray &target, const char *method)
{
    TEasy easy(port, target, method);
    if (curl_easy_perform(easy.Handle) == CURLE_OK)
        easy.Finish();
    return easy.Reply;
}

QList<THttpReply> HttpRequestsAtOnce(std::uint16_t port, const QByteArray &target, int clients)
{
    CURLM *multi = curl_multi_init();
    curl_multi_setopt(multi, CURLMOPT_MAX_TOTAL_CONNECTIONS, long(clients));
    std::vector<std::unique_ptr<TEasy>> easies;
    for (int i = 0; i < clients; ++i) {
        easies.push_back(std::make_unique<TEasy>(port, target, "GET"));
        // Each client its own connection, as many browsers would be.
        curl_easy_setopt(easies.back()->Handle, CURLOPT_FRESH_CONNECT, 1L);
        curl_easy_setopt(easies.back()->Handle, CURLOPT_FORBID_REUSE, 1L);
        curl_multi_add_handle(multi, easies.back()->Handle);
    }
    int running = clients;
    while (running > 0) {
        curl_multi_perform(multi, &running);
        curl_multi_poll(multi, nullptr, 0, 100, nullptr);
    }
    QList<THttpReply> replies;
    for (auto &easy : easies) {
        easy->Finish();
        curl_multi_remove_handle(multi, easy->Handle);
        replies.append(easy->Reply);
    }
    curl_multi_cleanup(multi);
    return replies;
}
