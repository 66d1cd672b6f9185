// --pitch, --hole-diameter, --thickness and --dimensions against the real executable: the
// values refused and accepted, the table of dimensions against the bend and fitting rules
// worked out here, the paper-edge warning, and the values recorded in the SVG and PDF.
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <numbers>

#include "pdf_check.hpp"
#include "run_harness.hpp"

namespace {

using namespace run_harness;
constexpr double pi = std::numbers::pi;

const std::string try_help = "Try 'stencil-sheets --help'.";
const std::string pitch_allowed = "not a pitch of 2 to 10 mm, in millimetres (3.38, 3.38mm) or stitches per inch (7spi)";
const std::string thickness_allowed = "not a leather thickness of 0 to 3 mm";

std::string diameter_allowed(const std::string& below, const std::string& pitch) {
    return "not a hole diameter of at least 0.5 mm and below " + below + " mm, where neighbouring rings touch at pitch " +
           pitch + " mm";
}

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

// 4 mm pitch: the nearest centres are its 4 mm intervals, so holes stay below 3.75 mm.
const std::string at_pitch_4 = diameter_allowed("3.75", "4");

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
        refused_case{"pitch_below_2", {"--pitch", "1.99"}, "--pitch '1.99': " + pitch_allowed},
        refused_case{"pitch_above_10", {"--pitch", "10.01mm"}, "--pitch '10.01mm': " + pitch_allowed},
        refused_case{"spi_too_coarse", {"--pitch", "2.5spi"}, "--pitch '2.5spi': " + pitch_allowed},  // 10.16 mm
        refused_case{"spi_too_fine", {"--pitch", "13spi"}, "--pitch '13spi': " + pitch_allowed},     // 1.95 mm
        refused_case{"spi_zero", {"--pitch", "0spi"}, "--pitch '0spi': " + pitch_allowed},
        refused_case{"diameter_word", {"--hole-diameter", "abc"}, "--hole-diameter 'abc': " + at_pitch_4},
        refused_case{"diameter_zero", {"--hole-diameter", "0"}, "--hole-diameter '0': " + at_pitch_4},
        refused_case{"diameter_negative", {"--hole-diameter", "-3"}, "--hole-diameter '-3': " + at_pitch_4},
        refused_case{"diameter_nan", {"--hole-diameter", "nan"}, "--hole-diameter 'nan': " + at_pitch_4},
        refused_case{"diameter_overflowing", {"--hole-diameter", "1e400"}, "--hole-diameter '1e400': " + at_pitch_4},
        refused_case{"diameter_in_inches", {"--hole-diameter", "3.38in"}, "--hole-diameter '3.38in': " + at_pitch_4},
        refused_case{"diameter_in_spi", {"--hole-diameter", "7spi"}, "--hole-diameter '7spi': " + at_pitch_4},
        refused_case{"diameter_unit_doubled", {"--hole-diameter", "2mmm"}, "--hole-diameter '2mmm': " + at_pitch_4},
        refused_case{"diameter_empty", {"--hole-diameter="}, "--hole-diameter '': " + at_pitch_4},
        refused_case{"diameter_below_half_a_millimetre", {"--hole-diameter", "0.49"}, "--hole-diameter '0.49': " + at_pitch_4},
        refused_case{"rings_touching", {"--hole-diameter", "3.75"}, "--hole-diameter '3.75': " + at_pitch_4},
        // The pitch is checked first, and the diameter at the pitch given, wherever it stands.
        refused_case{"rings_touching_at_a_fine_pitch",
                     {"--hole-diameter", "1.8", "--pitch", "2"},
                     "--hole-diameter '1.8': " + diameter_allowed("1.75", "2")},
        refused_case{"pitch_before_diameter", {"--hole-diameter", "abc", "--pitch", "abc"}, "--pitch 'abc': " + pitch_allowed},
        // With intervals over 5.48 mm, a column's last hole and the bottom row's are nearest.
        refused_case{"rings_touching_below_a_column",
                     {"--pitch", "10", "--hole-diameter", "5.23"},
                     "--hole-diameter '5.23': " + diameter_allowed("5.23", "10")},
        refused_case{"thickness_word", {"--thickness", "abc"}, "--thickness 'abc': " + thickness_allowed},
        refused_case{"thickness_negative", {"--thickness", "-3"}, "--thickness '-3': " + thickness_allowed},
        refused_case{"thickness_nan", {"--thickness", "nan"}, "--thickness 'nan': " + thickness_allowed},
        refused_case{"thickness_overflowing", {"--thickness", "1e400"}, "--thickness '1e400': " + thickness_allowed},
        refused_case{"thickness_in_inches", {"--thickness", "3.38in"}, "--thickness '3.38in': " + thickness_allowed},
        refused_case{"thickness_above_3", {"--thickness", "3.01"}, "--thickness '3.01': " + thickness_allowed},
        refused_case{"thickness_unit_with_a_tail", {"--thickness", "1mm1"}, "--thickness '1mm1': " + thickness_allowed},
        refused_case{"thickness_empty", {"--thickness", ""}, "--thickness '': " + thickness_allowed},
        // Layer 0 is 191.2 + 4 pi T mm wide with its stroke, 0.125 mm, on each side: past
        // 210 mm from T = 1.48611 mm on.
        refused_case{"leaving_the_paper", {"--thickness", "1.4862"},
                     "--thickness '1.4862': the longest layer would leave the a4 paper; 0 to 1.4861 mm fits"},
        refused_case{"leaving_the_paper_even_in_the_dimensions", {"--dimensions", "--thickness=3"},
                     "--thickness '3': the longest layer would leave the a4 paper; 0 to 1.4861 mm fits"}),
    [](const auto& info) { return std::string(info.param.name); });

