/*
 * Loads a JSON resource file and builds a template object tree from it. LoadResourceTemplate finds
 * the file, ResourceReader turns the document into plain ResourceNode values while checking it,
 * and Build creates the engine objects from those values. Reading and building are kept apart so
 * that the checks are finished before the first object exists. Both recurse through the children,
 * and a shared read context follows the position in the document for error messages.
 */
#include "devtools/resource_object.h"

#include <filesystem>
#include <nlohmann/json.hpp>
#include <optional>
#include <vector>

#include "data/content_error.h"
#include "data/content_loader.h"
#include "data/json_document.h"
#include "data/json_record.h"
#include "engine/application.h"
#include "engine/game_object.h"
#include "engine/sprite_renderer.h"

namespace {

using nlohmann::json;

// Serves both as the check for unknown keys and as the list printed in that error, so a new key
// must be added here before the reader accepts it.
const char* const kObjectKeys[] = {"name",  "position", "scale", "active",       "sprite",  "size",
                                   "pivot", "color",    "label", "sortingOrder", "children"};
// Keys that mean something only beside a "sprite"; without one they are reported as errors, not
// ignored.
const char* const kSpriteKeys[] = {"size", "pivot", "color", "label", "sortingOrder"};

// One object of a resource file, read completely before anything is built so that a faulty file
// leaves nothing behind.
struct SpriteNode {
    // The initial values here and in ResourceNode are the defaults for keys the file leaves out.
    std::string sprite;
    engine::Vector2 size{1, 1};
    engine::Vector2 pivot{0.5f, 0.5f};
    engine::Color color{1, 1, 1, 1};
    std::string label;
    int32_t sortingOrder = 0;
};

struct ResourceNode {
    std::string name;
    engine::Vector2 position{0, 0};
    engine::Vector2 scale{1, 1};
    bool active = true;
    std::optional<SpriteNode> sprite;
    std::vector<ResourceNode> children;
};

class ResourceReader {
public:
    explicit ResourceReader(const JsonDocument& doc) : ctx_(doc) {}

    // Relies on Fail and Expected not returning: the steps after a failed check assume that it
    // held.
    ResourceNode Object(const json& v) {
        if (!v.is_object()) ctx_.Expected("an object", v);
        for (auto it = v.begin(); it != v.end(); ++it) CheckKey(it.key());

        ResourceNode node;
        // Checked by itself because a name has no default, unlike the other fields.
        if (!v.contains("name")) ctx_.Fail("has no \"name\"");
        Member(v, "name", [&](const json& n) {
            ReadJsonValue(n, node.name, ctx_);
            if (node.name.empty()) ctx_.Fail("must not be empty");
        });
        if (!v.contains("sprite"))
            for (const char* key : kSpriteKeys)
                if (v.contains(key)) {
                    // Puts the offending key on the path first, so the error points at it and not
                    // at the whole object.
                    ctx_.Push(std::string(key));
                    ctx_.Fail("needs a \"sprite\" in the same object");
                }
        Member(v, "position", [&](const json& p) { node.position = Vector(p, {0, 0}); });
        Member(v, "scale", [&](const json& s) { node.scale = Vector(s, {1, 1}); });
        Member(v, "active", [&](const json& a) {
            if (!a.is_boolean()) ctx_.Expected("true or false", a);
            node.active = a.get<bool>();
        });
        Member(v, "sprite", [&](const json& s) {
            // The optional is filled before the value is read into it; its presence later decides
            // whether Build adds a renderer.
            node.sprite.emplace();
            ReadJsonValue(s, node.sprite->sprite, ctx_);
        });
        // Gets the whole object, because size, pivot, color and the rest stand beside "sprite" and
        // not inside it.
        if (node.sprite) Sprite(v, *node.sprite);
        Member(v, "children", [&](const json& list) {
            if (!list.is_array()) ctx_.Expected("an array of objects", list);
            for (size_t i = 0; i < list.size(); ++i) {
                // The index is on the path while the child is read and comes off afterwards, so
                // the next sibling's errors name the right element.
                ctx_.Push(i);
                node.children.push_back(Object(list[i]));
                ctx_.Pop();
            }
        });
        return node;
    }

private:
    template <class F>
    void Member(const json& obj, const char* key, F&& read) {
        ctx_.Member(obj, key, std::forward<F>(read));
    }

