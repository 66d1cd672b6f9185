// --pitch, --pitch-fit, --hole-diameter, --thickness, --kerf, --center and --dimensions
// against the real executable: the values refused and accepted, the limits the refusals
// print accepted themselves, the table of dimensions against the bend and fitting rules
// worked out here, the paper-edge warning, and the values recorded in each output.
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <numbers>
#include <regex>
#include <sstream>
#include <tuple>

#include "pdf_check.hpp"
#include "run_harness.hpp"

namespace {

using namespace run_harness;
constexpr double pi = std::numbers::pi;

const std::string try_help = "Try 'stencil-sheets --help'.";
const std::string pitch_allowed =
    "not a pitch of 2 to 10 mm, in millimetres (3.38, 3.38mm), inches (0.15in) or stitches per inch (7spi)";
const std::string kerf_allowed = "not a kerf of 0 to 0.5 mm";

std::string diameter_allowed(const std::string& largest, const std::string& pitch) {
    return "not a hole diameter of 0.5 to " + largest + " mm, whose rings stay apart and clear of the outline at pitch " +
           pitch;
}

std::string pitch_for(const std::string& finest, const std::string& diameter) {
    return "not a pitch of " + finest + " to 10 mm, at which the rings of " + diameter +
           " mm holes stay apart and clear of the outline";
}

std::string thickness_allowed(const std::string& largest, const std::string& paper = "a4", const std::string& taking = "") {
    return "not a leather thickness of 0 to " + largest + " mm, with which the longest layer stays on the " + paper + " paper" +
           (taking.empty() ? "" : "; the smallest listed paper that takes it is " + taking);
}

std::string empty(const std::string& option) { return "option '--" + option + "' requires a non-empty argument"; }

struct refused_case {
    const char* name;
    std::vector<std::string> args;
    std::string error;  // the first line on standard error, after "stencil-sheets: "
};

void PrintTo(const refused_case& c, std::ostream* os) { *os << c.name; }

class refused : public testing::TestWithParam<refused_case> {};

TEST_P(refused, is_a_usage_error_naming_the_option_the_value_and_what_is_allowed) {
    const refused_case& c = GetParam();
    scratch dir;
    std::vector<std::string> args = c.args;
    args.push_back("--svg");
    result r = dir.run({.args = args});
    EXPECT_EQ(r.status, 64);
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(lines_of(r.err), (std::vector<std::string>{"stencil-sheets: " + c.error, try_help}));
    EXPECT_TRUE(entries(dir).empty());
}

// At the design's pitch the corner hole of the bottom row comes nearest to the outline's
// corner arc: 2 x (4 - sqrt(4.5) - 0.5) = 2.75736 mm holes keep a line width from it.
const std::string at_pitch_4 = diameter_allowed("2.7573", "4 mm");

INSTANTIATE_TEST_SUITE_P(
    values, refused,
    testing::Values(
        refused_case{"pitch_word", {"--pitch", "abc"}, "--pitch 'abc': " + pitch_allowed},
        refused_case{"pitch_zero", {"--pitch", "0"}, "--pitch '0': " + pitch_allowed},
        refused_case{"pitch_negative", {"--pitch=-3"}, "--pitch '-3': " + pitch_allowed},
        refused_case{"pitch_nan", {"--pitch", "nan"}, "--pitch 'nan': " + pitch_allowed},
        refused_case{"pitch_overflowing", {"--pitch", "1e400"}, "--pitch '1e400': " + pitch_allowed},
        refused_case{"pitch_of_inches_too_coarse", {"--pitch", "3.38in"}, "--pitch '3.38in': " + pitch_allowed},
        refused_case{"pitch_empty", {"--pitch="}, empty("pitch")},
        refused_case{"pitch_unit_with_a_tail", {"--pitch", "3.38mmx"}, "--pitch '3.38mmx': " + pitch_allowed},
        refused_case{"pitch_unit_with_a_digit", {"--pitch", "3.38mm2"}, "--pitch '3.38mm2': " + pitch_allowed},
        refused_case{"pitch_spi_with_a_tail", {"--pitch", "7spis"}, "--pitch '7spis': " + pitch_allowed},
        refused_case{"pitch_spaced", {"--pitch", " 4"}, "--pitch ' 4': " + pitch_allowed + "; write 4"},
        refused_case{"pitch_spaced_unit", {"--pitch", "4 mm"}, "--pitch '4 mm': " + pitch_allowed + "; write 4mm"},
        refused_case{"pitch_comma", {"--pitch", "3,38"}, "--pitch '3,38': " + pitch_allowed + "; write 3.38, with a decimal point"},
        refused_case{"pitch_spaced_spi", {"--pitch", "7 spi"}, "--pitch '7 spi': " + pitch_allowed + "; write 7spi"},
        refused_case{"pitch_spi_apart", {"--pitch", "7", "spi"}, "--pitch '7 spi': " + pitch_allowed + "; write 7spi"},
        refused_case{"pitch_in_hexadecimal", {"--pitch", "0x4"}, "--pitch '0x4': " + pitch_allowed},
        refused_case{"pitch_in_hexadecimal_with_exponent", {"--pitch", "0x1p2"}, "--pitch '0x1p2': " + pitch_allowed},
        refused_case{"pitch_with_a_bare_exponent", {"--pitch", "4e"}, "--pitch '4e': " + pitch_allowed},
        refused_case{"pitch_below_2", {"--pitch", "1.99"}, "--pitch '1.99': " + pitch_allowed},
        refused_case{"pitch_above_10", {"--pitch", "10.01mm"}, "--pitch '10.01mm': " + pitch_allowed},
        refused_case{"spi_too_coarse", {"--pitch", "2.5spi"}, "--pitch '2.5spi': " + pitch_allowed},  // 10.16 mm
        refused_case{"spi_too_fine", {"--pitch", "13spi"}, "--pitch '13spi': " + pitch_allowed},     // 1.95 mm
        refused_case{"spi_zero", {"--pitch", "0spi"}, "--pitch '0spi': " + pitch_allowed},
        // The design's 2 mm holes checked at any pitch: 60 / 26.5 = 2.26415 mm is the finest
        // that gives the columns intervals over 2.25 mm.
        refused_case{"pitch_whose_rings_overlap", {"--pitch", "2"}, "--pitch '2': " + pitch_for("2.2642", "2")},
        refused_case{"pitch_whose_rings_cross", {"--pitch", "2.2"}, "--pitch '2.2': " + pitch_for("2.2642", "2")},
        refused_case{"spi_whose_rings_cross", {"--pitch", "12spi"}, "--pitch '12spi': " + pitch_for("2.2642", "2")},
        refused_case{"spi_whose_rings_touch", {"--pitch", "11.5spi"}, "--pitch '11.5spi': " + pitch_for("2.2642", "2")},
        refused_case{"pitch_just_too_fine", {"--pitch", "2.2641"}, "--pitch '2.2641': " + pitch_for("2.2642", "2")},
        // 7 stitches per inch fitted exactly leaves each column a first interval of
        // 60 - 16 x 3.6286 = 1.9429 mm: the pitch, an iron's, names the holes that fit it.
        refused_case{"exact_pitch_whose_rest_is_short",
                     {"--pitch-fit", "exact", "--pitch", "7spi"},
                     "--pitch '7spi': not a pitch at which the rings of 2 mm holes stay apart and clear of the outline "
                     "when fitted exactly; holes of 0.5 to 1.6928 mm fit it"},
        refused_case{"pitch_fit_unknown", {"--pitch-fit", "even"}, "unknown pitch fit 'even' (spread or exact)"},
        refused_case{"diameter_word", {"--hole-diameter", "abc"}, "--hole-diameter 'abc': " + at_pitch_4},
        refused_case{"diameter_zero", {"--hole-diameter", "0"}, "--hole-diameter '0': " + at_pitch_4},
        refused_case{"diameter_negative", {"--hole-diameter", "-3"}, "--hole-diameter '-3': " + at_pitch_4},
        refused_case{"diameter_nan", {"--hole-diameter", "nan"}, "--hole-diameter 'nan': " + at_pitch_4},
        refused_case{"diameter_overflowing", {"--hole-diameter", "1e400"}, "--hole-diameter '1e400': " + at_pitch_4},
        refused_case{"diameter_of_inches_too_wide", {"--hole-diameter", "3.38in"}, "--hole-diameter '3.38in': " + at_pitch_4},
        refused_case{"diameter_in_spi", {"--hole-diameter", "7spi"}, "--hole-diameter '7spi': " + at_pitch_4},
        refused_case{"diameter_unit_doubled", {"--hole-diameter", "2mmm"}, "--hole-diameter '2mmm': " + at_pitch_4},
        refused_case{"diameter_empty", {"--hole-diameter="}, empty("hole-diameter")},
        refused_case{"diameter_in_hexadecimal", {"--hole-diameter", "0x1.8"}, "--hole-diameter '0x1.8': " + at_pitch_4},
        refused_case{"diameter_below_half_a_millimetre", {"--hole-diameter", "0.49"}, "--hole-diameter '0.49': " + at_pitch_4},
        refused_case{"rings_touching", {"--hole-diameter", "3.75"}, "--hole-diameter '3.75': " + at_pitch_4},
        // Rings apart, but a hole of 3.7499 mm leaves the corner arc 0.004 mm.
        refused_case{"ring_against_the_corner_arc", {"--hole-diameter", "3.7499"}, "--hole-diameter '3.7499': " + at_pitch_4},
        refused_case{"ring_against_the_corner_arc_by_a_hair", {"--hole-diameter", "3.749999"},
                     "--hole-diameter '3.749999': " + at_pitch_4},
        refused_case{"ring_a_step_past_the_limit", {"--hole-diameter", "2.7574"}, "--hole-diameter '2.7574': " + at_pitch_4},
        // The pitch is checked first, and the diameter at the pitch given, wherever it stands.
        refused_case{"rings_touching_at_a_fine_pitch",
                     {"--hole-diameter", "1.8", "--pitch", "2"},
                     "--hole-diameter '1.8': " + diameter_allowed("1.7499", "2 mm")},
        refused_case{"pitch_before_diameter", {"--hole-diameter", "abc", "--pitch", "abc"}, "--pitch 'abc': " + pitch_allowed},
        // Rings of radius 2.6 on a line 2.5 mm inside the outline would cross it.
        refused_case{"rings_crossing_the_outline",
                     {"--pitch", "10", "--hole-diameter", "5.2"},
                     "--hole-diameter '5.2': " + diameter_allowed("2.7573", "10 mm")},
        refused_case{"rings_at_an_exact_pitch",
                     {"--pitch-fit=exact", "--pitch", "7spi", "--hole-diameter", "1.7"},
                     "--hole-diameter '1.7': " + diameter_allowed("1.6928", "3.6286 mm fitted exactly")},
        // Layer 0 is 191.2 + 4 pi T mm wide with its stroke, 0.125 mm, on each side: past
        // 210 mm from T = 1.48611 mm on, past 215.9 mm from 1.95562 mm on; centred, it has
        // the whole width less its two strokes, (210 - 181.45) / 4 pi = 2.27195 mm.
        refused_case{"thickness_word", {"--thickness", "abc"}, "--thickness 'abc': " + thickness_allowed("1.4861")},
        refused_case{"thickness_negative", {"--thickness", "-3"}, "--thickness '-3': " + thickness_allowed("1.4861")},
        refused_case{"thickness_nan", {"--thickness", "nan"}, "--thickness 'nan': " + thickness_allowed("1.4861")},
        refused_case{"thickness_overflowing", {"--thickness", "1e400"}, "--thickness '1e400': " + thickness_allowed("1.4861")},
        refused_case{"thickness_of_inches_too_thick", {"--thickness", "3.38in"}, "--thickness '3.38in': " + thickness_allowed("1.4861")},
        refused_case{"thickness_in_hexadecimal", {"--thickness", "0x1"}, "--thickness '0x1': " + thickness_allowed("1.4861")},
        refused_case{"thickness_above_3", {"--thickness", "3.01"}, "--thickness '3.01': " + thickness_allowed("1.4861")},
        refused_case{"thickness_unit_with_a_tail", {"--thickness", "1mm1"}, "--thickness '1mm1': " + thickness_allowed("1.4861")},
        refused_case{"thickness_empty", {"--thickness", ""}, empty("thickness")},
        refused_case{"leaving_the_paper", {"--thickness", "1.4862"},
                     "--thickness '1.4862': " + thickness_allowed("1.4861", "a4", "letter")},
        refused_case{"leaving_letter_paper", {"--paper", "letter", "--thickness", "1.9557"},
                     "--thickness '1.9557': " + thickness_allowed("1.9556", "letter", "tabloid")},
        refused_case{"leaving_the_paper_centred", {"--center", "--thickness", "2.272"},
                     "--thickness '2.272': " + thickness_allowed("2.2719", "a4", "letter")},
        refused_case{"leaving_letter_paper_centred", {"--center", "--paper=letter", "--thickness", "2.7415"},
                     "--thickness '2.7415': " + thickness_allowed("2.7414", "letter", "tabloid")},
        refused_case{"leaving_the_paper_even_in_the_dimensions", {"--dimensions", "--thickness=3"},
                     "--thickness '3': " + thickness_allowed("1.4861", "a4", "tabloid")},
        refused_case{"kerf_word", {"--kerf", "abc"}, "--kerf 'abc': " + kerf_allowed},
        refused_case{"kerf_negative", {"--kerf", "-0.1"}, "--kerf '-0.1': " + kerf_allowed},
        refused_case{"kerf_too_wide", {"--kerf", "0.51"}, "--kerf '0.51': " + kerf_allowed},
        refused_case{"kerf_in_hexadecimal", {"--kerf", "0x0.2"}, "--kerf '0x0.2': " + kerf_allowed},
        refused_case{"kerf_empty", {"--kerf="}, empty("kerf")},
        refused_case{"kerf_that_leaves_no_hole", {"--hole-diameter", "0.5", "--kerf", "0.5"},
                     "--kerf '0.5': not a kerf of 0 to 0.4999 mm, less than the 0.5 mm hole diameter"},
        // Within a nanometre of a step is on it, as a limit worked out in doubles may come out.
        refused_case{"kerf_of_holes_within_a_nanometre_of_a_step", {"--hole-diameter", "0.5000000001", "--kerf", "0.5"},
                     "--kerf '0.5': not a kerf of 0 to 0.4999 mm, less than the 0.5 mm hole diameter"},
        // Every option's numerals as the reader refuses them: a sign or a point without digits
        // (never read as 0), points or signs doubled, an exponent without digits, infinity,
        // a comma, spaces, other units, and stitches per inch for any length but the pitch
        // (10spi, 25spi and 60spi are 2.54, 1.016 and 0.4233 mm, each in its option's range).
        refused_case{"pitch_sign_alone", {"--pitch", "+"}, "--pitch '+': " + pitch_allowed},
        refused_case{"pitch_point_alone", {"--pitch", "."}, "--pitch '.': " + pitch_allowed},
        refused_case{"pitch_exponent_alone", {"--pitch", "e5"}, "--pitch 'e5': " + pitch_allowed},
        refused_case{"pitch_points_doubled", {"--pitch", "4..5"}, "--pitch '4..5': " + pitch_allowed},
        refused_case{"pitch_two_points", {"--pitch", "4.5."}, "--pitch '4.5.': " + pitch_allowed},
        refused_case{"pitch_signs_doubled", {"--pitch", "+-4"}, "--pitch '+-4': " + pitch_allowed},
        refused_case{"pitch_exponent_sign_without_digits", {"--pitch", "4e+"}, "--pitch '4e+': " + pitch_allowed},
        refused_case{"pitch_infinite", {"--pitch", "inf"}, "--pitch 'inf': " + pitch_allowed},
        refused_case{"diameter_sign_alone", {"--hole-diameter", "-"}, "--hole-diameter '-': " + at_pitch_4},
        refused_case{"diameter_point_and_unit", {"--hole-diameter", ".mm"}, "--hole-diameter '.mm': " + at_pitch_4},
        refused_case{"diameter_infinite", {"--hole-diameter", "INF"}, "--hole-diameter 'INF': " + at_pitch_4},
        refused_case{"diameter_comma", {"--hole-diameter", "1,5"}, "--hole-diameter '1,5': " + at_pitch_4 + "; write 1.5, with a decimal point"},
        refused_case{"diameter_spaced", {"--hole-diameter", "1.5 "}, "--hole-diameter '1.5 ': " + at_pitch_4 + "; write 1.5"},
        refused_case{"diameter_in_spi_within_its_range", {"--hole-diameter", "10spi"}, "--hole-diameter '10spi': " + at_pitch_4},
        refused_case{"thickness_point_alone", {"--thickness", "."}, "--thickness '.': " + thickness_allowed("1.4861")},
        refused_case{"thickness_sign_and_point", {"--thickness", "-."}, "--thickness '-.': " + thickness_allowed("1.4861")},
        refused_case{"thickness_bare_exponent", {"--thickness", "1e"}, "--thickness '1e': " + thickness_allowed("1.4861")},
        refused_case{"thickness_infinite", {"--thickness", "infinity"}, "--thickness 'infinity': " + thickness_allowed("1.4861")},
        refused_case{"thickness_comma", {"--thickness", "0,6"}, "--thickness '0,6': " + thickness_allowed("1.4861") + "; write 0.6, with a decimal point"},
        refused_case{"thickness_spaced", {"--thickness", " 1"}, "--thickness ' 1': " + thickness_allowed("1.4861") + "; write 1"},
        refused_case{"thickness_in_spi_within_its_range", {"--thickness", "25spi"}, "--thickness '25spi': " + thickness_allowed("1.4861")},
        refused_case{"kerf_sign_alone", {"--kerf", "-"}, "--kerf '-': " + kerf_allowed},
        refused_case{"kerf_sign_and_point", {"--kerf", "+."}, "--kerf '+.': " + kerf_allowed},
        refused_case{"kerf_exponent_sign_without_digits", {"--kerf", "1e-"}, "--kerf '1e-': " + kerf_allowed},
        refused_case{"kerf_nan", {"--kerf", "nan"}, "--kerf 'nan': " + kerf_allowed},
        refused_case{"kerf_overflowing", {"--kerf", "1e400"}, "--kerf '1e400': " + kerf_allowed},
        refused_case{"kerf_comma", {"--kerf", "0,2"}, "--kerf '0,2': " + kerf_allowed + "; write 0.2, with a decimal point"},
        refused_case{"kerf_spaced_unit", {"--kerf", "0.2 mm"}, "--kerf '0.2 mm': " + kerf_allowed + "; write 0.2mm"},
        refused_case{"kerf_in_spi_within_its_range", {"--kerf", "60spi"}, "--kerf '60spi': " + kerf_allowed},
        // Holes taken to the 0.0001 mm they are recorded in: 0.50004 mm holes are 0.5 mm ones.
        refused_case{"kerf_that_leaves_no_hole_recorded", {"--hole-diameter", "0.50004", "--kerf", "0.5"},
                     "--kerf '0.5': not a kerf of 0 to 0.4999 mm, less than the 0.5 mm hole diameter"}),
    [](const auto& info) { return std::string(info.param.name); });


// The limit a refusal prints is itself accepted, and the next step past it refused: the
// figure is rounded toward the safe side and nothing is hidden behind it.
TEST(refused, the_limit_printed_is_itself_accepted) {
    struct limit_case {
        std::vector<std::string> args;  // besides the option refused
        std::string option, value;
    };
    const limit_case cases[] = {
        {{}, "--hole-diameter", "9"},
        {{"--pitch", "2"}, "--hole-diameter", "9"},
        {{"--pitch", "2.7"}, "--hole-diameter", "9"},
        {{"--pitch", "10"}, "--hole-diameter", "9"},
        {{"--pitch", "7spi", "--pitch-fit", "exact"}, "--hole-diameter", "9"},
        {{"--pitch", "2.7", "--pitch-fit", "exact"}, "--hole-diameter", "9"},
        {{}, "--pitch", "2"},
        {{"--paper", "letter"}, "--thickness", "3"},
        {{"--center"}, "--thickness", "3"},
        {{"--hole-diameter", "0.5"}, "--kerf", "0.5"},
    };
    // "of LOW to HIGH mm": a pitch's limit is the finest, the others' the largest.
    const std::regex range("of ([0-9.]+) to ([0-9.]+) mm");
    for (const limit_case& c : cases) {
        SCOPED_TRACE(c.option);
        scratch dir;
        auto run_with = [&](const std::string& value) {
            std::vector<std::string> args = c.args;
            args.insert(args.end(), {c.option, value, "--dimensions"});
            return dir.run({.args = args});
        };
        result r = run_with(c.value);
        ASSERT_EQ(r.status, 64) << r.err;
        std::smatch m;
        ASSERT_TRUE(std::regex_search(r.err, m, range)) << r.err;
        const bool finest = c.option == "--pitch";
        const std::string limit = m.str(finest ? 1 : 2);
        EXPECT_EQ(run_with(limit).status, 0) << limit;
        const std::string past = four_decimals(std::stod(limit) + (finest ? -1e-4 : 1e-4));
        EXPECT_EQ(run_with(past).status, 64) << past;
    }
}

// Layer 0's outline and stroke come to 191.2 + 4 pi T + 0.125 mm from the page's left edge.
double a4_margin(double thickness) { return 210 - (191.2 + 4 * pi * thickness + 0.125); }

// Centred, layer 0 keeps (210 - (181.2 + 4 pi T)) / 2 less its stroke on either side.
std::string warning(double thickness, bool centred = false) {
    const double either_side = (210 - (181.2 + 4 * pi * thickness)) / 2 - 0.125;
    return "stencil-sheets: warning: the drawing comes within " +
           four_decimals(centred ? either_side : a4_margin(thickness)) +
           " mm of the a4 paper's edge; a printer may leave that part out" +
           (centred ? "" : " (--center keeps it " + four_decimals(either_side) + " mm from every edge)");
}

// The leather the holes leave, under 1 mm: between neighbours, to the edge, or both.
std::string thin(const std::string& what) {
    return "stencil-sheets: warning: the holes leave " + what +
           " on every layer, less than the 1 mm that holds under the thread's tension";
}
const std::string kerf_alone = "stencil-sheets: warning: --kerf changes only the cut files, and without --cut none is written";

struct accepted_case {
    const char* name;
    std::vector<std::string> args;
    std::string values;             // the first line --dimensions prints
    std::vector<std::string> err;   // the lines on standard error
};

void PrintTo(const accepted_case& c, std::ostream* os) { *os << c.name; }

class accepted : public testing::TestWithParam<accepted_case> {};

// The first list --dimensions prints, the values as the files record them, whole: the lines
// indented under its first go on with it.
std::string first_list(const std::string& out) {
    const std::vector<std::string> lines = lines_of(out);
    std::string list = lines.at(0);
    for (size_t i = 1; i < lines.size() && lines[i].starts_with("  "); ++i) list += lines[i].substr(1);
    return list;
}

TEST_P(accepted, prints_the_values_in_effect_and_writes_nothing) {
    const accepted_case& c = GetParam();
    scratch dir;
    std::vector<std::string> args = c.args;
    args.push_back("--dimensions");
    result r = dir.run({.args = args});
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(first_list(r.out), c.values);
    EXPECT_EQ(lines_of(r.err), c.err);
    EXPECT_TRUE(entries(dir).empty());
}

std::string values(const std::string& pitch, const std::string& diameter, const std::string& thickness) {
    return "pitch " + pitch + " mm, hole diameter " + diameter + " mm, leather thickness " + thickness + " mm, paper a4";
}

INSTANTIATE_TEST_SUITE_P(
    values, accepted,
    testing::Values(accepted_case{"defaults", {}, values("4", "2", "1"), {}},
                    accepted_case{"pitch_in_millimetres", {"--pitch", "3.38"}, values("3.38", "2", "1"), {}},
                    accepted_case{"pitch_with_its_unit", {"--pitch=3.38mm"}, values("3.38", "2", "1"), {}},
                    accepted_case{"pitch_in_stitches_per_inch", {"--pitch", "7spi"}, values("3.6286", "2", "1"), {}},
                    accepted_case{"pitch_units_in_capitals", {"--pitch", "7SPI"}, values("3.6286", "2", "1"), {}},
                    accepted_case{"millimetres_in_capitals", {"--pitch", "3.38MM"}, values("3.38", "2", "1"), {}},
                    // 84 mm in 37 intervals of 2.2703 mm: 0.2703 mm between 2 mm holes.
                    accepted_case{"finest_pitch_for_the_designs_holes", {"--pitch", "2.2642"}, values("2.2642", "2", "1"),
                                  {thin("0.2703 mm of leather between neighbours")}},
                    accepted_case{"finest_pitch_for_small_holes", {"--pitch", "2", "--hole-diameter", "1.2"},
                                  values("2", "1.2", "1"), {thin("0.8 mm of leather between neighbours")}},
                    accepted_case{"coarsest_pitch", {"--pitch", "10mm"}, values("10", "2", "1"), {}},
                    accepted_case{"pitch_with_exponent", {"--pitch", "0.5e1"}, values("5", "2", "1"), {}},
                    accepted_case{"smallest_holes", {"--hole-diameter", "0.5"}, values("4", "0.5", "1"), {}},
                    accepted_case{"largest_holes_at_pitch_2", {"--pitch", "2", "--hole-diameter", "1.7499"},
                                  values("2", "1.7499", "1"), {thin("0.2501 mm of leather between neighbours")}},
                    // Leather of 1 mm holds, a step less does not: 4 - 3 mm between neighbours, and
                    // across the band 2 - 1 mm to the edge.
                    accepted_case{"a_millimetre_between_neighbours",
                                  {"--hole-diameter", "3", "--band", "7", "--length", "183.2", "--height", "71.98", "--center"},
                                  values("4", "3", "1") + ", centred, length 183.2 mm, height 71.98 mm, band 7 mm", {}},
                    accepted_case{"less_between_neighbours",
                                  {"--hole-diameter", "3.0001", "--band", "7", "--length", "183.2", "--height", "71.98",
                                   "--center"},
                                  values("4", "3.0001", "1") + ", centred, length 183.2 mm, height 71.98 mm, band 7 mm",
                                  {thin("0.9999 mm of leather between neighbours")}},
                    accepted_case{"a_millimetre_to_the_edge", {"--band", "4", "--corner-radius", "2"},
                                  values("4", "2", "1") + ", corner radius 2 mm, band 4 mm", {}},
                    accepted_case{"less_to_the_edge", {"--band", "3.9998", "--corner-radius", "2"},
                                  values("4", "2", "1") + ", corner radius 2 mm, band 3.9998 mm",
                                  {thin("0.9999 mm of leather to the edge")}},
                    accepted_case{"less_between_neighbours_and_to_the_edge",
                                  {"--pitch", "2", "--hole-diameter", "1.2", "--band", "3", "--corner-radius", "2"},
                                  values("2", "1.2", "1") + ", corner radius 2 mm, band 3 mm",
                                  // Columns of 70.98 - 1.5 - 8.48 = 61 mm in 31 intervals, less 1.2 mm; 1.5 - 0.6 mm.
                                  {thin("0.7677 mm of leather between neighbours and 0.9 mm to the edge")}},
                    accepted_case{"largest_holes", {"--hole-diameter", "2.7573"}, values("4", "2.7573", "1"), {}},
                    // The columns' first interval, 60 - 16 x 25.4 / 7 = 1.9429 mm, less the 1.2 mm holes.
                    accepted_case{"exact_pitch_fit", {"--pitch-fit", "exact", "--pitch", "7spi", "--hole-diameter", "1.2"},
                                  values("3.6286", "1.2", "1") + ", exact pitch fit",
                                  {thin("0.7429 mm of leather between neighbours")}},
                    accepted_case{"spread_pitch_fit_is_the_default", {"--pitch-fit=Spread"}, values("4", "2", "1"), {}},
                    accepted_case{"paper_as_lp_spells_it", {"--paper", "A4"}, values("4", "2", "1"), {}},
                    accepted_case{"letter_as_lp_spells_it", {"--paper", "Letter"},
                                  "pitch 4 mm, hole diameter 2 mm, leather thickness 1 mm, paper letter", {}},
                    accepted_case{"kerf", {"--kerf", "0.15", "--cut"}, values("4", "2", "1") + ", kerf 0.15 mm", {}},
                    accepted_case{"widest_kerf_with_its_unit", {"--kerf=0.5MM", "--cut"}, values("4", "2", "1") + ", kerf 0.5 mm",
                                  {}},
                    accepted_case{"kerf_without_the_cut_files", {"--kerf", "0.15"}, values("4", "2", "1") + ", kerf 0.15 mm",
                                  {kerf_alone}},
                    accepted_case{"kerf_of_0_without_the_cut_files", {"--kerf", "0"}, values("4", "2", "1"), {kerf_alone}},
                    // A kerf is recorded as the 0.0001 mm it is taken to: none for 1e-300 mm.
                    accepted_case{"kerf_below_a_step", {"--kerf", "1e-300", "--cut"}, values("4", "2", "1"), {}},
                    accepted_case{"kerf_of_a_step", {"--kerf", "0.00006mm", "--cut"}, values("4", "2", "1") + ", kerf 0.0001 mm", {}},
                    accepted_case{"values_in_inches", {"--thickness", "1/32in", "--pitch", "0.15IN", "--hole-diameter", ".0625in"},
                                  values("3.81", "1.5875", "0.7938"), {}},
                    accepted_case{"centred_clear_of_the_warning", {"--center", "--thickness", "1.2"},
                                  values("4", "2", "1.2") + ", centred", {}},
                    accepted_case{"centred_near_the_edge", {"--center", "--thickness", "2"}, values("4", "2", "2") + ", centred",
                                  {warning(2, true)}},
                    accepted_case{"flat_leather", {"--thickness", "0"}, values("4", "2", "0"), {}},
                    accepted_case{"thickness_with_its_unit", {"--thickness=0.6mm"}, values("4", "2", "0.6"), {}},
                    accepted_case{"near_the_edge", {"--thickness", "1.2"}, values("4", "2", "1.2"), {warning(1.2)}},
                    accepted_case{"thickest_on_a4", {"--thickness", "1.4861"}, values("4", "2", "1.4861"),
                                  {warning(1.4861)}},
                    accepted_case{"just_clear_of_the_warning", {"--thickness", "1.088"}, values("4", "2", "1.088"), {}},
                    accepted_case{"just_within_the_warning", {"--thickness", "1.0883"}, values("4", "2", "1.0883"),
                                  {warning(1.0883)}},
                    // Every option's numerals in each form the reader takes: a sign, a point
                    // with digits on one side only, an exponent of either case with or without
                    // its sign, the unit in any case, and a negative zero, which is zero.
                    accepted_case{"pitch_with_a_plus_sign", {"--pitch", "+4"}, values("4", "2", "1"), {}},
                    accepted_case{"pitch_without_a_leading_digit", {"--pitch", ".4e1"}, values("4", "2", "1"), {}},
                    accepted_case{"pitch_with_a_trailing_point", {"--pitch", "3."}, values("3", "2", "1"), {}},
                    accepted_case{"pitch_with_a_negative_exponent", {"--pitch", "40e-1"}, values("4", "2", "1"), {}},
                    accepted_case{"pitch_with_a_signed_capital_exponent", {"--pitch", "0.5E+1"}, values("5", "2", "1"), {}},
                    accepted_case{"pitch_signed_in_spi", {"--pitch", "+7.5Spi"}, values("3.3867", "2", "1"), {}},
                    accepted_case{"diameter_without_a_leading_digit", {"--hole-diameter", ".5"}, values("4", "0.5", "1"), {}},
                    accepted_case{"diameter_signed_with_its_unit", {"--hole-diameter", "+1.5mm"}, values("4", "1.5", "1"), {}},
                    accepted_case{"diameter_with_an_exponent", {"--hole-diameter", "15e-1"}, values("4", "1.5", "1"), {}},
                    accepted_case{"diameter_with_a_trailing_point", {"--hole-diameter", "2.MM"}, values("4", "2", "1"), {}},
                    accepted_case{"thickness_without_a_leading_digit", {"--thickness", ".5"}, values("4", "2", "0.5"), {}},
                    accepted_case{"thickness_signed_without_a_leading_digit", {"--thickness", "+.6"}, values("4", "2", "0.6"), {}},
                    accepted_case{"thickness_with_an_exponent_and_unit", {"--thickness", "6E-1mm"}, values("4", "2", "0.6"), {}},
                    accepted_case{"thickness_negative_zero", {"--thickness", "-0"}, values("4", "2", "0"), {}},
                    accepted_case{"kerf_without_a_leading_digit", {"--kerf", ".15", "--cut"}, values("4", "2", "1") + ", kerf 0.15 mm", {}},
                    accepted_case{"kerf_with_a_plus_sign", {"--kerf", "+0.2", "--cut"}, values("4", "2", "1") + ", kerf 0.2 mm", {}},
                    accepted_case{"kerf_with_an_exponent_and_unit", {"--kerf", "2e-1mm", "--cut"}, values("4", "2", "1") + ", kerf 0.2 mm", {}},
                    accepted_case{"kerf_in_inches", {"--kerf", "0.01in", "--cut"}, values("4", "2", "1") + ", kerf 0.254 mm", {}},
                    accepted_case{"kerf_negative_zero", {"--kerf", "-0", "--cut"}, values("4", "2", "1"), {}}),
    [](const auto& info) { return std::string(info.param.name); });

// A span's line: "NAME 84 mm: 21 intervals of 4 mm", or with the exact fit "NAME 84 mm: 23
// intervals, 4.1714 mm WHERE, the others 3.6286 mm"; the length, count, first and other intervals.
struct span_line {
    double length = -1;
    int intervals = -1;
    double first = -1, others = -1;
};

span_line span_of(const std::string& line, const std::string& name) {
    std::smatch m;
    span_line s;
    if (std::regex_match(line, m, std::regex(name + " ([0-9.]+) mm: ([0-9]+) intervals? of ([0-9.]+) mm"))) {
        s = {std::stod(m.str(1)), std::stoi(m.str(2)), std::stod(m.str(3)), std::stod(m.str(3))};
    } else if (std::regex_match(line, m, std::regex(name + " ([0-9.]+) mm: ([0-9]+) intervals?, ([0-9.]+) mm [a-z ]+, the others ([0-9.]+) mm"))) {
        s = {std::stod(m.str(1)), std::stoi(m.str(2)), std::stod(m.str(3)), std::stod(m.str(4))};
    }
    return s;
}

// The table --dimensions prints, against the rules worked out here: of N layers, layer K bends
// round (N - 1 - K) T, its length grows by two quarter circles of that; each half of the bottom
// row, L/2 - 4.1 - B/2 long, and each column, H - B/2 - 8.48, gets round(span / pitch)
// intervals, with the exact fit the pitch but the first; the divider stands (K - 1) S and K S
// under the top, exchanged on odd layers; the leather is the least interval (or the 5.48 mm
// over the bottom row) less a diameter, and the least of half a band and 3 mm less a radius.
// Every line within 100 columns, the table's aligned.
TEST(dimensions, table_follows_the_bend_fitting_and_divider_rules) {
    const double shown = 5e-5 + 1e-9;  // to four decimals
    struct set {
        std::vector<std::string> args;
        double pitch, thickness, diameter = 2;
        bool exact = false;
        double length = 181.2, height = 70.98, band = 5, step = 12;
        int layers = 5;
    };
    const double inch7 = 25.4 / 7;
    for (const set& s :
         {set{{}, 4, 1}, set{{"--pitch", "7spi", "--thickness", "0.6"}, inch7, 0.6}, set{{"--pitch=2.7", "--thickness=0"}, 2.7, 0},
          set{{"--pitch", "10"}, 10, 1}, set{{"--pitch", "7spi", "--hole-diameter", "1.2", "--pitch-fit", "exact"}, inch7, 1, 1.2, true},
          set{{"--pitch=2.7", "--hole-diameter=1", "--pitch-fit=exact"}, 2.7, 1, 1, true},
          set{{"--length", "100", "--height", "60", "--layers", "3", "--corner-radius", "3", "--band", "4", "--pocket-step", "8",
               "--pitch", "3.38", "--hole-diameter", "1.2", "--paper", "a5"},
              3.38, 1, 1.2, false, 100, 60, 4, 8, 3},
          set{{"--length", "380", "--height", "95", "--layers", "4", "--band", "6", "--pitch", "7spi", "--hole-diameter", "1.2",
               "--paper", "420x297", "--pitch-fit", "exact", "--kerf", "0.1"},
              inch7, 1, 1.2, true, 380, 95, 6, 12, 4},
          set{{"--layers", "6", "--pocket-step", "11.5", "--thickness", "0.8"}, 4, 0.8, 2, false, 181.2, 70.98, 5, 11.5, 6},
          set{{"--layers", "1"}, 4, 1, 2, false, 181.2, 70.98, 5, 12, 1},
          set{{"--layers", "20", "--height", "260", "--pocket-step", "10", "--thickness", "0", "--paper", "999.9999x999.9999",
               "--corner-radius", "2.2222", "--pitch", "3.3333", "--pitch-fit", "exact", "--hole-diameter", "1.1111", "--center",
               "--kerf", "0.1111", "--length", "975.5555"},
              3.3333, 0, 1.1111, true, 975.5555, 260, 5, 10, 20}}) {
        SCOPED_TRACE(testing::PrintToString(s.args));
        scratch dir;
        std::vector<std::string> args = s.args;
        args.push_back("--dimensions");
        result r = dir.run({.args = args});
        ASSERT_EQ(r.status, 0) << r.err;
        const auto lines = lines_of(r.out);
        for (const std::string& l : lines) EXPECT_LE(l.size(), 100u) << l;
        size_t at = 0;
        while (at < lines.size() && !lines[at].starts_with("bottom row halves")) ++at;
        ASSERT_LT(at + 5, lines.size()) << r.out;
        // The sizes in effect above, all of them.
        std::string above;
        for (size_t i = 0; i < at; ++i) above += lines[i] + "\n";
        const std::string sizes = "length " + four_decimals(s.length) + " mm, height " + four_decimals(s.height) + " mm, " +
                                  std::to_string(s.layers) + (s.layers == 1 ? " layer, " : " layers, ");
        EXPECT_NE(above.find("\n" + sizes), std::string::npos) << above;
        EXPECT_NE(above.find("band " + four_decimals(s.band) + " mm, pocket step " + four_decimals(s.step) + " mm\n"),
                  std::string::npos)
            << above;
        const double row_span = s.length / 2 - 4.1 - s.band / 2, column_span = s.height - s.band / 2 - 8.48;
        const int row_n = std::max(1, int(std::lround(row_span / s.pitch)));
        const int column_n = std::max(1, int(std::lround(column_span / s.pitch)));
        double least = 5.48;
        for (const auto& [line, name, span, n] : {std::tuple{lines[at], "bottom row halves", row_span, row_n},
                                                  std::tuple{lines[at + 1], "columns", column_span, column_n}}) {
            const span_line got = span_of(line, name);
            EXPECT_NEAR(got.length, span, shown) << line;
            EXPECT_EQ(got.intervals, n) << line;
            const double others = s.exact ? s.pitch : span / n, first = s.exact ? span - (n - 1) * s.pitch : others;
            EXPECT_NEAR(got.others, others, shown) << line;
            EXPECT_NEAR(got.first, first, shown) << line;
            least = std::min(least, n > 1 ? std::min(others, first) : first);
        }
        std::smatch leather;
        ASSERT_TRUE(std::regex_match(lines[at + 2], leather,
                                     std::regex("leather left by the holes: ([0-9.]+) mm between neighbours, ([0-9.]+) mm to the edge")))
            << lines[at + 2];
        EXPECT_NEAR(std::stod(leather.str(1)), least - s.diameter, shown);
        EXPECT_NEAR(std::stod(leather.str(2)), std::min(s.band / 2, 3.0) - s.diameter / 2, shown);
        EXPECT_EQ(lines[at + 4].substr(0, 5), "layer");
        ASSERT_EQ(lines.size(), at + 5 + size_t(s.layers)) << r.out;
        for (size_t i = at + 3; i < lines.size(); ++i) EXPECT_EQ(lines[i].size(), lines[at + 3].size()) << "not aligned:\n" << r.out;
        for (int layer = 0; layer < s.layers; ++layer) {
            const std::string& line = lines[at + 5 + size_t(layer)];
            int number = -1, row_holes = -1, side_holes = -1, centre_holes = -1;
            double length, height, radius, allowance;
            char outer[16] = "", centre[16] = "";
            ASSERT_EQ(std::sscanf(line.c_str(), "Layer %d %lf %lf %lf %lf %d %d %d %15s %15s", &number, &length, &height, &radius,
                                  &allowance, &row_holes, &side_holes, &centre_holes, outer, centre),
                      10)
                << line;
            const double bend = (s.layers - 1 - layer) * s.thickness;
            EXPECT_EQ(number, layer);
            EXPECT_NEAR(radius, bend, shown);
            EXPECT_NEAR(allowance, bend * pi / 2, shown);
            EXPECT_NEAR(length, s.length + bend * pi, shown);
            EXPECT_NEAR(height, s.height, shown);
            EXPECT_EQ(row_holes, 2 * (row_n + 1));
            EXPECT_EQ(side_holes, 2 * (column_n + 1));
            EXPECT_EQ(centre_holes, layer == 0 ? 0 : 2 * (column_n + 1));
            if (layer < 2) {
                EXPECT_EQ(std::string(outer) + centre, "--") << line;
                continue;
            }
            const double sides = (layer % 2 ? layer : layer - 1) * s.step, middle = (layer % 2 ? layer - 1 : layer) * s.step;
            EXPECT_NEAR(std::stod(outer), sides, shown) << line;
            EXPECT_NEAR(std::stod(centre), middle, shown) << line;
        }
    }
}

TEST(dimensions, help_names_the_options_and_their_rules) {
    scratch dir;
    std::string out = dir.run({.args = {"--help"}}).out;
    for (const char* text : {"--pitch P", "7spi", "0.15in", "--pitch-fit FIT", "--hole-diameter D", "--thickness T", "--kerf K",
                             "--center", "--dimensions", "--length L", "--height H", "--layers N", "--corner-radius R",
                             "--band B", "--pocket-step S", "WxH", "7.5in, 1/4in, 3/16in", "round(s / P)", "P/2 to 3P/2",
                             "(84 mm)", "(60 mm)", "(N - 1 - K) x T", "(K - 1) x S", "within 5 mm", "1 mm of leather",
                             "0 to 1.4861 on A4, 0 to 1.9556 on Letter", "(with --center 2.2719 and 2.7414)"}) {
        EXPECT_NE(out.find(text), std::string::npos) << text;
    }
}

std::string slurp(const fs::path& p) {
    bytes b = png_check::read_file(p);
    return std::string(b.begin(), b.end());
}

std::string pdf_subject(const fs::path& p) {
    std::string error;
    pdf_check::document doc = pdf_check::read(png_check::read_file(p), error);
    EXPECT_EQ(error, "");
    const std::string& info = doc.objects[pdf_check::referenced(pdf_check::value_of(doc.trailer, "Info"))].body;
    return pdf_check::value_of(info, "Subject");
}

// A fitted run writes its sheets, and records its values wherever there is room for text;
// a run with the design's own values records none in the outputs that were made before the
// values could be chosen, so those files stay as they always were.
TEST(fitted_run, records_its_values_in_the_svg_and_pdf_and_warns_near_the_edge) {
    scratch dir;
    result r = dir.run({.args = {"--pitch", "3.38", "--pitch-fit", "exact", "--hole-diameter=1.2", "--thickness", "1.2",
                                 "--svg", "--pdf", "s.pdf", "--image-pdf", "i.pdf"}});
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(lines_of(r.err), std::vector<std::string>{warning(1.2)});
    const std::string made_for = values("3.38", "1.2", "1.2") + ", exact pitch fit";
    for (int layer = 0; layer < 5; ++layer) {
        expect_valid_sheet(dir / sheet(layer));
        std::string svg = slurp(dir / ("out-000" + std::to_string(layer) + ".svg"));
        EXPECT_NE(svg.find("</title>\n<desc>" + made_for + "</desc>\n"), std::string::npos) << layer;
    }
    EXPECT_EQ(pdf_subject(dir / "s.pdf"), "(" + made_for + ")");
    EXPECT_EQ(pdf_subject(dir / "i.pdf"), "(" + made_for + ")");

    scratch plain;
    r = plain.run({.args = {"--pitch", "4mm", "--pitch-fit", "spread", "--hole-diameter", "2", "--thickness", "1", "--svg",
                            "--image-pdf", "s.pdf"}});
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.err, "");
    for (int layer = 0; layer < 5; ++layer) {
        EXPECT_EQ(slurp(plain / ("out-000" + std::to_string(layer) + ".svg")).find("<desc>"), std::string::npos);
    }
    EXPECT_EQ(pdf_subject(plain / "s.pdf"), "");
}

