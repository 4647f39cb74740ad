/*
 * Holds the fixed tables of the 17 host parameters and the functions that read them:
 * parameterDefinitions describes each parameter to the host, parameterRoutes says how a change
 * reaches the models, and createParameterLayout turns the definitions into framework parameters.
 * The two tables list the same IDs in different orders. The two narrower mod rates sit last in the
 * definitions but seventh and eighth among the routes, so a position found in one table must not
 * index the other. rateRouteFor and modeRouteFor pick, for an Effect number, the one masked route
 * that names it.
 */
#include "processor/ParameterTable.h"

#include "effects/ParamIndex.h"

#include <cstring>

// The columns are id, display name, kind, start, end, step, skew and default. A skew below 1 gives
// the low end more of the control's travel: 0.5 for delay time, a third for the two narrower mod
// rates. Integer parameters use only start, end and default, cast to int. Toggles use only the
// default.
const std::array<ParameterDefinition, numParameters> parameterDefinitions { {
    { "program",        "Program",              ParameterKind::integer, 1.0f,   11.0f,   1.0f,    1.0f,         1.0f },
    { "effectState",    "Effect State",         ParameterKind::toggle,  0.0f,   1.0f,    1.0f,    1.0f,         1.0f },
    { "delayTime",      "Delay Time",           ParameterKind::decimal, 32.0f,  2000.0f, 1.0f,    0.5f,         400.0f },
    { "feedback",       "Feedback",             ParameterKind::decimal, 0.0f,   100.0f,  1.0f,    1.0f,         50.0f },
    { "tone",           "Tone",                 ParameterKind::decimal, 0.0f,   100.0f,  1.0f,    1.0f,         50.0f },
    { "modDepth",       "Mod Depth",            ParameterKind::decimal, 0.0f,   100.0f,  1.0f,    1.0f,         50.0f },
    { "modRate",        "Mod Rate",             ParameterKind::decimal, 0.1f,   10.0f,   0.01f,   0.5f,         2.5f },
    { "modFeedback",    "Regen",                ParameterKind::decimal, 0.0f,   100.0f,  1.0f,    1.0f,         50.0f },
    { "mix",            "Mix",                  ParameterKind::decimal, 0.0f,   100.0f,  1.0f,    1.0f,         50.0f },
    { "outputLevel",    "Level (Output)",       ParameterKind::decimal, -6.0f,  6.0f,    0.1f,    1.0f,         0.0f },
    { "tempoSync",      "Tempo Sync",           ParameterKind::toggle,  0.0f,   1.0f,    1.0f,    1.0f,         0.0f },
    { "subdivision",    "Subdivision",          ParameterKind::integer, 0.0f,   14.0f,   1.0f,    1.0f,         0.0f },
    { "multiheadMode",  "Mode (Tape)",          ParameterKind::integer, 0.0f,   15.0f,   1.0f,    1.0f,         8.0f },
    { "nimbusMode",     "Mode (Nimbus)",        ParameterKind::integer, 0.0f,   3.0f,    1.0f,    1.0f,         0.0f },
    { "trails",         "Trails",               ParameterKind::toggle,  0.0f,   1.0f,    1.0f,    1.0f,         1.0f },
    { "modRateSimple",  "Mod Rate (BBD, DIGI)", ParameterKind::decimal, 0.1f,   10.0f,   0.01f,   0.33333334f,  1.3375f },
    { "modRateFlanger", "Mod Rate (JET, MOD)",  ParameterKind::decimal, 0.1f,   5.0f,    0.01f,   0.33333334f,  0.7125f },
} };

namespace
{
// Effects 1 to 11, the range of "program", each fall in exactly one of these three masks, so each
// follows one rate parameter; Effect 0 is in none.
constexpr ModelMask modRateModels = modelBit (1) | modelBit (2) | modelBit (5) | modelBit (6) | modelBit (7) | modelBit (9) | modelBit (10);
constexpr ModelMask modRateSimpleModels = modelBit (3) | modelBit (11);
constexpr ModelMask modRateFlangerModels = modelBit (4) | modelBit (8);
} // namespace

