// What every tool of the benchmark shares: the clock, the alternating runs, the spread of a
// figure, and the yardstick F, zlib at level 6 alone compressing the five sheets' filtered
// rows (what writing the sheets cost before the program had a compressor of its own).
//
// The machines these run on are shared and noisy: contenders are run in turn, round after
// round, so that a change of load falls on all of them alike, and figures are printed as
// ratios of one round's contenders.
#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace bench {

inline constexpr const char* font_path = "assets/iosevka-heavy.ttf";

using clock_type = std::chrono::steady_clock;

double seconds_since(clock_type::time_point t);

// One run of something, in this process or another.
struct sample {
    double wall = 0, cpu = 0;  // seconds; processor time (user and system) is what a busy
                               // machine's waits do not inflate
    long faults = 0;           // page faults, minor and major
    long peak_kib = 0;         // a process's peak resident memory; 0 for work in this process
};

// `work` run once in this process.
sample measure(const std::function<void()>& work);

// `runs` rounds, each running every contender once in their order: what each gave, round by
// round, a vector per contender.
template <class T>
std::vector<std::vector<T>> alternate(int runs, const std::vector<std::function<T()>>& contenders) {
    std::vector<std::vector<T>> results(contenders.size());
    for (int i = 0; i < runs; ++i) {
        for (size_t c = 0; c < contenders.size(); ++c) results[c].push_back(contenders[c]());
    }
    return results;
}

// Round by round, `of` (a member such as &sample::wall) of a over that of b.
template <class T, class Of>
std::vector<double> ratios(const std::vector<T>& a, const std::vector<T>& b, Of of) {
    std::vector<double> r;
    for (size_t i = 0; i < a.size() && i < b.size(); ++i) r.push_back(double(std::invoke(of, a[i])) / double(std::invoke(of, b[i])));
    return r;
}

template <class T, class Of>
std::vector<double> values(const std::vector<T>& v, Of of) {
    std::vector<double> r;
    for (const T& x : v) r.push_back(double(std::invoke(of, x)));
    return r;
}

double median(std::vector<double> v);  // of at least one value
// "WHAT: min, median, max (N runs)", on a line of its own.
void print_spread(const std::string& what, std::vector<double> v);

// A sheet's PNG image data as the program makes it (outputs::sheet), and the filtered rows
// it holds, inflated.
struct captured_sheet {
    int width, height;
    std::vector<uint8_t> image_data;
    size_t row_size;            // the filter type byte and the RGB bytes
    std::vector<uint8_t> rows;  // height rows of row_size bytes
    std::vector<bool> repeated;  // Up and all zeros: the rows the program's writer adds as repeats
};

// zlib level 6 on a sheet's rows, fed a row at a time into a 32 KiB output buffer: the size
// of its stream.
size_t zlib_level6(const captured_sheet& s);

struct yardstick {
    std::vector<captured_sheet> sheets;  // the five layers', in order

    // F: zlib_level6 on each of the five sheets, once.
    sample run() const;
};

// The five sheets of the default design, the label in font_path. Exits with a message when
// the font cannot be used, which would time the built-in face instead.
yardstick capture_five_sheets();

}  // namespace bench
