// Switches on parameters and tree properties: what a click writes, what a
// value shows, the geometry of the containers, and how changes from other
// threads reach them.

#include "WidgetTestSupport.h"

#include "editor/lookandfeel/RackDrawables.h"
#include "editor/widgets/DrawableSwitch.h"
#include "editor/widgets/ImageSwitch.h"
#include "editor/widgets/InterpolatedButton.h"
#include "editor/widgets/LabelSwitch.h"
#include "editor/widgets/MultiComponent.h"
#include "editor/widgets/RackBinaryLabel.h"
#include "editor/widgets/RackBinarySwitch.h"
#include "editor/widgets/RackComboBox.h"
#include "editor/widgets/RackRotarySlider.h"
#include "editor/widgets/RackSlideSwitch.h"
#include "editor/widgets/RackSlideSwitchImage.h"
#include "editor/widgets/SlideSwitch.h"
#include "editor/widgets/SlideSwitchImage.h"

#include <functional>
#include <memory>
#include <thread>
#include <vector>

namespace
{

using State = juce::AudioProcessorValueTreeState;

// One row of the click table: a factory that builds the switch on the given parameter state, the
// parameter it writes, the value set before the switch is built, and the value expected after each
// successive click.
struct ClickCase
{
    const char* what;
    // Called once per case with the fixture's state, after the parameter already holds its initial
    // value.
    std::function<std::unique_ptr<juce::Button> (State*)> make;
    const char* parameter;
    float initial;
    // One entry per click; the loop also uses it to decide whether the host should have been
    // notified, by comparing it with the value just before that click.
    std::vector<float> afterEachClick;
};

// Adds nothing to WidgetTest; it only gives the click tests their own suite name, while set,
// value, click, host and state come from the fixture.
class SwitchClicks : public WidgetTest
{
};

TEST_F (SwitchClicks, WriteTheParameterAsTheirModeSays)
{
    // Traced: the radio LED for 3 writes 3 from 1, and a second click leaves 3, so a radio never
    // clears itself; the foot switch alternates 0, 1, 0; the toggle drawable switch for 2,
    // starting at 3, first writes 0 and then alternates 2 and 0; the slide switches step between
    // their two positions 0 and 1.
    const ClickCase cases[] = {
        { "radio LED selects its model",
          [] (State* s) { return std::make_unique<ImageSwitch> (s, "program", 3, ImageSwitch::Radio, "ProgramLed"); },
          "program", 1, { 3, 3 } },
        { "foot switch toggles the effect",
          [] (State* s) { return std::make_unique<ImageSwitch> (s, "effectState", 1, ImageSwitch::Toggle, "BypassSwitch"); },
          "effectState", 1, { 0, 1, 0 } },
        { "radio mode button",
          [] (State* s) { return std::make_unique<DrawableSwitch> (s, "nimbusMode", 2, DrawableSwitch::Radio, "Mode"); },
          "nimbusMode", 0, { 2, 2 } },
        { "toggle drawable switch from a value other than its own",
          [] (State* s) { return std::make_unique<DrawableSwitch> (s, "nimbusMode", 2, DrawableSwitch::Toggle, "Mode"); },
          "nimbusMode", 3, { 0, 2, 0 } },
        { "model name selects its model",
          [] (State* s) { return std::make_unique<LabelSwitch> (s, "program", 5, LabelSwitch::Radio, "WRD", juce::Justification::right); },
          "program", 11, { 5 } },
        { "BYPASS caption toggles",
          [] (State* s) { return std::make_unique<LabelSwitch> (s, "effectState", 1, LabelSwitch::Toggle, "BYPASS", juce::Justification::centred); },
          "effectState", 0, { 1, 0 } },
        { "trails slide switch",
          [] (State* s) { return std::make_unique<SlideSwitch> (s, "trails", 2, "Trails"); },
          "trails", 1, { 0, 1, 0 } },
        { "bitmap slide switch on tempo sync",
          [] (State* s) { return std::make_unique<SlideSwitchImage> (s, "tempoSync", 2, "Sync"); },
          "tempoSync", 0, { 1, 0 } },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        // Several cases share "program" and "effectState", so each case resets its parameter
        // rather than inheriting the last case's value.
        set (c.parameter, c.initial);
        auto button = c.make (state());
        // Clicks accumulate on one switch, so each expected value depends on the one before it.
        for (const auto expected : c.afterEachClick)
        {
            const auto before = value (c.parameter);
            // Cleared before every click so that the check below counts only this click's
            // notifications.
            host.count = 0;
            click (*button);
            EXPECT_EQ (value (c.parameter), expected);
            // Exactly one notification to the host for a change, none otherwise.
            EXPECT_EQ (host.count.load(), before != expected ? 1 : 0);
        }
    }
}

// Tree-bound switches write a plain ValueTree property, which does not go through the parameter
// state, so the host must hear nothing from any of these clicks.
TEST_F (SwitchClicks, OnTreePropertiesFlipOrSelectTheProperty)
{
    juce::ValueTree tree ("editor");
    const juce::Identifier theme ("theme");

    struct TreeCase
    {
        const char* what;
        std::function<std::unique_ptr<juce::Button>()> make;
        int initial;
        std::vector<int> afterEachClick;
    };
    // The radio starting at 0 writes its own 1 and stays there on the next click; the toggle
    // caption for 1 starting at 1 alternates 0 and 1; both slide switches alternate between 0 and
    // 1.
    const TreeCase cases[] = {
        { "toggle caption", [&] { return std::make_unique<LabelSwitch> (&tree, theme, 1, LabelSwitch::Toggle, "UI", juce::Justification::left); }, 1, { 0, 1 } },
        { "radio caption", [&] { return std::make_unique<LabelSwitch> (&tree, theme, 1, LabelSwitch::Radio, "UI", juce::Justification::left); }, 0, { 1, 1 } },
        { "slide switch", [&] { return std::make_unique<SlideSwitch> (&tree, theme, 2, "UI"); }, 0, { 1, 0, 1 } },
        { "bitmap slide switch", [&] { return std::make_unique<SlideSwitchImage> (&tree, theme, 2, "UI"); }, 1, { 0, 1 } },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        // All cases share one tree and one property, so each case starts from its own initial
        // value.
        tree.setProperty (theme, c.initial, nullptr);
        auto button = c.make();
        for (const auto expected : c.afterEachClick)
        {
            click (*button);
            EXPECT_EQ ((int) tree[theme], expected);
        }
    }
    // host.count is never reset in this test, so this single check covers every click of every
    // case.
    EXPECT_EQ (host.count.load(), 0);
}

// A null state and an empty parameter id leave the switch nothing to write.
TEST_F (SwitchClicks, UnboundSwitchesWriteNothingButStillReportTheClick)
{
    // A known value, checked at the end: no click on an unbound switch may reach the parameter
    // state.
    set ("effectState", 1);
    DrawableSwitch close (nullptr, {}, 1, DrawableSwitch::Toggle, "Close");
    LabelSwitch tap (nullptr, {}, 1, LabelSwitch::Toggle, "TAP TEMPO", juce::Justification::centred);
    // The casts give the braced list a single element type, so one loop runs over both switch
    // classes.
    for (juce::Button* b : { static_cast<juce::Button*> (&close), static_cast<juce::Button*> (&tap) })
    {
        host.count = 0;
        click (*b);  // fails when the click does not reach the listeners
        // No host notification at all, even though the click itself went through.
        EXPECT_EQ (host.count.load(), 0);
    }
    EXPECT_EQ (value ("effectState"), 1.0f);
}

TEST_F (SwitchClicks, HeadButtonsFlipTheirBitOfTheMask)
{
    // Left to right in time order: button 0 is the first head (bit 0),
    // button 3 the last (bit 3), lit at the default 8.
    struct Step
    {
        int button;
        float expected;
    };
    // Each click flips bit `button` of the mask, starting from 8 (binary 1000): 8 ^ 1 = 9, 9 ^ 8 =
    // 1, 1 ^ 1 = 0, 0 ^ 4 = 4, 4 ^ 2 = 6.
    const Step steps[] = { { 0, 9 }, { 3, 1 }, { 0, 0 }, { 2, 4 }, { 1, 6 } };

    // The image row and the caption row are bound to the same parameter and must behave
    // identically.
    RackBinarySwitch heads (state(), "multiheadMode");
    RackBinaryLabel labels (state(), "multiheadMode", { "I", "II", "III", "IV" });
    // Each entry maps a head index to that row's button, so one loop drives both widgets through
    // the same steps.
    const std::function<juce::Button&(int)> rows[] = {
        [&] (int i) -> juce::Button& { return *heads.getButton (i); },
        [&] (int i) -> juce::Button& { return *labels.getButton (i); },
    };

    for (const auto& buttonOf : rows)
    {
        // Reset for each row, so the second row starts from the mask that the step table assumes.
        set ("multiheadMode", 8);
        for (const auto& s : steps)
        {
            SCOPED_TRACE (s.button);
            click (buttonOf (s.button));
            EXPECT_EQ (value ("multiheadMode"), s.expected);
        }
    }
}

// ---------------------------------------------------------------------------

// Distinct one-colour images and drawables, so a look can be told apart.
juce::Image solidImage (juce::Colour colour, int w = 8, int h = 8)
{
    // Created cleared to transparent, then filled over its full bounds so that every pixel carries
    // the colour.
    juce::Image image (juce::Image::ARGB, w, h, true);
    image.clear (image.getBounds(), colour);
    return image;
}

ImageSet solidImages (juce::Colour colour)
{
    // Three images of one hue: the plain colour first, then a darker and a brighter shade; the
    // look tests compare pixels of idle widgets against the plain colour.
    return { solidImage (colour), solidImage (colour.darker()), solidImage (colour.brighter()) };
}

std::shared_ptr<const juce::Drawable> solidDrawable (juce::Colour colour)
{
    // A filled 10 by 10 rectangle; only its fill colour matters to the pixel checks.
    auto rect = std::make_shared<juce::DrawableRectangle>();
    rect->setRectangle (juce::Parallelogram<float> (juce::Rectangle<float> (0, 0, 10, 10)));
    rect->setFill (colour);
    return rect;
}

DrawableSet solidDrawables (juce::Colour colour)
{
    // One shared drawable fills all three entries of the set, so every state of the switch draws
    // the same colour.
    const auto d = solidDrawable (colour);
    return { d, d, d };
}

// The off, on and middle looks; the pixel checks use near and countNear against these, so the
// three must differ clearly.
const juce::Colour offColour (0xFF0000FF), onColour (0xFF00FF00), middleColour (0xFFFF0000);

class SwitchLooks : public WidgetTest
{
};

TEST_F (SwitchLooks, ImageAndDrawableSwitchesShowTheirOnSetWhileTheParameterHasTheirValue)
{
    // Both are radio switches for the value 3 of "program".
    ImageSwitch led (state(), "program", 3, ImageSwitch::Radio, "ProgramLed");
    DrawableSwitch mode (state(), "program", 3, DrawableSwitch::Radio, "Mode");
    led.setBounds (0, 0, 20, 20);
    mode.setBounds (0, 0, 20, 20);
    // Set to another program first, so the artwork arrives while both switches are off.
    set ("program", 1);
    led.setImages (solidImages (offColour), solidImages (onColour));
    mode.setDrawables (solidDrawables (offColour), solidDrawables (onColour));

    // Returning to 3 after 4, and then moving away to 11, shows that the look follows every change
    // and not only the first.
    const float programs[] = { 3, 4, 3, 11 };
    for (const auto program : programs)
    {
        SCOPED_TRACE (program);
        set ("program", program);
        const auto expected = program == 3 ? onColour : offColour;
        // (10, 10) is the centre of the 20 by 20 bounds.
        EXPECT_TRUE (near (render (led).getPixelAt (10, 10), expected));
        EXPECT_TRUE (near (render (mode).getPixelAt (10, 10), expected));
        EXPECT_EQ (led.isOn(), program == 3);
    }
}

// The look is taken from the parameter as soon as images are supplied, not on the next parameter
// change.
TEST_F (SwitchLooks, TheFirstLookIsReadWhenTheArtworkArrives)
{
    // The parameter already matches the toggle's value 1 when the switch is built.
    set ("effectState", 1);
    ImageSwitch bypass (state(), "effectState", 1, ImageSwitch::Toggle, "BypassSwitch");
    bypass.setBounds (0, 0, 20, 20);
    EXPECT_EQ (countNear (render (bypass), onColour), 0);  // nothing before the artwork
    // No parameter change happens between construction and this call, so the on look can only come
    // from the state read earlier.
    bypass.setImages (solidImages (offColour), solidImages (onColour));
    EXPECT_TRUE (near (render (bypass).getPixelAt (10, 10), onColour));

    // Unbound drawable switches show their on set only for the value 0.
    DrawableSwitch zero (nullptr, {}, 0, DrawableSwitch::Radio, "Zero");
    DrawableSwitch one (nullptr, {}, 1, DrawableSwitch::Toggle, "One");
    zero.setDrawables (solidDrawables (offColour), solidDrawables (onColour));
    one.setDrawables (solidDrawables (offColour), solidDrawables (onColour));
    EXPECT_TRUE (zero.isOn());
    EXPECT_FALSE (one.isOn());
}

TEST_F (SwitchLooks, LabelSwitchesLightUpForTheirValueAndHoverWins)
{
    set ("program", 2);
    // Radio captions for 2 and 3 of the same parameter, so exactly one of them is lit at a time.
    LabelSwitch wet (state(), "program", 2, LabelSwitch::Radio, "WET", juce::Justification::centred);
    LabelSwitch bbd (state(), "program", 3, LabelSwitch::Radio, "BBD", juce::Justification::centred);
    wet.setColours (offColour, onColour);
    bbd.setColours (offColour, onColour);
    EXPECT_TRUE (wet.isLit());
    EXPECT_FALSE (bbd.isLit());

    // Changing the value, with no click, lights the other caption and darkens the first.
    set ("program", 3);
    EXPECT_FALSE (wet.isLit());
    EXPECT_TRUE (bbd.isLit());

    // Lit, hovered: hover colour; lit, not hovered: normal colour.
    bbd.setBounds (0, 0, 60, 20);
    for (const bool hovered : { false, true })
    {
        juce::Image image (juce::Image::ARGB, 60, 20, true);
        juce::Graphics g (image);
        // Painted directly, so the hover flag can be forced without a mouse.
        bbd.paintButton (g, hovered, false);
        // setColours gets the normal colour first and the hover colour second. When hovered, more
        // than 10 pixels lie within 60 of the second colour and none near the first; when not
        // hovered, the reverse holds.
        EXPECT_GT (countNear (image, hovered ? onColour : offColour, 60), 10);
        EXPECT_EQ (countNear (image, hovered ? offColour : onColour, 60), 0);
    }

    // A tree-bound caption follows its property.
    juce::ValueTree tree ("editor");
    tree.setProperty ("theme", 1, nullptr);
    // Bound to the tree's "theme" property and lit while that property equals 1.
    LabelSwitch ui (&tree, "theme", 1, LabelSwitch::Toggle, "UI", juce::Justification::left);
    ui.setColours (offColour, onColour);
    EXPECT_TRUE (ui.isLit());
    tree.setProperty ("theme", 0, nullptr);
    EXPECT_FALSE (ui.isLit());
}

// Two-position switches on a parameter, on a tree property and with bitmaps: value 0 shows the
// first set, value 1 the last, and the middle set is never drawn.
TEST_F (SwitchLooks, SlideSwitchesShowTheFirstOrLastPosition)
{
    juce::ValueTree tree ("editor");
    // The tree starts at 1; the loop's first case moves it to 0.
    tree.setProperty ("theme", 1, nullptr);
    SlideSwitch trails (state(), "trails", 2, "Trails");
    SlideSwitch ui (&tree, "theme", 2, "UI");
    SlideSwitchImage sync (state(), "tempoSync", 2, "Sync");
    for (auto* s : { &trails, &ui })
    {
        s->setBounds (0, 0, 20, 20);
        s->setDrawables (solidDrawables (offColour), solidDrawables (middleColour), solidDrawables (onColour));
    }
    sync.setBounds (0, 0, 20, 20);
    sync.setImages (solidImages (offColour), solidImages (middleColour), solidImages (onColour));

    struct Case
    {
        float value;
        juce::Colour look;
    };
    // Ends on 0, so the out-of-range call below starts from the first look.
    for (const auto& c : { Case { 0, offColour }, Case { 1, onColour }, Case { 0, offColour } })
    {
        set ("trails", c.value);
        set ("tempoSync", c.value);
        // The property takes an int, while the parameters take a float.
        tree.setProperty ("theme", (int) c.value, nullptr);
        // The casts give the braced list one element type across the three classes.
        for (juce::Component* s : { static_cast<juce::Component*> (&trails), static_cast<juce::Component*> (&ui),
                                    static_cast<juce::Component*> (&sync) })
            EXPECT_TRUE (near (render (*s).getPixelAt (10, 10), c.look)) << s->getName() << " at " << c.value;
    }

    // A value outside the positions leaves the look as it was.
    trails.setState (7);
    // 7 is outside the two positions, so the look stays at first, where the last case left it.
    EXPECT_EQ (trails.getLook(), SlidePositions::Look::first);
}

TEST_F (SwitchLooks, HeadButtonsShowTheirBits)
{
    RackBinarySwitch heads (state(), "multiheadMode");
    RackBinaryLabel labels (state(), "multiheadMode", { "I", "II", "III", "IV" });
    // The width that the geometry test checks, so each button's centre lies on its own image.
    heads.setBounds (0, 0, 170, 30);
    heads.setImages (solidImages (offColour), solidImages (onColour));

    // Bit i lights button i: 5 (binary 0101) lights buttons 0 and 2, 15 lights all four, and 0
    // lights none.
    for (const int mask : { 8, 5, 0, 15, 6 })
    {
        SCOPED_TRACE (mask);
        // One parameter feeds both rows; the label row is checked through isLit and the image row
        // through pixels.
        set ("multiheadMode", (float) mask);
        const auto pixels = render (heads);
        for (int i = 0; i < 4; ++i)
        {
            const bool on = (mask >> i) & 1;
            // Sampled at each button's centre, so neighbouring buttons cannot affect the pixel.
            const auto centre = heads.getButton (i)->getBounds().getCentre();
            EXPECT_TRUE (near (pixels.getPixelAt (centre.x, centre.y), on ? onColour : offColour)) << i;
            EXPECT_EQ (labels.getButton (i)->isLit(), on) << i;
        }
    }
}

TEST_F (SwitchLooks, InterpolatedButtonBlendsItsOnImageByItsLevel)
{
    InterpolatedButton led ("TapTempoLed");
    led.setBounds (0, 0, 16, 16);
    // Black off images and white on images, so the red channel of the result reads the blend
    // directly.
    led.setImages (solidImages (juce::Colours::black), solidImages (juce::Colours::white));

    struct Case
    {
        float level;
        int expectedGrey;
    };
    // Half level gives about 128, the midpoint of 0 and 255, within the tolerance of 3 used below.
    for (const auto& c : { Case { 0.0f, 0 }, Case { 0.5f, 128 }, Case { 1.0f, 255 } })
    {
        led.setLevel (c.level);
        const auto pixel = render (led).getPixelAt (8, 8);
        EXPECT_NEAR (pixel.getRed(), c.expectedGrey, 3) << c.level;
        // Both image sets are opaque, so the blend never lets the background show through.
        EXPECT_EQ (pixel.getAlpha(), 255);
    }
}

// ---------------------------------------------------------------------------

class WidgetGeometry : public WidgetTest
{
};

TEST_F (WidgetGeometry, FourHeadButtonsIn170Pixels)
{
    RackBinarySwitch heads (state(), "multiheadMode");
    RackBinaryLabel labels (state(), "multiheadMode", { "I", "II", "III", "IV" });
    heads.setBounds (0, 0, 170, 20);
    labels.setBounds (0, 0, 170, 20);
    // Cells of 42.5, buttons 35 wide from x = 3.75, 46.25, 88.75, 131.25.
    const int expectedX[] = { 4, 46, 89, 131 };
    // 170 split four ways gives cells of 42.5; each 35-wide button is centred with (42.5 - 35) / 2
    // = 3.75 on either side, and the x positions round 3.75, 46.25, 88.75 and 131.25 to 4, 46, 89
    // and 131.
    for (int i = 0; i < 4; ++i)
    {
        EXPECT_EQ (heads.getButton (i)->getBounds(), juce::Rectangle<int> (expectedX[i], 0, 35, 20)) << i;
        EXPECT_EQ (labels.getButton (i)->getBounds(), juce::Rectangle<int> (expectedX[i], 0, 35, 20)) << i;
    }
}

TEST_F (WidgetGeometry, GroupUnfoldsDownwardsAndFoldsBack)
{
    juce::Component parent;
    parent.setSize (400, 400);
    juce::Component a, b, c;
    // The first member is the one shown while the group is folded.
    MultiComponent group ({ &a, &b, &c });
    parent.addAndMakeVisible (group);
    // Folded, the group keeps the bounds it was given, and the first member fills them.
    group.setBounds (10, 20, 100, 50);

    EXPECT_TRUE (a.isVisible());
    EXPECT_FALSE (b.isVisible());
    EXPECT_FALSE (c.isVisible());
    EXPECT_EQ (a.getBounds(), juce::Rectangle<int> (0, 0, 100, 50));

    // A hand-made mouse event whose component is b; mouseEnter is called directly with it instead
    // of moving a real mouse.
    const auto event = juce::MouseEvent (juce::Desktop::getInstance().getMainMouseSource(), {}, {}, 0.0f, 0.0f, 0.0f,
                                         0.0f, 0.0f, &b, &b, juce::Time::getCurrentTime(), {},
                                         juce::Time::getCurrentTime(), 0, false);
    group.mouseEnter (event);
    EXPECT_TRUE (group.isExpanded());
    // Unfolding keeps the top-left corner and the width, and grows the height to three members of
    // 50, that is 150.
    EXPECT_EQ (group.getBounds(), juce::Rectangle<int> (10, 20, 100, 150));
    // Members stack from the top in the order given: y is 0, 50, then 100.
    int y = 0;
    for (auto* member : { &a, &b, &c })
    {
        EXPECT_TRUE (member->isVisible());
        EXPECT_EQ (member->getBounds(), juce::Rectangle<int> (0, y, 100, 50));
        y += 50;
    }
    // The frame is drawn (its light outline) while unfolded.
    EXPECT_GT (countNear (render (group), juce::Colour (0xFFDBDBDB)), 100);

    group.mouseExit (event);
    EXPECT_FALSE (group.isExpanded());
    // Folding back restores the original height and hides every member but the first.
    EXPECT_EQ (group.getBounds(), juce::Rectangle<int> (10, 20, 100, 50));
    EXPECT_FALSE (b.isVisible());
    EXPECT_FALSE (c.isVisible());
    EXPECT_EQ (a.getBounds(), juce::Rectangle<int> (0, 0, 100, 50));
}

TEST_F (WidgetGeometry, GroupOfOneNeverUnfoldsNorDrawsAFrame)
{
    juce::Component only;
    MultiComponent group ({ &only });
    group.setBounds (0, 0, 100, 50);
    // The event names the group itself; with one member there is nothing to unfold.
    const auto event = juce::MouseEvent (juce::Desktop::getInstance().getMainMouseSource(), {}, {}, 0.0f, 0.0f, 0.0f,
                                         0.0f, 0.0f, &group, &group, juce::Time::getCurrentTime(), {},
                                         juce::Time::getCurrentTime(), 0, false);
    group.mouseEnter (event);
    EXPECT_EQ (group.getBounds(), juce::Rectangle<int> (0, 0, 100, 50));
    EXPECT_EQ (only.getBounds(), juce::Rectangle<int> (0, 0, 100, 50));
    const auto pixels = render (group);
    // Tolerance 0 against transparent black over all 100 by 50 pixels: nothing is painted, not
    // even the frame that the unfolded group draws.
    EXPECT_EQ (countNear (pixels, juce::Colours::transparentBlack, 0), 100 * 50);
}

TEST_F (WidgetGeometry, GroupSurvivesAMemberDestroyedBeforeIt)
{
    auto group = std::make_unique<MultiComponent>();
    {
        juce::Component shortLived;
        // Registered inside the inner scope, so the member is destroyed while the group lives on.
        group->setComponents ({ &shortLived });
    }
    // The group drops the member when that member is destroyed, leaving an empty list.
    EXPECT_TRUE (group->getComponents().empty());
    group.reset();  // must not touch the destroyed member
}

TEST_F (WidgetGeometry, SlideSwitchCaptionsAboveAndBelow)
{
    // Fits the three pedal sync artworks (first, middle and last) onto a switch.
    const auto pedalSwitch = [] (RackSlideSwitch& s) {
        s.setDrawables (RackDrawables::createDrawables (RackDrawables::pedalSyncFirst),
                        RackDrawables::createDrawables (RackDrawables::pedalSyncMiddle),
                        RackDrawables::createDrawables (RackDrawables::pedalSyncLast));
    };

    struct Case
    {
        const char* what;
        int width, height, labelPosition;
        float switchScale, labelScale;
        // Expected bounds of the inner switch and of the caption label after layout.
        juce::Rectangle<int> expectedSwitch, expectedCaption;
    };
    // Artwork 121 x 77.
    const Case drawableCases[] = {
        { "tall, caption below", 50, 120, 1, 0.6f, 0.205f, { 10, 15, 30, 20 }, { 0, 69, 50, 17 } },
        { "tall, caption above", 50, 120, 0, 0.6f, 0.205f, { 10, 85, 30, 20 }, { 0, 34, 50, 17 } },
        { "wide, caption below", 120, 60, 1, 1.0f, 0.5f, { 29, 0, 62, 40 }, { 0, 45, 120, 10 } },
    };
    // In each case the switch is centred horizontally, as (50 - 30) / 2 = 10 and (120 - 62) / 2 =
    // 29, and the caption spans the full width.
    for (const auto& c : drawableCases)
    {
        SCOPED_TRACE (c.what);
        RackSlideSwitch s (state(), "tempoSync", "HOST SYNC");
        // The layout fields are set before setBounds, which is where the layout checked below is
        // expected to happen.
        s.labelPosition = c.labelPosition;
        s.switchScale = c.switchScale;
        s.labelScale = c.labelScale;
        pedalSwitch (s);
        s.setBounds (0, 0, c.width, c.height);
        EXPECT_EQ (s.slideSwitch.getBounds(), c.expectedSwitch);
        EXPECT_EQ (s.label.getBounds(), c.expectedCaption);
    }

    // Bitmaps 505 x 321, the Rack view's sync switch at 64 x 36.
    RackSlideSwitchImage rack (state(), "tempoSync", "HOST SYNC");
    rack.labelPosition = 0;
    rack.switchScale = 1.0f;
    rack.labelScale = 0.8f;
    rack.setImages (RackDrawables::createImages (RackDrawables::rackSyncFirst),
                    RackDrawables::createImages (RackDrawables::rackSyncMiddle),
                    RackDrawables::createImages (RackDrawables::rackSyncLast));
    rack.setBounds (0, 0, 64, 36);
    // Also centred horizontally, as (64 - 38) / 2 = 13, with the caption above it starting at y 1.
    EXPECT_EQ (rack.slideSwitch.getBounds(), juce::Rectangle<int> (13, 12, 38, 24));
    EXPECT_EQ (rack.label.getBounds(), juce::Rectangle<int> (0, 1, 64, 10));

    // The caption toggles the same parameter.
    set ("tempoSync", 0);
    // The caption is clicked, not the switch, starting from 0.
    click (rack.label);
    EXPECT_EQ (value ("tempoSync"), 1.0f);
    // The switch's look follows the parameter change made through its caption.
    EXPECT_EQ (rack.slideSwitch.getLook(), SlidePositions::Look::last);
}

// ---------------------------------------------------------------------------

class WidgetThreads : public WidgetTest
{
};

TEST_F (WidgetThreads, ChangesFromAnotherThreadArriveThroughTheMessageLoop)
{
    set ("mix", 50);
    set ("effectState", 1);
    set ("multiheadMode", 8);
    RackRotarySlider mix (editor, state(), "mix", "MIX", "%", 0);
    ImageSwitch bypass (state(), "effectState", 1, ImageSwitch::Toggle, "BypassSwitch");
    LabelSwitch caption (state(), "effectState", 1, LabelSwitch::Toggle, "BYPASS", juce::Justification::centred);
    RackBinaryLabel heads (state(), "multiheadMode", { "I", "II", "III", "IV" });
    bypass.setImages (solidImages (offColour), solidImages (onColour));
    caption.setColours (offColour, onColour);
    // ASSERT, so the later checks never run on widgets that did not show the starting state.
    ASSERT_EQ (mix.valueLabel.getText(), "50%");
    ASSERT_TRUE (bypass.isOn());
    ASSERT_TRUE (caption.isLit());

    // Writes from a second thread, as automation would; the thread is joined before any check, so
    // all writes have happened.
    std::thread automation ([this] {
        set ("mix", 80);
        set ("effectState", 0);
        set ("multiheadMode", 1);
    });
    automation.join();

    // Nothing has touched the widgets yet.
    EXPECT_EQ (mix.valueLabel.getText(), "50%");
    EXPECT_TRUE (bypass.isOn());
    EXPECT_TRUE (caption.isLit());
    EXPECT_TRUE (heads.getButton (3)->isLit());

    // Runs the message loop until every widget shows its new state; the heads go from mask 8, with
    // only head 3 lit, to mask 1, with only head 0 lit.
    EXPECT_TRUE (runMessageLoopUntil ([&] {
        return mix.valueLabel.getText() == "80%" && ! bypass.isOn() && ! caption.isLit()
            && heads.getButton (0)->isLit() && ! heads.getButton (3)->isLit();
    }));
}

TEST_F (WidgetThreads, AWidgetDestroyedBeforeThePostedUpdateIsNeverTouched)
{
    set ("effectState", 1);
    // Every widget kind that follows the state, so each kind's posted update is exercised.
    std::vector<std::unique_ptr<juce::Component>> widgets;
    widgets.push_back (std::make_unique<RackRotarySlider> (editor, state(), "mix", "MIX", "%", 0));
    widgets.push_back (std::make_unique<ImageSwitch> (state(), "effectState", 1, ImageSwitch::Toggle, "Bypass"));
    widgets.push_back (std::make_unique<DrawableSwitch> (state(), "nimbusMode", 1, DrawableSwitch::Radio, "Mode"));
    widgets.push_back (std::make_unique<LabelSwitch> (state(), "effectState", 1, LabelSwitch::Toggle, "BYPASS", juce::Justification::centred));
    widgets.push_back (std::make_unique<SlideSwitch> (state(), "trails", 2, "Trails"));
    widgets.push_back (std::make_unique<SlideSwitchImage> (state(), "tempoSync", 2, "Sync"));
    widgets.push_back (std::make_unique<RackBinarySwitch> (state(), "multiheadMode"));
    widgets.push_back (std::make_unique<RackBinaryLabel> (state(), "multiheadMode", juce::StringArray { "I", "II" }));

    // Moves every parameter the widgets follow to a new value, so every widget has an update
    // pending.
    std::thread automation ([this] {
        set ("mix", 20);
        set ("effectState", 0);
        set ("nimbusMode", 1);
        set ("trails", 0);
        set ("tempoSync", 1);
        set ("multiheadMode", 3);
    });
    automation.join();
    // Destroyed after the writes but before the message loop has run, so their updates are still
    // queued.
    widgets.clear();

    // The posted updates must not run on the destroyed widgets (the address
    // sanitizer reports any access); a later change still works.
    runMessageLoopFor (50);
    // Built after the thread wrote 0 to effectState.
    ImageSwitch fresh (state(), "effectState", 1, ImageSwitch::Toggle, "Bypass");
    set ("effectState", 1);
    // Checked without running the loop: a change made on this thread is expected to show at once.
    EXPECT_TRUE (fresh.isOn());
}

}  // namespace

