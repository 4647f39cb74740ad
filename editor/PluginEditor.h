#pragma once

#include "editor/EditorLayout.h"
#include "editor/PresetFootSwitch.h"
#include "editor/PresetMenu.h"
#include "editor/EditorTooltips.h"
#include "editor/ScreenBoundConstrainer.h"
#include "editor/SettingsWindow.h"
#include "editor/SubdivisionMenu.h"
#include "editor/SubdivisionTile.h"
#include "editor/TapTempoState.h"
#include "editor/TempoLed.h"
#include "editor/TimeReadout.h"
#include "editor/UndoKeys.h"
#include "editor/TimeGroup.h"
#include "editor/ViewTheme.h"
#include "editor/lookandfeel/ComboBoxLookAndFeel.h"
#include "editor/lookandfeel/LabelLookAndFeel.h"
#include "editor/lookandfeel/PedalRotarySliderLookAndFeel.h"
#include "editor/lookandfeel/RackDrawables.h"
#include "editor/lookandfeel/RackRotarySliderLookAndFeel.h"
#include "editor/widgets/DrawableSwitch.h"
#include "editor/widgets/Glyph.h"
#include "editor/widgets/HeadsOffNotice.h"
#include "editor/widgets/ImageSwitch.h"
#include "editor/widgets/InterpolatedButton.h"
#include "editor/widgets/LabelSwitch.h"
#include "editor/widgets/MultiComponent.h"
#include "editor/widgets/ParameterFollower.h"
#include "editor/widgets/RackBinaryLabel.h"
#include "editor/widgets/RackBinarySwitch.h"
#include "editor/widgets/RackComboBox.h"
#include "editor/widgets/RackRotarySlider.h"
#include "editor/widgets/RackSlideSwitch.h"
#include "editor/widgets/RackSlideSwitchImage.h"
#include "editor/widgets/RotarySlider.h"
#include "editor/widgets/Shade.h"
#include "editor/widgets/SlideSwitch.h"
#include "processor/EditorSizing.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <array>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

class NebulonAudioProcessor;

