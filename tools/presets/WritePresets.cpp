// nebulon_presets: writes the factory library's host-visible forms.
//
//   nebulon_presets lv2 LV2_BUNDLE_FOLDER
//       presets.ttl into the bundle, and the presets' entries at the end of
//       its manifest.ttl (replacing those of an earlier run)
//   nebulon_presets vst3 VST3_BUNDLE OUTPUT_FOLDER
//       OUTPUT_FOLDER/<vendor>/Nebulon/<Model> - <Name>.vstpreset, with the
//       vendor and the class ID read from the built bundle

#include "PresetFiles.h"
#include "tools/vst3/Vst3Module.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <iostream>

namespace
{
// Used both as the file name in the bundle and as the seeAlso target in the manifest entries, so
// the two stay in step.
constexpr const char* presetsTurtle = "presets.ttl";
// Everything from this line to the end of manifest.ttl belongs to this tool, which is how a later
// run finds and replaces its own entries.
constexpr const char* manifestMark = "\n# Factory presets (written by nebulon_presets)\n";

int writeLv2 (const juce::File& bundle)
{
    const auto& library = PresetLibrary::factory();
    const auto manifestFile = bundle.getChildFile ("manifest.ttl");
    auto manifest = manifestFile.loadFileAsString();
    // A missing manifest also loads as an empty string, so both cases stop here with exit code 1.
    if (manifest.isEmpty())
    {
        std::cerr << "nebulon_presets: no manifest.ttl in " << bundle.getFullPathName() << "\n";
        return 1;
    }
    // The text before the first mark is kept, and the mark and the old entries are dropped, so
    // repeated runs do not pile up copies.
    if (manifest.contains (manifestMark))
        manifest = manifest.upToFirstOccurrenceOf (manifestMark, false, false);

    manifest << manifestMark << PresetFiles::lv2ManifestEntries (library, presetsTurtle);
    // The && makes presets.ttl get written only after the manifest was written.
    const bool written = manifestFile.replaceWithText (manifest)
                         && bundle.getChildFile (presetsTurtle).replaceWithText (PresetFiles::lv2PresetsTurtle (library));
    if (! written)
        std::cerr << "nebulon_presets: cannot write into " << bundle.getFullPathName() << "\n";
    return written ? 0 : 1;
}

struct BundleIdentity
{
    juce::String vendor, classId;
};

// The vendor and the audio processor's class ID, as the bundle's factory reports them.
bool readIdentity (const juce::File& bundle, BundleIdentity& identity)
{
    const Vst3Module module (bundle);
    auto* factory = module.factory();
    if (factory == nullptr)
        return false;

    Steinberg::PFactoryInfo factoryInfo;
    // If the factory info cannot be read, vendor stays empty and the check at the end returns
    // false.
    if (factory->getFactoryInfo (&factoryInfo) == Steinberg::kResultOk)
        identity.vendor = factoryInfo.vendor;

    bool found = false;
    // Stops at the first class whose category is "Audio Module Class"; later classes are not
    // looked at.
    for (Steinberg::int32 i = 0; i < factory->countClasses() && ! found; ++i)
    {
        Steinberg::PClassInfo info;
        if (factory->getClassInfo (i, &info) == Steinberg::kResultOk && juce::String (info.category) == "Audio Module Class")
        {
            // FUID::toString writes 32 hex characters and a terminator, hence 33 zeroed bytes.
            char text[33] {};
            Steinberg::FUID::fromTUID (info.cid).toString (text);
            identity.classId = text;
            found = true;
        }
    }
    // The class ID must be 32 characters because vstPreset writes exactly 32 bytes of it.
    return found && identity.vendor.isNotEmpty() && identity.classId.length() == 32;
}

int writeVst3 (const juce::File& bundle, const juce::File& output)
{
    BundleIdentity identity;
    if (! readIdentity (bundle, identity))
    {
        std::cerr << "nebulon_presets: cannot read the class of " << bundle.getFullPathName() << "\n";
        return 1;
    }

    // One flat folder: hosts list its files without looking into sub-folders.
    const auto folder = output.getChildFile (identity.vendor).getChildFile ("Nebulon");
    // createDirectory also succeeds when the folder already exists.
    if (! folder.createDirectory())
        return 1;
    // Old .vstpreset files are deleted first, so a preset renamed or removed from the library does
    // not linger beside the new set.
    for (const auto& stale : folder.findChildFiles (juce::File::findFiles, false, "*.vstpreset"))
        stale.deleteFile();

    for (const auto& preset : PresetLibrary::factory().all())
    {
        const auto data = PresetFiles::vstPreset (preset, identity.classId);
        // Each preset goes to a file named by vstPresetFileName; the first write that fails stops
        // the run with exit code 1.
        if (! folder.getChildFile (PresetFiles::vstPresetFileName (preset)).replaceWithData (data.getData(), data.getSize()))
        {
            std::cerr << "nebulon_presets: cannot write into " << folder.getFullPathName() << "\n";
            return 1;
        }
    }
    return 0;
}
} // namespace

int main (int argc, char** argv)
{
    const juce::ScopedJuceInitialiser_GUI juce;
    // With no arguments the mode is empty, which falls through to the usage text.
    const juce::String mode = argc > 1 ? argv[1] : "";
    const auto cwd = juce::File::getCurrentWorkingDirectory();

    // Argument counts must match exactly. Exit code 2 marks a usage error, and 1 a failed write.
    if (mode == "lv2" && argc == 3)
        return writeLv2 (cwd.getChildFile (argv[2]));
    if (mode == "vst3" && argc == 4)
        return writeVst3 (cwd.getChildFile (argv[2]), cwd.getChildFile (argv[3]));

    std::cerr << "usage: nebulon_presets lv2 LV2_BUNDLE_FOLDER\n"
                 "       nebulon_presets vst3 VST3_BUNDLE OUTPUT_FOLDER\n";
    return 2;
}
