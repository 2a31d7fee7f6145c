/*
 * Builds a static contact sheet of the units in the content tables, one card per unit, on a 1280
 * by 720 layout. The builder reads the unit rows, filters them by the grade set beforehand, sorts
 * them by idx and picks a grid that fits them all. Each card then joins a row with its generated
 * look. Text and card backs go on the canvas and sprites into the world, so both share one
 * top-left pixel layout that must stay aligned. The grade is read while the scene is built, so it
 * has to be set before the scene loads.
 */
#include "app/gallery_scene.h"

#include <algorithm>
#include <fmt/format.h>
#include <string>
#include <vector>

#include "battle/unit_looks.h"
#include "battle/unit_templates.h"
#include "data/base_unit_data.h"
#include "data/content_loader.h"
#include "data/content_paths.h"
#include "data/enums.h"
#include "data/json_helper.h"
#include "engine/camera.h"
#include "engine/engine.h"
#include "engine/game_object.h"
#include "engine/sprite_renderer.h"
#include "engine/ui/graphic.h"
#include "engine/ui/rect_transform.h"
#include "ui/ui_factory.h"

using engine::Color;
using engine::GameObject;
using engine::Vector2;
using engine::Vector3;

namespace {

// 0 shows every grade; otherwise 1-based, while the enum in the rows counts from 0.
int g_grade = 0;

constexpr float kPixelsPerUnit = 100;  // the gallery's camera: 7.2 units of height
// Room above the cards for the heading and the row of column captions.
constexpr float kHeaderPx = 56;
// The order must match the cell numbers used in Card, and kCells must equal the number of
// captions.
const char* const kColumns[] = {"icon", "Idle", "Move", "wind-up", "strike", "Die", "enemy", "missile"};
constexpr int kCells = 8;

// Pixels count from the top left with y down, the world from the centre with y up: (640, 360)
// gives (0, 0) and (0, 0) gives (-6.4, 3.6).
Vector3 World(float px, float py) { return {(px - 640) / kPixelsPerUnit, (360 - py) / kPixelsPerUnit, 0}; }

// A sprite whose point (pivot) stands at screen pixel (px, py), scaled by s (mirrored when s < 0).
engine::SpriteRenderer* Sprite(GameObject* parent, const std::string& name, Vector2 size, Vector2 pivot, float px,
                               float py, float s) {
    GameObject* obj = GameObject::Create(name, parent);
    obj->SetPosition(World(px, py));
    // Only x takes the sign, so a negative scale mirrors the sprite without turning it upside
    // down.
    obj->SetLocalScale({s, std::abs(s), 1});
    auto* sr = obj->AddComponent<engine::SpriteRenderer>();
    sr->sprite = name;
    sr->size = size;
    sr->pivot = pivot;
    return sr;
}

engine::Text* Label(GameObject* canvas, const std::string& text, float x, float y, float w, int size, Color c,
                    engine::TextAnchor align = engine::TextAnchor::MiddleLeft) {
    // Anchored to the canvas's top left, where y grows upwards, hence the negated y.
    GameObject* obj = ui_factory::UiObject("Label", canvas, {0, 1}, {x, -y}, {w, static_cast<float>(size) * 1.3f});
    engine::Text* t = ui_factory::AddText(obj, text, size, c);
    t->alignment = align;
    return t;
}

void Card(GameObject* world, GameObject* canvas, const BaseUnitData& row, const GeneratedUnitLook* look, float x,
          float y, float w, float h) {
    const float cellW = w / kCells;
    const float labelPx = 22;
    std::string title = fmt::format("{}  {}  · {}등급 · {} {} {} {}", row.idx, row.name, static_cast<int>(row.grade) + 1,
                                    ToString(row.scaleType), ToString(row.unitType), ToString(row.damageType),
                                    ToString(row.attackType));
    engine::Image* back = ui_factory::AddImage(ui_factory::UiObject("CardBack", canvas, {0, 1}, {x + 3, -y - 2}, {w - 6, h - 4}),
                                               {0.08f, 0.1f, 0.12f, 0.28f});
    back->raycastTarget = false;
    Label(canvas, title, x + 8, y + 2, w - 16, 18, Color::White());
    if (!look) {
        Label(canvas, "no generated look: drawn as a box", x + 8, y + h / 2, w - 16, 18, Color::Yellow());
        return;
    }
    const float boxH = UnitBoxSize(row.scaleType).y;
    // The look's pivot is taken as the middle of the unit's box, so the feet lie half a box lower,
    // as a fraction of the sprite's height. With pivot y 0.5, a box 1 high and a sprite 2 high,
    // the feet are at 0.25.
    const Vector2 feet{look->pivot.x, look->pivot.y - boxH / 2 / look->size.y};
    const float room = h - labelPx - 10;
    // Shrinks to fit the cell's width and the room under the title, but never enlarges. In a 160
    // pixel cell, a look 2 units wide gets at most 156.8 / 200 = 0.784.
    const float s = std::min({1.0f, cellW * 0.98f / (look->size.x * kPixelsPerUnit), room / (look->size.y * kPixelsPerUnit)});
    const float ground = y + h - 8;
    auto cellX = [&](int i) { return x + cellW * (static_cast<float>(i) + 0.5f); };
    // An index past the end gives the last frame, so a two-frame death asked for frame 2 shows
    // frame 1. Each state needs at least one frame.
    auto pose = [&](const GeneratedStateLook& st, int i) { return st.frames[std::min(st.frames.size() - 1, static_cast<size_t>(i))]; };

    float iconPx = std::min(cellW, room) * 0.92f;
    Sprite(world, "icons/units/" + std::to_string(row.idx), {iconPx / kPixelsPerUnit, iconPx / kPixelsPerUnit},
           {0.5f, 0}, cellX(0), ground, 1);
    const int strike = std::max(0, look->attack.strike);
    const std::string frames[] = {pose(look->idle, 0), pose(look->move, 1), pose(look->attack, strike - 1),
                                  pose(look->attack, strike), pose(look->die, 2)};
    for (int i = 0; i < 5; ++i) Sprite(world, frames[i], look->size, feet, cellX(i + 1), ground, s);
    // The idle pose again, mirrored by the negative scale and tinted.
    auto* enemy = Sprite(world, pose(look->idle, 0), look->size, feet, cellX(6), ground, -s);
    enemy->color = Color::Gray();
    if (!look->projectileFrames.empty()) {
        // Unlike the poses, a small missile may be enlarged, up to 1.6 times.
        float ms = std::min(1.6f, cellW * 0.8f / (look->projectileSize.x * kPixelsPerUnit));
        Sprite(world, look->projectileFrames.front(), look->projectileSize, {0.5f, 0.5f}, cellX(7), y + labelPx + room * 0.3f,
               ms);
        if (!look->explosionFrames.empty()) {
            // A frame a third of the way through the explosion: index 3 of 9.
            const std::string& burst = look->explosionFrames[look->explosionFrames.size() / 3];
            float bs = std::min(1.0f, std::min(cellW, room * 0.6f) / (look->explosionSize.x * kPixelsPerUnit));
            Sprite(world, burst, look->explosionSize, {0.5f, 0.5f}, cellX(7), ground - room * 0.28f, bs);
        }
    }
}

}  // namespace

