#pragma once

#include "HeldPointer.h"
#include "editor/PluginEditor.h"
#include "processor/PluginProcessor.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

// Both views, for tests that hold in each.
inline constexpr ViewTheme bothViews[] { ViewTheme::Pedal, ViewTheme::Rack };

inline const char* viewName (ViewTheme view) { return view == ViewTheme::Pedal ? "Pedal" : "Rack"; }

// A processor with its editor open, as a host holds them.
struct OpenEditor
{
    NebulonAudioProcessor processor;
    std::unique_ptr<NebulonAudioProcessorEditor> editor;

    OpenEditor() { open(); }
    explicit OpenEditor (ViewTheme view) : OpenEditor() { setTheme (view); }

    void open()
    {
        editor.reset();
        editor.reset (dynamic_cast<NebulonAudioProcessorEditor*> (processor.createEditorIfNeeded()));
    }

    void set (const char* id, float value)
    {
        auto* parameter = processor.getParameters().getParameter (id);
        parameter->setValueNotifyingHost (parameter->convertTo0to1 (value));
    }

    float value (const char* id) { return processor.getParameters().getRawParameterValue (id)->load(); }

    juce::ValueTree editorTree() { return processor.getParameters().state.getOrCreateChildWithName ("editor", nullptr); }
    juce::ValueTree sizeTree() { return processor.getParameters().state.getOrCreateChildWithName ("editorSize", nullptr); }

    void setTheme (ViewTheme theme) { editorTree().setProperty (processor.themeId, (int) theme, nullptr); }
};

// A mouse event at the centre of `component`, as the framework delivers it.
inline juce::MouseEvent mouseEventAt (juce::Component& component, juce::Component* originator = nullptr)
{
    const auto centre = component.getLocalBounds().getCentre().toFloat();
    const auto now = juce::Time::getCurrentTime();
    return { juce::Desktop::getInstance().getMainMouseSource(), centre, juce::ModifierKeys::leftButtonModifier,
             juce::MouseInputSource::defaultPressure, 0.0f, 0.0f, 0.0f, 0.0f, &component,
             originator != nullptr ? originator : &component, now, centre, now, 1, false };
}

// Presses and releases the mouse over `component` the way the framework
// does: a button fires at the press or at the release, as it is set up to.
inline void clickWithMouse (juce::Component& component)
{
    auto& asComponent = static_cast<juce::Component&> (component);
    asComponent.mouseDown (mouseEventAt (component));
    asComponent.mouseUp (mouseEventAt (component).withNewPosition (component.getLocalBounds().getCentre().toFloat()));
}

inline void pressMouse (juce::Component& component)
{
    static_cast<juce::Component&> (component).mouseDown (mouseEventAt (component));
}

inline void releaseMouse (juce::Component& component)
{
    static_cast<juce::Component&> (component).mouseUp (mouseEventAt (component));
}
