// The undo history of the editor's edits: one step per gesture, only what
// the editor does, bounded, kept by the processor across editor windows,
// and reached with Ctrl+Z, Ctrl+Shift+Z and Ctrl+Y.

#include "EditorTestSupport.h"

#include "editor/UndoKeys.h"
#include "editor/widgets/EditorWrite.h"

#include <gtest/gtest.h>

#include <thread>

#include <dlfcn.h>

namespace
{
struct Plugin
{
    NebulonAudioProcessor processor;
    EditHistory& history = processor.getEditHistory();

    juce::RangedAudioParameter& parameter (const char* id) { return *processor.getParameters().getParameter (id); }
    float value (const char* id) { return processor.getParameters().getRawParameterValue (id)->load(); }
    void setFromHost (const char* id, float v) { parameter (id).setValueNotifyingHost (parameter (id).convertTo0to1 (v)); }

    // A knob dragged through `values` as the editor's attachment does it.
    void drag (const char* id, std::initializer_list<float> values)
    {
        auto& p = parameter (id);
        p.beginChangeGesture();
        for (const auto v : values)
            p.setValueNotifyingHost (p.convertTo0to1 (v));
        p.endChangeGesture();
    }
};

// Counts the change gestures a host is told of.
struct GestureCounter : juce::AudioProcessorListener
{
    int begun = 0, ended = 0;
    void audioProcessorParameterChanged (juce::AudioProcessor*, int, float) override {}
    void audioProcessorChanged (juce::AudioProcessor*, const ChangeDetails&) override {}
    void audioProcessorParameterChangeGestureBegin (juce::AudioProcessor*, int) override { ++begun; }
    void audioProcessorParameterChangeGestureEnd (juce::AudioProcessor*, int) override { ++ended; }
};
} // namespace

TEST (EditHistory, ADragIsOneStepUndoneAndRedoneAsGesturesTheHostSees)
{
    Plugin plugin;
    plugin.setFromHost ("feedback", 20.0f);
    plugin.drag ("feedback", { 25.0f, 31.0f, 40.0f });
    ASSERT_EQ (plugin.history.getNumSteps(), 1);

    GestureCounter host;
    plugin.processor.addListener (&host);
    EXPECT_TRUE (plugin.history.undo());
    EXPECT_FLOAT_EQ (plugin.value ("feedback"), 20.0f);
    EXPECT_FALSE (plugin.history.canUndo());
    EXPECT_TRUE (plugin.history.redo());
    EXPECT_FLOAT_EQ (plugin.value ("feedback"), 40.0f);
    EXPECT_FALSE (plugin.history.redo());
    plugin.processor.removeListener (&host);
    EXPECT_EQ (host.begun, 2);
    EXPECT_EQ (host.ended, 2);
    // Undoing and redoing record nothing themselves.
    EXPECT_EQ (plugin.history.getNumSteps(), 1);
}

// Host automation, restored states and tempo sync change parameters
// without the editor: none of it is recorded, even during an edit.
TEST (EditHistory, RecordsNothingButTheEditorsGestures)
{
    Plugin plugin;
    plugin.setFromHost ("mix", 70.0f);
    plugin.setFromHost ("delayTime", 400.0f);

    // Automation of another parameter while a knob is held, from the
    // message thread and from another thread.
    auto& feedback = plugin.parameter ("feedback");
    feedback.beginChangeGesture();
    plugin.setFromHost ("mix", 20.0f);
    std::thread automation ([&plugin] { plugin.setFromHost ("tone", 10.0f); plugin.setFromHost ("feedback", 5.0f); });
    automation.join();
    feedback.setValueNotifyingHost (feedback.convertTo0to1 (60.0f));
    feedback.endChangeGesture();
    ASSERT_EQ (plugin.history.getNumSteps(), 1);
    EXPECT_TRUE (plugin.history.undo());
    EXPECT_FLOAT_EQ (plugin.value ("feedback"), 5.0f) << "back to the value the knob took over";
    EXPECT_FLOAT_EQ (plugin.value ("mix"), 20.0f);
    EXPECT_FLOAT_EQ (plugin.value ("tone"), 10.0f);

    // Tempo sync writes the delay time from the host's tempo.
    struct Tempo : juce::AudioPlayHead
    {
        juce::Optional<PositionInfo> getPosition() const override
        {
            PositionInfo info;
            info.setBpm (90.0);
            return info;
        }
    } head;
    plugin.history.clear();
    plugin.processor.setPlayHead (&head);
    plugin.setFromHost ("tempoSync", 1.0f);
    juce::AudioBuffer<float> buffer (2, 64);
    buffer.clear();
    juce::MidiBuffer midi;
    plugin.processor.processBlock (buffer, midi);
    plugin.processor.setPlayHead (nullptr);
    EXPECT_NEAR (plugin.value ("delayTime"), 666.7f, 1.0f);
    EXPECT_FALSE (plugin.history.canUndo());

    // A state the host restores starts a new history.
    plugin.drag ("tone", { 80.0f });
    ASSERT_TRUE (plugin.history.canUndo());
    juce::MemoryBlock state;
    plugin.processor.getStateInformation (state);
    plugin.processor.setStateInformation (state.getData(), (int) state.getSize());
    EXPECT_FALSE (plugin.history.canUndo());
}

