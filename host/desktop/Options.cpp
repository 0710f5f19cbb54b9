#include "host/desktop/Options.h"

#include <charconv>
#include <cmath>
#include <cstdlib>
#include <filesystem>

namespace {

// Accepts a text only when strtod uses it up to its last character, so "1.5" passes and "1.5s"
// does not. The finite test turns away "inf" and "nan", which strtod reads as numbers, and values
// too large for a double, such as "1e999". The value may be overwritten even when the result is
// false.
bool parseNumber(const std::string& text, double& value) {
    if (text.empty()) return false;
    char* end = nullptr;
    value = std::strtod(text.c_str(), &end);
    return end == text.c_str() + text.size() && std::isfinite(value);
}

// The range test may only run after parseNumber has set the value, so the order of the two
// conditions matters.
bool parseTime(const std::string& text, double& value) { return parseNumber(text, value) && value >= 0; }

// from_chars takes no leading blank or plus sign, reports a number out of range for T through ec,
// and refuses a minus sign when T is unsigned. With a 32-bit unsigned T, 4294967295 passes and
// 4294967296 fails. The ptr test refuses left-over text, as in "12a".
template <class T>
bool parseInteger(const std::string& text, T& value) {
    const char* first = text.data();
    const char* last = first + text.size();
    auto [ptr, ec] = std::from_chars(first, last, value);
    return !text.empty() && ec == std::errc() && ptr == last;
}

// Splits at the first x: "768x1024" gives 768 and 1024, while "768x1024x2" fails because "1024x2"
// is not an integer. Zero and negative sides are refused, and size is written only on success.
bool parseSize(const std::string& text, ve::Size& size) {
    const auto x = text.find('x');
    if (x == std::string::npos) return false;
    int w = 0, h = 0;
    if (!parseInteger(text.substr(0, x), w) || !parseInteger(text.substr(x + 1), h)) return false;
    if (w <= 0 || h <= 0) return false;
    size = ve::Size(float(w), float(h));
    return true;
}

// Splits at the first colon, so the path may hold more of them: "1.5:a:b.json" is time 1.5 and
// path "a:b.json". The path is stored before the time is checked, so a caller must drop the record
// on false, as parseOptions does with its local one.
bool parseTimedFile(const std::string& text, TimedFile& file) {
    const auto colon = text.find(':');
    if (colon == std::string::npos) return false;
    file.path = text.substr(colon + 1);
    return parseTime(text.substr(0, colon), file.time) && !file.path.empty();
}

} // namespace

bool parseOptions(const std::vector<std::string>& args, Options& options, std::string& error) {
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& option = args[i];
        if (option == "--help" || option == "-h") {
            options.help = true;
            continue;
        }
        if (option == "--headless") {
            options.headless = true;
            continue;
        }
        if (option == "--verbose") {
            options.verbose = true;
            continue;
        }
        if (option == "--frame-pace") {
            options.framePace = true;
            continue;
        }
        if (option == "--frame-cpu") {
            options.frameCpu = true;
            continue;
        }
        if (option.rfind("--", 0) != 0) {
            error = "unexpected argument '" + option + "'";
            return false;
        }
        static const char* const withValue[] = {"--size", "--assets", "--seconds", "--script", "--trace",
                                                "--dump", "--screenshot", "--seed", "--preview", "--settings",
                                                "--frame-times", "--pictures"};
        bool known = false;
        for (const char* name : withValue) known = known || option == name;
        if (!known) {
            error = "unknown option '" + option + "'";
            return false;
        }
        if (i + 1 >= args.size()) {
            error = option + " needs a value";
            return false;
        }
        const std::string& value = args[++i];
        auto bad = [&](const char* form) {
            error = option + " '" + value + "': expected " + form;
            return false;
        };
        if (option == "--size") {
            ve::Size size;
            if (!parseSize(value, size)) return bad("WIDTHxHEIGHT in whole points, such as 768x1024");
            options.size = size;
        } else if (option == "--assets") {
            options.assets.push_back(value);
        } else if (option == "--seconds") {
            double seconds = 0;
            if (!parseTime(value, seconds)) return bad("a number of seconds, 0 or more");
            options.seconds = seconds;
        } else if (option == "--script") {
            options.script = value;
        } else if (option == "--trace") {
            options.trace = value;
        } else if (option == "--dump" || option == "--screenshot") {
            TimedFile file;
            if (!parseTimedFile(value, file)) return bad("SECONDS:FILE, such as 1.5:scene.json");
            (option == "--dump" ? options.dumps : options.screenshots).push_back(file);
        } else if (option == "--seed") {
            std::uint32_t seed = 0;
            if (!parseInteger(value, seed)) return bad("a whole number from 0 to 4294967295");
            options.seed = seed;
        } else if (option == "--preview") {
            options.preview = value;
        } else if (option == "--settings") {
            options.settings = value;
        } else if (option == "--frame-times") {
            options.frameTimes = value;
        } else if (option == "--pictures") {
            options.pictures = value;
        }
    }
    if (options.framePace && options.frameTimes.empty()) {
        error = "--frame-pace paces the frames --frame-times measures; give --frame-times FILE too";
        return false;
    }
    return true;
}

