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

// Runs the program twice in one directory with no arguments. The first run is checked for silence,
// for the set of files left and for the PNG structure, then the middle sheet is decoded and its
// filtered rows are rebuilt one by one. The second run writes over the first one's sheets and must
// give equal bytes.
TEST(run, writes_five_valid_sheets_silently_and_the_same_bytes_again) {
    scratch dir;
    result r = dir.run();
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(r.err, "");
    // The comparison is with the whole sorted listing, so a leftover temporary file would fail it
    // too. The harness's own traces do not show up: finish() has removed the assets link by now,
    // and the captured stdout and stderr lie beside the directory, under names such as its path
    // plus ".0.stdout".
    EXPECT_EQ(entries(dir), five_sheets);
    for (int layer = 0; layer < 5; ++layer) expect_valid_sheet(dir / sheet(layer));

    // Every row of a sheet carries the filter type the selection rule gives.
    bytes file = png_check::read_file(dir / sheet(2));
    std::string error;
    // This is the image data after inflation but with the row filters still applied, while img
    // below holds the decoded pixels. The loop needs both: it filters the pixels again and expects
    // to arrive at these bytes.
    bytes data = png_check::inflated_image_data(png_check::chunks_of(file, error));
    png_check::image img = png_check::decode(file);
    // Three bytes a pixel, so 6300 pixels make 18900 bytes.
    size_t row_len = 6300 * 3;
    // In PNG each row is preceded by one byte naming its filter, so a row takes 18901 bytes and
    // the whole sheet 8910 * 18901 = 168407910. This has to stop the test on a mismatch, because
    // the loop computes offsets into data from these sizes.
    ASSERT_EQ(data.size(), 8910 * (row_len + 1));
    // PNG filters take the row above the first one to be all zeros.
    bytes prior(row_len, 0);
    for (size_t y = 0; y < 8910; ++y) {
        // The decoded pixels have no filter byte, so row y starts at y * 18900 here but at y *
        // 18901 in data: row 2 is at 37800 in one and at 37802 in the other.
        bytes row(img.rgb.begin() + long(y * row_len), img.rgb.begin() + long((y + 1) * row_len));
        bytes want = png_check::reference_filter_row(row, prior);
        // The comparison starts at the row's filter byte, so both the chosen type and the filtered
        // bytes must agree. It ends the test at the first bad row instead of reporting thousands
        // of them.
        ASSERT_TRUE(std::equal(want.begin(), want.end(), data.begin() + long(y * (row_len + 1)))) << "row " << y;
        // The next row is predicted from this one's unfiltered bytes, as PNG defines it, so row is
        // kept and not want. Moving it is fine since row is built anew on each pass.
        prior = std::move(row);
    }

    // The contents are held in memory because the next run writes to the same names.
    std::vector<bytes> first;
    for (int layer = 0; layer < 5; ++layer) first.push_back(png_check::read_file(dir / sheet(layer)));
    // The directory already holds five sheets, so this also covers a run that finds its output
    // files there. start() makes the assets link again, its count of users having gone back to
    // zero after the first run.
    result again = dir.run();
    EXPECT_EQ(again.status, 0);
    for (int layer = 0; layer < 5; ++layer) EXPECT_EQ(png_check::read_file(dir / sheet(layer)), first[size_t(layer)]);
}

// Without the fitting options every file is byte for byte what it always was: the SHA-256
// of each file a run writes with every output switched on, as the program of commit f163db7
// wrote them, for the run with no other option, a fitted one and one on Letter paper (whose
// sheets have carried an inch scale under the grid since, the cut files' left alone); and a
// run with a kerf, whose cut files are offset for it (as of commit 9b7750d) and whose other
// files are the default run's; and a run without a usable font, every label in the built-in
// face, as a run without a font has always written it (as of commit a5ac127). When a change
// of bytes is meant, the test names each file
// that differs with its new hash: put
// those in the table (or take them by hand: in an empty directory holding a link to
// assets/, `stencil-sheets OPTIONS --pdf a.pdf --image-pdf b.pdf --svg --cut`, then
// `sha256sum *`), and say in the commit why the bytes changed.
struct pinned_run {
    // Ties the run to its rows in the table below, by equality with pinned_file::run, and also
    // becomes the last part of the test's name. googletest therefore needs it to be unique within
    // a suite and made of letters, digits and underscores.
    const char* name;
    std::vector<std::string> options;  // before every output's
    // output_bytes compares this with all of stderr, final newline included, so the empty default
    // means that the run must print nothing there. made_at_once does not read it.
    std::string warning = "";          // the run's one message, if any
};

