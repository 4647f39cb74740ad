/*
 * Builds the plug-in's editor. It creates the controls of both views up front, binds most of them
 * to parameters, and shows, hides and places them according to the view theme stored in the editor
 * subtree and the current model. setViewTheme applies the size limits and aspect ratio of the
 * view's background, restores the stored size and calls setActiveUIElements. That method refills
 * the control groups and the time group for the model, then calls resized, which writes the size
 * back into the state and places controls from the layout tables. A 33 ms timer drives the
 * tap-tempo LEDs, the time readout and the preset LEDs; it also runs after each tap.
 */
#include "editor/PluginEditor.h"

#include "editor/ArtworkCache.h"
#include "editor/ArtworkResources.h"
#include "editor/DesktopScale.h"
#include "editor/EditorFonts.h"
#include "editor/widgets/EditorWrite.h"
#include "editor/ResizedImage.h"
#include "processor/PluginProcessor.h"
#include "processor/Subdivisions.h"
#include "processor/TapeHeads.h"

namespace
{
const juce::Colour black { 0xFF000000 };
const juce::Colour grey { 0xFF808080 };
const juce::Colour red { 0xFFB61F24 };
const juce::Colour lightGrey { 0xFFDBDBDB };

// The knobs sweep 300 degrees centred on the top.
constexpr float knobStartAngle = juce::MathConstants<float>::pi * 7.0f / 6.0f;
// Both ends lie 150 degrees either side of 2 pi, the top in JUCE's rotary convention: 210 to 510
// degrees.
constexpr float knobEndAngle = juce::MathConstants<float>::pi * 17.0f / 6.0f;

// Indexes both rackSliders and rackSliderSpecs, so the enum and the table must keep the same
// order.
enum RackSliderIndex
{
    delayKnob,
    feedbackKnob,
    toneKnob,
    modDepthKnob,
    modRateKnob,
    modRateSimpleKnob,
    modRateFlangerKnob,
    regenKnob,
    mixKnob,
    levelKnob
};

struct RackSliderSpec
{
    const char* parameterId;
    const char* title;
    const char* suffix;
    int decimals;
};

// One entry per RackSliderIndex, in the same order. Three entries share the title MOD RATE, since
// only one rate knob shows for a model.
constexpr RackSliderSpec rackSliderSpecs[] {
    { "delayTime", "DELAY TIME", " ms", 0 },      { "feedback", "FEEDBACK", "%", 0 },    { "tone", "TONE", "%", 0 },
    { "modDepth", "MOD DEPTH", "%", 0 },          { "modRate", "MOD RATE", " Hz", 2 },   { "modRateSimple", "MOD RATE", " Hz", 2 },
    { "modRateFlanger", "MOD RATE", " Hz", 2 },   { "modFeedback", "REGEN", "%", 0 },    { "mix", "MIX", "%", 0 },
    { "outputLevel", "LEVEL", " dB", 1 },
};

// The knob each model reads its modulation rate from, and whether it has a
// flanger with its regeneration knob.
struct ModelKnobs
{
    RackSliderIndex rate;
    bool regen;
};

// Models not listed, and values that are no model at all, read the general rate knob and have no
// regen knob.
ModelKnobs knobsOf (int model)
{
    switch (model)
    {
        case Processor::bbdAnalog:
        case Processor::digital:
            return { modRateSimpleKnob, false };
        case Processor::jetAnalog:
        case Processor::modDigital:
            return { modRateFlangerKnob, true };
        default:
            return { modRateKnob, false };
    }
}

// The model values run from firstEffect to lastEffect inclusive.
bool isModel (int model) { return model >= Processor::firstEffect && model <= Processor::lastEffect; }

constexpr const char* modelLabelTexts[] { "ANLG", "WET", "BBD", "JET", "WRD", "RBD", "NIM", "MOD", "SPC", "TAPE", "DIGI" };

juce::Justification modelLabelJustification (int k)
{
    // Names left of the ring are right-aligned, the top one centred, the
    // ones on the right left-aligned.
    return k < 5 ? juce::Justification::centredRight : (k == 5 ? juce::Justification::centred : juce::Justification::centredLeft);
}

struct PanelLabelSpec
{
    const char* text;
    juce::Justification justification;
};

// Indexed by PanelLabel, so the entries follow that enum's order. Input labels are right-aligned
// and output labels left-aligned.
const PanelLabelSpec panelLabelSpecs[numPanelLabels] {
    { "PROGRAM", juce::Justification::centredLeft }, { "MONO", juce::Justification::centredRight },
    { "IN", juce::Justification::centredRight },     { "STEREO", juce::Justification::centredRight },
    { "IN", juce::Justification::centredRight },     { "MONO", juce::Justification::centredLeft },
    { "OUT", juce::Justification::centredLeft },     { "STEREO", juce::Justification::centredLeft },
    { "OUT", juce::Justification::centredLeft },     { "PRESET / SAVE", juce::Justification::centred },
};

// The artwork sets the editor hands to its own controls.
constexpr RackDrawables::Style editorStyles[] {
    // A style's position in this list is its index in rackDrawables; artwork() searches the list
    // to find a style's set.
    RackDrawables::nimbusMode1,   RackDrawables::nimbusMode2,   RackDrawables::nimbusMode3,      RackDrawables::nimbusMode4,
    RackDrawables::footSwitchUp,  RackDrawables::tapFootSwitchDown, RackDrawables::bypassFootSwitchDown, RackDrawables::ledUnlit,
    RackDrawables::modelLedOff,   RackDrawables::statusLedOff,  RackDrawables::modelLedOn,       RackDrawables::statusLedOn,
    RackDrawables::pill3,         RackDrawables::pill2,         RackDrawables::pill1,            RackDrawables::trailsOff,
    RackDrawables::trailsOn,      RackDrawables::rackBypassOff, RackDrawables::rackBypassOn,     RackDrawables::rackSyncFirst,
    RackDrawables::rackSyncMiddle, RackDrawables::rackSyncLast, RackDrawables::pedalSyncFirst,   RackDrawables::pedalSyncMiddle,
    RackDrawables::pedalSyncLast, RackDrawables::presetSwitch,
};

std::vector<std::unique_ptr<RackDrawables>> makeEditorArtwork()
{
    std::vector<std::unique_ptr<RackDrawables>> sets;
    for (const auto style : editorStyles)
    {
        const auto* entry = RackDrawables::findEntry (style);
        // A style with no entry is built as an image set.
        sets.push_back (std::make_unique<RackDrawables> (style, entry != nullptr ? entry->type : RackDrawables::images));
    }
    return sets;
}

juce::StringArray headTitles()
{
    juce::StringArray titles;
    for (int k = 0; k < TapeHeads::count; ++k)
        titles.add (TapeHeads::title (k));
    return titles;
}

// The default clock, used until setClock installs another.
TapTempoState::Clock::time_point steadyNow() { return TapTempoState::Clock::now(); }

// A bitmap resource from the process's artwork cache, decoded when first drawn.
juce::Image decodedImage (int number) { return ArtworkCache::getInstance().bitmap (number); }

// Each view has its own background resource, used both for the aspect ratio and for the painted
// background.
constexpr int backgroundResource (bool pedal) { return pedal ? 14 : 17; }
} // namespace

