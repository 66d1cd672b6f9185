// The real executable run in scratch directories when all goes well: the sheets it writes
// and the bytes of every file, pinned. The runs that fail, are interrupted, meet special
// files or hostile fonts have files of their own.
#include <map>

#include "run_harness.hpp"
#include "scratch_dir.hpp"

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

// Without the fitting options every file is byte for byte what it always was: the SHA-256
// of each file a run writes with every output switched on, as the program of commit f163db7
// wrote them, for the run with no other option, a fitted one and one on Letter paper. When
// a change of bytes is meant, the test names each file that differs with its new hash: put
// those in the table (or take them by hand: in an empty directory holding a link to
// assets/, `stencil-sheets OPTIONS --pdf a.pdf --image-pdf b.pdf --svg --cut`, then
// `sha256sum *`), and say in the commit why the bytes changed.
struct pinned_run {
    const char* name;
    std::vector<std::string> options;  // before every output's
};

void PrintTo(const pinned_run& c, std::ostream* os) { *os << c.name; }

struct pinned_file {
    std::string run, file, sha256;
};

const pinned_file pinned[] = {
    {"default", "a.pdf", "94ba81b2498750697ae99ee023d686baa65215260e445f2d63ce045edac2a31e"},
    {"default", "b.pdf", "a57721707274c256c66c88161acf3032d6baceee22d9824aee2fa52009029800"},
    {"default", "out-0000.cut.svg", "95b65b2847555eafa725616fc11276a8e7419fc654ccf7ac11b020eea6c67f0d"},
    {"default", "out-0000.dxf", "67931b152bc953287e523643f0bc9c50892ddb11a96685dfda8e6f80bfba9bc0"},
    {"default", "out-0000.png", "1da13f1e760a91dcbb0f1daa84696f197ae85adda67be5176366064e0d8cf49b"},
    {"default", "out-0000.svg", "8509178d66eb2f40dba911fb494b11149d2273864cfad2841531d7e8c0240127"},
    {"default", "out-0001.cut.svg", "bd93f155494e47de0c1f6eee6262588c184bd05e52abe77da44ee418cbcc855b"},
    {"default", "out-0001.dxf", "ec80ef7ed6427a5daecdd85546ed658b22d63e3ba9549afb7e1f8178a521d62a"},
    {"default", "out-0001.png", "8d7a69103a2c85297e86bb8afe63bae737c63ef3003d1cae49cf2bfbd2c022aa"},
    {"default", "out-0001.svg", "3e9806ea6164260be1003abb684850d5cff5ed465c74739da7b75a7bc795c31e"},
    {"default", "out-0002.cut.svg", "5d8340c253100a17384820d3adf2c50eae145ccbc87f3c936f2811fc324f8c4d"},
    {"default", "out-0002.dxf", "4d180f5f406e8fb52e6cf7ce3e608591ce814ea730181bbd966ac48e748299b3"},
    {"default", "out-0002.png", "649b376e6bc9a5a3b28383e431ca38fc977e2d5b4032be92292d02a43e9fe7c7"},
    {"default", "out-0002.svg", "b60f7eea072b20b098a19586b1ef77d8d50641bbe94802598ea23d957073b053"},
    {"default", "out-0003.cut.svg", "c5c6d8ce3377b1922f835a47e9f3b6f11d48ae9140c2726910e63da61df2d0d2"},
    {"default", "out-0003.dxf", "88edfd5a03f269199232849a70a20b927c44f45e90bf5ce2593a3bae08c774e0"},
    {"default", "out-0003.png", "f58d846a592acdb5e4dcfc6460c9d9abbe83539a4479b879404b05dff50ee43e"},
    {"default", "out-0003.svg", "c8dbc656a5ebf2a0b975e6bfeddfde46f1dc0d3c3ed600eabe6b888d436f6581"},
    {"default", "out-0004.cut.svg", "b44c67ccc6e8148293b85a5131c3bf6a9eb701f9bf70ea2450505800e6d06f40"},
    {"default", "out-0004.dxf", "dc0ff3df4bf3942774d2b27540745eb0fa77d16b07939f0a78721f7aed3ab3fe"},
    {"default", "out-0004.png", "442295ffe45c3ffdfe474cf2f0bab356c488de38e2c13e09d7966eabf68550f2"},
    {"default", "out-0004.svg", "9152497086cbbabefcaa07337f00fac8ed647ed78f5f5f08007eaf35dcb4ba0e"},
    {"fitted", "a.pdf", "ec3d9fae6a8e3b0156d6119c159c6e9506c7bb6ee81ae862631abf8a4bca1581"},
    {"fitted", "b.pdf", "ba98ab80c56824647b69095f5ea238402d44176092aac2acd46fcc35d89841e5"},
    {"fitted", "out-0000.cut.svg", "3c0ead62d380aa874575caa7b6de862f9acb0b396a00aeeafaacbfbaafd7eed3"},
    {"fitted", "out-0000.dxf", "e208d361600c2919e9c829280a7416b3ad98e2b24e0f4844835df166c76e6360"},
    {"fitted", "out-0000.png", "b36a5decf49a884af7a0bc42f8c880a6796348975cbcfc70636dc5d8db29a3a7"},
    {"fitted", "out-0000.svg", "aec492b8f3b64276fd4e19d2ca16a1b8d83cd4fb64fd45bbeb1d9702c1619d68"},
    {"fitted", "out-0001.cut.svg", "b59527ddc46b34c890ca1a53efead32fbd98156c645036b958a8327a685accdc"},
    {"fitted", "out-0001.dxf", "ac3f7c12b5f2a42b51b1ab3d49f41de1286e1b545d8ab0bb3da81e740d352067"},
    {"fitted", "out-0001.png", "d2d6a0d12ee27c5274f7502e019578f0160714dac1b9031495224254963750f6"},
    {"fitted", "out-0001.svg", "763ff49f1b47a2ab555670fb3a8cce09dfa10d396317e4dcd6843db034c36996"},
    {"fitted", "out-0002.cut.svg", "2c16ed254ec68c9317b9db7e14d98393ccc4f724741962a4ac420941cad32a64"},
    {"fitted", "out-0002.dxf", "092715643d395846c54efd279282c99f11c9145641af33486f85f255cdd0f122"},
    {"fitted", "out-0002.png", "b4c7bc91813c73a7f4a24e08c6f2cd333c94b73dad62c9c92ff6644d5befa5b5"},
    {"fitted", "out-0002.svg", "8145e2b10aa32496cbdf9afeafc595bc605963ae0416771a1d6e156fd90a9aa6"},
    {"fitted", "out-0003.cut.svg", "508160ed4fad1cd7185f770d3d6a36f97baad8c90917157de9899cf7de2ce321"},
    {"fitted", "out-0003.dxf", "b1cec7cdfee57fa1ec3b30ede73de7fc046a23f59258e8c2768598ce1dd0dde4"},
    {"fitted", "out-0003.png", "de78cb923e34cf0bd9c6e812209d367496b4c7807cf51b193fed9878bf62b22b"},
    {"fitted", "out-0003.svg", "56ea3a57ea388c721b2bbcb4ae62e8d4eab8464d45f37e65f71b2ae2d12efeae"},
    {"fitted", "out-0004.cut.svg", "8da9ddf12a838c720707c732fa07b817f64ed5f042d35e1aa06a4b1cbd435463"},
    {"fitted", "out-0004.dxf", "e68d05360bb52bf17d63f95f503a813aaccde22791577ec6640dd35e36690f83"},
    {"fitted", "out-0004.png", "904340c714f89df0d9fd9ea302218862638b3614e6a5dae9cd61c2c3c560ab22"},
    {"fitted", "out-0004.svg", "6c0bdf1e3d71eb58888e56cded1aa22bca613dbd006ec15fc4bb161e9dc5b451"},
    {"letter", "a.pdf", "b92972d14da11fb8ea4707135f9d2ebb0ebe9f65d278a4a3e3a8a7d589e4dcaf"},
    {"letter", "b.pdf", "5948e73794505585b7c689aafd52c20538d9685e22e69a1241fc0449492f0786"},
    {"letter", "out-0000.cut.svg", "3b8cadc24e5da03d7bdfd039aa9a478883b6fc45d3a281570ae3829479bfbf0d"},
    {"letter", "out-0000.dxf", "4cd048c22c0bd7df12f85c8824ee37d02e930d05940d06416750ea0bfc580547"},
    {"letter", "out-0000.png", "4b235a7b6fb3c63e009c1744e12351098e128c4f638b4b42db4cda61bcea77bf"},
    {"letter", "out-0000.svg", "6338df8f124fefa81a4fb549163c3f479b5d715c78d432780963e7bc49bef789"},
    {"letter", "out-0001.cut.svg", "bae52c10d2e4cba474120c838f502cefcacec1136a58a15dc56f1a98ea76afad"},
    {"letter", "out-0001.dxf", "edf8a6c2759c5570226351dd1844138be53663cb2ed15755e6d1d5fd29e9fb21"},
    {"letter", "out-0001.png", "660ea17fcf58d253829a9d7788befd7ce5e3cb6f5415d761162aa52e789d318f"},
    {"letter", "out-0001.svg", "cde60a7e219f509f04422497b5cffcabf5e91bdf57e86a3b869fdcad14daf790"},
    {"letter", "out-0002.cut.svg", "6fba2e364e1b948c5b6597cf943097bf0638d843e295aba839420be90c746e9f"},
    {"letter", "out-0002.dxf", "9f73f44c4e2b21d7bbda11cb1f4fc1d59c7933eead8177cfe978fa2bd8f97693"},
    {"letter", "out-0002.png", "507ffc1ebbc1d09cf9cedf8da0150aa69cd325d13c7a50070116cf461da343e5"},
    {"letter", "out-0002.svg", "0012ff933de50fef92502e1f836906b4cc75f193f165a55aebb356c6b01a74f5"},
    {"letter", "out-0003.cut.svg", "b003f075ba5939247440dc160c1537c7d5123c5b90410d1397f2f9b31425913d"},
    {"letter", "out-0003.dxf", "b568f759b404ea97585585f40619c41284d698232ec9981374be83b5ab9948f3"},
    {"letter", "out-0003.png", "5246aad833d399f2af1abe4a50b49c468240743b63cced79f5e02e9396ad6290"},
    {"letter", "out-0003.svg", "2b1fa20ea6015fdd525292f906c77a5e460f7621e3834d79faf8479fd71cdc10"},
    {"letter", "out-0004.cut.svg", "3d23648ec9611932426caa36ba86d8bb82a7d5472db29df212a8cd10fb643e7e"},
    {"letter", "out-0004.dxf", "13f2fb426698ccbe93ac02d2cb1bbfc0c22617176ccbd3e211f76936681df875"},
    {"letter", "out-0004.png", "413ce84ac129b47bcf8013af0baf573a1f256dce3fd83137b96b97f18477f559"},
    {"letter", "out-0004.svg", "bb728637836dfa8c0e73f8175ddc9f6375ecdbecdfe650f4cd2969c194f64137"},
};

