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

enum long_only : int {
    opt_version = 256,
    opt_font,
    opt_paper,
    opt_dimensions,
    opt_pitch_fit,
    opt_center,
    opt_jobs,
    opt_design = 300,  // the first of the design's options; the others follow in their order
    opt_format = 400,  // the first format's option; the others follow in the table's order
};

// The options but the formats' and the design's, which come between these (as --help lists
// them), and after them.
const option options_before[] = {
    {"help", no_argument, nullptr, 'h'},
    {"version", no_argument, nullptr, opt_version},
    {"font", required_argument, nullptr, opt_font},
    {"output-dir", required_argument, nullptr, 'o'},
};
const option options_after[] = {
    {"dimensions", no_argument, nullptr, opt_dimensions},
    {"pitch-fit", required_argument, nullptr, opt_pitch_fit},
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
        if (!known) list.push_back({f.option, f.suffix == nullptr});
    }
    return list;
}

// Every option, for getopt_long, ending in its null option.
const std::vector<option>& long_options() {
    static const std::vector<option> list = [] {
        std::vector<option> l(std::begin(options_before), std::end(options_before));
        int value = opt_format;
        for (const format_option& o : format_options()) {
            l.push_back({o.name, o.takes_file ? required_argument : no_argument, nullptr, value++});
        }
        l.push_back({"paper", required_argument, nullptr, opt_paper});
        value = opt_design;
        for (const design_option& o : design_options()) l.push_back({o.name, required_argument, nullptr, value++});
        l.insert(l.end(), std::begin(options_after), std::end(options_after));
        l.push_back({nullptr, 0, nullptr, 0});
        return l;
    }();
    return list;
}

// The option whose value getopt_long gives for it.
const option& option_of(int c) {
    const option* o = long_options().data();
    while (o->name && o->val != c) ++o;
    return *o;
}

// Every format that the option asks for, its document named `document`.
void choose_formats(const char* option, const char* document, outputs::selection& s) {
    for (const outputs::format& f : outputs::formats()) {
        if (f.option && std::string(f.option) == option) s.choose(f.name, f.suffix ? "" : document);
    }
}

// An empty file name would name no file at all.
std::string empty_name(const std::string& option) { return "option '--" + option + "' requires a non-empty argument"; }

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
    for (const option* o = long_options().data(); o->name; ++o) {
        if (std::string(o->name).starts_with(name.substr(2))) candidates += std::string(" '--") + o->name + "'", ++count;
    }
    if (count > 1 && name.size() > 2) return "option '" + name + "' is ambiguous; possibilities:" + candidates;
    return "unrecognized option '" + element + "'";
}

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
    for (char c : text) jobs = std::min(jobs * 10 + (c - '0'), long(INT_MAX));
    if (jobs < 1) return {};
    return int(jobs);
}

// A usage error: the line naming what was wrong, and the option it concerns.
parsed refused(std::string line, std::string option = "") {
    return {action::usage_error, {}, io::status::usage(std::move(line), std::move(option)), {}};
}

// Whether an argument is an option as getopt_long would read it: "--svg", a prefix of one
// ("--sv", "--", "--pitch=4"), or a short one ("-o", "-h").
bool is_an_option(const std::string& argument) {
    if (argument.size() >= 2 && argument[0] == '-' && (argument[1] == 'h' || argument[1] == 'o')) return true;
    if (!argument.starts_with("--")) return false;
    const std::string name = argument.substr(2, argument.find('=') - 2);
    for (const option* o = long_options().data(); o->name; ++o) {
        if (std::string(o->name).starts_with(name)) return true;
    }
    return false;
}

// The options whose argument names a file or a directory, by their value.
bool takes_a_name(int c) {
    const std::vector<format_option> formats = format_options();
    if (c == 'o' || c == opt_font) return true;
    return c >= opt_format && c < opt_format + int(formats.size()) && formats[size_t(c - opt_format)].takes_file;
}

// The files a format's option writes, its rows' each: "out-0000.svg to out-0004.svg".
std::string files_of(const std::string& option, int layers) {
    std::string files;
    for (const outputs::format& f : outputs::formats()) {
        if (!f.option || option != f.option || !f.suffix) continue;
        files += (files.empty() ? "" : " and ") + outputs::sheet_file_name(0, f.suffix);
        if (layers > 1) files += " to " + outputs::sheet_file_name(layers - 1, f.suffix);
    }
    return files;
}

// The kerf changes the cut files alone.
io::status kerf_warning(const design_values& given, const outputs::selection& chosen) {
    if (!given.numbers.count(design::quantity::kerf)) return {};
    for (const outputs::format& f : outputs::formats()) {
        if (f.option && std::string(f.option) == "cut" && chosen.chosen(f.name)) return {};
    }
    return io::status::failure(io::kind::warning, "--kerf changes only the cut files, and without --cut none is written");
}