bool checkOptionFiles(const Options& options, std::string& error) {
    for (const std::string& folder : options.assets) {
        std::error_code ec;
        const auto status = std::filesystem::status(folder, ec);
        if (!std::filesystem::exists(status)) {
            error = "--assets '" + folder + "': no such folder";
            return false;
        }
        if (!std::filesystem::is_directory(status)) {
            error = "--assets '" + folder + "': a file, not a folder";
            return false;
        }
    }
    std::error_code ec;
    // A picture is only ever written in place of a file, so a pipe or a device named as a screenshot would
    // be lost to it; refused before the run rather than after it.
    for (const TimedFile& shot : options.screenshots) {
        const auto status = std::filesystem::status(shot.path, ec);
        if (std::filesystem::exists(status) && !std::filesystem::is_regular_file(status)) {
            error = "--screenshot '" + shot.path + "': " +
                    (std::filesystem::is_directory(status) ? "a folder" : "not a regular file (a pipe or a device)") +
                    ", where a picture would go";
            return false;
        }
    }
    if (!options.settings.empty() && std::filesystem::is_directory(options.settings, ec)) {
        error = "--settings '" + options.settings + "': a folder, not a file";
        return false;
    }
    // A --pictures folder that is not there yet is made when the first picture goes to it.
    if (!options.pictures.empty() && std::filesystem::exists(options.pictures, ec) &&
        !std::filesystem::is_directory(options.pictures, ec)) {
        error = "--pictures '" + options.pictures + "': a file, not a folder";
        return false;
    }
    return true;
}

