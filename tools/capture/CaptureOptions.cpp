/*
 * Turns the command line into a checked CaptureOptions, and writes the help text and times for
 * display. One option table drives both directions: parseOptions looks each argument up in it and
 * runs the entry's action, while optionSummaries hands the same entries to the help. The small
 * parsers answer malformed text with nullopt, and their callers add the option or file concerned
 * and throw a UsageError through fail. Rules that span several options wait until the arguments
 * have been applied, and the key file is read after those. Output paths stay as typed until
 * resolveOutputPaths is called on the result.
 */
#include "tools/capture/CaptureOptions.h"

#include "platform/Keys.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <functional>
#include <set>

namespace Morvu::capture {
namespace {

namespace Key = platform::VirtualKey;

// Being noreturn lets callers dereference an optional straight after testing it, with no else
// branch. The program name and the pointer to --help are added here, so messages passed in should
// hold neither.
[[noreturn]] void fail(const std::string& message)
{
    throw UsageError("ulvane-capture: " + message + " (see --help)");
}

// False for empty text, so a missing part such as the minutes in ":05" is refused rather than read
// as zero. Signs, blanks and decimal points fail too. The unsigned char parameter matters:
// std::isdigit is undefined for negative char values.
bool allDigits(const std::string& s)
{
    return !s.empty() && std::all_of(s.begin(), s.end(), [](unsigned char c) { return std::isdigit(c) != 0; });
}

// A whole number from `min` to `max`; nullopt for anything else.
std::optional<int64_t> number(const std::string& s, int64_t min, int64_t max)
{
    // Twelve digits fit easily in 64 bits, so std::stoll below can neither overflow nor throw. The
    // limit counts leading zeros as well.
    if (!allDigits(s) || s.size() > 12)
        return std::nullopt;
    const int64_t v = std::stoll(s);
    if (v < min || v > max)
        return std::nullopt;
    return v;
}

std::string lower(std::string s)
{
    std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return char(std::tolower(c)); });
    return s;
}

bool endsWith(const std::string& s, const std::string& tail)
{
    return s.size() >= tail.size() && s.compare(s.size() - tail.size(), tail.size(), tail) == 0;
}

