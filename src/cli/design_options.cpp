#include "cli/design_options.hpp"

#include <cctype>
#include <cmath>
#include <cstdlib>
#include <cstring>

#include "design/limits.hpp"

namespace cli {

namespace {

constexpr double mm_per_inch = 25.4;

// `text` as a finite length in millimetres: a number, bare or followed by "mm", or, where
// `per_inch` allows it, followed by "spi" as so many stitches per inch.
std::optional<double> millimetres_of(const std::string& text, bool per_inch = false) {
    // strtod would skip leading spaces and read words such as "inf".
    const char* begin = text.c_str();
    const bool numeral = std::isdigit(static_cast<unsigned char>(*begin)) || (*begin && std::strchr("+-.", *begin));
    if (!numeral) return {};
    char* end = nullptr;
    double v = std::strtod(begin, &end);
    if (end == begin || !std::isfinite(v)) return {};
    if (*end == '\0' || std::strcmp(end, "mm") == 0) return v;
    if (per_inch && std::strcmp(end, "spi") == 0) return mm_per_inch / v;
    return {};
}

std::string rejected(const char* option, const std::string& value, const std::string& allowed) {
    return std::string(option) + " '" + value + "': " + allowed;
}

}  // namespace

std::string read_design_values(const design_values& given, design::parameters& p) {
    using design::millimetres;
    if (given.pitch) {
        std::optional<double> v = millimetres_of(*given.pitch, true);
        if (!v || !(*v >= design::min_pitch && *v <= design::max_pitch)) {
            return rejected("--pitch", *given.pitch,
                            "not a pitch of " + millimetres(design::min_pitch) + " to " + millimetres(design::max_pitch) +
                                " mm, in millimetres (3.38, 3.38mm) or stitches per inch (7spi)");
        }
        p.pitch = *v;
    }
    if (given.hole_diameter) {
        std::optional<double> v = millimetres_of(*given.hole_diameter);
        design::parameters with = p;
        if (v) with.hole_diameter = *v;
        if (!v || !(*v >= design::min_hole_diameter) || !design::rings_apart(with)) {
            return rejected("--hole-diameter", *given.hole_diameter,
                            "not a hole diameter of at least " + millimetres(design::min_hole_diameter) +
                                " mm and below " + millimetres(design::hole_diameter_limit(p)) +
                                " mm, where neighbouring rings touch at pitch " + millimetres(p.pitch) + " mm");
        }
        p.hole_diameter = *v;
    }
    if (given.thickness) {
        std::optional<double> v = millimetres_of(*given.thickness);
        if (!v || !(*v >= 0 && *v <= design::max_thickness)) {
            return rejected("--thickness", *given.thickness,
                            "not a leather thickness of 0 to " + millimetres(design::max_thickness) + " mm");
        }
        design::parameters with = p;
        with.thickness = *v;
        if (design::paper_margin(with) < 0) {
            double largest = design::largest_thickness(with);
            return rejected("--thickness", *given.thickness,
                            std::string("the longest layer would leave the ") + p.paper.name + " paper" +
                                (largest >= 0 ? "; 0 to " + millimetres(largest) + " mm fits" : ""));
        }
        p.thickness = *v;
    }
    return "";
}

std::string margin_warning(const design::parameters& p) {
    const double margin = design::paper_margin(p);
    if (margin >= design::printer_margin) return "";
    return "the drawing comes within " + design::millimetres(margin) + " mm of the " + p.paper.name +
           " paper's edge; a printer may leave that part out";
}

}  // namespace cli
