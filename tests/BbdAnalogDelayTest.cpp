#include "ModelTestSupport.h"

#include "effects/models/BbdAnalogDelay.h"

#include <gtest/gtest.h>

using namespace modeltest;

TEST (BbdAnalogDelay, FullDepthSwingsTheReadThreeMillisecondsEachWayWithTheTriangle)
{
    // At 0.01 Hz the triangle hardly moves while an echo is on its way, so an
    // impulse sent at a set phase comes back displaced by 3 ms times the
    // triangle there: -1 at phase 0, 0 at a quarter, +1 at a half.
    const double rate = 48000.0;
    const size_t settle = 48000, delay = 4800, length = settle + delay + 1000;
    struct Case
    {
        float phase;
        long expectedShift;
    };
    const Case cases[] { { 0.0f, -144 }, { 0.25f, 0 }, { 0.5f, 144 }, { 0.75f, 0 } };

    auto arrival = [&] (float depth, float phase) {
        BbdAnalogDelay model;
        load (model, rate, 512, { { ParamIndex::delayTimeJump, 100.0f }, { ParamIndex::feedback, 0.0f },
                                  { ParamIndex::modDepth, depth }, { ParamIndex::mix, 1.0f },
                                  { ParamIndex::modRate, 0.01f } });
        auto input = impulses (length, { settle });
        run (model, std::vector<double> (input.begin(), input.begin() + (long) settle), 512);
        model.setParam (ParamIndex::lfoPhase, phase);
        const auto out = run (model, std::vector<double> (input.begin() + (long) settle, input.end()), 512);
        return (long) peakIndex (out, delay - 400, delay + 400);
    };

    const long still = arrival (0.0f, 0.0f);
    for (const auto& c : cases)
    {
        SCOPED_TRACE (testing::Message() << "phase " << c.phase);
        EXPECT_NEAR (arrival (1.0f, c.phase) - still, c.expectedShift, 2);
    }
}
