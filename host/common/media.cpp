// FFmpeg decoding of music files and movies.
#include "host/common/media.h"
#include "host/common/mixer.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/imgutils.h>
#include <libavutil/opt.h>
#include <libswresample/swresample.h>
#include <libswscale/swscale.h>
}

#include <sys/stat.h>
#include <vector>

namespace {

constexpr size_t MAX_WAITING_SOUND = (size_t)MIXER_RATE * 10; // frames
constexpr int MAX_SOUND_RATE = 384000;                        // Hz

// Whether path is a regular file, asked without opening it: FFmpeg's own open would wait on a
// named pipe and open a device.
bool regular_file(const char* path) {
    struct stat st;
    return path && stat(path, &st) == 0 && S_ISREG(st.st_mode);
}

AVFormatContext* open_file(const char* path) {
    static int quiet = (av_log_set_level(AV_LOG_QUIET), 1);
    (void)quiet;
    if (!regular_file(path)) return nullptr;
    AVFormatContext* fmt = nullptr;
    // Only plain files of the kinds the game plays: playlists and concat lists would make a
    // data file open other files or network addresses.
    AVDictionary* options = nullptr;
    av_dict_set(&options, "protocol_whitelist", "file", 0);
    av_dict_set(&options, "format_whitelist", "avi,ogg,flac,wav,mp3", 0);
    int opened = avformat_open_input(&fmt, path, nullptr, &options);
    av_dict_free(&options);
    if (opened < 0) return nullptr;
    if (avformat_find_stream_info(fmt, nullptr) < 0) {
        avformat_close_input(&fmt);
        return nullptr;
    }
    return fmt;
}

AVCodecContext* open_decoder(AVFormatContext* fmt, AVMediaType type, int* index) {
    const AVCodec* codec = nullptr;
    int i = av_find_best_stream(fmt, type, -1, -1, &codec, 0);
    if (i < 0 || !codec) return nullptr;
    AVCodecContext* ctx = avcodec_alloc_context3(codec);
    if (!ctx) return nullptr;
    if (avcodec_parameters_to_context(ctx, fmt->streams[i]->codecpar) < 0 ||
        avcodec_open2(ctx, codec, nullptr) < 0) {
        avcodec_free_context(&ctx);
        return nullptr;
    }
    *index = i;
    return ctx;
}

// Sets *swr up to turn sound of this layout, format and rate into the mixer's stereo 16-bit.
// On failure *swr may be left freed.
int set_resampler(SwrContext** swr, const AVChannelLayout* layout, int format, int rate) {
    // The resampler's tables grow with the rate: a file claiming more is taken as having no sound.
    if (rate > MAX_SOUND_RATE) return 0;
    AVChannelLayout out = AV_CHANNEL_LAYOUT_STEREO;
    AVChannelLayout in;
    if (layout->order == AV_CHANNEL_ORDER_UNSPEC || layout->nb_channels <= 0)
        av_channel_layout_default(&in, layout->nb_channels > 0 ? layout->nb_channels : 1);
    else if (av_channel_layout_copy(&in, layout) < 0)
        return 0;
    int ok = swr_alloc_set_opts2(swr, &out, AV_SAMPLE_FMT_S16, MIXER_RATE, &in,
                                 (AVSampleFormat)format, rate, 0, nullptr) == 0 &&
             swr_init(*swr) == 0;
    av_channel_layout_uninit(&in);
    return ok;
}

SwrContext* open_resampler(AVCodecContext* ctx) {
    SwrContext* swr = nullptr;
    if (!set_resampler(&swr, &ctx->ch_layout, ctx->sample_fmt, ctx->sample_rate)) swr_free(&swr);
    return swr;
}

// Whether the resampler was set up for sound like the frame's.
int same_input(SwrContext* swr, const AVFrame* frame) {
    AVSampleFormat format = AV_SAMPLE_FMT_NONE;
    int64_t rate = 0;
    AVChannelLayout layout = {};
    av_opt_get_sample_fmt(swr, "in_sample_fmt", 0, &format);
    av_opt_get_int(swr, "in_sample_rate", 0, &rate);
    av_opt_get_chlayout(swr, "in_chlayout", 0, &layout);
    int channels = frame->ch_layout.nb_channels > 0 ? frame->ch_layout.nb_channels : 1;
    int same =
        format == frame->format && rate == frame->sample_rate && layout.nb_channels == channels;
    av_channel_layout_uninit(&layout);
    return same;
}

// Converts a decoded frame (or, with none, what the resampler still holds) onto the end of out.
// A stream may change its sound on the way (an MP3 from stereo to mono): the resampler is set
// up again for such a frame, as it would read channels the frame does not have; when it cannot
// be, the rest of the sound is dropped.
void resample(SwrContext** swr, const AVFrame* frame, std::vector<int16_t>& out) {
    if (frame && *swr && !same_input(*swr, frame)) {
        resample(swr, nullptr, out); // what the old set-up still holds
        if (!set_resampler(swr, &frame->ch_layout, frame->format, frame->sample_rate))
            swr_free(swr);
    }
    if (!*swr) return;
    int in = frame ? frame->nb_samples : 0;
    int room = swr_get_out_samples(*swr, in);
    if (room <= 0) return;
    size_t at = out.size();
    out.resize(at + (size_t)room * 2);
    uint8_t* dst = (uint8_t*)&out[at];
    int got =
        swr_convert(*swr, &dst, room, frame ? (const uint8_t**)frame->extended_data : nullptr, in);
    out.resize(at + (size_t)(got > 0 ? got : 0) * 2);
}

// A time from a file may be anything: it is kept inside 0 .. UINT32_MAX - 1 (UINT32_MAX is
// "no time").
uint32_t ms_in_range(double ms) {
    if (!(ms > 0)) return 0;
    return ms < (double)(UINT32_MAX - 1) ? (uint32_t)ms : UINT32_MAX - 1;
}

uint32_t ms_of(const AVFrame* frame, const AVStream* st) {
    int64_t ts = frame->best_effort_timestamp;
    if (ts == AV_NOPTS_VALUE) return UINT32_MAX;
    double ticks = (double)ts - (st->start_time != AV_NOPTS_VALUE ? (double)st->start_time : 0.0);
    return ms_in_range(ticks * av_q2d(st->time_base) * 1000.0);
}

// Sends a packet to a decoder and resamples every frame it gives back.
void decode_sound(AVCodecContext* ctx, SwrContext** swr, AVFrame* frame, const AVPacket* pkt,
                  std::vector<int16_t>& out) {
    if (avcodec_send_packet(ctx, pkt) < 0) return;
    while (avcodec_receive_frame(ctx, frame) == 0) {
        resample(swr, frame, out);
        av_frame_unref(frame);
    }
    if (!pkt) resample(swr, nullptr, out);
}

} // namespace

