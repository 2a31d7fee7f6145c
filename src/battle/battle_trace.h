#pragma once
// Optional event stream of a battle: the printer of `frontline simulate --trace` and the battle
// report hear the same events in the same order; silent while neither listens.
#include <functional>
#include <string>

class BaseUnit;

class BattleTrace {
public:
    // Receives one compact JSON object per event, without frame/fixedStep (the sink adds them).
    using Sink = std::function<void(const std::string& event, const std::string& jsonFields)>;
    static void SetSink(Sink sink) { sink_ = std::move(sink); }
    // The second listener: the battle report.
    static void SetRecorder(Sink recorder) { recorder_ = std::move(recorder); }
    static bool enabled() { return sink_ || recorder_; }
    static void Emit(const std::string& event, const std::string& jsonFields) {
        if (sink_) sink_(event, jsonFields);
        if (recorder_) recorder_(event, jsonFields);
    }

private:
    static inline Sink sink_;
    static inline Sink recorder_;
};