// Members are initialised in declaration order. tapTempoState reads clock(), so clock must be
// declared before it. The preset switch's callbacks capture this and read the parameter state and
// presetMenu only when they are called.
NebulonAudioProcessorEditor::NebulonAudioProcessorEditor (NebulonAudioProcessor& p, juce::AudioProcessorValueTreeState& state)
    : AudioProcessorEditor (p),
      processor (p),
      parameters (state),
      editorTree (state.state.getOrCreateChildWithName ("editor", nullptr)),
      lightFont (EditorFonts::light()),
      bookFont (EditorFonts::book()),
      boldFont (EditorFonts::bold()),
      lightLabelLookAndFeel (lightGrey),
      darkLabelLookAndFeel (black),
      dimLabelLookAndFeel (grey),
      redLabelLookAndFeel (red),
      pedalKnobLookAndFeel (decodedImage (124), decodedImage (125)),
      modelKnobLookAndFeel (decodedImage (122), decodedImage (123)),
      rackKnobLookAndFeel (decodedImage (124), decodedImage (125), RackRotarySliderLookAndFeel::loadRingFrames()),
      logo (ArtworkResources::loadDrawable (144)),
      rackDrawables (makeEditorArtwork()),
      modelSelector (parameters, "program", juce::StringArray (effectDisplayNames.data(), (int) effectDisplayNames.size())),
      modelKnob (*this, parameters, "program", knobStartAngle, knobEndAngle),
      statusLed (&parameters, "effectState", 1, ImageSwitch::Mode::Toggle, "StatusLed"),
      bypassSwitch (&parameters, "effectState", 1, ImageSwitch::Mode::Toggle, "BypassSwitch"),
      tapTempoSwitch ("TapTempoSwitch"),
      tapTempoLed ("TapTempoLed"),
      headSwitch (&parameters, "multiheadMode", TapeHeads::count, "HeadSwitch", headTitles()),
      headLabel (&parameters, "multiheadMode", juce::StringArray (TapeHeads::names, TapeHeads::count), "HeadLabel", headTitles()),
      headsOffNotice (&parameters, "multiheadMode"),
      bypassLabel (&parameters, "effectState", 1, LabelSwitch::Mode::Toggle, "BYPASS", juce::Justification::centred),
      tapTempoLabel (nullptr, {}, 1, LabelSwitch::Mode::Toggle, "TAP TEMPO", juce::Justification::centred),
      syncSwitchPedal (&parameters, "tempoSync", "HOST SYNC", "SyncSwitchPedal"),
      syncSwitchRack (&parameters, "tempoSync", "HOST SYNC", "SyncSwitchRack"),
      trailsSwitch (&parameters, "trails", 2, "Trails"),
      presetMenu (p),
      presetSwitch ({ [this] { return PresetSlots (parameters.state); }, [this] { return presetMenu.settingsToStore(); },
                      [this] (const Preset&) { presetMenu.recallSlot (PresetSlots (parameters.state).active()); } },
                    presetLeds),
      settingsWindow (parameters, editorTree, p.themeId, bookFont, lightLabelLookAndFeel),
      shade (juce::Colour (0x30000000)),
      clock (steadyNow),
      tapTempoState (clock()),
      subdivisionTile (parameters),
      subdivisionMenu (parameters, subdivisionTile.getIcons()),
      undoKeys (p.getEditHistory())
{
    // The model selector's own look: the book font, light grey text, arrow and outline on black,
    // and a translucent popup background.
    modelSelectorLookAndFeel.setFont (bookFont);
    modelSelectorLookAndFeel.setColour (juce::Label::textColourId, lightGrey);
    modelSelectorLookAndFeel.setColour (juce::PopupMenu::textColourId, lightGrey);
    modelSelectorLookAndFeel.setColour (juce::PopupMenu::backgroundColourId, juce::Colour (0xD0000000));
    modelSelectorLookAndFeel.setColour (juce::ComboBox::arrowColourId, lightGrey);
    modelSelectorLookAndFeel.setColour (juce::ComboBox::backgroundColourId, black);
    modelSelectorLookAndFeel.setColour (juce::ComboBox::outlineColourId, lightGrey);

    for (size_t i = 0; i < rackSliders.size(); ++i)
    {
        const auto& knob = rackSliderSpecs[i];
        // Index i picks the matching spec, so rackSliders must not have more entries than
        // rackSliderSpecs.
        rackSliders[i] = std::make_unique<RackRotarySlider> (*this, parameters, knob.parameterId, knob.title, knob.suffix, knob.decimals, 0.1f);
    }
    // Leaving tempo sync and the drag of the delay knob are one undo step.
    timeGroup = std::make_unique<TimeGroup> (
        controlGroups[0], rackSliders[delayKnob]->knob.knob,
        [this] { delayKnobStep.emplace (processor.getEditHistory()); leaveTempoSync(); },
        [this] { delayKnobStep.reset(); });
    // The readout pairs the delay knob with the subdivision tile; tap and timerCallback feed it.
    timeReadout = std::make_unique<TimeReadout> (*rackSliders[delayKnob], subdivisionTile);
    for (int k = 0; k < (int) modelLeds.size(); ++k)
        modelLeds[(size_t) k] = std::make_unique<ImageSwitch> (&parameters, "program", k + 1, ImageSwitch::Mode::Radio, "ProgramLed");
    for (int i = 0; i < (int) nimbusModeLeds.size(); ++i)
    {
        // Nimbus mode values start at 0, unlike the program values.
        nimbusModeLeds[(size_t) i] = std::make_unique<ImageSwitch> (&parameters, "nimbusMode", i, ImageSwitch::Mode::Radio, "ModeRadioSwitch");
        nimbusModeButtons[(size_t) i] = std::make_unique<DrawableSwitch> (&parameters, "nimbusMode", i, DrawableSwitch::Mode::Radio, "ModeButton" + juce::String (i + 1));
    }
    for (int k = 0; k < (int) modelLabels.size(); ++k)
        modelLabels[(size_t) k] = std::make_unique<LabelSwitch> (&parameters, "program", k + 1, LabelSwitch::Mode::Radio, modelLabelTexts[k], modelLabelJustification (k));
    for (int i = 0; i < numPanelLabels; ++i)
    {
        // The label texts and alignments come from panelLabelSpecs in PanelLabel order.
        panelLabels[(size_t) i].setText (panelLabelSpecs[i].text, juce::dontSendNotification);
        panelLabels[(size_t) i].setJustificationType (panelLabelSpecs[i].justification);
    }

    // This has to come after the loops above, since it configures the sliders, LEDs and labels
    // they created.
    setUpControls();

    settingsWindow.setAlwaysOnTop (true);
    addAndMakeVisible (settingsWindow);
    // The shade starts hidden; mouseEnter shows it only while an unfolding group is hovered.
    addChildComponent (shade);

    // Acts only in the standalone application and only once per process. It runs here before
    // setViewTheme sizes the window.
    DesktopScale::applyInStandalone (p.wrapperType);
    describeControls();

    // Ctrl+Z and the redo keys reach the history from wherever the editor's
    // focus is; a click anywhere in the editor gives it the focus.
    addKeyListener (&undoKeys);
    setWantsKeyboardFocus (true);

    // About 30 refreshes a second for the tap LEDs, the time readout and the preset LEDs.
    startTimer (33);
    // The host may resize the window; the corner is this editor's own, so
    // that it grows and shrinks with the window.
    setConstrainer (&sizeLimits);
    // The host may resize the window, but the built-in corner is off; the editor's own
    // resizeCorner is used instead.
    setResizable (true, false);
    resizeCorner.setAlwaysOnTop (true);
    addAndMakeVisible (resizeCorner);
    // Sets the limits, the size and the visible controls. timerCallback then draws the LEDs once
    // before the first tick.
    setViewTheme (getViewTheme());
    timerCallback();

    // The listeners are added last, once every control they update exists.
    parameters.addParameterListener ("program", this);
    parameters.addParameterListener ("tempoSync", this);
    editorTree.addListener (this);
}

