#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <atomic>
#include <deque>
#include <memory>
#include <vector>

// The undo history of the changes a musician makes in the editor. It lives
// with the processor, so it outlasts the editor's window, and it records
// only what the editor does: a change is recorded while the editor holds a
// change gesture on that parameter (a drag, a click, a typed value, a key),
// or while the editor has opened a step of its own (a tap-tempo sequence,
// a recalled preset). Changes from the host (automation, a restored state)
// and the delay time that tempo sync writes arrive without either and pass
// unrecorded. Undoing and redoing write the parameters back as gestures of
// their own, so a host records them like any edit.
//
// Everything but the value callback runs on the message thread; the value
// callback, which the audio thread may call, only stores the value.
class EditHistory : private juce::AudioProcessorParameter::Listener
{
public:
    explicit EditHistory (juce::AudioProcessor& processor, int capacity = 100);
    ~EditHistory() override;

    // Opens a step that records every change made on the message thread
    // until the matching endStep. Steps nest: the outermost one counts.
    // Consecutive steps of the same non-empty `mergeKey`, the second begun
    // within `mergeWithinMs` of the end of the first, become one step.
    void beginStep (const juce::String& mergeKey = {}, double mergeWithinMs = 0.0);
    void endStep();

    struct ScopedStep
    {
        ScopedStep (EditHistory& h, const juce::String& mergeKey = {}, double mergeWithinMs = 0.0) : history (h)
        {
            history.beginStep (mergeKey, mergeWithinMs);
        }
        ~ScopedStep() { history.endStep(); }
        EditHistory& history;
        JUCE_DECLARE_NON_COPYABLE (ScopedStep)
    };

    bool canUndo() const noexcept;
    bool canRedo() const noexcept;
    // Sets the parameters of the newest step back (forward); false when
    // there is nothing to undo (redo) or a gesture is still held.
    bool undo();
    bool redo();

    void clear();
    int getNumSteps() const noexcept { return (int) steps.size(); }
    int getCapacity() const noexcept { return capacity; }

    // Knob gestures on one parameter that follow each other this closely
    // (wheel notches, held arrow keys) make one step.
    static constexpr double knobMergeMs = 500.0;

private:
    struct Change
    {
        int index;
        float before, after;
    };
    struct Step
    {
        std::vector<Change> changes;
        juce::String mergeKey;
        double startedAtMs = 0.0, endedAtMs = 0.0;
    };

    void parameterValueChanged (int index, float newValue) override;
    void parameterGestureChanged (int index, bool starting) override;

    void open (const juce::String& mergeKey, double mergeWithinMs);
    void close();
    void apply (Step& step, bool forwards);
    bool onMessageThread() const;
    double nowMs() const;

    const juce::Array<juce::AudioProcessorParameter*> parameters;
    const int capacity;

    // The last value of each parameter from any source, normalised.
    std::unique_ptr<std::atomic<float>[]> lastValues;

    // Message thread only from here on.
    std::deque<Step> steps;
    int nextStep = 0; // steps before this index can be undone, from it on redone
    Step current;
    int depth = 0;
    bool explicitStep = false;
    double currentMergeWithinMs = 0.0;
    std::vector<int> gesturesHeld; // per parameter
    bool applying = false;
};
