// The real executable run in scratch directories: what it leaves on disk, what it prints
// and its exit status, when all goes well and when the font or the disk fails it.
#include <fcntl.h>
#include <grp.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <random>
#include <sstream>
#include <thread>

#include "png_check.hpp"
#include "sfnt_edit.hpp"

namespace {

namespace fs = std::filesystem;
using png_check::bytes;

constexpr uid_t nobody = 65534;
constexpr gid_t nogroup = 65534;

struct options {
    bool with_font = true;
    std::optional<rlim_t> address_space, file_size;
    bool as_nobody = false;
    mode_t umask = 022;
};

struct result {
    int status = -1;
    std::string out, err;
};

class scratch {
public:
    scratch() {
        char name[] = "/tmp/stencil-run-XXXXXX";
        path_ = mkdtemp(name);
        chmod(path_.c_str(), 0755);
    }
    ~scratch() {
        std::error_code ec;
        fs::permissions(path_, fs::perms::owner_all, fs::perm_options::add, ec);
        fs::remove_all(path_, ec);
    }
    const fs::path& path() const { return path_; }
    fs::path operator/(const std::string& name) const { return path_ / name; }

    void write(const std::string& name, const std::string& content) const {
        std::ofstream(path_ / name, std::ios::binary) << content;
    }

    result run(const options& o = {}) const {
        if (o.with_font) fs::create_directory_symlink(fs::path(SOURCE_DIR) / "assets", path_ / "assets");
        fs::path out = path_.string() + ".stdout", err = path_.string() + ".stderr";
        pid_t pid = fork();
        if (pid == 0) child(o, out, err);
        int status = 0;
        waitpid(pid, &status, 0);
        if (o.with_font) fs::remove(path_ / "assets");
        result r{WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status), slurp(out), slurp(err)};
        fs::remove(out);
        fs::remove(err);
        return r;
    }

    // Starts the program and returns its pid.
    pid_t start() const {
        fs::create_directory_symlink(fs::path(SOURCE_DIR) / "assets", path_ / "assets");
        pid_t pid = fork();
        if (pid == 0) child({}, "/dev/null", "/dev/null");
        return pid;
    }

private:
    [[noreturn]] void child(const options& o, const fs::path& out, const fs::path& err) const {
        int fd_out = open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        int fd_err = open(err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        dup2(fd_out, 1);
        dup2(fd_err, 2);
        if (chdir(path_.c_str()) != 0) _exit(120);
        umask(o.umask);
        signal(SIGXFSZ, SIG_IGN);  // a file size limit then fails the write instead of killing
        if (o.address_space) {
            rlimit l{*o.address_space, *o.address_space};
            setrlimit(RLIMIT_AS, &l);
        }
        if (o.file_size) {
            rlimit l{*o.file_size, *o.file_size};
            setrlimit(RLIMIT_FSIZE, &l);
        }
        if (o.as_nobody && getuid() == 0) {
            if (setgroups(0, nullptr) != 0 || setgid(nogroup) != 0 || setuid(nobody) != 0) _exit(121);
        }
        execl(EXECUTABLE, EXECUTABLE, static_cast<char*>(nullptr));
        _exit(127);
    }

    static std::string slurp(const fs::path& p) {
        std::ifstream in(p);
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }

    fs::path path_;
};

std::vector<std::string> lines_of(const std::string& s) {
    std::vector<std::string> out;
    std::istringstream in(s);
    for (std::string line; std::getline(in, line);) out.push_back(line);
    return out;
}

std::string sheet(int layer) { return "out-000" + std::to_string(layer) + ".png"; }

std::vector<std::string> entries(const scratch& dir) {
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(dir.path())) names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

const std::vector<std::string> five_sheets = {sheet(0), sheet(1), sheet(2), sheet(3), sheet(4)};

// The file is a complete sheet: chunk sequence and sizes, header fields, decodable by libpng.
void expect_valid_sheet(const fs::path& p) {
    bytes file = png_check::read_file(p);
    std::string error;
    auto chunks = png_check::chunks_of(file, error);
    ASSERT_TRUE(error.empty()) << p << ": " << error;
    ASSERT_GE(chunks.size(), 3u);
    EXPECT_EQ(chunks.front().type, "IHDR");
    EXPECT_EQ(chunks.front().data, (bytes{0, 0, 0x18, 0x9c, 0, 0, 0x22, 0xce, 8, 2, 0, 0, 0}));
    EXPECT_EQ(chunks.back().type, "IEND");
    for (size_t i = 1; i + 1 < chunks.size(); ++i) {
        EXPECT_EQ(chunks[i].type, "IDAT");
        if (i + 2 < chunks.size()) EXPECT_EQ(chunks[i].data.size(), 32768u);
        EXPECT_FALSE(chunks[i].data.empty());
    }
    png_check::image img = png_check::decode(file);
    EXPECT_EQ(img.width, 6300);
    EXPECT_EQ(img.height, 8910);
}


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

TEST(run, without_the_font_warns_once_and_labels_in_the_built_in_face) {
    scratch dir;
    result r = dir.run({.with_font = false});
    EXPECT_EQ(r.status, 0);
    auto lines = lines_of(r.err);
    ASSERT_EQ(lines.size(), 1u) << r.err;
    EXPECT_NE(lines[0].find("assets/iosevka-heavy.ttf"), std::string::npos);
    EXPECT_NE(lines[0].find("No such file or directory"), std::string::npos);
    EXPECT_EQ(entries(dir), five_sheets);
    png_check::image img = png_check::decode(png_check::read_file(dir / sheet(0)));
    int black = 0;
    for (int y = 2690; y < 2760; ++y) {
        for (int x = 290; x < 400; ++x) {
            int v = img.rgb[(size_t(y) * 6300 + x) * 3];
            ASSERT_TRUE(v == 0 || v == 255) << x << "," << y;
            bool in_cells = x >= 300 && x < 349 && y >= 2718 && y <= 2730;
            if (v == 0) ASSERT_TRUE(in_cells) << x << "," << y;
            black += v == 0;
        }
    }
    EXPECT_GT(black, 50);
}

TEST(run, a_sheet_name_taken_by_a_directory_fails_that_sheet_only) {
    scratch dir;
    fs::create_directory(dir / sheet(2));
    result r = dir.run();
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err, "stencil-sheets: out-0002.png: Is a directory\n");
    EXPECT_TRUE(fs::is_directory(dir / sheet(2)));
    EXPECT_EQ(entries(dir), five_sheets);
    for (int layer : {0, 1, 3, 4}) expect_valid_sheet(dir / sheet(layer));
}

