#pragma once

#include "storage/Cursor.h"
#include "storage/FbApi.h"

#include <QList>

#include <vector>

// The cursor of a select on the Firebird OO API. Rows are fetched one at a
// time into one message buffer; values are decoded on request.
class TFbCursor final : public TCursor {
public:
    // Opens the cursor of a prepared statement (sharing it), with its input
    // message when the statement has parameters.
    TFbCursor(Firebird::IAttachment *attachment, Firebird::ITransaction *transaction,
              Firebird::IStatement *statement, Firebird::IMessageMetadata *inputMeta = nullptr,
              const unsigned char *input = nullptr);
    ~TFbCursor() override;

    bool Eof() const override { return FEof; }
    void Next() override;
    int RecordCount() const override { return FRecordCount; }
    int FieldCount() const override { return int(FColumns.size()); }
    int FieldIndex(const QString &name) const override;
    QString FieldName(int index) const override { return FColumns.at(index).Name; }
    QVariant Value(int index) const override;

private:
    struct Column {
        QString Name;
        unsigned Type;
        int SubType;
        int Scale;
        unsigned Length;
        unsigned Offset;
        unsigned NullOffset;
    };

    QByteArray ReadBlob(const ISC_QUAD &id) const;

    Firebird::IAttachment *FAttachment;
    Firebird::ITransaction *FTransaction;
    fb::Ref<Firebird::IStatement> FStatement;
    fb::Ref<Firebird::IMessageMetadata> FMeta;
    fb::Ref<Firebird::IResultSet> FResultSet;
    std::vector<Column> FColumns;
    std::vector<unsigned char> FBuffer;
    bool FEof = true;
    int FRecordCount = 0;
};