// Layer 0's outline and stroke come to 191.2 + 4 pi T + 0.125 mm from the page's left edge.
double a4_margin(double thickness) { return 210 - (191.2 + 4 * pi * thickness + 0.125); }

std::string four_decimals(double v) {
    char text[32];
    std::snprintf(text, sizeof text, "%.4f", v);
    std::string s = text;
    s.erase(s.find_last_not_of('0') + 1);
    if (s.back() == '.') s.pop_back();
    return s;
}

std::string warning(double thickness) {
    return "stencil-sheets: warning: the drawing comes within " + four_decimals(a4_margin(thickness)) +
           " mm of the a4 paper's edge; a printer may leave that part out";
}

struct accepted_case {
    const char* name;
    std::vector<std::string> args;
    std::string values;             // the first line --dimensions prints
    std::vector<std::string> err;   // the lines on standard error
};

void PrintTo(const accepted_case& c, std::ostream* os) { *os << c.name; }

class accepted : public testing::TestWithParam<accepted_case> {};

TEST_P(accepted, prints_the_values_in_effect_and_writes_nothing) {
    const accepted_case& c = GetParam();
    scratch dir;
    std::vector<std::string> args = c.args;
    args.push_back("--dimensions");
    result r = dir.run({.args = args});
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(lines_of(r.out).at(0), c.values);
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
                    accepted_case{"finest_pitch", {"--pitch", "2"}, values("2", "2", "1"), {}},
                    accepted_case{"coarsest_pitch", {"--pitch", "10mm"}, values("10", "2", "1"), {}},
                    accepted_case{"pitch_with_exponent", {"--pitch", "0.5e1"}, values("5", "2", "1"), {}},
                    accepted_case{"smallest_holes", {"--hole-diameter", "0.5"}, values("4", "0.5", "1"), {}},
                    accepted_case{"largest_holes_at_pitch_2", {"--pitch", "2", "--hole-diameter", "1.7499"},
                                  values("2", "1.7499", "1"), {}},
                    accepted_case{"flat_leather", {"--thickness", "0"}, values("4", "2", "0"), {}},
                    accepted_case{"thickness_with_its_unit", {"--thickness=0.6mm"}, values("4", "2", "0.6"), {}},
                    accepted_case{"near_the_edge", {"--thickness", "1.2"}, values("4", "2", "1.2"), {warning(1.2)}},
                    accepted_case{"thickest_on_a4", {"--thickness", "1.4861"}, values("4", "2", "1.4861"),
                                  {warning(1.4861)}},
                    accepted_case{"just_clear_of_the_warning", {"--thickness", "1.088"}, values("4", "2", "1.088"), {}},
                    accepted_case{"just_within_the_warning", {"--thickness", "1.0883"}, values("4", "2", "1.0883"),
                                  {warning(1.0883)}}),
    [](const auto& info) { return std::string(info.param.name); });