TEST(run, a_full_disk_keeps_every_old_sheet_intact) {
    scratch dir;
    for (int layer = 0; layer < 5; ++layer) dir.write(sheet(layer), "old sheet " + std::to_string(layer));
    result r = dir.run({.file_size = 200 * 1024});
    EXPECT_EQ(r.status, 1);
    auto lines = lines_of(r.err);
    ASSERT_EQ(lines.size(), 5u) << r.err;
    for (int layer = 0; layer < 5; ++layer) {
        EXPECT_EQ(lines[size_t(layer)], "stencil-sheets: " + sheet(layer) + ": File too large");
        std::ifstream in(dir / sheet(layer));
        std::string content((std::istreambuf_iterator<char>(in)), {});
        EXPECT_EQ(content, "old sheet " + std::to_string(layer));
    }
    EXPECT_EQ(entries(dir), five_sheets);
}

TEST(run, an_unwritable_directory_fails_every_sheet_and_creates_nothing) {
    scratch dir;
    chmod(dir.path().c_str(), 0555);
    result r = dir.run({.as_nobody = true});
    EXPECT_EQ(r.status, 1);
    auto lines = lines_of(r.err);
    ASSERT_EQ(lines.size(), 5u) << r.err;
    EXPECT_EQ(lines[0], "stencil-sheets: out-0000.png: Permission denied");
    EXPECT_TRUE(entries(dir).empty());
}

TEST(run, a_read_only_sheet_is_not_replaced) {
    scratch dir;
    dir.write(sheet(3), "keep me");
    chmod((dir / sheet(3)).c_str(), 0444);
    if (getuid() == 0) ASSERT_EQ(chown(dir.path().c_str(), nobody, nogroup), 0);
    result r = dir.run({.as_nobody = true});
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err, "stencil-sheets: out-0003.png: Permission denied\n");
    std::ifstream in(dir / sheet(3));
    EXPECT_EQ(std::string((std::istreambuf_iterator<char>(in)), {}), "keep me");
    for (int layer : {0, 1, 2, 4}) expect_valid_sheet(dir / sheet(layer));
}

