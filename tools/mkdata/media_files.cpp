// Movies and music of our own making: an MPEG-4 AVI with a moving pattern and a tone, and the
// music tracks as Ogg Vorbis (or FLAC).
#include "tools/mkdata/media_files.h"
#include "tools/mkdata/music.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/opt.h>
}

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <thread>
#include <vector>

namespace {

// The constants tie sound to picture: 22050 / 25 gives exactly 882 samples per picture. A pair
// that does not divide evenly would make the sound of a movie shorter than its pictures.
constexpr double PI = 3.14159265358979323846;
constexpr int SOUND_RATE = 22050;
constexpr int FPS = 25;
constexpr int MUSIC_QUALITY = 6; // Vorbis quality 0.6: about 30 kbit/s for the mono pieces

// Owns everything one output file needs, so each early return in the writers releases what was set
// up so far. The two streams belong to oc and go with it, so they are not freed on their own.
struct Output {
    AVFormatContext* oc = nullptr;
    AVCodecContext* video = nullptr;
    AVCodecContext* sound = nullptr;
    AVStream* vs = nullptr;
    AVStream* as = nullptr;
    AVPacket* pkt = nullptr;
    // The FFmpeg free calls accept null members, so a half-filled Output is fine here. The file
    // has to be closed before its format context is freed, because pb is reached through oc.
    ~Output() {
        avcodec_free_context(&video);
        avcodec_free_context(&sound);
        av_packet_free(&pkt);
        if (oc) {
            if (oc->pb) avio_closep(&oc->pb);
            avformat_free_context(oc);
        }
    }
};

// Sends a frame (or null to flush) and writes every packet that comes out.
bool encode(Output& o, AVCodecContext* ctx, AVStream* st, AVFrame* frame) {
    if (avcodec_send_frame(ctx, frame) < 0) return false;
    // One frame may yield no packet or several, so the encoder is drained each time. EAGAIN means
    // it wants more input and EOF that a flush is complete; both are normal ends.
    for (;;) {
        int r = avcodec_receive_packet(ctx, o.pkt);
        if (r == AVERROR(EAGAIN) || r == AVERROR_EOF) return true;
        if (r < 0) return false;
        // The encoder stamps packets in its own time base, while the muxer may have picked another
        // for the stream when the header was written.
        av_packet_rescale_ts(o.pkt, ctx->time_base, st->time_base);
        o.pkt->stream_index = st->index;
        // The muxer takes over the packet's data and leaves the packet blank, which is why one
        // packet serves for the whole file.
        if (av_interleaved_write_frame(o.oc, o.pkt) < 0) return false;
    }
}

// A mono sound encoder at rate; quality (0..10) asks for a variable bit rate where the codec
// has one.
AVCodecContext* open_sound(Output& o, const AVCodec* codec, AVSampleFormat fmt, int rate,
                           int quality = -1) {
    if (!codec) return nullptr;
    AVCodecContext* c = avcodec_alloc_context3(codec);
    c->sample_fmt = fmt;
    c->sample_rate = rate;
    AVChannelLayout mono = AV_CHANNEL_LAYOUT_MONO;
    av_channel_layout_copy(&c->ch_layout, &mono);
    c->time_base = {1, rate};
    c->flags |= AV_CODEC_FLAG_BITEXACT;
    if (quality >= 0) {
        c->flags |= AV_CODEC_FLAG_QSCALE;
        c->global_quality = quality * FF_QP2LAMBDA;
    }
    // Must be set before the encoder is opened, as that is when it decides whether its headers go
    // into extradata or into the packets.
    if (o.oc->oformat->flags & AVFMT_GLOBALHEADER) c->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
    if (avcodec_open2(c, codec, nullptr) < 0) {
        avcodec_free_context(&c);
        return nullptr;
    }
    // The stream is made after opening because the parameters copied into it include the extradata
    // and frame size the encoder fills in then.
    o.as = avformat_new_stream(o.oc, nullptr);
    o.as->time_base = c->time_base;
    avcodec_parameters_from_context(o.as->codecpar, c);
    return c;
}

bool begin(Output& o, const std::string& path, const char* format) {
    if (avformat_alloc_output_context2(&o.oc, nullptr, format, path.c_str()) < 0) return false;
    o.pkt = av_packet_alloc();
    return o.pkt != nullptr;
}

// Call this once all streams exist and have their parameters, since the header describes them;
// packets may only follow it.
bool start_writing(Output& o, const std::string& path) {
    if (avio_open(&o.oc->pb, path.c_str(), AVIO_FLAG_WRITE) < 0) return false;
    // Keep the files the same from run to run.
    o.oc->flags |= AVFMT_FLAG_BITEXACT;
    return avformat_write_header(o.oc, nullptr) >= 0;
}

// Puts n mono samples into a frame of the encoder's format: 16-bit (full_scale for 1.0), or
// floats as they are.
template <typename T>
AVFrame* sound_frame(AVCodecContext* c, const T* s, int n, int64_t pts, double full_scale) {
    AVFrame* f = av_frame_alloc();
    f->format = c->sample_fmt;
    f->nb_samples = n;
    f->sample_rate = c->sample_rate;
    av_channel_layout_copy(&f->ch_layout, &c->ch_layout);
    f->pts = pts;
    // The buffer's size is worked out from the format, sample count and channel layout, so those
    // are set above. The caller frees the returned frame.
    if (av_frame_get_buffer(f, 0) < 0) {
        av_frame_free(&f);
        return nullptr;
    }
    // Anything but S16 is treated as float. With one channel, planar and packed floats lie the
    // same way in data[0], so FLTP needs no case of its own.
    if (c->sample_fmt == AV_SAMPLE_FMT_S16) {
        int16_t* d = (int16_t*)f->data[0];
        for (int i = 0; i < n; i++)
            d[i] = (int16_t)std::lround(std::clamp((double)s[i] * full_scale, -32768.0, 32767.0));
    } else {
        float* d = (float*)f->data[0];
        for (int i = 0; i < n; i++)
            d[i] = (float)s[i];
    }
    return f;
}

// The length is compared first, as the unsigned subtraction would wrap for a string shorter than
// the tail.
bool ends_with(const std::string& s, const std::string& tail) {
    return s.size() >= tail.size() && s.compare(s.size() - tail.size(), tail.size(), tail) == 0;
}

} // namespace

