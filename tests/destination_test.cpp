// Where the outputs' files land: under the output directory, or in memory.
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "file/directory_destination.hpp"
#include "io/memory_destination.hpp"

namespace {

// One row of the table: `path_of(file)` on a destination made with `output_dir` has to give
// `path`, character for character.
struct path_case {
    const char* name;
    // Empty when no directory is given; the name then comes back unchanged, relative or absolute.
    std::optional<std::string> output_dir;
    std::string file, path;
};

// googletest finds this by argument-dependent lookup and prints the case's name on a failure.
void PrintTo(const path_case& c, std::ostream* os) { *os << c.name; }

// Shares its name with the class under test, so the test body needs the `file::` qualifier to
// reach that class and not this fixture.
class directory_destination : public testing::TestWithParam<path_case> {};

TEST_P(directory_destination, joins_a_relative_name_under_the_output_dir_once) {
    const path_case& c = GetParam();
    EXPECT_EQ(file::directory_destination(c.output_dir).path_of(c.file), c.path);
}

// The joins add a slash only where the directory lacks one: "prints" and "prints/" both give
// "prints/out-0003.png", and "/" gives "/sheets.pdf", not "//sheets.pdf". The last argument names
// each instance, so the names must be unique and hold only letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    table, directory_destination,
    testing::Values(path_case{"working_directory", std::nullopt, "out-0000.png", "out-0000.png"},
                    path_case{"working_directory_absolute", std::nullopt, "/tmp/sheets.pdf", "/tmp/sheets.pdf"},
                    path_case{"relative_dir", "prints", "out-0003.png", "prints/out-0003.png"},
                    path_case{"dir_with_a_trailing_slash", "prints/", "out-0003.png", "prints/out-0003.png"},
                    path_case{"absolute_dir_with_a_trailing_slash", "/srv/prints/", "out-0001.svg", "/srv/prints/out-0001.svg"},
                    path_case{"root_dir", "/", "sheets.pdf", "/sheets.pdf"},
                    path_case{"relative_name_with_a_dir_of_its_own", "prints", "pdf/sheets.pdf", "prints/pdf/sheets.pdf"},
                    path_case{"absolute_name_ignores_the_dir", "prints", "/tmp/sheets.pdf", "/tmp/sheets.pdf"},
                    path_case{"absolute_name_ignores_a_dir_with_a_slash", "prints/", "/tmp/sheets.pdf", "/tmp/sheets.pdf"},
                    path_case{"standard_output_stays", "prints", "-", "-"}),
    [](const auto& info) { return std::string(info.param.name); });

// A file appears only once committed, and a second commit of a name replaces the first.
TEST(memory_destination, keeps_committed_files_by_name_and_drops_the_rest) {
    io::memory_destination d;
    const uint8_t a[] = {'a'}, b[] = {'b', 'b'};
    // Both files are open at once, so committing one must not bring in the other.
    auto first = d.create("x.svg"), dropped = d.create("y.svg");
    ASSERT_TRUE(first->write(a, 1));
    ASSERT_TRUE(dropped->write(a, 1));
    EXPECT_TRUE(d.files.empty());
    EXPECT_TRUE(first->commit().ok());
    // Destroyed without a commit: "y.svg" must leave no entry, which the count of one below
    // confirms.
    dropped.reset();
    auto again = d.create("x.svg");
    ASSERT_TRUE(again->write(b, 2));
    EXPECT_TRUE(again->commit().ok());
    ASSERT_EQ(d.files.size(), 1u);
    // Two bytes, "bb": the second commit replaced the earlier "a" and did not append to it.
    EXPECT_EQ(d.files["x.svg"], std::vector<uint8_t>(b, b + 2));
}

}  // namespace