// The columns are id, action, model parameter index (-1 where nothing is forwarded), divisor and
// the mask of receiving models. The divisor is 100 for percent parameters, so "Feedback" at 50
// reaches a model as 0.5. Three routes share ParamIndex::modRate and two share ParamIndex::mode;
// their masks never overlap, so no model receives two of them.
const std::array<ParameterRoute, numParameters> parameterRoutes { {
    { "program",        ParameterAction::rebuildModels,  -1,                         1.0f,   allModels },
    { "effectState",    ParameterAction::forward,        ParamIndex::active,         1.0f,   allModels },
    { "delayTime",      ParameterAction::forward,        ParamIndex::delayTime,      1.0f,   allModels },
    { "feedback",       ParameterAction::forward,        ParamIndex::feedback,       100.0f, allModels },
    { "tone",           ParameterAction::forward,        ParamIndex::tone,           100.0f, allModels },
    { "modDepth",       ParameterAction::forward,        ParamIndex::modDepth,       100.0f, allModels },
    { "modRate",        ParameterAction::forward,        ParamIndex::modRate,        1.0f,   modRateModels },
    { "modRateSimple",  ParameterAction::forward,        ParamIndex::modRate,        1.0f,   modRateSimpleModels },
    { "modRateFlanger", ParameterAction::forward,        ParamIndex::modRate,        1.0f,   modRateFlangerModels },
    { "modFeedback",    ParameterAction::forward,        ParamIndex::modFeedback,    100.0f, allModels },
    { "mix",            ParameterAction::forward,        ParamIndex::mix,            100.0f, allModels },
    { "outputLevel",    ParameterAction::forward,        ParamIndex::outputLevel,    1.0f,   allModels },
    { "tempoSync",      ParameterAction::none,           -1,                         1.0f,   allModels },
    { "subdivision",    ParameterAction::setSubdivision, -1,                         1.0f,   allModels },
    { "multiheadMode",  ParameterAction::forward,        ParamIndex::mode,           1.0f,   modelBit (10) },
    { "nimbusMode",     ParameterAction::forward,        ParamIndex::mode,           1.0f,   modelBit (7) },
    { "trails",         ParameterAction::forward,        ParamIndex::trails,         1.0f,   allModels },
} };

namespace
{
// The framework's integer parameter reports a step count to VST3 hosts only
// when it says it is discrete; without one, hosts draw a continuous lane and
// automation passes through in-between values. The normalised values stay
// those of the integer parameter, so saved automation reads the same.
class SteppedIntParameter final : public juce::AudioParameterInt
{
public:
    using juce::AudioParameterInt::AudioParameterInt;
    // Only discreteness changes; the range, default and normalised values stay those of the base
    // class.
    bool isDiscrete() const override { return true; }
};
} // namespace

// Step becomes the range's interval and skew its skew factor; each decimal parameter is built with
// this same range, so snapping here matches the parameter's.
juce::NormalisableRange<float> decimalRangeOf (const ParameterDefinition& definition)
{
    return { definition.start, definition.end, definition.step, definition.skew };
}

float storedDefault (const ParameterDefinition& definition)
{
    // Toggles and integers report their default as written.
    if (definition.kind != ParameterKind::decimal)
        return definition.defaultValue;
    // As the framework's ranged parameter converts: snapped both ways.
    const auto range = decimalRangeOf (definition);
    // Snapping, normalising through the skewed range and mapping back reproduces the float
    // rounding the parameter applies, whereas createParameterLayout passes the unsnapped default.
    return range.snapToLegalValue (range.convertFrom0to1 (range.convertTo0to1 (range.snapToLegalValue (definition.defaultValue))));
}

juce::AudioProcessorValueTreeState::ParameterLayout createParameterLayout()
{
    juce::AudioProcessorValueTreeState::ParameterLayout layout;

    for (const auto& definition : parameterDefinitions)
    {
        // Every parameter carries version hint 1 with its ID.
        const juce::ParameterID id { definition.id, 1 };

        switch (definition.kind)
        {
            case ParameterKind::integer:
                // Bounds and default are truncated to int, so the table's integer entries must be
                // whole numbers.
                layout.add (std::make_unique<SteppedIntParameter> (id, definition.name, (int) definition.start, (int) definition.end, (int) definition.defaultValue));
                break;
            case ParameterKind::toggle:
                // A toggle starts on when its default is 0.5 or more.
                layout.add (std::make_unique<juce::AudioParameterBool> (id, definition.name, definition.defaultValue >= 0.5f));
                break;
            case ParameterKind::decimal:
                layout.add (std::make_unique<juce::AudioParameterFloat> (id, definition.name, decimalRangeOf (definition), definition.defaultValue));
                break;
        }
    }

    return layout;
}

int parameterIndexOf (std::string_view id) noexcept
{
    // A linear search that compares the view with each C string, so no juce::String is built.
    for (size_t i = 0; i < parameterDefinitions.size(); ++i)
        if (id == parameterDefinitions[i].id)
            return (int) i;
    return -1;
}

const ParameterRoute* findParameterRoute (const juce::String& id)
{
    // Searches the route table, so the pointer returned points into parameterRoutes, not into the
    // definitions.
    for (const auto& route : parameterRoutes)
        if (id == route.id)
            return &route;
    return nullptr;
}

namespace
{
const ParameterRoute* findForwardRoute (int index, int effect)
{
    // Routes sent to all models are skipped, leaving only masked ones; the first in table order
    // whose mask holds the Effect's bit wins. An Effect outside 0..31 has no bit and finds
    // nothing.
    for (const auto& route : parameterRoutes)
        if (route.action == ParameterAction::forward && route.index == index && route.models != allModels
            && (route.models & modelBit (effect)) != 0)
            return &route;
    return nullptr;
}
} // namespace

// For example, Effect 3 gets "modRateSimple" and Effect 7 "modRate"; modeRouteFor gives
// "nimbusMode" for 7, "multiheadMode" for 10 and nullptr for every other Effect.
const ParameterRoute* rateRouteFor (int effect) { return findForwardRoute (ParamIndex::modRate, effect); }
const ParameterRoute* modeRouteFor (int effect) { return findForwardRoute (ParamIndex::mode, effect); }
