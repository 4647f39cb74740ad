// The time group reads the time whatever sets it: the note value and the
// milliseconds it gives with tempo sync on, the tapped tempo for a moment
// after taps; the tempo LED blinks at the delay in use; groups that unfold
// carry a quiet mark. Through the real editor, and in pixels.

#include "EditorTestSupport.h"
#include "editor/TimeReadout.h"
#include "editor/widgets/UnfoldMark.h"

#include <gtest/gtest.h>

namespace
{
using Clock = TimeReadout::Clock;
using std::chrono::milliseconds;

// A host whose transport reports a tempo.
struct HostAtTempo : juce::AudioPlayHead
{
    double bpm = 120.0;
    juce::Optional<PositionInfo> getPosition() const override
    {
        PositionInfo info;
        info.setBpm (bpm);
        return info;
    }
};

// The open editor's processor playing one block at the host's tempo.
void playOneBlock (OpenEditor& open, HostAtTempo& host)
{
    open.processor.setPlayHead (&host);
    open.processor.prepareToPlay (48000.0, 256);
    juce::AudioBuffer<float> buffer (2, 256);
    buffer.clear();
    juce::MidiBuffer midi;
    open.processor.processBlock (buffer, midi);
    open.processor.setPlayHead (nullptr);
}

// Tempo sync on a dotted eighth at the host's tempo: 375 ms at 120 bpm.
void syncToDottedEighth (OpenEditor& open, HostAtTempo& host)
{
    open.set ("subdivision", 6.0f);
    open.set ("tempoSync", 1.0f);
    playOneBlock (open, host);
}

// An editor whose clock moves only when told.
struct ClockedEditor : OpenEditor
{
    Clock::time_point now = Clock::time_point (std::chrono::hours (100000));
    ClockedEditor()
    {
        editor->setClock ([this] { return now; });
    }
    void after (int ms) { now += milliseconds (ms); }
};

juce::Image render (juce::Component& component)
{
    return component.createComponentSnapshot (component.getLocalBounds(), true, 1.0f);
}

// How many pixels of `area` (in the editor) differ between two pictures.
int changedPixels (const juce::Image& a, const juce::Image& b, juce::Rectangle<int> area)
{
    int changed = 0;
    for (int y = area.getY(); y < area.getBottom(); ++y)
        for (int x = area.getX(); x < area.getRight(); ++x)
            changed += a.getPixelAt (x, y) != b.getPixelAt (x, y) ? 1 : 0;
    return changed;
}

juce::Rectangle<int> inEditor (NebulonAudioProcessorEditor& editor, juce::Component& part)
{
    return editor.getLocalArea (&part, part.getLocalBounds());
}
} // namespace

TEST (TimeReadout, TextsAndTheMomentOfTheTappedTempo)
{
    EXPECT_EQ (TimeReadout::millisecondsText (375.0f), "375 ms");
    EXPECT_EQ (TimeReadout::millisecondsText (346.4f), "346 ms");
    EXPECT_EQ (TimeReadout::tempoText (500.0f), "120 BPM");
    EXPECT_EQ (TimeReadout::tempoText (487.0f), "123 BPM");
    EXPECT_EQ (TimeReadout::tempoText (0.0f), "0 BPM");

    OpenEditor open;
    TimeReadout readout (open.editor->getRackSlider (0), open.editor->getSubdivisionTile());
    const auto tap = Clock::time_point (std::chrono::hours (5));
    EXPECT_FALSE (readout.tempoShownAt (tap).has_value()) << "nothing tapped yet";
    readout.tapped (500.0f, tap);

    struct Case
    {
        int sinceTapMs;
        const char* line;
    };
    const Case cases[] { { 0, "120 BPM" }, { 1999, "120 BPM" }, { 2000, "375 ms" }, { 60000, "375 ms" } };
    for (const auto& c : cases)
        EXPECT_EQ (readout.valueLine (375.0f, tap + milliseconds (c.sinceTapMs)), c.line) << c.sinceTapMs << " ms after the tap";
}

TEST (TimeReadout, SyncedTimeShowsTheNoteValueAndItsMillisecondsInBothViews)
{
    for (const auto view : { ViewTheme::Pedal, ViewTheme::Rack })
    {
        SCOPED_TRACE (view == ViewTheme::Pedal ? "Pedal" : "Rack");
        OpenEditor open (view);
        auto& editor = *open.editor;
        HostAtTempo host;
        syncToDottedEighth (open, host);
        ASSERT_FLOAT_EQ (open.processor.getDelayTimeInUse(), 375.0f);

        auto& tile = editor.getSubdivisionTile();
        ASSERT_EQ (editor.getControlGroup (0).getComponents().front(), &tile);
        editor.tick();
        EXPECT_EQ (tile.getCaption().getText(), "1/8 DOTTED");
        EXPECT_EQ (tile.getValueLabel().getText(), "375 ms");

        // Where a knob reads its title and value.
        const auto places = RackRotarySlider::labelPlaces ((float) tile.getWidth(), (float) tile.getHeight(), 0.1f);
        EXPECT_EQ (tile.getCaption().getBounds(), places.title);
        EXPECT_EQ (tile.getValueLabel().getBounds(), places.value);

        // The host's tempo changes; the line follows at the next tick, in pixels.
        const auto at375 = render (editor);
        host.bpm = 90.0;
        playOneBlock (open, host);
        editor.tick();
        EXPECT_EQ (tile.getValueLabel().getText(), "500 ms");
        const auto at500 = render (editor);
        EXPECT_GT (changedPixels (at375, at500, inEditor (editor, tile.getValueLabel())), 20);
        EXPECT_EQ (changedPixels (at375, at500, inEditor (editor, tile.getCaption())), 0);
        EXPECT_EQ (changedPixels (at375, at500, inEditor (editor, tile.getButton())), 0);

        open.set ("subdivision", 11.0f);
        EXPECT_EQ (tile.getCaption().getText(), "1/8 TRIPLET");
        EXPECT_EQ (editor.getTooltips().textFor (tile).upToFirstOccurrenceOf ("\n", false, false), "Subdivision: 1/8 triplet");
    }
}