uint32_t Media_Duration_Ms(const char* path) {
    AVFormatContext* fmt = open_file(path);
    if (!fmt) return 0;
    int64_t d = fmt->duration;
    avformat_close_input(&fmt);
    return d > 0 ? ms_in_range((double)(d / 1000)) : 0;
}

// --- audio files -----------------------------------------------------------------------------

struct Media_Audio {
    AVFormatContext* fmt = nullptr;
    AVCodecContext* ctx = nullptr;
    SwrContext* swr = nullptr;
    AVPacket* pkt = nullptr;
    AVFrame* frame = nullptr;
    int stream = -1;
    int eof = 0;
    std::vector<int16_t> waiting;
    size_t waiting_at = 0;
    uint64_t skip = 0; // output frames still to drop to reach the start position
};

Media_Audio* Media_Audio_Open(const char* path, uint32_t from_ms) {
    AVFormatContext* fmt = open_file(path);
    if (!fmt) return nullptr;
    Media_Audio* a = new Media_Audio;
    a->fmt = fmt;
    a->ctx = open_decoder(fmt, AVMEDIA_TYPE_AUDIO, &a->stream);
    if (a->ctx) a->swr = open_resampler(a->ctx);
    a->pkt = av_packet_alloc();
    a->frame = av_frame_alloc();
    if (!a->ctx || !a->swr || !a->pkt || !a->frame) {
        Media_Audio_Close(a);
        return nullptr;
    }
    // Decoding from the start and dropping what comes before the position is exact for every
    // format (seeking lands on frames whose times some demuxers only estimate). The SDL music
    // player reads on its own thread, so a late start costs a delay, not a stall.
    a->skip = (uint64_t)from_ms * MIXER_RATE / 1000;
    return a;
}

int Media_Audio_Read(Media_Audio* a, int16_t* out, int max) {
    if (!a) return 0;
    int done = 0;
    while (done < max) {
        size_t have = (a->waiting.size() - a->waiting_at) / 2;
        if (have > 0) {
            if (a->skip) {
                uint64_t drop = a->skip < have ? a->skip : have;
                a->skip -= drop;
                a->waiting_at += (size_t)drop * 2;
                continue;
            }
            size_t n = have < (size_t)(max - done) ? have : (size_t)(max - done);
            const int16_t* from = a->waiting.data() + a->waiting_at;
            std::copy(from, from + n * 2, out + (size_t)done * 2);
            a->waiting_at += n * 2;
            done += (int)n;
            continue;
        }
        if (a->eof) break;
        a->waiting.clear();
        a->waiting_at = 0;
        if (av_read_frame(a->fmt, a->pkt) < 0) {
            decode_sound(a->ctx, &a->swr, a->frame, nullptr, a->waiting);
            a->eof = 1;
            continue;
        }
        if (a->pkt->stream_index == a->stream)
            decode_sound(a->ctx, &a->swr, a->frame, a->pkt, a->waiting);
        av_packet_unref(a->pkt);
    }
    return done;
}

