#pragma once
// Reads a bare JSON array of records through a reader that only reads objects, by wrapping the
// array in an object with the one key "Items".
#include <string>
#include <vector>

#include "data/json_record.h"
#include "data/parse_memo.h"

class JsonHelper {
public:
    template <class T>
    struct Wrapper {
        std::vector<T> Items;
    };

    // The wrapping exactly: "{\"Items\":" + jsonText + "}", nothing else added.
    static std::string WrapListText(const std::string& jsonText) { return "{\"Items\":" + jsonText + "}"; }

    // With lapingListText, jsonText is a bare array and is wrapped first; otherwise it must
    // already be the wrapper object. `source` names the text (its file) in errors, whose line and
    // column are those of jsonText as given.
    template <class T>
    static std::vector<T> FromJson(const std::string& jsonText, bool lapingListText,
                                   const std::string& source = "<json text>") {
        return ParseMemo<std::vector<T>>::Get(source, jsonText, lapingListText ? 1 : 0, [&] {
            if (!lapingListText) {
                Wrapper<T> direct;
                if (ReadJsonDirect(jsonText, direct)) return direct.Items;
                return ReadJsonDocument<Wrapper<T>>(JsonDocument(source, jsonText)).Items;
            }
            // The bare array reads as the wrapper's one member would.
            std::vector<T> direct;
            if (ReadJsonDirect(jsonText, direct)) return direct;
            return ReadJsonDocument<Wrapper<T>>(ListDocument(jsonText, source)).Items;
        });
    }

    // The wrapped text of a bare array, parsed, with places mapped back to jsonText.
    static JsonDocument ListDocument(const std::string& jsonText, const std::string& source) {
        static constexpr size_t kPrefix = sizeof("{\"Items\":") - 1;
        return JsonDocument(source, WrapListText(jsonText), kPrefix, jsonText.size());
    }

    // The wrapper object with `list` under "Items", compact; FromJson(..., false) reads it back.
    template <class T>
    static std::string ToJson(const std::vector<T>& list) {
        return ToJsonText(Wrapper<T>{list});
    }
};

template <class T>
struct JsonFields<JsonHelper::Wrapper<T>> {
    static constexpr auto fields = std::make_tuple(JsonField{"Items", &JsonHelper::Wrapper<T>::Items});
};
