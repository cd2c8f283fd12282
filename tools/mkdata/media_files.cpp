// Movies and music of our own making: an MPEG-4 AVI with a moving pattern and a tone, and
// short FLAC tunes.
#include "tools/mkdata/media_files.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/opt.h>
}

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <vector>

namespace {

constexpr double PI = 3.14159265358979323846;
constexpr int SOUND_RATE = 22050;
constexpr int FPS = 25;

// Owns the muxer, encoders and packet of one file, and its destructor releases them on every
// return, even when setup stopped halfway. The two streams belong to oc and go with it.
struct Output {
    AVFormatContext* oc = nullptr;
    AVCodecContext* video = nullptr;
    AVCodecContext* sound = nullptr;
    AVStream* vs = nullptr;
    AVStream* as = nullptr;
    AVPacket* pkt = nullptr;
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
    for (;;) {
        int r = avcodec_receive_packet(ctx, o.pkt);
        // EAGAIN means the encoder wants another frame and EOF that a flush is complete; both end
        // the call normally.
        if (r == AVERROR(EAGAIN) || r == AVERROR_EOF) return true;
        if (r < 0) return false;
        // Encoders count in frames or samples, while the muxer may choose another time base for
        // the stream when the header is written.
        av_packet_rescale_ts(o.pkt, ctx->time_base, st->time_base);
        o.pkt->stream_index = st->index;
        // The muxer takes over the packet's data and leaves the packet blank, so one packet serves
        // the whole file.
        if (av_interleaved_write_frame(o.oc, o.pkt) < 0) return false;
    }
}

// Opens a mono encoder and adds its stream to o.as. The caller must store the returned context in
// o.sound to have it freed; null means that the encoder is absent or did not open.
AVCodecContext* open_sound(Output& o, AVCodecID id, AVSampleFormat fmt) {
    const AVCodec* codec = avcodec_find_encoder(id);
    if (!codec) return nullptr;
    AVCodecContext* c = avcodec_alloc_context3(codec);
    c->sample_fmt = fmt;
    c->sample_rate = SOUND_RATE;
    AVChannelLayout mono = AV_CHANNEL_LAYOUT_MONO;
    av_channel_layout_copy(&c->ch_layout, &mono);
    c->time_base = {1, SOUND_RATE};
    // Some containers want the codec headers in the file header; the flag has to be set before the
    // encoder opens.
    if (o.oc->oformat->flags & AVFMT_GLOBALHEADER) c->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
    if (avcodec_open2(c, codec, nullptr) < 0) {
        avcodec_free_context(&c);
        return nullptr;
    }
    o.as = avformat_new_stream(o.oc, nullptr);
    o.as->time_base = c->time_base;
    // Copied after opening, since opening may fill in the codec's extra data.
    avcodec_parameters_from_context(o.as->codecpar, c);
    return c;
}

bool begin(Output& o, const std::string& path, const char* format) {
    if (avformat_alloc_output_context2(&o.oc, nullptr, format, path.c_str()) < 0) return false;
    o.pkt = av_packet_alloc();
    return o.pkt != nullptr;
}

// Call this after begin and once every stream has been added, because the header describes the
// streams.
bool start_writing(Output& o, const std::string& path) {
    if (avio_open(&o.oc->pb, path.c_str(), AVIO_FLAG_WRITE) < 0) return false;
    // Keep the files the same from run to run.
    o.oc->flags |= AVFMT_FLAG_BITEXACT;
    return avformat_write_header(o.oc, nullptr) >= 0;
}

// Puts n mono samples from s into frame as 16-bit.
AVFrame* sound_frame(AVCodecContext* c, const double* s, int n, int64_t pts) {
    AVFrame* f = av_frame_alloc();
    f->format = c->sample_fmt;
    f->nb_samples = n;
    f->sample_rate = SOUND_RATE;
    av_channel_layout_copy(&f->ch_layout, &c->ch_layout);
    f->pts = pts;
    // The buffer's size follows from the format, sample count and channel layout, so those are set
    // first.
    if (av_frame_get_buffer(f, 0) < 0) {
        av_frame_free(&f);
        return nullptr;
    }
    int16_t* d = (int16_t*)f->data[0];
    // A level of 1 becomes 20000, which leaves room for overlapping notes: the 16-bit range is
    // exceeded only above about 1.63.
    for (int i = 0; i < n; i++)
        d[i] = (int16_t)std::lround(s[i] * 20000);
    return f;
}

// A tune: notes of a pentatonic scale chosen from the track, each a soft bell.
std::vector<double> tune(int track, double seconds) {
    static const double scale[] = {0, 2, 4, 7, 9, 12, 14, 16};
    int n = (int)(seconds * SOUND_RATE);
    std::vector<double> s(n, 0.0);
    // The root climbs a semitone per track from 110 Hz and starts over after twelve, and the beat
    // is 0.25, 0.30 or 0.35 seconds.
    double root = 110.0 * std::pow(2.0, (track % 12) / 12.0);
    double beat = 0.25 + 0.05 * (track % 3);
    // The notes come from a generator seeded by the track alone, so a track gets the same tune on
    // each run. Unsigned overflow is intended, and the higher bits pick the note because the low
    // ones repeat quickly.
    unsigned x = (unsigned)track * 2654435761u;
    for (double at = 0; at < seconds; at += beat) {
        x = x * 1103515245u + 12345u;
        double f = root * 2 * std::pow(2.0, scale[(x >> 16) % 8] / 12.0);
        int first = (int)(at * SOUND_RATE);
        // A note rings for two beats and so overlaps the next one; the test against n cuts it at
        // the end of the tune.
        for (int i = first; i < n && i < first + (int)(beat * 2 * SOUND_RATE); i++) {
            double t = (double)(i - first) / SOUND_RATE;
            // The ramp t * 200 reaches full level after 5 ms, which avoids a click at the start of
            // the note.
            s[i] += 0.3 * std::sin(2 * PI * f * t) * std::exp(-t * 4) * std::min(1.0, t * 200);
            s[i] += 0.15 * std::sin(2 * PI * root * t) * std::exp(-t * 2) * std::min(1.0, t * 200);
        }
    }
    // The gain falls below 1 in the last quarter of a second.
    for (int i = 0; i < n; i++) {
        double t = (double)i / SOUND_RATE;
        s[i] *= std::min(1.0, (seconds - t) * 4); // fades out at the end
    }
    return s;
}

} // namespace