// Reads either plain milliseconds ("1500") or minutes and seconds ("1:05.5"); the colon decides
// which. Without one a fraction is refused, so "1.5" is no time.
std::optional<int64_t> timeOf(const std::string& text)
{
    const size_t colon = text.find(':');
    if (colon == std::string::npos)
        return number(text, 0, 1'000'000'000);
    const std::optional<int64_t> minutes = number(text.substr(0, colon), 0, 100'000);
    std::string seconds = text.substr(colon + 1), fraction;
    // The fraction is cut off before the seconds are checked, since those must be exactly two
    // digits from 00 to 59: "1:05" passes, "1:5" and "1:60" do not. A dot needs one to three
    // digits after it.
    if (const size_t dot = seconds.find('.'); dot != std::string::npos) {
        fraction = seconds.substr(dot + 1);
        seconds.resize(dot);
        if (fraction.empty() || fraction.size() > 3 || !allDigits(fraction))
            return std::nullopt;
    }
    const std::optional<int64_t> secs = seconds.size() == 2 ? number(seconds, 0, 59) : std::nullopt;
    if (!minutes || !secs)
        return std::nullopt;
    // Padding on the right gives the digits their decimal place, and turns an absent fraction into
    // "000", which std::stoll needs. "1:05.5" becomes (1 * 60 + 5) * 1000 + 500 = 65500 ms.
    fraction.resize(3, '0'); // ".5" is 500 ms
    return (*minutes * 60 + *secs) * 1000 + std::stoll(fraction);
}

// Key names match in any letter case because the table is in lower case and the input is lowered.
// Anything else must be a code from 1 to 255.
std::optional<int32_t> keyCodeOf(const std::string& name)
{
    static const std::pair<const char*, int32_t> names[] = {
        {"escape", Key::Escape}, {"space", Key::Space}, {"left", Key::Left},
        {"right", Key::Right},   {"up", Key::Up},       {"down", Key::Down},
    };
    for (const auto& [n, code] : names)
        if (lower(name) == n)
            return code;
    if (const std::optional<int64_t> code = number(name, 1, 255))
        return int32_t(*code);
    return std::nullopt;
}

// A whole-number option within [min, max]; otherwise the command line fails.
int32_t wholeOption(const std::string& name, const std::string& value, int32_t min, int32_t max)
{
    const std::optional<int64_t> n = number(value, min, max);
    if (!n)
        fail("--" + name + ": expected a whole number from " + std::to_string(min) + " to " + std::to_string(max) +
             ", got '" + value + "'");
    // The bounds came in as int32_t, so the narrowing loses nothing.
    return int32_t(*n);
}

int64_t timeOption(const std::string& name, const std::string& value)
{
    const std::optional<int64_t> ms = timeOf(value);
    if (!ms)
        fail("--" + name + ": expected a time in milliseconds or as m:ss.mmm, got '" + value + "'");
    return *ms;
}

// One option: its name, the value's name in the help (empty: no value), the
// help line, and what it does to the options.
struct OptionEntry {
    const char* name;
    const char* value;
    const char* help;
    // Runs once the option is recognised, with an empty string if it takes no value. It may end
    // the parse by throwing through fail, and sees only the options applied so far, so checks
    // against other options belong in checkCombination.
    std::function<void(CaptureOptions& o, const std::string& value)> apply;
};

// Built on the first call and shared afterwards. A new entry is accepted by parseOptions and
// passed to the help without further changes, and the entries' order here is the order of the
// summaries.
const std::vector<OptionEntry>& optionTable()
{
    static const std::vector<OptionEntry> table = {
        {"fps", "N[/D]", "frames a second, N or the fraction N/D (default 60; 60000/1001 works)",
         [](CaptureOptions& o, const std::string& v) { o.fps = parseFrameRate(v); }},
        {"video", "FILE", "encode to FILE (.mp4 or .mkv): H.264 with the music as AAC",
         [](CaptureOptions& o, const std::string& v) {
             // Only the comparison is in lower case, so "Clip.MP4" is accepted and the name is
             // stored as typed.
             if (!endsWith(lower(v), ".mp4") && !endsWith(lower(v), ".mkv"))
                 fail("--video: the file name must end in .mp4 or .mkv: '" + v + "'");
             o.video = v;
         }},
        {"frames", "DIR", "write every frame as DIR/frame_NNNNNN.png (N: the frame number)",
         [](CaptureOptions& o, const std::string& v) { o.framesDir = v; }},
        {"wav", "FILE", "write the music as a 44.1 kHz 16-bit stereo WAV file",
         [](CaptureOptions& o, const std::string& v) { o.wav = v; }},
        {"start", "T", "write only frames from T on (ms or m:ss.mmm; default 0)",
         [](CaptureOptions& o, const std::string& v) { o.start = timeOption("start", v); }},
        {"end", "T", "stop before the frame at T (default: when the intro ends)",
         [](CaptureOptions& o, const std::string& v) { o.end = timeOption("end", v); }},
        {"frame", "T", "write only the frame on screen at T, to the file given by --out",
         [](CaptureOptions& o, const std::string& v) { o.frame = timeOption("frame", v); }},
        {"out", "FILE.png", "the PNG file of --frame",
         [](CaptureOptions& o, const std::string& v) {
             if (!endsWith(lower(v), ".png"))
                 fail("--out: the file name must end in .png: '" + v + "'");
             o.frameOut = v;
         }},
        {"scale", "K", "picture size factor, nearest neighbour, 1 to 8 (default 2: 1280 x 960)",
         [](CaptureOptions& o, const std::string& v) { o.scale = wholeOption("scale", v, 1, 8); }},
        {"crf", "Q", "H.264 quality, 0 (lossless) to 51 (default 18)",
         [](CaptureOptions& o, const std::string& v) { o.crf = wholeOption("crf", v, 0, 51); }},
        {"preset", "NAME",
         "H.264 speed against size: ultrafast, superfast, veryfast, faster, fast, medium,\n"
         "slow, slower, veryslow (default veryfast)",
         [](CaptureOptions& o, const std::string& v) {
             static const char* presets[] = {"ultrafast", "superfast", "veryfast", "faster", "fast",
                                             "medium",    "slow",      "slower",   "veryslow"};
             // Unlike key names, presets must match exactly, in lower case.
             if (std::find(std::begin(presets), std::end(presets), v) == std::end(presets))
                 fail("--preset: unknown preset '" + v + "'");
             o.preset = v;
         }},
        {"keys", "\"T:KEY,...\"",
         "timed key presses instead of the default tour; KEY: Escape, Space, Left, Right,\n"
         "Up, Down or a key code; a gallery still waiting 3 s after the last key gets Escape",
         [](CaptureOptions& o, const std::string& v) { o.keys = parseKeys(v); }},
        {"keys-file", "FILE",
         "the key presses of --keys read from FILE, one or more a line (blank lines and\n"
         "lines starting with # are passed over); for scripts too long for a command line",
         [](CaptureOptions& o, const std::string& v) { o.keysFile = v; }},
        {"bench", "", "write nothing; print frame times per section, loading time and peak memory",
         [](CaptureOptions& o, const std::string&) { o.bench = true; }},
        {"json", "", "with --bench: print the figures as JSON",
         [](CaptureOptions& o, const std::string&) { o.json = true; }},
        {"pace", "",
         "with --bench: start each frame on the next tick of a real-time grid at --fps, as\n"
         "on a screen, rather than straight after the last one (from --start on, if given)",
         [](CaptureOptions& o, const std::string&) { o.pace = true; }},
        {"quiet", "", "no progress line",
         [](CaptureOptions& o, const std::string&) { o.quiet = true; }},
        {"help", "", "print this help",
         [](CaptureOptions& o, const std::string&) { o.help = true; }},
        {"version", "", "print the version",
         [](CaptureOptions& o, const std::string&) { o.version = true; }},
    };
    return table;
}

// Expects the options to be complete, since the arguments may come in any order. The first broken
// rule is the one reported.
void checkCombination(const CaptureOptions& o)
{
    // Asking for help or the version needs no job to do, so it must get past the "nothing to do"
    // rule below.
    if (o.help || o.version)
        return;
    // True when exactly one of the two is given; both or neither pass.
    if (o.frame.has_value() != !o.frameOut.empty())
        fail("--frame and --out go together");
    if (o.frame && (o.start || o.end || !o.video.empty() || !o.framesDir.empty() || !o.wav.empty()))
        fail("--frame writes one picture: it takes no --start, --end, --video, --frames or --wav");
    if (o.json && !o.bench)
        fail("--json goes with --bench");
    if (o.pace && !o.bench)
        fail("--pace goes with --bench");
    if (o.bench && o.writesFiles())
        fail("--bench writes nothing: it takes no --video, --frames, --wav or --frame");
    if (!o.bench && !o.writesFiles())
        fail("nothing to do: give --video, --frames, --wav, --frame with --out, or --bench");
    // A missing --start counts as 0, so "--end 0" is refused even on its own. This comes before
    // the frame check to give the plainer message.
    if (o.end && *o.end <= o.start.value_or(0))
        fail(o.start ? "--end must be later than --start" : "--end must be later than 0, where the intro starts");
    // Between two frames' starts the range would hold none.
    const FrameClock clock(o.fps);
    // Compares frame numbers rather than times. At 60 frames a second, about 16.7 ms apart,
    // --start 2 and --end 10 both lead to frame 1, leaving nothing to write although the end is
    // later.
    if (o.end && clock.firstFrameFrom(*o.end) <= clock.firstFrameFrom(o.start.value_or(0)))
        fail("no frame starts from --start to before --end at --fps " + std::to_string(o.fps.num) +
             (o.fps.den == 1 ? "" : "/" + std::to_string(o.fps.den)));
    // This has to run before the key file is read: parseOptions stores the file's presses in the
    // same keys field, after which the two sources could not be told apart.
    if (o.keys && !o.keysFile.empty())
        fail("--keys and --keys-file: give one key script");
}

// Dropping "\r" lets key files with Windows line ends parse. Once a first character to keep is
// found, the search from the back must find one too, so the length is at least 1.
std::string trimmed(const std::string& s)
{
    const size_t begin = s.find_first_not_of(" \t\r");
    if (begin == std::string::npos)
        return {};
    return s.substr(begin, s.find_last_not_of(" \t\r") + 1 - begin);
}

// "T:KEY,..." appended to `keys`; a mistake is reported after `where`.
void parseKeyList(const std::string& text, const std::string& where, std::vector<TimedKey>& keys)
{
    size_t begin = 0;
    // The <= makes an empty last item count: in "1000:Up," the comma is at 7, begin becomes 8, the
    // text's size, and the empty item is reported. Without a further comma, begin moves past the
    // size and the loop ends.
    while (begin <= text.size()) {
        const size_t comma = std::min(text.find(',', begin), text.size());
        const std::string item = trimmed(text.substr(begin, comma - begin));
        // The last colon parts time from key, because the time may hold one itself: "1:05.5:Left"
        // gives "1:05.5" and "Left". Blanks are trimmed around the whole item only, so "1000: Up"
        // is an unknown key.
        const size_t colon = item.rfind(':');
        if (colon == std::string::npos)
            fail(where + ": expected T:KEY, got '" + item + "'");
        const std::optional<int64_t> at = timeOf(item.substr(0, colon));
        const std::optional<int32_t> code = keyCodeOf(item.substr(colon + 1));
        if (!at)
            fail(where + ": bad time in '" + item + "'");
        if (!code)
            fail(where + ": unknown key in '" + item + "' (Escape, Space, Left, Right, Up, Down or a code 1-255)");
        // Presses are kept in the order written; nothing here sorts them or drops duplicates.
        keys.push_back(TimedKey{TimedKey::Clock::Intro, *at, *code});
        begin = comma + 1;
    }
}

// The script of --keys-file; a relative name is taken from `folder`.
std::vector<TimedKey> readKeysFile(const std::string& name, const std::filesystem::path& folder)
{
    const std::filesystem::path path = folder.empty() ? std::filesystem::path(name) : folder / name;
    std::ifstream in(path);
    if (!in)
        fail("--keys-file: cannot read '" + name + "': " + std::strerror(errno));
    std::vector<TimedKey> keys;
    int lineNumber = 0;
    for (std::string line; std::getline(in, line);) {
        // Counted before blank and comment lines are passed over, so the number in a message
        // matches the line in the file.
        ++lineNumber;
        line = trimmed(line);
        // The line is already trimmed, so an indented # starts a comment too. A # after a key
        // press does not: it becomes part of the key's name and fails.
        if (!line.empty() && line[0] != '#')
            parseKeyList(line, "--keys-file: " + name + ":" + std::to_string(lineNumber), keys);
    }
    // std::getline ends the loop on a read error just as at the end of the file; this tells them
    // apart, so a half-read script is not played.
    if (in.bad())
        fail("--keys-file: cannot read '" + name + "': " + std::strerror(errno));
    if (keys.empty())
        fail("--keys-file: '" + name + "' holds no key presses");
    return keys;
}

} // namespace

int64_t parseTime(const std::string& text)
{
    const std::optional<int64_t> ms = timeOf(text);
    if (!ms)
        fail("expected a time in milliseconds or as m:ss.mmm, got '" + text + "'");
    return *ms;
}

FrameRate parseFrameRate(const std::string& text)
{
    const size_t slash = text.find('/');
    const std::optional<int64_t> num = number(text.substr(0, slash), 1, 1'000'000);
    // A plain N gets the denominator 1. The limit below is tested by multiplying, which keeps it
    // exact: 60000/1001 passes as 60000 <= 1001000. The fraction is stored as given, not reduced.
    const std::optional<int64_t> den = slash == std::string::npos ? 1 : number(text.substr(slash + 1), 1, 1'000'000);
    // Above 1000 frames a second the intro's millisecond clock would repeat frames.
    if (!num || !den || *num > 1000 * *den)
        fail("--fps: expected N or N/D, whole numbers, from 1/1000000 to 1000 frames a second, got '" + text + "'");
    return FrameRate{*num, *den};
}

std::vector<TimedKey> parseKeys(const std::string& text)
{
    std::vector<TimedKey> keys;
    parseKeyList(text, "--keys", keys);
    return keys;
}

// Accepts "--name=value" and "--name value". A bare "--", a single-dash option and a loose word
// are refused.
CaptureOptions parseOptions(const std::vector<std::string>& args, const std::filesystem::path& callerFolder)
{
    CaptureOptions options;
    std::set<std::string> given; // options with a value: a second one would replace the first
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        if (arg.rfind("--", 0) != 0 || arg.size() == 2)
            fail("unexpected argument '" + arg + "'");
        // The first equals sign splits, so a value may contain more of them: "--wav=a=b.wav" names
        // the file "a=b.wav". The name starts after the two dashes, hence the count equals - 2.
        const size_t equals = arg.find('=');
        const std::string name = arg.substr(2, equals == std::string::npos ? std::string::npos : equals - 2);
        const auto entry = std::find_if(optionTable().begin(), optionTable().end(),
                                       [&](const OptionEntry& s) { return name == s.name; });
        if (entry == optionTable().end())
            fail("unknown option '--" + name + "'");
        const bool takesValue = *entry->value != '\0';
        // Only options with a value are recorded, so repeating a flag such as --quiet is harmless.
        if (takesValue && !given.insert(name).second)
            fail("--" + name + " is given twice");
        std::string value;
        if (equals != std::string::npos) {
            if (!takesValue)
                fail("--" + name + " takes no value");
            value = arg.substr(equals + 1);
        } else if (takesValue) {
            if (i + 1 >= args.size())
                fail("--" + name + " needs a value (" + entry->value + ")");
            // Advances the loop's own index, so the value is not read again as an option. It is
            // taken as it stands, even if it begins with dashes.
            value = args[++i];
        }
        entry->apply(options, value);
    }
    checkCombination(options);
    // Left until the combination has passed, so a faulty command line is reported before the file
    // is opened. A request for help does not touch the file.
    if (!options.help && !options.keysFile.empty())
        options.keys = readKeysFile(options.keysFile, callerFolder);
    return options;
}

