#include "storage/CounterParams.h"

#include "storage/CounterDB.h"

namespace {

constexpr int kSystems = 5;
constexpr int kSystemNameLength = 100;
constexpr int kChannelNameLength = 100;

QString Numbered(const char *prefix, const char *suffix, const QString &separator)
{
    QStringList names;
    for (int n = 1; n <= TChannelVisibility::kChannels; ++n)
        names << QLatin1String(prefix) + QString::number(n) + QLatin1String(suffix);
    return names.join(separator);
}

// "KANAL1, …, KANAL1_NAME, …, COLOR1, …", or with "=?" after each for an update.
QString ChannelColumns(const QString &separator)
{
    return Numbered("KANAL", "", separator) + separator + Numbered("KANAL", "_NAME", separator) + separator
        + Numbered("COLOR", "", separator);
}

bool HasChannelRow(TCounterDB &db, std::int64_t cid)
{
    TSelect q(db, QStringLiteral("SELECT CID FROM KANALSVISIBLE WHERE CID=?;"), {qlonglong(cid)});
    return !q->Eof();
}

} // namespace

QStringList LoadSystemNames(TCounterDB &db, std::int64_t cid)
{
    QStringList names;
    {
        TSelect q(db, QStringLiteral("SELECT CPARAM.Q1, CPARAM.Q2, CPARAM.Q3, CPARAM.Q4, CPARAM.Q5 FROM CPARAM "
                                     "WHERE CPARAM.CID=?;"),
                  {qlonglong(cid)});
        if (!q->Eof())
            for (int i = 0; i < kSystems; ++i)
                names << q->Fields(i).AsString();
    }
    if (!names.isEmpty())
        return names;
    db.UpdateIBQueryValues(QStringLiteral("INSERT INTO CPARAM (CID, SH1, SH2) VALUES (?, 0, 0);"), {qlonglong(cid)});
    return QStringList(kSystems, QString());
}

void SaveSystemName(TCounterDB &db, std::int64_t cid, int n, const QString &text)
{
    if (n < 0 || n >= kSystems)
        return;
    db.UpdateIBQueryValues(QStringLiteral("UPDATE CPARAM SET CPARAM.Q%1=? WHERE CPARAM.CID=?;").arg(n + 1),
                           {text.left(kSystemNameLength), qlonglong(cid)});
}

TChannelVisibility LoadChannelVisibility(TCounterDB &db, std::int64_t cid)
{
    TChannelVisibility channels;
    TSelect q(db, QStringLiteral("SELECT %1 FROM KANALSVISIBLE WHERE CID=?;").arg(ChannelColumns(QStringLiteral(", "))),
              {qlonglong(cid)});
    if (q->Eof())
        return channels;
    constexpr int n = TChannelVisibility::kChannels;
    for (int i = 0; i < n; ++i) {
        channels.shown[i] = q->Fields(i).AsInt64() != 0;
        channels.names[i] = q->Fields(n + i).AsTrimmed();
        channels.colors[i] = std::uint32_t(q->Fields(2 * n + i).AsInt64());
    }
    return channels;
}

void SaveChannelVisibility(TCounterDB &db, std::int64_t cid, const TChannelVisibility &channels)
{
    // The captions are the user's texts: they go in as bound values, so an
    // apostrophe is part of a caption, never the end of one.
    QVariantList values;
    for (bool shown : channels.shown)
        values << (shown ? 1 : 0);
    for (const QString &name : channels.names)
        values << name.trimmed().left(kChannelNameLength);
    for (std::uint32_t color : channels.colors)
        values << qint64(qint32(color));   // the colour as a signed 32-bit value
    values << qlonglong(cid);
    if (HasChannelRow(db, cid))
        db.UpdateIBQueryValues("UPDATE KANALSVISIBLE SET " + ChannelColumns(QStringLiteral("=?, ")) + "=? WHERE CID=?",
                               values);
    else
        db.UpdateIBQueryValues("INSERT INTO KANALSVISIBLE (" + ChannelColumns(QStringLiteral(", ")) + ", CID) VALUES (?"
                                   + QStringLiteral(", ?").repeated(3 * TChannelVisibility::kChannels) + ")",
                               values);
}
