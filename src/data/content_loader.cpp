#include "data/content_loader.h"

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "data/content_error.h"
#include "data/content_paths.h"
#include "data/content_ranges.h"
#include "data/game_data_base.h"
#include "data/json_record.h"
#include "data/parse_memo.h"

TextAsset ReadTextAsset(const std::string& path) {
    std::error_code ec;
    if (std::filesystem::is_directory(path, ec)) throw ContentError(path, "is a folder, expected a file");
    std::ifstream in(path, std::ios::binary);
    if (!in) throw ContentError(path, std::string("cannot open file: ") + std::strerror(errno));
    // Read at the size the file has: through a string stream the text is copied again each time
    // the stream's buffer grows. Whatever comes after that size (a file still being written, a
    // pipe) is read on to the end as before.
    std::string text;
    in.seekg(0, std::ios::end);
    const std::streamoff size = in.tellg();
    in.seekg(0, std::ios::beg);
    if (size > 0 && in) {
        text.resize(static_cast<size_t>(size));
        in.read(text.data(), size);
        text.resize(static_cast<size_t>(in.gcount()));
    }
    in.clear(in.rdstate() & ~(std::ios::failbit | std::ios::eofbit));
    if (!in.bad() && in.peek() != std::ifstream::traits_type::eof()) {
        std::ostringstream rest;
        rest << in.rdbuf();
        text += rest.str();
    }
    if (in.bad()) throw ContentError(path, "cannot read file");
    if (text.rfind("\xEF\xBB\xBF", 0) == 0) text.erase(0, 3);
    return {path, std::move(text)};
}

namespace {
struct RangeProblem {};

// Whether `check` passes the record read straight from the text; a fault sends the caller to
// the document, which knows where in the file to point.
template <class T, class Check>
bool DirectAndInRange(const std::string& text, T& out, Check check) {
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
    db.unitDataText = assets.unitDataText;
    db.localizationsDataText = assets.localizationsDataText;
    db.stageDatas = assets.stageDatas;
    db.statTreeDatas = assets.statTreeDatas;
}
