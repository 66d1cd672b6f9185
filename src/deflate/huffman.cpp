#include "deflate/huffman.hpp"

#include <algorithm>
#include <array>

namespace flate::huffman {

namespace {

// Depths of the Huffman tree over `n` leaves of ascending weights, into depth_count (indexed
// by depth): the two-queue construction, where merged nodes come out in ascending order too.
void tree_depths(const uint64_t* weight, int n, std::array<int, max_symbols + 1>& depth_count) {
    std::array<uint64_t, max_symbols> node_weight;
    std::array<int, max_symbols> leaf_parent, node_parent, node_depth;
    int leaf = 0, node = 0;
    // Takes the lightest of the next leaf and the next merged node; a leaf on a tie, which
    // keeps the tree shallow. Returns the leaf's index, or ~index for a node.
    auto lightest = [&](int nodes) {
        if (leaf < n && (node == nodes || weight[leaf] <= node_weight[size_t(node)])) return leaf++;
        return ~node++;
    };
    for (int merged = 0; merged < n - 1; ++merged) {
        uint64_t sum = 0;
        for (int k = 0; k < 2; ++k) {
            int child = lightest(merged);
            if (child >= 0) {
                sum += weight[child], leaf_parent[size_t(child)] = merged;
            } else {
                sum += node_weight[size_t(~child)], node_parent[size_t(~child)] = merged;
            }
        }
        node_weight[size_t(merged)] = sum;
    }
    node_depth[size_t(n - 2)] = 0;  // the root, merged last
    for (int i = n - 3; i >= 0; --i) node_depth[size_t(i)] = node_depth[size_t(node_parent[size_t(i)])] + 1;
    for (int i = 0; i < n; ++i) ++depth_count[size_t(node_depth[size_t(leaf_parent[size_t(i)])] + 1)];
}

// Moves every leaf deeper than max_length up to it, then restores the Kraft sum by moving
// leaves from the deepest level to just below the deepest shorter one (Annex K.3 of JPEG).
void limit_depths(std::array<int, max_symbols + 1>& count, int max_length) {
    for (int d = max_length + 1; d <= max_symbols; ++d) count[size_t(max_length)] += count[size_t(d)], count[size_t(d)] = 0;
    uint64_t kraft = 0;  // in units of 2^-max_length
    for (int d = 1; d <= max_length; ++d) kraft += uint64_t(count[size_t(d)]) << (max_length - d);
    for (; kraft > uint64_t(1) << max_length; --kraft) {
        --count[size_t(max_length)];
        int d = max_length - 1;
        while (count[size_t(d)] == 0) --d;
        --count[size_t(d)];
        count[size_t(d + 1)] += 2;
    }
}

// The low `len` bits of code in reverse order: its 16 bits swapped by bytes, nibbles,
// pairs and bits, then shifted down.
uint16_t reversed(uint16_t code, int len) {
    uint32_t r = code;
    r = (r >> 8 | r << 8) & 0xffff;
    r = (r >> 4 & 0x0f0f) | (r & 0x0f0f) << 4;
    r = (r >> 2 & 0x3333) | (r & 0x3333) << 2;
    r = (r >> 1 & 0x5555) | (r & 0x5555) << 1;
    return uint16_t(r >> (16 - len));
}

}  // namespace

void code_lengths(std::span<const uint32_t> freq, int max_length, std::span<uint8_t> lengths) {
    std::fill(lengths.begin(), lengths.end(), 0);
    // Symbols by count, equal counts by symbol: each as one key, count above symbol, which
    // sorts without a buffer or a look-up per comparison.
    std::array<uint64_t, max_symbols> key;
    int n = 0;
    for (size_t s = 0; s < freq.size(); ++s) {
        if (freq[s] > 0) key[size_t(n++)] = uint64_t(freq[s]) << 16 | s;
    }
    if (n == 0) key[size_t(n++)] = 0;
    if (n == 1) key[size_t(n++)] = (key[0] & 0xffff) == 0 ? 1 : 0;
    std::sort(key.begin(), key.begin() + n);
    std::array<uint16_t, max_symbols> order;
    std::array<uint64_t, max_symbols> weight;
    for (int i = 0; i < n; ++i) order[size_t(i)] = uint16_t(key[size_t(i)] & 0xffff), weight[size_t(i)] = key[size_t(i)] >> 16;
    std::array<int, max_symbols + 1> count{};
    tree_depths(weight.data(), n, count);
    limit_depths(count, max_length);
    // The rarest symbols take the longest codes.
    int i = 0;
    for (int d = max_length; d >= 1; --d) {
        for (int k = 0; k < count[size_t(d)]; ++k) lengths[order[size_t(i++)]] = uint8_t(d);
    }
}

void canonical_codes(std::span<const uint8_t> lengths, std::span<uint16_t> codes) {
    std::array<uint16_t, 16> count{}, next{};
    for (uint8_t len : lengths) ++count[len];
    count[0] = 0;
    for (int len = 1; len < 16; ++len) next[size_t(len)] = uint16_t((next[size_t(len - 1)] + count[size_t(len - 1)]) << 1);
    for (size_t s = 0; s < lengths.size(); ++s) {
        int len = lengths[s];
        if (len == 0) continue;
        codes[s] = reversed(next[size_t(len)]++, len);
    }
}

}  // namespace flate::huffman
