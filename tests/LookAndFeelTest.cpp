// The artwork catalogue and the drawing of labels, the model list and knobs,
// checked in pixels rendered headless.

#include "WidgetTestSupport.h"

#include "editor/ArtworkResources.h"
#include "editor/ResizedImage.h"
#include "editor/lookandfeel/ComboBoxLookAndFeel.h"
#include "editor/lookandfeel/LabelLookAndFeel.h"
#include "editor/lookandfeel/PedalRotarySliderLookAndFeel.h"
#include "editor/lookandfeel/RackDrawables.h"
#include "editor/lookandfeel/RackRotarySliderLookAndFeel.h"
#include "editor/widgets/ParamLabel.h"
#include "editor/widgets/RackComboBox.h"
#include "editor/widgets/RackRotarySlider.h"

#include <set>

namespace
{

// Sizes must match; then only every 7th pixel in x and y is compared, so a 48 x 48 image gives 7 ×
// 7 = 49 samples, and pixels between samples are not checked.
bool samePixels (const juce::Image& a, const juce::Image& b)
{
    if (a.getWidth() != b.getWidth() || a.getHeight() != b.getHeight())
        return false;
    for (int y = 0; y < a.getHeight(); y += 7)
        for (int x = 0; x < a.getWidth(); x += 7)
            if (a.getPixelAt (x, y) != b.getPixelAt (x, y))
                return false;
    return true;
}

TEST (RackDrawablesCatalogue, ImageStylesHoldTheirResourcesWithSharedStates)
{
    struct Case
    {
        RackDrawables::Style style;
        int normal, hover, pressed;
    };
    const Case cases[] = {
        { RackDrawables::footSwitchUp, 37, 39, 38 },
        { RackDrawables::bypassFootSwitchDown, 44, 45, 43 },
        { RackDrawables::ledUnlit, 135, 135, 135 },        // one resource for all states
        { RackDrawables::statusLedOff, 135, 141, 139 },
        { RackDrawables::modelLedOn, 137, 138, 136 },
        { RackDrawables::rackBypassOn, 155, 156, 152 },
        { RackDrawables::rackSyncMiddle, 177, 178, 178 },  // two: the second under the mouse and pressed
        { RackDrawables::presetSwitch, 94, 94, 94 },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.style);
        // Built as images, so the drawable set stays empty.
        const RackDrawables set (c.style, RackDrawables::images);
        const auto& images = set.getImages();
        EXPECT_TRUE (set.getDrawables().isEmpty());
        // Each state is compared with a fresh load of the resource number in its row.
        EXPECT_TRUE (samePixels (images.normal, ArtworkResources::loadImage (c.normal)));
        EXPECT_TRUE (samePixels (images.hover, ArtworkResources::loadImage (c.hover)));
        EXPECT_TRUE (samePixels (images.pressed, ArtworkResources::loadImage (c.pressed)));
        // States made of one resource share one decoded image.
        EXPECT_EQ (images.normal.getPixelData() == images.hover.getPixelData(), c.normal == c.hover);
        EXPECT_EQ (images.hover.getPixelData() == images.pressed.getPixelData(), c.hover == c.pressed);
    }
}

juce::Image drawn (const juce::Drawable& d)
{
    // A transparent 48 x 48 canvas with the drawable centred in it, so two drawables can be
    // compared through samePixels.
    juce::Image image (juce::Image::ARGB, 48, 48, true);
    juce::Graphics g (image);
    d.drawWithin (g, image.getBounds().toFloat(), juce::RectanglePlacement::centred, 1.0f);
    return image;
}

