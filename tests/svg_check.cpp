/*
 * Reads a document by recursive descent: one cursor moves forward over the text, and each step
 * either consumes what it recognises or records an error and returns nothing. Callers hand that
 * empty result straight up, and the first message recorded is kept, so the error names the
 * innermost cause. The finished tree owns its strings and no longer needs the input. The attribute
 * and descendant lookups work on that tree alone, and path data is read by a separate scan of an
 * attribute's value.
 */
#include "svg_check.hpp"

#include <cctype>
#include <charconv>

namespace svg_check {

namespace {

// The cast matters because std::isalpha is undefined for negative arguments, which a plain char
// above 127 can become.
bool name_start(char c) { return std::isalpha(uint8_t(c)) || c == '_' || c == ':'; }
bool name_char(char c) { return name_start(c) || std::isdigit(uint8_t(c)) || c == '-' || c == '.'; }
bool space(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

class reader {
public:
    explicit reader(std::string_view doc) : doc_(doc) {}

    // The declaration is recognised at offset 0 only. After white space, "<?xml" reaches
    // parse_element, where '?' cannot start a name.
    std::optional<element> document() {
        if (starts("<?xml")) {
            size_t end = doc_.find("?>", pos_);
            if (end == std::string_view::npos) return fail("unterminated XML declaration");
            pos_ = end + 2;
        }
        if (!misc()) return std::nullopt;
        if (!starts("<")) return fail("no root element");
        auto root = parse_element();
        if (!root || !misc()) return std::nullopt;
        if (pos_ != doc_.size()) return fail("content after the root element");
        return root;
    }

    std::string error;

private:
    // Later failures leave the first message in place. The nullopt returned converts to whichever
    // optional the caller yields, so "return fail(...)" works in each of them.
    std::nullopt_t fail(const std::string& why) {
        if (error.empty()) error = why + " at offset " + std::to_string(pos_);
        return std::nullopt;
    }
    bool refuse(const std::string& why) {
        fail(why);
        return false;
    }
    // The cursor never passes the end of the text, so substr cannot throw. Near the end it gives a
    // shorter piece, which compares unequal.
    bool starts(std::string_view s) const { return doc_.substr(pos_, s.size()) == s; }
    void skip_space() {
        while (pos_ < doc_.size() && space(doc_[pos_])) ++pos_;
    }

    // White space and comments between the prolog, the root and the end.
    bool misc() {
        for (;;) {
            skip_space();
            if (!starts("<!--")) return true;
            if (!comment()) return false;
        }
    }
    bool comment() {
        // The search starts behind the opening "<!--", and the first "--" found has to be the
        // start of "-->", since XML allows no double hyphen inside a comment.
        size_t end = doc_.find("--", pos_ + 4);
        if (end == std::string_view::npos || doc_.substr(end, 3) != "-->") return refuse("bad comment");
        pos_ = end + 3;
        return true;
    }

    std::optional<std::string> name() {
        size_t start = pos_;
        if (pos_ >= doc_.size() || !name_start(doc_[pos_])) return fail("expected a name");
        while (pos_ < doc_.size() && name_char(doc_[pos_])) ++pos_;
        return std::string(doc_.substr(start, pos_ - start));
    }

    // Character data up to the next '<' (or the closing quote), references decoded.
    std::optional<std::string> characters(char stop) {
        std::string out;
        // Stops without consuming the stop character, and also at the end of the text, so each
        // caller has to check which of them it met.
        while (pos_ < doc_.size() && doc_[pos_] != stop && doc_[pos_] != '<') {
            if (doc_[pos_] != '&') {
                out += doc_[pos_++];
                continue;
            }
            // A bare '&' fails either way: with no ';' later in the text it is unterminated, and
            // otherwise the stretch up to that ';' matches none of the five names. Numeric
            // references such as &#38; are refused as well.
            size_t end = doc_.find(';', pos_);
            if (end == std::string_view::npos) return fail("unterminated reference");
            std::string_view ref = doc_.substr(pos_ + 1, end - pos_ - 1);
            if (ref == "lt") out += '<';
            else if (ref == "gt") out += '>';
            else if (ref == "amp") out += '&';
            else if (ref == "quot") out += '"';
            else if (ref == "apos") out += '\'';
            else return fail("unknown reference &" + std::string(ref) + ";");
            pos_ = end + 1;
        }
        return out;
    }

    std::optional<element> parse_element() {
        ++pos_;  // '<'
        element e;
        auto n = name();
        if (!n) return std::nullopt;
        e.name = *n;
        for (;;) {
            // An unmoved cursor after skip_space means nothing separates this attribute from what
            // came before, as in a="1"b="2".
            size_t before = pos_;
            skip_space();
            if (starts("/>")) {
                pos_ += 2;
                return e;
            }
            if (starts(">")) {
                ++pos_;
                break;
            }
            if (pos_ == before) return fail("expected white space before an attribute");
            if (!attribute(e)) return std::nullopt;
        }
        for (;;) {
            auto text = characters('<');
            if (!text) return std::nullopt;
            // Text before, between and after the children is joined into one string, so its
            // position relative to them is lost.
            e.text += *text;
            if (pos_ >= doc_.size()) return fail("unclosed element <" + e.name + ">");
            if (starts("</")) break;
            if (starts("<!--")) {
                if (!comment()) return std::nullopt;
                continue;
            }
            // Any other '<' counts as a child, so a CDATA section or a DOCTYPE fails here, because
            // '!' cannot start a name.
            auto child = parse_element();
            if (!child) return std::nullopt;
            e.children.push_back(std::move(*child));
        }
        pos_ += 2;
        auto end_name = name();
        if (!end_name) return std::nullopt;
        if (*end_name != e.name) return fail("</" + *end_name + "> closes <" + e.name + ">");
        skip_space();
        if (!starts(">")) return fail("bad end tag");
        ++pos_;
        return e;
    }

    bool attribute(element& e) {
        auto n = name();
        if (!n) return false;
        skip_space();
        if (!starts("=")) return refuse("expected '=' after " + *n);
        ++pos_;
        skip_space();
        // At the end of the text this is 0, which matches neither quote and is refused below.
        char quote = pos_ < doc_.size() ? doc_[pos_] : 0;
        if (quote != '"' && quote != '\'') return refuse("unquoted value of " + *n);
        ++pos_;
        auto value = characters(quote);
        if (!value) return false;
        // The value ended at its quote, at a '<' or at the end of the text; only the quote is
        // accepted.
        if (!starts(std::string(1, quote))) return refuse("'<' in the value of " + *n);
        ++pos_;
        if (e.attribute(*n)) return refuse("repeated attribute " + *n);
        e.attributes.emplace_back(*n, *value);
        return true;
    }

    std::string_view doc_;
    size_t pos_ = 0;
};

// Each element is added before its own children, which gives document order. The pointers lead
// into the vectors of the tree, so they hold only while it lives unchanged.
void collect(const element& e, std::vector<const element*>& out) {
    for (const element& c : e.children) {
        out.push_back(&c);
        collect(c, out);
    }
}

}  // namespace

std::optional<std::string> element::attribute(std::string_view attribute_name) const {
    for (const auto& [k, v] : attributes) {
        if (k == attribute_name) return v;
    }
    return std::nullopt;
}

std::optional<double> element::number(std::string_view attribute_name) const {
    auto text = attribute(attribute_name);
    if (!text) return std::nullopt;
    double v = 0;
    auto [end, ec] = std::from_chars(text->data(), text->data() + text->size(), v);
    // The whole value must be consumed: "210mm" stops at the 'm' and gives nothing, and so does a
    // value with leading white space.
    if (ec != std::errc() || end != text->data() + text->size()) return std::nullopt;
    return v;
}

std::optional<element> parse(std::string_view document, std::string& error) {
    reader r(document);
    auto root = r.document();
    error = r.error;
    return root;
}

std::vector<const element*> descendants(const element& root) {
    std::vector<const element*> out;
    collect(root, out);
    return out;
}

std::optional<std::vector<path_command>> parse_path(std::string_view d) {
    std::vector<path_command> out;
    const char* p = d.data();
    const char* end = d.data() + d.size();
    while (p < end) {
        if (space(*p) || *p == ',') {
            // An 'e' is left out of the letters because it belongs to an exponent. from_chars
            // consumes it inside a number such as 1e-5, and a stray one fails there.
            ++p;
        } else if (std::isalpha(uint8_t(*p)) && *p != 'e' && *p != 'E') {
            out.push_back({*p++, {}});
        } else {
            double v = 0;
            auto [next, ec] = std::from_chars(p, end, v);
            // A number ahead of the first command has nothing to belong to. How many numbers a
            // command carries is left to the caller to check.
            if (ec != std::errc() || out.empty()) return std::nullopt;
            out.back().numbers.push_back(v);
            p = next;
        }
    }
    return out;
}

}  // namespace svg_check
