// nebulon_screenshots: renders the editor headless into PNG pictures, the
// Pedal and the Rack view of every model the plug-in has, the Pedal view at
// twice the default width, the overlays (the settings window, the
// subdivision menu, an unfolded knob group), a tooltip, and the time group's
// readouts: the synced time and the tapped tempo.
//
//   nebulon_screenshots OUTPUT_FOLDER

#include "editor/PluginEditor.h"
#include "processor/PluginProcessor.h"
#include "processor/PresetSlots.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <chrono>
#include <functional>
#include <iostream>

namespace
{
juce::String slug (const juce::String& name)
{
    return name.toLowerCase().replaceCharacters (" ", "-").retainCharacters ("abcdefghijklmnopqrstuvwxyz0123456789-");
}

bool writePicture (juce::Component& editor, const juce::File& file)
{
    const auto picture = editor.createComponentSnapshot (editor.getLocalBounds(), true, 1.0f);
    file.deleteFile();
    juce::FileOutputStream stream (file);
    juce::PNGImageFormat png;
    if (! stream.openedOk() || ! png.writeImageToStream (picture, stream))
    {
        std::cerr << "cannot write " << file.getFullPathName() << "\n";
        return false;
    }
    std::cout << file.getFileName() << "  " << picture.getWidth() << " x " << picture.getHeight() << "\n";
    return true;
}

struct Shot
{
    int model;
    ViewTheme view;
    int width; // 0: the view's default size
    juce::String fileName;
    bool tempoSync = false;
    std::function<void (NebulonAudioProcessorEditor&)> prepare = {};
};

juce::MouseEvent mouseOver (juce::Component& component)
{
    const auto centre = component.getLocalBounds().getCentre().toFloat();
    const auto now = juce::Time::getCurrentTime();
    return { juce::Desktop::getInstance().getMainMouseSource(), centre, {}, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f,
             &component, &component, now, centre, now, 0, false };
}

// The mouse over the modulation group's first knob: the group unfolds over
// the dimmed window.
void hoverModulationGroup (NebulonAudioProcessorEditor& editor)
{
    auto& group = editor.getControlGroup (3);
    auto& knob = editor.getRackSlider (3).knob.knob;
    group.mouseEnter (mouseOver (knob));
    editor.mouseEnter (mouseOver (knob));
}

// A factory preset recalled and its feedback turned since (the name marked),
// the Pedal's first slot storing it and the second lit.
void recallPresetAndStoreSlot (NebulonAudioProcessorEditor& editor)
{
    auto& processor = dynamic_cast<NebulonAudioProcessor&> (*editor.getAudioProcessor());
    auto& menu = editor.getPresetMenu();
    menu.handleMenuResult (PresetMenu::factoryBase);
    PresetSlots slots (processor.getParameters().state);
    slots.store (menu.settingsToStore());
    slots.setActive (1);
    auto* feedback = processor.getParameters().getParameter ("feedback");
    feedback->setValueNotifyingHost (feedback->convertTo0to1 (35.0f));
    menu.refresh();
    editor.tick();
}

// A host playing at 120 beats per minute.
struct HostAt120 : juce::AudioPlayHead
{
    juce::Optional<PositionInfo> getPosition() const override
    {
        PositionInfo info;
        info.setBpm (120.0);
        return info;
    }
};

// Tempo sync on a dotted eighth, one block played at the host's 120 bpm: the
// time group reads "1/8 DOTTED" over "375 ms".
void syncToDottedEighthAt120 (NebulonAudioProcessorEditor& editor)
{
    auto& processor = dynamic_cast<NebulonAudioProcessor&> (*editor.getAudioProcessor());
    auto* subdivision = processor.getParameters().getParameter ("subdivision");
    subdivision->setValueNotifyingHost (subdivision->convertTo0to1 (6.0f));
    HostAt120 host;
    processor.setPlayHead (&host);
    processor.prepareToPlay (48000.0, 256);
    juce::AudioBuffer<float> block (2, 256);
    block.clear();
    juce::MidiBuffer midi;
    processor.processBlock (block, midi);
    processor.setPlayHead (nullptr);
    processor.releaseResources();
    editor.tick();
}

// Three taps 500 ms apart on TAP TEMPO: the delay knob reads the tapped tempo
// for a moment.
void tapAt120 (NebulonAudioProcessorEditor& editor)
{
    auto now = std::chrono::steady_clock::now();
    editor.setClock ([&now] { return now; });
    for (int i = 0; i < 3; ++i)
    {
        editor.tap();
        now += std::chrono::milliseconds (500);
    }
    now -= std::chrono::milliseconds (480); // 20 ms after the last tap: the LED is lit
    editor.tick();
    editor.setClock (nullptr);
}

// The pointer rests on the Feedback knob: its tip shows below it.
void tooltipOnFeedback (NebulonAudioProcessorEditor& editor)
{
    auto& knob = editor.getRackSlider (1);
    const auto below = editor.getLocalArea (&knob, knob.getLocalBounds()).getCentre().translated (0, 30);
    editor.getTooltips().displayTip (editor.localPointToGlobal (below), editor.getTooltips().textFor (knob));
}

bool render (const Shot& shot, const juce::File& folder)
{
    NebulonAudioProcessor processor;
    auto& parameters = processor.getParameters();
    auto* program = parameters.getParameter ("program");
    program->setValueNotifyingHost (program->convertTo0to1 ((float) shot.model));
    if (shot.tempoSync)
        parameters.getParameter ("tempoSync")->setValueNotifyingHost (1.0f);
    parameters.state.getOrCreateChildWithName ("editor", nullptr).setProperty (processor.themeId, (int) shot.view, nullptr);

    std::unique_ptr<juce::AudioProcessorEditor> editor (processor.createEditorIfNeeded());
    if (editor == nullptr)
        return false;
    if (shot.width > 0)
        editor->setSize (shot.width, juce::roundToInt ((double) shot.width * editor->getHeight() / editor->getWidth()));
    if (shot.prepare)
        if (auto* nebulonEditor = dynamic_cast<NebulonAudioProcessorEditor*> (editor.get()))
            shot.prepare (*nebulonEditor);
    return writePicture (*editor, folder.getChildFile (shot.fileName));
}
} // namespace

