#pragma once
// Optional event stream of a battle for `frontline simulate --trace`; silent unless a sink is set.
#include <functional>
#include <string>

class BaseUnit;

class BattleTrace {
public:
    // Receives one compact JSON object per event, without frame/fixedStep (the sink adds them).
    using Sink = std::function<void(const std::string& event, const std::string& jsonFields)>;
    static void SetSink(Sink sink) { sink_ = std::move(sink); }
    static bool enabled() { return static_cast<bool>(sink_); }
    static void Emit(const std::string& event, const std::string& jsonFields) {
        if (sink_) sink_(event, jsonFields);
    }

private:
    static inline Sink sink_;
};
