// Vorbis encoder driven block by block into an in-memory OGG stream.
#include "audio/ogg_writer.h"

#include <vorbis/vorbisenc.h>

#include <algorithm>

namespace {

// Turns interleaved 16-bit samples into a complete OGG Vorbis stream held in memory. Samples go to
// the encoder in chunks; finished blocks become packets, packets are gathered into pages, and each
// page is appended to the output. A page only points into storage of the ogg stream, so its header
// and body are copied before the next libogg call.
void AppendPage(std::vector<std::uint8_t>& out, const ogg_page& page)
{
    out.insert(out.end(), page.header, page.header + page.header_len);
    out.insert(out.end(), page.body, page.body + page.body_len);
}

}  // namespace

std::vector<std::uint8_t> EncodeOgg(const platform::PcmData& pcm, float quality, int serial)
{
    if (!pcm.IsPlayable())
    {
        return {};
    }
    vorbis_info info;
    vorbis_info_init(&info);
    // Quality is limited to the accepted range first, so 2.0 encodes as 1.0. Even when set-up
    // fails the info structure has to be cleared.
    if (vorbis_encode_init_vbr(&info, pcm.channels, pcm.sampleRate, std::clamp(quality, -0.1f, 1.0f)) != 0)
    {
        vorbis_info_clear(&info);
        return {};
    }
    vorbis_comment comment;
    vorbis_comment_init(&comment);
    vorbis_dsp_state dsp;
    vorbis_analysis_init(&dsp, &info);
    vorbis_block block;
    vorbis_block_init(&dsp, &block);
    ogg_stream_state stream;
    ogg_stream_init(&stream, serial);

    std::vector<std::uint8_t> out;
    ogg_packet header;
    ogg_packet commentHeader;
    ogg_packet codeHeader;
    vorbis_analysis_headerout(&dsp, &comment, &header, &commentHeader, &codeHeader);
    ogg_stream_packetin(&stream, &header);
    ogg_stream_packetin(&stream, &commentHeader);
    ogg_stream_packetin(&stream, &codeHeader);
    ogg_page page;
    // Vorbis requires its three header packets first and the audio to begin on a new page, so the
    // headers are flushed out instead of waiting for a page to fill.
    while (ogg_stream_flush(&stream, &page) != 0)
    {
        AppendPage(out, page);
    }

    const std::size_t frames = pcm.FrameCount();
    const std::size_t chunk = 1024;
    std::size_t done = 0;
    bool endOfStream = false;
    // 2500 frames go in as 1024, 1024 and 452; the next pass finds count 0 and signals the end of
    // input, which makes the encoder release what it still holds.
    while (!endOfStream)
    {
        const std::size_t count = std::min(chunk, frames - done);
        if (count == 0)
        {
            vorbis_analysis_wrote(&dsp, 0);
        }
        else
        {
            float** buffer = vorbis_analysis_buffer(&dsp, static_cast<int>(count));
            for (std::size_t i = 0; i < count; ++i)
            {
                for (int c = 0; c < pcm.channels; ++c)
                {
                    // Splits interleaved samples into one array per channel, scaled to -1 up to
                    // just below 1. In stereo, frame 3 of channel 1 is sample 7, and a value of
                    // 16384 becomes 0.5.
                    buffer[c][i] = pcm.samples[(done + i) * static_cast<std::size_t>(pcm.channels) +
                                               static_cast<std::size_t>(c)] /
                                   32768.0f;
                }
            }
            vorbis_analysis_wrote(&dsp, static_cast<int>(count));
            done += count;
        }
        while (vorbis_analysis_blockout(&dsp, &block) == 1)
        {
            vorbis_analysis(&block, nullptr);
            vorbis_bitrate_addblock(&block);
            ogg_packet packet;
            while (vorbis_bitrate_flushpacket(&dsp, &packet) == 1)
            {
                ogg_stream_packetin(&stream, &packet);
                while (ogg_stream_pageout(&stream, &page) != 0)
                {
                    AppendPage(out, page);
                    if (ogg_page_eos(&page))
                    {
                        endOfStream = true;
                    }
                }
            }
        }
        // After the end of input nothing more can arrive, so leftovers are flushed and the loop
        // ends even if no page carried the end mark.
        if (count == 0 && !endOfStream)
        {
            while (ogg_stream_flush(&stream, &page) != 0)
            {
                AppendPage(out, page);
            }
            endOfStream = true;
        }
    }

    // The block refers to the encoder state and that state to info, so they are cleared in this
    // order, with info last.
    ogg_stream_clear(&stream);
    vorbis_block_clear(&block);
    vorbis_dsp_clear(&dsp);
    vorbis_comment_clear(&comment);
    vorbis_info_clear(&info);
    return out;
}
