// Writes a page to a PNG file, replacing any file of that name only once it is complete.
#pragma once

#include <string>

#include "io/byte_sink.hpp"
#include "raster/page.hpp"

namespace file {

// Returns false with the system's reason in `error` when the file could not be written.
// Throws std::bad_alloc when memory runs out, the temporary file removed on the way out.
// With `image_data`, the sheet's zlib stream goes there too, whole even when the file fails.
bool write_sheet(const std::string& path, const raster::page& page, std::string& error,
                 io::byte_sink* image_data = nullptr);

// "out-0000.png" to "out-0004.png".
std::string sheet_file_name(int layer);

}  // namespace file
