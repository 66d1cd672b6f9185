#include "outputs/list.hpp"

#include "outputs/pdf_documents.hpp"
#include "outputs/sheet_files.hpp"

namespace outputs {

std::vector<std::unique_ptr<output>> outputs_for(const selection& s, const design::parameters& p, io::destination& d,
                                                 const std::string& producer) {
    std::vector<std::unique_ptr<output>> list;
    if (s.sheets) list.push_back(std::make_unique<png_sheets>(d));
    if (s.svg) list.push_back(std::make_unique<svg_drawings>(d));
    if (s.cut) list.push_back(std::make_unique<cut_svgs>(d));
    if (s.cut) list.push_back(std::make_unique<dxf_files>(d));
    if (s.pdf) list.push_back(std::make_unique<vector_pdf>(d, *s.pdf, p, producer));
    if (s.image_pdf) list.push_back(std::make_unique<image_pdf>(d, *s.image_pdf, p, producer));
    return list;
}

}  // namespace outputs
