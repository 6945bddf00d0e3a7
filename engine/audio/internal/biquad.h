/*
 * Filters a signal sample by sample: Make derives normalised coefficients from cutoff and sample
 * rate, and Process combines them with the last two inputs and outputs. That history lives in the
 * object, so each signal needs its own instance, fed in order.
 */
#pragma once

#include <cmath>
#include <numbers>

namespace qm::engine::internal {

// A second-order (12 dB per octave) Butterworth filter in direct form I.
class Biquad {
  public:
    static Biquad LowPass(double cutoff, double sampleRate) { return Make(cutoff, sampleRate, false); }
    static Biquad HighPass(double cutoff, double sampleRate) { return Make(cutoff, sampleRate, true); }

    float Process(float x) {
        const double y = _b0 * x + _b1 * _x1 + _b2 * _x2 - _a1 * _y1 - _a2 * _y2;
        _x2 = _x1;
        _x1 = x;
        _y2 = _y1;
        _y1 = y;
        return static_cast<float>(y);
    }

  private:
    static Biquad Make(double cutoff, double sampleRate, bool high) {
        const double w = 2.0 * std::numbers::pi * cutoff / sampleRate;
        // Q = 1/sqrt(2): alpha = sin(w) / (2Q).
        const double alpha = std::sin(w) / std::numbers::sqrt2;
        const double c = std::cos(w);
        const double a0 = 1.0 + alpha;
        Biquad f;
        // For a constant input, low-pass b0 + b1 + b2 equals 1 + a1 + a2, giving gain 1; the
        // high-pass sum is 0.
        f._b0 = (high ? (1.0 + c) : (1.0 - c)) / 2.0 / a0;
        f._b1 = (high ? -(1.0 + c) : (1.0 - c)) / a0;
        f._b2 = f._b0;
        f._a1 = -2.0 * c / a0;
        f._a2 = (1.0 - alpha) / a0;
        return f;
    }

    double _b0 = 1, _b1 = 0, _b2 = 0, _a1 = 0, _a2 = 0;
    double _x1 = 0, _x2 = 0, _y1 = 0, _y2 = 0;
};

}  // namespace qm::engine::internal
