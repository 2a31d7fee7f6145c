/*
 * Reads content files as text and parses the stages and the stat tree, while the roster and the
 * localization are handed on as text. Each parse tries a direct read first and turns to a
 * JsonDocument only when that fails or a value is out of range. LoadContentAssets gathers
 * everything before AssignContent touches the database, so a ContentError while loading leaves the
 * database as it was.
 */
#include "data/content_loader.h"

#include <cerrno>
#include <cstring>

#include "data/content_error.h"
#include "data/content_paths.h"
#include "data/content_ranges.h"
#include "data/game_data_base.h"
#include "data/json_record.h"
#include "data/parse_memo.h"
#include "engine/file_text.h"

TextAsset ReadTextAsset(const std::string& path) {
    std::string text;
    switch (engine::ReadFileText(path, text)) {
        case engine::FileRead::Ok: break;
        case engine::FileRead::Folder: throw ContentError(path, "is a folder, expected a file");
        // errno is read right after the failed open, before another call can overwrite it.
        case engine::FileRead::CannotOpen: throw ContentError(path, std::string("cannot open file: ") + std::strerror(errno));
        case engine::FileRead::CannotRead: throw ContentError(path, "cannot read file");
    }
    // Drops a UTF-8 byte order mark, so the text starts with the JSON itself.
    if (text.rfind("\xEF\xBB\xBF", 0) == 0) text.erase(0, 3);
    return {path, std::move(text)};
}

namespace {
// Thrown by the callback below to stop a check at its first fault; it is caught in
// DirectAndInRange and does not reach callers.
struct RangeProblem {};

// Whether `check` passes the record read straight from the text; a fault sends the caller to
// the document, which knows where in the file to point.
template <class T, class Check>
bool DirectAndInRange(const std::string& text, T& out, Check check) {
    // On false `out` may be partly filled, so the callers discard it and start again from the
    // document.
    if (!ReadJsonDirect(text, out)) return false;
    try {
        check(out, [](const std::vector<JsonPathStep>&, const std::string&) { throw RangeProblem{}; });
    } catch (const RangeProblem&) {
        return false;
    }
    return true;
}
}  // namespace

StageDataList ParseStageDataList(const std::string& text, const std::string& path) {
    return ParseMemo<StageDataList>::Get(path, text, 0, [&] {
        if (StageDataList direct; DirectAndInRange(text, direct, content_ranges::CheckStages)) return direct;
        JsonDocument doc(path, text);
        StageDataList list = ReadJsonDocument<StageDataList>(doc);
        // Repeats the check that the direct read may have failed, now with the document and the
        // "lists" prefix, so the fault can be placed in the file.
        content_ranges::CheckStages(list, content_ranges::FailAt(doc, {std::string("lists")}));
        return list;
    });
}

StatTreeDataList ParseStatTreeDataList(const std::string& text, const std::string& path) {
    return ParseMemo<StatTreeDataList>::Get(path, text, 0, [&] {
        if (StatTreeDataList direct; DirectAndInRange(text, direct, content_ranges::CheckStatTree)) return direct;
        JsonDocument doc(path, text);
        StatTreeDataList list = ReadJsonDocument<StatTreeDataList>(doc);
        content_ranges::CheckStatTree(list, content_ranges::FailAt(doc, {std::string("lists")}));
        return list;
    });
}

std::string ToJson(const StageDataList& list) { return ToJsonText(list); }
std::string ToJson(const StatTreeDataList& list) { return ToJsonText(list); }

ContentAssets LoadContentAssets(const std::string& dir) {
    auto path = [&](const char* file) { return dir + "/" + file; };
    ContentAssets out;
    out.unitDataText = ReadTextAsset(path(kUnitsFile));
    out.localizationsDataText = ReadTextAsset(path(kLocalizationFile));
    TextAsset stages = ReadTextAsset(path(kStagesFile));
    out.stageDatas = std::make_shared<StageDataList>(ParseStageDataList(stages.text, stages.path));
    TextAsset statTree = ReadTextAsset(path(kStatTreeFile));
    out.statTreeDatas = std::make_shared<StatTreeDataList>(ParseStatTreeDataList(statTree.text, statTree.path));
    return out;
}

void AssignContent(GameDataBase& db, const ContentAssets& assets) {
    // The texts are copied, while the stages and the stat tree are shared with `assets`.
    db.unitDataText = assets.unitDataText;
    db.localizationsDataText = assets.localizationsDataText;
    db.stageDatas = assets.stageDatas;
    db.statTreeDatas = assets.statTreeDatas;
}
