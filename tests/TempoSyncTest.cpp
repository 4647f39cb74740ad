/*
 * Checks that, with tempoSync on, each block reads the tempo from the host's play head and writes
 * the subdivision's note length into delayTime, rounded to whole milliseconds and held within 32
 * to 2000 ms. TestPlayHead stands in for the host. SyncedProcessor connects it and switches sync
 * on. runBlock plays one silent block in float or double precision. ProcessMarkingModel records
 * its parameter writes and process calls in one list, so a test can check their order. The last
 * test counts the host notifications for delayTime.
 */
#include "ProcessorTestUtils.h"
#include "RecordingModel.h"

#include "effects/ParamIndex.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <limits>
#include <optional>

namespace
{
// A host play head that reports a tempo, a position without one, or nothing.
struct TestPlayHead : juce::AudioPlayHead
{
    // Left empty, the position carries no tempo, because setBpm is called only when a value is
    // present.
    std::optional<double> bpm;
    // When false, getPosition returns an empty Optional: a host that reports no position at all.
    bool hasPosition = true;

    // A new PositionInfo is built on every call, so a change to bpm during a test is seen at the
    // next block.
    juce::Optional<PositionInfo> getPosition() const override
    {
        if (! hasPosition)
            return {};
        PositionInfo info;
        if (bpm.has_value())
            info.setBpm (*bpm);
        return info;
    }
};

// Chooses which processBlock overload runBlock drives, so each sync test covers both the float and
// the double path.
enum class Precision
{
    single,
    dual
};

// Two channels of 64 cleared samples and no MIDI. The 64 is the sample count the model log test
// expects after processMark.
void runBlock (NebulonAudioProcessor& processor, Precision precision = Precision::single)
{
    juce::MidiBuffer midi;
    if (precision == Precision::single)
    {
        juce::AudioBuffer<float> buffer (2, 64);
        buffer.clear();
        processor.processBlock (buffer, midi);
    }
    else
    {
        juce::AudioBuffer<double> buffer (2, 64);
        buffer.clear();
        processor.processBlock (buffer, midi);
    }
}

// A processor with tempo sync on, listening to `head`.
struct SyncedProcessor
{
    // Only the play head and the parameters are set here. No block runs, so delayTime keeps its
    // value until the first runBlock. Subdivision 0 is the quarter.
    explicit SyncedProcessor (std::optional<double> bpm, int subdivision = 0)
    {
        head.bpm = bpm;
        processor.setPlayHead (&head);
        setParameter (processor, "tempoSync", 1.0f);
        setParameter (processor, "subdivision", (float) subdivision);
    }

    // Declared before processor, so it is destroyed after it and stays valid for the whole life of
    // the processor that points at it.
    TestPlayHead head;
    NebulonAudioProcessor processor { createRecordingModel };
};

// Logs the values a model receives and marks where its process() ran.
class ProcessMarkingModel : public RecordingModel
{
public:
    // Marks a process() entry in log; the value stored with it is numSamples.
    static constexpr int processMark = -1;

    using RecordingModel::RecordingModel;

    // Logs the write, then forwards it so RecordingModel keeps its own record too.
    void setParam (int index, float value) override
    {
        log.emplace_back (index, value);
        RecordingModel::setParam (index, value);
    }

    void process (double* samples, int numSamples) override
    {
        log.emplace_back (processMark, (float) numSamples);
        RecordingModel::process (samples, numSamples);
    }

    std::vector<std::pair<int, float>> log;
};

// Passed to NebulonAudioProcessor in place of createRecordingModel, so every model it builds logs
// its calls.
std::unique_ptr<AudioEffect> createProcessMarkingModel (int effect)
{
    return std::make_unique<ProcessMarkingModel> (effect);
}

struct SyncCase
{
    double bpm;
    int subdivision;
    float storedMs;
};

// A quarter lasts 60000 / bpm ms: 500 at 120 bpm, and 375 for a dotted eighth (×0.75). At 100 bpm
// the quarter is 600, so codes 1 to 14 give 300, 150, 1200, 2400→2000, 900, 450, 225, 1800,
// 3600→2000, 400, 200, 100, 800 and 1600.
const std::vector<SyncCase> syncCases {
    { 120.0, 0, 500.0f },  // quarter
    { 120.0, 6, 375.0f },  // dotted eighth
    { 120.0, 11, 167.0f }, // eighth triplet, 166.67 snapped to the 1 ms grid
    { 60.0, 4, 2000.0f },  // whole, 4000 clamped
    { 300.0, 12, 33.0f },  // sixteenth triplet, 33.33
    { 400.0, 12, 32.0f },  // sixteenth triplet, 25 clamped
    { 120.0, 9, 2000.0f }, // dotted whole, 3000 clamped
    // Every note value at 100 bpm, where each one is a whole number of ms.
    { 100.0, 0, 600.0f },
    { 100.0, 1, 300.0f },
    { 100.0, 2, 150.0f },
    { 100.0, 3, 1200.0f },
    { 100.0, 4, 2000.0f },
    { 100.0, 5, 900.0f },
    { 100.0, 6, 450.0f },
    { 100.0, 7, 225.0f },
    { 100.0, 8, 1800.0f },
    { 100.0, 9, 2000.0f },
    { 100.0, 10, 400.0f },
    { 100.0, 11, 200.0f },
    { 100.0, 12, 100.0f },
    { 100.0, 13, 800.0f },
    { 100.0, 14, 1600.0f },
};
} // namespace

