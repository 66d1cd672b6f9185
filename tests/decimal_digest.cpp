// Prints a digest of the bytes each rule of the number writer writes for each set of the
// unit test's values (300,000 random bit patterns), a line for each, so that two builds can
// be compared: tools/decimal_wasm_check.sh compares the WebAssembly build with the native
// one. With --reference it prints instead the digests of std::to_chars's bytes for the rules
// that to_chars defines, which needs a standard library that has it for doubles.
//
//   decimal-digest [--reference]
#include <charconv>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>

#include "decimal_values.hpp"
#include "numbers/decimal.hpp"

namespace {

using writer = void (*)(std::string&, double);

struct rule {
    const char* name;
    writer write;
    writer reference;
};

void fixed_4(std::string& text, double v) { numbers::append_fixed(text, v, 4); }
void fixed_10(std::string& text, double v) { numbers::append_fixed(text, v, 10); }

#if defined(__cpp_lib_to_chars)
void to_chars_shortest(std::string& text, double v) {
    char buf[32];
    text.append(buf, std::to_chars(buf, buf + sizeof buf, v).ptr);
}
void to_chars_fixed(std::string& text, double v) {
    char buf[400];
    text.append(buf, std::to_chars(buf, buf + sizeof buf, v, std::chars_format::fixed).ptr);
}
template <int decimals>
void to_chars_decimals(std::string& text, double v) {
    char buf[400];
    text.append(buf, std::to_chars(buf, buf + sizeof buf, v, std::chars_format::fixed, decimals).ptr);
}
constexpr bool has_reference = true;
#else
constexpr writer to_chars_shortest = nullptr, to_chars_fixed = nullptr;
template <int>
constexpr writer to_chars_decimals = nullptr;
constexpr bool has_reference = false;
#endif

// 64-bit FNV-1a.
uint64_t digest(const std::string& text, uint64_t h) {
    for (unsigned char c : text) h = (h ^ c) * 0x100000001b3;
    return h;
}

}  // namespace

int main(int argc, char** argv) {
    const bool reference = argc == 2 && std::strcmp(argv[1], "--reference") == 0;
    if (argc > 2 || (argc == 2 && !reference)) {
        std::fprintf(stderr, "usage: decimal-digest [--reference]\n");
        return 2;
    }
    if (reference && !has_reference) {
        std::fprintf(stderr, "decimal-digest: this standard library has no std::to_chars for doubles\n");
        return 1;
    }
    // The millimetres' rule is the writer's own: its reference is the native build.
    const rule rules[] = {{"shortest", numbers::append_shortest, to_chars_shortest},
                          {"shortest fixed", numbers::append_shortest_fixed, to_chars_fixed},
                          {"fixed 4", fixed_4, to_chars_decimals<4>},
                          {"fixed 10", fixed_10, to_chars_decimals<10>},
                          {"millimetres", numbers::append_millimetres, numbers::append_millimetres}};
    for (const decimal_values::value_set& set : decimal_values::all_sets(300'000)) {
        for (const rule& r : rules) {
            uint64_t h = 0xcbf29ce484222325;
            std::string text;
            for (double v : set.values) {
                text.clear();
                (reference ? r.reference : r.write)(text, v);
                text += '\n';
                h = digest(text, h);
            }
            std::printf("%s, %s: %zu values, %016llx\n", set.name.c_str(), r.name, set.values.size(),
                        static_cast<unsigned long long>(h));
        }
    }
}
