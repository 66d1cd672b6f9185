#include "outputs/run.hpp"

#include <algorithm>

#include "design/dimensions.hpp"
#include "outputs/work_ahead.hpp"

namespace outputs {

namespace {

// The layers of a run for `p`: every layer of the design.
std::vector<int> layers_for(const design::parameters&) {
    std::vector<int> layers;
    for (int layer = 0; layer < design::layer_count; ++layer) layers.push_back(layer);
    return layers;
}

bool named(const output& out, const std::vector<std::string>& names) {
    for (const file_name& f : out.files()) {
        if (std::find(names.begin(), names.end(), f.name) != names.end()) return true;
    }
    return false;
}

}  // namespace

run::run(const selection& s, const design::parameters& p, io::destination& d, const std::string& producer)
    : parameters_(p), layers_(layers_for(p)), outputs_(outputs_for(s, {parameters_, d, producer, int(layers_.size())})) {}

std::vector<file_name> run::files() const {
    std::vector<file_name> files;
    for (const auto& out : outputs_) {
        for (file_name& f : out->files()) files.push_back(std::move(f));
    }
    return files;
}

void run::only(const std::vector<std::string>& names) {
    std::erase_if(outputs_, [&names](const std::unique_ptr<output>& out) { return !named(*out, names); });
    std::vector<bool> needed(layers_.size());
    for (const file_name& f : files()) {
        const bool asked = std::find(names.begin(), names.end(), f.name) != names.end();
        for (size_t i = 0; i < layers_.size(); ++i) needed[i] = needed[i] || (asked && (f.layer < 0 || f.layer == layers_[i]));
    }
    std::vector<int> kept;
    for (size_t i = 0; i < layers_.size(); ++i) {
        if (needed[i]) kept.push_back(layers_[i]);
    }
    layers_ = std::move(kept);
}

bool run::make(const std::string& font_path, run_events& events, int jobs) {
    bool all_written = true;
    const auto told = [&](const io::status& s) {
        if (!s.ok()) events.failed(s), all_written = false;
    };
    // Each sheet with every output's share of it, kept where it was made until it is written;
    // the list outlives the threads that fill it.
    struct made_sheet {
        outputs::sheet sheet;
        std::vector<made_share> shares;
    };
    std::vector<std::unique_ptr<made_sheet>> made(layers_.size());
    work_ahead ahead(layers_.size(), jobs, [&](size_t i) {
        auto m = std::unique_ptr<made_sheet>(new made_sheet{sheet(layers_[i], parameters_, font_path), {}});
        for (const auto& out : outputs_) m->shares.push_back(out->make(m->sheet));
        made[i] = std::move(m);
    });
    for (size_t i = 0; i < layers_.size(); ++i) {
        ahead.wait(i);
        for (made_share& write : made[i]->shares) told(write());
        events.made(made[i]->sheet, int(i) + 1, int(layers_.size()));
        made[i].reset();
    }
    events.sheets_made();
    for (const auto& out : outputs_) told(out->finish());
    return all_written;
}

}  // namespace outputs
