/*
 * Converts presets between the factory library's JSON (fromJson, toJson), the XML element a state
 * block carries (PresetBlock) and the Preset value itself. Every value that enters a Preset from
 * outside passes through legalParameterValue, so it is in range and on step, and every reader
 * starts from withDefaults. The program parameter is named in JSON by its display name under
 * "model".
 */
#include "processor/Presets.h"

#include "processor/Effects.h"

#include <cmath>

// The factory library's JSON text, compiled in from resources/presets/.
namespace NebulonFactoryPresets
{
extern const char factoryPresetsJson[];
extern const int factoryPresetsJsonSize;
} // namespace NebulonFactoryPresets

namespace
{
const int programIndex = parameterIndexOf ("program");

// The model number of a display name, or 0.
int modelNamed (const juce::String& name) noexcept
{
    for (size_t i = 0; i < effectDisplayNames.size(); ++i)
        if (name == effectDisplayNames[i])
            return (int) i + Processor::firstEffect;
    return 0;
}

// A document of presets nests four levels deep (document, list, preset,
// values); anything much deeper is no preset list.
constexpr int maximumJsonDepth = 8;

// Counts bracket depth outside string literals only, so brackets in names or purposes never count;
// a backslash inside a string skips the next character, so an escaped quote does not end it.
bool nestedWithin (const juce::String& text, int limit)
{
    int depth = 0;
    bool inString = false, escaped = false;
    for (auto c : text)
    {
        if (inString)
        {
            if (escaped)
                escaped = false;
            else if (c == '\\')
                escaped = true;
            else if (c == '"')
                inString = false;
        }
        else if (c == '"')
            inString = true;
        else if (c == '[' || c == '{')
        {
            // Stops at the first bracket past the limit: with a limit of 8, the ninth unclosed
            // opener fails before anything is parsed.
            if (++depth > limit)
                return false;
        }
        else if (c == ']' || c == '}')
            --depth;
    }
    return true;
}

// A value as the JSON form writes it: rounded to ten thousandths, which
// reads back to the same step of every parameter.
double writtenValue (float value) { return std::round ((double) value * 10000.0) / 10000.0; }

bool readPreset (const juce::var& entry, Preset& preset, juce::String& problem)
{
    // Reset first, so every value the entry leaves out keeps its default.
    preset = Preset::withDefaults();
    preset.name = entry.getProperty ("name", {}).toString().trim();
    preset.purpose = entry.getProperty ("purpose", {}).toString().trim();
    const auto modelName = entry.getProperty ("model", {}).toString();
    const int model = modelNamed (modelName);

    // The name is checked before the model; each problem is set and false returned in one
    // expression.
    if (preset.name.isEmpty() || preset.name.containsAnyOf ("/\\:\"<>|*?"))
        return (problem = "a preset needs a name that can be a file name"), false;
    if (model == 0)
        return (problem = preset.name + ": no model called \"" + modelName + "\""), false;
    preset.values[(size_t) programIndex] = (float) model;

    auto* values = entry.getProperty ("values", {}).getDynamicObject();
    // An entry without a values object is a complete preset: the model plus defaults.
    if (values == nullptr)
        return true;

    for (const auto& property : values->getProperties())
    {
        const int index = parameterIndexOf (property.name.toString().toRawUTF8());
        // The program is set only through "model", so naming it here is refused like an unknown
        // ID; one bad property rejects the whole entry.
        if (index < 0 || index == programIndex)
            return (problem = preset.name + ": \"" + property.name.toString() + "\" is not a parameter a preset sets"), false;
        // Booleans count as numbers and read as 0 or 1; a string such as "12" is refused.
        if (! property.value.isInt() && ! property.value.isInt64() && ! property.value.isDouble() && ! property.value.isBool())
            return (problem = preset.name + ": the value of \"" + property.name.toString() + "\" is not a number"), false;
        preset.values[(size_t) index] = legalParameterValue (parameterDefinitions[(size_t) index], (double) property.value);
    }
    return true;
}
} // namespace

float legalParameterValue (const ParameterDefinition& definition, double value) noexcept
{
    // NaN and infinities return the default as defined, before any clamping.
    if (! std::isfinite (value))
        return definition.defaultValue;

    const auto limited = juce::jlimit ((double) definition.start, (double) definition.end, value);
    // Non-decimal kinds round to a whole number after clamping; std::round takes halves away from
    // zero, so 2.5 becomes 3.
    if (definition.kind != ParameterKind::decimal)
        return (float) std::round (limited);

    // Decimal parameters snap to a step through a range built from the definition's start, end,
    // step and skew.
    const juce::NormalisableRange<float> range (definition.start, definition.end, definition.step, definition.skew);
    return range.snapToLegalValue ((float) limited);
}

Preset Preset::withDefaults()
{
    Preset preset;
    // Two rates' defaults lie between steps; a parameter set to one holds
    // the nearest step, and so does a preset.
    for (size_t i = 0; i < parameterDefinitions.size(); ++i)
        preset.values[i] = legalParameterValue (parameterDefinitions[i], parameterDefinitions[i].defaultValue);
    return preset;
}

int Preset::model() const noexcept { return (int) std::lround (values[(size_t) programIndex]); }

float Preset::value (const char* id) const noexcept
{
    const int index = parameterIndexOf (id);
    jassert (index >= 0);
    return index >= 0 ? values[(size_t) index] : 0.0f;
}

void Preset::setValue (const char* id, float newValue) noexcept
{
    const int index = parameterIndexOf (id);
    jassert (index >= 0);
    if (index >= 0)
        values[(size_t) index] = legalParameterValue (parameterDefinitions[(size_t) index], newValue);
}

