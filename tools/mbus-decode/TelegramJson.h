#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

struct TTelegramJson {
    std::string json;
    bool ok; // the frame parsed and its records split completely
};

// The JSON line of one telegram: link-layer fields, and for variable data the
// header and the records as DataVariableParseAlternative splits them.
TTelegramJson TelegramJson(std::string_view file, int line, const std::vector<std::uint8_t> &bytes);

// The JSON line of input that is no telegram.
std::string ErrorJson(std::string_view file, int line, std::string_view error);
