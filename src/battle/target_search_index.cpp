/*
 * Buckets one side's node positions by height so that a box query tests only a few rows. Build
 * must come first; Query and QueryAny then ask RowSpan for the rows to visit and return false when
 * it declines, leaving the caller to use Scan or ScanAny. All four apply InBox, which keeps their
 * answers alike. The index holds a pointer to the unit list, so that list must stay alive and
 * unchanged until the next Build or Clear. Query fills shared scratch buffers despite being const,
 * so two calls on one index must not overlap.
 */
#include "battle/target_search_index.h"

#include <algorithm>
#include <cmath>

#include "engine/game_object.h"

namespace {

bool OnRows(float v, float limit) { return std::isfinite(v) && v >= -limit && v <= limit; }

}  // namespace

void TargetSearchIndex::Scan(const std::vector<BaseUnit*>& units, const std::vector<engine::GameObject*>& nodes,
                             float x0, float y0, float halfHeight, float reach, bool allySearcher,
                             std::vector<BaseUnit*>& out) {
    // Units and nodes are paired by position; surplus entries of the longer list are ignored.
    const size_t n = std::min(nodes.size(), units.size());
    for (size_t i = 0; i < n; ++i) {
        engine::Vector3 p = nodes[i]->position();
        if (InBox(p.x, p.y, x0, y0, halfHeight, reach, allySearcher)) out.push_back(units[i]);
    }
}

bool TargetSearchIndex::ScanAny(const std::vector<BaseUnit*>& units, const std::vector<engine::GameObject*>& nodes,
                                float x0, float y0, float halfHeight, float reach, bool allySearcher,
                                const BaseUnit* except) {
    const size_t n = std::min(nodes.size(), units.size());
    for (size_t i = 0; i < n; ++i) {
        if (units[i] == except) continue;
        engine::Vector3 p = nodes[i]->position();
        if (InBox(p.x, p.y, x0, y0, halfHeight, reach, allySearcher)) return true;
    }
    return false;
}

// With units_ null, RowSpan declines every query until the next Build.
void TargetSearchIndex::Clear() {
    units_ = nullptr;
    rows_.clear();
    others_.clear();
}

void TargetSearchIndex::Build(const std::vector<BaseUnit*>& units, const std::vector<engine::GameObject*>& nodes) {
    // The resize below keeps existing rows, so their old entries have to go first.
    for (auto& row : rows_) row.clear();
    others_.clear();
    units_ = &units;
    const size_t n = std::min(units.size(), nodes.size());
    std::vector<Entry> onRows;
    onRows.reserve(n);
    // The first pass finds the lowest and highest row in use, and the second fills the rows once
    // their number is known.
    int32_t lo = 0, hi = -1;
    for (size_t i = 0; i < n; ++i) {
        engine::Vector3 p = nodes[i]->position();
        Entry e{p.x, p.y, static_cast<uint32_t>(i)};
        // Besides catching values that are not finite, the limit bounds the row numbers: 4096 * 8
        // = 32768 either way, so at most 65537 rows are built.
        if (!OnRows(p.y, kLimit) || !std::isfinite(p.x)) {
            others_.push_back(e);
            continue;
        }
        // A y of 2.3 gives 18.4 and so row 18, which spans 2.25 to 2.375. Floor keeps rows equally
        // high below zero as well.
        auto row = static_cast<int32_t>(std::floor(static_cast<double>(p.y) * kRowsPerUnit));
        if (onRows.empty()) lo = hi = row;
        lo = std::min(lo, row);
        hi = std::max(hi, row);
        onRows.push_back(e);
    }
    firstRow_ = lo;
    rows_.resize(onRows.empty() ? 0 : static_cast<size_t>(hi - lo + 1));
    for (const Entry& e : onRows) {
        auto row = static_cast<int32_t>(std::floor(static_cast<double>(e.y) * kRowsPerUnit));
        // Entries arrive in index order, so each row stays sorted by index, which the merge in
        // Query depends on.
        rows_[static_cast<size_t>(row - firstRow_)].push_back(e);
    }
}

bool TargetSearchIndex::RowSpan(float x0, float y0, float halfHeight, float reach, int64_t& first,
                                int64_t& last) const {
    // An infinite reach is accepted, since InBox compares it correctly, but NaN is not.
    if (!units_ || !OnRows(y0, kLimit) || !OnRows(halfHeight, kLimit) || !std::isfinite(x0) || std::isnan(reach))
        return false;
    // For y0 2 and a half height of 0.5, low is 1.499 * 8 = 11.992 and high is 2.501 * 8 = 20.008,
    // giving rows 11 to 20. Without the margin the span would begin at row 12, leaving no room for
    // rounding at the edge.
    double low = (static_cast<double>(y0) - static_cast<double>(halfHeight) - kMargin) * kRowsPerUnit;
    double high = (static_cast<double>(y0) + static_cast<double>(halfHeight) + kMargin) * kRowsPerUnit;
    // A box wholly above or below the built rows ends with first greater than last, so the
    // callers' loops do not run.
    first = std::max<int64_t>(static_cast<int64_t>(std::floor(low)) - firstRow_, 0);
    last = std::min<int64_t>(static_cast<int64_t>(std::floor(high)) - firstRow_, static_cast<int64_t>(rows_.size()) - 1);
    return true;
}

bool TargetSearchIndex::Query(float x0, float y0, float halfHeight, float reach, bool allySearcher,
                              std::vector<BaseUnit*>& out) const {
    int64_t first = 0, last = -1;
    if (!RowSpan(x0, y0, halfHeight, reach, first, last)) return false;
    hits_.clear();
    runs_.clear();
    // Notes where each non-empty batch of hits begins, as those are the borders the merge needs.
    auto scan = [&](const std::vector<Entry>& entries) {
        size_t before = hits_.size();
        for (const Entry& e : entries)
            if (InBox(e.x, e.y, x0, y0, halfHeight, reach, allySearcher)) hits_.push_back(e.index);
        if (hits_.size() > before) runs_.push_back(before);
    };
    for (int64_t r = first; r <= last; ++r) scan(rows_[static_cast<size_t>(r)]);
    scan(others_);
    // Each row's hits are in index order; merging the rows restores the list's order.
    for (size_t k = 1; k < runs_.size(); ++k) {
        // Everything before mid is already sorted. Hits 2 5 | 1 7 | 3 with runs 0, 2, 4 become 1 2
        // 5 7 | 3 and then 1 2 3 5 7.
        auto mid = hits_.begin() + static_cast<std::ptrdiff_t>(runs_[k]);
        auto end = k + 1 < runs_.size() ? hits_.begin() + static_cast<std::ptrdiff_t>(runs_[k + 1]) : hits_.end();
        std::inplace_merge(hits_.begin(), mid, end);
    }
    for (uint32_t i : hits_) out.push_back((*units_)[i]);
    return true;
}

// Only existence matters here, so the rows are tested in any order and nothing is merged.
bool TargetSearchIndex::QueryAny(float x0, float y0, float halfHeight, float reach, bool allySearcher,
                                 const BaseUnit* except, bool& found) const {
    int64_t first = 0, last = -1;
    if (!RowSpan(x0, y0, halfHeight, reach, first, last)) return false;
    auto any = [&](const std::vector<Entry>& entries) {
        for (const Entry& e : entries)
            if (InBox(e.x, e.y, x0, y0, halfHeight, reach, allySearcher) && (*units_)[e.index] != except) return true;
        return false;
    };
    found = false;
    for (int64_t r = first; r <= last && !found; ++r) found = any(rows_[static_cast<size_t>(r)]);
    if (!found) found = any(others_);
    return true;
}
