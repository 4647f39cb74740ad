/*
 * Checks that the processor's audio path neither allocates memory nor waits on a lock, by reading
 * an AudioThreadWatch's counts around processBlock calls. The first test runs each model from
 * Processor::firstEffect to lastEffect under random automation of every parameter but "program", a
 * tempo that changes every block, and a second thread that keeps calling setAndInitEffect. The
 * second test checks the watch itself. The third sends "program" automation from a thread acting
 * as the audio thread, then runs the message loop until the models follow the program and checks
 * their types.
 */
#include "AudioThreadWatch.h"
#include "MessageLoop.h"
#include "ProcessorTestUtils.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <mutex>
#include <thread>
#include <vector>

namespace
{
// A play head that reports only a tempo; the test raises bpm between blocks and processBlock reads
// it on the same thread, so tempo sync keeps getting a new tempo.
struct FixedTempo : juce::AudioPlayHead
{
    juce::Optional<PositionInfo> getPosition() const override
    {
        PositionInfo info;
        info.setBpm (bpm);
        return info;
    }
    double bpm = 120.0;
};
} // namespace

// Every model, driven as a host would: automation of every parameter but
// "Program" arrives on the audio thread between blocks, tempo sync rewrites
// the delay time from a changing tempo, and another thread keeps replacing
// the models so that their locks are contended.
TEST (RealTimeSafety, AudioThreadNeitherAllocatesNorWaitsWhileParametersMove)
{
    for (int effect = Processor::firstEffect; effect <= Processor::lastEffect; ++effect)
    {
        SCOPED_TRACE (effect);
        NebulonAudioProcessor processor;
        FixedTempo tempo;
        processor.setPlayHead (&tempo);
        processor.prepareToPlay (48000.0, 256);
        // The program is chosen before the watch starts, so building that model is not counted.
        setParameter (processor, "program", (float) effect);
        setParameter (processor, "tempoSync", 1.0f);

        juce::AudioBuffer<float> buffer (2, 256);
        juce::MidiBuffer midi;
        juce::Random random (effect);
        std::vector<juce::RangedAudioParameter*> automated;
        // Program changes are left out here; the last test covers them.
        for (const auto& definition : parameterDefinitions)
            if (juce::String (definition.id) != "program")
                automated.push_back (processor.getParameters().getParameter (definition.id));

        std::atomic<bool> stop { false };
        // Keeps replacing the model for the same effect while blocks run, so the locks the models
        // take are contended.
        std::thread replacer ([&] {
            while (! stop.load())
                processor.setAndInitEffect (effect);
        });

        std::size_t allocations = 0, lockWaits = 0;
        {
            // Counts only what happens during the 200 blocks; the counts are copied out before the
            // watch is destroyed at the end of this scope.
            const AudioThreadWatch watch;
            for (int block = 0; block < 200; ++block)
            {
                for (auto* parameter : automated)
                    parameter->setValueNotifyingHost (random.nextFloat());

                tempo.bpm = 60.0 + block;
                for (int i = 0; i < 256; ++i)
                    buffer.setSample (0, i, random.nextFloat() - 0.5f), buffer.setSample (1, i, random.nextFloat() - 0.5f);
                processor.processBlock (buffer, midi);
            }
            allocations = watch.allocations();
            lockWaits = watch.lockWaits();
        }
        stop.store (true);
        replacer.join();

        EXPECT_EQ (allocations, 0u);
        EXPECT_EQ (lockWaits, 0u);
        // tempo is declared after processor, so it is destroyed first at the end of this
        // iteration; clearing the play head keeps the processor from holding its address.
        processor.setPlayHead (nullptr);
    }
}