// googletest finds this by argument-dependent lookup, so it has to stay in the namespace of
// pinned_run. Without it a parameter would be printed as a dump of the object's bytes.
void PrintTo(const pinned_run& c, std::ostream* os) { *os << c.name; }

// One row of the table, found by run and file together. The hash is compared as text, so it has to
// be written as sha256sum prints it: 64 lowercase hex digits.
struct pinned_file {
    std::string run, file, sha256;
};

// Five runs of 22 files each: two PDFs, and four files for each of the five layers. The kerfed
// rows repeat the default hashes for the PDFs, the .png and the .svg files, and differ only in
// .cut.svg and .dxf. A change to the default run's sheets or PDFs thus usually means new hashes in
// both groups.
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
    {"fitted", "a.pdf", "9e56c7ff40370cc247ff43c435e615d3e96ab30c482ab3e8396479ce6f5c5cd3"},
    {"fitted", "b.pdf", "c1296a29c4541b5da2b1a47bdc1108fdf968335dc2a1bd32a33c01cc94c08495"},
    {"fitted", "out-0000.cut.svg", "018e52e2e6ec5bbf6a43000780d80dbabfbbd9dc20329a892c547286eb949403"},
    {"fitted", "out-0000.dxf", "26d76b81e7906e5ff969ba94340a526562a21ea747994e425f49df4e1533163e"},
    {"fitted", "out-0000.png", "3448860cf16a3b833c8af5c7afeffe25b4131865fe8cbdbe1adbdf7ca737742b"},
    {"fitted", "out-0000.svg", "a6a9a4c7c183c7172fbd2e195e58f0dbba538bf3f7dc5d265cb8cbc0a5c95e1f"},
    {"fitted", "out-0001.cut.svg", "686573c12882513eb8f9abd49227e1c947bddb4149687df09ebe34dcd5d52678"},
    {"fitted", "out-0001.dxf", "0c2b8f1d1800d2547e35d086d64fae760de6230efcff338f11c87ba8faa286aa"},
    {"fitted", "out-0001.png", "f6041f87badd010a0657f1620e0610043ee76be0c76c102a5d2119a9c0d06da6"},
    {"fitted", "out-0001.svg", "11caee7e0ecb52a4a992ea38c6431c61bc5304cbc06c30e0f4b4e9022569011c"},
    {"fitted", "out-0002.cut.svg", "311a7dd845156201e30be8c52cac4b02011699ca9be9e3cc8c64bf16384c2d48"},
    {"fitted", "out-0002.dxf", "4a3c9f4a9d0c74e0dde6aee42988bc770974eda001a95d24494157b985c10697"},
    {"fitted", "out-0002.png", "b5737384d1b5c3aa37c176338aa9c1db3c5cc839f62edd2394ad0ec6cb2ce453"},
    {"fitted", "out-0002.svg", "793a91bd5d8082a35431cec6026d914fc2ad003bd91f5cdc24ee7ee532d7cf60"},
    {"fitted", "out-0003.cut.svg", "5e882bbc947d902076274f9fd1ba8df294f76da4acb19eeb556e5b53da22db14"},
    {"fitted", "out-0003.dxf", "c80b96df2f94ff5f22aca763298ab8199b6c686d0ce1da4f1e1ce4333479a37d"},
    {"fitted", "out-0003.png", "7de8f65ce914329dc78eaa3d024baf1453e0fdf286bb643d331eb6338c067a39"},
    {"fitted", "out-0003.svg", "9b0f59864a624b431170a13dee5b5c11b0464910431f35f1ddaf94a943bf5584"},
    {"fitted", "out-0004.cut.svg", "e12b8e39dd57dd9995233e6e4399d51c560657c61348cc60e76043b91704306b"},
    {"fitted", "out-0004.dxf", "73e6d05aa11fbe8f63e7cccd163b4ce90ae90085a3c3bf1b94a5afb6fb2a4bf3"},
    {"fitted", "out-0004.png", "e82b75e33b4a13590afc57de070b7fa0d6ecaf5155712bb83e354dc3f96f5ebf"},
    {"fitted", "out-0004.svg", "9e43f01e6041dbe11b23530b066f59dd1a6691fb6f3b05bc6dde08eef709bb9f"},
    {"letter", "a.pdf", "703abbc20ffaaf40d31554e3029ce3963ae50f8a1c15df204c7026539c9c96fc"},
    {"letter", "b.pdf", "d6f3926146b5bfc9d6a9e3c345a571e790063178629bb051d6aa003a5ea72ca3"},
    {"letter", "out-0000.cut.svg", "2da402237179809736d6c51fdd66a14c9c8d962a07c18ed4447b6fd3a64c613b"},
    {"letter", "out-0000.dxf", "3119118d04bd749b54118c9b1a71d676eef2bf75d4b06592911d70254bb05df7"},
    {"letter", "out-0000.png", "3f883f2aeed962ab8364a01eeba9e7d94c1f4c5476110335101aa3b1ff8d18e6"},
    {"letter", "out-0000.svg", "92e7043e2deb527e974a827a92df75edb034f5e4b07738f4a796a2b786bfc115"},
    {"letter", "out-0001.cut.svg", "364d6df27876af7a4a7bb2bae686ba1287ba36bf347ed0bbe6ccb4afb8b9d190"},
    {"letter", "out-0001.dxf", "dd3e10009d5c0fce31b6fbbdf0517b6521aa4a9b367389a70ec6a4b5a0eff177"},
    {"letter", "out-0001.png", "b9ae6a11fc3554f8226fdea17b7f0affe8fc3a75c771bcc4ebacd1d7facca915"},
    {"letter", "out-0001.svg", "a2fe1dc09365c852ca7716302d856dfb759f69819347dc49d01b03a9309a6365"},
    {"letter", "out-0002.cut.svg", "58ea153d26ec3f7bc8b05ade32390a655e2cc9b01123ef21608526268aa3d683"},
    {"letter", "out-0002.dxf", "a3dc83dbf785845c8710f2287bb3f260ffb64cc538b58e4dd8843efd4a2b0024"},
    {"letter", "out-0002.png", "1ed13a420762eea4b0b7df8a84a5e752aecbe45d892043e577c3964697862e03"},
    {"letter", "out-0002.svg", "cb4c7a43950c4ce05bf7843e2827faaf269d097226b8b085dbf34d991689fb07"},
    {"letter", "out-0003.cut.svg", "51803af9039b756744cb5c8363b9069ebe10b5e1a2f093b8056bfd38ea855ea6"},
    {"letter", "out-0003.dxf", "9ead178b8a8ee3bbcfc1cedcc61447d707a64bef9d7da0794bcef87b02cc59cf"},
    {"letter", "out-0003.png", "bdd74aa43d2a66feba68bcfa665466e654298c179fb31b9dcde27789f9a0fb04"},
    {"letter", "out-0003.svg", "80ef08c4b6d2523c9816ebc53d4d1f3fd4160e0c123df23a7c2d9a9bb63aefe0"},
    {"letter", "out-0004.cut.svg", "24fdbe61ad207e73300d771dd252442c1fa9957980ac176d08842ff7539efaf2"},
    {"letter", "out-0004.dxf", "16909ec44027bada4c8a8f791bf011cd6cffd5c5f65082213e97c75d654d80d3"},
    {"letter", "out-0004.png", "893911b6a21f92a3afcace734b1780f870531eee22edda5a1e865f89ab894bf6"},
    {"letter", "out-0004.svg", "2fde603b1909a79f684a603198a301c7a467c0dfc46048b757b103b1ed467083"},
    {"kerfed", "a.pdf", "94ba81b2498750697ae99ee023d686baa65215260e445f2d63ce045edac2a31e"},
    {"kerfed", "b.pdf", "a57721707274c256c66c88161acf3032d6baceee22d9824aee2fa52009029800"},
    {"kerfed", "out-0000.cut.svg", "42377941a5a8659c6ef93e56ab23b04ee2d842ff7f8236ffd96cbceb08439f3c"},
    {"kerfed", "out-0000.dxf", "19ad723ec713496faa7ccbee451a0d02fb233c23755954416a6e3e6fa71cd2df"},
    {"kerfed", "out-0000.png", "1da13f1e760a91dcbb0f1daa84696f197ae85adda67be5176366064e0d8cf49b"},
    {"kerfed", "out-0000.svg", "8509178d66eb2f40dba911fb494b11149d2273864cfad2841531d7e8c0240127"},
    {"kerfed", "out-0001.cut.svg", "e1c9da4bd43851efa9288b3ef7e6b0d6a36ef1d08bbefccf3dff2a07ac9fe2bc"},
    {"kerfed", "out-0001.dxf", "bf9aee4e32c9580ae9582302f9291a9942836de4c336cc51f37c5262ffdfa099"},
    {"kerfed", "out-0001.png", "8d7a69103a2c85297e86bb8afe63bae737c63ef3003d1cae49cf2bfbd2c022aa"},
    {"kerfed", "out-0001.svg", "3e9806ea6164260be1003abb684850d5cff5ed465c74739da7b75a7bc795c31e"},
    {"kerfed", "out-0002.cut.svg", "b9f50df12d70b084e3486ac32043d7b2e40086c2f7a49820550bcf0f552b8ef4"},
    {"kerfed", "out-0002.dxf", "e39fd08d0e3f3d578b1de850de2871970cae926eae55fe3434e55f0d0c47d09f"},
    {"kerfed", "out-0002.png", "649b376e6bc9a5a3b28383e431ca38fc977e2d5b4032be92292d02a43e9fe7c7"},
    {"kerfed", "out-0002.svg", "b60f7eea072b20b098a19586b1ef77d8d50641bbe94802598ea23d957073b053"},
    {"kerfed", "out-0003.cut.svg", "8f0c2b2040af8bd16123ebdbe6cf4bde47ac614ff2f8700aad5a51e9f58016e9"},
    {"kerfed", "out-0003.dxf", "f98cafd606e4cbec54122f82d2d9ec17cdee2b1f41735adef8ff5708a7848163"},
    {"kerfed", "out-0003.png", "f58d846a592acdb5e4dcfc6460c9d9abbe83539a4479b879404b05dff50ee43e"},
    {"kerfed", "out-0003.svg", "c8dbc656a5ebf2a0b975e6bfeddfde46f1dc0d3c3ed600eabe6b888d436f6581"},
    {"kerfed", "out-0004.cut.svg", "1b5523e845c6dea7eac8bef9950ee6a11d713aa5cf8d16ee644dd240f3b4e985"},
    {"kerfed", "out-0004.dxf", "0bbe3dca2c4da6048751ac55a3acb503f61eb5f9230b78689d14d31cbcb842cb"},
    {"kerfed", "out-0004.png", "442295ffe45c3ffdfe474cf2f0bab356c488de38e2c13e09d7966eabf68550f2"},
    {"kerfed", "out-0004.svg", "9152497086cbbabefcaa07337f00fac8ed647ed78f5f5f08007eaf35dcb4ba0e"},
    {"built_in_face", "a.pdf", "d744d9396275cf0c196c0c93334e5d3d4050040ba85b94fb132380ba0eacad67"},
    {"built_in_face", "b.pdf", "034f47df807c65b88eb6652bcf1f37fcf7d0299bf6b45754c376c14466feb4cd"},
    {"built_in_face", "out-0000.cut.svg", "5427a8edabead543670e31efa7b818a984de478f015813d380180ba8825c7060"},
    {"built_in_face", "out-0000.dxf", "96e451047f3e52445184cd68f353acd8f2941336ed5cd0b6d7eac00b0a92499c"},
    {"built_in_face", "out-0000.png", "820be80a65531bc61bc22ae298d0549d5da6603947c6e11ca5dd62548e88447b"},
    {"built_in_face", "out-0000.svg", "310087d480bd5c3d1105105e65897a0aa272e64ce458e8e41aa6973dbbedf9b8"},
    {"built_in_face", "out-0001.cut.svg", "8d03b7a6134f4be7a42d44275cf0658299c560101efc557b23be754388ff8a6d"},
    {"built_in_face", "out-0001.dxf", "3129ba93b29f879da83533dac0ff424003596283c09be8e4edf42bed3746a05b"},
    {"built_in_face", "out-0001.png", "5f90755c3a2aaee16dd9c25b047d9db91d3c9dc13ed1ff7514eb95c6f6cad091"},
    {"built_in_face", "out-0001.svg", "db92686c6b1b10f82c06933050e85dc77317ab3ff79b4e9c072788fd8c0c5b1e"},
    {"built_in_face", "out-0002.cut.svg", "9ad1a7f8227e307902483d742a4cc5ee9198913df68dc285b487e97114aae840"},
    {"built_in_face", "out-0002.dxf", "d878f01c899b4a9fd46041cc1117e897618a99cf97fe1c7a6ee82e901148133e"},
    {"built_in_face", "out-0002.png", "b766f194f52b73f1e284197a33ee545ff7ba28ec4731e0a3aedebf88d4a59c15"},
    {"built_in_face", "out-0002.svg", "0f74a133936f912b613aac37227e45d58934668f85c4940a81957330729dea0b"},
    {"built_in_face", "out-0003.cut.svg", "d9b99bbfd4fabd100dc0ac19e4091515c35cb91056fdd00e41e6a5a0162d8d65"},
    {"built_in_face", "out-0003.dxf", "d8622b5837f0027bdd26ab4f081357d7509530f1d8b87361715d1b8d4e236cb9"},
    {"built_in_face", "out-0003.png", "c4c8d5eb47ae9b1fd22fe565f4c36df52e27afbd8d6e0acc094e8777963d0398"},
    {"built_in_face", "out-0003.svg", "1e1f6ca800a21b63eb151ae9131bf9ead946260ee6d7cb592e6df7206c6ee2f1"},
    {"built_in_face", "out-0004.cut.svg", "21a4b4f3d047b6df504838962972b2befbda811c3ef200a713fd5ddaa6a139d4"},
    {"built_in_face", "out-0004.dxf", "b7d8ac2ab46a7214b3361a02ac878b692eda63d1b6b8afd85a295906bad6b654"},
    {"built_in_face", "out-0004.png", "08431c0cfe3cd6f46ad016f51d91a745e3ebc15fb676cf8e6fb8f64e1fca0926"},
    {"built_in_face", "out-0004.svg", "682a0f615db80897e312881ae278241a030e1c4b43c3edf25316116741e1f7bd"},
};

