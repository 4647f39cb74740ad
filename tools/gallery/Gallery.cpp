// nebulon_gallery: renders every editor widget in its states, with the real
// artwork, into one PNG (headless, no window is opened).
//
//   nebulon_gallery out.png
//
// Each widget is bound to the parameters of its own processor instance, so
// the same control can be shown off and on side by side. Text uses the
// installed DejaVu family so the picture is the same on every machine.

#include "editor/ArtworkResources.h"
#include "editor/ResizedImage.h"
#include "editor/lookandfeel/ComboBoxLookAndFeel.h"
#include "editor/lookandfeel/LabelLookAndFeel.h"
#include "editor/lookandfeel/PedalRotarySliderLookAndFeel.h"
#include "editor/lookandfeel/RackDrawables.h"
#include "editor/lookandfeel/RackRotarySliderLookAndFeel.h"
#include "editor/widgets/DrawableSwitch.h"
#include "editor/widgets/Glyph.h"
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
#include "editor/widgets/Shade.h"
#include "editor/widgets/SlideSwitch.h"
#include "processor/PluginProcessor.h"

#include <functional>
#include <iostream>
#include <map>
#include <memory>
#include <vector>

namespace
{

using State = juce::AudioProcessorValueTreeState;
using Style = RackDrawables::Style;

// Shared by the canvas size and the right-aligned subtitle; every panel starts at 24 and is 1352
// wide, ending at 1376 and leaving the same 24-pixel margin on the right.
constexpr int canvasWidth = 1400;
// Knobs turn from 7π/6 to 17π/6, a sweep of 10π/6, which is 300 degrees.
constexpr float pi = juce::MathConstants<float>::pi;
const juce::Colour lightGrey (0xFFDBDBDB), grey (0xFF808080), red (0xFFB61F24), black (0xFF000000);

// All text on the canvas and on the styled widgets goes through here, so the face is chosen by
// name rather than left to the platform default.
juce::Font uiFont (float height, bool bold = false)
{
    return juce::Font ("DejaVu Sans Condensed", height, bold ? juce::Font::bold : juce::Font::plain);
}

// Returns a freshly made set by value on every call, so no two widgets are handed the same set
// object.
ImageSet images (Style s) { return RackDrawables::createImages (s); }
DrawableSet drawables (Style s) { return RackDrawables::createDrawables (s); }

// A region of a background, stretched to `size`: a plain surface of the
// plug-in's own artwork to set widgets on.
juce::Image surface (const juce::Image& background, juce::Rectangle<int> region, juce::Rectangle<int> size,
                     const juce::String& key)
{
    // The caller's key is prefixed, and panels build it from title plus top edge. Each panel
    // therefore passes a distinct key, even the two cut from the same nebula region.
    return getResizedImage (resizedImageKey ("GallerySurface" + key), background.getClippedImage (region),
                            size.getWidth(), size.getHeight());
}

// The canvas: panels on surfaces cut from the two view backgrounds, titles
// and a caption under every widget.
class Canvas : public juce::Component
{
public:
    // Painted at `area`'s origin with no scaling. An empty title means no title band.
    struct Panel
    {
        juce::Rectangle<int> area;
        juce::Image texture;  // as large as the area
        juce::String title;
    };
    // `heading` selects a larger bold font and a darker backing, as used over the button-state
    // rows.
    struct Caption
    {
        juce::Rectangle<int> area;
        juce::String text;
        bool heading;
    };

    // Filled by Gallery before rendering. paint() draws them in vector order, so later entries
    // cover earlier ones.
    std::vector<Panel> panels;
    std::vector<Caption> captions;