// The watch itself must see what it is meant to catch.
TEST (RealTimeSafety, WatchCountsAllocationsAndLocksThatWait)
{
    std::mutex mutex;
    std::atomic<bool> locked { false }, release { false };
    // Holds the mutex until released, then sleeps 20 ms more so that the lock() below really
    // blocks.
    std::thread holder ([&] {
        mutex.lock();
        locked.store (true);
        while (! release.load())
            std::this_thread::yield();
        std::this_thread::sleep_for (std::chrono::milliseconds (20));
        mutex.unlock();
    });
    // Waits until the holder owns the mutex, so try_lock is certain to fail.
    while (! locked.load())
        std::this_thread::yield();

    std::size_t allocations = 0, waitsBeforeContention = 0, waits = 0;
    bool tryLockFailed = false;
    {
        const AudioThreadWatch watch;
        auto* allocated = new int (3);
        asm volatile ("" : : "g"(allocated) : "memory"); // keep the allocation from being elided
        delete allocated;
        // A failed try_lock returns at once and must not count as a wait, nor must taking the free
        // mutex below.
        tryLockFailed = ! mutex.try_lock();
        std::mutex uncontended;
        uncontended.lock();
        uncontended.unlock();
        waitsBeforeContention = watch.lockWaits();

        // After release the holder still sleeps 20 ms before unlocking, so the next lock() waits:
        // exactly one counted wait.
        release.store (true);
        mutex.lock(); // waits for the holder
        mutex.unlock();
        allocations = watch.allocations();
        waits = watch.lockWaits();
    }
    holder.join();

    EXPECT_TRUE (tryLockFailed);
    EXPECT_EQ (allocations, 1u);
    EXPECT_EQ (waitsBeforeContention, 0u);
    EXPECT_EQ (waits, 1u);
}

// A host delivers "Program" automation on its audio thread (not the message
// thread): the block that carries it neither allocates nor waits, and both
// channels switch to the new model shortly after, built on another thread.
TEST (RealTimeSafety, ProgramAutomationOnTheAudioThreadNeitherAllocatesNorWaits)
{
    NebulonAudioProcessor processor;
    processor.prepareToPlay (48000.0, 256);
    auto* program = processor.getParameters().getParameter ("program");
    std::vector<juce::RangedAudioParameter*> automated;
    for (const auto& definition : parameterDefinitions)
        if (juce::String (definition.id) != "program")
            automated.push_back (processor.getParameters().getParameter (definition.id));

    std::size_t allocations = 0, lockWaits = 0;
    int lastEffect = 0;
    // A separate thread plays the audio thread and the watch is made on it, so the counts cover
    // the program changes and blocks it runs.
    std::thread audio ([&] {
        juce::AudioBuffer<float> buffer (2, 256);
        juce::MidiBuffer midi;
        juce::Random random (7);
        const AudioThreadWatch watch;
        for (int block = 0; block < 600; ++block)
        {
            // Every 20th block picks an effect from firstEffect to lastEffect inclusive, 30
            // changes in 600 blocks; lastEffect keeps the final pick for the checks below.
            if (block % 20 == 0)
            {
                lastEffect = Processor::firstEffect + random.nextInt (Processor::lastEffect - Processor::firstEffect + 1);
                program->setValueNotifyingHost (program->convertTo0to1 ((float) lastEffect));
            }
            for (auto* parameter : automated)
                parameter->setValueNotifyingHost (random.nextFloat());
            for (int i = 0; i < 256; ++i)
                buffer.setSample (0, i, random.nextFloat() - 0.5f), buffer.setSample (1, i, random.nextFloat() - 0.5f);
            processor.processBlock (buffer, midi);
        }
        allocations = watch.allocations();
        lockWaits = watch.lockWaits();
    });
    // Joining makes allocations, lockWaits and lastEffect, written by the audio thread, visible
    // here.
    audio.join();

    EXPECT_EQ (allocations, 0u);
    EXPECT_EQ (lockWaits, 0u);

    // The new models are built off the audio thread; the message loop runs until
    // modelsFollowProgram reports true, and the test stops if it returns false.
    ASSERT_TRUE (runMessageLoopUntil ([&] { return processor.modelsFollowProgram(); }));
    // Both channels in one paired model where the model has one, otherwise
    // a model per channel.
    if (const auto expectedPair = createPairedEffectModel (lastEffect))
    {
        ASSERT_NE (processor.getModel (0), nullptr);
        EXPECT_EQ (typeid (*processor.getModel (0)), typeid (*expectedPair));
        EXPECT_TRUE (processor.getModel (0)->isPrepared());
        // A paired model serves both channels, so channel 1 has no model of its own.
        EXPECT_EQ (processor.getModel (1), nullptr);
        return;
    }
    const auto expected = createEffectModel (lastEffect);
    for (int channel = 0; channel < 2; ++channel)
    {
        ASSERT_NE (processor.getModel (channel), nullptr);
        EXPECT_EQ (typeid (*processor.getModel (channel)), typeid (*expected)) << channel;
        EXPECT_TRUE (processor.getModel (channel)->isPrepared());
        EXPECT_EQ (processor.getModel (channel)->getChannel(), channel);
    }
}
