#pragma once
// A faster answer to the units' target search over one side's lists, with exactly the linear
// scan's result, order included: every unit i of the list whose node position p passes
//   dy = p.y - y0, dx = p.x - x0 (single precision), -H <= dy <= H, and
//   0 < dx <= R for an ally searcher, -R <= dx < 0 for an enemy,
// in index order. The index buckets the nodes by thin horizontal rows; a query visits only the
// rows that can hold a match (with a margin far above rounding), applies the very same test to
// each entry there and merges the rows back into index order.
//
// It answers for the lists and positions as they were when it was built. During one of the
// battle controller's passes over a side, the other side neither moves nor changes its lists
// (units move and leave their list only in their own steps), so the controller builds the index
// of the other side once per pass (BattleView::FindInBox).
#include <cstddef>
#include <cstdint>
#include <vector>

class BaseUnit;
namespace engine {
class GameObject;
}

class TargetSearchIndex {
public:
    void Build(const std::vector<BaseUnit*>& units, const std::vector<engine::GameObject*>& nodes);
    void Clear();
    // Appends the matches to `out`; false (and `out` untouched) when the query is outside what
    // the index handles (coordinates far off the field), so the caller scans instead.
    bool Query(float x0, float y0, float halfHeight, float reach, bool allySearcher, std::vector<BaseUnit*>& out) const;
    // Whether the box holds any unit other than `except`, stopping at the first; false (and
    // `found` untouched) where Query would be false.
    bool QueryAny(float x0, float y0, float halfHeight, float reach, bool allySearcher, const BaseUnit* except,
                  bool& found) const;

    // The linear scan the index stands in for: unit i of `units` for every node i whose position
    // passes InBox, in index order, appended to `out`.
    static void Scan(const std::vector<BaseUnit*>& units, const std::vector<engine::GameObject*>& nodes, float x0,
                     float y0, float halfHeight, float reach, bool allySearcher, std::vector<BaseUnit*>& out);

    // Whether the scan would find any unit other than `except`, stopping at the first.
    static bool ScanAny(const std::vector<BaseUnit*>& units, const std::vector<engine::GameObject*>& nodes, float x0,
                        float y0, float halfHeight, float reach, bool allySearcher, const BaseUnit* except);

    // The same test as the linear scan, on one position.
    static bool InBox(float px, float py, float x0, float y0, float halfHeight, float reach, bool allySearcher) {
        float dy = py - y0;
        float dx = px - x0;
        if (dy < -halfHeight || dy > halfHeight) return false;
        return allySearcher ? (0 < dx && dx <= reach) : (-reach <= dx && dx < 0);
    }

private:
    struct Entry {
        float x, y;
        uint32_t index;
    };
    static constexpr float kRowsPerUnit = 8;  // rows 0.125 high: a row of units sits in one
    // Beyond this the rows are not trusted: a difference there may round by more than the margin.
    static constexpr float kLimit = 4096;
    static constexpr double kMargin = 1.0e-3;

    // The rows a box of this height around y0 can touch, clamped to the built ones; false when
    // the query is outside what the index handles.
    bool RowSpan(float x0, float y0, float halfHeight, float reach, int64_t& first, int64_t& last) const;

    const std::vector<BaseUnit*>* units_ = nullptr;
    int32_t firstRow_ = 0;
    std::vector<std::vector<Entry>> rows_;
    std::vector<Entry> others_;  // positions off the rows (far away or not finite): always tested
    mutable std::vector<uint32_t> hits_;
    mutable std::vector<size_t> runs_;
};
