// The real executable run in scratch directories when all goes well: the sheets it writes.
// The runs that fail, are interrupted, meet special files or hostile fonts have files of
// their own.
#include "run_harness.hpp"

namespace {

using namespace run_harness;
namespace fs = std::filesystem;
using png_check::bytes;

TEST(run, writes_five_valid_sheets_silently_and_the_same_bytes_again) {
    scratch dir;
    result r = dir.run();
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(r.err, "");
    EXPECT_EQ(entries(dir), five_sheets);
    for (int layer = 0; layer < 5; ++layer) expect_valid_sheet(dir / sheet(layer));

    // Every row of a sheet carries the filter type the selection rule gives.
    bytes file = png_check::read_file(dir / sheet(2));
    std::string error;
    bytes data = png_check::inflated_image_data(png_check::chunks_of(file, error));
    png_check::image img = png_check::decode(file);
    size_t row_len = 6300 * 3;
    ASSERT_EQ(data.size(), 8910 * (row_len + 1));
    bytes prior(row_len, 0);
    for (size_t y = 0; y < 8910; ++y) {
        bytes row(img.rgb.begin() + long(y * row_len), img.rgb.begin() + long((y + 1) * row_len));
        bytes want = png_check::reference_filter_row(row, prior);
        ASSERT_TRUE(std::equal(want.begin(), want.end(), data.begin() + long(y * (row_len + 1)))) << "row " << y;
        prior = std::move(row);
    }

    std::vector<bytes> first;
    for (int layer = 0; layer < 5; ++layer) first.push_back(png_check::read_file(dir / sheet(layer)));
    result again = dir.run();
    EXPECT_EQ(again.status, 0);
    for (int layer = 0; layer < 5; ++layer) EXPECT_EQ(png_check::read_file(dir / sheet(layer)), first[size_t(layer)]);
}

}  // namespace
