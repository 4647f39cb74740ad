/*
 * Listens to every parameter of the processor and turns edits made on the message thread into undo
 * steps. A gesture start or beginStep opens a step, nesting counted in depth; value callbacks keep
 * each parameter's first before and latest after value, and the outermost close drops unchanged
 * entries, then merges the step into the newest one or appends it, discarding redoable steps and
 * the oldest past capacity. undo and redo move nextStep and write the values back with applying
 * set, so those writes are not recorded again.
 */
#include "processor/EditHistory.h"

#include <algorithm>

EditHistory::EditHistory (juce::AudioProcessor& p, int stepsKept)
    : parameters (p.getParameters()),
      capacity (juce::jmax (1, stepsKept)),
      lastValues (new std::atomic<float>[(size_t) parameters.size()]),
      gesturesHeld ((size_t) parameters.size(), 0)
{
    for (int i = 0; i < parameters.size(); ++i)
    {
        // Seeding here gives the first recorded change a correct before value.
        lastValues[(size_t) i].store (parameters[i]->getValue());
        parameters[i]->addListener (this);
    }
}

EditHistory::~EditHistory()
{
    for (auto* parameter : parameters)
        parameter->removeListener (this);
}

bool EditHistory::onMessageThread() const { return juce::MessageManager::existsAndIsCurrentThread(); }

double EditHistory::nowMs() const { return juce::Time::getMillisecondCounterHiRes(); }

void EditHistory::parameterValueChanged (int index, float newValue)
{
    if (index < 0 || index >= parameters.size())
        return;

    // Any thread: nothing more than this store, and nothing else is read
    // off the message thread.
    const auto previous = lastValues[(size_t) index].exchange (newValue);
    // The exchange comes first so lastValues follows changes from every thread, including
    // unrecorded ones, and the next recorded change starts from the true previous value.
    if (! onMessageThread())
        return;

    if (applying || depth == 0)
        return;
    // Inside an explicit step every parameter is recorded; otherwise only one whose gesture is
    // held.
    if (! explicitStep && gesturesHeld[(size_t) index] == 0)
        return;

    auto& changes = current.changes;
    // A parameter appears once per step, keeping its first before: 0.2 → 0.3 → 0.5 becomes one
    // change from 0.2 to 0.5.
    const auto found = std::find_if (changes.begin(), changes.end(), [index] (const Change& c) { return c.index == index; });
    if (found != changes.end())
        found->after = newValue;
    else
        changes.push_back ({ index, previous, newValue });
}

void EditHistory::parameterGestureChanged (int index, bool starting)
{
    // apply begins and ends gestures of its own; applying keeps them from opening steps.
    if (applying || index < 0 || index >= parameters.size() || ! onMessageThread())
        return;

    auto& held = gesturesHeld[(size_t) index];
    if (starting)
    {
        ++held;
        // Knob turns in quick succession join; a switch's clicks never do.
        const auto mergeable = parameters[index]->getNumSteps() > 64;
        open (mergeable ? "gesture " + juce::String (index) : juce::String(), knobMergeMs);
    }
    else if (held > 0)
    {
        --held;
        // The held count guards against an end without a start closing a step opened elsewhere.
        close();
    }
}

void EditHistory::beginStep (const juce::String& mergeKey, double mergeWithinMs)
{
    if (! onMessageThread())
        return;
    open (mergeKey, mergeWithinMs);
    // Set after open, which clears it for a new step; inside a gesture's step this widens
    // recording to all parameters.
    explicitStep = true;
}

void EditHistory::endStep()
{
    if (onMessageThread())
        close();
}

void EditHistory::open (const juce::String& mergeKey, double mergeWithinMs)
{
    if (depth++ > 0)
        return;
    current = {};
    current.mergeKey = mergeKey;
    current.startedAtMs = nowMs();
    currentMergeWithinMs = mergeWithinMs;
    explicitStep = false;
}

void EditHistory::close()
{
    // An unmatched close is ignored; only the outermost one finishes the step.
    if (depth == 0 || --depth > 0)
        return;

    explicitStep = false;
    auto step = std::move (current);
    current = {};
    step.endedAtMs = nowMs();

    const auto unchanged = [] (const Change& c) { return c.before == c.after; };
    const auto dropUnchanged = [&unchanged] (Step& s) {
        s.changes.erase (std::remove_if (s.changes.begin(), s.changes.end(), unchanged), s.changes.end());
    };

    // Merging happens only when nothing is waiting to be redone.
    const auto atNewest = nextStep == (int) steps.size();
    if (atNewest && nextStep > 0 && step.mergeKey.isNotEmpty())
    {
        auto& previous = steps.back();
        // With the previous step ended at 1000 ms and a window of 500, a step begun at 1300 ms
        // merges (300 < 500).
        if (previous.mergeKey == step.mergeKey && step.startedAtMs - previous.endedAtMs < currentMergeWithinMs)
        {
            for (const auto& change : step.changes)
            {
                const auto found = std::find_if (previous.changes.begin(), previous.changes.end(),
                                                 [&change] (const Change& c) { return c.index == change.index; });
                if (found != previous.changes.end())
                    found->after = change.after;
                else
                    previous.changes.push_back (change);
            }
            previous.endedAtMs = step.endedAtMs;
            dropUnchanged (previous);
            // A knob turned back to where it began leaves no change, and the merged step is
            // removed.
            if (previous.changes.empty())
            {
                steps.pop_back();
                --nextStep;
            }
            return;
        }
    }

    dropUnchanged (step);
    if (step.changes.empty())
        return;

    // A new edit after undoing drops what could have been redone.
    steps.erase (steps.begin() + nextStep, steps.end());
    steps.push_back (std::move (step));
    ++nextStep;

    // Dropping the oldest step shifts every index down, so nextStep follows.
    while ((int) steps.size() > capacity)
    {
        steps.pop_front();
        --nextStep;
    }
}

// Both are false while any step or gesture is open.
bool EditHistory::canUndo() const noexcept { return depth == 0 && nextStep > 0; }
bool EditHistory::canRedo() const noexcept { return depth == 0 && nextStep < (int) steps.size(); }

bool EditHistory::undo()
{
    if (! onMessageThread() || ! canUndo())
        return false;
    --nextStep;
    // Undo steps back first and then applies that step; redo applies before stepping on.
    apply (steps[(size_t) nextStep], false);
    return true;
}

bool EditHistory::redo()
{
    if (! onMessageThread() || ! canRedo())
        return false;
    apply (steps[(size_t) nextStep], true);
    ++nextStep;
    return true;
}

void EditHistory::apply (Step& step, bool forwards)
{
    // A step undone or redone never joins a later one.
    step.endedAtMs = 0.0;
    applying = true;
    const auto write = [this, forwards] (const Change& change) {
        auto* parameter = parameters[change.index];
        parameter->beginChangeGesture();
        parameter->setValueNotifyingHost (forwards ? change.after : change.before);
        parameter->endChangeGesture();
    };
    if (forwards)
        std::for_each (step.changes.begin(), step.changes.end(), write);
    else
        std::for_each (step.changes.rbegin(), step.changes.rend(), write);
    applying = false;
}

void EditHistory::clear()
{
    // An open step and held gesture counts are left as they are.
    steps.clear();
    nextStep = 0;
}
