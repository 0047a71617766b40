/*
 * Runs the capture program inside the test process and turns what it wrote into plain structs that
 * the tests can compare. Arguments go through parseOptions into runOptions, which holds the data
 * folder as the working place for the length of the run and returns the status with both text
 * streams. The readers then take file paths, not the run's result, so they check the files on
 * their own. A file that can't be read shows in the returned value: an empty optional, a mostly
 * zero WavData, or a VideoInfo that isn't opened.
 */
#include "tests/capture/CaptureFiles.h"

extern "C" {
#include <libavformat/avformat.h>
}
#include <png.h>

#include <algorithm>
#include <atomic>
#include <sstream>

namespace Morvu::capture::test {

TempFolder::TempFolder()
{
    // Numbers each folder within the process, so two that are alive at once get different paths.
    static std::atomic<int> count{0};
    path_ = Morvu::test::freshFolder("ulvane-capture-test-" + std::to_string(count++));
}

TempFolder::~TempFolder()
{
    // The overload with an error code reports a failed removal instead of throwing, as an
    // exception leaving a destructor would end the test program.
    std::error_code ignored;
    fs::remove_all(path_, ignored);
}

int64_t RunResult::musicStartFrame() const
{
    const std::string marker = "the music starts at frame ";
    const size_t at = err.find(marker);
    // stoll stops at the first character after the digits, so the rest of the text does no harm.
    return at == std::string::npos ? -1 : std::stoll(err.substr(at + marker.size()));
}

RunResult runOptions(const CaptureOptions& options, const CaptureWatch& watch, const fs::path& data)
{
    // Needs a name: an unnamed temporary would be gone before runCapture starts.
    Morvu::test::InFolder folder(data.empty() ? Morvu::test::dataFolder() : data);
    std::ostringstream out, err;
    RunResult result;
    result.status = runCapture(options, out, err, false, watch);
    result.out = out.str();
    result.err = err.str();
    return result;
}

RunResult runProgram(const std::vector<std::string>& args, const CaptureWatch& watch, const fs::path& data)
{
    CaptureOptions options;
    try {
        options = parseOptions(args);
    } catch (const UsageError& e) {
        return RunResult{ExitUsage, "", std::string(e.what()) + "\n"};
    }
    return runOptions(options, watch, data);
}

bool PngPicture::uniform(uint8_t r, uint8_t g, uint8_t b) const
{
    // A picture without pixels counts as uniform, so a caller must know that it has some.
    for (size_t i = 0; i < rgb.size(); i += 3)
        if (rgb[i] != r || rgb[i + 1] != g || rgb[i + 2] != b)
            return false;
    return true;
}

std::optional<PngPicture> readPng(const std::string& path)
{
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&image, path.c_str()))
        return std::nullopt;
    // Must come after the header is read, which sets the file's own format, and before
    // PNG_IMAGE_SIZE, which depends on it: 640 x 480 in RGB takes 921,600 bytes.
    image.format = PNG_FORMAT_RGB;
    PngPicture picture;
    picture.width = int32_t(image.width);
    picture.height = int32_t(image.height);
    picture.rgb.resize(PNG_IMAGE_SIZE(image));
    if (!png_image_finish_read(&image, nullptr, picture.rgb.data(), 0, nullptr)) {
        png_image_free(&image);
        return std::nullopt;
    }
    return picture;
}

WavData readWav(const std::string& path)
{
    const std::vector<uint8_t> bytes = fileBytes(path);
    WavData wav;
    wav.fileBytes = bytes.size();
    // A shorter file can't hold the header read below. Its zero dataBytes then makes consistent()
    // false.
    if (bytes.size() < 44)
        return wav;
    auto u16 = [&](size_t at) { return uint32_t(bytes[at] | bytes[at + 1] << 8); };
    // u16 widens to 32 unsigned bits first, so the shift by 16 can't run into a sign bit.
    auto u32 = [&](size_t at) { return u16(at) | u16(at + 2) << 16; };
    wav.riffSize = u32(4);
    wav.channels = int32_t(u16(22));
    wav.sampleRate = int32_t(u32(24));
    wav.bits = int32_t(u16(34));
    wav.dataBytes = u32(40);
    // The smaller of the header's claim and the real bytes: a claim of 1000 in a file of 544 gives
    // 250 samples, not a read past the end.
    const size_t available = std::min<size_t>(wav.dataBytes, bytes.size() - 44) / 2;
    for (size_t i = 0; i < available; ++i)
        wav.samples.push_back(int16_t(u16(44 + 2 * i)));
    return wav;
}

VideoInfo probeVideo(const std::string& path)
{
    VideoInfo info;
    AVFormatContext* format = nullptr;
    if (avformat_open_input(&format, path.c_str(), nullptr, nullptr) < 0)
        return info;
    if (avformat_find_stream_info(format, nullptr) < 0) {
        avformat_close_input(&format);
        return info;
    }
    info.opened = true;
    // Starting values the wrong way round: without a timed audio packet the end stays below the
    // start, and the span keeps its 0.
    int64_t audioFirst = INT64_MAX, audioEnd = INT64_MIN;
    for (unsigned i = 0; i < format->nb_streams; ++i) {
        const AVStream* s = format->streams[i];
        const char* name = avcodec_get_name(s->codecpar->codec_id);
        if (s->codecpar->codec_type == AVMEDIA_TYPE_VIDEO) {
            info.videoCodec = name;
            info.width = s->codecpar->width;
            info.height = s->codecpar->height;
            if (s->duration != AV_NOPTS_VALUE)
                info.videoSeconds = double(s->duration) * av_q2d(s->time_base);
        } else if (s->codecpar->codec_type == AVMEDIA_TYPE_AUDIO) {
            info.audioCodec = name;
            if (s->duration != AV_NOPTS_VALUE)
                info.audioSamples = av_rescale_q(s->duration, s->time_base, AVRational{1, s->codecpar->sample_rate});
        }
    }
    AVPacket* packet = av_packet_alloc();
    while (av_read_frame(format, packet) >= 0) {
        const AVStream* s = format->streams[packet->stream_index];
        if (s->codecpar->codec_type == AVMEDIA_TYPE_VIDEO) {
            ++info.videoPackets;
        } else if (s->codecpar->codec_type == AVMEDIA_TYPE_AUDIO && packet->pts != AV_NOPTS_VALUE) {
            const AVRational perSample{1, s->codecpar->sample_rate};
            // Smallest start and largest end, so the order of the packets doesn't matter.
            audioFirst = std::min(audioFirst, av_rescale_q(packet->pts, s->time_base, perSample));
            audioEnd = std::max(audioEnd, av_rescale_q(packet->pts + packet->duration, s->time_base, perSample));
        }
        av_packet_unref(packet);
    }
    av_packet_free(&packet);
    avformat_close_input(&format);
    if (audioEnd > audioFirst)
        info.audioSpanSamples = audioEnd - audioFirst;
    return info;
}

std::vector<std::string> framesIn(const std::string& dir)
{
    std::vector<std::string> names;
    // With an error code a missing folder gives an empty loop instead of an exception.
    std::error_code missing;
    for (const auto& entry : fs::directory_iterator(dir, missing))
        if (entry.path().extension() == ".png")
            names.push_back(entry.path().filename().string());
    // Folder iteration has no fixed order. The zero-padded frame names sort by number.
    std::sort(names.begin(), names.end());
    return names;
}

} // namespace Morvu::capture::test
