#include "cli/options.hpp"

#include <getopt.h>

namespace cli {

namespace {

enum long_only : int { opt_version = 256, opt_font, opt_svg, opt_pdf };

const option long_options[] = {
    {"help", no_argument, nullptr, 'h'},
    {"version", no_argument, nullptr, opt_version},
    {"font", required_argument, nullptr, opt_font},
    {"output-dir", required_argument, nullptr, 'o'},
    {"svg", no_argument, nullptr, opt_svg},
    {"pdf", required_argument, nullptr, opt_pdf},
    {nullptr, 0, nullptr, 0},
};

// An empty file name would name no file at all.
std::string empty_name(const char* option) { return std::string("option '") + option + "' requires a non-empty argument"; }

// getopt_long's own messages are turned off, so that the one line naming what was wrong
// has the program's form. `element` is the argument getopt_long was looking at.
std::string rejected(int c, const std::string& element) {
    if (element.rfind("--", 0) != 0) {
        std::string option = std::string(1, char(optopt));
        return c == ':' ? "option requires an argument -- '" + option + "'" : "invalid option -- '" + option + "'";
    }
    std::string name = element.substr(0, element.find('='));
    if (c == ':') return "option '" + name + "' requires an argument";
    // optopt names the option when it matched but was given an argument it does not take.
    if (optopt != 0) return "option '" + name + "' doesn't allow an argument";
    return "unrecognized option '" + element + "'";
}

}  // namespace

parsed parse(int argc, char** argv) {
    parsed p;
    opterr = 0;
    optind = 1;
    // '+' stops at the first operand instead of moving operands behind the options; ':'
    // tells a missing argument apart from an unknown option.
    for (int before = optind, c; (c = getopt_long(argc, argv, "+:ho:", long_options, nullptr)) != -1; before = optind) {
        switch (c) {
            case 'h': p.what = action::help; break;
            case opt_version: p.what = action::version; break;
            case opt_font: p.options.font_path = optarg, p.options.font_given = true; break;
            case 'o':
                if (!*optarg) return {action::usage_error, {}, empty_name("--output-dir")};
                p.options.output_dir = optarg;
                break;
            case opt_svg: p.options.svg = true; break;
            case opt_pdf:
                if (!*optarg) return {action::usage_error, {}, empty_name("--pdf")};
                p.options.pdf = optarg;
                break;
            default: return {action::usage_error, {}, rejected(c, argv[optind > before ? optind - 1 : optind])};
        }
    }
    if (optind < argc) return {action::usage_error, {}, std::string("extra operand '") + argv[optind] + "'"};
    return p;
}

std::string usage() {
    return "Usage: stencil-sheets [OPTION]...\n"
           "Write the stencil sheets of the five layers, out-0000.png to out-0004.png: A4 pages\n"
           "at 30 pixels per millimetre (762 dpi). For print, use --pdf.\n"
           "\n"
           "  -o, --output-dir DIR  write the sheets, and every output file given by a relative\n"
           "                        path, into DIR instead of the working directory\n"
           "      --font FILE       label font (TrueType); default assets/iosevka-heavy.ttf\n"
           "      --pdf FILE        also write FILE, the five sheets as A4 pages that print at true\n"
           "                        scale (print at actual size, never fit to page); - is\n"
           "                        standard output\n"
           "      --svg             also write each sheet as a vector cut file, out-000N.svg\n"
           "  -h, --help            show this help and exit\n"
           "      --version         show the version and exit\n"
           "\n"
           "A long option may be shortened to any unique prefix (--pd); an option given more than\n"
           "once takes its last value.\n"
           "\n"
           "Exit status: 0 when every file was written (a label font that cannot be used only\n"
           "warns, and the labels use the built-in face); 1 when a file could not be written or\n"
           "the output directory is unusable; 2 when memory ran out; 64 for a usage error, two\n"
           "outputs that name one file, or an output that names the font.\n";
}

std::string output_path(const options& o, const std::string& name) {
    if (!o.output_dir || name == "-" || (!name.empty() && name[0] == '/')) return name;
    const std::string& dir = *o.output_dir;
    return dir.ends_with('/') ? dir + name : dir + "/" + name;
}

}  // namespace cli
