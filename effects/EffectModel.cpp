#include "effects/EffectModel.h"

#include <cmath>

bool EffectModel::accepts (int index, float value) noexcept
{
    // A non-finite value never reaches the signal path; the last good one stays.
    if (! ParamInbox::holds (index) || ! std::isfinite (value))
        return false;

    switch (index)
    {
        case ParamIndex::channel:
            return (int) value == 0 || (int) value == 1;
        // Rates and times at or below zero would stop or reverse the oscillators and envelopes.
        case ParamIndex::modRate:
        case ParamIndex::swellRise:
        case ParamIndex::duckRelease:
            return value > 0.0f;
        default:
            return true;
    }
}

void EffectModel::setParam (int index, float value)
{
    if (! accepts (index, value))
        return;

    recorded.post (index, value);

    // Before prepare no block runs, so the value can take effect at once; the
    // lock is only tried, since the audio thread may deliver changes too.
    if (! prepared.load())
    {
        const std::unique_lock<std::mutex> guard (lock, std::try_to_lock);
        if (guard.owns_lock())
            applyRecorded();
    }
}

float EffectModel::getParam (int index) const
{
    switch (index)
    {
        case ParamIndex::active: return switchedOn (index, true) ? 1.0f : 0.0f;
        case ParamIndex::dryOn:  return switchedOn (index, true) ? 1.0f : 0.0f;
        default:                 return -1.0f;
    }
}