// The PDF names are relative, and the harness changes to the scratch directory before it starts
// the program, so they land beside the sheets and are listed with them.
const std::vector<std::string> every_output = {"--pdf", "a.pdf", "--image-pdf", "b.pdf", "--svg", "--cut"};

// The file goes in on standard input, so its name plays no part in what sha256sum prints and the
// digest comes first: 256 bits at four a digit are the 64 characters kept. Shorter output is
// returned as it is and then shows up as a mismatch. The quoting holds for paths without a single
// quote in them.
std::string sha256_of(const fs::path& file) {
    return test_support::output_of("sha256sum < '" + file.string() + "'").substr(0, 64);
}

// Holds no state of its own. It is a type apart from made_at_once so that each suite gets its own
// list of parameters, though both take a pinned_run.
class output_bytes : public testing::TestWithParam<pinned_run> {};

// Builds two maps from file name to hash, the pinned and the written, and compares them in both
// directions. The differences are reported without ending the test, so one run of it gives every
// new hash that the table needs.
TEST_P(output_bytes, are_the_pinned_ones) {
    const pinned_run& c = GetParam();
    std::vector<std::string> args = c.options;
    args.insert(args.end(), every_output.begin(), every_output.end());
    scratch dir;
    // The options not named keep their defaults, so the assets link is there for every case, even
    // the one whose --font names a missing file.
    result r = dir.run({.args = args});
    // After a failed run the file comparison would only bury the cause, so the test ends here and
    // shows stderr.
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.err, c.warning);
    std::map<std::string, std::string> want, got;
    for (const pinned_file& p : pinned) {
        // A run with no rows in the table leaves want empty, and each file it writes is then
        // reported with its hash. That is a way to get the rows for a new case.
        if (p.run == c.name) want[p.file] = p.sha256;
    }
    // Takes in everything in the directory and not just the expected names, so a stray file is
    // reported as not pinned.
    for (const std::string& name : entries(dir)) got[name] = sha256_of(dir / name);
    for (const auto& [name, sha256] : got) {
        if (!want.count(name)) ADD_FAILURE() << name << " is written but not pinned: sha256 " << sha256;
    }
    for (const auto& [name, sha256] : want) {
        if (!got.count(name)) {
            ADD_FAILURE() << name << " is pinned but not written";
        } else if (got[name] != sha256) {
            // The count above has shown that the name is in got, so the indexing here and in the
            // condition finds an entry and does not add an empty one.
            ADD_FAILURE() << name << " differs: sha256 " << got[name] << ", pinned " << sha256;
        }
    }
}

