/*
 * Gathers each file's bytes in a buffer of that file's own and moves them into the destination's
 * map only at commit, so an uncommitted file leaves the map untouched.
 */
#include "io/memory_destination.hpp"

namespace io {

namespace {

class memory_file final : public file_writer {
public:
    memory_file(memory_destination& to, std::string name) : to_(to), name_(std::move(name)) {}

    bool write(const uint8_t* data, size_t size) override {
        bytes_.insert(bytes_.end(), data, data + size);
        return true;
    }
    status commit() override {
        to_.files[name_] = std::move(bytes_);
        return {};
    }
    const std::string& path() const override { return name_; }

private:
    // Held by reference: the destination must outlive the files it creates.
    memory_destination& to_;
    std::string name_;
    std::vector<uint8_t> bytes_;
};

}  // namespace

std::unique_ptr<file_writer> memory_destination::create(const std::string& name) {
    return std::make_unique<memory_file>(*this, name);
}

}  // namespace io