// The kerf changes the cut files alone, which record it: every other file is byte for byte
// what the run without it writes, and carries no values, as the design's own.
TEST(fitted_run, a_kerf_changes_only_the_cut_files_and_they_record_it) {
    const std::vector<std::string> outputs = {"--svg", "--cut", "--pdf", "s.pdf", "--image-pdf", "i.pdf"};
    scratch plain, kerfed;
    ASSERT_EQ(plain.run({.args = outputs}).status, 0);
    std::vector<std::string> args = outputs;
    args.insert(args.end(), {"--kerf", "0.2"});
    result r = kerfed.run({.args = args});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.err, "");
    ASSERT_EQ(entries(plain), entries(kerfed));
    const std::string made_for = values("4", "2", "1") + ", kerf 0.2 mm";
    for (const std::string& name : entries(plain)) {
        if (name == "assets") continue;
        const std::string without = slurp(plain / name), with = slurp(kerfed / name);
        if (name.ends_with(".cut.svg")) {
            EXPECT_EQ(without.find("<desc>"), std::string::npos) << name;
            EXPECT_NE(with.find("\n<desc>" + made_for + "</desc>\n"), std::string::npos) << name;
        } else if (name.ends_with(".dxf")) {
            EXPECT_NE(with.find(": " + made_for + "\n"), std::string::npos) << name;
        } else {
            EXPECT_TRUE(without == with) << name << " changed";
        }
    }
    EXPECT_EQ(pdf_subject(kerfed / "i.pdf"), "");
}