// The last option read, and whether its value was the argument after it.
struct last_option {
    int c = 0;
    bool value_apart = false;
};

// A unit written apart from the value before it ("--pitch 7 spi"): joined to the value, which
// is then refused with the way to write it. False for any other operand.
bool unit_apart(const std::string& word, const last_option& last, design_values& given) {
    const int d = last.c - opt_design;
    if (!last.value_apart || d < 0 || d >= int(design_options().size())) return false;
    const design_option& o = design_options()[size_t(d)];
    if (!is_unit(word, o.kind)) return false;
    given.numbers[o.quantity] += " " + word;
    return true;
}

// An operand: a file name after an option that takes none, or else extra.
parsed operand_refused(const std::string& word, const last_option& last, int layers) {
    const option& o = option_of(last.c);
    if (o.name && o.has_arg == no_argument && last.c >= opt_format) {
        return refused("--" + std::string(o.name) + " takes no file name: it writes " + files_of(o.name, layers) +
                           " (extra operand '" + word + "')",
                       o.name);
    }
    return refused("extra operand '" + word + "'");
}

}  // namespace

parsed parse(int argc, char** argv) {
    parsed p;
    design_values given;
    last_option last;
    opterr = 0;
    optind = 0;  // not 1: glibc then also forgets where an earlier scan stopped
    // '+' stops at the first operand instead of moving operands behind the options; ':'
    // tells a missing argument apart from an unknown option.
    for (int before = 1, c; (c = getopt_long(argc, argv, "+:ho:", long_options().data(), nullptr)) != -1; before = optind) {
        const option& named = option_of(c);
        if (named.name && named.has_arg == required_argument) {
            // An empty value would name no file, paper or number at all; an option where a
            // name is wanted is a mistake, unless joined to its option by '='.
            if (!*optarg) return refused(empty_name(named.name), named.name);
            last = {c, optarg == argv[optind - 1]};
            if (last.value_apart && takes_a_name(c) && is_an_option(optarg)) {
                return refused(std::string("option '--") + named.name + "' takes " + (c == 'o' ? "a directory" : "a file") +
                                   " name, not the option '" + optarg + "' (write --" + named.name + "=" + optarg +
                                   " for one of that name)",
                               named.name);
            }
        } else {
            last = {c, false};
        }
        switch (c) {
            case 'h': p.what = action::help; break;
            case opt_version: p.what = action::version; break;
            case opt_font: p.options.font_path = optarg, p.options.font_given = true; break;
            case 'o': p.options.output_dir = optarg; break;
            case opt_paper: given.paper = optarg; break;
            case opt_pitch_fit:
                if (!pitch_fit_named(optarg, p.options.design.fit)) {
                    return refused(std::string("unknown pitch fit '") + optarg + "' (spread or exact)", "pitch-fit");
                }
                break;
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
                if (c >= opt_design && c < opt_design + int(design_options().size())) {
                    given.numbers[design_options()[size_t(c - opt_design)].quantity] = optarg;
                    break;
                }
                const std::vector<format_option> formats = format_options();
                if (c < opt_format || c >= opt_format + int(formats.size())) {
                    return refused(rejected(c, argv[optind > before ? optind - 1 : optind]));
                }
                const format_option& o = formats[size_t(c - opt_format)];
                choose_formats(o.name, o.takes_file ? optarg : "", p.options.outputs);
            }
        }
    }
    const bool extra = optind < argc && !unit_apart(argv[optind], last, given);
    if (io::status s = read_design_values(given, p.options.design); !s.ok()) return {action::usage_error, {}, s, {}};
    if (extra) return operand_refused(argv[optind], last, p.options.design.layers);
    for (const io::status& w : {cli::margin_warning(p.options.design), cli::leather_warning(p.options.design),
                                kerf_warning(given, p.options.outputs)}) {
        if (!w.ok()) p.warnings.push_back(w);
    }
    return p;
}

// An option's --help lines: the option, then its text from the 25th column on.
std::string help_lines(const std::string& option, const std::string& text) {
    std::string lines = "      " + option;
    lines.resize(24, ' ');
    for (char c : text) lines += c == '\n' ? std::string("\n") + std::string(24, ' ') : std::string(1, c);
    return lines + "\n";
}

