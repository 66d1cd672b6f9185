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

#include "pdf_check.hpp"
#include "run_harness.hpp"

namespace {

using namespace run_harness;
constexpr double pi = std::numbers::pi;

// This is the second and last line a refusal prints, and the tests compare standard error as a
// whole, so the wording has to match to the letter.
const std::string try_help = "Try 'stencil-sheets --help'.";
// This is the general refusal of a pitch, for a numeral that can't be read or that falls outside 2
// to 10 mm. A pitch inside that range but too fine for the holes gets the text of pitch_for
// instead, so which of the two a case expects also says which check must have refused it.
const std::string pitch_allowed = "not a pitch of 2 to 10 mm, in millimetres (3.38, 3.38mm) or stitches per inch (7spi)";
// Used wherever the hole diameter is wider than the widest kerf. With 0.5 mm holes the upper limit
// drops below the diameter, and those cases spell out their own text.
const std::string kerf_allowed = "not a kerf of 0 to 0.5 mm";

// The limits are passed as text, since the message is compared verbatim. The largest diameter is
// cut down to four decimals, not rounded to the nearest: 2.75736 gives 2.7573, as 2.7574 would
// already be refused. The pitch comes with its unit, so that a caller can add words after it, as
// in "3.6286 mm fitted exactly". Where the interval sets the limit, the rings need 0.25 mm more
// than their diameter: at a pitch of 2 mm, 1.75 is refused and 1.7499 is the largest.
std::string diameter_allowed(const std::string& largest, const std::string& pitch) {
    return "not a hole diameter of 0.5 to " + largest + " mm, whose rings stay apart and clear of the outline at pitch " +
           pitch;
}

// Unlike in diameter_allowed, the diameter comes without its unit, which is added here. The finest
// pitch is not simply the diameter plus 0.25 mm, because the pitch is rounded into whole intervals
// first. At 2.2642 mm a 60 mm column has 26.4994 pitches, so 26 intervals of 2.3077 mm, enough for
// 2 mm holes. At 2.2641 it has 26.5006, so 27 intervals of 2.2222 mm, less than the 2.25 needed.
std::string pitch_for(const std::string& finest, const std::string& diameter) {
    return "not a pitch of " + finest + " to 10 mm, at which the rings of " + diameter +
           " mm holes stay apart and clear of the outline";
}

// The limit depends on the paper and on whether the drawing is centred, but the text names only
// the paper, so a centred case differs from an uncentred one in its number alone. The number is
// cut down to four decimals, as 1.95562 to 1.9556, so that the printed value itself still fits.
std::string thickness_allowed(const std::string& largest, const std::string& paper = "a4") {
    return "not a leather thickness of 0 to " + largest + " mm, with which the longest layer stays on the " + paper + " paper";
}

// One command line that must be refused. Each case has to give its option a value, even an empty
// one, because the test adds another argument after these and an option left open would take that
// as its value.
struct refused_case {
    const char* name;
    std::vector<std::string> args;
    std::string error;  // the first line on standard error, after "stencil-sheets: "
};

// GoogleTest finds this by argument-dependent lookup when it prints a parameter. Without it a
// failure would show the struct as raw bytes instead of the case's name.
void PrintTo(const refused_case& c, std::ostream* os) { *os << c.name; }

// Only the TEST_P below uses this fixture, and its instances run as values/refused. The plain TEST
// further down shares the name but derives from testing::Test and runs as refused, so a filter on
// refused.* picks that one alone.
class refused : public testing::TestWithParam<refused_case> {};

// Checks a refusal in full: exit status 64, the conventional code for a usage error, nothing on
// standard output, exactly two lines on standard error and nothing written. Comparing the whole
// list of lines also catches a second complaint or a warning printed beside the error.
TEST_P(refused, is_a_usage_error_naming_the_option_the_value_and_what_is_allowed) {
    const refused_case& c = GetParam();
    scratch dir;
    std::vector<std::string> args = c.args;
    // Asks for output files, so that the empty directory checked at the end shows the value was
    // refused before anything was written.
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

// The lambda at the end makes each case's name the suffix of its test's name, so the names must be
// unique and hold only letters, digits and underscores, or GoogleTest stops before running. Each
// expected text quotes the value just as it was typed, unit and spaces included. The limit in it
// must be the one for the other options of the same case: 1.8 mm holes are refused at a pitch of 2
// mm, where the largest is 1.7499, though they fit at the default 4 mm.
INSTANTIATE_TEST_SUITE_P(
    values, refused,
    testing::Values(
        refused_case{"pitch_word", {"--pitch", "abc"}, "--pitch 'abc': " + pitch_allowed},
        refused_case{"pitch_zero", {"--pitch", "0"}, "--pitch '0': " + pitch_allowed},
        refused_case{"pitch_negative", {"--pitch=-3"}, "--pitch '-3': " + pitch_allowed},
        refused_case{"pitch_nan", {"--pitch", "nan"}, "--pitch 'nan': " + pitch_allowed},
        refused_case{"pitch_overflowing", {"--pitch", "1e400"}, "--pitch '1e400': " + pitch_allowed},
        refused_case{"pitch_in_inches", {"--pitch", "3.38in"}, "--pitch '3.38in': " + pitch_allowed},
        refused_case{"pitch_empty", {"--pitch="}, "--pitch '': " + pitch_allowed},
        refused_case{"pitch_unit_with_a_tail", {"--pitch", "3.38mmx"}, "--pitch '3.38mmx': " + pitch_allowed},
        refused_case{"pitch_unit_with_a_digit", {"--pitch", "3.38mm2"}, "--pitch '3.38mm2': " + pitch_allowed},
        refused_case{"pitch_spi_with_a_tail", {"--pitch", "7spis"}, "--pitch '7spis': " + pitch_allowed},
        refused_case{"pitch_spaced", {"--pitch", " 4"}, "--pitch ' 4': " + pitch_allowed},
        refused_case{"pitch_spaced_unit", {"--pitch", "4 mm"}, "--pitch '4 mm': " + pitch_allowed},
        refused_case{"pitch_comma", {"--pitch", "3,38"}, "--pitch '3,38': " + pitch_allowed},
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
        refused_case{"diameter_in_inches", {"--hole-diameter", "3.38in"}, "--hole-diameter '3.38in': " + at_pitch_4},
        refused_case{"diameter_in_spi", {"--hole-diameter", "7spi"}, "--hole-diameter '7spi': " + at_pitch_4},
        refused_case{"diameter_unit_doubled", {"--hole-diameter", "2mmm"}, "--hole-diameter '2mmm': " + at_pitch_4},
        refused_case{"diameter_empty", {"--hole-diameter="}, "--hole-diameter '': " + at_pitch_4},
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
        refused_case{"thickness_in_inches", {"--thickness", "3.38in"}, "--thickness '3.38in': " + thickness_allowed("1.4861")},
        refused_case{"thickness_in_hexadecimal", {"--thickness", "0x1"}, "--thickness '0x1': " + thickness_allowed("1.4861")},
        refused_case{"thickness_above_3", {"--thickness", "3.01"}, "--thickness '3.01': " + thickness_allowed("1.4861")},
        refused_case{"thickness_unit_with_a_tail", {"--thickness", "1mm1"}, "--thickness '1mm1': " + thickness_allowed("1.4861")},
        refused_case{"thickness_empty", {"--thickness", ""}, "--thickness '': " + thickness_allowed("1.4861")},
        refused_case{"leaving_the_paper", {"--thickness", "1.4862"}, "--thickness '1.4862': " + thickness_allowed("1.4861")},
        refused_case{"leaving_letter_paper", {"--paper", "letter", "--thickness", "1.9557"},
                     "--thickness '1.9557': " + thickness_allowed("1.9556", "letter")},
        refused_case{"leaving_the_paper_centred", {"--center", "--thickness", "2.272"},
                     "--thickness '2.272': " + thickness_allowed("2.2719")},
        refused_case{"leaving_letter_paper_centred", {"--center", "--paper=letter", "--thickness", "2.7415"},
                     "--thickness '2.7415': " + thickness_allowed("2.7414", "letter")},
        refused_case{"leaving_the_paper_even_in_the_dimensions", {"--dimensions", "--thickness=3"},
                     "--thickness '3': " + thickness_allowed("1.4861")},
        refused_case{"kerf_word", {"--kerf", "abc"}, "--kerf 'abc': " + kerf_allowed},
        refused_case{"kerf_negative", {"--kerf", "-0.1"}, "--kerf '-0.1': " + kerf_allowed},
        refused_case{"kerf_too_wide", {"--kerf", "0.51"}, "--kerf '0.51': " + kerf_allowed},
        refused_case{"kerf_in_hexadecimal", {"--kerf", "0x0.2"}, "--kerf '0x0.2': " + kerf_allowed},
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
        refused_case{"diameter_comma", {"--hole-diameter", "1,5"}, "--hole-diameter '1,5': " + at_pitch_4},
        refused_case{"diameter_spaced", {"--hole-diameter", "1.5 "}, "--hole-diameter '1.5 ': " + at_pitch_4},
        refused_case{"diameter_in_spi_within_its_range", {"--hole-diameter", "10spi"}, "--hole-diameter '10spi': " + at_pitch_4},
        refused_case{"thickness_point_alone", {"--thickness", "."}, "--thickness '.': " + thickness_allowed("1.4861")},
        refused_case{"thickness_sign_and_point", {"--thickness", "-."}, "--thickness '-.': " + thickness_allowed("1.4861")},
        refused_case{"thickness_bare_exponent", {"--thickness", "1e"}, "--thickness '1e': " + thickness_allowed("1.4861")},
        refused_case{"thickness_infinite", {"--thickness", "infinity"}, "--thickness 'infinity': " + thickness_allowed("1.4861")},
        refused_case{"thickness_comma", {"--thickness", "0,6"}, "--thickness '0,6': " + thickness_allowed("1.4861")},
        refused_case{"thickness_spaced", {"--thickness", " 1"}, "--thickness ' 1': " + thickness_allowed("1.4861")},
        refused_case{"thickness_in_spi_within_its_range", {"--thickness", "25spi"}, "--thickness '25spi': " + thickness_allowed("1.4861")},
        refused_case{"kerf_sign_alone", {"--kerf", "-"}, "--kerf '-': " + kerf_allowed},
        refused_case{"kerf_sign_and_point", {"--kerf", "+."}, "--kerf '+.': " + kerf_allowed},
        refused_case{"kerf_exponent_sign_without_digits", {"--kerf", "1e-"}, "--kerf '1e-': " + kerf_allowed},
        refused_case{"kerf_nan", {"--kerf", "nan"}, "--kerf 'nan': " + kerf_allowed},
        refused_case{"kerf_overflowing", {"--kerf", "1e400"}, "--kerf '1e400': " + kerf_allowed},
        refused_case{"kerf_in_inches", {"--kerf", "0.01in"}, "--kerf '0.01in': " + kerf_allowed},
        refused_case{"kerf_comma", {"--kerf", "0,2"}, "--kerf '0,2': " + kerf_allowed},
        refused_case{"kerf_spaced_unit", {"--kerf", "0.2 mm"}, "--kerf '0.2 mm': " + kerf_allowed},
        refused_case{"kerf_in_spi_within_its_range", {"--kerf", "60spi"}, "--kerf '60spi': " + kerf_allowed}),
    [](const auto& info) { return std::string(info.param.name); });

// Writes a length with at most four decimals and no padding, the way the program prints its
// values: 1.5 stays "1.5" and 2 becomes "2". It rounds to the nearest, not toward the safe side,
// so it suits the margins of a warning and values already on a step, not the working out of a
// limit from an exact figure.
std::string four_decimals(double v) {
    char text[32];
    std::snprintf(text, sizeof text, "%.4f", v);
    std::string s = text;
    // "%.4f" always writes a point, so the stripping of zeros stops there at the latest: "10.0000"
    // becomes "10." and never "1". The next line then drops the bare point.
    s.erase(s.find_last_not_of('0') + 1);
    if (s.back() == '.') s.pop_back();
    return s;
}

// The limit a refusal prints is itself accepted, and the next step past it refused: the
// figure is rounded toward the safe side and nothing is hidden behind it.
TEST(refused, the_limit_printed_is_itself_accepted) {
    // A command line that provokes a refusal with a range in it. The other options are kept apart
    // from the refused one because the same args are run again with the limit and with the step
    // past it.
    struct limit_case {
        std::vector<std::string> args;  // besides the option refused
        std::string option, value;
    };
    // Each value must be refused with the range that the other options give. Holes of 9 mm are too
    // large at any of these pitches. The pitch of 2 is within 2 to 10 mm but too fine for 2 mm
    // holes, and this matters: a value below 2 would bring the general message, whose lower end of
    // 2 is itself refused with these holes, and the test would fail.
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
        // Runs the case's options with another value for the one under test. With --dimensions an
        // accepted run only prints its table, so the three runs of a case can share one directory.
        auto run_with = [&](const std::string& value) {
            std::vector<std::string> args = c.args;
            args.insert(args.end(), {c.option, value, "--dimensions"});
            return dir.run({.args = args});
        };
        result r = run_with(c.value);
        // An assertion, not an expectation, since the message is parsed next. It leaves the whole
        // test, so the cases after a failing one are not run.
        ASSERT_EQ(r.status, 64) << r.err;
        std::smatch m;
        // The matches are iterators into r.err, so r must neither change nor go away before the
        // limit has been copied out of them below.
        ASSERT_TRUE(std::regex_search(r.err, m, range)) << r.err;
        // For a pitch the limit is the low end of the range, the first group, and past it means
        // finer. For the other options it is the high end, the second group, and past it means
        // larger.
        const bool finest = c.option == "--pitch";
        const std::string limit = m.str(finest ? 1 : 2);
        EXPECT_EQ(run_with(limit).status, 0) << limit;
        // One step is the last decimal printed: 2.7573 goes on to 2.7574, and a pitch of 2.2642
        // down to 2.2641. Formatting the sum takes off the error of adding in doubles, so that the
        // value lands on the step itself. For the kerf of 0.5 mm holes, 0.4999 becomes "0.5", the
        // full diameter.
        const std::string past = four_decimals(std::stod(limit) + (finest ? -1e-4 : 1e-4));
        EXPECT_EQ(run_with(past).status, 64) << past;
    }
}

// Layer 0's outline and stroke come to 191.2 + 4 pi T + 0.125 mm from the page's left edge.
double a4_margin(double thickness) { return 210 - (191.2 + 4 * pi * thickness + 0.125); }

// Centred, layer 0 keeps (210 - (181.2 + 4 pi T)) / 2 less its stroke on either side.
std::string warning(double thickness, bool centred = false) {
    // Worked out even when the drawing isn't centred, because that warning also says what --center
    // would give. For leather of 1.2 mm the uncentred text names 3.5954 mm and then 6.7352 mm for
    // --center. Centred leather of 2 mm keeps only 1.7086 mm on either side, which is within 5 mm
    // and so still warned about, but without the advice.
    const double either_side = (210 - (181.2 + 4 * pi * thickness)) / 2 - 0.125;
    return "stencil-sheets: warning: the drawing comes within " +
           four_decimals(centred ? either_side : a4_margin(thickness)) +
           " mm of the a4 paper's edge; a printer may leave that part out" +
           (centred ? "" : " (--center keeps it " + four_decimals(either_side) + " mm from every edge)");
}

// One command line that must be accepted, with all it may print on standard error. An empty err
// demands silence, so a case whose drawing comes within 5 mm of the paper's edge has to list its
// warning.
struct accepted_case {
    const char* name;
    std::vector<std::string> args;
    std::string values;             // the first line --dimensions prints
    std::vector<std::string> err;   // the lines on standard error
};

// As for refused_case: without it GoogleTest would print the bytes of the struct.
void PrintTo(const accepted_case& c, std::ostream* os) { *os << c.name; }

// Carries no state of its own; each test makes its own scratch directory.
class accepted : public testing::TestWithParam<accepted_case> {};

// Uses --dimensions to see how the options were read without making any sheets. Only the first
// line of the table is compared here, as the rows are checked against the rules in the dimensions
// tests.
TEST_P(accepted, prints_the_values_in_effect_and_writes_nothing) {
    const accepted_case& c = GetParam();
    scratch dir;
    std::vector<std::string> args = c.args;
    args.push_back("--dimensions");
    result r = dir.run({.args = args});
    EXPECT_EQ(r.status, 0);
    // With at(0) a run that printed nothing fails by an exception, which GoogleTest reports, where
    // an index would read past the end of an empty vector.
    EXPECT_EQ(lines_of(r.out).at(0), c.values);
    EXPECT_EQ(lines_of(r.err), c.err);
    EXPECT_TRUE(entries(dir).empty());
}

// Builds the line of values for A4 paper, with the numbers as the program prints them, so 7spi is
// given as "3.6286", from 25.4 / 7 = 3.62857. Callers add what is printed only when it differs
// from the default, such as ", exact pitch fit", ", kerf 0.2 mm" or ", centred". The fitted_run
// tests expect the same text inside the output files, so a change of wording shows up there too.
std::string values(const std::string& pitch, const std::string& diameter, const std::string& thickness) {
    return "pitch " + pitch + " mm, hole diameter " + diameter + " mm, leather thickness " + thickness + " mm, paper a4";
}

// The first argument is only a prefix for the tests' names and has nothing to do with the function
// values called in the cases. The two cases around the warning lie on either side of 5 mm: leather
// of 1.088 mm leaves 5.0028 mm and is silent, 1.0883 mm leaves 4.999 mm and warns. A kerf of -0
// must print no kerf at all, just as the defaults do. The names follow the same rule as those of
// the refused cases.
INSTANTIATE_TEST_SUITE_P(
    values, accepted,
    testing::Values(accepted_case{"defaults", {}, values("4", "2", "1"), {}},
                    accepted_case{"pitch_in_millimetres", {"--pitch", "3.38"}, values("3.38", "2", "1"), {}},
                    accepted_case{"pitch_with_its_unit", {"--pitch=3.38mm"}, values("3.38", "2", "1"), {}},
                    accepted_case{"pitch_in_stitches_per_inch", {"--pitch", "7spi"}, values("3.6286", "2", "1"), {}},
                    accepted_case{"pitch_units_in_capitals", {"--pitch", "7SPI"}, values("3.6286", "2", "1"), {}},
                    accepted_case{"millimetres_in_capitals", {"--pitch", "3.38MM"}, values("3.38", "2", "1"), {}},
                    accepted_case{"finest_pitch_for_the_designs_holes", {"--pitch", "2.2642"}, values("2.2642", "2", "1"), {}},
                    accepted_case{"finest_pitch_for_small_holes", {"--pitch", "2", "--hole-diameter", "1.2"},
                                  values("2", "1.2", "1"), {}},
                    accepted_case{"coarsest_pitch", {"--pitch", "10mm"}, values("10", "2", "1"), {}},
                    accepted_case{"pitch_with_exponent", {"--pitch", "0.5e1"}, values("5", "2", "1"), {}},
                    accepted_case{"smallest_holes", {"--hole-diameter", "0.5"}, values("4", "0.5", "1"), {}},
                    accepted_case{"largest_holes_at_pitch_2", {"--pitch", "2", "--hole-diameter", "1.7499"},
                                  values("2", "1.7499", "1"), {}},
                    accepted_case{"largest_holes", {"--hole-diameter", "2.7573"}, values("4", "2.7573", "1"), {}},
                    accepted_case{"exact_pitch_fit", {"--pitch-fit", "exact", "--pitch", "7spi", "--hole-diameter", "1.2"},
                                  values("3.6286", "1.2", "1") + ", exact pitch fit", {}},
                    accepted_case{"spread_pitch_fit_is_the_default", {"--pitch-fit=Spread"}, values("4", "2", "1"), {}},
                    accepted_case{"paper_as_lp_spells_it", {"--paper", "A4"}, values("4", "2", "1"), {}},
                    accepted_case{"letter_as_lp_spells_it", {"--paper", "Letter"},
                                  "pitch 4 mm, hole diameter 2 mm, leather thickness 1 mm, paper letter", {}},
                    accepted_case{"kerf", {"--kerf", "0.15"}, values("4", "2", "1") + ", kerf 0.15 mm", {}},
                    accepted_case{"widest_kerf_with_its_unit", {"--kerf=0.5MM"}, values("4", "2", "1") + ", kerf 0.5 mm", {}},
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
                    accepted_case{"kerf_without_a_leading_digit", {"--kerf", ".15"}, values("4", "2", "1") + ", kerf 0.15 mm", {}},
                    accepted_case{"kerf_with_a_plus_sign", {"--kerf", "+0.2"}, values("4", "2", "1") + ", kerf 0.2 mm", {}},
                    accepted_case{"kerf_with_an_exponent_and_unit", {"--kerf", "2e-1mm"}, values("4", "2", "1") + ", kerf 0.2 mm", {}},
                    accepted_case{"kerf_negative_zero", {"--kerf", "-0"}, values("4", "2", "1"), {}}),
    [](const auto& info) { return std::string(info.param.name); });

// The table --dimensions prints, against the rules: layer L bends round (4 - L) T, its
// length grows by two quarter circles of that, each half row of 84 mm and each column of
// 60 mm gets round(span / pitch) intervals.
TEST(dimensions, table_follows_the_bend_and_fitting_rules) {
    // The pitch and thickness repeat in millimetres what args tells the program, so the table is
    // checked against numbers that didn't pass through its own reader. The two must agree, and a
    // thickness left out of args is the default of 1.
    struct set {
        std::vector<std::string> args;
        double pitch, thickness;
        bool exact = false;
    };
    // The exact cases use holes smaller than the default, because the first interval may be
    // shorter than the pitch: 7spi leaves a column only 1.9429 mm, too little for 2 mm holes. The
    // case with a thickness of 0 makes every layer the same length.
    for (const set& s : {set{{}, 4, 1}, set{{"--pitch", "7spi", "--thickness", "0.6"}, 25.4 / 7, 0.6},
                         set{{"--pitch=2.7", "--thickness=0"}, 2.7, 0}, set{{"--pitch", "10"}, 10, 1},
                         set{{"--pitch", "7spi", "--hole-diameter", "1.2", "--pitch-fit", "exact"}, 25.4 / 7, 1, true},
                         set{{"--pitch=2.7", "--hole-diameter=1", "--pitch-fit=exact"}, 2.7, 1, true}}) {
        scratch dir;
        std::vector<std::string> args = s.args;
        args.push_back("--dimensions");
        result r = dir.run({.args = args});
        ASSERT_EQ(r.status, 0) << r.err;
        auto lines = lines_of(r.out);
        // The line of values, the headings and five layers. The check must stop the test, since
        // the lines are indexed from here on.
        ASSERT_EQ(lines.size(), 7u) << r.out;
        EXPECT_EQ(lines[1].substr(0, 5), "layer");
        for (const std::string& l : lines) {
            // The line of values is not part of the table, so it is left out, by its address,
            // since l refers to the element itself. All other lines must be as long as the
            // headings.
            if (&l != &lines[0]) EXPECT_EQ(l.size(), lines[1].size()) << "not aligned:\n" << r.out;
        }
        // The number of intervals the rules give: at 4 mm 84 / 4 = 21 and 60 / 4 = 15, at 7spi
        // 23.15 gives 23 and 16.535 gives 17. A span never gets fewer than one interval, which
        // also keeps the divisions below from dividing by zero.
        const int row_n = std::max(1, int(std::lround(84 / s.pitch))), column_n = std::max(1, int(std::lround(60 / s.pitch)));
        for (int layer = 0; layer < 5; ++layer) {
            // The doubles are left unset: the assertion that follows leaves the test unless all
            // ten figures were read.
            int number = -1, row_holes = -1, side_holes = -1, centre_holes = -1;
            double length, height, radius, allowance, row_interval, column_interval;
            // A blank in the format matches any run of blanks, so the padding of the columns
            // doesn't matter. With an exact fit more figures follow these ten; they are left
            // unread here and picked up below.
            ASSERT_EQ(std::sscanf(lines[size_t(2 + layer)].c_str(), "Layer %d %lf %lf %lf %lf %d %d %d %lf %lf", &number,
                                  &length, &height, &radius, &allowance, &row_holes, &side_holes, &centre_holes,
                                  &row_interval, &column_interval),
                      10)
                << lines[size_t(2 + layer)];
            // Layer 4 lies innermost and has no bend, and layer 0 goes round all four others. With
            // 1 mm leather layer 0 has a radius of 4, an allowance of 6.2832 for each quarter
            // circle and a length of 181.2 + 12.5664 = 193.7664 mm. The tolerance of 5e-5 is half
            // of the last decimal printed, the most that rounding can take away.
            const double bend = (4 - layer) * s.thickness;
            EXPECT_EQ(number, layer);
            EXPECT_NEAR(radius, bend, 5e-5);
            EXPECT_NEAR(allowance, bend * pi / 2, 5e-5);
            EXPECT_NEAR(length, 181.2 + bend * pi, 5e-5);
            // The height must be the same on every layer, since the bend only lengthens a layer.
            EXPECT_NEAR(height, 70.98, 5e-5);
            // A line of n intervals has n + 1 holes, as both its ends are holes. At 4 mm the two
            // half rows have 2 x 22 = 44 and the two columns 2 x 16 = 32.
            EXPECT_EQ(row_holes, 2 * (row_n + 1));
            EXPECT_EQ(side_holes, 2 * (column_n + 1));
            // Layer 0 has no holes in the centre; the other layers have as many there as at the
            // sides.
            EXPECT_EQ(centre_holes, layer == 0 ? 0 : 2 * (column_n + 1));
            // The spread fit divides the span evenly, so the interval differs a little from the
            // pitch asked for: 7spi, 3.6286 mm, becomes 84 / 23 = 3.6522 in the rows and 60 / 17 =
            // 3.5294 in the columns.
            if (!s.exact) {
                EXPECT_NEAR(row_interval, 84.0 / row_n, 5e-5);
                EXPECT_NEAR(column_interval, 60.0 / column_n, 5e-5);
                continue;
            }
            // The pitch itself, and the rest of each span in its first interval.
            EXPECT_NEAR(row_interval, s.pitch, 5e-5);
            EXPECT_NEAR(column_interval, s.pitch, 5e-5);
            double row_rest = 0, column_rest = 0;
            // The remainders stand right of the "column interval" heading, which is 15 characters
            // long. Cutting there relies on the figures ending where their heading ends, or part
            // of the interval would be read as a remainder.
            std::istringstream rest(lines[size_t(2 + layer)].substr(lines[1].find("column interval") + 15));
            ASSERT_TRUE(rest >> row_rest >> column_rest) << lines[size_t(2 + layer)];
            // All intervals but one are the pitch, and the first takes what is left. As the count
            // is rounded to the nearest, that is between half and one and a half pitches: at 7spi
            // the row has 84 - 22 x 3.6286 = 4.1714 mm, more than the pitch, and the column 1.9429
            // mm, less than it.
            EXPECT_NEAR(row_rest, 84 - (row_n - 1) * s.pitch, 5e-5);
            EXPECT_NEAR(column_rest, 60 - (column_n - 1) * s.pitch, 5e-5);
        }
        // The headings name a remainder only with the exact fit; in a spread table such a column
        // would have nothing to show.
        EXPECT_EQ(lines[1].find("remainder") != std::string::npos, s.exact) << lines[1];
    }
}

// Searches the help for fragments instead of comparing it whole, so other wording can change
// freely. A fragment must not be split by a line break in the help, or it won't be found.
TEST(dimensions, help_names_the_fitting_options_and_their_rule) {
    scratch dir;
    std::string out = dir.run({.args = {"--help"}}).out;
    // The thickness limits here are the same figures the refusals print, 1.4861 and 1.9556, and
    // 2.2719 and 2.7414 when centred. If the geometry changes, the help and both sets of tests
    // have to change together.
    for (const char* text : {"--pitch P", "7spi", "--pitch-fit FIT", "--hole-diameter D", "--thickness T", "--kerf K",
                             "--center", "--dimensions", "round(s / P)", "P/2 to 3P/2", "84 mm", "60 mm", "(4 - L) x T",
                             "within 5 mm", "0 to 1.4861 on A4, 0 to 1.9556 on Letter", "(with --center 2.2719 and 2.7414)"}) {
        EXPECT_NE(out.find(text), std::string::npos) << text;
    }
}

// Takes the bytes as they are, zero bytes included, so that comparing two of these strings
// compares the files byte for byte.
std::string slurp(const fs::path& p) {
    bytes b = png_check::read_file(p);
    return std::string(b.begin(), b.end());
}

// Follows the trailer's Info reference to its object and returns the Subject as it stands there,
// with the parentheses of a PDF literal string. The callers take an empty result to mean that no
// values were recorded.
std::string pdf_subject(const fs::path& p) {
    std::string error;
    pdf_check::document doc = pdf_check::read(png_check::read_file(p), error);
    // An expectation, because a GoogleTest assertion returns without a value and so can't be used
    // in a function that returns a string. A file that can't be read therefore marks the test
    // failed and goes on.
    EXPECT_EQ(error, "");
    const std::string& info = doc.objects[pdf_check::referenced(pdf_check::value_of(doc.trailer, "Info"))].body;
    return pdf_check::value_of(info, "Subject");
}

// A fitted run writes its sheets, and records its values wherever there is room for text;
// a run with the design's own values records none in the outputs that were made before the
// values could be chosen, so those files stay as they always were.
TEST(fitted_run, records_its_values_in_the_svg_and_pdf_and_warns_near_the_edge) {
    scratch dir;
    // Every value here differs from the default, so none could be missing from the record
    // unnoticed, and leather of 1.2 mm is thin enough for the paper but thick enough for the
    // warning. The exact fit leaves a column 60 - 17 x 3.38 = 2.54 mm for its first interval,
    // ample for 1.2 mm holes.
    result r = dir.run({.args = {"--pitch", "3.38", "--pitch-fit", "exact", "--hole-diameter=1.2", "--thickness", "1.2",
                                 "--svg", "--pdf", "s.pdf", "--image-pdf", "i.pdf"}});
    EXPECT_EQ(r.status, 0);
    // The warning must come once for the run, not once for each layer or each kind of output.
    EXPECT_EQ(lines_of(r.err), std::vector<std::string>{warning(1.2)});
    const std::string made_for = values("3.38", "1.2", "1.2") + ", exact pitch fit";
    for (int layer = 0; layer < 5; ++layer) {
        expect_valid_sheet(dir / sheet(layer));
        std::string svg = slurp(dir / ("out-000" + std::to_string(layer) + ".svg"));
        // The closing title tag is part of the search, so the record must come directly after the
        // title and not just somewhere in the drawing.
        EXPECT_NE(svg.find("</title>\n<desc>" + made_for + "</desc>\n"), std::string::npos) << layer;
    }
    // The parentheses are the PDF string's own delimiters, which pdf_subject leaves on.
    EXPECT_EQ(pdf_subject(dir / "s.pdf"), "(" + made_for + ")");
    EXPECT_EQ(pdf_subject(dir / "i.pdf"), "(" + made_for + ")");

    scratch plain;
    // The design's own values, spelled out. Giving an option must not be enough to leave a record;
    // only a value that differs may, and so "4mm" has to count as the default 4.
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
    // Both runs share this list, so the kerf is the only difference between them.
    const std::vector<std::string> outputs = {"--svg", "--cut", "--pdf", "s.pdf", "--image-pdf", "i.pdf"};
    scratch plain, kerfed;
    ASSERT_EQ(plain.run({.args = outputs}).status, 0);
    std::vector<std::string> args = outputs;
    args.insert(args.end(), {"--kerf", "0.2"});
    result r = kerfed.run({.args = args});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.err, "");
    // Must hold before the loop, which takes the names from one directory and opens them in both.
    ASSERT_EQ(entries(plain), entries(kerfed));
    const std::string made_for = values("4", "2", "1") + ", kerf 0.2 mm";
    for (const std::string& name : entries(plain)) {
        if (name == "assets") continue;
        const std::string without = slurp(plain / name), with = slurp(kerfed / name);
        // The longer suffix is tested for by name, as the plain SVG sheets also end in ".svg" and
        // must fall through to the branch that demands equal bytes. The run without a kerf must
        // leave no record in its cut files, so the record found in the other comes from the kerf
        // alone.
        if (name.ends_with(".cut.svg")) {
            EXPECT_EQ(without.find("<desc>"), std::string::npos) << name;
            EXPECT_NE(with.find("\n<desc>" + made_for + "</desc>\n"), std::string::npos) << name;
        } else if (name.ends_with(".dxf")) {
            // The DXF files carry the same text after a label and a colon, and it must end its
            // line, so nothing may follow the kerf.
            EXPECT_NE(with.find(": " + made_for + "\n"), std::string::npos) << name;
        } else {
            // Compared as a plain truth value, since EXPECT_EQ would print both files in full when
            // they differ.
            EXPECT_TRUE(without == with) << name << " changed";
        }
    }
    // Equal bytes only show that the kerf changed nothing in this PDF; this shows that neither run
    // recorded any values in it.
    EXPECT_EQ(pdf_subject(kerfed / "i.pdf"), "");
}