// The parameter state and its editor subtree belong to the processor, so every listener registered
// on them, and on the child controls, is removed here.
NebulonAudioProcessorEditor::~NebulonAudioProcessorEditor()
{
    parameters.removeParameterListener ("program", this);
    parameters.removeParameterListener ("tempoSync", this);
    editorTree.removeListener (this);
    removeKeyListener (&undoKeys);
    stopTimer();
    setConstrainer (nullptr); // the limits go with the members

    tapTempoSwitch.removeListener (this);
    tapTempoLed.removeListener (this);
    tapTempoLabel.removeListener (this);
    subdivisionTile.getButton().removeListener (this);
    for (auto& group : controlGroups)
        group.removeMouseListener (this);
}

// Registers every control's tooltip. Controls bound to parameters are registered by ID; the tap,
// settings and preset controls get a fixed name and text.
void NebulonAudioProcessorEditor::describeControls()
{
    for (size_t i = 0; i < rackSliders.size(); ++i)
        tooltips.add (*rackSliders[i], rackSliderSpecs[i].parameterId);
    for (auto* control : std::initializer_list<juce::Component*> { &modelKnob, &modelSelector })
        tooltips.add (*control, "program");
    for (auto& led : modelLeds)
        tooltips.add (*led, "program");
    for (auto& label : modelLabels)
        tooltips.add (*label, "program");
    for (auto* control : std::initializer_list<juce::Component*> { &statusLed, &bypassSwitch, &bypassLabel })
        tooltips.add (*control, "effectState");
    for (auto* control : std::initializer_list<juce::Component*> { &syncSwitchPedal, &syncSwitchRack })
        tooltips.add (*control, "tempoSync");
    for (size_t i = 0; i < nimbusModeLeds.size(); ++i)
    {
        tooltips.add (*nimbusModeLeds[i], "nimbusMode");
        tooltips.add (*nimbusModeButtons[i], "nimbusMode");
    }
    tooltips.add (headSwitch, "multiheadMode");
    tooltips.add (headLabel, "multiheadMode");
    tooltips.add (trailsSwitch, "trails");
    tooltips.add (subdivisionTile, "subdivision");
    for (auto* control : std::initializer_list<juce::Component*> { &tapTempoSwitch, &tapTempoLed, &tapTempoLabel })
        tooltips.add (*control, "Tap Tempo", "Tap the beat: the delay time follows the taps (and the note value).");
    tooltips.add (settingsWindow, "Settings", "Switches between the Pedal and Rack views and sets trails.");
    tooltips.add (presetSwitch, "Preset / Save", "A click recalls the next of the four slots; held for a second, stores the settings in the lit one.");
}

