#include "design/span_windows.hpp"

#include <algorithm>
#include <cmath>

namespace design {

span_windows span_windows::along_length(double a, double b, double pitch, pitch_fit fit, double apart) {
    return {false, a, b, pitch, 0, fit, apart};
}

span_windows span_windows::along_pitch(double length, pitch_fit fit, double apart) {
    return {true, 0, 0, 0, length, fit, apart};
}

// Along the length, n grows with x when a is above 0 and segment i is n's; otherwise, and
// along the pitch, segment i is -n's.
long span_windows::index_of(double x) const {
    const long n = by_pitch ? std::lround(length / x) : std::lround((a * x + b) / pitch);
    return !by_pitch && a > 0 ? n : -n;
}

span_windows::segment span_windows::at(long i) const {
    const double n = double(std::abs(i));
    const bool exact = fit == pitch_fit::exact;
    if (by_pitch) {
        // round(length / P) = n for P from length / (n + 1/2), less, up to length / (n - 1/2).
        const range whole{length / (n + 0.5), length / (n - 0.5)};
        if (!exact || n == 1) {
            const bool holds = length / n > apart;
            return {whole, holds ? whole : range{}, holds, holds};
        }
        // Every interval but the remainder is the pitch: above `apart`, and so is the remainder
        // while the pitch stays below (length - apart) / (n - 1).
        const double most = (length - apart) / (n - 1);
        const range fitting{std::max(whole.from, apart), std::min(whole.to, most)};
        const bool holds = fitting.from < fitting.to;
        return {whole, holds ? fitting : range{}, holds && apart < whole.from, holds && most > whole.to};
    }
    // round(s / pitch) = n for s from (n - 1/2) pitch up to (n + 1/2) pitch, less; the holes fit
    // above `least`, where the spread's interval s / n or the exact fit's remainder is `apart`.
    const double low = (n - 0.5) * pitch, high = (n + 0.5) * pitch;
    const double least = exact ? (n - 1) * pitch + apart : n * apart;
    const bool holds = least < high && (!exact || n == 1 || pitch > apart);
    auto to_x = [this](double s) { return (s - b) / a; };
    range whole{to_x(low), to_x(high)}, fitting{to_x(std::max(low, least)), to_x(high)};
    bool joins_low = holds && least < low, joins_high = holds;
    if (a < 0) std::swap(whole.from, whole.to), std::swap(fitting.from, fitting.to), std::swap(joins_low, joins_high);
    return {whole, holds ? fitting : range{}, joins_low, joins_high};
}

range span_windows::window_of(long i, range within) const {
    const bool upwards_only = !by_pitch && a > 0;  // segments from 1 up; otherwise from -1 down
    auto valid = [upwards_only](long j) { return upwards_only ? j >= 1 : j <= -1; };
    range window = at(i).fitting;
    for (long j = i; window.from > within.from && valid(j - 1) && at(j).joins_below; --j) {
        const segment below = at(j - 1);
        if (!below.joins_above) break;
        window.from = below.fitting.from;
    }
    for (long j = i; window.to < within.to && valid(j + 1) && at(j).joins_above; ++j) {
        const segment above = at(j + 1);
        if (!above.joins_below) break;
        window.to = above.fitting.to;
    }
    return window;
}

range span_windows::next(double x, range within) const {
    const bool upwards_only = !by_pitch && a > 0;
    for (long i = upwards_only ? std::max(1L, index_of(x) - 1) : std::min(-1L, index_of(x) - 1); upwards_only || i <= -1; ++i) {
        const segment s = at(i);
        if (s.whole.from > within.to) break;
        if (!s.fitting.empty() && s.fitting.to >= std::max(x, within.from)) return window_of(i, within);
    }
    return {};
}

range span_windows::previous(double x, range within) const {
    const bool upwards_only = !by_pitch && a > 0;
    for (long i = upwards_only ? std::max(1L, index_of(x) + 1) : std::min(-1L, index_of(x) + 1); !upwards_only || i >= 1; --i) {
        const segment s = at(i);
        if (s.whole.to < within.from) break;
        if (!s.fitting.empty() && s.fitting.from <= std::min(x, within.to)) return window_of(i, within);
    }
    return {};
}

}  // namespace design