void SetGalleryGrade(int grade) { g_grade = grade; }

void BuildGalleryScene() {
    GameObject* cam = GameObject::Create("Main Camera");
    auto* camera = cam->AddComponent<engine::Camera>();
    // Half the view's height in world units: 720 / kPixelsPerUnit / 2. It must change together
    // with kPixelsPerUnit, or the sprites drift from their labels.
    camera->orthographicSize = 3.6f;
    camera->backgroundColor = {0.36f, 0.5f, 0.3f, 1};
    cam->SetPosition({0, 0, -10});
    GameObject* world = GameObject::Create("Gallery");
    GameObject* canvas = GameObject::Create("Canvas");
    canvas->AddComponent<engine::Canvas>();

    std::vector<BaseUnitData> rows;
    TextAsset units = ReadTextAsset(ContentPath(kUnitsFile));
    for (const BaseUnitData& row : JsonHelper::FromJson<BaseUnitData>(units.text, true, units.path))
        if (g_grade == 0 || static_cast<int>(row.grade) + 1 == g_grade) rows.push_back(row);
    // Rows that share an idx keep their file order.
    std::stable_sort(rows.begin(), rows.end(), [](const BaseUnitData& a, const BaseUnitData& b) { return a.idx < b.idx; });
    const UnitLookTable& looks = GeneratedUnitLooks();

    std::string heading = g_grade ? fmt::format("Unit gallery · grade {} · {} kinds", g_grade, rows.size())
                                  : fmt::format("Unit gallery · every grade · {} kinds", rows.size());
    Label(canvas, heading, 12, 4, 700, 24, Color::White());
    // At least 1, so that an empty grade does not make perCol 0 and divide by it below.
    const size_t n = std::max<size_t>(1, rows.size());
    const int cols = n <= 7 ? 1 : n <= 20 ? 2 : n <= 45 ? 3 : 4;
    // Rounded up so that every unit has a place: 46 units in 4 columns need 12 per column.
    const int perCol = static_cast<int>((n + static_cast<size_t>(cols) - 1) / static_cast<size_t>(cols));
    const float cardW = 1280.0f / static_cast<float>(cols);
    const float cardH = (720 - kHeaderPx) / static_cast<float>(perCol);
    for (int c = 0; c < cols; ++c)
        for (int i = 0; i < kCells; ++i)
            Label(canvas, kColumns[i], cardW * static_cast<float>(c) + cardW / kCells * static_cast<float>(i), 34,
                  cardW / kCells, cols > 2 ? 12 : 16, {1, 1, 1, 0.8f}, engine::TextAnchor::MiddleCenter);
    if (rows.empty()) Label(canvas, "no units in this grade", 12, 80, 600, 24, Color::Yellow());
    for (size_t i = 0; i < rows.size(); ++i) {
        // Fills downwards first: with 7 per column, unit 7 opens the second column.
        int col = static_cast<int>(i) / perCol, r = static_cast<int>(i) % perCol;
        Card(world, canvas, rows[i], looks.Find(rows[i].idx), cardW * static_cast<float>(col),
             kHeaderPx + cardH * static_cast<float>(r), cardW, cardH);
    }
}

void RegisterGalleryScene() { engine::Engine::Get().RegisterScene(kGallerySceneName, BuildGalleryScene); }