// Each row builds its own processor, so exactly one block at that tempo sets the stored time.
// Exact float equality holds because the value is whole milliseconds.
TEST (TempoSync, WritesTheNoteLengthAtTheHostTempoInEitherPrecision)
{
    for (const auto precision : { Precision::single, Precision::dual })
    {
        for (const auto& row : syncCases)
        {
            SCOPED_TRACE (juce::String (row.bpm) + " bpm, subdivision " + juce::String (row.subdivision)
                          + (precision == Precision::single ? ", single" : ", double"));
            SyncedProcessor synced (row.bpm, row.subdivision);
            runBlock (synced.processor, precision);
            EXPECT_EQ (parameterValue (synced.processor, "delayTime"), row.storedMs);
        }
    }
}

// Each row removes one thing that sync needs. The block must then leave a hand-set time alone.
TEST (TempoSync, LeavesTheTimeWithoutATempoOrWithSyncOff)
{
    struct Case
    {
        const char* name;
        bool syncOn;
        bool playHead;
        bool position;
        std::optional<double> bpm;
    };

    const std::vector<Case> cases {
        { "sync off", false, true, true, 120.0 },
        { "no play head", true, false, true, 120.0 },
        { "no position", true, true, false, 120.0 },
        { "no tempo", true, true, true, std::nullopt },
    };

    for (const auto& row : cases)
    {
        SCOPED_TRACE (row.name);
        SyncedProcessor synced (row.bpm);
        // getPosition is read during the block, so setting this after construction still applies.
        synced.head.hasPosition = row.position;
        setParameter (synced.processor, "tempoSync", row.syncOn ? 1.0f : 0.0f);
        if (! row.playHead)
            synced.processor.setPlayHead (nullptr);
        // Set after the sync flags, so 777 is the value the block has to keep.
        setParameter (synced.processor, "delayTime", 777.0f);

        runBlock (synced.processor);
        EXPECT_EQ (parameterValue (synced.processor, "delayTime"), 777.0f);

        // The time stays editable by hand.
        setParameter (synced.processor, "delayTime", 640.0f);
        runBlock (synced.processor);
        EXPECT_EQ (parameterValue (synced.processor, "delayTime"), 640.0f);
    }
}

TEST (TempoSync, NonsenseTempiNeverWriteATimeOutsideTheRange)
{
    constexpr double infinity = std::numeric_limits<double>::infinity();

    struct Case
    {
        double bpm;
        float storedMs; // 777: left as it was
    };

    // At 0 bpm the note is endlessly long and is clamped to 2000. At infinity it has no length and
    // is clamped to 32. A negative or NaN tempo leaves the time at 777.
    const std::vector<Case> cases {
        { 0.0, 2000.0f },        // an endless note: the longest time
        { 1.0e-300, 2000.0f },   // overflows single precision
        { infinity, 32.0f },     // a note of no length: the shortest time
        { DBL_MAX, 32.0f },
        { -120.0, 777.0f },      // a negative tempo carries no note length
        { -infinity, 777.0f },
        { std::nan (""), 777.0f },
    };

    for (const auto& row : cases)
    {
        SCOPED_TRACE (row.bpm);
        SyncedProcessor synced (row.bpm);
        synced.processor.prepareToPlay (48000.0, 64);
        setParameter (synced.processor, "delayTime", 777.0f);
        // A reference dynamic_cast throws std::bad_cast if model 0 is not a RecordingModel, which
        // ends the test there.
        auto& model = dynamic_cast<RecordingModel&> (*synced.processor.getModel (0));
        // Takes the calls recorded so far, so the checks below cover only the three blocks.
        model.takeCalls();

        // Several blocks check that the outcome lasts beyond the first block.
        for (int block = 0; block < 3; ++block)
            runBlock (synced.processor);

        EXPECT_EQ (parameterValue (synced.processor, "delayTime"), row.storedMs);
        // Every value handed to the model, whatever its index, must be finite. Values for
        // delayTime must also lie in range.
        for (const auto& [index, value] : model.takeCalls())
        {
            EXPECT_TRUE (std::isfinite (value)) << "index " << index;
            if (index == ParamIndex::delayTime)
            {
                EXPECT_TRUE (value >= 32.0f && value <= 2000.0f) << value;
            }
        }
    }
}

