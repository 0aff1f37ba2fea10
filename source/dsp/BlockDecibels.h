#pragma once

// The framework's decibel conversions (juce::Decibels, -100 dB floor) over whole arrays,
// for the compressors' per-sample level and gain. The logarithm and the power are
// evaluated in double precision with short polynomials and rounded once to float, so each
// result is the correctly rounded value of the same formula: the same float as the
// library's log10 and pow give, or one unit in the last place away where the library
// itself is not correctly rounded. Written without calls or branches, so the compiler
// runs several samples at a time. An array holding a non-finite value is converted with
// the library functions instead, exactly as the framework would.
class BlockDecibels
{
public:
    // values[i] = 20 log10 (values[i]), floored at -100; 0 and below give -100.
    static void gainsToDecibels (float* values, int numValues) noexcept;

    // values[i] = 10^((values[i] + offsetDb) * 0.05) in float steps as the framework takes
    // them, or 0 where values[i] + offsetDb is at or below -100.
    static void decibelsToGains (float* values, int numValues, float offsetDb) noexcept;

    // Single values through the same arithmetic, for tests.
    static float log10 (float x) noexcept;
    static float exp10 (float x) noexcept;
};
