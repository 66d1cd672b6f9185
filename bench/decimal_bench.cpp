// Times numbers::append_shortest against std::to_chars, where the standard library has it
// for doubles, and against finding the shortest digits with printf: "%.15g", "%.16g", then
// "%.17g", each read back with strtod until one gives the value. Two sets of values: drawing
// coordinates, which need 15 to 17 digits, and millimetres to four decimals. The contenders
// take turns, a round each, and each one's median round is printed against append_shortest's,
// so that the figures compare across machines and loads.
//
//   decimal-bench [ROUNDS]
//
// Built natively with -DSTENCIL_BENCHMARKS=ON, and for WebAssembly with em++ (see the
// README), whose library has no floating-point to_chars.
#include <algorithm>
#include <charconv>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "numbers/decimal.hpp"

namespace {

using clock_type = std::chrono::steady_clock;

struct contender {
    const char* name;
    std::function<void(std::string&, double)> append;
    std::vector<double> seconds;
};

void printf_shortest(std::string& text, double v) {
    char buf[32];
    for (int digits = 15;; ++digits) {
        const int length = std::snprintf(buf, sizeof buf, "%.*g", digits, v);
        if (digits == 17 || std::strtod(buf, nullptr) == v) {
            text.append(buf, size_t(length));
            return;
        }
    }
}

double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

void run(const char* what, const std::vector<double>& values, int rounds) {
    std::vector<contender> contenders = {{"append_shortest", numbers::append_shortest, {}}};
#if defined(__cpp_lib_to_chars)
    contenders.push_back({"std::to_chars", [](std::string& text, double v) {
                              char buf[32];
                              text.append(buf, std::to_chars(buf, buf + sizeof buf, v).ptr);
                          }, {}});
#endif
    contenders.push_back({"printf and strtod", printf_shortest, {}});
    std::string text;
    volatile size_t written = 0;  // so that no round's work can be left out
    for (int round = 0; round < rounds; ++round) {
        for (contender& c : contenders) {
            const auto start = clock_type::now();
            for (double v : values) {
                text.clear();
                c.append(text, v);
                written = written + text.size();
            }
            c.seconds.push_back(std::chrono::duration<double>(clock_type::now() - start).count());
        }
    }
    const double base = median(contenders[0].seconds);
    std::printf("%s (%zu values, %d rounds): append_shortest %.1f ns a value\n", what, values.size(), rounds,
                base / double(values.size()) * 1e9);
    for (size_t i = 1; i < contenders.size(); ++i) {
        std::printf("  %s / append_shortest: %.2f\n", contenders[i].name, median(contenders[i].seconds) / base);
    }
}

}  // namespace

int main(int argc, char** argv) {
    const int rounds = argc > 1 ? std::atoi(argv[1]) : 11;
    if (rounds < 1) {
        std::fprintf(stderr, "usage: decimal-bench [ROUNDS]\n");
        return 2;
    }
    std::mt19937_64 random(20240611);
    std::uniform_real_distribution<double> page(0, 300);
    std::uniform_int_distribution<int> units(0, 3'000'000);
    std::vector<double> coordinates(100'000), four_decimals(100'000);
    for (double& v : coordinates) v = 10 + page(random);
    for (double& v : four_decimals) v = units(random) / 1e4;
    run("drawing coordinates", coordinates, rounds);
    run("millimetres to four decimals", four_decimals, rounds);
}
