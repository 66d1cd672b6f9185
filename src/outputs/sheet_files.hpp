// The outputs of one file per sheet, "out-000N" and a suffix: the PNG sheets, the SVG
// drawings, the cut SVG files and the DXF files.
#pragma once

#include <string>
#include <vector>

#include "io/destination.hpp"
#include "outputs/output.hpp"

namespace outputs {

// "out-0000.png" to "out-0004.png" for the suffix ".png".
std::string sheet_file_name(int layer, const std::string& suffix);

class sheet_files : public output {
public:
    sheet_files(io::destination& d, std::string suffix, std::string kind)
        : destination_(d), suffix_(std::move(suffix)), kind_(std::move(kind)) {}

    std::vector<file_name> files() const override;
    io::status add(const sheet& s) override;
    io::status finish() override { return {}; }

protected:
    // The sheet's file into `out`: fine, or the first failure.
    virtual io::status write(const sheet& s, io::byte_sink& out) const = 0;

private:
    io::destination& destination_;
    std::string suffix_, kind_;
};

// The sheet as a PNG file at design::scale pixels per millimetre.
class png_sheets final : public sheet_files {
public:
    explicit png_sheets(io::destination& d) : sheet_files(d, ".png", "the sheet") {}

private:
    io::status write(const sheet& s, io::byte_sink& out) const override;
};

// The sheet as an SVG drawing for vector editors (backends/svg_sheet.hpp).
class svg_drawings final : public sheet_files {
public:
    explicit svg_drawings(io::destination& d) : sheet_files(d, ".svg", "the SVG drawing") {}

private:
    io::status write(const sheet& s, io::byte_sink& out) const override;
};

// The sheet's cut file as SVG for laser and cutting-plotter software (backends/cut_svg.hpp).
class cut_svgs final : public sheet_files {
public:
    explicit cut_svgs(io::destination& d) : sheet_files(d, ".cut.svg", "the cut SVG") {}

private:
    io::status write(const sheet& s, io::byte_sink& out) const override;
};

// The sheet's cut file as DXF (backends/dxf_sheet.hpp).
class dxf_files final : public sheet_files {
public:
    explicit dxf_files(io::destination& d) : sheet_files(d, ".dxf", "the DXF") {}

private:
    io::status write(const sheet& s, io::byte_sink& out) const override;
};

}  // namespace outputs
