#include "cli/options.hpp"

#include <getopt.h>
#include <strings.h>

#include "cli/design_options.hpp"

namespace cli {

namespace {

enum long_only : int {
    opt_version = 256,
    opt_font,
    opt_svg,
    opt_pdf,
    opt_image_pdf,
    opt_paper,
    opt_pitch,
    opt_hole_diameter,
    opt_thickness,
    opt_dimensions,
    opt_cut,
    opt_pitch_fit,
    opt_kerf,
    opt_center,
};

const option long_options[] = {
    {"help", no_argument, nullptr, 'h'},
    {"version", no_argument, nullptr, opt_version},
    {"font", required_argument, nullptr, opt_font},
    {"output-dir", required_argument, nullptr, 'o'},
    {"svg", no_argument, nullptr, opt_svg},
    {"pdf", required_argument, nullptr, opt_pdf},
    {"image-pdf", required_argument, nullptr, opt_image_pdf},
    {"paper", required_argument, nullptr, opt_paper},
    {"pitch", required_argument, nullptr, opt_pitch},
    {"hole-diameter", required_argument, nullptr, opt_hole_diameter},
    {"thickness", required_argument, nullptr, opt_thickness},
    {"dimensions", no_argument, nullptr, opt_dimensions},
    {"cut", no_argument, nullptr, opt_cut},
    {"pitch-fit", required_argument, nullptr, opt_pitch_fit},
    {"kerf", required_argument, nullptr, opt_kerf},
    {"center", no_argument, nullptr, opt_center},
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
    // A prefix of two or more options, as glibc's own message names them.
    std::string candidates;
    int count = 0;
    for (const option* o = long_options; o->name; ++o) {
        if (std::string(o->name).starts_with(name.substr(2))) candidates += std::string(" '--") + o->name + "'", ++count;
    }
    if (count > 1 && name.size() > 2) return "option '" + name + "' is ambiguous; possibilities:" + candidates;
    return "unrecognized option '" + element + "'";
}

// Paper names as lp spells them too, in any case: a4, A4, Letter.
bool paper_named(const std::string& name, design::paper& paper) {
    const design::paper* known = design::listed_paper(name);
    if (known) paper = *known;
    return known;
}

bool pitch_fit_named(const std::string& name, design::pitch_fit& fit) {
    if (strcasecmp(name.c_str(), "spread") == 0) return fit = design::pitch_fit::spread, true;
    if (strcasecmp(name.c_str(), "exact") == 0) return fit = design::pitch_fit::exact, true;
    return false;
}

// A usage error: the line naming what was wrong.
parsed refused(std::string line) { return {action::usage_error, {}, io::status::failure(std::move(line))}; }

}  // namespace

parsed parse(int argc, char** argv) {
    parsed p;
    design_values given;
    opterr = 0;
    optind = 0;  // not 1: glibc then also forgets where an earlier scan stopped
    // '+' stops at the first operand instead of moving operands behind the options; ':'
    // tells a missing argument apart from an unknown option.
    for (int before = 1, c; (c = getopt_long(argc, argv, "+:ho:", long_options, nullptr)) != -1; before = optind) {
        switch (c) {
            case 'h': p.what = action::help; break;
            case opt_version: p.what = action::version; break;
            case opt_font:
                if (!*optarg) return refused(empty_name("--font"));
                p.options.font_path = optarg, p.options.font_given = true;
                break;
            case 'o':
                if (!*optarg) return refused(empty_name("--output-dir"));
                p.options.output_dir = optarg;
                break;
            case opt_svg: p.options.outputs.svg = true; break;
            case opt_pdf:
                if (!*optarg) return refused(empty_name("--pdf"));
                p.options.outputs.pdf = optarg;
                break;
            case opt_image_pdf:
                if (!*optarg) return refused(empty_name("--image-pdf"));
                p.options.outputs.image_pdf = optarg;
                break;
            case opt_paper:
                if (!paper_named(optarg, p.options.design.paper)) {
                    return refused(std::string("unknown paper '") + optarg + "' (a3, a4, a5, letter, legal or tabloid)");
                }
                break;
            case opt_pitch: given.pitch = optarg; break;
            case opt_hole_diameter: given.hole_diameter = optarg; break;
            case opt_thickness: given.thickness = optarg; break;
            case opt_pitch_fit:
                if (!pitch_fit_named(optarg, p.options.design.fit)) {
                    return refused(std::string("unknown pitch fit '") + optarg + "' (spread or exact)");
                }
                break;
            case opt_kerf: given.kerf = optarg; break;
            case opt_center: p.options.design.centred = true; break;
            case opt_dimensions: p.what = action::dimensions; break;
            case opt_cut: p.options.outputs.cut = true; break;
            default: return refused(rejected(c, argv[optind > before ? optind - 1 : optind]));
        }
    }
    if (optind < argc) return refused(std::string("extra operand '") + argv[optind] + "'");
    if (io::status s = read_design_values(given, p.options.design); !s.ok()) return {action::usage_error, {}, s};
    return p;
}

std::string usage() {
    return "Usage: stencil-sheets [OPTION]...\n"
           "Write the stencil sheets of the five layers, out-0000.png to out-0004.png: A4 (or\n"
           "--paper) pages at 30 pixels per millimetre (762 dpi). For print, use --pdf.\n"
           "\n"
           "  -o, --output-dir DIR  write the sheets, and every output file given by a relative\n"
           "                        path, into DIR instead of the working directory\n"
           "      --font FILE       label font (TrueType); default assets/iosevka-heavy.ttf\n"
           "      --pdf FILE        also write FILE, the five sheets as vector pages that print at\n"
           "                        true scale (print at actual size, never fit to page)\n"
           "      --image-pdf FILE  also write FILE, the five sheets as pages of their own images\n"
           "      --paper NAME      the page size of every output: a4 (default), a3, a5,\n"
           "                        letter, legal or tabloid, in any case\n"
           "      --center          draw each sheet in the middle of the paper across, its\n"
           "                        outline as far from the left edge as from the right\n"
           "      --svg             also write each sheet as a vector drawing, out-000N.svg\n"
           "      --pitch P         the stitching chisel's pitch, 2 to 10 mm: millimetres (3.38\n"
           "                        or 3.38mm) or stitches per inch (7spi = 25.4/7 mm); default 4\n"
           "      --pitch-fit FIT   spread (default): a span's intervals all equal, as near the\n"
           "                        pitch as fits; exact: every interval the pitch but one\n"
           "      --hole-diameter D the holes' diameter in mm, at least 0.5 and small enough that\n"
           "                        neighbouring rings do not touch and every ring keeps a line\n"
           "                        width (0.25 mm) inside the outline; default 2\n"
           "      --thickness T     the leather's thickness in mm, as far as the longest layer\n"
           "                        stays on the paper: 0 to 1.4861 on A4, 0 to 1.9556 on Letter\n"
           "                        (with --center 2.2719 and 2.7414); default 1\n"
           "      --dimensions      print each layer's dimensions, hole counts and fitted\n"
           "                        intervals for these options, and write nothing\n"
           "      --cut             also write each sheet's cut files for laser cutters and cutting\n"
           "                        plotters, out-000N.cut.svg and out-000N.dxf\n"
           "      --kerf K          the width the laser burns away, 0 to 0.5 mm (default 0): the\n"
           "                        cut files' paths move K/2, the outline out, the holes in\n"
           "  -h, --help            show this help and exit\n"
           "      --version         show the version and exit\n"
           "\n"
           "Every row and column of holes keeps its two end holes where the design puts them,\n"
           "in the corners and at the row's ends: a span of length s gets round(s / P)\n"
           "intervals (at least one), so the holes come as near the pitch as fits exactly, or,\n"
           "with --pitch-fit exact, the pitch itself from the corner on, the rest of the span in\n"
           "one interval of P/2 to 3P/2 beside the centre line or at a column's top. Each\n"
           "half of the bottom row spans 84 mm, each column 60 mm. Layer L (0 to 4) bends round\n"
           "a radius of (4 - L) x T, and is longer than layer 4 by two quarter circles of it.\n"
           "A drawing that would leave the paper is a usage error; one that comes within 5 mm\n"
           "of its edge, where printers may not print, draws a warning.\n"
           "\n"
           "A FILE of - is standard output. A long option may be shortened to any unique prefix\n"
           "(--pd); an option given more than once takes its last value.\n"
           "\n"
           "Exit status: 0 when every file was written (a label font that cannot be used only\n"
           "warns, and the labels use the built-in face); 1 when a file could not be written or\n"
           "the output directory is unusable; 2 when memory ran out; 64 for a usage error, two\n"
           "outputs that name one file, or an output that names the font.\n";
}

}  // namespace cli
