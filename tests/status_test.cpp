// The one status type: the first failure kept, with its errno or the program's own reason,
// and the file it concerns.
#include <gtest/gtest.h>

#include <cerrno>
#include <climits>
#include <cstring>

#include "io/status.hpp"
#include "memory_sink.hpp"

namespace {

using test_support::memory_sink;

TEST(status, keeps_the_first_failure_and_its_errno) {
    io::status s;
    EXPECT_TRUE(s.ok());
    EXPECT_EQ(s.message(), "");
    EXPECT_FALSE(s.fail(ENOSPC));
    EXPECT_FALSE(s.fail(EIO));
    EXPECT_EQ(s.error(), ENOSPC);
    EXPECT_EQ(s.message(), std::strerror(ENOSPC));
    io::status unknown, taken;
    unknown.fail(0);
    EXPECT_EQ(unknown.error(), EIO);  // a failure is never lost for want of a reason
    EXPECT_TRUE(taken.fail(io::status{}));
    EXPECT_TRUE(taken.ok());
    EXPECT_FALSE(taken.fail(s));
    EXPECT_EQ(taken.error(), ENOSPC);
}

// Through a status, a sink's refusal is recorded with the errno it left, EIO without one, and
// nothing reaches the sink after it.
TEST(status, writes_until_the_sink_refuses_and_keeps_its_errno) {
    const uint8_t b[4] = {1, 2, 3, 4};
    for (int err : {EFBIG, 0}) {
        memory_sink sink;
        sink.fail_after = 6, sink.fail_errno = err;
        io::status s;
        errno = EPERM;  // left over from elsewhere: not the sink's reason
        EXPECT_TRUE(s.write(sink, b, 4));
        EXPECT_FALSE(s.write(sink, b, 4));
        sink.fail_after = SIZE_MAX;
        EXPECT_FALSE(s.write(sink, b, 4));
        EXPECT_EQ(sink.data.size(), 4u);
        EXPECT_EQ(s.error(), err != 0 ? err : EIO);
    }
}

// A failure is named once: by the first that knows the file, never renamed on the way up.
TEST(status, names_its_file_once_and_says_file_then_reason) {
    io::status fine;
    EXPECT_TRUE(fine.about("a.png").ok());
    EXPECT_EQ(fine.file(), "");
    io::status s = io::status::failure(ENOSPC);
    s.about("out/a.png").about("elsewhere");
    EXPECT_EQ(s.message(), std::string("out/a.png: ") + std::strerror(ENOSPC));
    io::status own = io::status::failure("not a TrueType font", "f.ttf");
    EXPECT_EQ(own.error(), 0);
    EXPECT_EQ(own.reason(), "not a TrueType font");
    EXPECT_EQ(own.message(), "f.ttf: not a TrueType font");
    EXPECT_FALSE(own.fail(EIO));
    EXPECT_EQ(own.reason(), "not a TrueType font");  // the first failure stays
}

// Whatever comes later, by errno, in words or as another status, the first failure stays.
TEST(status, a_later_failure_never_replaces_the_first) {
    const io::status later[] = {io::status::failure(EIO, "b.png"), io::status::failure("not a TrueType font", "b.ttf"),
                                io::status::failure(io::kind::memory, "out of memory"), io::status::usage("--pitch 'x'", "pitch")};
    for (const io::status& first : {io::status::failure(ENOSPC, "a.png"), io::status::failure("the document is incomplete", "a.pdf")}) {
        for (const io::status& then : later) {
            io::status s = first;
            EXPECT_FALSE(s.fail(then));
            EXPECT_FALSE(s.fail(EPIPE));
            EXPECT_FALSE(s.fail("later"));
            EXPECT_EQ(s.message(), first.message()) << "after " << then.message();
            EXPECT_EQ(s.kind(), io::kind::file);
        }
    }
}

// A failure given no reason is still a failure, in EIO's words.
TEST(status, a_failure_without_a_reason_is_never_fine) {
    io::status recorded;
    EXPECT_FALSE(recorded.fail(std::string()));
    const io::status failures[] = {recorded, io::status::failure(std::string(), "a.png"),
                                   io::status::failure(io::kind::font, ""), io::status::usage("")};
    for (const io::status& s : failures) {
        EXPECT_FALSE(s.ok());
        EXPECT_EQ(s.reason(), std::strerror(EIO));
    }
    EXPECT_EQ(failures[1].message(), std::string("a.png: ") + std::strerror(EIO));
}

// A message is one line: every control character of its file or its reason shown escaped,
// everything else (UTF-8 included) as it is.
TEST(status, a_message_shows_control_characters_escaped) {
    const io::status s = io::status::failure("--pitch '4\nstencil-sheets: all files written': not a pitch", "out\x1b[2J/\t\x7f\r");
    EXPECT_EQ(s.message(), "out\\x1b[2J/\\t\\x7f\\r: --pitch '4\\nstencil-sheets: all files written': not a pitch");
    EXPECT_EQ(io::one_line(std::string("caf\xc3\xa9 \\n\0", 9)), std::string("caf\xc3\xa9 \\n\\x00"));
}

}  // namespace
