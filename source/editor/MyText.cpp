#include "editor/MyText.h"

#include "editor/FontHelper.h"

namespace
{
    // Light on the dark panels, dark on the light panel of the harmonic section.
    constexpr juce::uint32 lightText = 0xffc6c6cc;
    constexpr juce::uint32 darkText = 0xff57575b;

    constexpr auto left = juce::Justification::left;
    constexpr auto right = juce::Justification::right;
    constexpr auto centred = juce::Justification::centred;

    struct Caption
    {
        // A colour or font height of 0 keeps the one of the caption before.
        juce::uint32 colour;
        float fontHeight;
        const char* text;
        int x, y, width, height;
        juce::Justification::Flags justification;
        // The widest the text may be drawn without reaching the control or the text beside it.
        int room;
    };

    // In drawing order. The scale positions are hand-placed against the faceplate, not
    // derived from the meters' dB mapping. The rooms leave at least two pixels clear: "Bypass"
    // ends before its switch at x 584, "OUT" before the output fader at x 720, and the
    // centred captions of one row keep apart.
    constexpr Caption captions[] {
        { lightText, 12.5f, "GR",        596, 364, 110, 20, left, 110 },

        { 0, 0, "-5",  419, 349, 80, 20, centred, 20 },
        { 0, 0, "-4",  447, 349, 80, 20, centred, 20 },
        { 0, 0, "-3",  472, 349, 80, 20, centred, 20 },
        { 0, 0, "-2",  500, 349, 80, 20, centred, 20 },
        { 0, 0, "-1",  522, 349, 80, 20, centred, 20 },
        { 0, 0, "0",   548, 349, 80, 20, centred, 20 },

        { 0, 0, "-5",  419, 380, 80, 20, centred, 20 },
        { 0, 0, "-4",  447, 380, 80, 20, centred, 20 },
        { 0, 0, "-3",  472, 380, 80, 20, centred, 20 },
        { 0, 0, "-2",  500, 380, 80, 20, centred, 20 },
        { 0, 0, "-1",  522, 380, 80, 20, centred, 20 },
        { 0, 0, "0",   548, 380, 80, 20, centred, 20 },

        { 0, 13.1f, "0", 69, 260, 80, 20, left, 80 },
        { 0, 0, "-10",   69, 304, 80, 20, left, 80 },
        { 0, 0, "-20",   69, 348, 80, 20, left, 80 },
        { 0, 0, "-30",   69, 392, 80, 20, left, 80 },
        { 0, 0, "-40",   69, 437, 80, 20, left, 80 },
        { 0, 0, "-50",   69, 481, 80, 20, left, 80 },
        { 0, 0, "-60",   69, 525, 80, 20, left, 80 },

        { 0, 0, "0",     614, 260, 80, 20, right, 80 },
        { 0, 0, "-10",   614, 304, 80, 20, right, 80 },
        { 0, 0, "-20",   614, 348, 80, 20, right, 80 },
        { 0, 0, "-30",   614, 392, 80, 20, right, 80 },
        { 0, 0, "-40",   614, 437, 80, 20, right, 80 },
        { 0, 0, "-50",   614, 481, 80, 20, right, 80 },
        { 0, 0, "-60",   614, 525, 80, 20, right, 80 },

        { 0, 13.5f, "Eq",     276, 256, 110, 20, centred, 90 },
        { 0, 0, "Tilt",       373, 256, 110, 20, centred, 90 },
        { 0, 0, "Filter",     474, 256, 110, 20, centred, 90 },
        { 0, 0, "Level",      219, 335, 110, 20, centred, 90 },
        { 0, 0, "Dry/Wet",    295, 335, 110, 20, centred, 56 },
        { 0, 0, "SC Filter",  356, 335, 110, 20, centred, 58 },
        { 0, 0, "Bypass",     546, 542, 110, 20, left, 36 },

        { 0, 14.0f, "IN", 57, 547, 110, 20, left, 110 },
        { 0, 0, "OUT",    688, 547, 110, 20, left, 30 },

        { darkText, 13.5f, "Triode", 275, 416, 110, 20, centred, 96 },
        { 0, 0, "Pentode",           379, 416, 110, 20, centred, 96 },
        { 0, 0, "Tape",              478, 416, 110, 20, centred, 96 },
    };

    constexpr const char* captionTypeface = "Tahoma";
}

MyText::~MyText() = default;

void MyText::paint (juce::Graphics& g)
{
    paintCaptions (g, [] (float height) { return makeFont (captionTypeface, height); });
}

void MyText::paintCaptions (juce::Graphics& g, const std::function<juce::Font (float height)>& fontOfHeight)
{
    // The first caption gives the first font height.
    auto font = fontOfHeight (captions[0].fontHeight);

    for (const auto& caption : captions)
    {
        if (caption.colour != 0)
            g.setColour (juce::Colour (caption.colour));

        if (caption.fontHeight > 0.0f)
            font = fontOfHeight (caption.fontHeight);

        g.setFont (fittedToRoom (font, caption.text, static_cast<float> (caption.room)));
        g.drawFittedText (caption.text, { caption.x, caption.y, caption.width, caption.height },
                          caption.justification, 1, 0.0f);
    }
}

juce::Font MyText::fittedToRoom (const juce::Font& font, const juce::String& text, float room)
{
    // Where the system has no Tahoma, the face that stands in may be wider: such a text is
    // narrowed just enough to keep clear of what stands beside it. Text that fits is drawn
    // with the font as it is.
    juce::GlyphArrangement glyphs;
    glyphs.addLineOfText (font, text, 0.0f, 0.0f);
    const auto width = glyphs.getBoundingBox (0, -1, true).getWidth();

    if (width <= room)
        return font;

    return font.withHorizontalScale (font.getHorizontalScale() * room / width);
}