    // Order of drawing: background, header, panels, then captions, so captions sit over the panel
    // artwork. JUCE paints child widgets after this method, so the widgets land on top of both.
    void paint (juce::Graphics& g) override
    {
        g.fillAll (juce::Colour (0xFF17181A));
        g.setColour (lightGrey);
        g.setFont (uiFont (26.0f, true));
        g.drawText ("Nebulon editor widgets", 24, 14, 800, 34, juce::Justification::centredLeft);
        g.setFont (uiFont (14.0f));
        g.setColour (grey);
        g.drawText ("rendered headless by tools/gallery with the plug-in's artwork",
                    canvasWidth - 624, 22, 600, 24, juce::Justification::centredRight);

        for (const auto& p : panels)
        {
            // drawImageAt does not scale, so this relies on the texture already being the area's
            // size, which surface() gives it.
            g.drawImageAt (p.texture, p.area.getX(), p.area.getY());
            g.setColour (juce::Colour (0xFF2C2E31));
            g.drawRect (p.area, 1);
            // The untitled rack strip sits directly under the Rack view panel (700 + 190 = 890),
            // so it reads as that panel's lower part.
            if (p.title.isEmpty())
                continue;
            const auto band = p.area.withHeight (26);
            g.setColour (juce::Colour (0xB0000000));
            g.fillRect (band);
            g.setColour (lightGrey);
            g.setFont (uiFont (15.0f, true));
            g.drawText (p.title, band.reduced (12, 0), juce::Justification::centredLeft);
        }

        for (const auto& c : captions)
        {
            g.setFont (uiFont (c.heading ? 14.0f : 12.5f, c.heading));
            // The backing is the text width plus 12 pixels of padding, capped at the area width.
            // For example, 80 pixels of text in a 150-wide caption gives a 92-wide backing,
            // centred like the text.
            const auto textWidth = juce::jmin (c.area.getWidth(), g.getCurrentFont().getStringWidth (c.text) + 12);
            g.setColour (juce::Colour (c.heading ? 0xD0000000 : 0xA8000000));
            g.fillRoundedRectangle (c.area.withSizeKeepingCentre (textWidth, c.area.getHeight()).toFloat(), 4.0f);
            g.setColour (lightGrey);
            g.drawText (c.text, c.area, juce::Justification::centred);
        }
    }
};

// Owns every processor, look-and-feel, widget and the canvas. The constructor builds the whole
// picture, and render() only takes the snapshot.
class Gallery
{
public:
    Gallery()
    {
        // Set before any widget is built, so text drawn with the default sans-serif face also
        // comes out in DejaVu.
        juce::LookAndFeel::getDefaultLookAndFeel().setDefaultSansSerifTypefaceName ("DejaVu Sans");

        // Colours for the model list and its popup, which buildRack shows closed and opening.
        modelSelectorLook.setFont (uiFont (12.0f));
        modelSelectorLook.setColour (juce::Label::textColourId, lightGrey);
        modelSelectorLook.setColour (juce::PopupMenu::textColourId, lightGrey);
        modelSelectorLook.setColour (juce::PopupMenu::backgroundColourId, juce::Colour (0xD0000000));
        modelSelectorLook.setColour (juce::ComboBox::arrowColourId, lightGrey);
        modelSelectorLook.setColour (juce::ComboBox::backgroundColourId, black);
        modelSelectorLook.setColour (juce::ComboBox::outlineColourId, lightGrey);

        const auto pedal = ArtworkResources::loadImage (14);
        const auto rack = ArtworkResources::loadImage (17);
        // Each region is stretched to its panel's size without keeping the aspect ratio. For
        // example, the 1900×216 nebula region becomes 1352×420.
        const juce::Rectangle<int> nebula (1800, 0, 1900, 216), metal (1200, 2110, 1440, 190);
        const juce::Rectangle<int> rackDark (600, 6, 3100, 64), rackMetal (2110, 610, 580, 210);

        // The cache key is the title plus the area's top, for example "Rack view700".
        const auto panel = [&] (juce::Rectangle<int> area, const juce::Image& source, juce::Rectangle<int> region,
                                const juce::String& title) {
            canvas.panels.push_back ({ area, surface (source, region, area, title + juce::String (area.getY())), title });
        };
        panel ({ 24, 64, 1352, 420 }, pedal, nebula, "Pedal view: on the dark face");
        panel ({ 24, 500, 1352, 180 }, pedal, metal, "Pedal view: on the metal");
        panel ({ 24, 700, 1352, 190 }, rack, rackDark, "Rack view");
        // An empty title leaves this panel without a band, and its key is just "890".
        panel ({ 24, 890, 1352, 110 }, rack, rackMetal, {});
        panel ({ 24, 1020, 1352, 160 }, pedal, nebula, "Button states");

        // The order matters. Widgets added later are stacked above earlier ones, so the shade made
        // in buildGroup covers the pedal face built before it. buildRack also reads
        // processors.front(), which earlier builders have created by then.
        buildPedalFace();
        buildGroup();
        buildPedalMetal();
        buildRack();
        buildStates();
        // Set last; render() snapshots the local bounds, so it must run after this. Widgets use
        // absolute canvas coordinates and are unaffected by the resize.
        canvas.setSize (canvasWidth, 1200);
    }