TEST (RackDrawablesCatalogue, DrawableStylesHoldTheirResourcesWithSharedStates)
{
    struct Case
    {
        RackDrawables::Style style;
        int normal, hover, pressed;
    };
    const Case cases[] = {
        { RackDrawables::nimbusMode1, 55, 57, 54 },
        { RackDrawables::nimbusMode4, 47, 49, 46 },
        { RackDrawables::trailsOn, 86, 87, 85 },
        { RackDrawables::pill2, 66, 66, 66 },
        { RackDrawables::subdivisionPlain (0), 216, 218, 215 },
        { RackDrawables::subdivisionSelected (0), 217, 217, 215 },  // menu pair: first normal and hover
        { RackDrawables::subdivisionSelected (14), 241, 241, 239 },
        { RackDrawables::pedalSyncLast, 167, 168, 168 },
        { RackDrawables::subdivisionClose, 98, 99, 97 },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.style);
        // Built as drawables, so the image set stays empty.
        const RackDrawables set (c.style, RackDrawables::drawables);
        const auto& d = set.getDrawables();
        EXPECT_TRUE (set.getImages().isEmpty());
        ASSERT_NE (d.normal, nullptr);
        ASSERT_NE (d.hover, nullptr);
        ASSERT_NE (d.pressed, nullptr);
        EXPECT_TRUE (samePixels (drawn (*d.normal), drawn (*ArtworkResources::loadDrawable (c.normal))));
        EXPECT_TRUE (samePixels (drawn (*d.hover), drawn (*ArtworkResources::loadDrawable (c.hover))));
        EXPECT_TRUE (samePixels (drawn (*d.pressed), drawn (*ArtworkResources::loadDrawable (c.pressed))));
        // The same object serves states that name the same resource, so pointer equality follows
        // resource equality.
        EXPECT_EQ (d.normal == d.hover, c.normal == c.hover);
        EXPECT_EQ (d.hover == d.pressed, c.hover == c.pressed);
    }
}

TEST (RackDrawablesCatalogue, EveryStyleInUseIsCompleteAndUnknownStylesAreEmpty)
{
    std::set<int> imageStyles { 5, 6, 7, 8, 9, 10, 11, 12, 13, 20, 21, 22, 23, 24, 25, 26, 27, 28, 29, 30, 39, 40, 71, 72, 73, 77 };
    std::set<int> drawableStyles { 0, 1, 2, 3, 4, 14, 15, 33, 34, 35, 36, 37, 74, 75, 76 };
    // Adds 41 to 70 in pairs: n = 0 gives 41 and 42, and n = 14 gives 69 and 70.
    for (int n = 0; n < 15; ++n)
    {
        drawableStyles.insert (41 + 2 * n);
        drawableStyles.insert (42 + 2 * n);
    }

    // From -2 to 99, covering values on both sides of the listed styles.
    for (int style = -2; style < 100; ++style)
    {
        SCOPED_TRACE (style);
        const auto s = RackDrawables::Style (style);
        const auto images = RackDrawables::createImages (s);
        const auto drawables = RackDrawables::createDrawables (s);
        if (imageStyles.count (style) != 0)
        {
            EXPECT_TRUE (images.normal.isValid() && images.hover.isValid() && images.pressed.isValid());
            EXPECT_TRUE (drawables.isEmpty());  // asked for the wrong kind
        }
        else if (drawableStyles.count (style) != 0)
        {
            EXPECT_TRUE (drawables.normal != nullptr && drawables.hover != nullptr && drawables.pressed != nullptr);
            EXPECT_TRUE (images.isEmpty());
        }
        else if (style != 31 && style != 32)  // the two spare icon sets
        {
            EXPECT_TRUE (images.isEmpty());
            EXPECT_TRUE (drawables.isEmpty());
        }
    }
}

// ---------------------------------------------------------------------------

class KnobDrawing : public WidgetTest
{
protected:
    static constexpr float start = juce::MathConstants<float>::pi * 7.0f / 6.0f;
    static constexpr float end = juce::MathConstants<float>::pi * 17.0f / 6.0f;

    static juce::Image cached (const juce::String& keyText)
    {
        // An invalid image means no cache entry exists under that key's hash.
        return juce::ImageCache::getFromHashCode (resizedImageKey (keyText));
    }
};

