// An independent reading of DXF files for the tests: ezdxf (tests/dxf_check.py) reads the
// file, audits it and gives its entities back in page coordinates.
#pragma once

#include <map>
#include <optional>
#include <string>
#include <vector>

namespace dxf_check {

// Whether ezdxf can be imported by the system's Python (Debian: python3-ezdxf).
bool available();

struct entity {
    std::string type;  // LINE, CIRCLE, ARC, POLYLINE, or the type of anything else
    std::string layer;
    int colour = 0;
    bool closed = false;          // a POLYLINE's flag
    std::vector<double> numbers;  // as dxf_check.py prints them, in page millimetres and radians
};

struct layer {
    int colour;
    std::string linetype;
};

struct reading {
    int audit_errors = -1, audit_fixes = -1;
    std::vector<std::string> errors;  // ezdxf's messages, and lines this reader did not expect
    std::string version;
    std::map<std::string, std::string> header;
    std::vector<std::string> linetypes;
    std::map<std::string, dxf_check::layer> layers;
    std::vector<entity> entities;  // model space, in file order
    std::vector<std::string> out_of_plane;
};

// The file read on a page `page_height` mm tall; nothing, with ezdxf's output in `error`,
// when ezdxf could not read it.
std::optional<reading> read(const std::string& path, double page_height, std::string& error);

}  // namespace dxf_check
