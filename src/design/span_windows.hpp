// Where the holes of one span fit as a value moves, the others as they are. A span of length
// s at pitch P has n = round(s / P) intervals (at least one: s is at least P / 2), and its
// holes fit while every interval is more than `apart`: s / n when spread; the pitch and the
// remainder s - (n - 1) P when fitted exactly. Along s, and along P, n steps at known points
// and between two of them the values that fit are one interval, so the values that fit form
// windows, found segment by segment.
#pragma once

#include "design/parameters.hpp"
#include "design/ranges.hpp"

namespace design {

class span_windows {
public:
    // Along a value x that sets the span's length to a x + b (a not 0), at pitch `pitch`.
    static span_windows along_length(double a, double b, double pitch, pitch_fit fit, double apart);
    // Along the pitch, the span `length` long.
    static span_windows along_pitch(double length, pitch_fit fit, double apart);

    // The window that holds x or the first above it, within `within`; empty when none is.
    range next(double x, range within) const;
    // The window that holds x or the last below it, within `within`; empty when none is.
    range previous(double x, range within) const;

private:
    // Segment i along x: where n is one count, and the values in it that fit.
    struct segment {
        range whole, fitting;
        bool joins_below, joins_above;  // fitting reaches the segment's end, its values fitting
    };

    span_windows(bool by_pitch, double a, double b, double pitch, double length, pitch_fit fit, double apart)
        : by_pitch(by_pitch), a(a), b(b), pitch(pitch), length(length), fit(fit), apart(apart) {}

    segment at(long i) const;
    long index_of(double x) const;
    range window_of(long i, range within) const;

    bool by_pitch;
    double a, b, pitch, length;  // length for by_pitch, a and b and pitch otherwise
    pitch_fit fit;
    double apart;
};

}  // namespace design
