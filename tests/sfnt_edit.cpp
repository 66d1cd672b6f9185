#include "sfnt_edit.hpp"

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
        append_u32(out, uint32_t(tables_at + bodies.size()));
        append_u32(out, uint32_t(t.size()));
        bodies.insert(bodies.end(), t.begin(), t.end());
        while (bodies.size() % 4) bodies.push_back(0);
    }
}

}  // namespace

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