TEST (EditHistory, KeepsItsNewestStepsAndDropsTheRedoPathOnANewEdit)
{
    Plugin plugin;
    const auto capacity = plugin.history.getCapacity();
    plugin.setFromHost ("trails", 0.0f);
    for (int i = 0; i < capacity + 30; ++i)
        writeAsEdit (plugin.parameter ("trails"), (float) ((i + 1) % 2));
    EXPECT_EQ (plugin.history.getNumSteps(), capacity);
    int undone = 0;
    while (plugin.history.undo())
        ++undone;
    EXPECT_EQ (undone, capacity);
    EXPECT_FLOAT_EQ (plugin.value ("trails"), 30 % 2 == 0 ? 0.0f : 1.0f) << "the value before the oldest step kept";

    EXPECT_TRUE (plugin.history.redo());
    plugin.drag ("mix", { 12.0f });
    EXPECT_FALSE (plugin.history.canRedo());
    EXPECT_EQ (plugin.history.getNumSteps(), 2);
}

TEST (EditHistory, QuickKnobTurnsJoinClicksAndSlowStepsDoNot)
{
    struct Case
    {
        const char* what;
        std::function<void (Plugin&)> edits;
        int steps;
    };
    const Case cases[] {
        { "wheel notches on one knob", [] (Plugin& p) { for (float v : { 10.0f, 11.0f, 12.0f, 13.0f }) p.drag ("feedback", { v }); }, 1 },
        { "two knobs", [] (Plugin& p) { p.drag ("feedback", { 10.0f }); p.drag ("mix", { 10.0f }); }, 2 },
        { "switch clicks", [] (Plugin& p) { p.setFromHost ("trails", 0.0f); for (float v : { 1.0f, 0.0f, 1.0f }) writeAsEdit (p.parameter ("trails"), v); }, 3 },
        { "model clicks", [] (Plugin& p) { for (float v : { 3.0f, 5.0f }) writeAsEdit (p.parameter ("program"), v); }, 2 },
        { "a knob turned on, then held still", [] (Plugin& p) { for (float v : { 10.0f, 35.0f, 35.0f }) p.drag ("feedback", { v }); }, 1 },
        { "steps of one key", [] (Plugin& p) { for (float v : { 100.0f, 200.0f }) { EditHistory::ScopedStep s (p.history, "tap", 2000.0); p.setFromHost ("delayTime", v); } }, 1 },
        { "steps of one key too far apart", [] (Plugin& p) { for (float v : { 100.0f, 200.0f }) { EditHistory::ScopedStep s (p.history, "tap", 0.0); p.setFromHost ("delayTime", v); } }, 2 },
    };
    for (const auto& c : cases)
    {
        Plugin plugin;
        c.edits (plugin);
        EXPECT_EQ (plugin.history.getNumSteps(), c.steps) << c.what;
    }

    // Joined steps that end where they began leave no step behind.
    Plugin plugin;
    const auto start = plugin.value ("feedback");
    plugin.drag ("feedback", { start + 5.0f });
    plugin.drag ("feedback", { start });
    EXPECT_EQ (plugin.history.getNumSteps(), 0);
}

TEST (EditHistory, NothingIsUndoneWhileAGestureIsHeld)
{
    Plugin plugin;
    plugin.drag ("mix", { 30.0f });
    auto& tone = plugin.parameter ("tone");
    tone.beginChangeGesture();
    EXPECT_FALSE (plugin.history.undo());
    tone.endChangeGesture();
    EXPECT_TRUE (plugin.history.undo());
}

TEST (UndoKeys, ControlZUndoesShiftOrYRedoes)
{
    using A = UndoKeys::Action;
    const auto command = juce::ModifierKeys::commandModifier, shift = juce::ModifierKeys::shiftModifier,
               alt = juce::ModifierKeys::altModifier;
    const std::tuple<int, int, A> cases[] {
        { 'z', command, A::undo },         { 'Z', command, A::undo },        { 'z', command | shift, A::redo },
        { 'Z', command | shift, A::redo }, { 'y', command, A::redo },        { 'Y', command, A::redo },
        { 'z', 0, A::none },               { 'z', shift, A::none },          { 'z', command | alt, A::none },
        { 'y', command | shift, A::none }, { 'x', command, A::none },        { juce::KeyPress::returnKey, command, A::none },
    };
    for (const auto& [key, mods, action] : cases)
        EXPECT_EQ (UndoKeys::actionOf (juce::KeyPress (key, juce::ModifierKeys (mods), 0)), action) << key << " " << mods;
}