    // Gives a 1400×1200 image at scale 1 with the child widgets painted in, without any window on
    // screen.
    juce::Image render() { return canvas.createComponentSnapshot (canvas.getLocalBounds(), true, 1.0f); }

private:
    // A processor of its own whose parameters hold the given values.
    State* stateWith (std::initializer_list<std::pair<const char*, float>> values)
    {
        // A fresh processor per call keeps each widget's parameters independent. Holding it
        // through unique_ptr keeps its address fixed as the vector grows, so the returned pointer
        // stays valid.
        processors.push_back (std::make_unique<NebulonAudioProcessor>());
        auto& state = processors.back()->getParameters();
        // Values are given in the parameter's own units and converted to the normalised 0..1 form
        // before being set.
        for (const auto& [id, v] : values)
        {
            auto* p = state.getParameter (id);
            p->setValueNotifyingHost (p->convertTo0to1 (v));
        }
        return &state;
    }

    // Takes ownership, parents the widget to the canvas and returns it as its own type so the
    // caller can configure it. The reference stays valid because moving the unique_ptr into the
    // vector does not move the object.
    template <typename Widget>
    Widget& add (std::unique_ptr<Widget> widget, juce::Rectangle<int> bounds, const juce::String& text = {})
    {
        auto& w = *widget;
        canvas.addAndMakeVisible (w);
        w.setBounds (bounds);
        // The caption is 150 wide, centred under the widget and 5 pixels below its bottom edge.
        if (text.isNotEmpty())
            caption ({ bounds.getCentreX() - 75, bounds.getBottom() + 5, 150, 18 }, text);
        widgets.push_back (std::move (widget));
        return w;
    }

    void caption (juce::Rectangle<int> area, const juce::String& text, bool heading = false)
    {
        canvas.captions.push_back ({ area, text, heading });
    }

    static void boldCaption (LabelSwitch& label, juce::Colour normal, juce::Colour hover)
    {
        // All three font slots get the same bold 12-point face, so the caption looks the same in
        // every state.
        label.setFont (uiFont (12.0f, true), uiFont (12.0f, true), uiFont (12.0f, true));
        label.setColours (normal, hover);
    }