TEST(run, sheets_keep_their_permission_bits_and_new_ones_follow_the_umask) {
    scratch dir;
    dir.write(sheet(1), "old");
    chmod((dir / sheet(1)).c_str(), 0604);
    result r = dir.run({.umask = 027});
    EXPECT_EQ(r.status, 0) << r.err;
    struct stat st;
    ASSERT_EQ(stat((dir / sheet(1)).c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0604u);
    ASSERT_EQ(stat((dir / sheet(0)).c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0640u);
    expect_valid_sheet(dir / sheet(1));
}

#if !defined(__SANITIZE_ADDRESS__) && !defined(__has_feature)
#define ADDRESS_SPACE_LIMITS_WORK 1
#elif defined(__has_feature)
#if !__has_feature(address_sanitizer)
#define ADDRESS_SPACE_LIMITS_WORK 1
#endif
#endif

#if ADDRESS_SPACE_LIMITS_WORK
// The run needs about 20 MiB of address space, most of it for its libraries and the font.
TEST(run, too_little_memory_exits_2_with_a_message) {
    scratch dir;
    dir.write(sheet(0), "old");
    result r = dir.run({.address_space = 12u << 20});
    EXPECT_EQ(r.status, 2);
    auto lines = lines_of(r.err);
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines.back(), "stencil-sheets: out of memory");
    EXPECT_EQ(entries(dir), std::vector<std::string>{sheet(0)});
    EXPECT_EQ(png_check::read_file(dir / sheet(0)), (bytes{'o', 'l', 'd'}));
}
#endif

TEST(run, killed_while_writing_leaves_old_or_complete_sheets_only) {
    scratch dir;
    for (int layer = 0; layer < 5; ++layer) dir.write(sheet(layer), "old");
    pid_t pid = dir.start();
    // Wait for the temporary file of the third sheet to have some data, then kill.
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(120);
    auto written = [&] {
        std::error_code ec;
        auto size = fs::file_size(dir / "out-0002.png.tmp", ec);
        return !ec && size > 100000;
    };
    while (std::chrono::steady_clock::now() < deadline && !written()) std::this_thread::sleep_for(std::chrono::milliseconds(2));
    kill(pid, SIGKILL);
    int status;
    waitpid(pid, &status, 0);
    fs::remove(dir / "assets");
    ASSERT_TRUE(WIFSIGNALED(status)) << "the run ended before it could be killed";
    for (int layer = 0; layer < 5; ++layer) {
        bytes content = png_check::read_file(dir / sheet(layer));
        if (layer < 2) {
            expect_valid_sheet(dir / sheet(layer));
        } else {
            EXPECT_EQ(content, (bytes{'o', 'l', 'd'})) << sheet(layer);
        }
    }
    result r = dir.run();
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(entries(dir), five_sheets);
}

// Hostile label fonts: each run must still leave five valid sheets and exit 0; a font that
// cannot be used gets exactly one warning line naming it.
struct font_case {
    const char* name;
    std::function<bytes()> make;
    bool usable;  // the font loads; otherwise it must be refused with a warning
    bool either = false;  // loading or refusing are both fine
};

void PrintTo(const font_case& c, std::ostream* os) { *os << c.name; }

bytes file_bytes(const std::string& path) { return png_check::read_file(path); }
const std::string dejavu = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

bytes edited(const std::string& path, const std::function<void(sfnt_edit::font&)>& edit) {
    auto f = sfnt_edit::parse(file_bytes(path));
    edit(f);
    return sfnt_edit::build(f);
}

class hostile_font : public testing::TestWithParam<font_case> {};

TEST_P(hostile_font, leaves_five_valid_sheets) {
    const font_case& c = GetParam();
    bytes font = c.make();
    if (font.empty() && std::string(c.name) != "empty") GTEST_SKIP() << "fixture font not installed";
    scratch dir;
    fs::create_directory(dir / "assets");
    std::ofstream(dir / "assets/iosevka-heavy.ttf", std::ios::binary).write(reinterpret_cast<const char*>(font.data()), long(font.size()));
    result r = dir.run({.with_font = false});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, "");
    auto lines = lines_of(r.err);
    if (!c.either) EXPECT_EQ(lines.size(), c.usable ? 0u : 1u) << r.err;
    EXPECT_LE(lines.size(), 1u) << r.err;
    for (const auto& line : lines) {
        EXPECT_EQ(line.rfind("stencil-sheets: warning: assets/iosevka-heavy.ttf: ", 0), 0u) << line;
    }
    fs::remove_all(dir / "assets");
    EXPECT_EQ(entries(dir), five_sheets);
    for (int layer = 0; layer < 5; ++layer) expect_valid_sheet(dir / sheet(layer));
}