TEST_F (KnobDrawing, PedalKnobsOfTwoWidthsUseTwoCacheEntriesAndEqualWidthsShareOne)
{
    PedalRotarySliderLookAndFeel look (ArtworkResources::loadImage (124), ArtworkResources::loadImage (125));
    RotarySlider a (editor, state(), "feedback", start, end), b (editor, state(), "tone", start, end),
        c (editor, state(), "mix", start, end);
    for (auto* k : { &a, &b, &c })
        k->knob.setLookAndFeel (&look);
    a.setBounds (0, 0, 85, 115);
    b.setBounds (0, 0, 137, 150);
    c.setBounds (0, 0, 85, 115);

    // Drops unused entries so earlier renders cannot satisfy these checks; the asserts confirm
    // both widths start uncached.
    juce::ImageCache::releaseUnusedImages();
    ASSERT_FALSE (cached ("PedalRotarySliderKnob85").isValid());
    ASSERT_FALSE (cached ("PedalRotarySliderKnob137").isValid());

    const auto first = render (a);
    // Rendering knob a creates the knob and overlay entries at width 85 only.
    const auto at85 = cached ("PedalRotarySliderKnob85");
    const auto overlayAt85 = cached ("PedalRotarySliderOverlay85");
    ASSERT_TRUE (at85.isValid());
    ASSERT_TRUE (overlayAt85.isValid());
    EXPECT_EQ (at85.getWidth(), 85);
    EXPECT_FALSE (cached ("PedalRotarySliderKnob137").isValid());

    render (b);
    EXPECT_EQ (cached ("PedalRotarySliderKnob137").getWidth(), 137);
    render (c);
    // Knob c, also 85 wide, reuses the entry made for a, so the pixel data is the same.
    EXPECT_EQ (cached ("PedalRotarySliderKnob85").getPixelData(), at85.getPixelData());  // no second copy

    // The knob is a square 85 x 85 at the top; its body is drawn 1:1 from
    // the cached copy (left of the pointer, which stands upright at 50 %).
    for (const auto& p : { juce::Point<int> (20, 42), juce::Point<int> (42, 70), juce::Point<int> (10, 30) })
        EXPECT_TRUE (near (first.getPixelAt (p.x, p.y), at85.getPixelAt (p.x, p.y), 2)) << p.toString();

    // Each knob is detached before the look-and-feel is destroyed at scope end.
    for (auto* k : { &a, &b, &c })
        k->knob.setLookAndFeel (nullptr);
}

