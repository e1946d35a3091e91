#pragma once

#include <cstdint>
#include <string>
#include <string_view>

// One JSON object on one line, members in the order written (field
// engineers read them in the order of the frame).
class TJsonWriter {
public:
    TJsonWriter &BeginObject(std::string_view key = {});
    TJsonWriter &EndObject();
    TJsonWriter &BeginArray(std::string_view key);
    TJsonWriter &EndArray();
    TJsonWriter &String(std::string_view key, std::string_view value);
    TJsonWriter &Number(std::string_view key, long long value);
    TJsonWriter &Bool(std::string_view key, bool value);
    // Bytes as two upper-case hex digits each; in an array without a key.
    TJsonWriter &Hex(std::string_view key, const std::uint8_t *bytes, int count);

    const std::string &Text() const { return FText; }

private:
    void Key(std::string_view key);
    void Quoted(std::string_view text);

    std::string FText;
    bool FFirst = true; // no member yet in the innermost object or array
};
