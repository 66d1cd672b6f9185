#include "backends/cut_operations.hpp"

namespace backends {

namespace {

using design::feature;

struct step_of_feature {
    design::feature feature;
    backends::operation operation;
};

constexpr step_of_feature steps[] = {
    {feature::label, operation::engrave}, {feature::guide_lines, operation::score}, {feature::divider, operation::score},
    {feature::holes, operation::cut},     {feature::outline, operation::cut},
};

}  // namespace

const operation_style& style_of(operation op) {
    static constexpr operation_style styles[] = {
        {"engrave", "ENGRAVE", "#000000", 7},
        {"score", "SCORE", "#0000FF", 5},
        {"cut", "CUT", "#FF0000", 1},
    };
    return styles[int(op)];
}

std::vector<cut_step> cut_order(const std::vector<design::shape>& shapes) {
    std::vector<cut_step> order;
    for (const step_of_feature& step : steps) {
        for (const design::shape& s : shapes) {
            if (s.feature == step.feature) order.push_back({step.operation, &s});
        }
    }
    return order;
}

}  // namespace backends