// Empty paths must stay empty, since that is how an option not given is recognised; joining one to
// the folder would make it look set. The key file is absent because readKeysFile applies the
// folder itself.
void resolveOutputPaths(CaptureOptions& options, const std::filesystem::path& folder)
{
    for (std::string* path : {&options.video, &options.framesDir, &options.wav, &options.frameOut})
        if (!path->empty() && std::filesystem::path(*path).is_relative())
            *path = (folder / *path).string();
}

std::string helpText()
{
    std::string text =
        "Usage: ulvane-capture [options]\n"
        "Runs the intro offscreen on a virtual clock, frame-exactly, and writes it as a video, PNG frames\n"
        "and/or a WAV file, or measures its frame times. Times are on the capture's clock, from the\n"
        "intro's first frame (at 0). Without --keys a default tour plays: the gallery shows every photo\n"
        "for 3 s, scrolls the longest caption to its end and back, then Escape; the closing page plays\n"
        "out and the capture ends with the intro. Ctrl+C ends a capture cleanly (exit status 130).\n\n"
        "Options:\n";
    text += optionHelpLines(optionSummaries());
    text += "\nExit status: 0 done, 1 an error (a message names the file and the cause), 2 a bad command\n"
            "line, 130 interrupted.\n";
    return text;
}