// A linear search of editorStyles whose matching index selects the set that makeEditorArtwork
// built in the same order.
const RackDrawables& NebulonAudioProcessorEditor::artwork (RackDrawables::Style style) const
{
    for (size_t i = 0; i < std::size (editorStyles); ++i)
        if (editorStyles[i] == style)
            return *rackDrawables[i];
    // An unknown style asserts in debug builds and falls back to the first set.
    jassertfalse;
    return *rackDrawables.front();
}

// Gives each control its artwork, fonts and look-and-feel, and adds most of them hidden;
// setActiveUIElements decides later what shows. The bypass switch and the preset menu are visible
// in both views.
void NebulonAudioProcessorEditor::setUpControls()
{
    using RD = RackDrawables;
    const auto images = [this] (RD::Style style) -> const ImageSet& { return artwork (style).getImages(); };
    const auto drawables = [this] (RD::Style style) -> const DrawableSet& { return artwork (style).getDrawables(); };

    modelSelector.setLookAndFeel (&modelSelectorLookAndFeel);
    addChildComponent (modelSelector);

    for (auto& group : controlGroups)
    {
        addChildComponent (group);
        // With true, the editor also hears mouse events from every component inside a group;
        // mouseEnter and mouseExit rely on that.
        group.addMouseListener (this, true);
        // The labels' ink, faint: a group that unfolds says so, quietly.
        group.setMarkInk (lightGrey.withAlpha (0.45f));
    }

    for (auto& slider : rackSliders)
    {
        slider->titleLabel.setLookAndFeel (&lightLabelLookAndFeel);
        slider->valueLabel.setLookAndFeel (&lightLabelLookAndFeel);
        slider->titleLabel.setFont (boldFont);
        slider->valueLabel.setFont (bookFont);
    }

    modelKnob.knob.setLookAndFeel (&modelKnobLookAndFeel);
    addChildComponent (modelKnob);

    for (auto& led : modelLeds)
    {
        led->setImages (images (RD::modelLedOff), images (RD::modelLedOn));
        addChildComponent (*led);
    }
    statusLed.setImages (images (RD::statusLedOff), images (RD::statusLedOn));
    addChildComponent (statusLed);
    addAndMakeVisible (bypassSwitch); // in both views

    tapTempoSwitch.setImages (images (RD::footSwitchUp), images (RD::tapFootSwitchDown));
    tapTempoLed.setImages (images (RD::ledUnlit), images (RD::statusLedOn));
    // The three tap controls all report to buttonClicked, which treats each as a tap.
    for (auto* tapControl : std::initializer_list<juce::Button*> { &tapTempoSwitch, &tapTempoLed, &tapTempoLabel })
    {
        // A tap is timed at the press, not at the release.
        tapControl->setTriggeredOnMouseDown (true);
        tapControl->addListener (this);
        addChildComponent (*tapControl);
    }

    for (size_t i = 0; i < nimbusModeLeds.size(); ++i)
    {
        nimbusModeLeds[i]->setImages (images (RD::statusLedOff), images (RD::statusLedOn));
        // Relies on nimbusMode1 + i naming the style of the (i + 1)-th mode.
        const auto& look = drawables (RD::Style (RD::nimbusMode1 + (int) i));
        // The same drawable serves as both the off and on look.
        nimbusModeButtons[i]->setDrawables (look, look);
        addChildComponent (*nimbusModeLeds[i]);
        addChildComponent (*nimbusModeButtons[i]);
    }

    headSwitch.setImages (images (RD::statusLedOff), images (RD::statusLedOn));
    headLabel.setColours (black, red);
    headLabel.setFont (bookFont, bookFont, bookFont);
    addChildComponent (headSwitch);
    addChildComponent (headLabel);
    headsOffNotice.setFont (boldFont);
    headsOffNotice.setLookAndFeel (&redLabelLookAndFeel);
    addChildComponent (headsOffNotice);

    for (auto& label : modelLabels)
    {
        label->setColours (lightGrey, lightGrey);
        label->setFont (bookFont, boldFont, boldFont);
        addChildComponent (*label);
    }
    for (auto* label : { &bypassLabel, &tapTempoLabel })
    {
        label->setColours (black, red);
        label->setFont (boldFont, boldFont, boldFont);
    }
    // The tap-tempo label was already added with the other tap controls above.
    addChildComponent (bypassLabel);

    // Both sync switches drive tempoSync. The Pedal one uses drawables and is not added here,
    // because setTimeComponent places it in the time group; the Rack one uses images and is placed
    // by the Rack table.
    syncSwitchPedal.labelPosition = 1;
    syncSwitchPedal.switchScale = 0.6f;
    syncSwitchPedal.labelScale = 0.205f;
    syncSwitchPedal.label.setColours (lightGrey, red);
    syncSwitchPedal.label.setFont (boldFont, boldFont, boldFont);
    syncSwitchPedal.setDrawables (drawables (RD::pedalSyncFirst), drawables (RD::pedalSyncMiddle), drawables (RD::pedalSyncLast));

    syncSwitchRack.labelPosition = 0;
    syncSwitchRack.switchScale = 1.0f;
    syncSwitchRack.labelScale = 0.8f;
    syncSwitchRack.label.setColours (black, red);
    syncSwitchRack.label.setFont (boldFont, boldFont, boldFont);
    syncSwitchRack.setImages (images (RD::rackSyncFirst), images (RD::rackSyncMiddle), images (RD::rackSyncLast));

    trailsSwitch.setDrawables (drawables (RD::trailsOff), drawables (RD::trailsOn), drawables (RD::trailsOn));
    addChildComponent (trailsSwitch);

    for (auto& led : presetLeds)
    {
        led.setName ("PresetLed");
        addChildComponent (led);
    }
    // pills[0] gets pill1, pills[1] pill2 and pills[2] pill3.
    const RD::Style pillStyles[] { RD::pill1, RD::pill2, RD::pill3 };
    for (size_t i = 0; i < pills.size(); ++i)
    {
        pills[i].setDrawable (drawables (pillStyles[i]).normal);
        pills[i].setName ("Pill" + juce::String ((int) i + 1));
        addChildComponent (pills[i]);
    }
    presetSwitch.setImages (images (RD::presetSwitch).normal, images (RD::ledUnlit).normal, images (RD::statusLedOn).normal);
    addChildComponent (presetSwitch);
    addAndMakeVisible (presetMenu); // in both views

    for (int i = 0; i < numPanelLabels; ++i)
    {
        auto& label = panelLabels[(size_t) i];
        label.setFont (bookFont);
        // The PRESET / SAVE caption is dim and the other labels dark. configureView later dims the
        // stereo jack labels of a mono bus.
        label.setLookAndFeel (i == presetSaveLabel ? &dimLabelLookAndFeel : &darkLabelLookAndFeel);
        addChildComponent (label);
    }

    subdivisionTile.getCaption().setLookAndFeel (&lightLabelLookAndFeel);
    subdivisionTile.getCaption().setFont (boldFont);
    subdivisionTile.getValueLabel().setLookAndFeel (&lightLabelLookAndFeel);
    subdivisionTile.getValueLabel().setFont (bookFont);
    // A click on the tile opens the subdivision menu through buttonClicked.
    subdivisionTile.getButton().addListener (this);
    subdivisionMenu.setTitleLookAndFeel (&lightLabelLookAndFeel);
    subdivisionMenu.getTitle().setFont (boldFont);
    addChildComponent (subdivisionMenu);
}

