/*
 * Turns argv into a parsed result and builds the --help text. parse() runs getopt_long over a
 * table that long_options() joins once from two fixed lists with the formats' options between
 * them, and finds a format again by its place in format_options(). Paper, fit and job count are
 * checked as they are met, while pitch, hole diameter, thickness and kerf are gathered as text and
 * read together after the scan. The first problem ends the scan through refused(). rejected()
 * reads getopt's global optopt, so it has to run before another scan changes it.
 */
#include "cli/options.hpp"

#include <getopt.h>
#include <strings.h>

#include <algorithm>
#include <climits>
#include <vector>

#include "cli/design_options.hpp"
#include "outputs/formats.hpp"

namespace cli {

namespace {

// Values start at 256, above any character, so that none can be taken for 'h', 'o' or the '?' and
// ':' that getopt_long returns for errors. opt_format has to stay last, as the formats' options
// count upward from it.
enum long_only : int {
    opt_version = 256,
    opt_font,
    opt_paper,
    opt_pitch,
    opt_hole_diameter,
    opt_thickness,
    opt_dimensions,
    opt_pitch_fit,
    opt_kerf,
    opt_center,
    opt_jobs,
    opt_format,  // the first format's option; the others follow in the table's order
};

// The options but the formats', which come between these two (as --help lists them).
const option options_before[] = {
    {"help", no_argument, nullptr, 'h'},
    {"version", no_argument, nullptr, opt_version},
    {"font", required_argument, nullptr, opt_font},
    {"output-dir", required_argument, nullptr, 'o'},
};
// Neither list carries a null entry: long_options() adds the one that ends the joined table.
const option options_after[] = {
    {"paper", required_argument, nullptr, opt_paper},
    {"pitch", required_argument, nullptr, opt_pitch},
    {"hole-diameter", required_argument, nullptr, opt_hole_diameter},
    {"thickness", required_argument, nullptr, opt_thickness},
    {"dimensions", no_argument, nullptr, opt_dimensions},
    {"pitch-fit", required_argument, nullptr, opt_pitch_fit},
    {"kerf", required_argument, nullptr, opt_kerf},
    {"center", no_argument, nullptr, opt_center},
    {"jobs", required_argument, nullptr, opt_jobs},
};

// The formats' options, each once (formats may share one), a document's taking its name.
struct format_option {
    const char* name;
    bool takes_file;
};

std::vector<format_option> format_options() {
    std::vector<format_option> list;
    for (const outputs::format& f : outputs::formats()) {
        if (!f.option) continue;
        bool known = false;
        for (const format_option& o : list) known = known || std::string(o.name) == f.option;
        // The first format with a given option decides whether it takes a file, so formats that
        // share one must agree on having a suffix or not.
        if (!known) list.push_back({f.option, f.suffix == nullptr});
    }
    return list;
}

// Every option, for getopt_long, ending in its null option.
const std::vector<option>& long_options() {
    // Built on the first call and kept, so the pointer getopt_long gets stays valid through the
    // scan and rejected() walks the very same entries.
    static const std::vector<option> list = [] {
        std::vector<option> l(std::begin(options_before), std::end(options_before));
        int value = opt_format;
        for (const format_option& o : format_options()) {
            // The option at index i of format_options() gets opt_format + i: the third returns
            // opt_format + 2, and parse() subtracts opt_format to find it again.
            l.push_back({o.name, o.takes_file ? required_argument : no_argument, nullptr, value++});
        }
        l.insert(l.end(), std::begin(options_after), std::end(options_after));
        l.push_back({nullptr, 0, nullptr, 0});
        return l;
    }();
    return list;
}

// Every format that the option asks for, its document named `document`.
void choose_formats(const char* option, const char* document, outputs::selection& s) {
    // Does not stop at a match, as several formats may share the option. A format with a suffix
    // gets an empty document name whatever was passed.
    for (const outputs::format& f : outputs::formats()) {
        if (f.option && std::string(f.option) == option) s.choose(f.name, f.suffix ? "" : document);
    }
}

// An empty file name would name no file at all.
std::string empty_name(const std::string& option) { return "option '--" + option + "' requires a non-empty argument"; }

// getopt_long's own messages are turned off, so that the one line naming what was wrong
// has the program's form. `element` is the argument getopt_long was looking at.
std::string rejected(int c, const std::string& element) {
    // An element without two leading dashes is a short option or a cluster of them, and optopt
    // holds the letter at fault.
    if (element.rfind("--", 0) != 0) {
        std::string option = std::string(1, char(optopt));
        return c == ':' ? "option requires an argument -- '" + option + "'" : "invalid option -- '" + option + "'";
    }
    // Cuts off an attached value, so that "--center=3" is reported as '--center'; a shortened name
    // stays as it was typed.
    std::string name = element.substr(0, element.find('='));
    if (c == ':') return "option '" + name + "' requires an argument";
    // optopt names the option when it matched but was given an argument it does not take.
    if (optopt != 0) return "option '" + name + "' doesn't allow an argument";
    // A prefix of two or more options, as glibc's own message names them.
    std::string candidates;
    int count = 0;
    for (const option* o = long_options().data(); o->name; ++o) {
        if (std::string(o->name).starts_with(name.substr(2))) candidates += std::string(" '--") + o->name + "'", ++count;
    }
    // "--pi" is ambiguous, as both pitch and pitch-fit begin so. The size test leaves "--=x",
    // whose empty name is a prefix of every option, to the line for unrecognized ones.
    if (count > 1 && name.size() > 2) return "option '" + name + "' is ambiguous; possibilities:" + candidates;
    return "unrecognized option '" + element + "'";
}

// Paper names as lp spells them too, in any case: a4, A4, Letter.
bool paper_named(const std::string& name, design::paper& paper) {
    const design::paper* known = design::listed_paper(name);
    if (known) paper = *known;
    return known;
}

// Matches the whole word in any case, and leaves `fit` as it was when neither word matches.
bool pitch_fit_named(const std::string& name, design::pitch_fit& fit) {
    if (strcasecmp(name.c_str(), "spread") == 0) return fit = design::pitch_fit::spread, true;
    if (strcasecmp(name.c_str(), "exact") == 0) return fit = design::pitch_fit::exact, true;
    return false;
}

// A whole number of 1 or more in decimal digits alone; one past what an int holds is taken
// as that, more sheets than any run makes.
std::optional<int> jobs_of(const std::string& text) {
    if (text.empty() || text.find_first_not_of("0123456789") != std::string::npos) return {};
    long jobs = 0;
    // Capping at each digit keeps the product small however long the text is: from 2147483647 the
    // next step gives at most 21474836479, which a 64-bit long holds, and is cut back again.
    for (char c : text) jobs = std::min(jobs * 10 + (c - '0'), long(INT_MAX));
    // "0" and "000" pass the digit test and are turned away here; "007" gives 7.
    if (jobs < 1) return {};
    return int(jobs);
}

// A usage error: the line naming what was wrong, and the option it concerns.
parsed refused(std::string line, std::string option = "") {
    // Options read before the error are dropped: the result carries default ones.
    return {action::usage_error, {}, io::status::usage(std::move(line), std::move(option))};
}

}  // namespace

// Of --help, --version and --dimensions the last one given decides the action, but a usage error
// outranks them: "--help --pitch-fit loose" is refused, not answered with the help.
parsed parse(int argc, char** argv) {
    parsed p;
    design_values given;
    opterr = 0;
    optind = 0;  // not 1: glibc then also forgets where an earlier scan stopped
    // '+' stops at the first operand instead of moving operands behind the options; ':'
    // tells a missing argument apart from an unknown option.
    for (int before = 1, c; (c = getopt_long(argc, argv, "+:ho:", long_options().data(), nullptr)) != -1; before = optind) {
        switch (c) {
            case 'h': p.what = action::help; break;
            case opt_version: p.what = action::version; break;
            case opt_font:
                if (!*optarg) return refused(empty_name("font"));
                p.options.font_path = optarg, p.options.font_given = true;
                break;
            case 'o':
                if (!*optarg) return refused(empty_name("output-dir"));
                p.options.output_dir = optarg;
                break;
            case opt_paper:
                // Checked at once, so a bad name is refused even when a good --paper follows it.
                if (!paper_named(optarg, p.options.design.paper)) {
                    return refused(std::string("unknown paper '") + optarg + "' (a3, a4, a5, letter, legal or tabloid)", "paper");
                }
                break;
            // Only the text is kept, and a later --pitch replaces it, so just the last one is ever
            // read as a value. The same holds for the hole diameter, thickness and kerf.
            case opt_pitch: given.pitch = optarg; break;
            case opt_hole_diameter: given.hole_diameter = optarg; break;
            case opt_thickness: given.thickness = optarg; break;
            case opt_pitch_fit:
                if (!pitch_fit_named(optarg, p.options.design.fit)) {
                    return refused(std::string("unknown pitch fit '") + optarg + "' (spread or exact)", "pitch-fit");
                }
                break;
            case opt_kerf: given.kerf = optarg; break;
            case opt_center: p.options.design.centred = true; break;
            case opt_jobs:
                p.options.jobs = jobs_of(optarg);
                if (!p.options.jobs) {
                    return refused(std::string("--jobs '") + optarg + "': not a whole number of sheets to make at once, 1 or more",
                                   "jobs");
                }
                break;
            case opt_dimensions: p.what = action::dimensions; break;
            default: {
                const std::vector<format_option> formats = format_options();
                // The error codes ':' and '?' lie below opt_format and are caught here; the index
                // into `formats` further down is in range only because of this test.
                if (c < opt_format || c >= opt_format + int(formats.size())) {
                    // optind moves on only when getopt_long is done with an element. After "-x"
                    // alone it has moved, and the culprit is the one behind it; in "-xh" the h is
                    // still to come, so optind still points at the culprit. `before` starts at 1
                    // because optind is 0 until the first call resets it.
                    return refused(rejected(c, argv[optind > before ? optind - 1 : optind]));
                }
                const format_option& o = formats[size_t(c - opt_format)];
                if (o.takes_file && !*optarg) return refused(empty_name(o.name));
                choose_formats(o.name, o.takes_file ? optarg : "", p.options.outputs);
            }
        }
    }
    // The scan ends at the first operand or after "--"; the program takes no operands, so anything
    // left is an error.
    if (optind < argc) return refused(std::string("extra operand '") + argv[optind] + "'");
    // Comes after the scan because by now paper, fit and centring are settled in the design,
    // wherever on the line they stood.
    if (io::status s = read_design_values(given, p.options.design); !s.ok()) return {action::usage_error, {}, s};
    return p;
}

// An option's --help lines: the option, then its text from the 25th column on.
std::string help_lines(const std::string& option, const std::string& text) {
    // Six spaces and the option, padded to 24 columns: "--pdf FILE" makes 16 and gets 8 more.
    // resize() also cuts, so an option with its FILE must keep to 17 characters to be shown whole
    // with a space after it.
    std::string lines = "      " + option;
    lines.resize(24, ' ');
    for (char c : text) lines += c == '\n' ? std::string("\n") + std::string(24, ' ') : std::string(1, c);
    return lines + "\n";
}

// The formats' lines come from their table, so a format added there shows up here by itself. All
// the rest, with its limits, defaults and example figures, is fixed text, to be changed by hand
// along with the values it quotes.
std::string usage() {
    std::string text =
        "Usage: stencil-sheets [OPTION]...\n"
        "Write the stencil sheets of the five layers, out-0000.png to out-0004.png: A4 (or\n"
        "--paper) pages at 30 pixels per millimetre (762 dpi). For print, use --pdf.\n"
        "\n"
        "  -o, --output-dir DIR  write the sheets, and every output file given by a relative\n"
        "                        path, into DIR instead of the working directory\n"
        "      --font FILE       label font (TrueType); default assets/iosevka-heavy.ttf\n";
    for (const outputs::format& f : outputs::formats()) {
        // A format without an option or without help text adds no line. FILE is shown when there
        // is no suffix, the same test that makes the option require an argument.
        if (f.option && f.help) text += help_lines(std::string("--") + f.option + (f.suffix ? "" : " FILE"), f.help);
    }
    return text +
           "      --paper NAME      the page size of every output: a4 (default), a3, a5,\n"
           "                        letter, legal or tabloid, in any case\n"
           "      --center          draw each sheet in the middle of the paper across, its\n"
           "                        outline as far from the left edge as from the right\n"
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
           "      --kerf K          the width the laser burns away, 0 to 0.5 mm (default 0): the\n"
           "                        cut files' paths move K/2, the outline out, the holes in\n"
           "      --jobs N          make up to N sheets at once, each on a thread of its own\n"
           "                        (default: one for each processor the program may use, up\n"
           "                        to the number of sheets); every file is the same for any N\n"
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
