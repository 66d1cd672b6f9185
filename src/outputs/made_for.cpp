#include "outputs/made_for.hpp"

namespace outputs {

std::string made_for(const design::parameters& p, recording r) {
    if (r == recording::when_not_default && p == design::parameters{}) return "";
    return design::describe(p);
}

}  // namespace outputs