//==============================================================================
ViewTheme NebulonAudioProcessorEditor::getViewTheme() const
{
    // Pedal when the editor subtree has no theme property.
    return (ViewTheme) (int) editorTree.getProperty (processor.themeId, (int) ViewTheme::Pedal);
}

juce::ValueTree NebulonAudioProcessorEditor::editorSizeTree() const
{
    // Copying the handle shares the same tree data, so a const method can still call
    // getOrCreateChildWithName, which adds the child on first use.
    auto state = parameters.state;
    return state.getOrCreateChildWithName ("editorSize", nullptr);
}

int NebulonAudioProcessorEditor::getEditorWidth() const
{
    // Each view keeps its own width; 800 when none is stored.
    return (int) editorSizeTree().getProperty (getViewTheme() == ViewTheme::Pedal ? "pedalWidth" : "rackWidth", 800);
}

void NebulonAudioProcessorEditor::setViewTheme (ViewTheme theme)
{
    // The argument is stored only when no theme is stored yet, so a stored theme wins. The
    // constructor and valueTreePropertyChanged pass the stored theme, so both agree.
    if (! editorTree.hasProperty (processor.themeId))
        editorTree.setProperty (processor.themeId, (int) theme, nullptr);

    const auto backgroundSize = ArtworkCache::getInstance().photographSize (backgroundResource (theme == ViewTheme::Pedal));
    // The background photograph's aspect ratio, which the constrainer then keeps during resizes.
    const auto ratio = (float) backgroundSize.x / (float) backgroundSize.y;

    // Resizes stay within the view's limits; a damaged state must not ask
    // for an empty or a gigantic window either.
    const auto view = theme == ViewTheme::Pedal ? ViewTheme::Pedal : ViewTheme::Rack;
    const auto limits = EditorSizing::sizesOf (view);
    const auto width = EditorSizing::usableWidth (view, getEditorWidth());
    getConstrainer()->setSizeLimits (limits.minWidth, limits.minHeight, limits.maxWidth, limits.maxHeight);
    getConstrainer()->setFixedAspectRatio (ratio);
    const auto storedHeight = (int) editorSizeTree().getProperty (getViewTheme() == ViewTheme::Pedal ? "pedalHeight" : "rackHeight", 0);
    // The position is kept; heightFor receives the stored height along with the width and ratio.
    setBounds (getX(), getY(), width, EditorSizing::heightFor (width, ratio, storedHeight));

    repaint();
    setActiveUIElements();
    configureView (getViewTheme());
}

// Switches the artwork and look-and-feels that differ between the views; visibility and placement
// are left to setActiveUIElements and resized.
void NebulonAudioProcessorEditor::configureView (ViewTheme view)
{
    using RD = RackDrawables;
    for (auto& group : controlGroups)
        group.setDirection (0);

    const auto pedal = view == ViewTheme::Pedal;
    bypassSwitch.setImages (artwork (pedal ? RD::footSwitchUp : RD::rackBypassOff).getImages(),
                            artwork (pedal ? RD::bypassFootSwitchDown : RD::rackBypassOn).getImages());
    for (auto& slider : rackSliders)
        slider->knob.knob.setLookAndFeel (pedal ? static_cast<juce::LookAndFeel*> (&pedalKnobLookAndFeel) : &rackKnobLookAndFeel);
    subdivisionMenu.setPanelScale (pedal ? 0.6f : 0.3192194f);
    settingsWindow.setInactiveDrawables (pedal ? SettingsWindow::light : SettingsWindow::grey);

    if (pedal)
    {
        // A bus with one channel dims the stereo labels of its side; a mono input, for example,
        // dims STEREO IN.
        const auto inputLook = processor.getTotalNumInputChannels() == 1 ? &dimLabelLookAndFeel : &darkLabelLookAndFeel;
        const auto outputLook = processor.getTotalNumOutputChannels() == 1 ? &dimLabelLookAndFeel : &darkLabelLookAndFeel;
        panelLabels[stereoInLabel].setLookAndFeel (inputLook);
        panelLabels[stereoInSuffixLabel].setLookAndFeel (inputLook);
        panelLabels[stereoOutLabel].setLookAndFeel (outputLook);
        panelLabels[stereoOutSuffixLabel].setLookAndFeel (outputLook);
    }
}

const juce::Image& NebulonAudioProcessorEditor::backgroundOf (ViewTheme view, int width)
{
    // Held while the editor shows the view, so a resize decodes it again only
    // when the new width asks for more (or less) of the photograph's detail.
    const auto pedal = view == ViewTheme::Pedal;
    auto& background = pedal ? pedalBackground : rackBackground;
    background = ArtworkCache::getInstance().photograph (backgroundResource (pedal), width);
    // The reference is to the member and stays valid until the next call for the same view.
    return background;
}

