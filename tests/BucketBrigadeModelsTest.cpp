// Behaviour of the bucket-brigade models that is told by their clock law and
// their loop gain, checked the same way for each.

#include "ModelTestSupport.h"

#include <gtest/gtest.h>

using namespace modeltest;

namespace
{
Settings bbdSettings (float delayMs, float feedback, float depth = 0.0f)
{
    return { { ParamIndex::active, 1.0f },     { ParamIndex::delayTimeJump, delayMs }, { ParamIndex::feedback, feedback },
             { ParamIndex::tone, 0.5f },        { ParamIndex::modDepth, depth },        { ParamIndex::mix, 1.0f },
             { ParamIndex::outputLevel, 0.0f }, { ParamIndex::modRate, 2.5f },          { ParamIndex::lfoPhase, 0.0f } };
}

Settings runawaySettings (float tone, float mix, float levelDb)
{
    return { { ParamIndex::active, 1.0f },        { ParamIndex::delayTimeJump, 32.0f }, { ParamIndex::feedback, 1.0f },
             { ParamIndex::tone, tone },           { ParamIndex::modDepth, 0.5f },       { ParamIndex::mix, mix },
             { ParamIndex::outputLevel, levelDb }, { ParamIndex::modRate, 2.5f },        { ParamIndex::lfoPhase, 0.0f } };
}

// A change made after the model has started (one block of silence), so that
// the value glides from the one it was loaded with.
void changeOnceRunning (AudioEffect& model, int index, float value)
{
    std::vector<double> firstBlock ((size_t) model.getBlockSize(), 0.0);
    model.process (firstBlock.data(), (int) firstBlock.size());
    model.setParam (index, value);
}

const char* nameOf (int effect) { return effectDisplayNames[(size_t) effect - 1]; }
} // namespace

TEST (BucketBrigadeModels, ClockStageIsTransparentAfterASwitchAndFollowsTheClockLawOnceTheDelayMoves)
{
    // A sample-and-hold at clock rate fc turns a tone f0 into an image at
    // fc - f0; a transparent stage adds none. Until the delay time first
    // glides the clock keeps 48 kHz, which is transparent at 44.1 and 48 kHz.
    // The reconstruction low-passes leave the images faint (Wet Analog's
    // darker chain the faintest) but far above the rounding noise of a
    // transparent stage.
    struct Case
    {
        int effect;
        double rate;
        float delayMs;
        bool delayMoves;
        double clockHz;
        double imageFloor; // least image power, relative to the tone, when the clock runs
    };
    const Case cases[] {
        // Analog: 12741.2 Hz at 0 ms down to 5800 Hz at 2000 ms.
        { Processor::analog, 48000.0, 300.0f, false, 11700.02, 0.0 },
        { Processor::analog, 44100.0, 800.0f, false, 9964.72, 0.0 },
        { Processor::analog, 48000.0, 300.0f, true, 11700.02, 1e-13 },
        { Processor::analog, 48000.0, 1500.0f, true, 7535.3, 1e-13 },
        { Processor::analog, 44100.0, 800.0f, true, 9964.72, 1e-13 },
        // Wet Analog: 12041.2 Hz at 0 ms down to 5100 Hz at 2000 ms.
        { Processor::wetAnalog, 48000.0, 300.0f, false, 11000.02, 0.0 },
        { Processor::wetAnalog, 44100.0, 800.0f, false, 9264.72, 0.0 },
        { Processor::wetAnalog, 48000.0, 300.0f, true, 11000.02, 1e-17 },
        { Processor::wetAnalog, 48000.0, 1500.0f, true, 6835.3, 1e-17 },
        { Processor::wetAnalog, 44100.0, 800.0f, true, 9264.72, 1e-17 },
        // BBD Analog: 16 kHz up to 350 ms, 13.5 kHz at 1 s, 11 kHz at 2 s.
        { Processor::bbdAnalog, 48000.0, 100.0f, false, 16000.0, 0.0 },
        { Processor::bbdAnalog, 44100.0, 1000.0f, false, 13500.0, 0.0 },
        { Processor::bbdAnalog, 48000.0, 100.0f, true, 16000.0, 1e-17 },
        { Processor::bbdAnalog, 48000.0, 350.0f, true, 16000.0, 1e-17 },
        { Processor::bbdAnalog, 48000.0, 1000.0f, true, 13500.0, 1e-17 },
        { Processor::bbdAnalog, 44100.0, 1000.0f, true, 13500.0, 1e-17 },
        { Processor::bbdAnalog, 48000.0, 2000.0f, true, 11000.0, 1e-17 },
    };

    const double f0 = 1000.0;
    for (const auto& c : cases)
    {
        SCOPED_TRACE (testing::Message() << nameOf (c.effect) << ", " << c.rate << " Hz, " << c.delayMs
                                         << " ms, delay moved: " << c.delayMoves);
        auto model = createEffectModel (c.effect);
        load (*model, c.rate, 512, bbdSettings (c.delayMoves ? c.delayMs - 0.01f : c.delayMs, 0.0f));
        if (c.delayMoves)
            changeOnceRunning (*model, ParamIndex::delayTime, c.delayMs);

        const size_t from = (size_t) (2.5 * c.rate), length = (size_t) c.rate;
        const auto out = run (*model, sine (from + length, f0, 0.5, c.rate), 512);

        const double image = c.clockHz - f0;
        const double tone = tonePower (out, from, length, f0, c.rate);
        const double atImage = tonePower (out, from, length, image, c.rate);
        const double besideImage = std::max (tonePower (out, from, length, image - 150.0, c.rate),
                                             tonePower (out, from, length, image + 150.0, c.rate));
        if (c.delayMoves)
        {
            EXPECT_GT (atImage, c.imageFloor * tone);
            EXPECT_GT (atImage, 100.0 * besideImage);
        }
        else
        {
            EXPECT_LT (atImage, 1e-24 * tone);
        }
    }
}

