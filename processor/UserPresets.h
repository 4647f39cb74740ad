#pragma once

#include "processor/Presets.h"

#include <juce_core/juce_core.h>

#include <optional>
#include <vector>

// The user's own presets: one file per preset, "<name>.json", in the
// factory library's JSON form, in $XDG_DATA_HOME/Nebulon/Presets
// (~/.local/share/Nebulon/Presets when XDG_DATA_HOME is unset or not an
// absolute path). Names are unique regardless of case. A file that cannot be
// read (damaged, hostile, not a regular file, too large, or a name already
// taken) is listed as unusable with the reason, and stops nothing.
// Message thread (or any one thread at a time).
class UserPresets
{
public:
    struct Entry
    {
        juce::String name;            // the preset's name; for an unusable file, the file's name
        juce::File file;
        std::optional<Preset> preset; // nothing for an unusable file
        juce::String problem;         // why it is unusable
    };

    static constexpr juce::int64 maximumFileSize = 64 * 1024;
    static constexpr int maximumNameLength = 64;

    explicit UserPresets (juce::File folder = defaultFolder());
    static juce::File defaultFolder();
    const juce::File& getFolder() const noexcept { return folder; }

    // Reads the folder again (a missing folder is an empty list).
    void reload();
    const std::vector<Entry>& entries() const noexcept { return list; }
    const Entry* find (const juce::String& name) const;

    // Why a name cannot be a preset's, or empty when it can.
    static juce::String nameProblem (const juce::String& name);

    // Writes a new preset; refuses a name in use.
    juce::Result saveAs (const Preset& preset);
    // Replaces the values of the usable preset of the same name.
    juce::Result overwrite (const Preset& preset);
    juce::Result rename (const juce::String& from, const juce::String& to);
    // Removes the preset's file (an unusable one too, by its listed name).
    juce::Result remove (const juce::String& name);

private:
    juce::File fileFor (const juce::String& name) const;
    juce::Result write (const Preset& preset, const juce::File& file);
    static Entry read (const juce::File& file);

    juce::File folder;
    std::vector<Entry> list;
};