TEST_F (KnobDrawing, RackKnobDiameterAndRingFrames)
{
    // Knob images left out: only the ring is drawn.
    RackRotarySliderLookAndFeel ringOnly ({}, {}, RackRotarySliderLookAndFeel::loadRingFrames());
    RackRotarySliderLookAndFeel full (ArtworkResources::loadImage (124), ArtworkResources::loadImage (125),
                                      RackRotarySliderLookAndFeel::loadRingFrames());
    RotarySlider knob (editor, state(), "mix", start, end);
    knob.setBounds (0, 0, 74, 74);

    // The ring alone at every frame (drawn at the middle of each frame's
    // span of positions), to tell frames apart.
    juce::Image frames[21];
    for (int i = 0; i <= 20; ++i)
    {
        frames[i] = juce::Image (juce::Image::ARGB, 74, 74, true);
        juce::Graphics g (frames[i]);
        // Position (i + 0.5) / 20 capped at 1: frame 0 at 0.025, frame 19 at 0.975, frame 20 at 1.
        ringOnly.drawRotarySlider (g, 0, 0, 74, 74, juce::jmin (1.0f, ((float) i + 0.5f) / 20.0f), start, end, knob.knob);
    }

    // 74 wide: knob diameter 69.56, ring 0.85 of that, 59.13 wide.
    juce::Rectangle<int> ringBox;
    // Bounding box of every non-transparent pixel in the full-travel frame.
    for (int y = 0; y < 74; ++y)
        for (int x = 0; x < 74; ++x)
            if (frames[20].getPixelAt (x, y).getAlpha() > 0)
                ringBox = ringBox.isEmpty() ? juce::Rectangle<int> (x, y, 1, 1) : ringBox.getUnion ({ x, y, 1, 1 });
    // The 1.5 px slack covers edge pixels from antialiasing.
    EXPECT_NEAR (ringBox.getWidth(), 59.13, 1.5);

    const auto distance = [] (const juce::Image& a, const juce::Image& b) {
        double sum = 0;
        for (int y = 0; y < a.getHeight(); ++y)
            for (int x = 0; x < a.getWidth(); ++x)
            {
                const auto p = a.getPixelAt (x, y), q = b.getPixelAt (x, y);
                sum += std::abs (p.getRed() - q.getRed()) + std::abs (p.getGreen() - q.getGreen())
                     + std::abs (p.getBlue() - q.getBlue());
            }
        return sum;
    };

    // With the real knob: 99 % shows frame 19, 100 % frame 20.
    knob.knob.setLookAndFeel (&full);
    struct Case
    {
        float mix;
        int frame;
    };
    // 4 % against 5 % and 99 % against 100 % check the frame edges at both ends of the travel.
    for (const auto& c : { Case { 99, 19 }, Case { 100, 20 }, Case { 4, 0 }, Case { 5, 1 } })
    {
        SCOPED_TRACE (c.mix);
        set ("mix", c.mix);
        const auto pixels = render (knob);
        // Each case is checked against its neighbouring frame; frame 20 has no next one, so it is
        // checked against 19.
        const auto other = c.frame == 20 ? 19 : c.frame + 1;
        // Compare only where the two candidate frames differ.
        double toExpected = 0, toOther = 0;
        for (int y = 0; y < 74; ++y)
            for (int x = 0; x < 74; ++x)
            {
                const auto e = frames[c.frame].getPixelAt (x, y), o = frames[other].getPixelAt (x, y);
                // Pixels where both frames agree cannot tell which frame was drawn.
                if (e == o)
                    continue;
                const auto p = pixels.getPixelAt (x, y);
                toExpected += std::abs (p.getRed() - e.getRed()) + std::abs (p.getGreen() - e.getGreen());
                toOther += std::abs (p.getRed() - o.getRed()) + std::abs (p.getGreen() - o.getGreen());
            }
        EXPECT_LT (toExpected, toOther);
    }
    // Frames 19 and 20 must differ, or the 100 % case could not tell them apart.
    EXPECT_GT (distance (frames[19], frames[20]), 0.0);

    const auto body = cached ("RackRotarySliderKnob69.56");
    ASSERT_TRUE (body.isValid());
    // The body is cached under the unrounded diameter but stored 70 px wide.
    EXPECT_EQ (body.getWidth(), 70);
    knob.knob.setLookAndFeel (nullptr);
}

TEST_F (KnobDrawing, AKnobWithoutWidthDrawsNothingAndCachesNothing)
{
    PedalRotarySliderLookAndFeel look (ArtworkResources::loadImage (124), ArtworkResources::loadImage (125));
    juce::ImageCache::releaseUnusedImages();
    juce::Image image (juce::Image::ARGB, 10, 10, true);
    juce::Graphics g (image);
    juce::Slider slider;
    // Called directly with a width of 0.
    look.drawRotarySlider (g, 0, 0, 0, 10, 0.5f, start, end, slider);
    EXPECT_FALSE (cached ("PedalRotarySliderKnob0").isValid());
    // All 10 × 10 pixels stay exactly transparent black.
    EXPECT_EQ (countNear (image, juce::Colours::transparentBlack, 0), 100);
}

// ---------------------------------------------------------------------------

class TextDrawing : public WidgetTest
{
};

TEST_F (TextDrawing, ALabelBeingEditedShowsOnlyItsEditor)
{
    const juce::Colour red (0xFFFF0000);
    LabelLookAndFeel look (red);
    ParamLabel label ("value", "88888");
    label.setLookAndFeel (&look);
    label.setColour (juce::Label::textColourId, juce::Colours::blue);  // ignored by the look-and-feel
    label.setBounds (0, 0, 120, 30);

    const auto resting = render (label);
    // At rest the text is drawn in the look-and-feel's red.
    EXPECT_GT (countNear (resting, red, 40), 20);
    EXPECT_EQ (countNear (resting, juce::Colours::blue, 40), 0);

    label.showEditor();
    ASSERT_TRUE (label.isBeingEdited());
    // Gives the editor text to draw.
    label.getCurrentTextEditor()->setText ("1", false);
    const auto editing = render (label);
    EXPECT_EQ (countNear (editing, red, 60), 0);                  // the label's own text is gone
    EXPECT_GT (countNear (editing, juce::Colours::white, 60), 5);  // white typed text
    EXPECT_EQ (editing.getPixelAt (2, 2).getAlpha(), 0);          // on nothing: no background, no outline
    EXPECT_EQ (editing.getPixelAt (118, 28).getAlpha(), 0);
    // Closes the editor discarding its text, then detaches the look-and-feel before it goes out of
    // scope.
    label.hideEditor (true);
    label.setLookAndFeel (nullptr);
}