std::string helpText() {
    // In a raw string, quotes, backslashes and line breaks come out just as typed; a closing
    // parenthesis directly followed by a double quote would end it. The text starts right after
    // the opening parenthesis, so the output has no blank first line.
    return R"(Usage: velmora [options]

Plays Velmora Tales in a window, or without one (--headless) for tests and tools.

Options:
  -h, --help           show this text and exit
  --headless           no window and no audio device; frames of exactly 1/60 s
                       run as fast as possible
  --size WxH           window size in points, such as 640x960 (headless default
                       768x1024)
  --assets DIR         a folder searched for assets before the built-in pack;
                       give it several times to search several folders in order;
                       a missing folder, or a file, is an error
  --seconds S          stop after S seconds of simulated time (without it a
                       headless run goes on until the game ends itself, and
                       says so in one line on standard error)
  --script FILE        play the input script FILE (below); in a window its
                       touches go where a mouse click would, so a card or prompt
                       of the host takes them first
  --trace FILE         write the event trace to FILE, one JSON object a line
  --dump T:FILE        at simulated time T, write the running scene's node tree
                       to FILE as JSON; may be given several times
  --screenshot T:FILE  at simulated time T, write the drawn frame to FILE as PNG
                       (in a window: what the window shows, the banner, cards
                       and prompt included); may be given several times. FILE
                       is replaced only once the picture is whole; a FILE that
                       exists and is not a regular file (a folder, a pipe, a
                       device) is an error
  --seed N             seed the random generators with N (0 to 4294967295)
                       instead of the clock, for repeatable runs
  --preview NAME       instead of the game, show the one scene file NAME (such
                       as select.csb) centred on the canvas and scaled to fit
  --settings FILE      read the host settings from the JSON file FILE (below)
  --pictures DIR       where pictures the player saves or mails go (in a folder
                       "Velmora Tales" inside DIR). Without it a window run uses
                       the user's pictures folder, and a headless run a new
                       temporary folder, named on standard error if a picture
                       goes there (and removed at the end if none does). A
                       window run mails a picture through xdg-email; a headless
                       run starts no program and logs the request instead
  --verbose            print the game's debug lines on standard error, and the
                       sound device's own messages
  --frame-times FILE   headless: draw every frame as a window would, and write
                       each frame's update, draw and total time in ms and the
                       pixels drawn to FILE (tab-separated, a header line
                       first); a summary goes to standard error: median, 99th
                       percentile, worst, frames over 16.7 ms
  --frame-pace         with --frame-times (an error without it): each frame
                       starts 1/60 s after the last began, as a window's frames
                       do, so the work the game hands to other threads has the
                       time it would have
  --frame-cpu          with --frame-times: two more columns, the main thread's
                       processor time in the update and in the draw (ms), which
                       a loaded machine does not inflate as it does the wall
                       clock

A dump or screenshot is written after the first frame that reaches its time;
one whose time the run never reaches is not written.

Script: one event a line; '#' starts a comment. T is simulated seconds since
launch; X Y are window points with the origin at the bottom left, within
1000000 of it; F is the finger, 0 to 9 (0 when left out), so a script can hold
two fingers on the screen at once.
  T down X Y [F]  a finger touches the screen
  T move X Y [F]  the finger moves
  T up X Y [F]    the finger lifts
  T key back      the device's back key is pressed and released
  T pause         the application goes to the background
  T resume        the application comes back to the foreground
Each event is delivered before the first frame whose time is at least T.
Events are delivered in file order: an event never comes before the one above
it, so keep the times in rising order. A line whose time is before that of a
line above it waits for that line, with a warning on standard error.

Trace events (each line has "t", the simulated seconds, and "ev"):
  scene  the running scene changed; "layer" is the class of its first layer
  room   the game scene finished building room "house"
  audio  an audio engine call; "op" and its arguments
  host   a call into the host; "method" and whether it was "found"
  log    a debug log line; "tag" and "text"

Settings file: a JSON object of texts the host hands to the game's advertising
configuration, all optional:
  {"appUrl": "...", "bannerId": "...", "admobId": "...", "chartboostId": "...",
   "chartboostSignature": "...", "mobileCoreId": "...", "uaCode": "..."}
Keep this file out of version control if it holds real account ids.
Two more optional keys stand in for a rewarded advertisement:
  "rewardReady": true   one is ready, so rewarded items show their locks
  "rewardCount": N      a whole number from 0; 1 or less, one advertisement
                        frees every locked item; more, only the one tapped
In the window, R makes a rewarded advertisement ready, or no longer ready.

Without a display (no DISPLAY or WAYLAND_DISPLAY a window can open on) the
program says so and exits with status 1; run it with --headless instead. A
DISPLAY that names no running display is told apart and named.

Files read whole (the script, the settings, every asset) may be at most 32 MiB;
a larger one is refused: the script or settings with an error, an asset with
one debug line (the game goes on without it). Memory the machine will not
grant ends the run with a message and status 1.
Without a sound device a window run plays silently, with one line saying so.

Warnings (standard error; the run goes on and its status is not changed):
  a script line out of time order (above); dumps or screenshots whose time the
  run never reached.
Errors (a message on standard error and a non-zero exit status):
  1  the run failed: a file named on the command line is missing or of the
     wrong kind (an --assets folder that is missing or a file, a --script that
     is a folder or cannot be read, a --pictures that is a file, a settings
     file that is a folder or not valid (the parser's line and column are
     given), a screenshot target that is not a regular file), a trace, dump or
     screenshot could not be written (a trace on a full disk included), a
     screenshot could not be taken (such as a --size past what the renderer
     can draw), there is no display or no window could be made, or memory ran
     out
  2  a bad command line
)";
}
