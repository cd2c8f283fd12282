// Measuring the mixer's output in tests: ticks of stereo frames mixed on demand, their level per
// side and the fundamental of a periodic sound.
#pragma once

#include "host/common/mixer.h"
#include "host/headless/headless.h"

#include <cmath>
#include <cstdint>
#include <vector>

constexpr int MIX_TICK_FRAMES = MIXER_RATE / 50; // one 20 ms game tick

// Interleaved left, right.
inline std::vector<int16_t> Mix_Frames(int frames) {
    std::vector<int16_t> out((size_t)frames * 2);
    Headless_Mix(out.data(), frames);
    return out;
}

struct Mix_Level {
    double left = 0, right = 0;
    double both() const { return std::sqrt((left * left + right * right) / 2); }
};

// Root-mean-square level of each side.
inline Mix_Level Level_Of(const std::vector<int16_t>& s) {
    Mix_Level m;
    const size_t frames = s.size() / 2;
    if (frames == 0) return m;
    for (size_t i = 0; i < frames; i++) {
        m.left += (double)s[2 * i] * s[2 * i];
        m.right += (double)s[2 * i + 1] * s[2 * i + 1];
    }
    m.left = std::sqrt(m.left / frames);
    m.right = std::sqrt(m.right / frames);
    return m;
}

// The fundamental in Hz of the mono mix, 50..1000 Hz, by normalised autocorrelation: the
// shortest lag that correlates nearly as well as the best, refined between its neighbours.
inline double Fundamental_Of(const std::vector<int16_t>& s) {
    std::vector<double> m(s.size() / 2);
    for (size_t i = 0; i < m.size(); i++)
        m[i] = ((double)s[2 * i] + s[2 * i + 1]) / 2;
    const int lo = MIXER_RATE / 1000, hi = MIXER_RATE / 50;
    const int n = (int)m.size() - hi;
    if (n <= 0) return 0;
    std::vector<double> r((size_t)hi + 2, 0.0);
    double best = 0;
    for (int lag = lo - 1; lag <= hi + 1 && lag + n <= (int)m.size(); lag++) {
        double xy = 0, xx = 0, yy = 0;
        for (int i = 0; i < n; i++) {
            xy += m[i] * m[i + lag];
            xx += m[i] * m[i];
            yy += m[i + lag] * m[i + lag];
        }
        r[(size_t)lag] = xx > 0 && yy > 0 ? xy / std::sqrt(xx * yy) : 0;
        if (lag >= lo && lag <= hi && r[(size_t)lag] > best) best = r[(size_t)lag];
    }
    for (int lag = lo; lag <= hi; lag++) {
        const double a = r[(size_t)lag - 1], b = r[(size_t)lag], c = r[(size_t)lag + 1];
        if (b < 0.95 * best || b < a || b < c) continue;
        const double d = a - 2 * b + c;
        const double shift = d != 0 ? 0.5 * (a - c) / d : 0;
        return MIXER_RATE / (lag + shift);
    }
    return 0;
}