namespace
{

class WidgetAccessibility : public WidgetTest
{
};

TEST_F (WidgetAccessibility, EveryControlHasATitleForScreenReaders)
{
    // Start and end angles of the rotary slider, from 7π/6 to 17π/6, a sweep of 10π/6, which is
    // 300 degrees.
    constexpr float start = juce::MathConstants<float>::pi * 7.0f / 6.0f;
    constexpr float end = juce::MathConstants<float>::pi * 17.0f / 6.0f;
    juce::ValueTree tree ("editor");

    struct Case
    {
        std::unique_ptr<juce::Component> widget;
        juce::String expected;
    };
    // Each widget is paired with the title a screen reader should announce.
    std::vector<Case> cases;
    // Parameter-bound radio switches expect the parameter's name plus their value, as in "Program
    // 3"; toggles expect the name alone, as in "Effect State".
    cases.push_back ({ std::make_unique<ImageSwitch> (state(), "program", 3, ImageSwitch::Radio, "ProgramLed"), "Program 3" });
    cases.push_back ({ std::make_unique<ImageSwitch> (state(), "effectState", 1, ImageSwitch::Toggle, "BypassSwitch"), "Effect State" });
    cases.push_back ({ std::make_unique<DrawableSwitch> (state(), "subdivision", 4, DrawableSwitch::Radio, juce::String()), "Subdivision 4" });
    // Unbound, so the title comes from its caption.
    cases.push_back ({ std::make_unique<DrawableSwitch> (static_cast<State*> (nullptr), juce::String(), 1, DrawableSwitch::Toggle, "Close"), "Close" });
    cases.push_back ({ std::make_unique<LabelSwitch> (state(), "program", 2, LabelSwitch::Radio, "WET", juce::Justification::centred), "WET" });
    cases.push_back ({ std::make_unique<LabelSwitch> (&tree, "theme", 1, LabelSwitch::Toggle, "UI: Rack / Pedal", juce::Justification::left), "UI: Rack / Pedal" });
    cases.push_back ({ std::make_unique<SlideSwitch> (state(), "trails", 2, "Trails"), "Trails" });
    // Tree-bound, so the caption supplies the title.
    cases.push_back ({ std::make_unique<SlideSwitch> (&tree, "theme", 2, "View"), "View" });
    // Here the title comes from the parameter, not from the caption "Sync".
    cases.push_back ({ std::make_unique<SlideSwitchImage> (state(), "tempoSync", 2, "Sync"), "Tempo Sync" });
    cases.push_back ({ std::make_unique<RotarySlider> (editor, state(), "modRateFlanger", start, end), "Mod Rate (JET, MOD)" });
    cases.push_back ({ std::make_unique<RackRotarySlider> (editor, state(), "mix", "MIX", "%", 0), "Mix" });
    cases.push_back ({ std::make_unique<RackComboBox> (state(), "program", juce::StringArray { "A", "B" }), "Program" });
    // With no state at all, the title is the name the button was constructed with.
    cases.push_back ({ std::make_unique<InterpolatedButton> ("TapTempoSwitch"), "TapTempoSwitch" });

    for (const auto& c : cases)
        EXPECT_EQ (c.widget->getTitle(), c.expected);

    // The parts inside composite controls carry titles of their own.
    RackRotarySlider mix (editor, state(), "mix", "MIX", "%", 0);
    // The knob inside the rotary slider and its value label expect separate titles, the label's
    // ending in " value".
    EXPECT_EQ (mix.knob.knob.getTitle(), "Mix");
    EXPECT_EQ (mix.valueLabel.getTitle(), "Mix value");
    RackBinarySwitch heads (state(), "multiheadMode");
    // Image head buttons expect a head number counted from 1, while label head buttons expect
    // their caption, as in "head II".
    EXPECT_EQ (heads.getButton (0)->getTitle(), "Mode (Tape) head 1");
    RackBinaryLabel labels (state(), "multiheadMode", { "I", "II" });
    EXPECT_EQ (labels.getButton (1)->getTitle(), "Mode (Tape) head II");
    // An explicit list of titles, given as the last argument, replaces the generated ones.
    RackBinaryLabel named (state(), "multiheadMode", { "I", "II" }, {}, { "first", "second" });
    EXPECT_EQ (named.getButton (1)->getTitle(), "second");
}

}  // namespace
