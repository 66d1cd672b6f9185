#include "cli/design_options.hpp"

#include <strings.h>

#include <cctype>
#include <cmath>
#include <cstdlib>

#include "design/limits.hpp"

namespace cli {

namespace {

constexpr double mm_per_inch = 25.4;

bool digit(char c) { return std::isdigit(static_cast<unsigned char>(c)); }

// The length of the decimal numeral `text` starts with: a sign, digits with at most one
// decimal point among them, and an exponent, the sign and exponent optional; 0 when there is
// none. (strtod would also read hexadecimal, "0x4" or "0x1p2", words such as "inf", and
// leading spaces.)
size_t decimal_numeral(const char* text) {
    size_t i = *text == '+' || *text == '-', digits = 0;
    for (; digit(text[i]); ++i) ++digits;
    if (text[i] == '.') {
        for (++i; digit(text[i]); ++i) ++digits;
    }
    if (digits == 0) return 0;
    if (text[i] == 'e' || text[i] == 'E') {
        size_t e = i + 1 + (text[i + 1] == '+' || text[i + 1] == '-');
        if (digit(text[e])) {
            while (digit(text[e])) ++e;
            i = e;
        }
    }
    return i;
}

// `text` as a finite length in millimetres: a decimal number, bare or followed by "mm", or,
// where `per_inch` allows it, followed by "spi" as so many stitches per inch; the unit in
// any case.
std::optional<double> millimetres_of(const std::string& text, bool per_inch = false) {
    const size_t n = decimal_numeral(text.c_str());
    if (n == 0) return {};
    const double v = std::strtod(text.substr(0, n).c_str(), nullptr);
    if (!std::isfinite(v)) return {};
    const char* unit = text.c_str() + n;
    if (*unit == '\0' || strcasecmp(unit, "mm") == 0) return v;
    if (per_inch && strcasecmp(unit, "spi") == 0) return mm_per_inch / v;
    return {};
}

io::status rejected(const char* option, const std::string& value, const std::string& allowed) {
    return io::status::usage(std::string(option) + " '" + value + "': " + allowed, option + 2);
}

using design::millimetres;

std::string pitch_range() {
    return "not a pitch of " + millimetres(design::min_pitch) + " to " + millimetres(design::max_pitch) +
           " mm, in millimetres (3.38, 3.38mm) or stitches per inch (7spi)";
}

std::string fitted_pitch(const design::parameters& p) {
    return "pitch " + millimetres(p.pitch) + " mm" + (p.fit == design::pitch_fit::exact ? " fitted exactly" : "");
}

std::string diameter_range(const design::parameters& p) {
    return "not a hole diameter of " + millimetres(design::min_hole_diameter) + " to " +
           millimetres(design::largest_hole_diameter(p)) +
           " mm, whose rings stay apart and clear of the outline at " + fitted_pitch(p);
}

// A pitch at which the holes of p do not fit. With the spread fit a coarser pitch never
// brings the holes nearer, so the finest that fits bounds them; the exact fit's remaining
// interval comes and goes with the pitch, so there the pitch, the iron's own, names the
// holes that fit it.
std::string pitch_for_holes(const design::parameters& p) {
    const bool exact = p.fit == design::pitch_fit::exact;
    const std::string holes = millimetres(p.hole_diameter) + " mm holes";
    if (const double finest = exact ? -1 : design::finest_pitch(p); finest >= 0) {
        return "not a pitch of " + millimetres(finest) + " to " + millimetres(design::max_pitch) + " mm, at which the rings of " +
               holes + " stay apart and clear of the outline";
    }
    return "not a pitch at which the rings of " + holes + " stay apart and clear of the outline" +
           (exact ? " when fitted exactly" : "") + "; holes of " + millimetres(design::min_hole_diameter) + " to " +
           millimetres(design::largest_hole_diameter(p)) + " mm fit it";
}

// Whatever p's thickness: the largest with p's other values.
std::string thickness_range(const design::parameters& p) {
    return "not a leather thickness of 0 to " + millimetres(design::largest_thickness(p)) +
           " mm, with which the longest layer stays on the " + p.paper.name + " paper";
}

std::string kerf_range(const design::parameters& p) {
    const double largest = design::largest_kerf(p);
    return "not a kerf of 0 to " + millimetres(largest) + " mm" +
           (largest < design::max_kerf ? ", less than the " + millimetres(p.hole_diameter) + " mm hole diameter" : "");
}

}  // namespace

io::status read_design_values(const design_values& given, design::parameters& p) {
    if (given.pitch) {
        std::optional<double> v = millimetres_of(*given.pitch, true);
        if (!v || !(*v >= design::min_pitch && *v <= design::max_pitch)) return rejected("--pitch", *given.pitch, pitch_range());
        p.pitch = *v;
    }
    if (given.hole_diameter) {
        std::optional<double> v = millimetres_of(*given.hole_diameter);
        if (!v || !(*v >= design::min_hole_diameter)) return rejected("--hole-diameter", *given.hole_diameter, diameter_range(p));
        p.hole_diameter = *v;
    }
    if (given.thickness) {
        std::optional<double> v = millimetres_of(*given.thickness);
        if (!v || !(*v >= 0 && *v <= design::max_thickness)) return rejected("--thickness", *given.thickness, thickness_range(p));
        p.thickness = *v;
    }
    if (given.kerf) {
        std::optional<double> v = millimetres_of(*given.kerf);
        if (!v || !(*v >= 0 && *v <= design::max_kerf)) return rejected("--kerf", *given.kerf, kerf_range(p));
        p.kerf = *v;
    }
    // The values in effect, whichever options set them: the diameter is named when given.
    if (!design::holes_fit(p)) {
        if (given.pitch && !given.hole_diameter) return rejected("--pitch", *given.pitch, pitch_for_holes(p));
        return rejected("--hole-diameter", given.hole_diameter.value_or(millimetres(p.hole_diameter)), diameter_range(p));
    }
    if (given.thickness && design::paper_margin(p) < 0) return rejected("--thickness", *given.thickness, thickness_range(p));
    if (p.kerf > design::largest_kerf(p)) return rejected("--kerf", *given.kerf, kerf_range(p));
    return {};
}

io::status margin_warning(const design::parameters& p) {
    const double margin = design::paper_margin(p);
    if (margin >= design::printer_margin) return {};
    design::parameters centred = p;
    centred.centred = true;
    return io::status::failure(
        io::kind::warning, "the drawing comes within " + millimetres(margin) + " mm of the " + p.paper.name +
                               " paper's edge; a printer may leave that part out" +
                               (p.centred ? "" : " (--center keeps it " + millimetres(design::paper_margin(centred)) + " mm from every edge)"));
}

}  // namespace cli
