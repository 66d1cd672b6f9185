// The paper a run's sheets are drawn on: one of the listed sizes, by the name lp gives it, or
// any other size, a laser's bed too, named for its size.
#pragma once

#include <string_view>

#include "design/constants.hpp"

namespace design {

struct paper {
    // Lower case as the command line and lp spell a listed paper; "420x297" for another size
    // (in millimetres, as millimetres() writes them). Held in the paper itself, so that
    // papers are constants that need no initialising at run time.
    char name[20];
    fcoords size;  // millimetres; the listed papers portrait
};

bool operator==(const paper& a, const paper& b);  // the same name and size

inline constexpr paper a3 = {"a3", {297, 420}};
inline constexpr paper a4 = {"a4", a4_dimensions};
inline constexpr paper a5 = {"a5", {148, 210}};
inline constexpr paper letter = {"letter", {215.9, 279.4}};
inline constexpr paper legal = {"legal", {215.9, 355.6}};
inline constexpr paper tabloid = {"tabloid", {279.4, 431.8}};

// The listed papers, the smallest first.
inline constexpr paper listed_papers[] = {a5, letter, a4, legal, tabloid, a3};

// The listed paper of that name, in any case; null when none is.
const paper* listed_paper(std::string_view name);

// The paper of that size: the listed one of exactly that size (so that 210 x 297 mm is A4
// itself), or else one named for its size, "420x297". The name holds sides of up to four
// digits before the point, as every paper a run takes has.
paper paper_of_size(fcoords size);

// Whether the sheets carry an inch scale beside the millimetre grid: on any paper but A4.
bool has_inch_scale(const paper& p);

}  // namespace design