TEST_F (TextDrawing, TheModelListArrowPointsDownWhileTheListIsOpen)
{
    ComboBoxLookAndFeel look;
    const juce::Colour arrow (0xFFFF0000);
    look.setColour (juce::ComboBox::arrowColourId, arrow);
    look.setColour (juce::ComboBox::backgroundColourId, juce::Colours::black);
    look.setColour (juce::ComboBox::outlineColourId, juce::Colour (0xFFDBDBDB));

    auto box = std::make_unique<RackComboBox> (state(), "program", juce::StringArray { "A", "B", "C" });
    box->setLookAndFeel (&look);
    box->setBounds (0, 0, 300, 60);
    // h = 60: side a = 19.98; pointing right it spans x 19.98..37.28, y 20.01..39.99;
    // pointing down x 19.98..39.96, y 21.35..38.65.
    const juce::Point<int> onlyRight { 21, 36 }, onlyDown { 36, 23 };

    auto closed = render (*box);
    EXPECT_TRUE (near (closed.getPixelAt (onlyRight.x, onlyRight.y), arrow, 40));
    EXPECT_FALSE (near (closed.getPixelAt (onlyDown.x, onlyDown.y), arrow, 40));

    // Return opens the list; it would appear on the next message loop turn.
    EXPECT_TRUE (box->keyPressed (juce::KeyPress (juce::KeyPress::returnKey)));
    ASSERT_TRUE (box->isPopupActive());
    auto open = render (*box);
    EXPECT_FALSE (near (open.getPixelAt (onlyRight.x, onlyRight.y), arrow, 40));
    EXPECT_TRUE (near (open.getPixelAt (onlyDown.x, onlyDown.y), arrow, 40));

    box->setLookAndFeel (nullptr);
    box.reset();  // before the loop runs, so no window is opened
    // Runs the loop so messages posted while the list was open are handled with the box already
    // gone.
    runMessageLoopFor (10);
}

TEST_F (TextDrawing, TheModelListSelectsAndWritesTheModel)
{
    juce::StringArray names;
    for (const auto& n : processor.effectNames)
        names.add (n);
    set ("program", 4);
    RackComboBox box (state(), "program", names);
    // Item indexes run one below the program number: program 4 is item 3.
    EXPECT_EQ (box.getSelectedItemIndex(), 3);
    set ("program", 11);
    EXPECT_EQ (box.getSelectedItemIndex(), 10);
    // Picking item 0 writes program 1 back to the parameter.
    box.setSelectedItemIndex (0, juce::sendNotificationSync);
    EXPECT_EQ (value ("program"), 1.0f);
    EXPECT_EQ (box.getTitle(), "Program");
}

TEST_F (TextDrawing, SelectedListItemsUseTheHighlightColours)
{
    ComboBoxLookAndFeel look;
    const juce::Colour highlight (0xFF00FF00), text (0xFF0000FF);
    look.setColour (juce::PopupMenu::highlightedBackgroundColourId, highlight);
    look.setColour (juce::PopupMenu::textColourId, text);
    for (const bool ticked : { false, true })
    {
        juce::Image image (juce::Image::ARGB, 100, 20, true);
        juce::Graphics g (image);
        // Drawn active and not highlighted; only the ticked flag changes between the two passes.
        look.drawPopupMenuItem (g, image.getBounds(), false, true, false, ticked, false, "Digital", {}, nullptr, nullptr);
        // Only a ticked item fills with the highlight colour.
        EXPECT_EQ (near (image.getPixelAt (1, 1), highlight), ticked);
        // Only an unticked item uses the plain text colour.
        EXPECT_EQ (countNear (image, text, 60) > 0, ! ticked);
    }
}

}  // namespace
