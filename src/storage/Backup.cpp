#include "storage/Backup.h"

#include "storage/FbApi.h"

namespace {

// The service manager of the engine that holds the database.
QString ServiceManager(const TDatabaseLogin &login)
{
    if (login.IsLocal())
        return QStringLiteral("service_mgr");
    const QString server = SplitServerLocation(login.Location).Server;
    return server + (server.startsWith(QLatin1String("inet://")) ? u'/' : u':') + QStringLiteral("service_mgr");
}

fb::Ref<Firebird::IService> AttachServiceManager(const TDatabaseLogin &login)
{
    fb::ParamBlock spb(Firebird::IXpbBuilder::SPB_ATTACH);
    spb.Text(isc_spb_user_name, login.User).Text(isc_spb_password, login.Password);
    if (login.IsLocal())
        spb.Text(isc_spb_config, QStringLiteral("Providers=Engine12"));
    const QByteArray name = ServiceManager(login).toUtf8();
    fb::Status status;
    return fb::Guarded([&] {
        return fb::Ref<Firebird::IService>(
            fb::Provider()->attachServiceManager(status.get(), name.constData(), spb.Length(), spb.Buffer()));
    });
}

// Waits for the service to end: a line query answers an empty line once
// the service has finished, and its error once it has failed.
void WaitForService(Firebird::IService *service)
{
    static const unsigned char items[] = {isc_info_svc_line};
    unsigned char buffer[1024];
    fb::Status status;
    for (;;) {
        fb::Guarded([&] { service->query(status.get(), 0, nullptr, sizeof items, items, sizeof buffer, buffer); });
        if (buffer[0] != isc_info_svc_line)
            return;
        const auto length = unsigned(buffer[1]) | unsigned(buffer[2]) << 8;
        if (length == 0)
            return;
    }
}

} // namespace

TServerLocation SplitServerLocation(const QString &location)
{
    if (location.startsWith(QLatin1String("inet://"))) {
        const qsizetype slash = location.indexOf(u'/', 7);
        return {location.left(slash), location.mid(slash + 1)};
    }
    const qsizetype colon = location.indexOf(u':');
    return {location.left(colon), location.mid(colon + 1)};
}

QString EnginePath(const TDatabaseLogin &login)
{
    return login.IsLocal() ? login.Location : SplitServerLocation(login.Location).Path;
}

void BackupDatabase(const TDatabaseLogin &login, const QString &target)
{
    fb::Ref<Firebird::IService> service = AttachServiceManager(login);
    fb::ParamBlock request(Firebird::IXpbBuilder::SPB_START);
    request.Tag(isc_action_svc_backup).Text(isc_spb_dbname, EnginePath(login)).Text(isc_spb_bkp_file, target);
    fb::Status status;
    fb::Guarded([&] { service->start(status.get(), request.Length(), request.Buffer()); });
    WaitForService(service.get());
    fb::Guarded([&] {
        service->detach(status.get());
        service.Forget();
    });
}

QString DatedBackupPath(const TDatabaseLogin &login, const QDateTime &now)
{
    return EnginePath(login) + u'.' + now.toString(QStringLiteral("yyyy-MM-dd_HHmmss")) + QStringLiteral(".fbk");
}