TEST (TempoSync, HandMovesAndSubdivisionChangesTakeEffectAtTheNextBlock)
{
    SyncedProcessor synced (120.0);
    auto& processor = synced.processor;
    runBlock (processor);
    ASSERT_EQ (parameterValue (processor, "delayTime"), 500.0f);

    // A hand move is stored at once (900), and the next synced block writes 500 over it.
    setParameter (processor, "delayTime", 900.0f);
    EXPECT_EQ (parameterValue (processor, "delayTime"), 900.0f);
    runBlock (processor);
    EXPECT_EQ (parameterValue (processor, "delayTime"), 500.0f);

    // A new subdivision does not rewrite delayTime itself; the next block does, giving 250.
    setParameter (processor, "subdivision", 1.0f); // eighth
    EXPECT_EQ (processor.getSubdivisionCode(), 1);
    EXPECT_EQ (parameterValue (processor, "delayTime"), 500.0f);
    runBlock (processor);
    EXPECT_EQ (parameterValue (processor, "delayTime"), 250.0f);

    // At 90 bpm the quarter is 666.67 ms, so the eighth is 333.33, stored as 333.
    synced.head.bpm = 90.0; // tempo changes follow block by block
    runBlock (processor);
    EXPECT_EQ (parameterValue (processor, "delayTime"), 333.0f);
}

TEST (TempoSync, TheModelsReceiveTheGlidedTimeBeforeTheyProcessTheBlock)
{
    for (const auto precision : { Precision::single, Precision::dual })
    {
        TestPlayHead head;
        head.bpm = 120.0;
        NebulonAudioProcessor processor (createProcessMarkingModel);
        processor.setPlayHead (&head);
        processor.prepareToPlay (48000.0, 64);
        setParameter (processor, "tempoSync", 1.0f);

        // One model per channel. The log is cleared after setup so it holds only the first block.
        std::array<ProcessMarkingModel*, 2> models {};
        for (int channel = 0; channel < 2; ++channel)
        {
            models[(size_t) channel] = dynamic_cast<ProcessMarkingModel*> (processor.getModel (channel));
            ASSERT_NE (models[(size_t) channel], nullptr);
            models[(size_t) channel]->log.clear();
        }

        runBlock (processor, precision);

        // Per model: a single delayTime write of 500, then process() on the 64 samples, in that
        // order.
        const std::vector<std::pair<int, float>> expected { { ParamIndex::delayTime, 500.0f },
                                                            { ProcessMarkingModel::processMark, 64.0f } };
        for (auto* model : models)
            EXPECT_EQ (model->log, expected);

        // The stored time is written once; later blocks only process.
        for (auto* model : models)
            model->log.clear();
        // The stored time has not changed, so no parameter is written again.
        runBlock (processor, precision);
        for (auto* model : models)
            EXPECT_EQ (model->log, (std::vector<std::pair<int, float>> { { ProcessMarkingModel::processMark, 64.0f } }));
    }
}

// Tempo sync tells the host of an edit only when the stored time changes,
// also when the note length is off the 1 ms grid or beyond the range.
TEST (TempoSync, NotifiesTheHostOnlyWhenTheStoredTimeChanges)
{
    struct Counter : juce::AudioProcessorListener
    {
        // Counts only delayTime changes; changes to other parameters are ignored.
        void audioProcessorParameterChanged (juce::AudioProcessor*, int index, float) override { count += index == delayTimeIndex ? 1 : 0; }
        void audioProcessorChanged (juce::AudioProcessor*, const ChangeDetails&) override {}
        int delayTimeIndex = -1;
        int count = 0;
    };

    struct Case
    {
        double bpm;
        int subdivision;
        float storedMs;
    };
    // 130 bpm gives 461.54 × 0.75 = 346.15, stored as 346. 128 bpm gives 468.75, stored as 469.
    // The computed length differs from the stored value, yet the count must stay at one across 100
    // blocks.
    const std::vector<Case> cases {
        { 130.0, 6, 346.0f },  // dotted eighth, 346.15
        { 128.0, 0, 469.0f },  // quarter, 468.75
        { 40.0, 4, 2000.0f },  // whole, 6000 clamped
        { 0.0, 0, 2000.0f },   // an endless note
        { 120.0, 0, 500.0f },  // on the grid
    };

    for (const auto& row : cases)
    {
        SCOPED_TRACE (juce::String (row.bpm) + " bpm, subdivision " + juce::String (row.subdivision));
        SyncedProcessor synced (row.bpm, row.subdivision);
        Counter counter;
        counter.delayTimeIndex = synced.processor.getParameters().getParameter ("delayTime")->getParameterIndex();
        // Added after the constructor's setParameter calls, so the single count expected is the
        // first block's write.
        synced.processor.addListener (&counter);

        for (int block = 0; block < 100; ++block)
            runBlock (synced.processor);

        EXPECT_EQ (counter.count, 1);
        EXPECT_EQ (parameterValue (synced.processor, "delayTime"), row.storedMs);

        // A later tempo that gives another stored time is written once more.
        synced.head.bpm = 150.0;
        for (int block = 0; block < 10; ++block)
            runBlock (synced.processor);
        EXPECT_EQ (counter.count, 2);
        // Removed before counter, declared after synced, is destroyed, so the processor keeps no
        // pointer to it.
        synced.processor.removeListener (&counter);
    }
}
