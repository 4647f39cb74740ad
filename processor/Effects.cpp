/*
 * Maps each effect number to factories for its single-channel and its paired model through two
 * constant tables; each create function scans its table for the number and returns a new instance
 * from the first match, or null. One template, make, supplies every factory, its second argument
 * choosing the base pointer returned.
 */
#include "processor/Effects.h"

#include "effects/models/AnalogDelay.h"
#include "effects/models/BbdAnalogDelay.h"
#include "effects/models/DigitalDelay.h"
#include "effects/models/EchoSpaceDelay.h"
#include "effects/models/JetAnalogDelay.h"
#include "effects/models/ModDigitalDelay.h"
#include "effects/models/MultiheadTapeDelay.h"
#include "effects/models/NimbusDelay.h"
#include "effects/models/RibbonDriftDelay.h"
#include "effects/models/WardenDelay.h"
#include "effects/models/WetAnalogDelay.h"

// Index is the effect number minus 1, so the size of 11 matches digital = 11.
const std::array<const char*, 11> effectDisplayNames { {
    "Analog", "Wet Analog", "BBD Analog", "Jet Analog", "The Warden", "Ribbon Drift",
    "Nimbus Delay", "Mod Digital", "Echo-Space", "Multihead Tape", "Digital",
} };

namespace
{
template <typename Model, typename Built = AudioEffect>
std::unique_ptr<Built> make()
{
    // Converts to a pointer to Built, which is why paired entries pass PairedEffect.
    return std::make_unique<Model>();
}

struct ModelEntry
{
    int effect;
    std::unique_ptr<AudioEffect> (*create)();
};

struct PairedEntry
{
    int effect;
    std::unique_ptr<PairedEffect> (*create)();
};

// The models that exist; every other number leaves the slots empty.
constexpr ModelEntry registry[] {
    { Processor::analog, make<AnalogDelay> },
    { Processor::wetAnalog, make<WetAnalogDelay> },
    { Processor::bbdAnalog, make<BbdAnalogDelay> },
    { Processor::jetAnalog, make<JetAnalogDelay> },
    { Processor::warden, make<WardenDelay> },
    { Processor::ribbonDrift, make<RibbonDriftDelay> },
    { Processor::nimbus, make<NimbusDelay> },
    { Processor::modDigital, make<ModDigitalDelay> },
    { Processor::echoSpace, make<EchoSpaceDelay> },
    { Processor::multiheadTape, make<MultiheadTapeDelay> },
    { Processor::digital, make<DigitalDelay> },
};

// The models with a paired build.
constexpr PairedEntry pairedRegistry[] {
    { Processor::jetAnalog, make<PairedJetAnalogDelay, PairedEffect> },
    { Processor::nimbus, make<PairedNimbusDelay, PairedEffect> },
    { Processor::modDigital, make<PairedModDigitalDelay, PairedEffect> },
    { Processor::multiheadTape, make<PairedMultiheadTapeDelay, PairedEffect> },
    { Processor::analog, make<PairedAnalogDelay, PairedEffect> },
    { Processor::wetAnalog, make<PairedWetAnalogDelay, PairedEffect> },
    { Processor::bbdAnalog, make<PairedBbdAnalogDelay, PairedEffect> },
    { Processor::warden, make<PairedWardenDelay, PairedEffect> },
    { Processor::ribbonDrift, make<PairedRibbonDriftDelay, PairedEffect> },
    { Processor::echoSpace, make<PairedEchoSpaceDelay, PairedEffect> },
    { Processor::digital, make<PairedDigitalDelay, PairedEffect> },
};
} // namespace

std::unique_ptr<AudioEffect> createEffectModel (int effect)
{
    for (const auto& entry : registry)
        if (entry.effect == effect)
            return entry.create();
    // Numbers outside the tables, such as 0 or 12, give null.
    return nullptr;
}

std::unique_ptr<PairedEffect> createPairedEffectModel (int effect)
{
    for (const auto& entry : pairedRegistry)
        if (entry.effect == effect)
            return entry.create();
    return nullptr;
}