bytes cut(size_t n) {
    bytes b = file_bytes(std::string(SOURCE_DIR) + "/assets/iosevka-heavy.ttf");
    b.resize(n);
    return b;
}

INSTANTIATE_TEST_SUITE_P(
    matrix, hostile_font,
    testing::Values(
        font_case{"empty", [] { return bytes{}; }, false},
        font_case{"cut_after_the_header", [] { return cut(12); }, false},
        font_case{"cut_in_the_table_directory", [] { return cut(100); }, false},
        font_case{"cut_in_the_tables", [] { return cut(50000); }, false},
        font_case{"cut_before_the_end", [] { return cut(6779212 - 1000); }, false, true},
        font_case{"random_bytes", [] {
                      bytes b(100000);
                      std::mt19937 rng(5);
                      for (auto& x : b) x = uint8_t(rng());
                      return b;
                  }, false},
        font_case{"cff_outlines", [] { return file_bytes("/usr/share/fonts/opentype/freefont/FreeSans.otf"); }, false},
        font_case{"collection", [] {
                      return sfnt_edit::collection({sfnt_edit::parse(file_bytes(dejavu)),
                                                    sfnt_edit::parse(file_bytes("/usr/share/fonts/truetype/dejavu/DejaVuSerif.ttf"))});
                  }, true},
        font_case{"glyphs_far_larger_than_the_page", [] {
                      return edited(dejavu, [](sfnt_edit::font& f) { sfnt_edit::put_u16(f.tables["head"], 18, 16); });
                  }, true},
        font_case{"corrupt_kern_table", [] {
                      return edited(dejavu, [](sfnt_edit::font& f) {
                          std::mt19937 rng(9);
                          for (auto& b : f.tables["kern"]) b = uint8_t(rng());
                      });
                  }, true},
        font_case{"corrupt_cmap_table", [] {
                      return edited(dejavu, [](sfnt_edit::font& f) {
                          std::mt19937 rng(13);
                          for (size_t i = 4; i < f.tables["cmap"].size(); ++i) f.tables["cmap"][i] = uint8_t(rng());
                      });
                  }, false, true},
        font_case{"corrupt_glyph_locations", [] {
                      return edited(dejavu, [](sfnt_edit::font& f) {
                          std::mt19937 rng(17);
                          for (auto& b : f.tables["loca"]) b = uint8_t(rng());
                      });
                  }, true, true}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(run, an_unreadable_font_warns_and_falls_back) {
    scratch dir;
    fs::create_directory(dir / "assets");
    fs::copy_file(dejavu, dir / "assets/iosevka-heavy.ttf");
    chmod((dir / "assets/iosevka-heavy.ttf").c_str(), 0);
    if (getuid() == 0) ASSERT_EQ(chown(dir.path().c_str(), nobody, nogroup), 0);
    result r = dir.run({.with_font = false, .as_nobody = true});
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.err, "stencil-sheets: warning: assets/iosevka-heavy.ttf: Permission denied; labels use the built-in face\n");
    fs::remove_all(dir / "assets");
    EXPECT_EQ(entries(dir), five_sheets);
}

TEST(run, a_font_path_that_is_a_directory_warns_and_falls_back) {
    scratch dir;
    fs::create_directories(dir / "assets/iosevka-heavy.ttf");
    result r = dir.run({.with_font = false});
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.err, "stencil-sheets: warning: assets/iosevka-heavy.ttf: Is a directory; labels use the built-in face\n");
    fs::remove_all(dir / "assets");
    EXPECT_EQ(entries(dir), five_sheets);
}

}  // namespace
