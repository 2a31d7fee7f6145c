#pragma once
// Ogg Vorbis in memory: the encoder writes the game's files, the decoder checks what a player
// will actually hear (lossy coding moves peaks).
#include <cstdint>
#include <string>
#include <vector>

#include "audio.h"

namespace soundgen {

// `quality` is libvorbis's VBR quality (-0.1 .. 1). The stream's serial number comes from
// `serial`, so equal input gives equal bytes.
std::vector<uint8_t> EncodeVorbis(const Audio& audio, float quality, uint32_t serial);
// Throws std::runtime_error on a stream it cannot read.
Audio DecodeVorbis(const std::vector<uint8_t>& bytes);

}  // namespace soundgen
