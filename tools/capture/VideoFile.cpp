/*
 * Feeds pictures and sound through two libavcodec encoders into one libavformat muxer, all held in
 * State. Construction opens the encoders, then the file, and then writes the header, which
 * describes the opened streams. After that each picture is filled through nextPicture and sent by
 * submitPicture, while addSound gathers samples until an encoder frame is full. Both paths meet in
 * encode, which moves finished packets into the file. finish drains the encoders and writes the
 * trailer; destruction without it still attempts a trailer.
 */
#include "tools/capture/VideoFile.h"

#include "tools/capture/CaptureError.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/channel_layout.h>
#include <libavutil/opt.h>
}

#include <chrono>
#include <cstring>
#include <vector>

namespace Morvu::capture {
namespace {

std::string avError(int error)
{
    char text[AV_ERROR_MAX_STRING_SIZE] = {};
    av_strerror(error, text, sizeof text);
    return text;
}

// x264's threads, fixed: its output depends on their number, never on the
// machine.
constexpr int EncoderThreads = 2;
constexpr int64_t AudioBitRate = 192000;

} // namespace

// Owns the raw libav objects and frees them in its destructor. The two streams are the exception:
// they belong to format. VideoFile holds the State before open() runs, so a throw halfway through
// opening still releases what exists.
struct VideoFile::State {
    VideoSettings settings;
    AVFormatContext* format = nullptr;
    AVCodecContext* video = nullptr;
    AVCodecContext* audio = nullptr;
    AVStream* videoStream = nullptr;
    AVStream* audioStream = nullptr;
    AVFrame* picture = nullptr;
    AVFrame* sound = nullptr;
    AVPacket* packet = nullptr;
    bool headerWritten = false;
    bool finished = false;
    int64_t frames = 0;
    int64_t samples = 0;
    std::vector<int16_t> pendingSound; // interleaved, less than one AAC frame
    double pictureSeconds = 0, soundSeconds = 0; // encoding and muxing

    [[noreturn]] void fail(const std::string& what, int error) const
    {
        throw fileError(settings.path, what + ": " + avError(error));
    }
    // libav calls report failure as a negative number. Positive results must pass, since
    // avformat_write_header may return 1 on success.
    void check(int error, const std::string& what) const
    {
        if (error < 0)
            fail(what, error);
    }