float NebulonAudioProcessorEditor::parameterValue (const char* id) const
{
    // An unknown ID reads as 0.
    if (auto* value = parameters.getRawParameterValue (id))
        return value->load();
    return 0.0f;
}

// Rounded, so a value in between picks the nearest model.
int NebulonAudioProcessorEditor::currentEffect() const { return juce::roundToInt (parameterValue ("program")); }
bool NebulonAudioProcessorEditor::syncIsOn() const { return juce::roundToInt (parameterValue ("tempoSync")) != 0; }

//==============================================================================
void NebulonAudioProcessorEditor::setActiveUIElements()
{
    const auto model = currentEffect();
    const auto pedal = getViewTheme() == ViewTheme::Pedal;
    const auto nimbus = model == Processor::nimbus;
    const auto multihead = model == Processor::multiheadTape;

    const auto showAll = [] (auto& controls, bool visible) {
        for (auto& control : controls)
            control->setVisible (visible);
    };

    if (pedal)
    {
        modelSelector.setVisible (false);
        // Only sliders still parented to the editor are removed; those already inside a group are
        // left to setComponents.
        for (auto& slider : rackSliders)
            if (slider->getParentComponent() == this)
                removeChildComponent (slider.get());
        // The Rack sync switch is removed rather than hidden; the Rack branch adds it back.
        removeChildComponent (&syncSwitchRack);

        for (auto* control : std::initializer_list<juce::Component*> { &tapTempoSwitch, &bypassLabel, &tapTempoLabel, &statusLed, &tapTempoLed, &modelKnob, &presetSwitch, &trailsSwitch })
            control->setVisible (true);
        for (auto& group : controlGroups)
            group.setVisible (true);
        showAll (modelLabels, true);
        showAll (modelLeds, true);
        for (auto& pill : pills)
            pill.setVisible (true);
        for (int i = 0; i < numPanelLabels; ++i)
            panelLabels[(size_t) i].setVisible (i != programPanelLabel);

        showAll (nimbusModeLeds, nimbus);
        showAll (nimbusModeButtons, nimbus);
        headSwitch.setVisible (multihead);
        headLabel.setVisible (multihead);
        headsOffNotice.setInUse (multihead);
        for (auto& led : presetLeds)
            led.setVisible (! nimbus && ! multihead);

        fillPedalGroups (model);
    }
    else
    {
        tapTempoSwitch.setVisible (false);
        // The time group is refilled below, through its hold.
        for (size_t g = 1; g < controlGroups.size(); ++g)
        {
            // Emptied first, so the sliders the groups held can become direct children again
            // below.
            controlGroups[g].setComponents ({});
            controlGroups[g].setVisible (false);
        }

        for (auto* control : std::initializer_list<juce::Component*> { &bypassLabel, &tapTempoLabel, &statusLed, &tapTempoLed, &trailsSwitch, &modelKnob, &presetSwitch })
            control->setVisible (false);
        showAll (modelLabels, false);
        showAll (modelLeds, false);
        for (auto& led : presetLeds)
            led.setVisible (false);
        for (auto& pill : pills)
            pill.setVisible (false);
        // Only the PROGRAM label.
        for (int i = 0; i < numPanelLabels; ++i)
            panelLabels[(size_t) i].setVisible (i == programPanelLabel);

        controlGroups[0].setVisible (true);
        modelSelector.setVisible (true);
        addAndMakeVisible (syncSwitchRack);

        showAll (nimbusModeLeds, nimbus);
        showAll (nimbusModeButtons, nimbus);
        headSwitch.setVisible (multihead);
        headLabel.setVisible (multihead);
        headsOffNotice.setInUse (multihead);

        // The delay knob belongs to the time group.
        for (size_t i = feedbackKnob; i < rackSliders.size(); ++i)
        {
            addChildComponent (*rackSliders[i]);
            rackSliders[i]->setVisible (false);
        }
        for (auto* control : getActiveRackSliders (model))
            control->setVisible (true);
    }

    // Runs in both views after the groups are refilled, so group 0 always ends up holding the time
    // controls.
    setTimeComponent (pedal ? ViewTheme::Pedal : ViewTheme::Rack, syncIsOn(), model);
    // Adding children may have placed them above the settings window, so it is brought forward
    // again.
    settingsWindow.toFront (false);
    // Places the newly visible set at the current size.
    resized();
}

// Group 0 holds the time controls, filled by setTimeComponent. Groups 1 to 4 take feedback; tone
// (plus regen on the flanger models); depth with the model's rate knob; and mix with level. The
// jet analog model, for example, puts tone and regen in group 2 and the flanger rate in group 3.
void NebulonAudioProcessorEditor::fillPedalGroups (int model)
{
    const auto knobs = knobsOf (model);
    const auto knob = [this] (RackSliderIndex i) -> juce::Component* { return rackSliders[(size_t) i].get(); };

    controlGroups[1].setComponents ({ knob (feedbackKnob) });
    if (knobs.regen)
        controlGroups[2].setComponents ({ knob (toneKnob), knob (regenKnob) });
    else
        controlGroups[2].setComponents ({ knob (toneKnob) });
    controlGroups[3].setComponents ({ knob (modDepthKnob), knob (knobs.rate) });
    controlGroups[4].setComponents ({ knob (mixKnob), knob (levelKnob) });
}

// Returns controls in left-to-right order for rackKnobRow: the time group, feedback, tone, depth,
// the model's rate, regen on the flanger models, mix and level. That is 7 or 8 controls, and none
// for a value that is no model.
std::vector<juce::Component*> NebulonAudioProcessorEditor::getActiveRackSliders (int model)
{
    if (! isModel (model))
        return {};

    const auto knobs = knobsOf (model);
    std::vector<juce::Component*> controls { &controlGroups[0] };
    for (const auto index : { feedbackKnob, toneKnob, modDepthKnob, knobs.rate })
        controls.push_back (rackSliders[(size_t) index].get());
    if (knobs.regen)
        controls.push_back (rackSliders[regenKnob].get());
    controls.push_back (rackSliders[mixKnob].get());
    controls.push_back (rackSliders[levelKnob].get());
    return controls;
}