namespace
{
// Hosts keep an X error handler that lets errors pass; the framework sets
// one only in applications. The suite's bare X server (no window manager)
// lacks some window-manager atoms a new window names, which Xlib's own
// handler would take as fatal.
void tolerateXErrorsAsHostsDo()
{
    using Handler = int (*) (void*, void*);
    using SetHandler = Handler (*) (Handler);
    static const bool done = [] {
        if (auto* x11 = dlopen ("libX11.so.6", RTLD_LAZY | RTLD_NOLOAD))
            if (auto set = reinterpret_cast<SetHandler> (dlsym (x11, "XSetErrorHandler")))
                set ([] (void*, void*) { return 0; });
        return true;
    }();
    juce::ignoreUnused (done);
}

// The editor in a window of its own, with the keyboard focus, as a musician
// has it after clicking into it; keys arrive through the window.
struct FocusedEditor
{
    explicit FocusedEditor (OpenEditor& o) : open (o)
    {
        tolerateXErrorsAsHostsDo();
        open.editor->addToDesktop (juce::ComponentPeer::windowHasTitleBar);
        open.editor->setVisible (true);
        open.editor->grabKeyboardFocus();
    }
    ~FocusedEditor()
    {
        if (open.editor != nullptr)
            open.editor->removeFromDesktop();
    }

    bool press (int key, int mods)
    {
        auto* peer = open.editor->getPeer();
        return peer != nullptr && peer->handleKeyPress (juce::KeyPress (key, juce::ModifierKeys (mods), 0));
    }
    bool undo() { return press ('z', juce::ModifierKeys::commandModifier); }
    bool redo() { return press ('y', juce::ModifierKeys::commandModifier); }

    OpenEditor& open;
};
} // namespace

TEST (EditHistory, TheEditorsGesturesAreStepsUndoneByItsKeys)
{
    OpenEditor open;
    open.set ("delayTime", 1000.0f);
    open.set ("tempoSync", 1.0f);
    open.set ("feedback", 20.0f);
    auto& editor = *open.editor;
    FocusedEditor window (open);
    ASSERT_FALSE (window.undo()) << "nothing to undo: the key is left to the host";

    // A drag of the delay knob with tempo sync on: sync off and the new time
    // are one step.
    auto& group = editor.getControlGroup (0);
    group.mouseEnter (mouseEventAt (group));
    HeldPointer pointer (editor, editor.getRackSlider (0).knob.knob);
    pointer.press();
    pointer.moveBy (0.0f, -10.0f);
    pointer.release();
    group.mouseExit (mouseEventAt (group));
    ASSERT_EQ (open.value ("tempoSync"), 0.0f);
    const auto dragged = open.value ("delayTime");
    ASSERT_NE (dragged, 1000.0f);

    // A click on a switch, a typed value, a tap sequence.
    clickWithMouse (*editor.getControl (EditorControl::trailsSwitch, 0));
    const auto trails = open.value ("trails");
    auto& label = editor.getRackSlider (1).valueLabel;
    label.setText ("55 %", juce::sendNotificationSync);
    ASSERT_FLOAT_EQ (open.value ("feedback"), 55.0f);
    auto now = TapTempoState::Clock::time_point (std::chrono::hours (100));
    editor.setClock ([&now] { return now; });
    for (int i = 0; i < 4; ++i, now += std::chrono::milliseconds (300))
        pressMouse (editor.getTapTempoSwitch());
    ASSERT_FLOAT_EQ (open.value ("delayTime"), 300.0f);

    // Host automation between the edits is no step.
    open.set ("mix", 42.0f);

    EXPECT_TRUE (window.undo());
    EXPECT_FLOAT_EQ (open.value ("delayTime"), dragged) << "the taps were one step";
    EXPECT_TRUE (window.undo());
    EXPECT_FLOAT_EQ (open.value ("feedback"), 20.0f);
    EXPECT_TRUE (window.undo());
    EXPECT_NE (open.value ("trails"), trails);
    EXPECT_TRUE (window.undo());
    EXPECT_FLOAT_EQ (open.value ("delayTime"), 1000.0f);
    EXPECT_EQ (open.value ("tempoSync"), 1.0f);
    EXPECT_FALSE (window.undo());
    EXPECT_FLOAT_EQ (open.value ("mix"), 42.0f);

    EXPECT_TRUE (window.press ('z', juce::ModifierKeys::commandModifier | juce::ModifierKeys::shiftModifier));
    EXPECT_EQ (open.value ("tempoSync"), 0.0f);
    EXPECT_FLOAT_EQ (open.value ("delayTime"), dragged);
    EXPECT_TRUE (window.redo());
    EXPECT_EQ (open.value ("trails"), trails);
}

// The history belongs to the plug-in, not to its window.
TEST (EditHistory, OutlivesTheEditorWindow)
{
    OpenEditor open;
    open.set ("mix", 50.0f);
    {
        FocusedEditor window (open);
        open.editor->getRackSlider (8).valueLabel.setText ("25", juce::sendNotificationSync);
        ASSERT_FLOAT_EQ (open.value ("mix"), 25.0f);
    }
    open.editor.reset();
    open.open();
    FocusedEditor window (open);
    EXPECT_TRUE (window.undo());
    EXPECT_FLOAT_EQ (open.value ("mix"), 50.0f);
}
