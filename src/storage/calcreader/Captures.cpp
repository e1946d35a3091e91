/*
 * Reads and writes collector dumps as BIGDATA rows of kCaptureType, with their segment lines in
 * CLINFO, keyed by meter CID and capture number BID. A caller takes a number from
 * NextCaptureNumber, stores the dump with InsertCapture, then records segments under the same CID
 * and BID. ClearCaptureSegments empties them before a capture is processed again. All values go in
 * as bound parameters.
 */
#include "storage/calcreader/Captures.h"

#include "storage/CounterDB.h"

namespace {

// Descriptions and segment texts are cut to this many characters before the insert.
constexpr int kInfoLength = 255;   // BIGDATA.ALLINFO and CLINFO.ALLINFO

} // namespace

std::int64_t NextCaptureNumber(TCounterDB &db, std::int64_t cid)
{
    // Only capture rows count; BIGDATA rows of other types under the same CID do not raise the
    // number.
    TSelect q(db, QStringLiteral("SELECT MAX(BIGDATA.BID) FROM BIGDATA WHERE BIGDATA.CID=? AND BIGDATA.TYPE=?;"),
              {qlonglong(cid), kCaptureType});
    return q->Fields(0).AsInt64() + 1;
}

void InsertCapture(TCounterDB &db, std::int64_t cid, std::int64_t bid, const QString &info, const QByteArray &dump)
{
    db.UpdateIBQueryValues(
        QStringLiteral("INSERT INTO BIGDATA (CID, TYPE, BID, ALLINFO, BDATA) VALUES(?, ?, ?, ?, ?);"),
        {qlonglong(cid), kCaptureType, qlonglong(bid), info.left(kInfoLength), dump});
}

QByteArray LoadCapture(TCounterDB &db, std::int64_t cid, std::int64_t bid)
{
    TSelect q(db,
              QStringLiteral("SELECT BIGDATA.BDATA FROM BIGDATA WHERE BIGDATA.CID=? AND BIGDATA.BID=? "
                             "AND BIGDATA.TYPE=?;"),
              {qlonglong(cid), qlonglong(bid), kCaptureType});
    return q->Eof() ? QByteArray() : q->Fields(0).AsBytes();
}

void InsertCaptureSegment(TCounterDB &db, std::int64_t cid, std::int64_t bid, const QString &text)
{
    db.UpdateIBQueryValues(QStringLiteral("INSERT INTO CLINFO (CID, BID, ALLINFO) VALUES(?, ?, ?);"),
                           {qlonglong(cid), qlonglong(bid), text.left(kInfoLength)});
}

void ClearCaptureSegments(TCounterDB &db, std::int64_t cid, std::int64_t bid)
{
    db.UpdateIBQueryValues(QStringLiteral("DELETE FROM CLINFO WHERE CLINFO.CID=? AND CLINFO.BID=?;"),
                           {qlonglong(cid), qlonglong(bid)});
}

QList<TCaptureNode> LoadCaptureTree(TCounterDB &db, std::int64_t cid)
{
    QList<TCaptureNode> nodes;
    {
        TSelect q(db,
                  QStringLiteral("SELECT BIGDATA.CID, BIGDATA.BID, BIGDATA.ALLINFO FROM BIGDATA WHERE BIGDATA.TYPE=? "
                                 "AND BIGDATA.CID=? ORDER BY BIGDATA.BID;"),
                  {kCaptureType, qlonglong(cid)});
        // Captures come in BID order, the order NextCaptureNumber handed the numbers out.
        for (; !q->Eof(); q->Next())
            nodes.append({q->Fields(0).AsInt64(), q->Fields(1).AsInt64(), q->Fields(2).AsString().trimmed(), {}});
    }
    // A cursor holds the database: the segments are read once it is closed.
    for (TCaptureNode &node : nodes) {
        // One query per capture; the segments keep whatever order CLINFO returns.
        TSelect q(db, QStringLiteral("SELECT CLINFO.ALLINFO FROM CLINFO WHERE CLINFO.CID=? AND CLINFO.BID=?;"),
                  {qlonglong(node.cid), qlonglong(node.bid)});
        for (; !q->Eof(); q->Next())
            node.segments << q->Fields(0).AsString().trimmed();
    }
    return nodes;
}