// Centred, every sheet's drawing stands mid-page across, as far from the left edge as from
// the right: its ink, and its outline in the SVG (8.1168 mm from each edge on layer 0).
TEST(fitted_run, centred_sheets_have_equal_margins_left_and_right) {
    scratch dir;
    result r = dir.run({.args = {"--center", "--svg"}});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.err, "");
    for (int layer = 0; layer < 5; ++layer) {
        const png_check::image img = png_check::decode(png_check::read_file(dir / sheet(layer)));
        ASSERT_EQ(img.width, 6300);
        int left = img.width, right = -1;
        for (int y = 0; y < img.height; y += 3) {
            for (int x = 0; x < img.width; ++x) {
                if (img.rgb[(size_t(y) * size_t(img.width) + size_t(x)) * 3] < 128) left = std::min(left, x), right = std::max(right, x);
            }
        }
        EXPECT_LE(std::abs(left - (img.width - 1 - right)), 1) << "layer " << layer << ": ink from " << left << " to " << right;
    }
    const std::string svg = slurp(dir / "out-0000.svg");
    std::smatch outline;
    ASSERT_TRUE(std::regex_search(svg, outline, std::regex("<rect x=\"([0-9.]+)\" y=\"10\" width=\"([0-9.]+)\""))) << svg;
    const double x = std::stod(outline.str(1)), width = std::stod(outline.str(2));
    EXPECT_NEAR(x, (210 - (181.2 + 4 * pi)) / 2, 1e-9);
    EXPECT_NEAR(x, 210 - (x + width), 1e-9);
}

}  // namespace