void Media_Audio_Close(Media_Audio* a) {
    if (!a) return;
    av_frame_free(&a->frame);
    av_packet_free(&a->pkt);
    swr_free(&a->swr);
    avcodec_free_context(&a->ctx);
    avformat_close_input(&a->fmt);
    delete a;
}

// --- movies ----------------------------------------------------------------------------------

struct Media_Movie {
    AVFormatContext* fmt = nullptr;
    AVCodecContext* video = nullptr;
    AVCodecContext* sound = nullptr;
    int video_stream = -1, sound_stream = -1;
    SwrContext* swr = nullptr;
    SwsContext* sws = nullptr;
    AVPacket* pkt = nullptr;
    AVFrame* frame = nullptr;
    std::vector<uint8_t> argb;
    std::vector<int16_t> waiting;
    int frames = 0;
    int flushed = 0;
    double frame_ms = 40.0;
};

Media_Movie* Media_Movie_Open(const char* path) {
    AVFormatContext* fmt = open_file(path);
    if (!fmt) return nullptr;
    Media_Movie* m = new Media_Movie;
    m->fmt = fmt;
    m->video = open_decoder(fmt, AVMEDIA_TYPE_VIDEO, &m->video_stream);
    m->sound = open_decoder(fmt, AVMEDIA_TYPE_AUDIO, &m->sound_stream);
    if (m->sound) m->swr = open_resampler(m->sound);
    if (!m->swr) avcodec_free_context(&m->sound);
    m->pkt = av_packet_alloc();
    m->frame = av_frame_alloc();
    if (!m->video || m->video->width <= 0 || m->video->height <= 0 || !m->pkt || !m->frame) {
        Media_Movie_Close(m);
        return nullptr;
    }
    AVRational rate = fmt->streams[m->video_stream]->avg_frame_rate;
    if (rate.num > 0 && rate.den > 0) m->frame_ms = 1000.0 / av_q2d(rate);
    return m;
}

void Media_Movie_Feed_Sound(Media_Movie* m) {
    if (!m || m->waiting.empty()) return;
    int n = Mixer_Stream_Write(MIXER_STREAM_MOVIE, m->waiting.data(), (int)(m->waiting.size() / 2));
    m->waiting.erase(m->waiting.begin(), m->waiting.begin() + (size_t)n * 2);
}

int Media_Movie_Next(Media_Movie* m, Media_Frame* out) {
    if (!m) return 0;
    for (;;) {
        int r = avcodec_receive_frame(m->video, m->frame);
        if (r == 0) {
            AVFrame* f = m->frame;
            int w = f->width, h = f->height;
            m->sws = sws_getCachedContext(m->sws, w, h, (AVPixelFormat)f->format, w, h,
                                          AV_PIX_FMT_BGRA, SWS_BILINEAR, nullptr, nullptr, nullptr);
            if (!m->sws || w <= 0 || h <= 0) {
                av_frame_unref(f);
                return 0;
            }
            m->argb.resize((size_t)w * h * 4);
            uint8_t* dst[4] = {m->argb.data(), nullptr, nullptr, nullptr};
            int pitch[4] = {w * 4, 0, 0, 0};
            sws_scale(m->sws, f->data, f->linesize, 0, h, dst, pitch);
            uint32_t ms = ms_of(f, m->fmt->streams[m->video_stream]);
            if (ms == UINT32_MAX) ms = ms_in_range(m->frames * m->frame_ms);
            av_frame_unref(f);
            m->frames++;
            out->width = w;
            out->height = h;
            out->pitch = w * 4;
            out->argb = m->argb.data();
            out->time_ms = ms;
            Media_Movie_Feed_Sound(m);
            return 1;
        }
        if (r != AVERROR(EAGAIN) || m->flushed) {
            Media_Movie_Feed_Sound(m);
            return 0;
        }
        if (av_read_frame(m->fmt, m->pkt) < 0) {
            avcodec_send_packet(m->video, nullptr);
            if (m->sound) decode_sound(m->sound, &m->swr, m->frame, nullptr, m->waiting);
            m->flushed = 1;
            continue;
        }
        if (m->pkt->stream_index == m->video_stream) {
            avcodec_send_packet(m->video, m->pkt);
        } else if (m->sound && m->pkt->stream_index == m->sound_stream) {
            if (m->waiting.size() / 2 < MAX_WAITING_SOUND)
                decode_sound(m->sound, &m->swr, m->frame, m->pkt, m->waiting);
        }
        av_packet_unref(m->pkt);
    }
}

int Media_Movie_Frames(const Media_Movie* m) {
    return m ? m->frames : 0;
}

void Media_Movie_Close(Media_Movie* m) {
    if (!m) return;
    sws_freeContext(m->sws);
    av_frame_free(&m->frame);
    av_packet_free(&m->pkt);
    swr_free(&m->swr);
    avcodec_free_context(&m->sound);
    avcodec_free_context(&m->video);
    avformat_close_input(&m->fmt);
    delete m;
}
