#include "JsonWriter.h"

#include "mbus/MBusHex.h"

#include <cstdio>

void TJsonWriter::Key(std::string_view key)
{
    if (!FFirst)
        FText += ',';
    FFirst = false;
    if (!key.empty()) {
        Quoted(key);
        FText += ':';
    }
}

void TJsonWriter::Quoted(std::string_view text)
{
    FText += '"';
    for (char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        if (c == '"' || c == '\\') {
            FText += '\\';
            FText += c;
        } else if (byte < 0x20 || byte >= 0x7F) {
            // Meter texts are 8-bit characters of no stated encoding: keep
            // each byte as the code point of the same number (Latin-1).
            char escaped[8];
            std::snprintf(escaped, sizeof escaped, "\\u%04X", byte);
            FText += escaped;
        } else {
            FText += c;
        }
    }
    FText += '"';
}

TJsonWriter &TJsonWriter::BeginObject(std::string_view key)
{
    if (!FText.empty())
        Key(key);
    FText += '{';
    FFirst = true;
    return *this;
}

TJsonWriter &TJsonWriter::EndObject()
{
    FText += '}';
    FFirst = false;
    return *this;
}

TJsonWriter &TJsonWriter::BeginArray(std::string_view key)
{
    Key(key);
    FText += '[';
    FFirst = true;
    return *this;
}

TJsonWriter &TJsonWriter::EndArray()
{
    FText += ']';
    FFirst = false;
    return *this;
}

TJsonWriter &TJsonWriter::String(std::string_view key, std::string_view value)
{
    Key(key);
    Quoted(value);
    return *this;
}

TJsonWriter &TJsonWriter::Number(std::string_view key, long long value)
{
    Key(key);
    FText += std::to_string(value);
    return *this;
}

TJsonWriter &TJsonWriter::Bool(std::string_view key, bool value)
{
    Key(key);
    FText += value ? "true" : "false";
    return *this;
}

TJsonWriter &TJsonWriter::Hex(std::string_view key, const std::uint8_t *bytes, int count)
{
    return String(key, MBusBytesToHex(bytes, count));
}