TEST (BucketBrigadeModels, PolarityOfTheFirstTwoRepeats)
{
    // BBD Analog inverts the wet signal inside its loop, so its repeats
    // alternate: the first comes back inverted, the second upright.
    struct Case
    {
        int effect;
        double firstSign, secondSign;
    };
    const Case cases[] {
        { Processor::wetAnalog, 1.0, 1.0 },
        { Processor::bbdAnalog, -1.0, 1.0 },
    };

    const double rate = 48000.0;
    const size_t n0 = 48000, delay = 4800, oneMs = 48; // 100 ms
    for (const auto& c : cases)
    {
        for (const double height : { 1.0, -1.0 })
        {
            SCOPED_TRACE (testing::Message() << nameOf (c.effect) << ", impulse " << height);
            auto model = createEffectModel (c.effect);
            load (*model, rate, 256, bbdSettings (100.0f, 0.6f));
            const auto out = run (*model, impulses (n0 + 2 * delay + 20 * oneMs, { n0 }, height), 256);

            EXPECT_LT (peak (out, n0 + 1, n0 + delay), 1e-12) << "nothing comes back early";
            for (const auto& [k, sign] : { std::pair { 1, c.firstSign }, std::pair { 2, c.secondSign } })
            {
                // The resonant filters ring after a repeat's leading lobe;
                // its sign is that of the first sample reaching a third of
                // the repeat's peak.
                const size_t from = n0 + (size_t) k * delay, to = from + 5 * oneMs;
                const double loudest = peak (out, from, to);
                size_t lead = from;
                while (lead < to && std::abs (out[lead]) < loudest / 3.0)
                    ++lead;
                EXPECT_GT (loudest, 0.01) << "repeat " << k;
                EXPECT_LT (lead, from + oneMs) << "repeat " << k << " arrives on time";
                EXPECT_GT (out[lead] * height * sign, 0.0) << "repeat " << k;
            }
        }
    }
}

