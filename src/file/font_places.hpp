// Where the label font is looked for, and the file of them the run reads.
#pragma once

#include <string>
#include <vector>

namespace file {

// The places, in this order: the file --font names, alone (`named`); else `path` (the
// default, relative to the working directory), then the copy installed beside the running
// executable (which finds it wherever the installation was put or moved), then the
// configured data directory.
std::vector<std::string> font_places(const std::string& path, bool named);

// The first place that holds a file, else the first place.
std::string font_path(const std::vector<std::string>& places);

}  // namespace file