int main (int argc, char** argv)
{
    if (argc != 2)
    {
        std::cerr << "usage: nebulon_screenshots OUTPUT_FOLDER\n";
        return 2;
    }

    juce::ScopedJuceInitialiser_GUI gui;
    const auto folder = juce::File::getCurrentWorkingDirectory().getChildFile (argv[1]);
    if (! folder.createDirectory())
    {
        std::cerr << "cannot create " << folder.getFullPathName() << "\n";
        return 1;
    }

    std::vector<Shot> shots;
    for (int model = Processor::firstEffect; model <= Processor::lastEffect; ++model)
    {
        if (createEffectModel (model) == nullptr)
            continue;
        const auto name = juce::String (model).paddedLeft ('0', 2) + "-" + slug (effectDisplayNames[(size_t) model - 1]);
        shots.push_back ({ model, ViewTheme::Pedal, 0, "pedal-" + name + ".png" });
        shots.push_back ({ model, ViewTheme::Rack, 0, "rack-" + name + ".png" });
    }
    shots.push_back ({ Processor::analog, ViewTheme::Pedal, 1600, "pedal-1600.png" });
    shots.push_back ({ Processor::analog, ViewTheme::Pedal, 0, "overlay-settings.png", false,
                       [] (NebulonAudioProcessorEditor& editor) { editor.getSettingsWindow().setUnfolded (true); } });
    shots.push_back ({ Processor::analog, ViewTheme::Pedal, 0, "overlay-subdivision-menu.png", true, [] (NebulonAudioProcessorEditor& editor) {
                          editor.getSubdivisionMenu().toFront (false);
                          editor.getSubdivisionMenu().setVisible (true);
                      } });
    shots.push_back ({ Processor::jetAnalog, ViewTheme::Pedal, 0, "overlay-unfolded-group.png", true, hoverModulationGroup });
    shots.push_back ({ Processor::analog, ViewTheme::Pedal, 0, "tooltip.png", false, tooltipOnFeedback });
    shots.push_back ({ Processor::analog, ViewTheme::Pedal, 0, "time-synced-pedal.png", true, syncToDottedEighthAt120 });
    shots.push_back ({ Processor::analog, ViewTheme::Rack, 0, "time-synced-rack.png", true, syncToDottedEighthAt120 });
    shots.push_back ({ Processor::analog, ViewTheme::Pedal, 0, "time-tapped-tempo.png", false, tapAt120 });
    shots.push_back ({ Processor::analog, ViewTheme::Pedal, 0, "presets-pedal.png", false, recallPresetAndStoreSlot });
    shots.push_back ({ Processor::analog, ViewTheme::Rack, 0, "presets-rack.png", false, recallPresetAndStoreSlot });

    for (const auto& shot : shots)
        if (! render (shot, folder))
            return 1;
    return 0;
}