// Centred, every sheet's drawing stands mid-page across, as far from the left edge as from
// the right: its ink, and its outline in the SVG (8.1168 mm from each edge on layer 0).
TEST(fitted_run, centred_sheets_have_equal_margins_left_and_right) {
    // The ink is checked on every layer because each has its own length and so its own offset;
    // centring them all by layer 0's offset would pass for that layer only.
    scratch dir;
    result r = dir.run({.args = {"--center", "--svg"}});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.err, "");
    for (int layer = 0; layer < 5; ++layer) {
        const png_check::image img = png_check::decode(png_check::read_file(dir / sheet(layer)));
        // An A4 sheet of 210 mm at 30 pixels per millimetre.
        ASSERT_EQ(img.width, 6300);
        int left = img.width, right = -1;
        // Every third row is enough for the left and right extremes, as the upright sides of the
        // outline run through many rows.
        for (int y = 0; y < img.height; y += 3) {
            for (int x = 0; x < img.width; ++x) {
                // Reads only the first of the three colour bytes and counts a value in the darker
                // half as ink. The comma makes both updates depend on the condition. The factors
                // are widened to size_t before they are multiplied, so the index isn't worked out
                // in int.
                if (img.rgb[(size_t(y) * size_t(img.width) + size_t(x)) * 3] < 128) left = std::min(left, x), right = std::max(right, x);
            }
        }
        // The right margin is counted from the last column, width - 1. One pixel of difference is
        // allowed, as the middle of the drawing need not fall on a pixel's edge.
        EXPECT_LE(std::abs(left - (img.width - 1 - right)), 1) << "layer " << layer << ": ink from " << left << " to " << right;
    }
    const std::string svg = slurp(dir / "out-0000.svg");
    std::smatch outline;
    ASSERT_TRUE(std::regex_search(svg, outline, std::regex("<rect x=\"([0-9.]+)\" y=\"10\" width=\"([0-9.]+)\""))) << svg;
    // Taken from the rectangle whose y is 10, the outline itself without its stroke, so no 0.125
    // mm enters the sums below.
    const double x = std::stod(outline.str(1)), width = std::stod(outline.str(2));
    // For the default 1 mm leather this is (210 - 193.7664) / 2 = 8.1168. The tolerance of 1e-9
    // asks the SVG for far more decimals than the four of the printed table, so rounding its
    // coordinates to four would fail here.
    EXPECT_NEAR(x, (210 - (181.2 + 4 * pi)) / 2, 1e-9);
    // Measures the right margin from the width actually drawn, so an outline in the right place
    // but of the wrong length is caught as well.
    EXPECT_NEAR(x, 210 - (x + width), 1e-9);
}

}  // namespace