    void buildPedalFace()
    {
        // Knobs step by 112: 56, 168 and 280. After the loop x is 392, and the 20-pixel gap puts
        // the model knobs at 412, 562 and 712.
        int x = 56;
        for (const float v : { 0.0f, 50.0f, 100.0f })
        {
            auto& k = add (std::make_unique<RotarySlider> (canvas, stateWith ({ { "feedback", v } }), "feedback", 7 * pi / 6, 17 * pi / 6),
                           { x, 112, 85, 85 }, "knob at " + juce::String ((int) v) + " %");
            k.knob.setLookAndFeel (&pedalKnobLook);
            x += 112;
        }
        x += 20;
        for (const float m : { 1.0f, 6.0f, 11.0f })
        {
            // The model knobs are larger and start 14 pixels higher. Their centre (98 + 56 = 154)
            // lines up with the smaller knobs' centre (112 + 42.5).
            auto& k = add (std::make_unique<RotarySlider> (canvas, stateWith ({ { "program", m } }), "program", 7 * pi / 6, 17 * pi / 6),
                           { x, 98, 112, 112 }, "model knob at " + juce::String ((int) m));
            k.knob.setLookAndFeel (&modelKnobLook);
            x += 150;
        }

        // Lights.
        x = 56;
        const int y = 262, side = 34;
        // `value` is what the parameter is set to, and `switchValue` is the value the radio switch
        // answers to. A model LED set to program 1 with switch value 3 shows off, while program 3
        // shows on.
        struct Led
        {
            const char* caption;
            const char* id;
            float value;
            int switchValue;
            Style off, on;
        };
        const Led leds[] = {
            { "model LED off", "program", 1, 3, RackDrawables::modelLedOff, RackDrawables::modelLedOn },
            { "model LED on", "program", 3, 3, RackDrawables::modelLedOff, RackDrawables::modelLedOn },
            { "status LED off", "effectState", 0, 1, RackDrawables::statusLedOff, RackDrawables::statusLedOn },
            { "status LED on", "effectState", 1, 1, RackDrawables::statusLedOff, RackDrawables::statusLedOn },
        };
        for (const auto& l : leds)
        {
            // Offsetting by 33 sets each 34-pixel light near the middle of its 104-pixel step.
            auto& s = add (std::make_unique<ImageSwitch> (stateWith ({ { l.id, l.value } }), l.id, l.switchValue,
                                                          ImageSwitch::Radio, "Led"),
                           { x + 33, y, side, side }, l.caption);
            s.setImages (images (l.off), images (l.on));
            x += 104;
        }
        // Not bound to any parameter: setLevel alone chooses how far the lit image shows, here
        // fully dark or fully lit.
        for (const float level : { 0.0f, 1.0f })
        {
            auto& led = add (std::make_unique<InterpolatedButton> ("TapTempoLed"), { x + 33, y, side, side },
                             level == 0.0f ? "tempo LED dark" : "tempo LED lit");
            led.setImages (images (RackDrawables::ledUnlit), images (RackDrawables::statusLedOn));
            led.setLevel (level);
            x += 104;
        }
        auto& preset = add (std::make_unique<Glyph> ("PresetLed"), { x + 33, y, side, side }, "preset LED");
        // Only the unlit set's normal image is used; this glyph has no other state.
        preset.setImage (images (RackDrawables::ledUnlit).normal);
        x += 110;

        // The Pedal view's tempo-sync switch with its caption, off and on.
        for (const float on : { 0.0f, 1.0f })
        {
            // The bounds start 40 above the light row and are 116 tall, leaving room for the
            // switch and its caption.
            auto& s = add (std::make_unique<RackSlideSwitch> (stateWith ({ { "tempoSync", on } }), "tempoSync", "HOST SYNC"),
                           { x, y - 40, 86, 116 }, on != 0.0f ? "sync on" : "sync off");
            // These are the same position, scales, colours and drawables as the sync switch inside
            // the group in buildGroup, so both are drawn alike.
            s.labelPosition = 1;
            s.switchScale = 0.6f;
            s.labelScale = 0.205f;
            boldCaption (s.label, lightGrey, red);
            s.setDrawables (drawables (RackDrawables::pedalSyncFirst), drawables (RackDrawables::pedalSyncMiddle),
                            drawables (RackDrawables::pedalSyncLast));
            x += 100;
        }

        // Model names, trails switch and pills.
        const int ty = 400;
        x = 56;
        // All five labels share one state with program 3. Label i answers to i + 1, so only the
        // third, BBD, is lit.
        auto* model = stateWith ({ { "program", 3 } });
        const char* names[] = { "ANLG", "WET", "BBD", "JET", "WRD" };
        for (int i = 0; i < 5; ++i)
        {
            auto& l = add (std::make_unique<LabelSwitch> (model, "program", i + 1, LabelSwitch::Radio, names[i],
                                                          juce::Justification::centred),
                           { x + i * 60, ty, 56, 17 });
            l.setFont (uiFont (12.0f), uiFont (12.0f, true), uiFont (12.0f, true));
            l.setColours (lightGrey, lightGrey);
        }
        caption ({ x + 70, ty + 24, 160, 18 }, "model names, BBD lit");
        x += 330;
        for (const float trails : { 0.0f, 1.0f })
        {
            auto& s = add (std::make_unique<SlideSwitch> (stateWith ({ { "trails", trails } }), "trails", 2, "Trails"),
                           { x, ty - 1, 104, 19 }, trails != 0.0f ? "trails on" : "trails off");
            // Three drawable sets are passed for a two-position switch, with the on artwork
            // repeated for the last one.
            s.setDrawables (drawables (RackDrawables::trailsOff), drawables (RackDrawables::trailsOn),
                            drawables (RackDrawables::trailsOn));
            x += 130;
        }
        const Style pills[] = { RackDrawables::pill1, RackDrawables::pill2, RackDrawables::pill3 };
        const int pillWidths[] = { 128, 48, 48 };
        // Remembered so the caption can span all three pills; x - start also includes the last
        // 14-pixel gap.
        const int start = x;
        for (int i = 0; i < 3; ++i)
        {
            auto& p = add (std::make_unique<Glyph> ("Pill"), { x, ty - 5, pillWidths[i], 27 });
            p.setDrawable (drawables (pills[i]).normal);
            x += pillWidths[i] + 14;
        }
        caption ({ start, ty + 24, x - start, 18 }, "decorations");
    }

