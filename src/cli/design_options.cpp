#include "cli/design_options.hpp"

#include <cmath>
#include <vector>

#include "cli/design_refusals.hpp"
#include "design/limits.hpp"

namespace cli {

namespace {

using design::quantity;

const design_option table[] = {
    {"length", quantity::length, unit_kind::length, "length"},
    {"height", quantity::height, unit_kind::length, "height"},
    {"layers", quantity::layers, unit_kind::count, "layer count"},
    {"corner-radius", quantity::corner_radius, unit_kind::length, "corner radius"},
    {"band", quantity::band, unit_kind::length, "band width"},
    {"pocket-step", quantity::pocket_step, unit_kind::length, "pocket step"},
    {"pitch", quantity::pitch, unit_kind::pitch, "pitch"},
    {"hole-diameter", quantity::hole_diameter, unit_kind::length, "hole diameter"},
    {"thickness", quantity::thickness, unit_kind::length, "leather thickness"},
    {"kerf", quantity::kerf, unit_kind::length, "kerf"},
};

const design_option& option_of(quantity q) {
    for (const design_option& o : table) {
        if (o.quantity == q) return o;
    }
    return table[0];
}

// The values that may be blamed when a rule breaks, those that move what it holds apart
// first.
std::vector<quantity> suspects(design::rule r) {
    switch (r) {
        case design::rule::bounds: break;
        case design::rule::spans: return {quantity::length, quantity::height, quantity::band, quantity::pitch};
        case design::rule::corners: return {quantity::corner_radius, quantity::length, quantity::height};
        case design::rule::holes:
            return {quantity::hole_diameter, quantity::pitch, quantity::band, quantity::corner_radius, quantity::length,
                    quantity::height};
        case design::rule::bands: return {quantity::band, quantity::length};
        case design::rule::divider:
            return {quantity::pocket_step, quantity::layers, quantity::corner_radius, quantity::height, quantity::band};
        case design::rule::paper:
            return {quantity::thickness, quantity::length, quantity::height, quantity::layers, quantity::band,
                    quantity::hole_diameter};
        case design::rule::kerf: return {quantity::kerf, quantity::hole_diameter};
    }
    return {};
}

// The paper given: a listed one by name, or WxH in millimetres, each side within the bounds.
io::status read_paper(const std::string& name, design::paper& paper) {
    if (const design::paper* listed = design::listed_paper(name)) {
        paper = *listed;
        return {};
    }
    const std::optional<design::fcoords> size = paper_size_of(name);
    if (!size) return io::status::usage("unknown paper '" + name + "' (a3, a4, a5, letter, legal, tabloid or WxH in mm)", "paper");
    auto side = [](double v) { return v > 0 && v <= design::max_size; };
    if (!side(size->X) || !side(size->Y)) {
        return io::status::usage("--paper '" + name + "': not a paper whose sides are above 0 and at most " +
                                     design::millimetres(design::max_size) + " mm",
                                 "paper");
    }
    paper = design::paper_of_size(*size);
    return {};
}

}  // namespace

std::span<const design_option> design_options() { return table; }

io::status read_design_values(const design_values& given, design::parameters& p) {
    if (given.paper) {
        if (io::status s = read_paper(*given.paper, p.paper); !s.ok()) return s;
    }
    // Every value that reads and keeps its own bounds is set first, so that the range named
    // for one that does not is the range the others leave.
    std::vector<const design_option*> unread;
    for (const design_option& o : table) {
        const auto text = given.numbers.find(o.quantity);
        if (text == given.numbers.end()) continue;
        design::parameters with = p;
        const std::optional<double> v = value_of(text->second, o.kind);
        if (v) design::set_value(o.quantity, with, *v);
        if (v && design::broken_rule(with) != design::rule::bounds) {
            p = with;
        } else {
            unread.push_back(&o);
        }
    }
    if (!unread.empty()) return unreadable(*unread.front(), given.numbers.at(unread.front()->quantity), p);
    const std::optional<design::rule> broken = design::broken_rule(p);
    if (!broken) return {};
    auto text_of = [&](quantity q) { return given.numbers.at(q); };
    const std::vector<quantity> blamed = suspects(*broken);
    for (quantity q : blamed) {
        if (given.numbers.count(q) && has_way_out(*broken, option_of(q), p)) return refused(*broken, option_of(q), text_of(q), p);
    }
    if (*broken == design::rule::paper && given.paper) return paper_refused(*given.paper, p);
    for (quantity q : blamed) {
        if (given.numbers.count(q)) return refused(*broken, option_of(q), text_of(q), p);
    }
    if (*broken == design::rule::paper) return paper_refused(p.paper.name, p);
    // Values none of which is given, but the pitch fit or the centring.
    const quantity q = blamed.front();
    return refused(*broken, option_of(q), figure(q, design::value_of(q, p)), p);
}

io::status margin_warning(const design::parameters& p) {
    const double margin = design::paper_margin(p);
    if (margin >= design::printer_margin) return {};
    design::parameters centred = p;
    centred.centred = true;
    return io::status::failure(
        io::kind::warning, "the drawing comes within " + design::millimetres(margin) + " mm of the " + p.paper.name +
                               " paper's edge; a printer may leave that part out" +
                               (p.centred ? "" : " (--center keeps it " + design::millimetres(design::paper_margin(centred)) +
                                                     " mm from every edge)"));
}

io::status leather_warning(const design::parameters& p) {
    const design::leather l = design::leather_of(p);
    // As the figures are shown, to 0.0001 mm.
    auto under = [](double v) { return std::round(v * 1e4) / 1e4 < design::leather_that_holds; };
    std::vector<std::string> thin;
    if (under(l.between_holes)) thin.push_back(design::millimetres(l.between_holes) + " mm of leather between neighbours");
    if (under(l.to_edge)) thin.push_back(design::millimetres(l.to_edge) + (thin.empty() ? " mm of leather" : " mm") + " to the edge");
    if (thin.empty()) return {};
    return io::status::failure(io::kind::warning, "the holes leave " + thin[0] + (thin.size() > 1 ? " and " + thin[1] : "") +
                                                      " on every layer, less than the " +
                                                      design::millimetres(design::leather_that_holds) +
                                                      " mm that holds under the thread's tension");
}

}  // namespace cli
