/*
 * Feeds a sink from either order through one loop. Each overload supplies a function from position
 * to step, and the loop brackets runs of equal groups with begin and end calls and sends each
 * shape to stroke or fill.
 */
#include "backends/walk.hpp"

#include <optional>

namespace backends {

namespace {

// One shape of the walk: its group, the shape as it is drawn, and its index in the drawing.
struct step {
    int group;
    const design::shape& shape;
    size_t index;
};

template <class step_at>
void walk_steps(const drawing& d, size_t count, step_at at, drawing_sink& sink) {
    // Empty until the first step, so it differs from any group and the first one always opens.
    // Groups 0, 0, 1, 0 give three begin and end pairs, not two.
    std::optional<int> group;
    for (size_t i = 0; i < count; ++i) {
        const step s = at(i);
        if (s.group != group) {
            if (group) sink.end_group(*group);
            sink.begin_group(s.group);
            group = s.group;
        }
        // A label for which label_at gives null is skipped, though its group has been opened.
        if (!std::holds_alternative<design::label>(s.shape.geometry)) {
            sink.stroke(s.shape);
        } else if (const text::sheet_label* l = d.label_at(s.index)) {
            sink.fill(*l);
        }
    }
    // The loop ends a group only when another follows, so the last is ended here; with no steps
    // the sink gets no calls.
    if (group) sink.end_group(*group);
}

}  // namespace

void walk(const drawing& d, drawing_sink& sink) {
    walk_steps(d, d.shapes.size(), [&d](size_t i) { return step{int(d.shapes[i].feature), d.shapes[i], i}; }, sink);
}

void walk(const drawing& d, const std::vector<cut_step>& steps, drawing_sink& sink) {
    walk_steps(d, steps.size(), [&steps](size_t i) { return step{int(steps[i].operation), steps[i].shape, steps[i].index}; }, sink);
}

}  // namespace backends
