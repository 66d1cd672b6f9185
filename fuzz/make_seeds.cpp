// make-seeds DIR FONT...: writes the fuzz seed corpus into DIR: each font as it is, a
// collection of all of them, and damaged variants (cut short, bits flipped, unitsPerEm and
// kern and cmap tables spoilt).
#include <fstream>
#include <iterator>
#include <random>
#include <string>

#include "sfnt_edit.hpp"

using sfnt_edit::bytes;

namespace {

bytes read(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return bytes(std::istreambuf_iterator<char>(in), {});
}

void write(const std::string& dir, const std::string& name, const bytes& b) {
    std::ofstream(dir + "/" + name, std::ios::binary).write(reinterpret_cast<const char*>(b.data()), long(b.size()));
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 3) return 2;
    std::string dir = argv[1];
    std::vector<sfnt_edit::font> fonts;
    // The fixed seed gives the same damaged files on every run over the same fonts in the same
    // order.
    std::mt19937 rng(1);
    for (int i = 2; i < argc; ++i) {
        bytes file = read(argv[i]);
        std::string name = "font" + std::to_string(i - 2);
        write(dir, name + ".ttf", file);
        // The kept length goes into the name: a 90,000-byte font gives -cut12, -cut200, -cut30000
        // and -cut89999.
        for (size_t cut : {size_t(12), size_t(200), file.size() / 3, file.size() - 1}) {
            write(dir, name + "-cut" + std::to_string(cut), bytes(file.begin(), file.begin() + long(cut)));
        }
        for (int k = 0; k < 4; ++k) {
            bytes flipped = file;
            // Positions may repeat, and a bit hit twice is restored, so at most 64 bits differ;
            // the length stays the same.
            for (int j = 0; j < 64; ++j) flipped[rng() % flipped.size()] ^= uint8_t(1 << (rng() % 8));
            write(dir, name + "-flip" + std::to_string(k), flipped);
        }
        sfnt_edit::font f = sfnt_edit::parse(file);
        fonts.push_back(f);
        sfnt_edit::font huge = f;
        // 16 is the smallest unitsPerEm the format allows, so the unchanged outlines become huge
        // in relation to the em.
        sfnt_edit::put_u16(huge.tables["head"], 18, 16);
        write(dir, name + "-upem16", sfnt_edit::build(huge));
        for (const char* tag : {"kern", "cmap", "loca", "hmtx"}) {
            // Without this test, indexing the tables below would add an empty table the font never
            // had.
            if (!f.tables.count(tag)) continue;
            sfnt_edit::font spoilt = f;
            // Only the contents turn random; the table keeps its length, and each variant starts
            // from f, so one table is spoilt at a time.
            for (auto& b : spoilt.tables[tag]) b = uint8_t(rng());
            write(dir, name + "-bad-" + tag, sfnt_edit::build(spoilt));
        }
    }
    write(dir, "collection.ttc", sfnt_edit::collection(fonts));
}