// Each name must match the run column of the table. The lambda puts it in the test's name in place
// of an index, giving for example pinned/output_bytes.are_the_pinned_ones/kerfed. The font
// absent.ttf is looked for from the scratch directory, where nothing has that name, hence the
// expected warning.
INSTANTIATE_TEST_SUITE_P(pinned, output_bytes,
                         testing::Values(pinned_run{"default", {}},
                                         pinned_run{"fitted", {"--pitch", "7spi", "--hole-diameter", "1.2",
                                                               "--thickness", "0.6"}},
                                         pinned_run{"letter", {"--paper", "letter"}},
                                         pinned_run{"kerfed", {"--kerf", "0.2"}},
                                         pinned_run{"built_in_face", {"--font", "absent.ttf"},
                                                    "stencil-sheets: warning: absent.ttf: No such file or directory; labels "
                                                    "use the built-in face on layers 0 to 4\n"}),
                         [](const auto& info) { return std::string(info.param.name); });

// Sheets made several at once give every file byte for byte as one at a time does, and the
// same messages: with every output, the vector PDF on standard output, for as many sheets
// at once as there are and more.
class made_at_once : public testing::TestWithParam<pinned_run> {};

// The run with --jobs 1 serves as the reference for the others, with no stored hashes. Option sets
// that have no rows in the pinned table can therefore be tried here too.
TEST_P(made_at_once, writes_what_one_sheet_at_a_time_writes) {
    std::vector<std::string> args = GetParam().options;
    args.insert(args.end(), {"--pdf", "-", "--image-pdf", "b.pdf", "--svg", "--cut"});
    // The caller passes the directory in, so that the files outlive the run and can be read
    // afterwards. Only the value of --jobs differs between calls.
    const auto run_with = [&args](const scratch& dir, const char* jobs) {
        std::vector<std::string> with_jobs = args;
        with_jobs.insert(with_jobs.end(), {"--jobs", jobs});
        return dir.run({.args = with_jobs});
    };
    scratch one;
    const result want = run_with(one, "1");
    ASSERT_EQ(want.status, 0) << want.err;
    const std::map<std::string, bytes> files = files_in(one.path());
    // One image PDF and four files for each of five layers make 21; the vector PDF went to
    // standard output. The exact count also keeps the loop below from passing with nothing to
    // compare.
    ASSERT_EQ(files.size(), 21u);
    // Fewer jobs than the five sheets, as many, and far more.
    for (const char* jobs : {"2", "3", "5", "64"}) {
        SCOPED_TRACE(std::string("--jobs ") + jobs);
        // A fresh directory for each count, so that no file from an earlier run can stand in for
        // one that was not written.
        scratch dir;
        const result r = run_with(dir, jobs);
        EXPECT_EQ(r.status, 0);
        EXPECT_EQ(r.err, want.err);
        // Compared inside EXPECT_TRUE so that a difference does not print two whole PDFs into the
        // test's output.
        EXPECT_TRUE(r.out == want.out) << "the vector PDF on standard output differs";
        const std::map<std::string, bytes> got = files_in(dir.path());
        // The loop below looks only for the reference's names. Together with equal sizes that
        // makes the two sets of files the same, and an extra file fails here.
        EXPECT_EQ(got.size(), files.size());
        // The test of count comes first because at() throws for a name that is not there, which
        // would end the test before the other files are compared.
        for (const auto& [name, content] : files) EXPECT_TRUE(got.count(name) && got.at(name) == content) << name << " differs";
    }
}

// The names only label the tests here and are not looked up in the pinned table. The expected
// warning is left out for the missing font, as stderr is compared with that of the one-job run.
INSTANTIATE_TEST_SUITE_P(options, made_at_once,
                         testing::Values(pinned_run{"default", {}}, pinned_run{"letter", {"--paper", "letter"}},
                                         pinned_run{"fitted_kerfed_centred", {"--pitch", "3.38", "--pitch-fit", "exact",
                                                                              "--kerf", "0.2", "--center"}},
                                         pinned_run{"built_in_face", {"--font", "no-such-font.ttf", "--thickness", "0"}}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
