/*
 * Runs a Python script over a DXF file through a shell and turns its text output into a `reading`.
 * The command's whole output is collected first, then split into lines, and the first word of each
 * line decides which field it fills. A non-zero status stops this before any parsing, and the
 * output becomes the error text instead.
 */
#include "dxf_check.hpp"

#include <cstdio>
#include <cstdlib>
#include <sstream>

namespace dxf_check {

namespace {

const std::string python = "/usr/bin/python3";

// `status` gets what `pclose` returns, a wait status rather than a plain exit code, or -1 with
// empty output when the pipe cannot be opened; only 0 means success.
std::string output_of(const std::string& command, int& status) {
    std::string out;
    FILE* p = popen(command.c_str(), "r");
    if (!p) return status = -1, out;
    char buf[65536];
    for (size_t n; (n = fread(buf, 1, sizeof buf, p)) > 0;) out.append(buf, n);
    status = pclose(p);
    return out;
}

void parse_line(const std::string& line, reading& r) {
    std::istringstream in(line);
    std::string word;
    in >> word;
    if (word == "audit") {
        in >> r.audit_errors >> r.audit_fixes;
    } else if (word == "error") {
        // Skips the six characters of "error " and keeps the rest whole, where `>>` would stop at
        // the message's first space.
        r.errors.push_back(line.substr(6));
    } else if (word == "version") {
        in >> r.version;
    } else if (word == "header") {
        std::string name, value;
        in >> name >> value;
        r.header[name] = value;
    } else if (word == "linetype") {
        in >> word;
        r.linetypes.push_back(word);
    } else if (word == "layer") {
        std::string name;
        layer l;
        in >> name >> l.colour >> l.linetype;
        r.layers[name] = l;
    } else if (word == "extrusion") {
        in >> word;
        r.out_of_plane.push_back(word);
    } else if (word == "other") {
        in >> word;
        r.entities.push_back({word, "", 0, false, {}});
    } else if (word == "LINE" || word == "CIRCLE" || word == "ARC" || word == "POLYLINE") {
        entity e{word, "", 0, false, {}};
        in >> e.layer >> e.colour;
        if (word == "POLYLINE") {
            // The closed flag stands before the coordinates and must be taken first, or it would
            // become the first of `numbers`.
            int closed = 0;
            in >> closed;
            e.closed = closed == 1;
        }
        // Takes numbers until the line ends or something else turns up, so the count varies with
        // the type.
        for (double v; in >> v;) e.numbers.push_back(v);
        r.entities.push_back(std::move(e));
    } else {
        // Stray output, such as a Python warning, is kept here, so a test that expects no errors
        // fails on it.
        r.errors.push_back("unexpected: " + line);
    }
}

}  // namespace

bool available() { return std::system((python + " -c 'import ezdxf' >/dev/null 2>&1").c_str()) == 0; }

std::optional<reading> read(const std::string& path, double page_height, std::string& error) {
    int status = 0;
    std::ostringstream command;
    // 17 significant digits carry a double through text exactly; the default six would turn
    // 279.4123 into 279.412.
    command.precision(17);
    // `2>&1` merges the script's error output into what is read, so a traceback reaches `error`.
    command << python << " " << SOURCE_DIR << "/tests/dxf_check.py '" << path << "' " << page_height << " 2>&1";
    std::string out = output_of(command.str(), status);
    if (status != 0) return error = out, std::nullopt;
    reading r;
    std::istringstream lines(out);
    for (std::string line; std::getline(lines, line);) parse_line(line, r);
    return r;
}

}  // namespace dxf_check
