#include "storage/FbApi.h"

#include "storage/DatabaseError.h"

#include <QDir>
#include <QFile>

#include <cstdlib>
#include <unistd.h>

namespace fb {

namespace {

// The embedded engine keeps its lock files in FIREBIRD_LOCK. A directory of
// the user's own lets the program run without rights on /tmp/firebird.
void PrepareLockDirectory()
{
    if (std::getenv("FIREBIRD_LOCK"))
        return;
    const QString dir = QDir::tempPath() + QStringLiteral("/nivar-firebird-%1").arg(getuid());
    QDir().mkpath(dir);
    QFile::setPermissions(dir, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    setenv("FIREBIRD_LOCK", QFile::encodeName(dir).constData(), 0);
}

} // namespace

Firebird::IMaster *Master()
{
    static Firebird::IMaster *master = [] {
        PrepareLockDirectory();
        return Firebird::fb_get_master_interface();
    }();
    return master;
}

Firebird::IUtil *Util()
{
    static Firebird::IUtil *util = Master()->getUtilInterface();
    return util;
}

Firebird::IProvider *Provider()
{
    // Lives as long as the process: the client library tears it down at exit.
    static Firebird::IProvider *provider = Master()->getDispatcher();
    return provider;
}

QString ErrorText(const Firebird::FbException &e)
{
    char buffer[2048];
    Util()->formatStatus(buffer, sizeof buffer, e.getStatus());
    return QString::fromUtf8(buffer).trimmed();
}

void ThrowDatabaseError(const Firebird::FbException &e)
{
    throw EDatabaseError(ErrorText(e));
}

ParamBlock::ParamBlock(unsigned kind)
    : FBuilder(Guarded([&] { return Util()->getXpbBuilder(FStatus.get(), kind, nullptr, 0); }))
{
}

ParamBlock::~ParamBlock()
{
    FBuilder->dispose();
}

ParamBlock &ParamBlock::Tag(unsigned char tag)
{
    Guarded([&] { FBuilder->insertTag(FStatus.get(), tag); });
    return *this;
}

ParamBlock &ParamBlock::Int(unsigned char tag, int value)
{
    Guarded([&] { FBuilder->insertInt(FStatus.get(), tag, value); });
    return *this;
}

ParamBlock &ParamBlock::Text(unsigned char tag, const QString &value)
{
    const QByteArray bytes = value.toUtf8();
    Guarded([&] { FBuilder->insertString(FStatus.get(), tag, bytes.constData()); });
    return *this;
}

unsigned ParamBlock::Length()
{
    return Guarded([&] { return FBuilder->getBufferLength(FStatus.get()); });
}

const unsigned char *ParamBlock::Buffer()
{
    return Guarded([&] { return FBuilder->getBuffer(FStatus.get()); });
}

} // namespace fb
