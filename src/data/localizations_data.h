#pragma once
#include <cstdint>
#include <string>

// One localized text; `uid` is the Korean source text used as the key.
struct LocalizationsData {
    int32_t idx = 0;
    std::string uid;
    std::string KR;
    std::string EN;
    std::string JP;
};