TEST (BucketBrigadeModels, RunawayAtFullFeedbackStaysBelowItsCeilingForAMinute)
{
    // At full feedback the resonant reconstruction low-passes lift the loop
    // gain above one: Analog's to about 1.09 around 1.4 kHz, Wet Analog's to
    // about 1.11 around 1.3 kHz. The loop limiter holds what the line stores
    // at full scale, so the loop keeps ringing at about that level.
    // Analog: below +6 dBFS at the output with a flat tone and level (the
    // clock stage and the resonant low-passes lift some waveforms a little
    // above what the line holds), below 4.75 (+13.5 dBFS) with full treble,
    // +6 dB level and the dry signal added.
    // Wet Analog: no waveform gains more from the line to the output than the
    // sum of the wet path's absolute impulse response, 1.84 with a flat tone
    // and 5.3 with full treble and +6 dB level, where the dry signal adds 2
    // more: below +6 dBFS and 7.5 (+17.5 dBFS).
    const double rate = 22050.0;
    const size_t minute = 60 * 22050;

    enum Input { noiseThroughout, burstThenSilence, toneThroughout };
    struct Case
    {
        int effect;
        const char* what;
        Input input;
        unsigned seed;
        double toneHz;
        float tone, mix, levelDb;
        bool longDelay;
        double ceiling;
    };
    const Case cases[] {
        { Processor::analog, "full-scale noise throughout", noiseThroughout, 1, 0.0, 0.5f, 1.0f, 0.0f, false, 2.0 },
        { Processor::analog, "half a second of noise, then silence", burstThenSilence, 1, 0.0, 0.5f, 1.0f, 0.0f, false, 2.0 },
        { Processor::analog, "full-scale tone at the loop's peak, full treble and level", toneThroughout, 0, 1395.0, 1.0f, 0.75f, 6.0f, false, 4.75 },
        { Processor::analog, "full-scale noise, full treble and level", noiseThroughout, 7, 0.0, 1.0f, 0.75f, 6.0f, false, 4.75 },
        { Processor::analog, "full-scale noise while the delay glides to 2 s", noiseThroughout, 3, 0.0, 0.5f, 1.0f, 0.0f, true, 2.0 },
        { Processor::wetAnalog, "full-scale noise throughout", noiseThroughout, 1, 0.0, 0.5f, 1.0f, 0.0f, false, 2.0 },
        { Processor::wetAnalog, "half a second of noise, then silence", burstThenSilence, 1, 0.0, 0.5f, 1.0f, 0.0f, false, 2.0 },
        { Processor::wetAnalog, "full-scale tone at the loop's peak, full treble and level", toneThroughout, 0, 1300.0, 1.0f, 0.75f, 6.0f, false, 7.5 },
        { Processor::wetAnalog, "full-scale noise while the delay glides to 2 s", noiseThroughout, 3, 0.0, 0.5f, 1.0f, 0.0f, true, 2.0 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (testing::Message() << nameOf (c.effect) << ": " << c.what);
        std::vector<double> input;
        switch (c.input)
        {
            case noiseThroughout:  input = noise (minute, 1.0, c.seed); break;
            case burstThenSilence: input = noise (11025, 1.0, c.seed); input.resize (minute, 0.0); break;
            case toneThroughout:   input = sine (minute, c.toneHz, 1.0, rate); break;
        }

        auto model = createEffectModel (c.effect);
        load (*model, rate, 512, runawaySettings (c.tone, c.mix, c.levelDb));
        if (c.longDelay)
            changeOnceRunning (*model, ParamIndex::delayTime, 2000.0f);

        const auto out = run (*model, input, 512);
        ASSERT_TRUE (allFinite (out));
        EXPECT_LT (peak (out, 0, out.size()), c.ceiling);
        EXPECT_GT (peak (out, out.size() - 22050, out.size()), 0.5) << "the loop keeps ringing near full scale, not decaying";
    }
}

TEST (BucketBrigadeModels, ToneShelfSitsAtTheModelsCornerWithHalfItsGainThere)
{
    // The tone shelf is the last stage of the wet path, so it scales a tone
    // by its own response there. A high shelf gives half its gain in dB at
    // its corner: below the middle of the knob the low corner, from the
    // middle up the high one, ±12 dB at the ends.
    struct Case
    {
        int effect;
        float tone;
        double cornerHz, gainDb;
    };
    const Case cases[] {
        { Processor::analog, 0.0f, 1200.0, -12.0 },    { Processor::analog, 1.0f, 1800.0, 12.0 },
        { Processor::wetAnalog, 0.0f, 1200.0, -12.0 }, { Processor::wetAnalog, 0.25f, 1200.0, -6.0 },
        { Processor::wetAnalog, 0.75f, 1500.0, 6.0 },  { Processor::wetAnalog, 1.0f, 1500.0, 12.0 },
        { Processor::bbdAnalog, 0.0f, 1500.0, -12.0 }, { Processor::bbdAnalog, 0.25f, 1500.0, -6.0 },
        { Processor::bbdAnalog, 0.75f, 2200.0, 6.0 },  { Processor::bbdAnalog, 1.0f, 2200.0, 12.0 },
    };

    const double rate = 48000.0;
    const size_t from = 48000, length = 48000;
    auto levelAt = [&] (int effect, float tone, double hz) {
        auto model = createEffectModel (effect);
        auto settings = bbdSettings (100.0f, 0.0f);
        settings.push_back ({ ParamIndex::tone, tone });
        load (*model, rate, 512, settings);
        const auto out = run (*model, sine (from + length, hz, 0.1, rate), 512);
        return std::sqrt (tonePower (out, from, length, hz, rate));
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (testing::Message() << nameOf (c.effect) << ", tone " << c.tone);
        const double ratio = levelAt (c.effect, c.tone, c.cornerHz) / levelAt (c.effect, 0.5f, c.cornerHz);
        EXPECT_NEAR (20.0 * std::log10 (ratio), c.gainDb / 2.0, 0.05);
    }
}