std::string Mkdata_Write_Movie(const std::string& path, int frames, int style) {
    Output o;
    if (!begin(o, path, "avi")) return "cannot create " + path;
    const AVCodec* codec = avcodec_find_encoder(AV_CODEC_ID_MPEG4);
    if (!codec) return "no MPEG-4 encoder";
    AVCodecContext* v = o.video = avcodec_alloc_context3(codec);
    v->width = MKDATA_MOVIE_WIDTH;
    v->height = MKDATA_MOVIE_HEIGHT;
    v->time_base = {1, FPS};
    v->framerate = {FPS, 1};
    v->pix_fmt = AV_PIX_FMT_YUV420P;
    v->gop_size = 12;
    // Without B-frames the packets leave the encoder in display order.
    v->max_b_frames = 0;
    v->bit_rate = 800000;
    v->flags |= AV_CODEC_FLAG_BITEXACT;
    if (o.oc->oformat->flags & AVFMT_GLOBALHEADER) v->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
    if (avcodec_open2(v, codec, nullptr) < 0) return "cannot open the MPEG-4 encoder";
    o.vs = avformat_new_stream(o.oc, nullptr);
    o.vs->time_base = v->time_base;
    avcodec_parameters_from_context(o.vs->codecpar, v);
    o.sound =
        open_sound(o, avcodec_find_encoder(AV_CODEC_ID_PCM_S16LE), AV_SAMPLE_FMT_S16, SOUND_RATE);
    if (!o.sound) return "no PCM encoder";
    if (!start_writing(o, path)) return "cannot write " + path;

    const int per_frame = SOUND_RATE / FPS;
    std::vector<double> sound((size_t)per_frame * frames);
    for (size_t i = 0; i < sound.size(); i++) {
        double t = (double)i / SOUND_RATE;
        // The phase is f * t with f itself rising, so the pitch heard climbs twice as fast as f:
        // for style 0 it goes from 220 Hz to 440 Hz after 2 s.
        double f = (style ? 330 : 220) * (1 + t / 4);
        // The last factor fades the tone in over the first 0.05 s, avoiding a click at the start.
        sound[i] = 0.4 * std::sin(2 * PI * f * t) * std::min(1.0, t * 20);
    }
    AVFrame* pic = av_frame_alloc();
    pic->format = v->pix_fmt;
    pic->width = v->width;
    pic->height = v->height;
    if (av_frame_get_buffer(pic, 0) < 0) return "out of memory";
    std::string error;
    for (int n = 0; n < frames && error.empty(); n++) {
        // The encoder may still hold a reference to the previous picture's buffer; this gives the
        // frame its own copy before it is drawn over.
        av_frame_make_writable(pic);
        // A colour sweep with a bar that crosses the picture once.
        int bar = n * MKDATA_MOVIE_WIDTH / frames;
        for (int y = 0; y < v->height; y++)
            for (int x = 0; x < v->width; x++) {
                // The bar is 24 pixels wide and is cut off at the right edge: of 50 pictures the
                // last has bar = 49 * 320 / 50 = 313, leaving 7 columns.
                int on = x >= bar && x < bar + 24;
                pic->data[0][y * pic->linesize[0] + x] =
                    (uint8_t)(on ? 235 : 40 + ((x + y + n * 4) & 127));
            }
        // In YUV420P each chroma plane has half the width and height, one value for 2 x 2 pixels.
        for (int y = 0; y < v->height / 2; y++)
            for (int x = 0; x < v->width / 2; x++) {
                pic->data[1][y * pic->linesize[1] + x] = (uint8_t)(style ? 90 + y : 160 - y / 2);
                pic->data[2][y * pic->linesize[2] + x] =
                    (uint8_t)(style ? 200 - x / 2 : 100 + x / 3);
            }
        pic->pts = n;
        if (!encode(o, v, o.vs, pic)) error = "cannot encode " + path;
        // Sound time stamps count samples, picture time stamps count pictures; picture 25 and
        // sample 22050 both fall at 1 s, which keeps the streams in step. The tone's peak becomes
        // 0.4 * 20000 = 8000.
        AVFrame* a = sound_frame(o.sound, &sound[(size_t)n * per_frame], per_frame,
                                 (int64_t)n * per_frame, 20000.0);
        if (!a || !encode(o, o.sound, o.as, a)) error = "cannot encode " + path;
        av_frame_free(&a);
    }
    av_frame_free(&pic);
    if (!error.empty()) return error;
    // Null frames flush both encoders; packets they still hold would otherwise be missing, and
    // they must be written before the trailer.
    if (!encode(o, v, o.vs, nullptr) || !encode(o, o.sound, o.as, nullptr))
        return "cannot encode " + path;
    if (av_write_trailer(o.oc) < 0) return "cannot finish " + path;
    return "";
}

