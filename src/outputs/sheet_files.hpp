// The outputs of one file per sheet, "out-000N" and their format's suffix: the PNG sheets,
// the SVG drawings, the cut SVG files and the DXF files.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "outputs/formats.hpp"

namespace outputs {

class sheet_files : public output {
public:
    sheet_files(const format& f, const run_values& v) : format_(f), destination_(v.destination), layers_(v.layers) {}

    std::vector<file_name> files() const override;
    made_share make(const sheet& s) override;
    io::status finish() override { return {}; }

protected:
    // The sheet's file made: what writes it into `out`, fine or the first failure.
    using made_file = std::function<io::status(io::byte_sink& out)>;
    virtual made_file make_file(const sheet& s) const = 0;

private:
    const format& format_;
    io::destination& destination_;
    int layers_;
};

// The sheet as a PNG file at design::scale pixels per millimetre.
class png_sheets final : public sheet_files {
public:
    using sheet_files::sheet_files;

private:
    made_file make_file(const sheet& s) const override;
};

// The sheet as an SVG drawing for vector editors (backends/svg_sheet.hpp).
class svg_drawings final : public sheet_files {
public:
    using sheet_files::sheet_files;

private:
    made_file make_file(const sheet& s) const override;
};

// The sheet's cut file as SVG for laser and cutting-plotter software (backends/cut_svg.hpp).
class cut_svgs final : public sheet_files {
public:
    using sheet_files::sheet_files;

private:
    made_file make_file(const sheet& s) const override;
};

// The sheet's cut file as DXF (backends/dxf_sheet.hpp).
class dxf_files final : public sheet_files {
public:
    using sheet_files::sheet_files;

private:
    made_file make_file(const sheet& s) const override;
};

}  // namespace outputs
