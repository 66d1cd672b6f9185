#include "outputs/made_for.hpp"

namespace outputs {

std::string made_for(const design::parameters& p, recording r) {
    switch (r) {
        case recording::always: return design::describe(p);
        case recording::always_with_kerf: return design::describe_with_kerf(p);
        case recording::when_not_as_designed: return design::drawn_as_designed(p) ? "" : design::describe(p);
        case recording::when_kerfed: return p.kerf == 0 ? "" : design::describe_with_kerf(p);
    }
    return "";
}

}  // namespace outputs
