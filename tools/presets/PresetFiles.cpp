/*
 * Builds, as bytes or text, the forms in which hosts find the factory presets: a VST3 preset file
 * per preset, and the LV2 Turtle that describes every preset plus the manifest entries that point
 * to it. vstPreset lays out the header, the state from PresetBlock::write and a one-entry chunk
 * list, with offsets computed before anything is written. lv2PresetUri is shared by both Turtle
 * writers, so the address in the manifest and the one in presets.ttl are always the same.
 */
#include "PresetFiles.h"

#include "formats/lv2/Lv2Ports.h"
#include "formats/lv2/TurtleLiterals.h"

#include <sstream>

namespace
{
// JUCE's writeInt and writeInt64 already write little-endian, so these only cast the unsigned
// values.
void writeLittleEndian32 (juce::MemoryOutputStream& out, juce::uint32 value) { out.writeInt ((int) value); }
void writeLittleEndian64 (juce::MemoryOutputStream& out, juce::uint64 value) { out.writeInt64 ((juce::int64) value); }
} // namespace

namespace PresetFiles
{
juce::MemoryBlock vstPreset (const Preset& preset, const juce::String& classId)
{
    jassert (classId.length() == 32);
    const auto state = PresetBlock::write (preset);

    // Magic (4), version (4), class ID (32) and list offset (8) make 48, which is where the state
    // begins.
    constexpr juce::uint64 headerSize = 4 + 4 + 32 + 8;
    // The chunk list follows the state: with a 100-byte state it starts at 148.
    const juce::uint64 listOffset = headerSize + state.getSize();

    juce::MemoryOutputStream out;
    out.write ("VST3", 4);
    writeLittleEndian32 (out, 1); // format version
    out.write (classId.toRawUTF8(), 32);
    writeLittleEndian64 (out, listOffset);

    out.write (state.getData(), state.getSize());

    out.write ("List", 4);
    writeLittleEndian32 (out, 1);
    out.write ("Comp", 4);
    // The single "Comp" entry gives the state's offset and size, so a reader finds it through the
    // list.
    writeLittleEndian64 (out, headerSize);
    writeLittleEndian64 (out, state.getSize());
    return out.getMemoryBlock();
}

juce::String vstPresetFileName (const Preset& preset) { return preset.fullName() + ".vstpreset"; }

std::string lv2PresetUri (const Preset& preset)
{
    juce::String slug;
    for (auto character : preset.fullName().toLowerCase())
        slug << (juce::CharacterFunctions::isLetterOrDigit (character) ? juce::String::charToString (character) : "-");
    // One replace pass can leave doubles: "analog - slapback" first becomes "analog---slapback",
    // one pass gives "analog--slapback", and a second pass gives "analog-slapback".
    while (slug.contains ("--"))
        slug = slug.replace ("--", "-");
    return std::string (lv2ports::pluginUri) + "#preset-" + slug.toStdString();
}

std::string lv2PresetsTurtle (const PresetLibrary& library)
{
    std::ostringstream out;
    out << "@prefix lv2:  <http://lv2plug.in/ns/lv2core#> .\n"
        << "@prefix pset: <http://lv2plug.in/ns/ext/presets#> .\n"
        << "@prefix rdfs: <http://www.w3.org/2000/01/rdf-schema#> .\n";

    for (const auto& preset : library.all())
    {
        out << "\n<" << lv2PresetUri (preset) << ">\n"
            << "    a pset:Preset ;\n"
            << "    lv2:appliesTo <" << lv2ports::pluginUri << "> ;\n"
            << "    rdfs:label " << turtle::quoted (preset.fullName()) << " ;\n"
            << "    rdfs:comment " << turtle::quoted (preset.purpose) << " ;\n"
            << "    lv2:port";
        // Each preset's values are indexed in the order of parameterDefinitions, so the i-th value
        // is written under the i-th symbol. The first port follows "lv2:port" after a space, and
        // the later ones follow a comma.
        for (size_t i = 0; i < parameterDefinitions.size(); ++i)
            out << (i == 0 ? " " : " ,\n        ") << "[ lv2:symbol \"" << parameterDefinitions[i].id << "\" ; pset:value "
                << turtle::decimal (preset.values[i]) << " ]";
        out << " .\n";
    }
    return out.str();
}

std::string lv2ManifestEntries (const PresetLibrary& library, const std::string& presetsFile)
{
    // Full addresses, so the entries read the same whatever prefixes the rest
    // of the manifest declares.
    std::ostringstream out;
    // seeAlso gives presetsFile exactly as passed, so a host reading the manifest looks for that
    // name in the bundle.
    for (const auto& preset : library.all())
        out << "\n<" << lv2PresetUri (preset) << ">\n"
            << "    a <http://lv2plug.in/ns/ext/presets#Preset> ;\n"
            << "    <http://lv2plug.in/ns/lv2core#appliesTo> <" << lv2ports::pluginUri << "> ;\n"
            << "    <http://www.w3.org/2000/01/rdf-schema#seeAlso> <" << presetsFile << "> .\n";
    return out.str();
}
} // namespace PresetFiles