juce::String Preset::fullName() const
{
    const int number = model();
    // A program outside the effect range gives the prefix "Nebulon".
    const juce::String modelName = number >= Processor::firstEffect && number <= Processor::lastEffect
                                       ? effectDisplayNames[(size_t) (number - Processor::firstEffect)]
                                       : "Nebulon";
    return modelName + " - " + name;
}

PresetLibrary PresetLibrary::fromJson (const juce::String& text, juce::StringArray& problems)
{
    PresetLibrary library;
    // The length test comes first, so the nesting scan only walks text of at most
    // maximumJsonLength characters.
    if (text.length() > maximumJsonLength || ! nestedWithin (text, maximumJsonDepth))
    {
        problems.add ("not a list of presets (too long or too deeply nested)");
        return library;
    }

    const auto document = juce::JSON::parse (text);
    // Text that does not parse yields a void var whose property is void too, so it ends up here as
    // a missing list.
    const auto* entries = document.getProperty ("presets", {}).getArray();
    if (entries == nullptr)
    {
        problems.add ("no \"presets\" list");
        return library;
    }

    for (const auto& entry : *entries)
    {
        Preset preset;
        juce::String problem;
        if (! readPreset (entry, preset, problem))
            problems.add (problem);
        else if (library.find (preset.fullName()) != nullptr)
            problems.add (preset.fullName() + ": the name is taken");
        else
            library.presets.push_back (std::move (preset));
    }
    return library;
}

juce::String PresetLibrary::toJson (const std::vector<Preset>& presets)
{
    juce::Array<juce::var> entries;
    for (const auto& preset : presets)
    {
        auto* values = new juce::DynamicObject();
        for (size_t i = 0; i < parameterDefinitions.size(); ++i)
            if ((int) i != programIndex)
                values->setProperty (parameterDefinitions[i].id, writtenValue (preset.values[i]));

        auto* entry = new juce::DynamicObject();
        const int model = preset.model();
        entry->setProperty ("model", model >= Processor::firstEffect && model <= Processor::lastEffect
                                         ? juce::String (effectDisplayNames[(size_t) (model - Processor::firstEffect)])
                                         : juce::String());
        entry->setProperty ("name", preset.name);
        // The purpose is written only when present; readPreset reads a missing one as empty.
        if (preset.purpose.isNotEmpty())
            entry->setProperty ("purpose", preset.purpose);
        entry->setProperty ("values", juce::var (values));
        entries.add (juce::var (entry));
    }

    auto* document = new juce::DynamicObject();
    document->setProperty ("formatVersion", Preset::formatVersion);
    document->setProperty ("presets", entries);
    return juce::JSON::toString (juce::var (document));
}

const PresetLibrary& PresetLibrary::factory()
{
    // Parsed once, on the first call; C++ makes that first initialisation thread-safe.
    static const PresetLibrary library = [] {
        juce::StringArray problems;
        auto read = fromJson (juce::String::fromUTF8 (NebulonFactoryPresets::factoryPresetsJson, NebulonFactoryPresets::factoryPresetsJsonSize),
                              problems);
        // Only debug builds stop on a bad factory entry; release builds leave that entry out of
        // the library.
        jassert (problems.isEmpty());
        return read;
    }();
    return library;
}

std::vector<const Preset*> PresetLibrary::forModel (int model) const
{
    std::vector<const Preset*> found;
    for (const auto& preset : presets)
        if (preset.model() == model)
            found.push_back (&preset);
    return found;
}

const Preset* PresetLibrary::find (const juce::String& fullName) const
{
    for (const auto& preset : presets)
        if (preset.fullName() == fullName)
            return &preset;
    return nullptr;
}

namespace PresetBlock
{
std::unique_ptr<juce::XmlElement> toXml (const Preset& preset)
{
    auto xml = std::make_unique<juce::XmlElement> (rootTag);
    // Only the name is written alongside the values; the purpose does not travel in a block.
    xml->setAttribute ("formatVersion", Preset::formatVersion);
    xml->setAttribute ("name", preset.name);
    for (size_t i = 0; i < parameterDefinitions.size(); ++i)
    {
        auto* child = xml->createNewChildElement ("PARAM");
        child->setAttribute ("id", parameterDefinitions[i].id);
        // Every parameter is written, program included, so reading the block back sets all of
        // them.
        child->setAttribute ("value", (double) preset.values[i]);
    }
    return xml;
}

juce::MemoryBlock write (const Preset& preset)
{
    juce::MemoryBlock block;
    juce::AudioProcessor::copyXmlToBinary (*toXml (preset), block);
    return block;
}

std::optional<Preset> fromXml (const juce::XmlElement& xml)
{
    // Any other root, such as a whole saved state, is not a preset.
    if (! xml.hasTagName (rootTag))
        return std::nullopt;

    auto preset = Preset::withDefaults();
    preset.name = xml.getStringAttribute ("name");

    for (const auto* child : xml.getChildWithTagNameIterator ("PARAM"))
    {
        const int index = parameterIndexOf (child->getStringAttribute ("id").toRawUTF8());
        const auto text = child->getStringAttribute ("value").trim();
        // Only text made of digits, signs, a point and an exponent, with at least one digit, is
        // read, so "nan", "inf" and empty values keep their defaults; unknown IDs are skipped, and
        // a repeated ID takes its last value.
        if (index < 0 || ! text.containsOnly ("0123456789.-+eE") || ! text.containsAnyOf ("0123456789"))
            continue;
        preset.values[(size_t) index] = legalParameterValue (parameterDefinitions[(size_t) index], text.getDoubleValue());
    }
    return preset;
}
} // namespace PresetBlock
