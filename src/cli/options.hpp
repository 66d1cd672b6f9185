// The command line. Run without arguments the program writes the five PNG sheets into the
// working directory; every option is opt-in.
#pragma once

#include <optional>
#include <string>

#include "design/parameters.hpp"
#include "io/status.hpp"
#include "outputs/selection.hpp"

namespace cli {

inline constexpr const char* default_font_path = "assets/iosevka-heavy.ttf";

struct options {
    std::string font_path = default_font_path;
    bool font_given = false;  // --font named it
    std::optional<std::string> output_dir;  // none: the working directory
    outputs::selection outputs;             // the sheets, and whichever others are asked for
    design::parameters design;              // the tools, leather and paper the sheets fit
    std::optional<int> jobs;                // --jobs, the sheets made at once; none: the default
};

// dimensions: print the layers' dimensions for the options, and write nothing.
enum class action { run, help, version, dimensions, usage_error };

struct parsed {
    action what = action::run;
    cli::options options;
    io::status error;  // with usage_error: the line naming what was wrong
};

parsed parse(int argc, char** argv);

// The --help text.
std::string usage();

}  // namespace cli
