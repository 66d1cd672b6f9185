// Writes a page to a PNG file, replacing any file of that name only once it is complete.
#pragma once

#include <string>

#include "canvas/page.hpp"

namespace file {

// Returns false with the system's reason in `error` when the file could not be written.
// Throws std::bad_alloc when memory runs out, the temporary file removed on the way out.
bool write_sheet(const std::string& path, const canvas::page& page, std::string& error);

}  // namespace file
