// HeadlessRunner.cpp: parsing the command line and running a scene on the simulated clock.
#include "engine/headless/HeadlessRunner.hpp"

#include <charconv>
#include <cmath>
#include <ostream>

#include "engine/headless/GameSession.hpp"

namespace engine {
namespace {

// Turns an argument list into RunOptions or a CommandLineError, and plays a run without a window
// from opening to exit status. parseCommandLine stores each value in its field, sending --seconds
// and --screen through two strict parsers whose empty result becomes an error message. runHeadless
// then opens a GameSession, steps it until the requested game time is reached, and returns what
// finish reports.
constexpr double maximumSeconds = 24.0 * 60.0 * 60.0;
constexpr int maximumScreenSide = 16384;

std::optional<double> parseSeconds(const std::string& text) {
    double value = 0.0;
    // The end pointer must reach the end of the text, so "5s" is refused although its 5 parses;
    // the parse ignores the locale and skips no leading spaces.
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // from_chars accepts "inf" and "nan", and a NaN would slip through both range comparisons
    // because each is false for it, hence the isfinite test.
    if (error != std::errc() || end != text.data() + text.size() || !std::isfinite(value) || value < 0.0 ||
        value > maximumSeconds) {
        return std::nullopt;
    }
    return value;
}

std::optional<std::pair<int, int>> parseScreen(const std::string& text) {
    // The first x splits the text: "1920x1080" gives x = 4, the width from characters 0 to 3 and
    // the height from 5 on. In "1920x1080x2" the height stops at the second x and is refused, and
    // an empty side such as "x1080" fails to parse.
    const std::size_t x = text.find('x');
    if (x == std::string::npos) return std::nullopt;
    int width = 0;
    int height = 0;
    const char* begin = text.data();
    const auto w = std::from_chars(begin, begin + x, width);
    const auto h = std::from_chars(begin + x + 1, begin + text.size(), height);
    if (w.ec != std::errc() || w.ptr != begin + x || h.ec != std::errc() || h.ptr != begin + text.size() ||
        width <= 0 || height <= 0 || width > maximumScreenSide || height > maximumScreenSide) {
        return std::nullopt;
    }
    return std::pair{width, height};
}

}  // namespace

std::string usage() {
    return "usage: sixrealms [--headless] [--scene NAME] [--input FILE] [--seconds T] [--dump FILE|-]\n"
           "                 [--data-dir DIR] [--assets DIR] [--screen WxH] [--record FILE]\n"
           "                 [--screenshot FILE.png] [--profile]\n";
}

std::variant<RunOptions, CommandLineError> parseCommandLine(const std::vector<std::string>& arguments,
                                                            std::filesystem::path defaultAssets) {
    RunOptions options;
    options.assets = std::move(defaultAssets);
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        // The reference stays bound to the option's own word, so it still names the option after
        // value() has moved i on.
        const std::string& option = arguments[i];
        // Moves i onto the value so that the loop does not read it as an option next. Whatever
        // follows is taken, even a word that starts with dashes: "--scene --headless" asks for a
        // scene of that name.
        auto value = [&]() -> std::optional<std::string> {
            if (i + 1 >= arguments.size()) return std::nullopt;
            return arguments[++i];
        };
        if (option == "--headless") {
            options.headless = true;
        } else if (option == "--help" || option == "-h") {
            options.help = true;
        } else if (option == "--profile") {
            options.profile = true;
        } else if (option == "--scene" || option == "--input" || option == "--seconds" || option == "--dump" ||
                   option == "--data-dir" || option == "--assets" || option == "--screen" || option == "--record" ||
                   option == "--screenshot") {
            const std::optional<std::string> v = value();
            if (!v || v->empty()) return CommandLineError{option + " needs a value"};
            if (option == "--scene") {
                options.scene = *v;
            } else if (option == "--input") {
                options.input = *v;
            } else if (option == "--seconds") {
                const auto seconds = parseSeconds(*v);
                // The 86400 in the message is maximumSeconds written out, so the two change
                // together.
                if (!seconds) return CommandLineError{"--seconds wants a number of seconds from 0 to 86400: " + *v};
                options.seconds = *seconds;
                options.secondsGiven = true;
            } else if (option == "--dump") {
                options.dump = *v;
            } else if (option == "--data-dir") {
                options.dataDir = *v;
            } else if (option == "--assets") {
                options.assets = *v;
            } else if (option == "--record") {
                options.record = *v;
            } else if (option == "--screenshot") {
                options.screenshot = *v;
            } else {
                // Of the names listed in the outer condition only --screen is left here; a new
                // name added there needs its own branch above, or its value is parsed as a screen
                // size.
                const auto screen = parseScreen(*v);
                if (!screen) return CommandLineError{"--screen wants WIDTHxHEIGHT in pixels, e.g. 1920x1080: " + *v};
                options.screen = screen;
            }
        } else {
            return CommandLineError{"unknown option " + option};
        }
    }
    // Checked after the loop, so the two options conflict in whichever order they were given.
    if (options.screenshot && options.headless) {
        return CommandLineError{"--screenshot draws the frame, so it cannot be combined with --headless"};
    }
    return options;
}

int runHeadless(const RunOptions& options, std::ostream& out, std::ostream& err) {
    GameSession session;
    int status = exitSuccess;
    if (auto error = session.open(options, status)) {
        err << *error << "\n";
        return status;
    }
    while (!session.reached(options.seconds)) session.step();
    // The profile goes to the error stream, which keeps it out of a dump written to standard
    // output.
    if (options.profile) err << session.profileSummary();
    return session.finish(options, out, err);
}

}  // namespace engine
