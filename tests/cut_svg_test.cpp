// The cut SVG files: a walk of each document that allows only what cutter software imports
// without surprises (shown to refuse each thing it must not allow), and the shapes' order and
// operations. (Written, checked by xmllint and rendered by librsvg: outputs_test.cpp.)
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <iomanip>
#include <map>
#include <regex>
#include <set>
#include <sstream>

#include "backends/cut_svg.hpp"
#include "laid_out.hpp"
#include "outputs/made_for.hpp"
#include "svg_check.hpp"
#include "travel.hpp"

namespace {

using namespace design;
using svg_check::element;

// SOURCE_DIR is set by the build, so the font is found whatever directory the test runs in.
const std::string iosevka = std::string(SOURCE_DIR) + "/assets/iosevka-heavy.ttf";

// The cut SVG of these shapes made with `p` as its output writes it: the label in the font
// ("": the built-in face), the shapes in cut order for p's kerf, and what it was made for.
std::string cut_svg_of(const std::vector<shape>& shapes, const std::string& font = "", const parameters& p = {}) {
    // The paper, the kerf and the description all come from the same p, so the drawing and what it
    // says of itself can't disagree.
    return backends::cut_svg(test_support::laid_out(shapes, font, p.paper).drawing(), backends::cut_order(shapes, p.kerf),
                             outputs::made_for(p, outputs::recording::when_kerfed));
}

// What each operation's paths must carry, and nothing else.
const std::map<std::string, std::map<std::string, std::string>> path_attributes = {
    {"engrave", {{"fill", "#000000"}, {"stroke", "none"}}},
    {"score", {{"fill", "none"}, {"stroke", "#0000FF"}, {"stroke-width", "0.0254"}}},
    {"cut", {{"fill", "none"}, {"stroke", "#FF0000"}, {"stroke-width", "0.0254"}}},
};
// cut_svg_faults walks this list forwards only: a group may be absent, but not repeated or moved.
const std::vector<std::string> operation_order = {"engrave", "score", "cut"};

// At most 4 decimals, no trailing zero, no exponent, no negative zero.
const std::regex plain_number("-?(0|[1-9][0-9]*)(\\.[0-9]{0,3}[1-9])?");

void check_path_data(const std::string& d, std::vector<std::string>& faults) {
    // These are exact counts, so several coordinate sets after one letter are refused: "L1 1 2 2"
    // has four numbers, not two. Only capitals are listed, which makes every relative command
    // unknown.
    const std::map<char, size_t> numbers_of = {{'M', 2}, {'L', 2}, {'C', 6}, {'Z', 0}};
    // Any letter starts a command, so "L1e-05 1" splits into L, 1, e, -05 and 1. Its first fault
    // is therefore "numbers after L", which the exponent case below matches by the prefix
    // "number". Numbers run together, as in "1-2", stay one token and fail the pattern.
    std::regex token("([A-Za-z])|([^A-Za-z ,]+)|([ ,]+)");
    char command = 0;
    size_t numbers = 0;
    auto end_command = [&] {
        // The count can be judged only when the next command starts or the data ends. A command of
        // 0 means none is open, so nothing is reported.
        if (command && numbers != numbers_of.at(command)) faults.push_back(std::string("numbers after ") + command);
    };
    for (auto it = std::sregex_iterator(d.begin(), d.end(), token); it != std::sregex_iterator(); ++it) {
        const std::smatch& m = *it;
        if (m[1].matched) {
            end_command();
            command = m.str(1)[0];
            numbers = 0;
            // Clearing the command keeps an unknown letter from being looked up in numbers_of,
            // where at() would throw.
            if (!numbers_of.count(command)) faults.push_back(std::string("command ") + command), command = 0;
        } else if (m[2].matched) {
            // The pattern alone lets "-0" through, since its minus is optional before a single 0;
            // "-0.5" must still pass.
            if (!std::regex_match(m.str(2), plain_number) || m.str(2) == "-0") faults.push_back("number " + m.str(2));
            ++numbers;
        }
    }
    // The last command has no letter after it to trigger this check.
    end_command();
    if (d.empty() || d[0] != 'M') faults.push_back("path data not starting with M");
}

// Every way the document departs from the cut file's rules, for paper of width x height mm.
std::vector<std::string> cut_svg_faults(const std::string& document, const std::string& width,
                                        const std::string& height) {
    std::vector<std::string> faults;
    std::string error;
    std::optional<element> root = svg_check::parse(document, error);
    // Without a tree there is nothing to walk, so this fault stands alone.
    if (!root) return {"not well-formed: " + error};
    // Reports only attributes that are not allowed. Missing ones come out of the value
    // comparisons, since an absent attribute is an empty optional and equals no string.
    auto only_attributes = [&faults](const element& e, std::set<std::string> allowed) {
        for (const auto& [name, value] : e.attributes) {
            if (!allowed.count(name)) faults.push_back("attribute " + name + " on " + e.name);
        }
    };
    if (root->name != "svg") faults.push_back("element " + root->name + " as the root");
    only_attributes(*root, {"xmlns", "width", "height", "viewBox"});
    if (root->attribute("xmlns") != "http://www.w3.org/2000/svg") faults.push_back("namespace");
    // Compared as text, so "210.0mm" is a fault where "210mm" is wanted. With the viewBox below
    // holding the same numbers, one unit of path data is one millimetre.
    if (root->attribute("width") != width + "mm" || root->attribute("height") != height + "mm") faults.push_back("size");
    if (root->attribute("viewBox") != "0 0 " + width + " " + height) faults.push_back("viewBox");
    size_t next_operation = 0;
    for (const element& g : root->children) {
        // What a kerfed file was made for, in a description first.
        if (&g == &root->children.front() && g.name == "desc") {
            // Only the very first child gets here. A desc further on falls through to the next
            // test and is reported as an element that doesn't belong in svg.
            only_attributes(g, {});
            if (!g.children.empty()) faults.push_back("element " + g.children[0].name + " in desc");
            continue;
        }
        if (g.name != "g") {
            faults.push_back("element " + g.name + " in svg");
            continue;
        }
        only_attributes(g, {"id"});
        // The search for the id starts after the last group matched. After "engrave", a "cut"
        // skips "score" and uses up the list, so a "score" that follows finds nothing.
        const std::string id = g.attribute("id").value_or("");
        while (next_operation < operation_order.size() && operation_order[next_operation] != id) ++next_operation;
        if (next_operation == operation_order.size()) {
            faults.push_back("group " + id + " unknown, repeated or out of order");
            // The position stays at the end of the list, so every later group is reported as well.
            continue;
        }
        // Stepping past the match is what makes a second group with the same id a fault.
        ++next_operation;
        const auto& wanted = path_attributes.at(id);
        for (const element& p : g.children) {
            if (p.name != "path") {
                faults.push_back("element " + p.name + " in g");
                continue;
            }
            if (!p.children.empty()) faults.push_back("element " + p.children[0].name + " in path");
            std::set<std::string> allowed = {"d"};
            // Each wanted style is both allowed and compared, so a path that lacks one is at fault
            // as much as one with another value.
            for (const auto& [name, value] : wanted) {
                allowed.insert(name);
                if (p.attribute(name) != value) faults.push_back(name + " of a path in " + id);
            }
            only_attributes(p, allowed);
            // A path with no d is checked as empty data and reported as not starting with M.
            check_path_data(p.attribute("d").value_or(""), faults);
        }
    }
    return faults;
}

// One path for each operation, between them using M, L, C and Z, a negative number and one with 4
// decimals. The cases below each replace a piece of this text, so a change here must keep the
// pieces they look for.
const std::string valid_fixture =
    "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"210mm\" height=\"297mm\" viewBox=\"0 0 210 297\">\n"
    "<g id=\"engrave\"><path d=\"M1 1L2.5 1L2.5 2Z\" fill=\"#000000\" stroke=\"none\"/></g>\n"
    "<g id=\"score\"><path d=\"M1 1L2 2\" fill=\"none\" stroke=\"#0000FF\" stroke-width=\"0.0254\"/></g>\n"
    "<g id=\"cut\"><path d=\"M1 1C1 2 2 2 -0.1234 1Z\" fill=\"none\" stroke=\"#FF0000\" stroke-width=\"0.0254\"/></g>\n"
    "</svg>\n";

struct fault_case {
    const char* name;
    std::string find, replace;  // in the valid fixture
    std::string fault;          // the start of the fault expected
};

// gtest calls this to show a parameter, and would print the struct's bytes without it.
void PrintTo(const fault_case& c, std::ostream* os) { *os << c.name; }

class cut_svg_rules : public testing::TestWithParam<fault_case> {};

// An empty list here shows that the faults found below come from the one replacement in each case.
TEST(cut_svg_rules, allow_the_valid_fixture) {
    EXPECT_EQ(cut_svg_faults(valid_fixture, "210", "297"), std::vector<std::string>{});
}

TEST_P(cut_svg_rules, refuse_what_cutter_software_misreads) {
    const fault_case& c = GetParam();
    std::string document = valid_fixture;
    // Only the first occurrence is replaced, so a case's text must be long enough to meet the
    // intended path first: "L2 2" is in the score path, "L2.5 1" in the engraving.
    const size_t at = document.find(c.find);
    // Stops a case whose text has gone from the fixture, where replace would throw for a position
    // past the end.
    ASSERT_NE(at, std::string::npos) << c.find;
    document.replace(at, c.find.size(), c.replace);
    std::vector<std::string> faults = cut_svg_faults(document, "210", "297");
    ASSERT_FALSE(faults.empty());
    // Only the first fault is compared, so the order of the checks in cut_svg_faults is part of
    // what these cases expect. One change may well cause further faults.
    EXPECT_EQ(faults[0].substr(0, c.fault.size()), c.fault) << faults[0];
}

// This must match the cut path in the valid fixture character for character, as the cases search
// for it whole.
const std::string cut_path = "<path d=\"M1 1C1 2 2 2 -0.1234 1Z\" fill=\"none\" stroke=\"#FF0000\" stroke-width=\"0.0254\"/>";

INSTANTIATE_TEST_SUITE_P(
    table, cut_svg_rules,
    testing::Values(
        fault_case{"circle", cut_path, "<circle cx=\"1\" cy=\"1\" r=\"1\" fill=\"none\" stroke=\"#FF0000\"/>",
                   "element circle"},
        fault_case{"rounded_rect", cut_path, "<rect x=\"1\" y=\"1\" width=\"5\" height=\"5\" rx=\"1\"/>", "element rect"},
        fault_case{"arc_command", "C1 2 2 2 -0.1234 1", "A1 1 0 0 1 2 1", "command A"},
        fault_case{"quadratic", "C1 2 2 2 -0.1234 1", "Q1 2 2 1", "command Q"},
        fault_case{"horizontal", "L2.5 1", "H2.5", "command H"},
        fault_case{"relative", "L2 2", "l1 1", "command l"},
        fault_case{"style_on_a_group", "<g id=\"cut\">", "<g id=\"cut\" stroke=\"#FF0000\">", "attribute stroke on g"},
        fault_case{"nested_group", cut_path, "<g id=\"holes\">" + cut_path + "</g>", "element g in g"},
        fault_case{"style_sheet", "<g id=\"engrave\">", "<style>path{}</style><g id=\"engrave\">", "element style"},
        fault_case{"css_class", "fill=\"none\" stroke=\"#0000FF\"", "class=\"s\" fill=\"none\" stroke=\"#0000FF\"",
                   "attribute class"},
        fault_case{"transform", "<path d=\"M1 1L2 2\"", "<path transform=\"scale(2)\" d=\"M1 1L2 2\"", "attribute transform"},
        fault_case{"use", cut_path, "<use href=\"#a\"/>", "element use"},
        fault_case{"text", cut_path, "<text>Layer 0</text>", "element text"},
        fault_case{"float_noise", "L2.5 1", "L98.99999999999999 1", "number 98.99999999999999"},
        fault_case{"trailing_zero", "L2.5 1", "L2.50 1", "number 2.50"},
        fault_case{"exponent", "L2.5 1", "L1e-05 1", "number"},
        fault_case{"negative_zero", "L2 2", "L-0 2", "number -0"},
        fault_case{"missing_number", "L2 2", "L2", "numbers after L"},
        fault_case{"wide_stroke", "#0000FF\" stroke-width=\"0.0254\"", "#0000FF\" stroke-width=\"0.25\"",
                   "stroke-width of a path in score"},
        fault_case{"filled_cut", "fill=\"none\" stroke=\"#FF0000\"", "fill=\"#FF0000\" stroke=\"#FF0000\"",
                   "fill of a path in cut"},
        fault_case{"wrong_colour", "stroke=\"#0000FF\"", "stroke=\"#000000\"", "stroke of a path in score"},
        fault_case{"stroked_engraving", "stroke=\"none\"", "stroke=\"#000000\"", "stroke of a path in engrave"},
        fault_case{"operations_out_of_order", "<g id=\"engrave\">", "<g id=\"cut\"></g><g id=\"engrave\">",
                   "group engrave"},
        fault_case{"size_in_pixels", "width=\"210mm\"", "width=\"210\"", "size"},
        fault_case{"description_after_the_groups", "</svg>", "<desc>kerf 0.1 mm</desc></svg>", "element desc in svg"},
        fault_case{"description_with_markup", "<g id=\"engrave\">", "<desc><b>kerf</b></desc><g id=\"engrave\">",
                   "element b in desc"}),
    [](const auto& info) { return std::string(info.param.name); });

// Numbers at 4 decimals with no float noise, no trailing zeros and no negative zero, however
// large.
TEST(cut_svg_numbers, are_rounded_to_4_decimals_and_written_plainly) {
    struct number_case {
        double value;
        const char* text;
    };
    // The small values of either sign must lose both their digits and their sign, and 1e20 is
    // beyond a 64-bit integer, so scaling into one couldn't write it.
    const number_case cases[] = {
        {98.99999999999999, "99"}, {0.00004, "0"},         {-0.00004, "0"},  {12.34567, "12.3457"},
        {-3.10001, "-3.1"},        {210, "210"},           {0.1 + 0.2, "0.3"}, {-1e-300, "0"},
        {1e20, "100000000000000000000"},
    };
    for (const number_case& c : cases) {
        // The value is the line's first x and its last y, so each is written once straight after a
        // letter and once after a space: 12.34567 gives "M12.3457 1L2 12.3457".
        const std::vector<shape> shapes = {{feature::guide_lines, line{{c.value, 1}, {2, c.value}}}};
        const std::string document = cut_svg_of(shapes);
        const std::string d = std::string("d=\"M") + c.text + " 1L2 " + c.text + "\"";
        EXPECT_NE(document.find(d), std::string::npos) << c.value << " in " << document;
    }
}

// A piece's two ends, either way round, to 4 decimals as the file writes them: a closed
// figure has one.
using ends_key = std::pair<std::string, std::string>;

ends_key key_of(double x1, double y1, double x2, double y2) {
    auto put = [](double x, double y) {
        std::ostringstream s;
        // Adding 0.0 turns a negative zero into a plain one, which would otherwise print as
        // "-0.0000" and match nothing.
        s << std::fixed << std::setprecision(4) << x + 0.0 << " " << y + 0.0;
        return s.str();
    };
    std::string a = put(x1, y1), b = put(x2, y2);
    // The order is that of the text, not of the numbers; it only has to be the same for both ways
    // round.
    return a < b ? ends_key{a, b} : ends_key{b, a};
}

// The shape's ends as the design defines them, the cut shapes offset by half the kerf: the
// holes' radius less, the outline's corner further out.
ends_key design_ends(const shape& s, double kerf) {
    const geometry_of_shape& g = s.geometry;
    const double k = kerf / 2;
    // A closed figure's two ends are one point, here the circle's rightmost, so the file's path is
    // expected to start there. A radius of 2 with a kerf of 0.3 puts it 1.85 from the centre.
    if (const circle* c = std::get_if<circle>(&g)) return key_of(c->centre.X + c->radius - k, c->centre.Y, c->centre.X + c->radius - k, c->centre.Y);
    if (const line* l = std::get_if<line>(&g)) return key_of(l->from.X, l->from.Y, l->to.X, l->to.Y);
    if (const arc* a = std::get_if<arc>(&g)) {
        return key_of(a->centre.X + a->radius * std::cos(a->a1), a->centre.Y + a->radius * std::sin(a->a1),
                      a->centre.X + a->radius * std::cos(a->a2), a->centre.Y + a->radius * std::sin(a->a2));
    }
    // A label holds none of these geometries and would throw here, so the caller passes only
    // holes, outline, guide lines and divider.
    const rounded_rectangle& r = std::get<rounded_rectangle>(g);
    // Moving the outline out by k shifts its corner by k and lengthens the radius by k. In x the
    // two cancel, (X - k) + (R + k) = X + R, so only y changes.
    return key_of(r.corner.X + r.radius, r.corner.Y - k, r.corner.X + r.radius, r.corner.Y - k);
}

// A path of the file: its first point, where it ends (a closed one at its last sub-path's
// start), whether it has straight pieces, and the box of its points.
struct path_read {
    travel::point start, end;
    bool closed = false, straight = false;
    double x0 = HUGE_VAL, x1 = -HUGE_VAL;
};

path_read read_path(const element& path) {
    path_read r;
    const auto commands = svg_check::parse_path(path.attribute("d").value_or(""));
    // ASSERT macros can't be used in a function that returns a value, so this records the failure
    // and returns the empty path through the comma.
    if (!commands) return ADD_FAILURE() << "path data", r;
    // `sub` is where the current sub-path began and `at` where the pen is; Z carries no numbers
    // and moves the pen back to `sub`.
    travel::point sub{}, at{};
    for (const svg_check::path_command& c : *commands) {
        if (c.letter == 'Z') at = sub, r.closed = true;
        r.straight |= c.letter == 'L';
        // Takes the numbers in pairs, so a C moves through its two control points to its end. The
        // control points widen the box as well, but those of a quarter circle starting on an axis
        // don't reach beyond the radius.
        for (size_t i = 0; i + 1 < c.numbers.size(); i += 2) {
            at = {c.numbers[i], c.numbers[i + 1]};
            r.x0 = std::min(r.x0, at.x), r.x1 = std::max(r.x1, at.x);
        }
        // A new sub-path is open until its own Z, so `closed` speaks for the last one.
        if (c.letter == 'M') sub = at, r.closed = false;
        if (&c == &commands->front()) r.start = at;
    }
    r.end = at;
    return r;
}

struct document_case {
    const char* name;
    int layer;
    bool with_font;
    parameters p;
};

void PrintTo(const document_case& c, std::ostream* os) { *os << c.name; }

class cut_svg_document : public testing::TestWithParam<document_case> {};

// Every rule holds, and each operation holds its shapes, the cut ones offset by half the
// kerf, in an order of its own: the glyphs engraved, the guide and divider lines scored, the
// holes cut and the outline last, each at most 1.1 times the travel of a nearest-neighbour
// tour from the same first path. Only the order (and, of a line or arc, its way round)
// differs from the design's shapes.
TEST_P(cut_svg_document, follows_the_rules_with_each_operations_shapes_in_a_short_order) {
    const document_case& c = GetParam();
    const std::vector<shape> shapes = sheet_shapes(c.layer, c.p);
    const std::string document = cut_svg_of(shapes, c.with_font ? iosevka : "", c.p);
    std::ostringstream w, h;
    // The default stream format drops trailing zeros, so 210 gives "210", the form the size and
    // viewBox are compared in.
    w << c.p.paper.size.X, h << c.p.paper.size.Y;
    EXPECT_EQ(cut_svg_faults(document, w.str(), h.str()), std::vector<std::string>{});
    // Comparing the two truths checks both ways: a kerfed file must carry the description and an
    // unkerfed one must not.
    EXPECT_EQ(document.find("<desc>" + describe_with_kerf(c.p) + "</desc>") != std::string::npos, c.p.kerf != 0);

    std::map<std::string, std::vector<ends_key>> wanted, got;
    for (const shape& s : shapes) {
        // Only the cut shapes are given the kerf; the scored lines below keep the design's own
        // ends. Labels go into neither list, as their glyphs are counted further down.
        if (s.feature == feature::holes || s.feature == feature::outline) wanted["cut"].push_back(design_ends(s, c.p.kerf));
        if (s.feature == feature::guide_lines || s.feature == feature::divider) wanted["score"].push_back(design_ends(s, 0));
    }
    std::string error;
    // Where parsing fails, the empty element has no groups, so the comparisons below fail instead
    // of the test crashing.
    const element root = svg_check::parse(document, error).value_or(element{});
    std::map<std::string, std::vector<travel::piece>> pieces;
    size_t engraved = 0;
    for (const element& g : root.children) {
        const std::string id = g.attribute("id").value_or("");
        for (const element& path : g.children) {
            const path_read r = read_path(path);
            // The outline is known by its straight sides, as the holes are curves alone. They are
            // kept apart so that each one's travel is measured by itself.
            const std::string group = id == "cut" ? (r.straight ? "outline" : "holes") : id;
            pieces[group].push_back({r.start, r.end, r.closed ? travel::way::closed : travel::way::as_written});
            if (id == "engrave") ++engraved;
            // Glyph outlines have no ends in the design to compare, so they add to the travel and
            // the count only.
            if (id == "engrave") continue;
            got[id].push_back(key_of(r.start.x, r.start.y, r.end.x, r.end.y));
            // The ends fix only a hole's rightmost point, which a wrong radius with a shifted
            // centre could still hit. The box gives the radius on its own: a 4 mm hole with a kerf
            // of 0.3 must measure 1.85.
            if (group == "holes") EXPECT_NEAR((r.x1 - r.x0) / 2, (c.p.hole_diameter - c.p.kerf) / 2, 1e-4) << "a hole's radius";
            // Fails both for an outline that isn't the last path and for a last path that isn't
            // the outline.
            if (id == "cut") EXPECT_EQ(group == "outline", &path == &g.children.back()) << "the outline, and last";
        }
    }
    // The file has its own order, so both sides are sorted. They stay lists rather than sets, so a
    // shape drawn twice, or one left out, still shows.
    for (auto* m : {&wanted, &got}) {
        for (auto& [id, keys] : *m) std::sort(keys.begin(), keys.end());
    }
    EXPECT_EQ(got, wanted);
    // A path for each inked glyph of every label: each character but the spaces.
    size_t inked = 0;
    for (const shape& s : shapes) {
        if (const label* l = std::get_if<label>(&s.geometry)) inked += size_t(std::count_if(l->text.begin(), l->text.end(), [](char ch) { return ch != ' '; }));
    }
    EXPECT_EQ(engraved, inked);
    for (const auto& [group, list] : pieces) {
        // The small addend lets a group with a single path pass, where both lengths may be 0, and
        // absorbs rounding.
        EXPECT_LE(travel::of_file(list), 1.1 * travel::nearest_neighbour(list) + 1e-9) << group;
    }
}

parameters kerfed_exact_and_centred() {
    // The values go to the fields by position, so they depend on the order in which parameters
    // declares them. 25.4 / 7 is 3.62857..., which has no end in decimals, so coordinates built on
    // it have to be rounded.
    parameters p{25.4 / 7, 1.2, 1, a4, pitch_fit::exact, 0.3, true};
    return p;
}

// Between them the cases take layers 0 to 4, both kinds of label font, two paper sizes, and files
// with and without a kerf. gtest needs the names to be unique and made of letters, digits and
// underscores.
INSTANTIATE_TEST_SUITE_P(sheets, cut_svg_document,
                         testing::Values(document_case{"layer_0", 0, true, {}}, document_case{"layer_1", 1, true, {}},
                                         document_case{"layer_2", 2, true, {}}, document_case{"layer_3", 3, true, {}},
                                         document_case{"layer_4", 4, true, {}},
                                         document_case{"layer_4_built_in_face", 4, false, {}},
                                         document_case{"layer_3_letter", 3, true, {4, 2, 1, letter}},
                                         document_case{"layer_2_kerfed_exact_centred", 2, true, kerfed_exact_and_centred()},
                                         document_case{"layer_0_fine_and_flat", 0, false, {2.7, 1, 0}}),
                         [](const testing::TestParamInfo<document_case>& i) { return std::string(i.param.name); });

}  // namespace