// Passes on the table's texts without the actions, which stay private to this code.
std::vector<OptionSummary> optionSummaries()
{
    std::vector<OptionSummary> summaries;
    for (const OptionEntry& s : optionTable())
        summaries.push_back({s.name, s.value, s.help});
    return summaries;
}

std::string formatTime(double ms)
{
    // The magnitude rounded to whole milliseconds, then the sign in front
    // (-0:00.016), so no field of a negative time turns negative itself.
    // Beyond the range of a long long (or not a number) it saturates.
    const double rounded = std::round(std::fabs(ms));
    // The bound lies just under the largest long long, about 9.22e18, as converting a larger
    // double would be undefined. Not-a-number fails the comparison and takes the same branch.
    const long long whole = rounded < 9.0e18 ? static_cast<long long>(rounded) : LLONG_MAX;
    char text[48];
    // Minutes are not folded into hours: 65500 gives "1:05.500" and 4500000 gives "75:00.000". The
    // sign depends on the rounded value, so -0.3 prints as "0:00.000".
    std::snprintf(text, sizeof text, "%s%lld:%02lld.%03lld", ms < 0 && whole > 0 ? "-" : "", whole / 60000,
                  whole / 1000 % 60, whole % 1000);
    return text;
}

} // namespace Morvu::capture
