#include "storage/FbConnection.h"

#include "storage/DatabaseError.h"

namespace {

fb::Ref<Firebird::IAttachment> Connect(const TDatabaseLogin &login, bool create)
{
    if (!login.Refusal.isEmpty())
        throw EDatabaseError(login.Refusal);
    fb::ParamBlock dpb(Firebird::IXpbBuilder::DPB);
    dpb.Text(isc_dpb_user_name, login.User)
        .Text(isc_dpb_password, login.Password)
        .Text(isc_dpb_lc_ctype, QStringLiteral("UNICODE_FSS"));
    if (login.IsLocal())
        dpb.Text(isc_dpb_config, QStringLiteral("Providers=Engine12"));
    if (create)
        dpb.Int(isc_dpb_sql_dialect, 3)
            .Text(isc_dpb_set_db_charset, QStringLiteral("UNICODE_FSS"))
            .Int(isc_dpb_page_size, 8192)
            .Int(isc_dpb_force_write, 1);
    const QByteArray path = login.Location.toUtf8();
    fb::Status status;
    return fb::Guarded([&] {
        auto *provider = fb::Provider();
        return fb::Ref<Firebird::IAttachment>(
            create ? provider->createDatabase(status.get(), path.constData(), dpb.Length(), dpb.Buffer())
                   : provider->attachDatabase(status.get(), path.constData(), dpb.Length(), dpb.Buffer()));
    });
}

} // namespace

fb::Ref<Firebird::IAttachment> AttachDatabase(const TDatabaseLogin &login)
{
    return Connect(login, false);
}

fb::Ref<Firebird::IAttachment> CreateDatabase(const TDatabaseLogin &login)
{
    return Connect(login, true);
}
