// Arbitrary text as the localization table: it loads or is a ContentError, and every lookup in
// every language answers with the key or one of the texts of the first row holding it.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>

#include "data/content_error.h"
#include "data/game_data_base.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    GameDataBase db;
    db.unitDataText = {"units.json", "[]"};
    db.localizationsDataText = {"localization.json", std::string(reinterpret_cast<const char*>(data), size)};
    try {
        db.Load();
    } catch (const ContentError&) {
        return 0;
    }
    for (const LocalizationsData& any : db.localizationsDatas) {
        // A uid written twice is found in its first row (content check reports the second).
        const LocalizationsData& row = *std::find_if(db.localizationsDatas.begin(), db.localizationsDatas.end(),
                                                     [&](const LocalizationsData& r) { return r.uid == any.uid; });
        for (int32_t language : {10, 22, 23, 0, -1}) {
            std::string text = db.FindLocalizationsText(row.uid, language);
            if (text != row.uid && text != row.EN && text != row.JP && text != row.KR) __builtin_trap();
        }
    }
    if (db.FindLocalizationsText("\x01 no such key", 23) != "\x01 no such key") __builtin_trap();
    return 0;
}
