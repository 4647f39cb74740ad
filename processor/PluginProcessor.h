#pragma once

#include "processor/EditHistory.h"
#include "processor/Effects.h"
#include "processor/ModelSlot.h"
#include "processor/ParameterTable.h"
#include "processor/ModelBuilder.h"
#include "processor/StateSnapshot.h"
#include "processor/TransportWatch.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <array>
#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>

struct Preset;

class NebulonAudioProcessor : public juce::AudioProcessor,
                              private juce::AudioProcessorValueTreeState::Listener
{
public:
    using ModelFactory = std::unique_ptr<AudioEffect> (*) (int effect);
    using PairedModelFactory = std::unique_ptr<PairedEffect> (*) (int effect);

    // A stereo layout runs both channels through one paired model where
    // the model has a paired build, otherwise (and in a mono layout) one
    // model per channel.
    NebulonAudioProcessor();
    // `modelFactory` builds the one-channel model of an Effect number and
    // `pairedFactory` the paired one (none: one model per channel); tests
    // substitute their own to watch what the models receive.
    explicit NebulonAudioProcessor (ModelFactory modelFactory, PairedModelFactory pairedFactory = nullptr);
    ~NebulonAudioProcessor() override;

    const juce::String getName() const override;
    void prepareToPlay (double sampleRate, int samplesPerBlock) override;
    void releaseResources() override;
    void processBlock (juce::AudioBuffer<float>&, juce::MidiBuffer&) override;
    void processBlock (juce::AudioBuffer<double>&, juce::MidiBuffer&) override;
    void processBlockBypassed (juce::AudioBuffer<float>&, juce::MidiBuffer&) override;
    void processBlockBypassed (juce::AudioBuffer<double>&, juce::MidiBuffer&) override;
    double getTailLengthSeconds() const override;
    bool acceptsMidi() const override;
    bool producesMidi() const override;
    bool isMidiEffect() const override;
    juce::AudioProcessorEditor* createEditor() override;
    bool hasEditor() const override;
    int getNumPrograms() override;
    int getCurrentProgram() override;
    void setCurrentProgram (int index) override;
    const juce::String getProgramName (int index) override;
    void changeProgramName (int index, const juce::String& newName) override;
    void getStateInformation (juce::MemoryBlock& destData) override;
    void setStateInformation (const void* data, int sizeInBytes) override;
    bool isBusesLayoutSupported (const BusesLayout& layouts) const override;

    // Replaces the models of both slots with fresh instances of `effect`,
    // prepared and loaded with the current parameter values, on the calling
    // thread (never the audio thread).
    void setAndInitEffect (int effect);

    // With "Tempo Sync" on, writes the host tempo's note length into "delayTime".
    void hostSync();

    // Asks both models to restart their modulation when the host's transport
    // starts or jumps at this block of numSamples (TransportWatch).
    void followTransport (int numSamples) noexcept;

    // Applies a saved state; on the message thread, or on a thread that
    // holds the message manager's lock.
    void setStateInfo (const void* data, int sizeInBytes);

    // Sets the 17 parameters to a preset's values and nothing else; from any
    // thread but the audio thread, without waiting for the message thread.
    void loadPreset (const Preset& preset);
    // The saved state without the parameters' values (the editor's view and
    // sizes, anything else that is not a parameter), for hosts that keep
    // the values themselves.
    void getStateWithoutParameters (juce::MemoryBlock& destData);
    // Takes from a saved state, with or without values, only what is not a
    // parameter's value. False, and nothing changes, when the data is no
    // saved state. Any thread.
    bool setStateWithoutParameters (const void* data, int sizeInBytes);

    juce::AudioProcessorValueTreeState& getParameters() noexcept { return parameters; }

    // The editor's undo history; it outlives any editor window.
    EditHistory& getEditHistory() noexcept { return editHistory; }

    // True once the models of the latest "program" change are in the slots
    // (a change made on the audio thread is built on another thread).
    bool modelsFollowProgram() const noexcept { return installedSerial.load() == programSerial.load(); }
    int getSubdivisionCode() const noexcept { return subdivisionCode.load(); }

    // The delay time the echoes use now, in ms: with tempo sync on, the note
    // length at the host's tempo, else the time set. Any thread; it reads the
    // parameter's atomic value, which tempo sync writes from the audio thread.
    float getDelayTimeInUse() const noexcept { return rawValue ("delayTime"); }

    // The model of slot `channel` (0 or 1), which serves that channel and,
    // when paired (lanes() == 2), the next; for inspection on the message
    // thread. Null while the slot is empty: slot 1 is, beside a paired model.
    EffectModel* getModel (int channel) const noexcept { return slots[(size_t) channel].model.get(); }

    const std::array<juce::String, 11> effectNames;
    const std::array<juce::String, numParameters> parameterIds;
    const juce::String themeId { "theme" };

    // Routes a parameter change to the models (listener of all 17 parameters).
    void parameterChanged (const juce::String& parameterID, float newValue) override;

private:
    void forwardToModels (int index, float value) noexcept;
    void forwardCurrentValues() noexcept;

    // A "program" change on a thread that must not build models (the audio
    // thread among them) is recorded here and built by `builder`.
    void requestModels (int effect) noexcept;
    void buildRequestedModels();

    using ModelPair = std::array<std::unique_ptr<EffectModel>, 2>;
    ModelPair buildModels (int effect);
    // Puts the pair into both slots at once, unless a newer request than
    // `serial` exists; the models it replaces end up in `pair`.
    // `forwardsAtBuild` is forwardSerial from before the pair was built.
    bool installModels (ModelPair& pair, std::uint64_t serial, std::uint64_t forwardsAtBuild);
    float rawValue (const char* id) const noexcept;
    void resizeOpenEditorFromState();
    void matchHostValuesToRestoredValues();

    // Restores off the message thread: see StateIO.cpp.
    struct PendingRestore;
    juce::ValueTree decodeState (const void* data, int sizeInBytes);
    void adoptState (juce::ValueTree state);
    void applyParameterValues (const juce::ValueTree& state);
    void adoptNonParameterChildren (const juce::ValueTree& state);
    void restoreOnMessageThread (std::shared_ptr<PendingRestore> restore);
    void finishRestore (PendingRestore& restore);
    juce::ValueTree currentState();
    void clearEditHistory();

    // Clears output channels without input, copies a mono input to the
    // second output and runs tempo sync; false when the block is empty.
    template <typename Sample>
    bool startBlock (juce::AudioBuffer<Sample>& buffer);
    template <typename Sample>
    void copyMonoToStereo (juce::AudioBuffer<Sample>& buffer) const noexcept;
    template <typename Sample>
    void processChannelsInPlace (juce::AudioBuffer<Sample>& buffer, int offset, int numSamples, int numChannels) noexcept;
    // Runs each slot's model on the channels it serves; channels[c] for c
    // below numChannels, the rest missing.
    void processSlots (double* const* channels, int numChannels, int numSamples) noexcept;
    int numChannelsToProcess (int bufferChannels) const noexcept;

    const ModelFactory createModel;
    const PairedModelFactory createPairedModel;
    std::atomic<int> subdivisionCode { 0 };
    const std::vector<int> subdivisionMap;

public:
    juce::AudioProcessorValueTreeState parameters;

private:
    EditHistory editHistory { *this };
    // What saves off the message thread read in place of the tree.
    StateSnapshot stateSnapshot { parameters.state };
    std::array<ModelSlot, 2> slots;

    // Audio thread only: a restart is handed to a slot's model with its next block.
    TransportWatch transportWatch;
    std::array<TransportWatch::Restart, 2> restartPending { TransportWatch::Restart::none, TransportWatch::Restart::none };

    // The parameters' live values in the order of parameterIds, looked up once:
    // the framework's lookup by ID builds a string, which the audio thread must not.
    std::array<std::atomic<float>*, numParameters> rawValues {};

    // Double-precision copy of a single-precision block, sized by
    // prepareToPlay; the audio thread only tries its lock.
    juce::AudioBuffer<double> scratch;
    std::mutex scratchLock;
    int preparedBlockSize = 1024; // guarded by scratchLock

    // Rate and size that new models are prepared with.
    std::atomic<double> modelSampleRate { 48000.0 };
    std::atomic<int> modelBlockSize { 1024 };

    // Every request for new models, deferred or built at once, takes the
    // next serial; a build is installed only while its serial is the latest.
    std::atomic<std::uint64_t> programSerial { 0 };
    std::atomic<int> requestedEffect { 0 };
    std::atomic<std::uint64_t> requestedSerial { 0 }; // of the latest deferred request
    std::atomic<std::uint64_t> installedSerial { 0 };
    std::mutex installLock;
    // Counts forwarded changes, so an install can tell that the new models
    // missed one while they were built.
    std::atomic<std::uint64_t> forwardSerial { 0 };

    ModelBuilder builder { [this] { buildRequestedModels(); } };

    // A restore handed to the message thread that has not run there yet;
    // saving meanwhile saves what it restores. The lock also keeps a save
    // from copying the tree while a restore replaces its children.
    std::mutex pendingLock;
    std::shared_ptr<PendingRestore> pending;
    // Posted restores reach the processor only while it lives.
    struct Lifetime
    {
        std::mutex lock;
        NebulonAudioProcessor* processor = nullptr;
    };
    std::shared_ptr<Lifetime> lifetime = std::make_shared<Lifetime>();

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (NebulonAudioProcessor)
};