// The control in use comes first: the subdivision tile with sync on, otherwise the delay knob. The
// Rack view shows only that control; the Pedal view adds the other one and the Pedal sync switch.
void NebulonAudioProcessorEditor::setTimeComponent (ViewTheme view, bool syncOn, int)
{
    juce::Component* const delay = rackSliders[delayKnob].get();
    juce::Component* const tile = &subdivisionTile;
    auto* const active = syncOn ? tile : delay;
    auto* const other = syncOn ? delay : tile;

    if (view == ViewTheme::Rack)
        timeGroup->fill ({ active });
    else if (view == ViewTheme::Pedal)
        timeGroup->fill ({ active, other, &syncSwitchPedal });
    else
        timeGroup->fill ({});
}

// A depth-first search of the child tree: true when candidate is parent itself or any of its
// descendants.
bool NebulonAudioProcessorEditor::containsComponent (const juce::Component* parent, const juce::Component* candidate)
{
    if (parent == nullptr || candidate == nullptr)
        return false;
    if (parent == candidate)
        return true;
    for (auto* child : parent->getChildren())
        if (containsComponent (child, candidate))
            return true;
    return false;
}

//==============================================================================
juce::Component* NebulonAudioProcessorEditor::getControl (EditorControl control, int index)
{
    // &* works for both the unique_ptr arrays and plain elements.
    const auto at = [index] (auto& controls) -> juce::Component* {
        return index >= 0 && index < (int) controls.size() ? &*controls[(size_t) index] : nullptr;
    };

    switch (control)
    {
        case EditorControl::bypassSwitch: return &bypassSwitch;
        case EditorControl::tapTempoSwitch: return &tapTempoSwitch;
        case EditorControl::statusLed: return &statusLed;
        case EditorControl::tapTempoLed: return &tapTempoLed;
        case EditorControl::presetSwitch: return &presetSwitch;
        case EditorControl::bypassLabel: return &bypassLabel;
        case EditorControl::tapTempoLabel: return &tapTempoLabel;
        case EditorControl::panelLabel: return index >= 0 && index < numPanelLabels ? &panelLabels[(size_t) index] : nullptr;
        case EditorControl::modelKnob: return &modelKnob;
        case EditorControl::pill: return index >= 0 && index < (int) pills.size() ? &pills[(size_t) index] : nullptr;
        case EditorControl::trailsSwitch: return &trailsSwitch;
        case EditorControl::controlGroup: return index >= 0 && index < (int) controlGroups.size() ? &controlGroups[(size_t) index] : nullptr;
        case EditorControl::modelLed: return at (modelLeds);
        case EditorControl::modelLabel: return at (modelLabels);
        case EditorControl::presetLed: return index >= 0 && index < (int) presetLeds.size() ? &presetLeds[(size_t) index] : nullptr;
        case EditorControl::nimbusModeLed: return at (nimbusModeLeds);
        case EditorControl::nimbusModeButton: return at (nimbusModeButtons);
        case EditorControl::headSwitch: return &headSwitch;
        case EditorControl::headLabel: return &headLabel;
        case EditorControl::headsOffNotice: return &headsOffNotice;
        case EditorControl::modelSelector: return &modelSelector;
        case EditorControl::syncSwitchRack: return &syncSwitchRack;
    }
    return nullptr;
}

void NebulonAudioProcessorEditor::resized()
{
    const auto pedal = getViewTheme() == ViewTheme::Pedal;

    // Stores the size of the current view before laying out, so getEditorWidth and setViewTheme
    // restore it later.
    if (parameters.state.isValid())
    {
        auto sizes = editorSizeTree();
        sizes.setProperty (pedal ? "pedalWidth" : "rackWidth", getWidth(), nullptr);
        sizes.setProperty (pedal ? "pedalHeight" : "rackHeight", getHeight(), nullptr);
    }

    // The shade and the subdivision menu both cover the whole editor.
    shade.setBounds (getLocalBounds());
    resizeCorner.setBounds (EditorLayout::resizeCorner (getWidth(), getHeight()));
    subdivisionMenu.setBounds (getLocalBounds());
    settingsWindow.setBounds (EditorLayout::settingsButton (getWidth()));
    presetMenu.setBounds (EditorLayout::presetMenu (pedal, getWidth(), getHeight()));

    layOutView (pedal);
    AudioProcessorEditor::resized();
}

void NebulonAudioProcessorEditor::layOutView (bool pedal)
{
    const auto width = (float) getWidth();
    const auto height = (float) getHeight();

    // The table places the fixed controls; a record whose control is null is skipped.
    for (const auto& record : pedal ? EditorLayout::pedalView() : EditorLayout::rackView())
        if (auto* control = getControl (record.control, record.index))
            control->setBounds (EditorLayout::place (record, width, height));

    if (! pedal)
    {
        // The Rack knob row is computed from the model's active controls, so a model with regen
        // spreads eight controls across the row instead of seven.
        const auto row = getActiveRackSliders (currentEffect());
        const auto places = EditorLayout::rackKnobRow ((int) row.size(), width, height);
        for (size_t i = 0; i < row.size(); ++i)
            row[i]->setBounds (places[i]);
    }
}

