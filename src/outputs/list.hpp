// The run's outputs, in one list built from the selection: the clash check reads their
// files from it, and the run hands every sheet to each. A new format is one class and one
// line in outputs_for().
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "design/parameters.hpp"
#include "io/destination.hpp"
#include "outputs/output.hpp"
#include "outputs/selection.hpp"

namespace outputs {

// The outputs of `s` for sheets made with `p`, writing into `d`; `producer` names the
// program in the files that record it ("stencil-sheets 1.0.0").
std::vector<std::unique_ptr<output>> outputs_for(const selection& s, const design::parameters& p, io::destination& d,
                                                 const std::string& producer);

}  // namespace outputs