    void buildGroup()
    {
        // A knob group unfolded over the dimmed rest of the panel, holding
        // the delay knob, the tone knob and the tempo-sync switch.
        const int x = 1150, y = 100, w = 86, h = 116;
        // One shared state, so the two knobs and the switch in the group show one consistent set
        // of values.
        auto* s = stateWith ({ { "delayTime", 375 }, { "tempoSync", 0 }, { "tone", 60 } });
        // Kept outside `widgets` and added before the group's controls. Those controls are stacked
        // above it, while the pedal face widgets lie beneath it.
        shade = std::make_unique<Shade>();
        canvas.addAndMakeVisible (*shade);
        shade->setBounds (1010, 90, 366, 394);
        caption ({ 1020, 96, 110, 18 }, "shade");

        // Added with empty bounds and no caption; only the group made below is given real bounds.
        auto& time = add (std::make_unique<RackRotarySlider> (canvas, s, "delayTime", "DELAY TIME", " ms", 0), {});
        auto& tone = add (std::make_unique<RackRotarySlider> (canvas, s, "tone", "TONE", "%", 0), {});
        auto& sync = add (std::make_unique<RackSlideSwitch> (s, "tempoSync", "HOST SYNC"), {});
        for (auto* k : { &time, &tone })
        {
            k->knob.knob.setLookAndFeel (&pedalKnobLook);
            k->titleLabel.setLookAndFeel (&lightLabelLook);
            k->valueLabel.setLookAndFeel (&lightLabelLook);
            k->titleLabel.setFont (uiFont (12.0f));
            k->valueLabel.setFont (uiFont (12.0f));
        }
        sync.labelPosition = 1;
        sync.switchScale = 0.6f;
        sync.labelScale = 0.205f;
        boldCaption (sync.label, lightGrey, red);
        sync.setDrawables (drawables (RackDrawables::pedalSyncFirst), drawables (RackDrawables::pedalSyncMiddle),
                           drawables (RackDrawables::pedalSyncLast));

        auto& group = add (std::make_unique<MultiComponent> (std::vector<juce::Component*> { &time, &tone, &sync }),
                           { x, y, w, h });
        // A synthetic mouse-enter on the group, with every position zero and the group as both
        // event and originator component. It puts the group in its unfolded look with no pointer
        // present.
        group.mouseEnter (juce::MouseEvent (juce::Desktop::getInstance().getMainMouseSource(), {}, {}, 0.0f, 0.0f, 0.0f, 0.0f,
                                            0.0f, &group, &group, juce::Time(), {}, juce::Time(), 0, false));
        // Raises the group above the shade and all other widgets without taking keyboard focus.
        group.toFront (false);
        // Placed at y + 3h + 8 = 456, below where a column of three 116-pixel controls would end.
        caption ({ x - 42, y + 3 * h + 8, w + 84, 18 }, "unfolded knob group");
    }