// Sets up both encoders, writes the header, then encodes picture and sound in turn, one frame of
// each per step. A style other than 0 changes the chroma and raises the tone.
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
    v->max_b_frames = 0;
    v->bit_rate = 800000;
    // Goes with the muxer's flag in start_writing: both the encoder and the container must leave
    // out varying data.
    v->flags |= AV_CODEC_FLAG_BITEXACT;
    if (o.oc->oformat->flags & AVFMT_GLOBALHEADER) v->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
    if (avcodec_open2(v, codec, nullptr) < 0) return "cannot open the MPEG-4 encoder";
    o.vs = avformat_new_stream(o.oc, nullptr);
    o.vs->time_base = v->time_base;
    avcodec_parameters_from_context(o.vs->codecpar, v);
    o.sound = open_sound(o, AV_CODEC_ID_PCM_S16LE, AV_SAMPLE_FMT_S16);
    if (!o.sound) return "no PCM encoder";
    if (!start_writing(o, path)) return "cannot write " + path;

    // 22050 / 25 is exactly 882 samples, so sound and picture stay in step; a frame rate that does
    // not divide the sound rate would make them drift.
    const int per_frame = SOUND_RATE / FPS;
    std::vector<double> sound((size_t)per_frame * frames);
    for (size_t i = 0; i < sound.size(); i++) {
        double t = (double)i / SOUND_RATE;
        // As f itself grows with t, the pitch heard is the base times 1 + t / 2: 220 Hz at the
        // start and 440 Hz after two seconds.
        double f = (style ? 330 : 220) * (1 + t / 4);
        sound[i] = 0.4 * std::sin(2 * PI * f * t) * std::min(1.0, t * 20);
    }
    AVFrame* pic = av_frame_alloc();
    pic->format = v->pix_fmt;
    pic->width = v->width;
    pic->height = v->height;
    if (av_frame_get_buffer(pic, 0) < 0) return "out of memory";
    std::string error;
    for (int n = 0; n < frames && error.empty(); n++) {
        // The encoder may still hold a reference to the last picture; this gives the frame its own
        // copy before it is drawn over.
        av_frame_make_writable(pic);
        // A colour sweep with a bar that crosses the picture once.
        int bar = n * MKDATA_MOVIE_WIDTH / frames;
        for (int y = 0; y < v->height; y++)
            for (int x = 0; x < v->width; x++) {
                int on = x >= bar && x < bar + 24;
                // Rows are linesize bytes apart, which can be more than the width.
                pic->data[0][y * pic->linesize[0] + x] =
                    (uint8_t)(on ? 235 : 40 + ((x + y + n * 4) & 127));
            }
        // Chroma planes have half the width and height in YUV420P.
        for (int y = 0; y < v->height / 2; y++)
            for (int x = 0; x < v->width / 2; x++) {
                pic->data[1][y * pic->linesize[1] + x] = (uint8_t)(style ? 90 + y : 160 - y / 2);
                pic->data[2][y * pic->linesize[2] + x] =
                    (uint8_t)(style ? 200 - x / 2 : 100 + x / 3);
            }
        pic->pts = n;
        if (!encode(o, v, o.vs, pic)) error = "cannot encode " + path;
        // Picture times count frames and sound times samples, so frame 2 pairs with sample 1764;
        // encode converts both.
        AVFrame* a =
            sound_frame(o.sound, &sound[(size_t)n * per_frame], per_frame, (int64_t)n * per_frame);
        if (!a || !encode(o, o.sound, o.as, a)) error = "cannot encode " + path;
        av_frame_free(&a);
    }
    av_frame_free(&pic);
    if (!error.empty()) return error;
    // A null frame drains what each encoder still holds, which must happen before the trailer is
    // written.
    if (!encode(o, v, o.vs, nullptr) || !encode(o, o.sound, o.as, nullptr))
        return "cannot encode " + path;
    if (av_write_trailer(o.oc) < 0) return "cannot finish " + path;
    return "";
}

