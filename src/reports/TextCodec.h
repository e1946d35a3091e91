#pragma once

#include <QByteArray>
#include <QString>

// Text of files from elsewhere (templates, CSV data) in the encodings they
// come in: UTF-8, UTF-16 (little or big endian), the Windows code pages
// 1251 (Cyrillic) and 1252 (Western), ISO-8859-1, and whatever else the
// system's converters know by name.

// Decodes bytes in the named encoding (names as files and users write them:
// "windows-1251", "cp1251", "latin1", "utf-16le" ...). False for a name no
// converter knows, or for bytes that are not valid UTF-8 or UTF-16.
bool DecodeText(const QByteArray &bytes, const QString &encoding, QString &text);

// The encoding of bytes that do not say theirs: a byte-order mark, else
// UTF-16 by its zero bytes, else UTF-8 when the bytes are valid UTF-8,
// else windows-1251. The mark, if any, stays in the bytes; DecodeText
// drops it.
QString GuessEncoding(const QByteArray &bytes);