    void buildPedalMetal()
    {
        int x = 56;
        const int y = 540, foot = 96;
        // On comes first, so the effect-on foot switch is the left one.
        for (const float on : { 1.0f, 0.0f })
        {
            auto& s = add (std::make_unique<ImageSwitch> (stateWith ({ { "effectState", on } }), "effectState", 1,
                                                          ImageSwitch::Toggle, "BypassSwitch"),
                           { x, y - 8, foot, foot }, on != 0.0f ? "bypass: effect on" : "bypass: effect off");
            s.setImages (images (RackDrawables::footSwitchUp), images (RackDrawables::bypassFootSwitchDown));
            x += 130;
        }
        for (const float level : { 0.0f, 1.0f })
        {
            auto& tap = add (std::make_unique<InterpolatedButton> ("TapTempoSwitch"), { x, y - 8, foot, foot },
                             level == 0.0f ? "tap tempo" : "tap tempo, on the beat");
            tap.setImages (images (RackDrawables::footSwitchUp), images (RackDrawables::tapFootSwitchDown));
            tap.setLevel (level);
            x += 130;
        }
        auto& presetSwitch = add (std::make_unique<Glyph> ("PresetSwitch"), { x + 24, y + 12, 48, 48 }, "preset switch");
        presetSwitch.setImage (images (RackDrawables::presetSwitch).normal);
        x += 124;

        auto* on = stateWith ({ { "effectState", 1 } });
        auto& bypass = add (std::make_unique<LabelSwitch> (on, "effectState", 1, LabelSwitch::Toggle, "BYPASS",
                                                           juce::Justification::centred),
                            { x, y + 28, 80, 17 }, "caption");
        boldCaption (bypass, black, red);
        // Bound to nothing (null state, empty id). Forcing buttonOver shows the hover colour that
        // boldCaption sets to red.
        auto& tap = add (std::make_unique<LabelSwitch> (nullptr, juce::String(), 1, LabelSwitch::Toggle, "TAP TEMPO",
                                                        juce::Justification::centred),
                         { x + 110, y + 28, 104, 17 }, "hovered caption");
        boldCaption (tap, black, red);
        tap.setState (juce::Button::buttonOver);
        x += 270;

        // Nimbus mode: buttons and LEDs with mode 2 selected.
        auto* nimbus = stateWith ({ { "nimbusMode", 1 } });
        // Buttons and LEDs answer to values 0 to 3, and nimbusMode 1 selects the second, shown as
        // "mode 2".
        for (int i = 0; i < 4; ++i)
        {
            auto& b = add (std::make_unique<DrawableSwitch> (nimbus, "nimbusMode", i, DrawableSwitch::Radio, "ModeButton"),
                           { x + i * 38, y, 32, 32 });
            // This relies on nimbusMode1 to nimbusMode4 being consecutive in the Style enum, so
            // nimbusMode1 + i picks the i-th button's artwork.
            const auto set = drawables (Style (RackDrawables::nimbusMode1 + i));
            b.setDrawables (set, set);
            auto& l = add (std::make_unique<ImageSwitch> (nimbus, "nimbusMode", i, ImageSwitch::Radio, "ModeRadioSwitch"),
                           { x + i * 38 + 1, y + 42, 30, 30 });
            l.setImages (images (RackDrawables::statusLedOff), images (RackDrawables::statusLedOn));
        }
        caption ({ x, y + foot - 3, 148, 18 }, "Nimbus mode 2");
        x += 210;

        // Head switches of the tape model: heads I and IV.
        auto* heads = stateWith ({ { "multiheadMode", 9 } });
        auto& headLabel = add (std::make_unique<RackBinaryLabel> (heads, "multiheadMode", juce::StringArray { "I", "II", "III", "IV" }),
                               { x, y + 4, 160, 22 });
        headLabel.setColours (black, red);
        auto& headSwitch = add (std::make_unique<RackBinarySwitch> (heads, "multiheadMode"), { x, y + 36, 160, 34 });
        headSwitch.setImages (images (RackDrawables::statusLedOff), images (RackDrawables::statusLedOn));
        caption ({ x, y + foot - 3, 160, 18 }, "heads I + IV (mask 9)");
    }

