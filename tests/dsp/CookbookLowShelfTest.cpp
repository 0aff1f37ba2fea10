#include <gtest/gtest.h>

#include "dsp/CookbookLowShelf.h"
#include "dsp/FilterTestTools.h"

using filter_test::magnitudeDb;

namespace
{
CookbookLowShelf designedShelf (double rate, float frequency, float q, float gainDb)
{
    CookbookLowShelf filter;
    filter.setSampleRate (rate);
    filter.design (frequency, q, gainDb);
    return filter;
}
} // namespace

TEST (CookbookLowShelf, UndesignedFilterOutputsSilence)
{
    CookbookLowShelf filter;
    filter.setSampleRate (44100.0);
    auto buffer = filter_test::stereoNoise (256);
    filter.process (buffer);
    EXPECT_EQ (buffer.getMagnitude (0, 256), 0.0f);
}

TEST (CookbookLowShelf, ZeroDecibelDesignPassesSignalUnchanged)
{
    auto filter = designedShelf (44100.0, 200.0f, 0.5f, 0.0f);
    const auto c = filter.getCoefficients();
    EXPECT_EQ (c.b0, c.a0);
    EXPECT_EQ (c.b1, c.a1);
    EXPECT_EQ (c.b2, c.a2);

    for (const auto x : filter_test::noise (2048))
        ASSERT_NEAR (filter.processSample (x, 0), x, 1.0e-4f);
}

// The coefficients stay as the formulas give them (a0 is not 1) and the shelf has the full
// gain at 0 Hz and none at Nyquist.
TEST (CookbookLowShelf, ShelfShape)
{
    for (const auto gainDb : { -5.0f, -3.0f, 3.0f, 5.0f })
    {
        SCOPED_TRACE (testing::Message() << "200 Hz, Q 0.5, " << gainDb << " dB");
        const auto c = designedShelf (48000.0, 200.0f, 0.5f, gainDb).getCoefficients();
        EXPECT_GT (std::abs (c.a0 - 1.0f), 0.1f);
        // 200 Hz lies close to 0 Hz on the unit circle: float coefficients leave a few mdB there.
        EXPECT_NEAR (magnitudeDb (c, 0.0, 48000.0), gainDb, 0.01);
        EXPECT_NEAR (magnitudeDb (c, 24000.0, 48000.0), 0.0, 1.0e-3);
        EXPECT_NEAR (magnitudeDb (c, 200.0, 48000.0), gainDb / 2.0, 0.05);
    }
}

// Dividing by a0 at every sample gives the same output as dividing once at design time, up
// to float rounding; the history carries on across a redesign.
TEST (CookbookLowShelf, EqualsPreNormalisedFilter)
{
    auto filter = designedShelf (44100.0, 200.0f, 0.5f, -3.0f);
    filter_test::ReferenceFilter reference;
    reference.setCoefficients (filter.getCoefficients());
    const auto input = filter_test::noise (4000);

    for (size_t i = 0; i < input.size(); ++i)
    {
        if (i == 2000)
        {
            filter.design (200.0f, 0.5f, 4.0f);
            reference.setCoefficients (filter.getCoefficients());
        }
        ASSERT_NEAR (filter.processSample (input[i], 1), reference (input[i]), 1.0e-5f) << "sample " << i;
    }
}
