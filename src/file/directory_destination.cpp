#include "file/directory_destination.hpp"

#include "file/atomic_file.hpp"

namespace file {

std::unique_ptr<io::file_writer> directory_destination::create(const std::string& name) {
    return std::make_unique<atomic_file>(path_of(name));
}

std::string directory_destination::path_of(const std::string& name) const {
    if (!dir_ || name == "-" || (!name.empty() && name[0] == '/')) return name;
    return dir_->ends_with('/') ? *dir_ + name : *dir_ + "/" + name;
}

}  // namespace file