    void buildRack()
    {
        const int y = 742;
        int x = 56;
        for (const float on : { 0.0f, 1.0f })
        {
            auto& b = add (std::make_unique<ImageSwitch> (stateWith ({ { "effectState", on } }), "effectState", 1,
                                                          ImageSwitch::Toggle, "BypassSwitch"),
                           { x, y + 4, 83, 83 }, on != 0.0f ? "bypass on" : "bypass off");
            b.setImages (images (RackDrawables::rackBypassOff), images (RackDrawables::rackBypassOn));
            x += 110;
        }
        x += 20;

        struct Knob
        {
            const char* id;
            const char* title;
            const char* suffix;
            int decimals;
            float value;
            const char* caption;
        };
        // Each entry becomes one knob with its own processor set to `value`; `decimals` sets how
        // many digits the value label shows.
        const Knob knobs[] = {
            { "delayTime", "DELAY TIME", " ms", 0, 32, "start: no segment" },
            { "feedback", "FEEDBACK", "%", 0, 25, "25 %" },
            { "modRate", "MOD RATE", " Hz", 2, 1.25f, "two decimals" },
            { "mix", "MIX", "%", 0, 99, "99 %: 19 lit" },
            { "mix", "MIX", "%", 0, 100, "100 %: all 20" },
            { "outputLevel", "LEVEL", " dB", 1, -3.5f, "one decimal" },
        };
        // Captures `this` to reach the look-and-feel members, which outlive every knob.
        const auto setUpKnob = [this] (RackRotarySlider& r) {
            r.knob.knob.setLookAndFeel (&rackKnobLook);
            r.titleLabel.setLookAndFeel (&lightLabelLook);
            r.valueLabel.setLookAndFeel (&lightLabelLook);
            r.titleLabel.setFont (uiFont (12.0f));
            r.valueLabel.setFont (uiFont (12.0f));
        };
        for (const auto& k : knobs)
        {
            auto& r = add (std::make_unique<RackRotarySlider> (canvas, stateWith ({ { k.id, k.value } }), k.id, k.title,
                                                              k.suffix, k.decimals),
                           { x, y, 86, 114 }, k.caption);
            setUpKnob (r);
            x += 112;
        }

        // A value being typed: only the editor shows.
        auto& typing = add (std::make_unique<RackRotarySlider> (canvas, stateWith ({ { "delayTime", 400 } }), "delayTime",
                                                               "DELAY TIME", " ms", 0),
                            { x, y, 86, 114 }, "typing a value");
        setUpKnob (typing);
        // Opens the label's text editor. The editor may not exist, so it is checked before the
        // text is set. Passing false sends no change message, so the typed "1250" stays only on
        // screen.
        typing.valueLabel.showEditor();
        if (auto* field = typing.valueLabel.getCurrentTextEditor())
            field->setText ("1250", false);

        // On the metal strip: the model list closed and opening, its label,
        // the tempo-sync switch and the head switch, at one and a half times
        // their default size.
        const int my = 910;
        x = 56;
        for (const float on : { 0.0f, 1.0f })
        {
            // The image-based variant of the sync switch, with the label above it (position 0) at
            // full switch scale.
            auto& s = add (std::make_unique<RackSlideSwitchImage> (stateWith ({ { "tempoSync", on } }), "tempoSync", "HOST SYNC"),
                           { x, my, 96, 52 }, on != 0.0f ? "sync on" : "sync off");
            s.labelPosition = 0;
            s.switchScale = 1.0f;
            s.labelScale = 0.8f;
            boldCaption (s.label, black, red);
            s.setImages (images (RackDrawables::rackSyncFirst), images (RackDrawables::rackSyncMiddle),
                         images (RackDrawables::rackSyncLast));
            x += 130;
        }
        // Mask 15 (binary 1111) lights all four heads, and 0 lights none.
        for (const float mask : { 15.0f, 0.0f })
        {
            auto* heads = stateWith ({ { "multiheadMode", mask } });
            auto& label = add (std::make_unique<RackBinaryLabel> (heads, "multiheadMode", juce::StringArray { "I", "II", "III", "IV" }),
                               { x, my + 4, 146, 21 });
            label.setColours (black, red);
            auto& row = add (std::make_unique<RackBinarySwitch> (heads, "multiheadMode"), { x, my + 28, 146, 30 },
                             mask != 0.0f ? "all heads" : "no head");
            row.setImages (images (RackDrawables::statusLedOff), images (RackDrawables::statusLedOn));
            x += 180;
        }

        juce::StringArray names;
        // Any processor would do since all are the same class; front() is safe to call because
        // earlier builders have already made processors.
        for (const auto& n : processors.front()->effectNames)
            names.add (n);
        x += 20;
        for (const bool open : { false, true })
        {
            auto& label = add (std::make_unique<juce::Label> ("PROGRAM", "PROGRAM"), { x + 3, my, 216, 21 });
            label.setJustificationType (juce::Justification::centredLeft);
            label.setFont (uiFont (12.0f));
            label.setLookAndFeel (&darkLabelLook);
            // The opening list is set to program 9 and the closed one to 4, so the two show
            // different models.
            auto& list = add (std::make_unique<RackComboBox> (stateWith ({ { "program", open ? 9.0f : 4.0f } }), "program", names),
                              { x, my + 24, 216, 33 }, open ? "model list opening" : "model list");
            list.setLookAndFeel (&modelSelectorLook);
            if (open)
                list.keyPressed (juce::KeyPress (juce::KeyPress::returnKey));
            x += 250;
        }
    }

