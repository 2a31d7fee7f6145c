#pragma once
// Parsing the same text again gives the same records, so a run parses each content text once:
// the last few results of each kind are kept, keyed by the source's name and its whole text,
// and handed out as copies. A text that fails to parse keeps nothing and fails again next time.
#include <cstddef>
#include <deque>
#include <string>
#include <utility>

template <class Result>
class ParseMemo {
public:
    // `variant` tells apart parses of one text that differ in how it is read.
    template <class Parse>
    static Result Get(const std::string& source, const std::string& text, int variant, Parse&& parse) {
        std::deque<Entry>& entries = Entries();
        for (const Entry& e : entries)
            if (e.variant == variant && e.source == source && e.text == text) return e.result;
        Result result = std::forward<Parse>(parse)();
        entries.push_front({source, text, variant, result});
        if (entries.size() > kKept) entries.pop_back();
        return result;
    }

private:
    static constexpr size_t kKept = 4;  // a run reads one content folder; tests switch between a few
    struct Entry {
        std::string source;
        std::string text;
        int variant;
        Result result;
    };
    static std::deque<Entry>& Entries() {
        static std::deque<Entry> entries;
        return entries;
    }
};
