// Every output through the one interface: the files it names, written into memory and into a
// directory alike, each failure of a file named with the system's reason, and the two SVG
// outputs rendered by librsvg against the raster sheet.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <sstream>

#include "backends/raster_sheet.hpp"
#include "file/directory_destination.hpp"
#include "io/memory_destination.hpp"
#include "outputs/run.hpp"
#include "png_check.hpp"
#include "scratch_dir.hpp"

namespace {

namespace fs = std::filesystem;
using namespace design;
using test_support::installed;
using test_support::scratch_dir;

const std::string iosevka = std::string(SOURCE_DIR) + "/assets/iosevka-heavy.ttf";

std::string slurp(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

std::string text_of(const std::vector<uint8_t>& bytes) { return std::string(bytes.begin(), bytes.end()); }

// One output of the run, made alone.
struct output_case {
    const char* name;
    outputs::selection selection;
    std::vector<std::string> files;  // the names it writes, in order
};

void PrintTo(const output_case& c, std::ostream* os) { *os << c.name; }

outputs::selection only(std::map<std::string, std::string> formats) {
    outputs::selection s;
    s.formats = std::move(formats);
    return s;
}

std::vector<std::string> per_sheet(const std::string& suffix) {
    std::vector<std::string> names;
    for (int layer = 0; layer < layer_count; ++layer) names.push_back("out-000" + std::to_string(layer) + suffix);
    return names;
}

const output_case every_output[] = {
    {"png_sheets", only({{"png", ""}}), per_sheet(".png")},
    {"svg_drawings", only({{"svg", ""}}), per_sheet(".svg")},
    {"cut_files", only({{"cut-svg", ""}, {"dxf", ""}}), [] {
         std::vector<std::string> names = per_sheet(".cut.svg"), dxf = per_sheet(".dxf");
         names.insert(names.end(), dxf.begin(), dxf.end());
         return names;
     }()},
    {"vector_pdf", only({{"pdf", "sheets.pdf"}}), {"sheets.pdf"}},
    {"image_pdf", only({{"image-pdf", "images.pdf"}}), {"images.pdf"}},
};

// The failures a run tells, in order.
struct failures final : outputs::run_events {
    std::vector<io::status> told;
    void failed(const io::status& s) override { told.push_back(s); }
};

// A run of these outputs into `d`: the failure each add or finish gave, in order.
std::vector<io::status> run(const outputs::selection& s, const parameters& p, io::destination& d) {
    failures f;
    const bool all_written = outputs::run(s, p, d, "stencil-sheets 9.9").make(iosevka, f);
    EXPECT_EQ(all_written, f.told.empty());
    return f.told;
}

class every_output_test : public testing::TestWithParam<output_case> {};

// The names an output gives are the files it writes, the same bytes into memory as into a
// directory, with nothing else left there.
TEST_P(every_output_test, writes_the_files_it_names_alike_into_memory_and_a_directory) {
    const output_case& c = GetParam();
    io::memory_destination memory;
    scratch_dir dir;
    file::directory_destination directory(dir.path().string());
    std::vector<std::string> named;
    for (const outputs::file_name& f : outputs::run(c.selection, {}, memory, "stencil-sheets 9.9").files()) {
        named.push_back(f.name);
    }
    EXPECT_EQ(named, c.files);
    EXPECT_EQ(run(c.selection, {}, memory).size(), 0u);
    EXPECT_EQ(run(c.selection, {}, directory).size(), 0u);
    std::vector<std::string> sorted = c.files;
    std::sort(sorted.begin(), sorted.end());
    EXPECT_EQ(dir.entries(), sorted) << "no temporary file left";
    for (const std::string& name : c.files) {
        ASSERT_EQ(memory.files.count(name), 1u) << name;
        EXPECT_FALSE(memory.files[name].empty()) << name;
        EXPECT_TRUE(text_of(memory.files[name]) == slurp(dir / name)) << name << " differs between memory and directory";
    }
}

// Each file that cannot be written is one failure naming it with the system's reason, and
// leaves nothing behind: a directory where the file would go, or no directory at all.
TEST_P(every_output_test, a_file_that_cannot_be_written_is_named_with_the_systems_reason) {
    const output_case& c = GetParam();
    for (bool missing_directory : {false, true}) {
        SCOPED_TRACE(missing_directory ? "in a missing directory" : "a directory in each file's place");
        scratch_dir dir;
        const fs::path where = missing_directory ? dir / "missing" : dir.path();
        if (!missing_directory) {
            for (const std::string& name : c.files) fs::create_directory(dir / name);
        }
        file::directory_destination directory(where.string());
        std::vector<std::string> got, want;
        for (const io::status& f : run(c.selection, {}, directory)) got.push_back(f.message());
        for (const std::string& name : c.files) {
            want.push_back((where / name).string() + ": " + (missing_directory ? "No such file or directory" : "Is a directory"));
        }
        std::sort(got.begin(), got.end()), std::sort(want.begin(), want.end());
        EXPECT_EQ(got, want);
        EXPECT_EQ(dir.entries().size(), missing_directory ? 0u : c.files.size()) << "no temporary file left";
    }
}

INSTANTIATE_TEST_SUITE_P(outputs, every_output_test, testing::ValuesIn(every_output),
                         [](const auto& info) { return std::string(info.param.name); });

// A run asked for some of its files keeps only the outputs that write them, and makes only
// the sheets they need: a sheet's file its own sheet, a document every sheet.
TEST(run, asked_for_some_files_keeps_their_outputs_and_makes_the_sheets_they_need) {
    struct counted final : outputs::run_events {
        std::vector<int> layers;
        void failed(const io::status& s) override { ADD_FAILURE() << s.message(); }
        void made(const outputs::sheet& s, int done, int total) override {
            layers.push_back(s.layer());
            EXPECT_EQ(done, int(layers.size()));
            EXPECT_GE(total, done);
        }
    };
    struct asked_case {
        std::vector<std::string> names;
        std::vector<int> layers;
        std::vector<std::string> made;
    };
    const asked_case cases[] = {
        {{"out-0002.svg"}, {2}, {"out-0002.svg"}},
        {{"out-0003.dxf", "out-0001.png"}, {1, 3}, {"out-0001.dxf", "out-0001.png", "out-0003.dxf", "out-0003.png"}},
        {{"out-0004.png", "stencil-sheets.pdf"}, {0, 1, 2, 3, 4}, {"out-0000.png", "out-0001.png", "out-0002.png",
                                                                  "out-0003.png", "out-0004.png", "stencil-sheets.pdf"}},
    };
    for (const auto& [names, layers, files] : cases) {
        io::memory_destination memory;
        outputs::run run(outputs::every_format(), {}, memory, "stencil-sheets 9.9");
        run.only(names);
        counted events;
        EXPECT_TRUE(run.make("", events));
        EXPECT_EQ(events.layers, layers) << names[0];
        std::vector<std::string> made;
        for (const auto& [name, bytes] : memory.files) made.push_back(name);
        EXPECT_EQ(made, files);
    }
}

// Both SVG outputs are well-formed XML to xmllint.
TEST(svg_outputs, xmllint_accepts_every_file) {
    if (!installed("xmllint")) GTEST_SKIP() << "xmllint is not installed (Debian: libxml2-utils)";
    scratch_dir dir;
    file::directory_destination directory(dir.path().string());
    ASSERT_EQ(run(only({{"svg", ""}, {"cut-svg", ""}}), {}, directory).size(), 0u);
    std::string files;
    for (const std::string& name : dir.entries()) {
        if (name.ends_with(".svg")) files += " " + (dir / name).string();
    }
    const fs::path report = dir / "xmllint.txt";
    EXPECT_EQ(std::system(("xmllint --noout" + files + " >" + report.string() + " 2>&1").c_str()), 0) << slurp(report);
    EXPECT_EQ(slurp(report), "");
}

// librsvg's rendering of an SVG output at 30 px/mm against the raster sheet of the same layer.
//
// librsvg (cairo) flattens curves within 0.1 px and takes coverage from 15 sample rows a
// pixel, so on an edge its grey may differ from the raster's exact area by some 26 + 9 grey
// levels; 40 allows that and no more: a straight edge moved by a sixth of a pixel (1/180 mm)
// exceeds it. Away from edges (the raster's 3 x 3 neighbourhood uniform) both are full ink or
// bare paper. At the start of a closed sub-path, which for a <rect> is its top-left corner,
// librsvg joins a stroke this thin (in user units) square rather than round, so within the
// round join's reach of those corners it may only be darker. Measured on every layer, with
// and without the font: 0 away from edges, at most 29 on them, 191 darker in those corners;
// ink (grey < 128) told apart on at most 0.24 % of the raster's ink pixels outside the label
// (hole rings at half coverage, and those corners) and 0.10 % inside it.
//
// The cut SVG is rendered from a copy whose hairlines are widened to the sheets' line width,
// against the raster's ink outside the grid (which cut files leave out). Its ink is the
// darkest channel below 128: over white, red and blue ink of coverage a leave that channel at
// 255 (1 - a), as black does. It strokes lines with butt caps where the sheet's are round;
// measured on these cases, 0.27 to 0.33 % of the ink outside the label told apart, and at
// most 0.1 % inside.
struct rendering_case {
    const char* output;
    int layer;
    bool with_font;
};

void PrintTo(const rendering_case& c, std::ostream* os) {
    *os << c.output << " of layer " << c.layer << (c.with_font ? " with the font" : " in the built-in face");
}

class svg_rendering : public testing::TestWithParam<rendering_case> {};

constexpr int page_width = 6300, page_height = 8910;

// Whole pixels around each rectangle's top-left corner, as far as its round join reaches.
std::vector<bool> rect_start_corners(const outputs::sheet& s) {
    std::vector<bool> near(size_t(page_width) * page_height);
    const double reach = line_width * scale / 2 + 2;
    for (const shape& sh : s.drawing().shapes) {
        const rectangle* r = std::get_if<rectangle>(&sh.geometry);
        if (!r) continue;
        double cx = r->corner.X * scale, cy = r->corner.Y * scale;
        for (int y = int(cy - reach); y <= int(cy + reach); ++y) {
            for (int x = int(cx - reach); x <= int(cx + reach); ++x) {
                if (std::hypot(x + 0.5 - cx, y + 0.5 - cy) <= reach) near[size_t(y) * page_width + x] = true;
            }
        }
    }
    return near;
}

TEST_P(svg_rendering, agrees_with_the_raster_sheet) {
    if (!installed("rsvg-convert")) GTEST_SKIP() << "rsvg-convert is not installed (Debian: librsvg2-bin)";
    const rendering_case c = GetParam();
    const bool cut = std::string(c.output) == "cut_svg";
    const outputs::sheet sheet(c.layer, {}, c.with_font ? iosevka : "");
    ASSERT_EQ(sheet.label().font.ok(), c.with_font);
    io::memory_destination memory;
    const outputs::selection s = only({{cut ? "cut-svg" : "svg", ""}});
    ASSERT_EQ(outputs::outputs_for(s, {{}, memory, "stencil-sheets 9.9", layer_count}).front()->add(sheet).message(), "");
    std::string document = text_of(memory.files.at("out-000" + std::to_string(c.layer) + (cut ? ".cut.svg" : ".svg")));
    if (cut) {
        const std::string hairline = "stroke-width=\"0.0254\"", wide = "stroke-width=\"0.25\"";
        size_t widened = 0;
        for (size_t at; (at = document.find(hairline)) != std::string::npos; ++widened) document.replace(at, hairline.size(), wide);
        EXPECT_GE(widened, 80u);
    }
    scratch_dir dir;
    std::ofstream(dir / "sheet.svg") << document;
    const std::string command = "rsvg-convert -w 6300 -h 8910 -b white -o " + (dir / "sheet.png").string() + " " +
                                (dir / "sheet.svg").string();
    ASSERT_EQ(std::system(command.c_str()), 0) << command;
    const png_check::image svg = png_check::decode(png_check::read_file(dir / "sheet.png"));
    ASSERT_EQ(svg.width, page_width);
    ASSERT_EQ(svg.height, page_height);

    const raster::canvas dc = backends::draw_raster_sheet(sheet.drawing());
    const raster::page& page = dc.pixels();
    auto raster_grey = [&page](int x, int y) { return int(page.row(y)[4 * x]); };
    const std::vector<bool> corners = rect_start_corners(sheet);
    // The grid's squares with their strokes' reach and a pixel to spare.
    const double reach = (line_width / 2) * scale + 1;
    auto in_grid = [reach](int x, int y) {
        return x >= 10 * scale - reach && x < 110 * scale + reach && y >= 108.98 * scale - reach && y < 116.98 * scale + reach;
    };
    int worst_flat = 0, worst_edge = 0, worst_lighter_corner = 0;
    long ink[2] = {}, told_apart[2] = {};  // outside, inside the label
    for (int y = 1; y + 1 < page_height; ++y) {
        for (int x = 1; x + 1 < page_width; ++x) {
            if (cut && in_grid(x, y)) continue;
            const uint8_t* p = &svg.rgb[(size_t(y) * page_width + x) * 3];
            const int r = raster_grey(x, y), g = std::min({p[0], p[1], p[2]});
            // Nothing but the label is drawn within this box, whichever face writes it.
            const bool in_label = x >= 290 && x < 1200 && y >= 2500 && y < 2800;
            ink[in_label] += r < 128;
            told_apart[in_label] += (r < 128) != (g < 128);
            if (cut) continue;
            ASSERT_TRUE(p[1] == p[0] && p[2] == p[0]) << x << "," << y << " is not grey";
            if (r == g) continue;
            bool flat = true;
            for (int dy = -1; dy <= 1 && flat; ++dy) {
                for (int dx = -1; dx <= 1 && flat; ++dx) flat = raster_grey(x + dx, y + dy) == r;
            }
            if (flat) {
                worst_flat = std::max(worst_flat, std::abs(r - g));
            } else if (corners[size_t(y) * page_width + x]) {
                worst_lighter_corner = std::max(worst_lighter_corner, g - r);
            } else {
                worst_edge = std::max(worst_edge, std::abs(r - g));
            }
        }
    }
    EXPECT_LE(worst_flat, 2);
    EXPECT_LE(worst_edge, 40);
    EXPECT_LE(worst_lighter_corner, 40) << "lighter than the raster at a rectangle's start";
    EXPECT_GT(ink[0], cut ? 300000 : 400000);
    EXPECT_GT(ink[1], c.with_font ? 40000 : 80);
    EXPECT_LE(double(told_apart[0]) / double(ink[0]), cut ? 0.005 : 0.004) << told_apart[0] << " of " << ink[0];
    EXPECT_LE(double(told_apart[1]) / double(ink[1]), cut ? 0.02 : 0.0025) << told_apart[1] << " of " << ink[1];
}

INSTANTIATE_TEST_SUITE_P(sheets, svg_rendering,
                         testing::Values(rendering_case{"svg_drawing", 2, true}, rendering_case{"svg_drawing", 3, true},
                                         rendering_case{"svg_drawing", 0, false}, rendering_case{"cut_svg", 2, true},
                                         rendering_case{"cut_svg", 3, true}, rendering_case{"cut_svg", 0, false}),
                         [](const testing::TestParamInfo<rendering_case>& i) {
                             return std::string(i.param.output) + "_layer_" + std::to_string(i.param.layer) +
                                    (i.param.with_font ? "" : "_built_in_face");
                         });

}  // namespace
