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
    {"default", "out-0000.cut.svg", "1eab2e789345d630f642d387f818f7a0b148c1d5047ef8429c583b233dbcf5ad"},
    {"default", "out-0000.dxf", "b7ecf6f6ba5bfb5bf7c73ccfc5c85f32633c02a3a94d38d4ff72242a71860a69"},
    {"default", "out-0000.png", "1da13f1e760a91dcbb0f1daa84696f197ae85adda67be5176366064e0d8cf49b"},
    {"default", "out-0000.svg", "8509178d66eb2f40dba911fb494b11149d2273864cfad2841531d7e8c0240127"},
    {"default", "out-0001.cut.svg", "98054b11996fade8b5a133945fc8185a376cc42fb8f445c7dd5095496cb339f1"},
    {"default", "out-0001.dxf", "915b9b339b5421a43fde1806b787dc10f06213f192a4accb8b89b30fd0892e3b"},
    {"default", "out-0001.png", "8d7a69103a2c85297e86bb8afe63bae737c63ef3003d1cae49cf2bfbd2c022aa"},
    {"default", "out-0001.svg", "3e9806ea6164260be1003abb684850d5cff5ed465c74739da7b75a7bc795c31e"},
    {"default", "out-0002.cut.svg", "5fdaebb1c8c2d2088ce21f4e45d7f8972fe9a191626937772a5f6c7c8aa700a2"},
    {"default", "out-0002.dxf", "14ef1a3b38f0fc7b90b12d448158723f321eb809187d7b5e1eb0d542ef249944"},
    {"default", "out-0002.png", "649b376e6bc9a5a3b28383e431ca38fc977e2d5b4032be92292d02a43e9fe7c7"},
    {"default", "out-0002.svg", "b60f7eea072b20b098a19586b1ef77d8d50641bbe94802598ea23d957073b053"},
    {"default", "out-0003.cut.svg", "39458dd11dca49469e7206a3eadc1ce8b619c25a6035eb53239f89c6d3498f0b"},
    {"default", "out-0003.dxf", "72a26c1cbce8bfc870cb3f0c9058358c0470a125bcaa999cf1f88b6f78a85989"},
    {"default", "out-0003.png", "f58d846a592acdb5e4dcfc6460c9d9abbe83539a4479b879404b05dff50ee43e"},
    {"default", "out-0003.svg", "c8dbc656a5ebf2a0b975e6bfeddfde46f1dc0d3c3ed600eabe6b888d436f6581"},
    {"default", "out-0004.cut.svg", "eb49c552f534b47cc4357164f7f62f4837a3923b4d9c47d370e18bd45a48b46e"},
    {"default", "out-0004.dxf", "ecf4d3c3517658ab5e335b2ac09513e7602c00ccf051c70a3c08047cab9713aa"},
    {"default", "out-0004.png", "442295ffe45c3ffdfe474cf2f0bab356c488de38e2c13e09d7966eabf68550f2"},
    {"default", "out-0004.svg", "9152497086cbbabefcaa07337f00fac8ed647ed78f5f5f08007eaf35dcb4ba0e"},
    {"fitted", "a.pdf", "ec3d9fae6a8e3b0156d6119c159c6e9506c7bb6ee81ae862631abf8a4bca1581"},
    {"fitted", "b.pdf", "ba98ab80c56824647b69095f5ea238402d44176092aac2acd46fcc35d89841e5"},
    {"fitted", "out-0000.cut.svg", "e9fdd2cfad2a1cd255e67a67bced3e132f745f1748736271ef47258139402862"},
    {"fitted", "out-0000.dxf", "dcb23b9d02a713384cf0a68d93c405581f1c3f63791d481402ddf8f2b7377d84"},
    {"fitted", "out-0000.png", "b36a5decf49a884af7a0bc42f8c880a6796348975cbcfc70636dc5d8db29a3a7"},
    {"fitted", "out-0000.svg", "aec492b8f3b64276fd4e19d2ca16a1b8d83cd4fb64fd45bbeb1d9702c1619d68"},
    {"fitted", "out-0001.cut.svg", "2ef4cb3b33a7802a4681e20d314a35b27b41500c2d3fc93a47481298da906326"},
    {"fitted", "out-0001.dxf", "f29fc0e5f693b1a757c474b2a717602a91c8a1570ab70fd09a305a581aefa8b1"},
    {"fitted", "out-0001.png", "d2d6a0d12ee27c5274f7502e019578f0160714dac1b9031495224254963750f6"},
    {"fitted", "out-0001.svg", "763ff49f1b47a2ab555670fb3a8cce09dfa10d396317e4dcd6843db034c36996"},
    {"fitted", "out-0002.cut.svg", "0f8d445610f4ea4ab9252b76f652bc6ba9752fea12b6a2c51cc6762431b911b5"},
    {"fitted", "out-0002.dxf", "2ebfe2eafc0d571690370675b918db6bb9ba2cb406785247c4c4a3bbf97d0d3e"},
    {"fitted", "out-0002.png", "b4c7bc91813c73a7f4a24e08c6f2cd333c94b73dad62c9c92ff6644d5befa5b5"},
    {"fitted", "out-0002.svg", "8145e2b10aa32496cbdf9afeafc595bc605963ae0416771a1d6e156fd90a9aa6"},
    {"fitted", "out-0003.cut.svg", "8ba34674d2c5509a2e4b47de87a0ee196c666a154f1d6f30884d3d7aaf99d5f3"},
    {"fitted", "out-0003.dxf", "5380f932711aff7614828f7dbfa34d74f5446f674fe11a7f57d2832d57a2d5ae"},
    {"fitted", "out-0003.png", "de78cb923e34cf0bd9c6e812209d367496b4c7807cf51b193fed9878bf62b22b"},
    {"fitted", "out-0003.svg", "56ea3a57ea388c721b2bbcb4ae62e8d4eab8464d45f37e65f71b2ae2d12efeae"},
    {"fitted", "out-0004.cut.svg", "cc9efd34742b71c5bdc0289ea273d68a930a35d67719fa72ebf7c6b27b3bf976"},
    {"fitted", "out-0004.dxf", "c8a146e87a1576b4df15b4ed663a0ee3e8f7dad817962d09ff64c4e86c26c871"},
    {"fitted", "out-0004.png", "904340c714f89df0d9fd9ea302218862638b3614e6a5dae9cd61c2c3c560ab22"},
    {"fitted", "out-0004.svg", "6c0bdf1e3d71eb58888e56cded1aa22bca613dbd006ec15fc4bb161e9dc5b451"},
    {"letter", "a.pdf", "b92972d14da11fb8ea4707135f9d2ebb0ebe9f65d278a4a3e3a8a7d589e4dcaf"},
    {"letter", "b.pdf", "5948e73794505585b7c689aafd52c20538d9685e22e69a1241fc0449492f0786"},
    {"letter", "out-0000.cut.svg", "f832bc292ef3d2c68fa4d1173111e364d9c636ed9e2884d552e335bf2890735f"},
    {"letter", "out-0000.dxf", "0b4084735036e22fc94317e62612693e5db0583aad5a481d1e2eaae90e000661"},
    {"letter", "out-0000.png", "4b235a7b6fb3c63e009c1744e12351098e128c4f638b4b42db4cda61bcea77bf"},
    {"letter", "out-0000.svg", "6338df8f124fefa81a4fb549163c3f479b5d715c78d432780963e7bc49bef789"},
    {"letter", "out-0001.cut.svg", "4068470b9e6f888b3e5a74b540de84170cfd27e6172797fe6744dbd9b87a6ec4"},
    {"letter", "out-0001.dxf", "e45c75dadebe39fd43efa98138e28f212fe733332f69d93176e6bd46a794970c"},
    {"letter", "out-0001.png", "660ea17fcf58d253829a9d7788befd7ce5e3cb6f5415d761162aa52e789d318f"},
    {"letter", "out-0001.svg", "cde60a7e219f509f04422497b5cffcabf5e91bdf57e86a3b869fdcad14daf790"},
    {"letter", "out-0002.cut.svg", "a6cbdd9adee2541dc793b1980e347817d9856e4c7165e225b33c696ba5d3da96"},
    {"letter", "out-0002.dxf", "1d6d036b37e09691c2729f3a66aece9fe96034878086471739a4d6e5565bb6d7"},
    {"letter", "out-0002.png", "507ffc1ebbc1d09cf9cedf8da0150aa69cd325d13c7a50070116cf461da343e5"},
    {"letter", "out-0002.svg", "0012ff933de50fef92502e1f836906b4cc75f193f165a55aebb356c6b01a74f5"},
    {"letter", "out-0003.cut.svg", "7830ba67852792b9b62237602686cfe8937d012a6b33794613d2e46e06dcd6b0"},
    {"letter", "out-0003.dxf", "fe3c197cae870eafb60e657d16e0a3ef3445c5314a6458735c316b2ed6f10f27"},
    {"letter", "out-0003.png", "5246aad833d399f2af1abe4a50b49c468240743b63cced79f5e02e9396ad6290"},
    {"letter", "out-0003.svg", "2b1fa20ea6015fdd525292f906c77a5e460f7621e3834d79faf8479fd71cdc10"},
    {"letter", "out-0004.cut.svg", "46be644890621c0b87c2901c850982bee57a11ff9d9e099cc36123e00e3dc23c"},
    {"letter", "out-0004.dxf", "7f607ab058b96346f79b8034261ea831ad177feb48d66d57a87888ef74de27cc"},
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
