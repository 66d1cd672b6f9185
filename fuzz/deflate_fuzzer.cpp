// Feeds rows made from arbitrary bytes to the filtered-row encoder and reads the result
// back with zlib and with the tests' strict reader: any difference from the rows, a stream
// either rejects, or one larger than the rows stored, is a crash. With a failing sink, the
// encoder must stop at the failure and report it from then on. A second encoder is told of
// parts of each row's zeros, with other bytes in its buffer there, and must write the same
// stream.
//
// The input: three bytes of row length (1 to 262,144; the top six bits unused), one byte of
// sink (0: takes everything; n: fails once n KiB are written), then rows, each led by one
// byte:
//   0x00-0x3f  that many plus one repeated rows;
//   0x40-0x7f  a copy of the real row 1 to 8 back, then edited;
//   0x80-0xff  a row of zeros, then edited.
// An edit is a list of pieces ending with 0xff or the row: c < 0x80 writes the next c + 1
// input bytes; 0x80-0xbf skips (c & 0x3f) + 1 times 64 bytes, 0xc0-0xfe (c & 0x3f) + 1
// bytes, so that zero runs of every length around the scan's threshold come easily.
#include <zlib.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <deque>
#include <vector>

#include "deflate/zlib_stream.hpp"
#include "strict_inflate.hpp"

namespace {

using bytes = std::vector<uint8_t>;

// Keeps what the rows inflate to small enough for a fast run.
constexpr size_t max_stream = size_t(1) << 20;

struct vector_sink final : io::byte_sink {
    bytes data;
    size_t fail_after = SIZE_MAX;
    bool failed = false;
    bool write(const uint8_t* p, size_t n) override {
        if (failed) std::abort();  // nothing is offered after a refusal
        if (data.size() + n > fail_after) return !(failed = true);
        data.insert(data.end(), p, p + n);
        return true;
    }
};

class input {
public:
    input(const uint8_t* data, size_t size) : p_(data), end_(data + size) {}
    bool empty() const { return p_ == end_; }
    uint8_t next() { return empty() ? 0xff : *p_++; }

private:
    const uint8_t *p_, *end_;
};

void edit(bytes& row, input& in) {
    for (size_t at = 0; at < row.size() && !in.empty();) {
        uint8_t c = in.next();
        if (c == 0xff) return;
        if (c >= 0x80) {
            at += (size_t(c & 0x3f) + 1) * (c < 0xc0 ? 64 : 1);
            continue;
        }
        for (int n = 0; n <= c && at < row.size() && !in.empty(); ++n) row[at++] = in.next();
    }
}

bytes inflated(const bytes& stream, size_t expected_size) {
    bytes out(expected_size + 1);
    z_stream z{};
    if (inflateInit(&z) != Z_OK) std::abort();
    z.next_in = const_cast<uint8_t*>(stream.data());
    z.avail_in = uInt(stream.size());
    z.next_out = out.data();
    z.avail_out = uInt(out.size());
    int rc = inflate(&z, Z_FINISH);
    if (rc != Z_STREAM_END || z.avail_in != 0) std::abort();
    out.resize(out.size() - z.avail_out);
    inflateEnd(&z);
    return out;
}

// Parts of the row's zero runs, each run's own way: all of it, none, or a part of it.
std::vector<flate::stretch> some_zeros(const bytes& row) {
    std::vector<flate::stretch> zeros;
    size_t run = 0;
    for (size_t i = 0; i < row.size(); ++run) {
        while (i < row.size() && row[i] != 0) ++i;
        size_t begin = i;
        while (i < row.size() && row[i] == 0) ++i;
        if (begin == i || run % 3 == 1) continue;
        size_t n = i - begin;
        zeros.push_back({begin + (run % 4 == 2 ? n / 3 : 0), i - (run % 5 == 3 ? n / 4 : 0)});
    }
    return zeros;
}

// Every call once the sink has failed reports the failure.
void check(bool ok, const vector_sink& sink) {
    if (ok == sink.failed) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 4) return 0;
    input in(data + 4, size - 4);
    size_t row_size = 1 + (size_t(data[0]) | size_t(data[1]) << 8 | size_t(data[2] & 3) << 16);
    vector_sink sink;
    if (data[3] != 0) sink.fail_after = size_t(data[3]) * 1024;
    flate::zlib_stream z(row_size, sink);
    vector_sink told_sink;
    flate::zlib_stream told(row_size, told_sink);
    bytes expected;
    std::deque<bytes> recent;
    while (!in.empty() && expected.size() + row_size <= max_stream) {
        uint8_t op = in.next();
        if (op < 0x40) {
            for (int n = 0; n <= op && expected.size() + row_size <= max_stream; ++n) {
                check(z.add_repeated_row(), sink);
                told.add_repeated_row();
                expected.push_back(2);
                expected.insert(expected.end(), row_size - 1, 0);
            }
            continue;
        }
        bytes row(row_size, 0);
        if (op < 0x80 && !recent.empty()) row = recent[std::min<size_t>(op & 7, recent.size() - 1)];
        edit(row, in);
        std::copy(row.begin(), row.end(), z.row_buffer());
        check(z.add_row(), sink);
        const std::vector<flate::stretch> zeros = some_zeros(row);
        uint8_t* buffer = std::copy(row.begin(), row.end(), told.row_buffer()) - row.size();
        for (flate::stretch s : zeros) std::fill(buffer + s.begin, buffer + s.end, 0xa5);
        told.add_row(zeros);
        expected.insert(expected.end(), row.begin(), row.end());
        recent.push_front(std::move(row));
        if (recent.size() > 8) recent.pop_back();
    }
    check(z.finish(), sink);
    told.finish();
    if (sink.failed) return 0;
    if (told_sink.data != sink.data) std::abort();
    size_t n = expected.size(), bound = n + 5 * std::max<size_t>(1, (n + 65534) / 65535) + 6;
    if (sink.data.size() > bound) std::abort();
    if (sink.data.size() < 6 || sink.data[0] != 0x78 || sink.data[1] != 0x9c) std::abort();
    if (inflated(sink.data, expected.size()) != expected) std::abort();
    strict_inflate::result strict = strict_inflate::inflate(sink.data);
    if (!strict.error.empty() || strict.data != expected) std::abort();
    return 0;
}
