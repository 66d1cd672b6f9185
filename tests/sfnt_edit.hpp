// Takes TrueType files apart into their tables and puts them back together, for making
// edited and damaged fonts and font collections in the tests.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace sfnt_edit {

using bytes = std::vector<uint8_t>;

struct font {
    uint32_t version = 0;
    std::map<std::string, bytes> tables;  // by tag
};

font parse(const bytes& file);
bytes build(const font& f);
// A TrueType collection ('ttcf' version 1) of the fonts, in order.
bytes collection(const std::vector<font>& fonts);

void put_u16(bytes& b, size_t at, uint16_t v);
uint16_t get_u16(const bytes& b, size_t at);

}  // namespace sfnt_edit
