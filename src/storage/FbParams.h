#pragma once

#include "storage/FbApi.h"

#include <QVariantList>

#include <vector>

// Fills the input message of a prepared statement from values: integers,
// doubles, texts, date-times and byte arrays (written as blobs); an invalid
// QVariant is NULL. A value that does not fit its parameter throws
// EDatabaseError; nothing of it reaches the statement text.
std::vector<unsigned char> BuildMessage(Firebird::IMessageMetadata *meta, const QVariantList &values,
                                        Firebird::IAttachment *db, Firebird::ITransaction *tr);
