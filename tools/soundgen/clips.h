#pragma once
// Every clip the game plays, and how each is made and finished.
#include <cstdint>
#include <string>
#include <vector>

namespace soundgen {

enum class ClipKind { Music, Stinger, Effect };

struct ClipInfo {
    std::string name;  // the file is <name>.ogg
    ClipKind kind;
    std::string sound;  // what it sounds like, for the report
};

const std::vector<ClipInfo>& AllClips();
const ClipInfo* FindClip(const std::string& name);

struct ClipResult {
    std::vector<uint8_t> ogg;
    double seconds = 0;
    double peakDb = 0;    // of the decoded file
    double loudness = 0;  // LUFS, of the decoded file
    double onsetMs = 0;   // first sample within 30 dB of the peak
    double seamStep = 0;  // loops: SeamStep of the decoded file
};

// Renders, masters and encodes one clip; throws std::runtime_error with a clear reason.
ClipResult MakeClip(const ClipInfo& clip, const std::string& soundfont);

}  // namespace soundgen
