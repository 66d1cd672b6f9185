/*
 * Turns a design value or a paper that cannot be used into a one-line usage error, together with a
 * way out that can carry a range and a replacement value. Text that fails on its own goes through
 * unreadable, where p still lacks the new value; a value that clashes with the others goes through
 * refused, which expects it already set in p. Both pick special wording for some quantities and
 * leave the rest to out_of_range. The limits are computed from p at the time of the refusal, so
 * the same option can be quoted different ranges.
 */
#include "cli/design_refusals.hpp"

#include <string>

namespace cli {

namespace {

using design::millimetres;
using design::quantity;

io::status rejected(const design_option& o, const std::string& value, const std::string& allowed, io::way_out w = {}) {
    // The dashes belong to the message; the status also receives the bare option name, the same
    // form a way out uses.
    return io::status::usage("--" + std::string(o.name) + " '" + value + "': " + allowed, o.name).offering(std::move(w));
}

// The way out within [from, to] for the value v: the end nearer to it.
io::way_out within(const char* option, quantity q, double from, double to, double v) {
    // A v below `from` gets `from` and every other v gets `to`, even one inside the range, so the
    // result is the nearer end only for a v outside it. With 2 to 10, a v of 1 gives 2 and a v of
    // 12 gives 10.
    return {figure(q, from), figure(q, to), option, figure(q, v < from ? from : to)};
}

std::string pitch_range() {
    return "not a pitch of " + millimetres(design::min_pitch) + " to " + millimetres(design::max_pitch) +
           " mm, in millimetres (3.38, 3.38mm), inches (0.15in) or stitches per inch (7spi)";
}

// The exact fit is spelled out because it changes which holes fit at the same pitch.
std::string fitted_pitch(const design::parameters& p) {
    return "pitch " + millimetres(p.pitch) + " mm" + (p.fit == design::pitch_fit::exact ? " fitted exactly" : "");
}

// The upper end depends on p's pitch and fit, so p must hold the pitch in effect before this is
// called.
std::string diameter_range(const design::parameters& p) {
    return "not a hole diameter of " + millimetres(design::min_hole_diameter) + " to " +
           millimetres(design::largest_hole_diameter(p)) + " mm, whose rings stay apart and clear of the outline at " +
           fitted_pitch(p);
}

io::way_out diameter_way_out(const design::parameters& p, double v) {
    return within("hole-diameter", quantity::hole_diameter, design::min_hole_diameter, design::largest_hole_diameter(p), v);
}

// A pitch at which the holes of p do not fit. With the spread fit a coarser pitch never
// brings the holes nearer, so the finest that fits bounds them; the exact fit's remaining
// interval comes and goes with the pitch, so there the pitch, the iron's own, names the
// holes that fit it.
io::status pitch_for_holes(const design_option& o, const std::string& text, const design::parameters& p) {
    const bool exact = p.fit == design::pitch_fit::exact;
    const std::string holes = millimetres(p.hole_diameter) + " mm holes";
    // A negative value means there is no finest pitch to quote. The exact fit sets -1 without
    // asking finest_pitch, and so always takes the second wording.
    if (const double finest = exact ? -1 : design::finest_pitch(p); finest >= 0) {
        return rejected(o, text,
                        "not a pitch of " + millimetres(finest) + " to " + millimetres(design::max_pitch) +
                            " mm, at which the rings of " + holes + " stay apart and clear of the outline",
                        within("pitch", quantity::pitch, finest, design::max_pitch, p.pitch));
    }
    // The pitch is what is refused, but the way out names the hole diameter: p's pitch stays and
    // the holes change to fit it.
    return rejected(o, text,
                    "not a pitch at which the rings of " + holes + " stay apart and clear of the outline" +
                        (exact ? " when fitted exactly" : "") + "; holes of " + millimetres(design::min_hole_diameter) +
                        " to " + millimetres(design::largest_hole_diameter(p)) + " mm fit it",
                    diameter_way_out(p, p.hole_diameter));
}

// Whatever p's thickness: the largest with p's other values.
std::string thickness_range(const design::parameters& p) {
    return "not a leather thickness of 0 to " + millimetres(design::largest_thickness(p)) +
           " mm, with which the longest layer stays on the " + p.paper.name + " paper";
}

std::string kerf_range(const design::parameters& p) {
    const double largest = design::largest_kerf(p);
    // A bound below max_kerf comes from the hole diameter, so the diameter is named; at max_kerf
    // itself the clause would mislead and is left out.
    return "not a kerf of 0 to " + millimetres(largest) + " mm" +
           (largest < design::max_kerf ? ", less than the " + millimetres(p.hole_diameter) + " mm hole diameter" : "");
}

// The smallest listed paper that takes p's drawing, or else the least size that does.
std::string paper_taking(const design::parameters& p) {
    if (const design::paper* listed = design::smallest_listed_paper(p)) {
        return std::string("; the smallest listed paper that takes it is ") + listed->name;
    }
    const design::fcoords least = design::least_paper_size(p);
    // One side over the limit is enough to rule a paper out, so this comes before a size is made
    // into a paper name.
    if (least.X > design::max_size || least.Y > design::max_size) {
        return "; no paper of sides up to " + millimetres(design::max_size) + " mm takes it";
    }
    return std::string("; no listed paper takes it, paper of ") + design::paper_of_size(least).name + " mm does";
}

// The paper that takes p's drawing, as the way out.
io::way_out paper_way_out(const design::parameters& p) {
    // Follows the same order of cases as paper_taking, so that the paper offered is the one the
    // message names. The range ends stay empty, since a paper is a name and not a figure between
    // two others; with no paper to offer the whole way out is empty.
    if (const design::paper* listed = design::smallest_listed_paper(p)) return {"", "", "paper", listed->name};
    const design::fcoords least = design::least_paper_size(p);
    if (least.X > design::max_size || least.Y > design::max_size) return {};
    return {"", "", "paper", design::paper_of_size(least).name};
}

// The clause that out_of_range puts in brackets. An empty result, as for bounds, makes it drop the
// brackets too.
std::string reason(design::rule r, const design::parameters& p) {
    switch (r) {
        case design::rule::bounds: break;
        case design::rule::spans: return "a span of holes holds no interval of the pitch";
        case design::rule::corners: return "the corners do not fit the outline";
        case design::rule::holes: return "the rings touch or come within a line width of the outline";
        case design::rule::bands: return "the side and centre bands overlap";
        case design::rule::divider: return "the divider does not fit between the outline's top corners and the bottom band";
        case design::rule::paper: return std::string("the drawing leaves the ") + p.paper.name + " paper" + paper_taking(p);
        case design::rule::kerf: return "the kerf leaves the holes no radius";
    }
    return "";
}

// "not a length of 24.7 to 186.5 mm, the range the other values leave", or "no length fits
// the other values", and why, then `tail`; with the way out, the range's nearer end or else
// `fix`.
io::status out_of_range(const design_option& o, const std::string& text, const design::parameters& p, const std::string& why,
                        io::way_out fix, const std::string& tail = "") {
    const design::range r = design::range_of(o.quantity, p);
    const std::string because = (why.empty() ? "" : " (" + why + ")") + tail;
    // `fix` is used only here, when no value of this option can help; otherwise the way out is an
    // end of the range.
    if (r.empty()) return rejected(o, text, std::string("no ") + o.noun + " fits the other values" + because, std::move(fix));
    const std::string unit = o.quantity == quantity::layers ? "" : " mm";
    // The end offered is chosen by the value p holds for this option, so p must already contain
    // the refused one. For a length of 300 against 24.7 to 186.5, that is 186.5.
    return rejected(o, text,
                    std::string("not a ") + o.noun + " of " + figure(o.quantity, r.from) + " to " + figure(o.quantity, r.to) +
                        unit + ", the range the other values leave" + because,
                    within(o.name, o.quantity, r.from, r.to, design::value_of(o.quantity, p)));
}

}  // namespace

std::string figure(quantity q, double v) { return q == quantity::layers ? std::to_string(int(v)) : millimetres(v); }

io::status unreadable(const design_option& o, const std::string& text, const design::parameters& p) {
    const std::optional<rewriting> rewrite = rewritten(text, o.kind);
    // For a pitch of "3,38" the rewriting is "3.38", and its hint is added to the end of the
    // message.
    const std::string hint = rewrite ? "; " + rewrite->hint : "";
    // The way out: the value rewritten, or the nearer end for a value past it.
    const std::optional<double> read = rewrite ? value_of(rewrite->text, o.kind) : value_of(text, o.kind);
    // Text that cannot be read even when rewritten falls back on p's current value, which merely
    // gives within something to compare; `out` then clears the value it chose.
    const double v = read.value_or(design::value_of(o.quantity, p));
    // Adjusts a way out to how the text was read. A rewriting replaces the chosen end, unreadable
    // text keeps the range but loses the value, and a number that was read as it stood keeps the
    // nearer end.
    auto out = [&](io::way_out w) {
        if (rewrite) w.value = rewrite->text;
        if (!read && !rewrite) w.value.clear();
        return w;
    };
    switch (o.quantity) {
        case quantity::pitch:
            return rejected(o, text, pitch_range() + hint, out(within(o.name, o.quantity, design::min_pitch, design::max_pitch, v)));
        case quantity::hole_diameter: return rejected(o, text, diameter_range(p) + hint, out(diameter_way_out(p, v)));
        case quantity::thickness:
            return rejected(o, text, thickness_range(p) + hint,
                            out(within(o.name, o.quantity, 0, design::largest_thickness(p), v)));
        case quantity::kerf:
            return rejected(o, text, kerf_range(p) + hint, out(within(o.name, o.quantity, 0, design::largest_kerf(p), v)));
        default: break;
    }
    // The value goes into a copy because out_of_range looks it up in the parameters to choose the
    // nearer end; the caller's p stays unchanged.
    design::parameters at = p;
    if (read) design::set_value(o.quantity, at, v);
    io::status s = out_of_range(o, text, at, "", {}, hint);
    // out_of_range builds its own way out, so it is taken back, adjusted and offered again.
    return s.offering(out(s.way_out()));
}

bool has_way_out(design::rule r, const design_option& o, const design::parameters& p) {
    // Matches pitch_for_holes, which answers an exact pitch with a hole diameter. The range to
    // test is therefore that of the holes, not of the pitch.
    if (r == design::rule::holes && o.quantity == quantity::pitch && p.fit == design::pitch_fit::exact) {
        return !design::range_of(quantity::hole_diameter, p).empty();
    }
    return !design::range_of(o.quantity, p).empty();
}

// The pairs of rule and option with wording of their own come first; any other pair gets the
// general range with the rule's reason.
io::status refused(design::rule r, const design_option& o, const std::string& text, const design::parameters& p) {
    const double v = design::value_of(o.quantity, p);
    if (r == design::rule::holes && o.quantity == quantity::hole_diameter) return rejected(o, text, diameter_range(p), diameter_way_out(p, v));
    if (r == design::rule::holes && o.quantity == quantity::pitch) return pitch_for_holes(o, text, p);
    if (r == design::rule::paper && o.quantity == quantity::thickness) {
        // A larger paper is mentioned in the text, but the way out remains a thickness.
        return rejected(o, text, thickness_range(p) + paper_taking(p), within(o.name, o.quantity, 0, design::largest_thickness(p), v));
    }
    if (r == design::rule::kerf && o.quantity == quantity::kerf) {
        return rejected(o, text, kerf_range(p), within(o.name, o.quantity, 0, design::largest_kerf(p), v));
    }
    // For the paper rule a larger paper is handed over as the fallback, which counts when no value
    // of o fits the present one.
    return out_of_range(o, text, p, reason(r, p), r == design::rule::paper ? paper_way_out(p) : io::way_out{});
}

io::status paper_refused(const std::string& name, const design::parameters& p) {
    // The reason quotes p.paper.name, so p must already hold the refused paper.
    return io::status::usage("--paper '" + name + "': " + reason(design::rule::paper, p), "paper").offering(paper_way_out(p));
}

}  // namespace cli