TEST (TimeReadout, TappedTempoShowsForAMomentWithSyncOnAndOff)
{
    for (const auto sync : { false, true })
    {
        SCOPED_TRACE (sync ? "sync on" : "sync off");
        ClockedEditor open;
        auto& editor = *open.editor;
        open.set ("tempoSync", sync ? 1.0f : 0.0f);
        auto& knobValue = editor.getRackSlider (0).valueLabel;
        auto& tileValue = editor.getSubdivisionTile().getValueLabel();

        // Three taps half a second apart: 120 beats per minute, a quarter.
        for (int i = 0; i < 3; ++i)
        {
            if (i > 0)
                open.after (500);
            pressMouse (editor.getTapTempoSwitch());
        }
        EXPECT_FLOAT_EQ (open.value ("delayTime"), 500.0f);
        open.after (33);
        editor.tick();
        EXPECT_EQ (knobValue.getText(), "120 BPM");
        EXPECT_EQ (tileValue.getText(), "120 BPM");

        open.after (1900);
        editor.tick();
        EXPECT_EQ (knobValue.getText(), "120 BPM") << "still the moment";
        open.after (100);
        editor.tick();
        EXPECT_EQ (knobValue.getText(), "500 ms");
        EXPECT_EQ (tileValue.getText(), "500 ms");

        // A change meanwhile shows once the moment is over.
        pressMouse (editor.getTapTempoSwitch());
        open.after (400);
        pressMouse (editor.getTapTempoSwitch());
        editor.tick();
        EXPECT_EQ (knobValue.getText(), "150 BPM");
        open.set ("delayTime", 640.0f);
        EXPECT_EQ (knobValue.getText(), "150 BPM");
        open.after (2000);
        editor.tick();
        EXPECT_EQ (knobValue.getText(), "640 ms");
    }
}

TEST (TimeReadout, TheTempoLedBlinksAtTheSyncedDelay)
{
    ClockedEditor open;
    auto& editor = *open.editor;
    HostAtTempo host;
    syncToDottedEighth (open, host);
    ASSERT_FLOAT_EQ (open.processor.getDelayTimeInUse(), 375.0f);

    std::vector<int> flashStarts;
    auto before = 1.0f; // a flash already on at the start is no start
    for (int t = 0; t < 1200; t += 1)
    {
        editor.tick();
        const auto level = editor.getTapTempoLed().getLevel();
        EXPECT_EQ (editor.getTapTempoSwitch().getLevel(), level);
        if (level == 1.0f && before == 0.0f)
            flashStarts.push_back (t);
        before = level;
        open.after (1);
    }
    ASSERT_GE (flashStarts.size(), 3u);
    for (size_t i = 1; i < flashStarts.size(); ++i)
        EXPECT_EQ (flashStarts[i] - flashStarts[i - 1], 375);
}

TEST (UnfoldMark, ShowsInPixelsOnlyOnGroupsThatUnfold)
{
    struct Case
    {
        ViewTheme view;
        int model;
        std::array<bool, 5> marked; // time, feedback, tone, modulation, output
    };
    const Case cases[] {
        { ViewTheme::Pedal, 1, { true, false, false, true, true } },
        { ViewTheme::Pedal, 4, { true, false, true, true, true } },
        { ViewTheme::Rack, 4, { false, false, false, false, false } },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE ("model " + std::to_string (c.model) + (c.view == ViewTheme::Pedal ? ", Pedal" : ", Rack"));
        OpenEditor open (c.view);
        open.set ("program", (float) c.model);
        auto& editor = *open.editor;
        const auto marked = render (editor);
        for (int g = 0; g < 5; ++g)
            editor.getControlGroup (g).setMarkInk (juce::Colours::transparentBlack);
        const auto plain = render (editor);

        // The marks change their own small areas and nothing else.
        int changedAtMarks = 0;
        for (int g = 0; g < 5; ++g)
        {
            auto& group = editor.getControlGroup (g);
            const auto area = UnfoldMark::area ((float) group.getWidth(), (float) group.getHeight()).getSmallestIntegerContainer()
                              + group.getPosition();
            const auto changed = group.isVisible() ? changedPixels (marked, plain, area.getIntersection (editor.getLocalBounds())) : 0;
            EXPECT_EQ (changed > 5, c.marked[(size_t) g]) << "group " << g;
            changedAtMarks += changed;
        }
        EXPECT_EQ (changedPixels (marked, plain, editor.getLocalBounds()), changedAtMarks);

        // Unfolded, a group shows its members instead of the mark.
        auto& modulation = editor.getControlGroup (3);
        modulation.setMarkInk (juce::Colours::white);
        EXPECT_EQ (modulation.showsMark(), c.view == ViewTheme::Pedal);
        modulation.mouseEnter (mouseEventAt (modulation));
        EXPECT_FALSE (modulation.showsMark());
    }
}