const std::vector<std::string> every_output = {"--pdf", "a.pdf", "--image-pdf", "b.pdf", "--svg", "--cut"};

std::string sha256_of(const fs::path& file) {
    return test_support::output_of("sha256sum < '" + file.string() + "'").substr(0, 64);
}

class output_bytes : public testing::TestWithParam<pinned_run> {};

TEST_P(output_bytes, are_the_pinned_ones) {
    const pinned_run& c = GetParam();
    std::vector<std::string> args = c.options;
    args.insert(args.end(), every_output.begin(), every_output.end());
    scratch dir;
    result r = dir.run({.args = args});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.err, "");
    std::map<std::string, std::string> want, got;
    for (const pinned_file& p : pinned) {
        if (p.run == c.name) want[p.file] = p.sha256;
    }
    for (const std::string& name : entries(dir)) got[name] = sha256_of(dir / name);
    for (const auto& [name, sha256] : got) {
        if (!want.count(name)) ADD_FAILURE() << name << " is written but not pinned: sha256 " << sha256;
    }
    for (const auto& [name, sha256] : want) {
        if (!got.count(name)) {
            ADD_FAILURE() << name << " is pinned but not written";
        } else if (got[name] != sha256) {
            ADD_FAILURE() << name << " differs: sha256 " << got[name] << ", pinned " << sha256;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(pinned, output_bytes,
                         testing::Values(pinned_run{"default", {}},
                                         pinned_run{"fitted", {"--pitch", "7spi", "--hole-diameter", "1.2",
                                                               "--thickness", "0.6"}},
                                         pinned_run{"letter", {"--paper", "letter"}}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
