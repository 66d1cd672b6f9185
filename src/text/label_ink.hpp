// A label's glyphs weighed by their ink: filled by the non-zero rule at the label's em, as
// every output fills them, on rows samples_per_em to the em. A font whose outlines pass every
// check of their points can still print a wrong label: glyphs of no area (a contour and its
// reverse, points in a line or on one spot, a glyph scaled to nothing), digits drawn alike
// under distinct glyphs, glyphs piled on each other by their advances or kerning.
#pragma once

#include <string>

#include "design/shapes.hpp"
#include "io/status.hpp"
#include "text/truetype_face.hpp"

namespace text {

// What the ink of a label shows, each figure the worst of its kind, with the characters it
// comes from (none when there was nothing to weigh).
struct label_ink {
    // The least ink of a character of the label but the space, of the em squared.
    double least_ink = HUGE_VAL;
    std::string faintest;
    // The least difference between two of the characters that must differ (the digits of
    // every label and of this one, and the letters of "Layer"). Each glyph's ink is
    // sampled shape_samples x shape_samples over shape_reach standard deviations either side
    // of its mean, so that a glyph moved or scaled has the same shape; the difference is the
    // samples either covers that the other does not come within a sample of, of the larger's
    // samples.
    double least_difference = HUGE_VAL;
    std::string most_alike;
    // The most ink two glyphs of the label put on one spot, of the lesser one's ink.
    double most_overlap = 0;
    std::string most_overlapping;
};

// How finely ink is weighed, and how its shape is framed.
inline constexpr double samples_per_em = 60;
inline constexpr int shape_samples = 64;
inline constexpr double shape_reach = 2.5;  // standard deviations

// The bounds: below least_ink a character has almost no ink, below least_difference two are
// drawn alike, above most_overlap two glyphs run together. Real label fonts stand well clear:
// their faintest character, the period, has 0.0033 em^2 of ink (DejaVu Sans ExtraLight) to
// 0.037 (the label font), their two most alike differ in 0.084 of their shapes (the label
// font's '0' and 'e') and more, and their glyphs never touch; glyphs moved or scaled copies of
// each other differ in 0.001 at most.
inline constexpr double least_ink = 0.001, least_difference = 0.02, most_overlap = 0.1;

// The ink of label `l` in `face`, at the label's em and origin, for a label whose every glyph
// loads (as the checks of its outlines make sure).
label_ink ink_of(const truetype_face& face, const design::label& l);

// Fine, or why the face's ink cannot label `l`: a character with almost no ink, two that
// must differ drawn alike, or two glyphs that run together. Also a failure of the font's file
// while the characters to compare are read.
io::status check_ink(const truetype_face& face, const design::label& l);

}  // namespace text
