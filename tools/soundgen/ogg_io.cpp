/*
 * Converts between sample frames and Ogg Vorbis bytes entirely in memory. When encoding, samples
 * go through libvorbis analysis in chunks, the resulting packets enter an Ogg stream, and each
 * page that stream gives up is appended to the output. When decoding, vorbisfile pulls bytes from
 * a vector through callbacks that share one cursor. The encoder depends on its order of calls:
 * header packets first, then audio, then an end marker and a last flush.
 */
#include "ogg_io.h"

#include <vorbis/codec.h>
#include <vorbis/vorbisenc.h>
#include <vorbis/vorbisfile.h>

#include <algorithm>
#include <cstring>
#include <stdexcept>

namespace soundgen {

namespace {

void Append(std::vector<uint8_t>& out, const ogg_page& page) {
    out.insert(out.end(), page.header, page.header + page.header_len);
    out.insert(out.end(), page.body, page.body + page.body_len);
}

struct Reader {
    const std::vector<uint8_t>* bytes;
    size_t pos = 0;
};

size_t ReadCb(void* ptr, size_t size, size_t count, void* source) {
    auto* r = static_cast<Reader*>(source);
    // Clamping to what is left makes a read at the end return 0, which vorbisfile takes as end of
    // stream. The subtraction cannot wrap, because SeekCb refuses positions beyond the size.
    size_t n = std::min(size * count, r->bytes->size() - r->pos);
    std::memcpy(ptr, r->bytes->data() + r->pos, n);
    r->pos += n;
    return size ? n / size : 0;
}

int SeekCb(void* source, ogg_int64_t offset, int whence) {
    auto* r = static_cast<Reader*>(source);
    ogg_int64_t base = whence == SEEK_SET ? 0 : whence == SEEK_CUR ? static_cast<ogg_int64_t>(r->pos)
                                                                    : static_cast<ogg_int64_t>(r->bytes->size());
    ogg_int64_t to = base + offset;
    // A position equal to the size is valid: vorbisfile seeks to the end to learn the stream's
    // length.
    if (to < 0 || to > static_cast<ogg_int64_t>(r->bytes->size())) return -1;
    r->pos = static_cast<size_t>(to);
    return 0;
}

long TellCb(void* source) { return static_cast<long>(static_cast<Reader*>(source)->pos); }

}  // namespace

std::vector<uint8_t> EncodeVorbis(const Audio& audio, float quality, uint32_t serial) {
    vorbis_info vi;
    vorbis_info_init(&vi);
    if (vorbis_encode_init_vbr(&vi, audio.channels, kRate, quality) != 0) {
        vorbis_info_clear(&vi);
        throw std::runtime_error("the Vorbis encoder refused its settings");
    }
    vorbis_comment vc;
    vorbis_comment_init(&vc);
    vorbis_dsp_state vd;
    vorbis_block vb;
    vorbis_analysis_init(&vd, &vi);
    vorbis_block_init(&vd, &vb);
    ogg_stream_state os;
    // The mask keeps the number non-negative as an int, so serials that differ only in the top bit
    // give the same stream number.
    ogg_stream_init(&os, static_cast<int>(serial & 0x7fffffff));

    std::vector<uint8_t> out;
    ogg_packet header, comments, codebooks;
    vorbis_analysis_headerout(&vd, &vc, &header, &comments, &codebooks);
    ogg_stream_packetin(&os, &header);
    ogg_stream_packetin(&os, &comments);
    ogg_stream_packetin(&os, &codebooks);
    ogg_page page;
    // The audio starts on a fresh page, as the format asks.
    while (ogg_stream_flush(&os, &page)) Append(out, page);

    // Empties the analyser after each write. Pageout yields a page only once enough data has
    // gathered, so the remainder stays in the stream until the final flush.
    auto drain = [&] {
        ogg_packet packet;
        while (vorbis_analysis_blockout(&vd, &vb) == 1) {
            vorbis_analysis(&vb, nullptr);
            vorbis_bitrate_addblock(&vb);
            while (vorbis_bitrate_flushpacket(&vd, &packet)) {
                ogg_stream_packetin(&os, &packet);
                while (ogg_stream_pageout(&os, &page)) Append(out, page);
            }
        }
    };
    const size_t chunk = 4096, frames = audio.frames();
    for (size_t start = 0; start < frames; start += chunk) {
        size_t n = std::min(chunk, frames - start);
        float** buffer = vorbis_analysis_buffer(&vd, static_cast<int>(n));
        for (size_t i = 0; i < n; ++i)
            for (int ch = 0; ch < audio.channels; ++ch) buffer[ch][i] = audio.at(start + i, ch);
        vorbis_analysis_wrote(&vd, static_cast<int>(n));
        drain();
    }
    // A count of zero tells libvorbis that the input has ended. The drain after it collects the
    // last blocks, which would otherwise be missing from the output.
    vorbis_analysis_wrote(&vd, 0);
    drain();
    while (ogg_stream_flush(&os, &page)) Append(out, page);

    // Teardown runs in reverse of setup, since the block and the analyser state still refer to
    // `vi`, which must go last.
    ogg_stream_clear(&os);
    vorbis_block_clear(&vb);
    vorbis_dsp_clear(&vd);
    vorbis_comment_clear(&vc);
    vorbis_info_clear(&vi);
    return out;
}

Audio DecodeVorbis(const std::vector<uint8_t>& bytes) {
    Reader reader{&bytes};
    OggVorbis_File vf;
    // There is no close callback because the vector belongs to the caller; `reader` has to outlive
    // `vf`.
    ov_callbacks callbacks{ReadCb, SeekCb, nullptr, TellCb};
    if (ov_open_callbacks(&reader, &vf, nullptr, 0, callbacks) != 0) throw std::runtime_error("not an Ogg Vorbis stream");
    Audio audio;
    audio.channels = ov_info(&vf, -1)->channels;
    for (;;) {
        float** pcm = nullptr;
        int section = 0;
        long n = ov_read_float(&vf, &pcm, 4096, &section);
        if (n == 0) break;
        if (n < 0) {
            ov_clear(&vf);
            throw std::runtime_error("a damaged Ogg Vorbis stream");
        }
        // The decoder returns one array per channel; this interleaves them frame by frame.
        for (long i = 0; i < n; ++i)
            for (int ch = 0; ch < audio.channels; ++ch) audio.samples.push_back(pcm[ch][i]);
    }
    ov_clear(&vf);
    return audio;
}

}  // namespace soundgen