void NebulonAudioProcessorEditor::paint (juce::Graphics& g)
{
    const auto width = getWidth();
    const auto height = getHeight();
    const auto w = (double) width;
    const auto h = (double) height;
    const auto pedal = getViewTheme() == ViewTheme::Pedal;

    // At the window's size in device pixels, so it stays sharp at any scale.
    const auto scale = physicalScaleOf (g);
    // At a scale of 2 and a width of 800, the background is made 1600 wide and drawn with a 0.5
    // transform.
    const auto deviceWidth = juce::roundToInt ((float) width * scale), deviceHeight = juce::roundToInt ((float) height * scale);
    // The key names the view and the device width, e.g. "PedalBackground1600".
    const auto keyText = juce::String (pedal ? "PedalBackground" : "RackBackground") + juce::String (deviceWidth);
    const auto background = getResizedImage (resizedImageKey (keyText), backgroundOf (pedal ? ViewTheme::Pedal : ViewTheme::Rack, deviceWidth),
                                             deviceWidth, deviceHeight);
    if (background.isValid() && deviceWidth == width)
        g.drawImageAt (background, 0, 0);
    else if (background.isValid())
        g.drawImageTransformed (background, juce::AffineTransform::scale ((float) width / (float) deviceWidth, (float) height / (float) deviceHeight));

    // Without a logo only the background is drawn.
    if (logo == nullptr)
        return;

    // The Pedal logo is centred in its box; the Rack logo sits at the left of its box, centred
    // vertically.
    if (pedal)
        logo->drawWithin (g, { (float) (0.35 * w), (float) (0.54 * h), (float) (0.3 * w), (float) (0.12 * h) }, juce::RectanglePlacement::centred, 1.0f);
    else
        logo->drawWithin (g, { (float) (0.1385 * w), (float) (0.714 * h), (float) (0.208 * w), (float) (0.205 * h) },
                          juce::RectanglePlacement::xLeft | juce::RectanglePlacement::yMid, 1.0f);
}

//==============================================================================
void NebulonAudioProcessorEditor::setClock (ClockSource source)
{
    // A null source restores the steady clock, so clock() always has a target.
    clock = source != nullptr ? std::move (source) : ClockSource (steadyNow);
}

void NebulonAudioProcessorEditor::tap()
{
    auto* delayTime = parameters.getParameter ("delayTime");
    if (delayTime == nullptr)
        return;

    // The taps of one sequence are one step of the undo history.
    const EditHistory::ScopedStep step (processor.getEditHistory(), "tapTempo", TapTempoState::maxIntervalMs);
    const auto now = clock();
    // The tap state gets the current time and the beats of the processor's subdivision. When it
    // yields a target delay, the readout learns the average interval.
    if (const auto target = tapTempoState.tap (now, subdivisionBeats (processor.getSubdivisionCode())))
    {
        timeReadout->tapped (tapTempoState.getAverageMs(), now);
        // Writing is skipped when the value already matches, so a repeated tap at the same tempo
        // adds no edit.
        if (! juce::approximatelyEqual (*target, parameterValue ("delayTime")))
            writeAsEdit (*delayTime, *target);
    }

    // The LED lights at the moment of every tap.
    tempoLed.align (now);
    // Refreshes the LEDs at once instead of waiting up to 33 ms for the timer.
    timerCallback();
}

void NebulonAudioProcessorEditor::timerCallback()
{
    // Whatever set it: typed, tapped or tempo sync on the audio thread.
    const auto now = clock();
    const auto delayInUse = processor.getDelayTimeInUse();
    // Both tap LEDs take the same level from tempoLed.
    const auto level = tempoLed.level (now, delayInUse);
    tapTempoLed.setLevel (level);
    tapTempoSwitch.setLevel (level);
    timeReadout->show (delayInUse, now);
    // The preset LEDs follow the stored slots on every tick.
    presetSwitch.updateLeds();
}

void NebulonAudioProcessorEditor::buttonClicked (juce::Button* button)
{
    // All three tap controls tap; they fire on mouse-down, as set in setUpControls.
    if (button == &tapTempoSwitch || button == &tapTempoLed || button == &tapTempoLabel)
    {
        tap();
        return;
    }

    if (button == &subdivisionTile.getButton())
    {
        // The menu is brought forward before it shows, so it covers the other controls.
        subdivisionMenu.toFront (false);
        subdivisionMenu.setVisible (true);
    }
}

void NebulonAudioProcessorEditor::leaveTempoSync()
{
    // Turning the delay knob by hand leaves tempo sync.
    if (! syncIsOn())
        return;
    // Called from the time group's drag start, after delayKnobStep is opened, so leaving sync and
    // the drag share one undo step.
    if (auto* tempoSync = parameters.getParameter ("tempoSync"))
        writeAsEdit (*tempoSync, 0.0f);
}

void NebulonAudioProcessorEditor::mouseEnter (const juce::MouseEvent& event)
{
    // If several groups match, the last one wins; a group with fewer than two children never shows
    // the shade.
    int unfolded = -1;
    for (int g = 0; g < (int) controlGroups.size(); ++g)
    {
        auto& group = controlGroups[(size_t) g];
        if (containsComponent (&group, event.eventComponent) && group.getNumChildComponents() >= 2)
            unfolded = g;
    }

    if (unfolded < 0)
        return;

    // The shade goes to the front first and the group after it, so the group sits above the shade.
    shade.toFront (false);
    controlGroups[(size_t) unfolded].toFront (false);
    shade.setVisible (true);
}

void NebulonAudioProcessorEditor::mouseExit (const juce::MouseEvent& event)
{
    // Leaving any component inside a group hides the shade; entering the next one shows it again
    // through mouseEnter.
    for (auto& group : controlGroups)
        if (containsComponent (&group, event.eventComponent))
        {
            shade.setVisible (false);
            return;
        }
}

//==============================================================================
void NebulonAudioProcessorEditor::parameterChanged (const juce::String& parameterID, float newValue)
{
    // Changes from the audio thread or host automation reach the controls on
    // the message thread, and not at all once this editor is gone.
    if (parameterID == "program")
        programFollower.follow (newValue);
    else if (parameterID == "tempoSync")
        tempoSyncFollower.follow (newValue);
}

void NebulonAudioProcessorEditor::valueTreePropertyChanged (juce::ValueTree& tree, const juce::Identifier& property)
{
    // Only the theme property switches views; other properties of the subtree are ignored.
    if (tree == editorTree && property == juce::Identifier (processor.themeId))
        setViewTheme ((ViewTheme) (int) tree.getProperty (property));
}
