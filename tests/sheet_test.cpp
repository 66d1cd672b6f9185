#include <gtest/gtest.h>
#include <unistd.h>

#include "design/sheet.hpp"
#include "file/sheet_file.hpp"
#include "png_check.hpp"

namespace {

// A whole sheet written to disk and decoded by libpng gives back the raster's RGB bytes.
TEST(sheet_file, decodes_to_the_page_raster) {
    design::sheet s = design::draw_sheet(3);
    std::string path = "sheet-test-" + std::to_string(getpid()) + ".png", error;
    ASSERT_TRUE(file::write_sheet(path, s.dc.pixels(), error)) << error;
    png_check::image img = png_check::decode(png_check::read_file(path));
    unlink(path.c_str());
    ASSERT_EQ(img.width, 6300);
    ASSERT_EQ(img.height, 8910);
    for (int y = 0; y < 8910; ++y) {
        const uint8_t* row = s.dc.pixels().row(y);
        for (int x = 0; x < 6300; ++x) {
            for (int c = 0; c < 3; ++c) ASSERT_EQ(img.rgb[(size_t(y) * 6300 + x) * 3 + c], row[4 * x + c]) << x << "," << y;
            ASSERT_EQ(row[4 * x + 3], 255);
        }
    }
}

}  // namespace