// The plug-in's window: the selected model as a guitar pedal (the Pedal
// view) or as a rack unit (the Rack view), over the same parameters. The
// editor owns every control, decides which exist for the view and the model,
// places them by the layout tables, and carries tap tempo, the blinking
// tempo LED, the time group's readout and the hover shade of the Pedal
// view's knob groups. Its timer reads the delay time in use from the
// processor for the LED and the readout.
class NebulonAudioProcessorEditor : public juce::AudioProcessorEditor,
                                    private juce::Timer,
                                    private juce::AudioProcessorValueTreeState::Listener,
                                    private juce::ValueTree::Listener,
                                    private juce::Button::Listener,
                                    public EditorSizing
{
public:
    using ClockSource = std::function<TapTempoState::Clock::time_point()>;

    NebulonAudioProcessorEditor (NebulonAudioProcessor& processor, juce::AudioProcessorValueTreeState& parameters);
    ~NebulonAudioProcessorEditor() override;

    // Applies a view; a theme already stored in the state wins over `theme`.
    void setViewTheme (ViewTheme theme);
    ViewTheme getViewTheme() const override;
    int getEditorWidth() const override;

    // Shows, hides and regroups the controls for the current view and model.
    void setActiveUIElements();

    // The controls of the Rack view's knob row for a model: the time group
    // first; empty for a number that is no model.
    std::vector<juce::Component*> getActiveRackSliders (int model);

    // Fills the time group: the active time control (the note value with
    // tempo sync on, else the delay knob), in the Pedal view followed by the
    // other one and the sync switch.
    void setTimeComponent (ViewTheme view, bool syncOn, int model);

    // True when `candidate` is `parent` or lies anywhere inside it.
    static bool containsComponent (const juce::Component* parent, const juce::Component* candidate);

    void paint (juce::Graphics&) override;
    void resized() override;
    void mouseEnter (const juce::MouseEvent&) override;
    void mouseExit (const juce::MouseEvent&) override;

    // What a press on one of the tap controls does.
    void tap();

    // Tests drive tap tempo and the tempo LED with their own clock.
    void setClock (ClockSource source);

    // The control that a layout record places (null for one this editor does
    // not have), and the other controls tests and tools look at.
    juce::Component* getControl (EditorControl control, int index);
    MultiComponent& getControlGroup (int group) { return controlGroups[(size_t) group]; }
    RackRotarySlider& getRackSlider (int index) { return *rackSliders[(size_t) index]; }
    juce::Component& getSettingsComponent() { return settingsWindow; }
    SettingsWindow& getSettingsWindow() { return settingsWindow; }
    SubdivisionTile& getSubdivisionTile() { return subdivisionTile; }
    TimeGroup& getTimeGroup() { return *timeGroup; }
    SubdivisionMenu& getSubdivisionMenu() { return subdivisionMenu; }
    juce::Component& getShade() { return shade; }
    juce::Component& getResizeCorner() { return resizeCorner; }
    InterpolatedButton& getTapTempoLed() { return tapTempoLed; }
    InterpolatedButton& getTapTempoSwitch() { return tapTempoSwitch; }
    LabelSwitch& getTapTempoLabel() { return tapTempoLabel; }
    juce::Component& getSyncSwitchPedal() { return syncSwitchPedal; }
    juce::Label& getPanelLabel (int index) { return panelLabels[(size_t) index]; }
    PresetMenu& getPresetMenu() { return presetMenu; }
    PresetFootSwitch& getPresetSwitch() { return presetSwitch; }
    EditorTooltips& getTooltips() { return tooltips; }

    // Runs the editor's timer once: the tempo LED, the time readout and the
    // preset lights.
    void tick() { timerCallback(); }

private:
    void timerCallback() override;
    void parameterChanged (const juce::String& parameterID, float newValue) override;
    void valueTreePropertyChanged (juce::ValueTree& tree, const juce::Identifier& property) override;
    void buttonClicked (juce::Button*) override;
    void leaveTempoSync();

    void configureView (ViewTheme view);
    void layOutView (bool pedal);
    void setUpControls();
    void describeControls();
    void fillPedalGroups (int model);
    int currentEffect() const;
    bool syncIsOn() const;
    float parameterValue (const char* id) const;
    const RackDrawables& artwork (RackDrawables::Style style) const;
    juce::ValueTree editorSizeTree() const;
    const juce::Image& backgroundOf (ViewTheme view, int width);

    NebulonAudioProcessor& processor;
    juce::AudioProcessorValueTreeState& parameters;
    juce::ValueTree editorTree;

    juce::Font lightFont, bookFont, boldFont;
    const std::array<juce::Colour, 4> palette { juce::Colour (0xFF000000), juce::Colour (0xFF808080), juce::Colour (0xFFB61F24),
                                                juce::Colour (0xFFDBDBDB) };

    LabelLookAndFeel lightLabelLookAndFeel, darkLabelLookAndFeel, dimLabelLookAndFeel, redLabelLookAndFeel;
    ComboBoxLookAndFeel modelSelectorLookAndFeel;
    PedalRotarySliderLookAndFeel pedalKnobLookAndFeel, modelKnobLookAndFeel;
    RackRotarySliderLookAndFeel rackKnobLookAndFeel;

    juce::Image rackBackground, pedalBackground;
    std::unique_ptr<juce::Drawable> logo;
    std::vector<std::unique_ptr<RackDrawables>> rackDrawables;

    RackComboBox modelSelector;
    std::array<MultiComponent, 5> controlGroups;
    std::array<std::unique_ptr<RackRotarySlider>, 10> rackSliders;
    RotarySlider modelKnob;
    std::array<std::unique_ptr<ImageSwitch>, 11> modelLeds;
    ImageSwitch statusLed;
    ImageSwitch bypassSwitch;
    InterpolatedButton tapTempoSwitch, tapTempoLed;
    std::array<std::unique_ptr<ImageSwitch>, 4> nimbusModeLeds;
    std::array<std::unique_ptr<DrawableSwitch>, 4> nimbusModeButtons;
    RackBinarySwitch headSwitch;
    RackBinaryLabel headLabel;
    HeadsOffNotice headsOffNotice;
    std::array<std::unique_ptr<LabelSwitch>, 11> modelLabels;
    LabelSwitch bypassLabel;
    LabelSwitch tapTempoLabel;
    RackSlideSwitch syncSwitchPedal;
    RackSlideSwitchImage syncSwitchRack;
    SlideSwitch trailsSwitch;
    std::array<Glyph, 4> presetLeds;
    std::array<Glyph, 3> pills;
    PresetMenu presetMenu;
    PresetFootSwitch presetSwitch;
    std::array<juce::Label, numPanelLabels> panelLabels;
    SettingsWindow settingsWindow;
    Shade shade;
    ScreenBoundConstrainer sizeLimits { *this };
    juce::ResizableCornerComponent resizeCorner { this, &sizeLimits };
    ClockSource clock;
    TapTempoState tapTempoState;
    TempoLed tempoLed;
    SubdivisionTile subdivisionTile;
    SubdivisionMenu subdivisionMenu;
    UndoKeys undoKeys;
    std::optional<EditHistory::ScopedStep> delayKnobStep;
    EditorTooltips tooltips { *this, parameters };
    std::unique_ptr<TimeGroup> timeGroup; // over group 0 and the delay knob
    std::unique_ptr<TimeReadout> timeReadout; // into the delay knob and the tile

    // Declared last: destroyed first, cancelling any change still on its way
    // from another thread before the controls go.
    ParameterFollower programFollower { [this] (float) { setActiveUIElements(); } };
    ParameterFollower tempoSyncFollower { [this] (float value) { setTimeComponent (getViewTheme(), value != 0.0f, currentEffect()); } };

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (NebulonAudioProcessorEditor)
};