    void CheckKey(const std::string& key) {
        for (const char* known : kObjectKeys)
            if (key == known) return;
        std::string list;
        for (const char* known : kObjectKeys) list += (list.empty() ? "" : ", ") + std::string(known);
        ctx_.Push(key);
        ctx_.Fail("unknown key \"" + key + "\"; the keys of an object are " + list);
    }

    void Number(const json& obj, const char* key, float& out) {
        Member(obj, key, [&](const json& n) { ReadJsonValue(n, out, ctx_); });
    }

    // A coordinate left out keeps its default: {"x": 2} becomes (2, 1) for a scale but (2, 0) for
    // a position.
    engine::Vector2 Vector(const json& v, engine::Vector2 defaults) {
        if (!v.is_object()) ctx_.Expected("an object with \"x\" and \"y\"", v);
        engine::Vector2 out = defaults;
        Number(v, "x", out.x);
        Number(v, "y", out.y);
        return out;
    }

    void Sprite(const json& v, SpriteNode& sr) {
        Member(v, "size", [&](const json& s) {
            sr.size = Vector(s, {1, 1});
            // Written as a negated comparison so that a NaN is refused along with zero and
            // negative sizes.
            if (!(sr.size.x > 0) || !(sr.size.y > 0)) ctx_.Fail("must be greater than 0 in x and y");
        });
        Member(v, "pivot", [&](const json& p) { sr.pivot = Vector(p, {0.5f, 0.5f}); });
        Member(v, "color", [&](const json& c) {
            if (!c.is_object()) ctx_.Expected("an object with \"r\", \"g\", \"b\" and \"a\"", c);
            // Starts as opaque white, so a color that gives only "a" changes the opacity and
            // leaves the tint.
            engine::Color color{1, 1, 1, 1};
            Number(c, "r", color.r);
            Number(c, "g", color.g);
            Number(c, "b", color.b);
            Number(c, "a", color.a);
            sr.color = color;
        });
        Member(v, "label", [&](const json& l) { ReadJsonValue(l, sr.label, ctx_); });
        Member(v, "sortingOrder", [&](const json& o) { ReadJsonValue(o, sr.sortingOrder, ctx_); });
    }

    JsonReadContext ctx_;
};

// Only the root has no parent and is made as a template; the children are created beneath it by
// the recursion.
engine::GameObject* Build(const ResourceNode& node, engine::GameObject* parent) {
    engine::GameObject* obj =
        parent ? engine::GameObject::Create(node.name, parent) : engine::GameObject::CreateTemplate(node.name);
    obj->SetLocalPosition({node.position.x, node.position.y, 0});
    obj->SetLocalScale({node.scale.x, node.scale.y, 1});
    if (!node.active) obj->SetActive(false);
    if (node.sprite) {
        auto* sr = obj->AddComponent<engine::SpriteRenderer>();
        sr->sprite = node.sprite->sprite;
        sr->size = node.sprite->size;
        sr->pivot = node.sprite->pivot;
        sr->color = node.sprite->color;
        sr->label = node.sprite->label;
        sr->sortingOrder = node.sprite->sortingOrder;
    }
    for (const ResourceNode& child : node.children) Build(child, obj);
    return obj;
}

}  // namespace

// With the content folder "content", the path "units/box" becomes "content/units/box.json";
// callers leave the extension out.
std::string ResourceFilePath(const std::string& resourcePath) {
    return engine::Application::contentPath() + "/" + resourcePath + ".json";
}

// An absent file gives null and, if `missing` is set, a message there; a file that exists but is
// faulty is reported through the reader's errors instead.
engine::GameObject* LoadResourceTemplate(const std::string& resourcePath, std::string* missing) {
    std::string file = ResourceFilePath(resourcePath);
    std::error_code ec;
    // The overload with an error code does not throw for a path that cannot be examined; that
    // counts as absent, as does a folder of this name.
    if (!std::filesystem::is_regular_file(file, ec)) {
        if (missing) *missing = "no resource " + resourcePath + " (no file " + file + ")";
        return nullptr;
    }
    TextAsset asset = ReadTextAsset(file);
    JsonDocument doc(file, asset.text);
    ResourceNode node = ResourceReader(doc).Object(doc.root());
    return Build(node, nullptr);
}