// The table --dimensions prints, against the rules: layer L bends round (4 - L) T, its
// length grows by two quarter circles of that, each half row of 84 mm and each column of
// 60 mm gets round(span / pitch) intervals.
TEST(dimensions, table_follows_the_bend_and_fitting_rules) {
    struct set {
        std::vector<std::string> args;
        double pitch, thickness;
    };
    for (const set& s : {set{{}, 4, 1}, set{{"--pitch", "7spi", "--thickness", "0.6"}, 25.4 / 7, 0.6},
                         set{{"--pitch=2.7", "--thickness=0"}, 2.7, 0}, set{{"--pitch", "10"}, 10, 1}}) {
        scratch dir;
        std::vector<std::string> args = s.args;
        args.push_back("--dimensions");
        result r = dir.run({.args = args});
        ASSERT_EQ(r.status, 0) << r.err;
        auto lines = lines_of(r.out);
        ASSERT_EQ(lines.size(), 7u) << r.out;
        EXPECT_EQ(lines[1].substr(0, 5), "layer");
        for (const std::string& l : lines) {
            if (&l != &lines[0]) EXPECT_EQ(l.size(), lines[1].size()) << "not aligned:\n" << r.out;
        }
        const int row_n = std::max(1, int(std::lround(84 / s.pitch))), column_n = std::max(1, int(std::lround(60 / s.pitch)));
        for (int layer = 0; layer < 5; ++layer) {
            int number = -1, row_holes = -1, side_holes = -1, centre_holes = -1;
            double length, height, radius, allowance, row_interval, column_interval;
            ASSERT_EQ(std::sscanf(lines[size_t(2 + layer)].c_str(), "Layer %d %lf %lf %lf %lf %d %d %d %lf %lf", &number,
                                  &length, &height, &radius, &allowance, &row_holes, &side_holes, &centre_holes,
                                  &row_interval, &column_interval),
                      10)
                << lines[size_t(2 + layer)];
            const double bend = (4 - layer) * s.thickness;
            EXPECT_EQ(number, layer);
            EXPECT_NEAR(radius, bend, 5e-5);
            EXPECT_NEAR(allowance, bend * pi / 2, 5e-5);
            EXPECT_NEAR(length, 181.2 + bend * pi, 5e-5);
            EXPECT_NEAR(height, 70.98, 5e-5);
            EXPECT_EQ(row_holes, 2 * (row_n + 1));
            EXPECT_EQ(side_holes, 2 * (column_n + 1));
            EXPECT_EQ(centre_holes, layer == 0 ? 0 : 2 * (column_n + 1));
            EXPECT_NEAR(row_interval, 84.0 / row_n, 5e-5);
            EXPECT_NEAR(column_interval, 60.0 / column_n, 5e-5);
        }
    }
}

TEST(dimensions, help_names_the_fitting_options_and_their_rule) {
    scratch dir;
    std::string out = dir.run({.args = {"--help"}}).out;
    for (const char* text : {"--pitch P", "7spi", "--hole-diameter D", "--thickness T", "--dimensions", "round(s / P)",
                             "84 mm", "60 mm", "(4 - L) x T", "within 5 mm"}) {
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
    result r = dir.run({.args = {"--pitch", "3.38", "--hole-diameter=1.2", "--thickness", "1.2", "--svg", "--pdf", "s.pdf",
                                 "--image-pdf", "i.pdf"}});
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(lines_of(r.err), std::vector<std::string>{warning(1.2)});
    const std::string made_for = values("3.38", "1.2", "1.2");
    for (int layer = 0; layer < 5; ++layer) {
        expect_valid_sheet(dir / sheet(layer));
        std::string svg = slurp(dir / ("out-000" + std::to_string(layer) + ".svg"));
        EXPECT_NE(svg.find("</title>\n<desc>" + made_for + "</desc>\n"), std::string::npos) << layer;
    }
    EXPECT_EQ(pdf_subject(dir / "s.pdf"), "(" + made_for + ")");
    EXPECT_EQ(pdf_subject(dir / "i.pdf"), "(" + made_for + ")");

    scratch plain;
    r = plain.run({.args = {"--pitch", "4mm", "--hole-diameter", "2", "--thickness", "1", "--svg", "--image-pdf", "s.pdf"}});
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.err, "");
    for (int layer = 0; layer < 5; ++layer) {
        EXPECT_EQ(slurp(plain / ("out-000" + std::to_string(layer) + ".svg")).find("<desc>"), std::string::npos);
    }
    EXPECT_EQ(pdf_subject(plain / "s.pdf"), "");
}

}  // namespace
