// Every control of both views has a tooltip: its name and current value and
// one line on what it does.

#include "EditorTestSupport.h"

#include "editor/EditorLayout.h"

#include <gtest/gtest.h>

namespace
{
// The controls a musician can point at in the current view: everything the
// layout places that is shown and reacts to the mouse, and the knobs of the
// groups.
std::vector<juce::Component*> pointableControls (NebulonAudioProcessorEditor& editor, bool pedal, int model)
{
    std::vector<juce::Component*> controls;
    for (const auto& record : pedal ? EditorLayout::pedalView() : EditorLayout::rackView())
        if (auto* control = editor.getControl (record.control, record.index);
            control != nullptr && control->isVisible() && record.control != EditorControl::panelLabel && record.control != EditorControl::pill
            && record.control != EditorControl::presetLed
            && record.control != EditorControl::controlGroup)
            controls.push_back (control);
    for (int g = 0; g < 5; ++g)
        for (auto* member : editor.getControlGroup (g).getComponents())
            controls.push_back (member);
    if (! pedal)
        for (auto* knob : editor.getActiveRackSliders (model))
            if (knob != &editor.getControlGroup (0))
                controls.push_back (knob);
    controls.push_back (&editor.getSettingsComponent());
    return controls;
}
} // namespace

TEST (EditorTooltips, EveryControlOfBothViewsNamesItsValueAndWhatItDoes)
{
    for (const auto view : bothViews)
        for (const int model : { 4, 7, 10 })
        {
            OpenEditor open (view);
            open.set ("program", (float) model);
            auto& editor = *open.editor;
            for (auto* control : pointableControls (editor, view == ViewTheme::Pedal, model))
            {
                const auto tip = editor.getTooltips().textFor (*control);
                const auto lines = juce::StringArray::fromLines (tip);
                EXPECT_EQ (lines.size(), 2) << control->getName() << " " << control->getTitle() << ": " << tip;
                EXPECT_TRUE (lines[1].endsWithChar ('.')) << tip;
                // Inner parts of a control (a knob's slider, a switch's caption) show the same tip.
                for (auto* child : control->getChildren())
                    EXPECT_EQ (editor.getTooltips().textFor (*child), tip);
            }
        }
}

TEST (EditorTooltips, ShowTheCurrentValue)
{
    OpenEditor open;
    auto& editor = *open.editor;
    auto& tips = editor.getTooltips();
    struct Case
    {
        const char* id;
        float value;
        int knob;
        const char* firstLine;
    };
    const Case cases[] {
        { "delayTime", 375.0f, 0, "Delay Time: 375 ms" }, { "feedback", 62.0f, 1, "Feedback: 62%" },
        { "modRate", 1.25f, 4, "Mod Rate: 1.25 Hz" },     { "outputLevel", -3.5f, 9, "Level (Output): -3.5 dB" },
    };
    for (const auto& c : cases)
    {
        open.set (c.id, c.value);
        EXPECT_EQ (juce::StringArray::fromLines (tips.textFor (editor.getRackSlider (c.knob)))[0], c.firstLine);
    }
    open.set ("program", 9.0f);
    EXPECT_TRUE (tips.textFor (*editor.getControl (EditorControl::modelKnob, 0)).startsWith ("Program: Echo-Space"));
    EXPECT_TRUE (tips.textFor (editor.getTapTempoSwitch()).startsWith ("Tap Tempo\n"));
    EXPECT_EQ (tips.textFor (editor), juce::String()) << "the background has none";
    EXPECT_EQ (tips.getParentComponent(), &editor);
}