    void open();
    void openVideo();
    void openAudio();
    AVCodecContext* openEncoder(const std::string& name, const char* role, AVStream*& stream);
    void encode(AVCodecContext* codec, AVStream* stream, AVFrame* frame);
    void encodeSound(size_t frames);
    void close();
    ~State();
};

AVCodecContext* VideoFile::State::openEncoder(const std::string& name, const char* role, AVStream*& stream)
{
    const AVCodec* codec = avcodec_find_encoder_by_name(name.c_str());
    if (!codec)
        throw fileError(settings.path, "the installed libavcodec has no " + name + " encoder (needed for " + role + ")");
    AVCodecContext* context = avcodec_alloc_context3(codec);
    stream = avformat_new_stream(format, nullptr);
    if (!context || !stream)
        throw fileError(settings.path, "out of memory");
    context->flags |= AV_CODEC_FLAG_BITEXACT;
    // Containers such as MP4 keep the codec's setup data in the file header instead of in the
    // packets. The flag takes effect when the encoder is opened, so it has to be set here.
    if (format->oformat->flags & AVFMT_GLOBALHEADER)
        context->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
    return context;
}

void VideoFile::State::openVideo()
{
    video = openEncoder(settings.videoEncoder, "H.264 video", videoStream);
    video->width = settings.width;
    video->height = settings.height;
    video->pix_fmt = AV_PIX_FMT_YUV420P;
    // The time base is the inverse of the frame rate, so a timestamp is simply a frame number: at
    // 30000/1001 fps one tick lasts 1001/30000 s.
    video->time_base = AVRational{int(settings.fps.den), int(settings.fps.num)};
    video->framerate = AVRational{int(settings.fps.num), int(settings.fps.den)};
    video->sample_aspect_ratio = AVRational{1, 1};
    // These tags describe the samples and convert nothing, so they must agree with the planes the
    // caller fills in.
    video->color_range = AVCOL_RANGE_MPEG;
    video->colorspace = AVCOL_SPC_BT709;
    video->color_primaries = AVCOL_PRI_BT709;
    video->color_trc = AVCOL_TRC_IEC61966_2_1;
    video->thread_count = EncoderThreads;
    // Preset and CRF are private options of the encoder and must be set before it is opened.
    av_opt_set(video->priv_data, "preset", settings.preset.c_str(), 0);
    av_opt_set(video->priv_data, "crf", std::to_string(settings.crf).c_str(), 0);
    check(avcodec_open2(video, nullptr, nullptr), "cannot open the " + settings.videoEncoder + " encoder");
    // Copied after opening, because the encoder creates its setup data then and the header needs
    // it.
    check(avcodec_parameters_from_context(videoStream->codecpar, video), "cannot set up the video stream");
    // This is a request: writing the header may replace it with another time base, which is why
    // encode rescales every packet.
    videoStream->time_base = video->time_base;
    videoStream->avg_frame_rate = video->framerate;

    picture = av_frame_alloc();
    if (!picture)
        throw fileError(settings.path, "out of memory");
    picture->format = video->pix_fmt;
    picture->width = video->width;
    picture->height = video->height;
    check(av_frame_get_buffer(picture, 0), "cannot allocate a picture");
}

void VideoFile::State::openAudio()
{
    audio = openEncoder(settings.audioEncoder, "AAC sound", audioStream);
    audio->sample_fmt = AV_SAMPLE_FMT_FLTP;
    audio->sample_rate = int(SampleRate);
    audio->bit_rate = AudioBitRate;
    audio->time_base = AVRational{1, int(SampleRate)};
    const AVChannelLayout stereo = AV_CHANNEL_LAYOUT_STEREO;
    check(av_channel_layout_copy(&audio->ch_layout, &stereo), "cannot set the channel layout");
    check(avcodec_open2(audio, nullptr, nullptr), "cannot open the " + settings.audioEncoder + " encoder");
    check(avcodec_parameters_from_context(audioStream->codecpar, audio), "cannot set up the sound stream");
    audioStream->time_base = audio->time_base;

    sound = av_frame_alloc();
    if (!sound)
        throw fileError(settings.path, "out of memory");
    sound->format = audio->sample_fmt;
    sound->sample_rate = audio->sample_rate;
    // The encoder sets frame_size while opening, so the buffer is allocated afterwards. It is the
    // most sample frames encodeSound may put in at once.
    sound->nb_samples = audio->frame_size;
    check(av_channel_layout_copy(&sound->ch_layout, &audio->ch_layout), "cannot set the channel layout");
    check(av_frame_get_buffer(sound, 0), "cannot allocate a sound frame");
}

void VideoFile::State::open()
{
    // The libraries' own chatter (x264's statistics, say) stays off the
    // terminal; failures are reported as our one-line errors.
    av_log_set_level(AV_LOG_FATAL);
    check(avformat_alloc_output_context2(&format, nullptr, nullptr, settings.path.c_str()),
          "cannot choose a container");
    format->flags |= AVFMT_FLAG_BITEXACT; // no version strings, no random ids
    packet = av_packet_alloc();
    if (!packet)
        throw fileError(settings.path, "out of memory");
    openVideo();
    openAudio();
    const int opened = avio_open(&format->pb, settings.path.c_str(), AVIO_FLAG_WRITE);
    if (opened < 0)
        fail("cannot create the file", opened);
    // MP4 states its tracks' lengths in the movie's time units, milliseconds
    // unless told otherwise, which would cut the sound to a whole
    // millisecond; in samples it ends exactly where the capture ends.
    AVDictionary* muxing = nullptr;
    if (std::strcmp(format->oformat->name, "mp4") == 0)
        av_dict_set(&muxing, "movie_timescale", std::to_string(SampleRate).c_str(), 0);
    const int written = avformat_write_header(format, &muxing);
    // Freed before the check, so that a failed header does not leak the options the muxer left in
    // it.
    av_dict_free(&muxing);
    check(written, "cannot write the header");
    headerWritten = true;
}

// Sends one frame, then writes out every packet the encoder has ready, which may be none or
// several. A null frame starts the drain, after which the encoder gives up what it held back. The
// time spent, muxing included, goes to the total of the codec in use.
void VideoFile::State::encode(AVCodecContext* codec, AVStream* stream, AVFrame* frame)
{
    const auto began = std::chrono::steady_clock::now();
    check(avcodec_send_frame(codec, frame), "cannot encode");
    for (;;) {
        const int received = avcodec_receive_packet(codec, packet);
        // EAGAIN means the encoder wants more input before it gives another packet; EOF means it
        // is fully drained. Neither is an error.
        if (received == AVERROR(EAGAIN) || received == AVERROR_EOF)
            break;
        check(received, "cannot encode");
        // Set before the rescale, in codec ticks: at 25 fps with a stream time base of 1/12800, 1
        // becomes 512.
        if (codec == video)
            packet->duration = 1; // every picture lasts one frame
        av_packet_rescale_ts(packet, codec->time_base, stream->time_base);
        packet->stream_index = stream->index;
        // The muxer takes over the packet's data and leaves the packet blank, so the same one
        // serves the next round. It may hold packets back to order sound and pictures by time.
        check(av_interleaved_write_frame(format, packet), "cannot write");
    }
    (codec == video ? pictureSeconds : soundSeconds) +=
        std::chrono::duration<double>(std::chrono::steady_clock::now() - began).count();

}

void VideoFile::State::encodeSound(size_t count)
{
    // The encoder may still refer to the previous frame's data; this gives the frame its own
    // buffer in that case.
    check(av_frame_make_writable(sound), "cannot allocate a sound frame");
    auto* left = reinterpret_cast<float*>(sound->data[0]);
    auto* right = reinterpret_cast<float*>(sound->data[1]);
    for (size_t i = 0; i < count; ++i) {
        left[i] = float(pendingSound[2 * i]) / 32768.0f;
        right[i] = float(pendingSound[2 * i + 1]) / 32768.0f;
    }
    sound->nb_samples = int(count);
    // The timestamp is the number of sample frames sent before this one, matching the 1/SampleRate
    // time base.
    sound->pts = samples;
    samples += int64_t(count);
    pendingSound.erase(pendingSound.begin(), pendingSound.begin() + ptrdiff_t(2 * count));
    encode(audio, audioStream, sound);
}

void VideoFile::State::close()
{
    // Set first, so that if a step below throws, the destructor does not write a second trailer.
    finished = true;
    if (!pendingSound.empty()) {
        // The encoder takes a short last frame; otherwise pad with silence.
        const size_t left = pendingSound.size() / 2;
        if (!(audio->codec->capabilities & AV_CODEC_CAP_SMALL_LAST_FRAME))
            pendingSound.resize(size_t(audio->frame_size) * 2, 0);
        // With 300 sample frames left and a frame size of 1024, padding makes this 1024; an
        // encoder that takes short frames gets 300.
        encodeSound(std::max(left, pendingSound.size() / 2));
    }
    // Both encoders can hold frames back, so they are drained before the trailer closes the stream
    // of packets.
    encode(video, videoStream, nullptr);
    encode(audio, audioStream, nullptr);
    check(av_write_trailer(format), "cannot finish the file");
    // Buffered bytes may reach the disk just now, so the result is checked too. The call also
    // nulls pb, which keeps the destructor from closing it again.
    const int closed = avio_closep(&format->pb);
    check(closed, "cannot finish writing");
}

// The trailer goes through pb, so it precedes the close. Results are ignored, as a destructor
// should not throw, and the free calls accept null after a partial open.
VideoFile::State::~State()
{
    if (headerWritten && !finished) {
        // An error elsewhere ended the capture: finish what was written so
        // it plays, if the file still takes it.
        finished = true;
        av_write_trailer(format);
    }
    if (format && format->pb)
        avio_closep(&format->pb);
    av_frame_free(&picture);
    av_frame_free(&sound);
    av_packet_free(&packet);
    avcodec_free_context(&video);
    avcodec_free_context(&audio);
    avformat_free_context(format);
}

VideoFile::VideoFile(const VideoSettings& settings) : state_(std::make_unique<State>())
{
    state_->settings = settings;
    state_->open();
}

VideoFile::~VideoFile() = default;

// Rows may be padded, so the caller must step by the returned pitches, not by the width. The
// pointers are for filling this one picture: the next call may move the frame to a new buffer if
// the encoder still uses the old one.
YuvPlanes VideoFile::nextPicture()
{
    AVFrame* p = state_->picture;
    state_->check(av_frame_make_writable(p), "cannot allocate a picture");
    return YuvPlanes{p->data[0], p->data[1], p->data[2], p->linesize[0], p->linesize[1], p->linesize[2]};
}

void VideoFile::submitPicture()
{
    // Frames are numbered from 0 in order of submission, so a picture's time depends on its place
    // alone.
    state_->picture->pts = state_->frames++;
    state_->encode(state_->video, state_->videoStream, state_->picture);
}

void VideoFile::addSound(const int16_t* samples, size_t frames)
{
    State& s = *state_;
    s.pendingSound.insert(s.pendingSound.end(), samples, samples + 2 * frames);
    const size_t frameSize = size_t(s.audio->frame_size);
    // Starting empty with a frame size of 1024, 2500 sample frames give two encoded frames and
    // leave 452 pending for later calls or close().
    while (s.pendingSound.size() / 2 >= frameSize)
        s.encodeSound(frameSize);
}

void VideoFile::finish()
{
    if (!state_->finished)
        state_->close();
}

const std::string& VideoFile::path() const
{
    return state_->settings.path;
}

double VideoFile::pictureEncodingSeconds() const
{
    return state_->pictureSeconds;
}

double VideoFile::soundEncodingSeconds() const
{
    return state_->soundSeconds;
}

} // namespace Morvu::capture
