#include "processor/PluginProcessor.h"

#include "effects/ParamIndex.h"
#include "processor/ModelHandOver.h"

#include <cmath>

namespace
{
// Threads that may build models: the message thread, a thread holding the
// message manager's lock (a restore from a host thread), or any thread of a
// program without a message manager.
bool mayBuildModelsHere()
{
    auto* messageManager = juce::MessageManager::getInstanceWithoutCreating();
    return messageManager == nullptr || messageManager->currentThreadHasLockedMessageManager();
}
} // namespace

void NebulonAudioProcessor::setAndInitEffect (int effect)
{
    const auto serial = programSerial.fetch_add (1) + 1;
    const auto forwards = forwardSerial.load();
    auto pair = buildModels (effect);
    installModels (pair, serial, forwards);
    // The replaced models (or the unused pair) are freed here, off the audio thread.
}

void NebulonAudioProcessor::requestModels (int effect) noexcept
{
    const auto serial = programSerial.fetch_add (1) + 1;
    requestedEffect.store (effect);
    requestedSerial.store (serial);
    builder.wake();
}

void NebulonAudioProcessor::buildRequestedModels()
{
    // Nothing to do when a later request was already built at once.
    const auto serial = requestedSerial.load();
    if (serial != programSerial.load())
        return;

    const int effect = requestedEffect.load();
    const auto forwards = forwardSerial.load();
    auto pair = buildModels (effect);
    // A newer request has woken the builder again, or was built at once.
    installModels (pair, serial, forwards);
}

NebulonAudioProcessor::ModelPair NebulonAudioProcessor::buildModels (int effect)
{
    ModelPair pair;

    // Two channels out: both in one pass, where the model has a paired build.
    if (createPairedModel != nullptr && getTotalNumOutputChannels() == 2)
    {
        if (auto paired = createPairedModel (effect))
        {
            paired->prepare (modelSampleRate.load(), modelBlockSize.load());
            auto& model = *paired;
            handOverParameters (effect, false, [this] (const char* id) { return rawValue (id); },
                                [&model] (int index, float value) { model.setParam (index, value); });
            pair[0] = std::move (paired);
            return pair;
        }
    }

    for (size_t i = 0; i < pair.size(); ++i)
    {
        pair[i] = createModel (effect);
        if (pair[i] == nullptr)
            continue;

        // The values are handed over before the audio thread can reach the
        // new model, so its first block starts at them.
        pair[i]->prepare (modelSampleRate.load(), modelBlockSize.load());
        auto& model = *pair[i];
        handOverParameters (effect, i == 1, [this] (const char* id) { return rawValue (id); },
                            [&model] (int index, float value) { model.setParam (index, value); });
    }
    return pair;
}

bool NebulonAudioProcessor::installModels (ModelPair& pair, std::uint64_t serial, std::uint64_t forwardsAtBuild)
{
    const std::lock_guard<std::mutex> installing (installLock);
    if (programSerial.load() != serial)
        return false;

    {
        // Both slots at once, so both channels switch in the same block; the
        // audio thread only tries these locks, and a swap is all they guard.
        const std::lock_guard<std::mutex> first (slots[0].mutex);
        const std::lock_guard<std::mutex> second (slots[1].mutex);
        for (size_t i = 0; i < slots.size(); ++i)
        {
            auto& slot = slots[i];
            slot.withdraw();
            slot.model.swap (pair[i]);
            slot.sampleRate = modelSampleRate.load();
            slot.blockSize = modelBlockSize.load();
            if (slot.model != nullptr)
                slot.publish();
        }
        installedSerial.store (serial);
    }

    // A change forwarded while the models were built reached the old ones;
    // the new ones then get the current values again (targets only, so
    // nothing jumps or restarts).
    if (forwardSerial.load() != forwardsAtBuild)
        forwardCurrentValues();
    return true;
}

void NebulonAudioProcessor::forwardToModels (int index, float value) noexcept
{
    forwardSerial.fetch_add (1);
    for (auto& slot : slots)
        slot.forward (index, value);
}

void NebulonAudioProcessor::forwardCurrentValues() noexcept
{
    const int currentEffect = juce::roundToInt (rawValue ("program"));
    for (const auto& route : parameterRoutes)
        if (route.action == ParameterAction::forward && (route.models & modelBit (currentEffect)) != 0)
            forwardToModels (route.index, rawValue (route.id) / route.divisor);
}

void NebulonAudioProcessor::parameterChanged (const juce::String& parameterID, float newValue)
{
    const auto* route = findParameterRoute (parameterID);
    if (route == nullptr || ! std::isfinite (newValue))
        return;

    const int currentEffect = juce::roundToInt (rawValue ("program"));

    switch (route->action)
    {
        case ParameterAction::rebuildModels:
            // Building models allocates and waits for locks: the audio thread
            // (where hosts deliver automation) only records the request. An
            // offline render has no deadline, and a bounce must switch at the
            // same sample every time: it builds at once.
            if (mayBuildModelsHere() || isNonRealtime())
                setAndInitEffect ((int) newValue);
            else
                requestModels ((int) newValue);
            break;

        case ParameterAction::forward:
            if ((route->models & modelBit (currentEffect)) != 0)
                forwardToModels (route->index, newValue / route->divisor);
            break;

        case ParameterAction::setSubdivision:
        {
            const int i = (int) newValue;
            const bool inMap = i >= 0 && i < (int) subdivisionMap.size();
            subdivisionCode.store (subdivisionMap[inMap ? (size_t) i : 0]);
            break;
        }

        case ParameterAction::none:
            break;
    }
}
