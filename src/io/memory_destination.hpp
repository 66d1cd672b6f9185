// A destination in memory: each committed file's bytes under its name, as a web page offers
// them for download. A file committed again under the same name replaces the first.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "io/destination.hpp"

namespace io {

class memory_destination final : public destination {
public:
    std::map<std::string, std::vector<uint8_t>> files;

    std::unique_ptr<file_writer> create(const std::string& name) override;
};

}  // namespace io