std::string Mkdata_Write_Track(const std::string& path, int track, double seconds) {
    Output o;
    if (!begin(o, path, "flac")) return "cannot create " + path;
    o.sound = open_sound(o, AV_CODEC_ID_FLAC, AV_SAMPLE_FMT_S16);
    if (!o.sound) return "no FLAC encoder";
    if (!start_writing(o, path)) return "cannot write " + path;
    std::vector<double> s = tune(track, seconds);
    // A frame size of 0 means that the encoder takes any length; otherwise every frame but the
    // last must have that size.
    int chunk = o.sound->frame_size > 0 ? o.sound->frame_size : 4096;
    for (size_t at = 0; at < s.size(); at += (size_t)chunk) {
        // The last chunk is whatever remains: 132300 samples in chunks of 4096 end with one of
        // 1228.
        int n = (int)std::min((size_t)chunk, s.size() - at);
        AVFrame* f = sound_frame(o.sound, &s[at], n, (int64_t)at);
        bool ok = f && encode(o, o.sound, o.as, f);
        av_frame_free(&f);
        if (!ok) return "cannot encode " + path;
    }
    if (!encode(o, o.sound, o.as, nullptr)) return "cannot encode " + path;
    if (av_write_trailer(o.oc) < 0) return "cannot finish " + path;
    return "";
}

// Writes both movies, then the tracks, and returns the first movie or track error. dir must
// already exist, since the movies are written before any directory is made.
std::string Mkdata_Write_Media(const std::string& dir) {
    namespace fs = std::filesystem;
    std::string e =
        Mkdata_Write_Movie((fs::path(dir) / "INTRO.AVI").string(), MKDATA_INTRO_FRAMES, 0);
    if (e.empty())
        e = Mkdata_Write_Movie((fs::path(dir) / "OUTRO.AVI").string(), MKDATA_OUTRO_FRAMES, 1);
    std::error_code ec;
    fs::create_directories(fs::path(dir) / "music", ec);
    if (ec) return "cannot create " + dir + "/music";
    // An earlier error skips the remaining tracks, though the music directory has been created by
    // then.
    for (int t = MKDATA_FIRST_TRACK; t <= MKDATA_LAST_TRACK && e.empty(); t++) {
        char name[32];
        std::snprintf(name, sizeof name, "track%02d.flac", t);
        e = Mkdata_Write_Track((fs::path(dir) / "music" / name).string(), t, 6.0);
    }
    return e;
}