std::string Mkdata_Write_Track(const std::string& path, int track, double seconds) {
    const bool ogg = ends_with(path, ".ogg");
    Output o;
    if (!begin(o, path, ogg ? "ogg" : "flac")) return "cannot create " + path;
    o.sound = ogg ? open_sound(o, avcodec_find_encoder_by_name("libvorbis"), AV_SAMPLE_FMT_FLTP,
                               MKDATA_MUSIC_RATE, MUSIC_QUALITY)
                  : open_sound(o, avcodec_find_encoder(AV_CODEC_ID_FLAC), AV_SAMPLE_FMT_S16,
                               MKDATA_MUSIC_RATE);
    if (!o.sound) return ogg ? "no Vorbis encoder" : "no FLAC encoder";
    if (!start_writing(o, path)) return "cannot write " + path;
    const std::vector<float> s = Mkdata_Compose(track, seconds);
    // An encoder with a fixed frame size accepts only its last frame shorter, so the piece is cut
    // to that size; 4096 serves one that reports 0.
    const int chunk = o.sound->frame_size > 0 ? o.sound->frame_size : 4096;
    for (size_t at = 0; at < s.size(); at += (size_t)chunk) {
        const int n = (int)std::min((size_t)chunk, s.size() - at);
        // The position in samples is also the time stamp, as the time base is one sample. The
        // scale matters for FLAC only; Vorbis takes the floats unchanged.
        AVFrame* f = sound_frame(o.sound, &s[at], n, (int64_t)at, 32767.0);
        bool ok = f && encode(o, o.sound, o.as, f);
        av_frame_free(&f);
        if (!ok) return "cannot encode " + path;
    }
    if (!encode(o, o.sound, o.as, nullptr)) return "cannot encode " + path;
    if (av_write_trailer(o.oc) < 0) return "cannot finish " + path;
    return "";
}

// Movies are written straight into dir, which must exist by then, and a failed movie ends the run
// before any music is made.
std::string Mkdata_Write_Media(const std::string& dir) {
    namespace fs = std::filesystem;
    std::string e =
        Mkdata_Write_Movie((fs::path(dir) / "INTRO.AVI").string(), MKDATA_INTRO_FRAMES, 0);
    if (e.empty())
        e = Mkdata_Write_Movie((fs::path(dir) / "OUTRO.AVI").string(), MKDATA_OUTRO_FRAMES, 1);
    if (!e.empty()) return e;
    std::error_code ec;
    fs::create_directories(fs::path(dir) / "music", ec);
    if (ec) return "cannot create " + dir + "/music";
    // The tracks are made side by side, a few threads taking every few tracks.
    constexpr int TRACKS = MKDATA_LAST_TRACK - MKDATA_FIRST_TRACK + 1;
    // Each track has a slot of its own, sized before the threads start, so they store results
    // without a lock.
    std::vector<std::string> errors(TRACKS);
    // hardware_concurrency may report 0 when it does not know; the clamp turns that into one
    // worker.
    const int workers = (int)std::clamp(std::thread::hardware_concurrency(), 1u, 6u);
    std::vector<std::thread> threads;
    for (int w = 0; w < workers; w++)
        threads.emplace_back([&errors, &dir, w, workers] {
            // Worker w takes every workers-th track from its own start: with six workers, worker 0
            // makes tracks 2, 8 and 14.
            for (int k = w; k < TRACKS; k += workers) {
                const int t = MKDATA_FIRST_TRACK + k;
                char name[32];
                // A FLAC of an earlier generation would be left beside the new track.
                std::snprintf(name, sizeof name, "track%02d.flac", t);
                std::error_code gone;
                fs::remove(fs::path(dir) / "music" / name, gone);
                std::snprintf(name, sizeof name, "track%02d.ogg", t);
                errors[(size_t)k] = Mkdata_Write_Track((fs::path(dir) / "music" / name).string(), t,
                                                       MKDATA_TRACK_SECONDS);
            }
        });
    // The threads refer to errors and dir, so all are joined before the results are read or the
    // function returns.
    for (std::thread& t : threads)
        t.join();
    // The error reported is that of the lowest failing track number, whichever thread finished
    // first.
    for (const std::string& error : errors)
        if (!error.empty()) return error;
    return "";
}