    void buildStates()
    {
        // Real widgets held in each button state.
        const int y = 1068;
        int x = 56;
        const juce::Button::ButtonState states[] = { juce::Button::buttonNormal, juce::Button::buttonOver,
                                                     juce::Button::buttonDown };
        const char* stateNames[] = { "normal", "hover", "pressed" };

        // Each row puts a heading over three 80×70 cells spaced 100 apart, then leaves a 36-pixel
        // gap. The heading is 280 wide, reaching the right edge of the third cell.
        const auto row = [&] (const juce::String& name, int inset, const std::function<std::unique_ptr<juce::Button>()>& make) {
            caption ({ x, y - 30, 3 * 100 - 20, 20 }, name, true);
            for (int i = 0; i < 3; ++i)
            {
                // `inset` shrinks the cell for smaller artwork. For example, 16 turns the 80×70
                // cell into 48×38 for the model LED.
                auto& b = add (make(), juce::Rectangle<int> (x, y, 80, 70).reduced (inset), stateNames[i]);
                // Forces the visual state directly, so each of the three copies shows normal,
                // hover or pressed.
                b.setState (states[i]);
                x += 100;
            }
            x += 36;
        };

        row ("foot switch", 0, [&] {
            // `make` runs once per cell, so each of the three buttons gets its own processor from
            // stateWith.
            auto s = std::make_unique<ImageSwitch> (stateWith ({ { "effectState", 0 } }), "effectState", 1, ImageSwitch::Toggle, "BypassSwitch");
            s->setImages (images (RackDrawables::footSwitchUp), images (RackDrawables::bypassFootSwitchDown));
            return s;
        });
        row ("model LED", 16, [&] {
            // Program 1 against switch value 2 keeps the LED unselected in all three cells, so
            // only the button state changes its look.
            auto s = std::make_unique<ImageSwitch> (stateWith ({ { "program", 1 } }), "program", 2, ImageSwitch::Radio, "ProgramLed");
            s->setImages (images (RackDrawables::modelLedOff), images (RackDrawables::modelLedOn));
            return s;
        });
        row ("mode button", 14, [&] {
            // nimbusMode 0 against switch value 2 leaves the button unselected, as with the model
            // LED row.
            auto s = std::make_unique<DrawableSwitch> (stateWith ({ { "nimbusMode", 0 } }), "nimbusMode", 2, DrawableSwitch::Radio, "ModeButton");
            const auto set = drawables (RackDrawables::nimbusMode3);
            s->setDrawables (set, set);
            return s;
        });
        row ("rack bypass", 4, [&] {
            // effectState 1 shows the rack bypass in its on artwork, so its states are seen on the
            // lit face.
            auto s = std::make_unique<ImageSwitch> (stateWith ({ { "effectState", 1 } }), "effectState", 1, ImageSwitch::Toggle, "BypassSwitch");
            s->setImages (images (RackDrawables::rackBypassOff), images (RackDrawables::rackBypassOn));
            return s;
        });
    }

    // Declared first, so they outlive every widget; the processors outlive
    // the widgets bound to them.
    PedalRotarySliderLookAndFeel pedalKnobLook { ArtworkResources::loadImage (124), ArtworkResources::loadImage (125) };
    PedalRotarySliderLookAndFeel modelKnobLook { ArtworkResources::loadImage (122), ArtworkResources::loadImage (123) };
    RackRotarySliderLookAndFeel rackKnobLook { ArtworkResources::loadImage (124), ArtworkResources::loadImage (125),
                                               RackRotarySliderLookAndFeel::loadRingFrames() };
    LabelLookAndFeel lightLabelLook { lightGrey };
    LabelLookAndFeel darkLabelLook { black };
    ComboBoxLookAndFeel modelSelectorLook;

    std::vector<std::unique_ptr<NebulonAudioProcessor>> processors;
    Canvas canvas;
    // Held apart from `widgets` because it is not made through add() and gets no caption.
    std::unique_ptr<Shade> shade;
    // Declared last, so destroyed first: widgets go before the canvas they sit on and the
    // processors they are bound to.
    std::vector<std::unique_ptr<juce::Component>> widgets;
};

}  // namespace

int main (int argc, char** argv)
{
    // Exactly one argument, the output path; anything else prints usage and exits with 2.
    if (argc != 2)
    {
        std::cerr << "usage: nebulon_gallery out.png\n";
        return 2;
    }

    // Brings up the JUCE GUI subsystem for fonts, images and components. The inner block makes
    // sure the gallery is destroyed before this shuts down.
    juce::ScopedJuceInitialiser_GUI gui;
    int result = 0;
    {
        Gallery gallery;
        const auto picture = gallery.render();
        // A relative path is resolved against the working directory; an absolute path is used as
        // given.
        const juce::File out = juce::File::getCurrentWorkingDirectory().getChildFile (juce::String::fromUTF8 (argv[1]));
        // Deleted first because FileOutputStream writes at the end of an existing file, which
        // would leave old bytes in front of the new PNG.
        out.deleteFile();
        juce::FileOutputStream stream (out);
        juce::PNGImageFormat png;
        // Either the stream could not be opened or encoding failed. Both give exit status 1.
        if (! stream.openedOk() || ! png.writeImageToStream (picture, stream))
        {
            std::cerr << "cannot write " << out.getFullPathName() << "\n";
            result = 1;
        }
    }
    return result;
}
