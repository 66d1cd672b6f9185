/*
 * Takes a font file apart into its tables, lets them be changed as plain bytes, and lays them out
 * again as one font or as a collection. Parsing gives a font; its glyphs can be split out, read as
 * outlines, replaced by newly built simple or composite ones and stored back, and kerning and
 * character tables can be made from scratch. Numbers are big-endian throughout, and the reading
 * helpers check their bounds, so a short table throws instead of giving garbage. Both writers
 * share one routine that puts out a directory and gathers the table bodies apart, which must then
 * follow all the directories.
 */
#include "sfnt_edit.hpp"

#include <algorithm>
#include <cmath>
#include <stdexcept>

namespace sfnt_edit {

namespace {

uint32_t get_u32(const bytes& b, size_t at) {
    return uint32_t(b.at(at)) << 24 | uint32_t(b.at(at + 1)) << 16 | uint32_t(b.at(at + 2)) << 8 | b.at(at + 3);
}

void append_u32(bytes& b, uint32_t v) {
    for (int s = 24; s >= 0; s -= 8) b.push_back(uint8_t(v >> s));
}
void append_u16(bytes& b, uint16_t v) {
    b.push_back(uint8_t(v >> 8));
    b.push_back(uint8_t(v));
}

// Sums the table as big-endian 32-bit words, wrapping on overflow, with a short last word filled
// up with zeros: 01 02 03 04 05 gives 0x01020304 + 0x05000000 = 0x06020304.
uint32_t checksum(const bytes& t) {
    uint32_t sum = 0;
    for (size_t i = 0; i < t.size(); i += 4) {
        uint32_t word = 0;
        for (size_t k = 0; k < 4; ++k) word = word << 8 | (i + k < t.size() ? t[i + k] : 0);
        sum += word;
    }
    return sum;
}

// The table directory and tables of fonts laid out one after another from `base`.
void append_font(bytes& out, const font& f, size_t tables_at, bytes& bodies) {
    // `es` ends as the whole part of log2(n), from which the directory's search fields follow: 10
    // tables give 3, then 16 << 3 = 128 and 160 - 128 = 32.
    uint16_t n = uint16_t(f.tables.size()), es = 0;
    while ((2u << es) <= n) ++es;
    append_u32(out, f.version);
    append_u16(out, n);
    append_u16(out, uint16_t(16 << es));
    append_u16(out, es);
    append_u16(out, uint16_t(n * 16 - (16 << es)));
    for (const auto& [tag, t] : f.tables) {
        out.insert(out.end(), tag.begin(), tag.end());
        append_u32(out, checksum(t));
        // Taken before the body is appended, so it is where this body will start, provided the
        // caller places `bodies` exactly at `tables_at`. The length written next leaves out the
        // padding.
        append_u32(out, uint32_t(tables_at + bodies.size()));
        append_u32(out, uint32_t(t.size()));
        bodies.insert(bodies.end(), t.begin(), t.end());
        while (bodies.size() % 4) bodies.push_back(0);
    }
}

void append_i16(bytes& b, int v) { append_u16(b, uint16_t(int16_t(v))); }

// The glyph's contours and points, when it is a simple glyph.
std::pair<int, int> contours_and_points(const bytes& glyph) {
    // A composite glyph has a negative contour count and an empty one has no header; both come out
    // as zero contours.
    const int n = glyph.size() >= 10 ? int16_t(get_u16(glyph, 0)) : 0;
    return n > 0 ? std::pair{n, get_u16(glyph, 10 + 2 * size_t(n - 1)) + 1} : std::pair{0, 0};
}

// A simple glyph's coordinates along one axis, read from `at` on.
std::vector<int> coordinates(const bytes& g, size_t& at, const std::vector<uint8_t>& flags, uint8_t short_bit, uint8_t same_bit) {
    // Values are stored as steps from the previous point. With the short bit the step is one byte
    // and the same bit gives its sign; without it, the same bit means no step and no bytes. `at`
    // is left after the last byte read, where the other axis begins.
    std::vector<int> v;
    int c = 0;
    for (uint8_t f : flags) {
        if (f & short_bit) {
            const int d = g.at(at++);
            c += (f & same_bit) ? d : -d;
        } else if (!(f & same_bit)) {
            c += int16_t(get_u16(g, at));
            at += 2;
        }
        v.push_back(c);
    }
    return v;
}

}  // namespace

std::vector<bytes> glyphs(const font& f) {
    const bytes& loca = f.tables.at("loca");
    const bytes& glyf = f.tables.at("glyf");
    const bool long_offsets = get_u16(f.tables.at("head"), 50) == 1;
    std::vector<uint32_t> at;
    // Short offsets are stored halved.
    for (size_t i = 0; i + (long_offsets ? 4 : 2) <= loca.size(); i += long_offsets ? 4 : 2) {
        at.push_back(long_offsets ? get_u32(loca, i) : uint32_t(get_u16(loca, i)) * 2);
    }
    std::vector<bytes> out;
    for (size_t g = 0; g + 1 < at.size(); ++g) {
        // Offsets past the end or running backwards give an empty glyph: in 100 bytes, 40 followed
        // by 20 becomes 40 to 40.
        const uint32_t from = std::min<uint32_t>(at[g], uint32_t(glyf.size())), to = std::clamp<uint32_t>(at[g + 1], from, uint32_t(glyf.size()));
        out.emplace_back(glyf.begin() + from, glyf.begin() + to);
    }
    return out;
}

void set_glyphs(font& f, const std::vector<bytes>& each) {
    bytes glyf, loca;
    // Starting from the font's present maxima means they can rise but not fall.
    int most_contours = get_u16(f.tables.at("maxp"), 8), most_points = get_u16(f.tables.at("maxp"), 6);
    for (const bytes& g : each) {
        append_u32(loca, uint32_t(glyf.size()));
        glyf.insert(glyf.end(), g.begin(), g.end());
        glyf.resize((glyf.size() + 3) / 4 * 4);
        const auto [contours, points] = contours_and_points(g);
        most_contours = std::max(most_contours, contours), most_points = std::max(most_points, points);
    }
    append_u32(loca, uint32_t(glyf.size()));
    f.tables["glyf"] = glyf, f.tables["loca"] = loca;
    // The offsets above were written as 32-bit values, so `head` must say so or `glyphs` would
    // misread them.
    put_u16(f.tables["head"], 50, 1);
    put_u16(f.tables["maxp"], 6, uint16_t(most_points)), put_u16(f.tables["maxp"], 8, uint16_t(most_contours));
}

contours outline_of(const bytes& g) {
    const auto [n, points] = contours_and_points(g);
    if (n == 0) return {};
    size_t at = 10 + 2 * size_t(n);
    at += 2 + get_u16(g, at);  // the instructions
    std::vector<uint8_t> flags;
    while (flags.size() < size_t(points)) {
        const uint8_t f = g.at(at++);
        // Bit 8 says that a count of further copies follows: a count of 3 pushes the flag four
        // times.
        for (int repeat = (f & 8) ? g.at(at++) : 0; repeat >= 0; --repeat) flags.push_back(f);
    }
    flags.resize(size_t(points));
    const std::vector<int> xs = coordinates(g, at, flags, 0x02, 0x10), ys = coordinates(g, at, flags, 0x04, 0x20);
    contours out;
    for (size_t k = 0, p = 0; k < size_t(n); ++k) {
        out.emplace_back();
        // End points are numbered through the whole glyph, so `p` runs on between contours: ends 3
        // and 6 give points 0 to 3 and 4 to 6.
        for (const size_t end = get_u16(g, 10 + 2 * k); p <= end; ++p) out.back().push_back({xs[p], ys[p], (flags[p] & 1) != 0});
    }
    return out;
}

bytes simple_glyph(const contours& c) {
    int x0 = 0, y0 = 0, x1 = 0, y1 = 0, points = 0;
    for (const auto& contour : c) {
        for (const point& p : contour) {
            x0 = points ? std::min(x0, p.x) : p.x, y0 = points ? std::min(y0, p.y) : p.y;
            x1 = points ? std::max(x1, p.x) : p.x, y1 = points ? std::max(y1, p.y) : p.y;
            ++points;
        }
    }
    bytes out;
    append_i16(out, int(c.size())), append_i16(out, x0), append_i16(out, y0), append_i16(out, x1), append_i16(out, y1);
    int end = -1;
    for (const auto& contour : c) append_u16(out, uint16_t(end += int(contour.size())));
    append_u16(out, 0);
    for (const auto& contour : c) {
        // With the short and same bits clear, every coordinate below has to be a full 16-bit step.
        for (const point& p : contour) out.push_back(p.on_curve ? 1 : 0);
    }
    for (int axis = 0; axis < 2; ++axis) {
        // `last` carries over from one contour to the next, as `coordinates` expects: x values
        // 100, 300, 250 are written as 100, 200, -50.
        int last = 0;
        for (const auto& contour : c) {
            for (const point& p : contour) append_i16(out, (axis ? p.y : p.x) - last), last = axis ? p.y : p.x;
        }
    }
    return out;
}

bytes composite_glyph(const std::vector<component>& parts) {
    bytes out;
    for (int i = 0; i < 5; ++i) append_i16(out, i == 0 ? -1 : 0);
    for (size_t k = 0; k < parts.size(); ++k) {
        const component& c = parts[k];
        const bool scaled = c.scale != 1, more = k + 1 < parts.size();
        append_u16(out, uint16_t(0x0003 | (scaled ? 0x0008 : 0) | (more ? 0x0020 : 0)));  // word arguments, as offsets
        append_u16(out, uint16_t(c.index)), append_i16(out, c.dx), append_i16(out, c.dy);
        // Fixed point with 14 fraction bits: 0.5 becomes 8192. The scale must be at least -2 and
        // below 2 to fit.
        if (scaled) append_i16(out, int(std::lround(c.scale * 16384)));
    }
    return out;
}

bytes kern_table(const std::map<std::pair<unsigned, unsigned>, int>& pairs) {
    bytes out;
    append_u16(out, 0), append_u16(out, 1);
    // The length counts the subtable's own 14-byte header: two pairs give 26. The map's order
    // keeps the pairs sorted by left, then right glyph, as the format requires.
    append_u16(out, 0), append_u16(out, uint16_t(14 + 6 * pairs.size())), append_u16(out, 0x0001);
    append_u16(out, uint16_t(pairs.size())), append_u16(out, 0), append_u16(out, 0), append_u16(out, 0);
    for (const auto& [p, value] : pairs) append_u16(out, uint16_t(p.first)), append_u16(out, uint16_t(p.second)), append_i16(out, value);
    return out;
}

bytes cmap_table(const std::vector<std::pair<char, unsigned>>& map) {
    std::vector<std::pair<char, unsigned>> sorted = map;
    std::sort(sorted.begin(), sorted.end());
    // One segment per character, starting and ending on it, plus the closing 0xffff segment that
    // the format demands.
    const uint16_t segments = uint16_t(sorted.size() + 1);
    bytes sub;
    append_u16(sub, 4), append_u16(sub, 0), append_u16(sub, 0), append_u16(sub, uint16_t(2 * segments));
    append_u16(sub, 0), append_u16(sub, 0), append_u16(sub, 0);  // search hints, unused by readers
    for (auto [c, g] : sorted) append_u16(sub, uint8_t(c));
    append_u16(sub, 0xffff), append_u16(sub, 0);
    for (auto [c, g] : sorted) append_u16(sub, uint8_t(c));
    append_u16(sub, 0xffff);
    // The delta is added to the character code modulo 65536: for 'A' (65) and glyph 5 it is 65476,
    // and 65 + 65476 wraps to 5. The closing segment's delta of 1 likewise takes 0xffff to glyph
    // 0.
    for (auto [c, g] : sorted) append_u16(sub, uint16_t(g - uint8_t(c)));
    append_u16(sub, 1);
    for (size_t i = 0; i < segments; ++i) append_u16(sub, 0);
    // The length is filled in last, once the subtable is complete.
    put_u16(sub, 2, uint16_t(sub.size()));
    bytes cmap;
    append_u16(cmap, 0), append_u16(cmap, 1), append_u16(cmap, 3), append_u16(cmap, 1);
    append_u16(cmap, 0), append_u16(cmap, 12);
    cmap.insert(cmap.end(), sub.begin(), sub.end());
    return cmap;
}

void put_u16(bytes& b, size_t at, uint16_t v) {
    b.at(at) = uint8_t(v >> 8);
    b.at(at + 1) = uint8_t(v);
}
uint16_t get_u16(const bytes& b, size_t at) { return uint16_t(b.at(at) << 8 | b.at(at + 1)); }

font parse(const bytes& file) {
    font f;
    f.version = get_u32(file, 0);
    uint16_t n = get_u16(file, 4);
    for (uint16_t i = 0; i < n; ++i) {
        size_t e = 12 + 16 * size_t(i);
        std::string tag(file.begin() + long(e), file.begin() + long(e) + 4);
        uint32_t off = get_u32(file, e + 8), len = get_u32(file, e + 12);
        // Added in 64 bits, since a large offset plus length could wrap in 32 and pass the check.
        if (off + uint64_t(len) > file.size()) throw std::runtime_error("table outside the file");
        f.tables[tag] = bytes(file.begin() + off, file.begin() + off + len);
    }
    return f;
}

bytes build(const font& f) {
    bytes out, bodies;
    append_font(out, f, 12 + 16 * f.tables.size(), bodies);
    out.insert(out.end(), bodies.begin(), bodies.end());
    return out;
}

bytes collection(const std::vector<font>& fonts) {
    // Table offsets count from the start of the file, so the sizes of all directories are needed
    // before the first is written. Two fonts of 10 tables: a header of 20, directories at 20 and
    // 192, bodies from 364.
    size_t header = 12 + 4 * fonts.size(), directories = 0;
    for (const auto& f : fonts) directories += 12 + 16 * f.tables.size();
    bytes out = {'t', 't', 'c', 'f'};
    append_u32(out, 0x00010000);
    append_u32(out, uint32_t(fonts.size()));
    size_t at = header;
    for (const auto& f : fonts) {
        append_u32(out, uint32_t(at));
        at += 12 + 16 * f.tables.size();
    }
    bytes bodies;
    for (const auto& f : fonts) append_font(out, f, header + directories, bodies);
    out.insert(out.end(), bodies.begin(), bodies.end());
    return out;
}

}  // namespace sfnt_edit
