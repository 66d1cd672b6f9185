// Bits as deflate packs them: least significant first, into whole bytes for a sink.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "io/byte_sink.hpp"

namespace flate {

class bit_run;

// Bits gathered, then handed to the sink some 16 KiB at a time. Once the sink refuses bytes
// nothing more is offered to it.
class bit_writer {
public:
    explicit bit_writer(io::byte_sink& out) : out_(out), buffer_(buffer_size + 8) {}

    // count <= 32; bits has no bits set above count.
    void put(uint32_t bits, int count);
    // Pads with zero bits to a byte boundary.
    void align() { put(0, (8 - count_ % 8) % 8); }
    // Whole bytes, after align(): a stored block's contents.
    void put_bytes(const uint8_t* p, size_t n) {
        flush();
        if (!failed_ && n > 0 && !out_.write(p, n)) failed_ = true;
    }
    // Hands every whole byte to the sink; after align(), that is every bit.
    void flush() {
        for (; count_ >= 8; count_ -= 8, bits_ >>= 8) buffer_[used_++] = uint8_t(bits_);
        if (!failed_ && used_ > 0 && !out_.write(buffer_.data(), used_)) failed_ = true;
        used_ = 0;
    }
    bool failed() const { return failed_; }

private:
    friend class bit_run;
    static constexpr size_t buffer_size = 16384;
    io::byte_sink& out_;
    std::vector<uint8_t> buffer_;
    size_t used_ = 0;
    uint64_t bits_ = 0;
    int count_ = 0;
    bool failed_ = false;
};

// A writer's puts with its state in the caller's locals, given back at the end: the stores
// into the byte buffer could alias the writer's members and make the compiler reload them
// at every put. Nothing else may use the writer while a run lasts.
class bit_run {
public:
    explicit bit_run(bit_writer& w) : w_(w), buffer_(w.buffer_.data()), used_(w.used_), bits_(w.bits_), count_(w.count_) {}
    ~bit_run() { give_back(); }
    bit_run(const bit_run&) = delete;
    bit_run& operator=(const bit_run&) = delete;

    // As bit_writer::put.
    void put(uint32_t bits, int count) {
        bits_ |= uint64_t(bits) << count_;
        count_ += count;
        if (count_ >= 32) {
            uint8_t* p = buffer_ + used_;
            p[0] = uint8_t(bits_), p[1] = uint8_t(bits_ >> 8), p[2] = uint8_t(bits_ >> 16), p[3] = uint8_t(bits_ >> 24);
            used_ += 4, bits_ >>= 32, count_ -= 32;
            if (used_ >= bit_writer::buffer_size) give_back(), w_.flush(), used_ = 0, bits_ = w_.bits_, count_ = w_.count_;
        }
    }

private:
    void give_back() { w_.used_ = used_, w_.bits_ = bits_, w_.count_ = count_; }

    bit_writer& w_;
    uint8_t* buffer_;
    size_t used_;
    uint64_t bits_;
    int count_;
};

inline void bit_writer::put(uint32_t bits, int count) { bit_run(*this).put(bits, count); }

// Bits kept to be written again and again: a repeated row's code.
class bit_string {
public:
    void put(uint32_t bits, int count) {
        bits_ |= uint64_t(bits) << count_;
        count_ += count;
        size_ += uint64_t(count);
        if (count_ >= 32) words_.push_back(uint32_t(bits_)), bits_ >>= 32, count_ -= 32;
    }
    void write_to(bit_writer& out) const {
        for (uint32_t w : words_) out.put(w, 32);
        out.put(uint32_t(bits_), count_);
    }
    uint64_t size() const { return size_; }

private:
    std::vector<uint32_t> words_;
    uint64_t bits_ = 0;
    int count_ = 0;
    uint64_t size_ = 0;
};

}  // namespace flate