std::string usage() {
    std::string text =
        "Usage: stencil-sheets [OPTION]...\n"
        "Write the stencil sheets of a bifold wallet's layers, a sheet a layer, out-0000.png\n"
        "to out-0004.png for the design's five: A4 (or --paper) pages at 30 pixels per\n"
        "millimetre (762 dpi). For print, use --pdf.\n"
        "\n"
        "  -o, --output-dir DIR  write the sheets, and every output file given by a relative\n"
        "                        path, into DIR instead of the working directory\n"
        "      --font FILE       label font (TrueType); default assets/iosevka-heavy.ttf\n";
    for (const outputs::format& f : outputs::formats()) {
        if (f.option && f.help) text += help_lines(std::string("--") + f.option + (f.suffix ? "" : " FILE"), f.help);
    }
    return text +
           "      --paper NAME      the page size of every output: a4 (default), a3, a5, letter,\n"
           "                        legal or tabloid, in any case, or WxH in mm (420x297)\n"
           "      --center          draw each sheet in the middle of the paper across, its\n"
           "                        outline as far from the left edge as from the right\n"
           "\n"
           "The wallet's sizes, in mm (181.2, 181.2mm) or inches (7.5in, 1/4in, 3/16in):\n"
           "      --length L        the innermost layer's length, the wallet open flat; each\n"
           "                        layer outside it is longer by its bend; default 181.2\n"
           "      --height H        every layer's height; default 70.98\n"
           "      --layers N        how many layers, 1 to 20 as they fit: layer 0 the outside,\n"
           "                        centre columns from layer 1 on, a divider (the pocket's\n"
           "                        edge) from layer 2 on; default 5\n"
           "      --corner-radius R the outline's corners and the divider's; default 4\n"
           "      --band B          each stitching band's width, the holes on its middle;\n"
           "                        default 5\n"
           "      --pocket-step S   how much deeper each layer's divider stands than the one\n"
           "                        before; default 12\n"
           "\n"
           "The tools and leather, lengths in mm or inches as above:\n"
           "      --pitch P         the stitching chisel's pitch, 2 to 10 mm: millimetres (3.38\n"
           "                        or 3.38mm), inches (0.15in) or stitches per inch (7spi =\n"
           "                        25.4/7 mm, kept exact); default 4\n"
           "      --pitch-fit FIT   spread (default): a span's intervals all equal, as near the\n"
           "                        pitch as fits; exact: every interval the pitch but one\n"
           "      --hole-diameter D the holes' diameter, at least 0.5 and small enough that\n"
           "                        neighbouring rings do not touch and every ring keeps a line\n"
           "                        width (0.25 mm) inside the outline; default 2\n"
           "      --thickness T     the leather's thickness, as far as the longest layer stays\n"
           "                        on the paper: 0 to 1.4861 on A4, 0 to 1.9556 on Letter\n"
           "                        (with --center 2.2719 and 2.7414); default 1\n"
           "      --kerf K          the width the laser burns away, 0 to 0.5 mm (default 0): the\n"
           "                        cut files' paths move K/2, the outline out, the holes in\n"
           "      --jobs N          make up to N sheets at once, each on a thread of its own\n"
           "                        (default: one for each processor the program may use, up\n"
           "                        to the number of sheets); every file is the same for any N\n"
           "      --dimensions      print the values in effect and each layer's dimensions,\n"
           "                        hole counts and divider, and write nothing\n"
           "  -h, --help            show this help and exit\n"
           "      --version         show the version and exit\n"
           "\n"
           "Every row and column of holes keeps its two end holes where the design puts them,\n"
           "in the corners and at the row's ends: a span of length s gets round(s / P)\n"
           "intervals (at least one), so the holes come as near the pitch as fits exactly, or,\n"
           "with --pitch-fit exact, the pitch itself from the corner on, the rest of the span in\n"
           "one interval of P/2 to 3P/2 beside the centre line or at a column's top. Each half\n"
           "of the bottom row spans L/2 - 4.1 - B/2 (84 mm), each column H - B/2 - 8.48 (60 mm).\n"
           "Of N layers, layer K (0 to N - 1) bends round a radius of (N - 1 - K) x T, and is\n"
           "longer than the innermost by two quarter circles of it. Its divider stands (K - 1) x S\n"
           "and K x S below the top, at the sides and in the middle, exchanged on odd layers.\n"
           "A value that does not fit the others is a usage error naming the range that would,\n"
           "and where the drawing leaves the paper, the smallest paper that takes it. A drawing\n"
           "within 5 mm of the paper's edge, where printers may not print, and holes leaving\n"
           "less than 1 mm of leather between them or to the edge draw a warning.\n"
           "\n"
           "Examples: a card holder on A5, a long wallet on A3 turned landscape, and a wallet of\n"
           "three layers, each with the PDF to print:\n"
           "  stencil-sheets --length 100 --height 60 --layers 3 --corner-radius 3 --band 4 \\\n"
           "      --pocket-step 8 --pitch 3.38 --hole-diameter 1.2 --paper a5 --pdf holder.pdf\n"
           "  stencil-sheets --length 380 --height 95 --layers 4 --band 6 --pitch 7spi \\\n"
           "      --hole-diameter 1.2 --paper 420x297 --pdf long-wallet.pdf\n"
           "  stencil-sheets --layers 3 --pdf three-layers.pdf\n"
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
