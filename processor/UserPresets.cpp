/*
 * Keeps the list of the user's presets, read from one folder of JSON files, and saves, overwrites,
 * renames and removes them. Each change reloads the folder first, so names are checked against
 * what is on disk now, and reloads again afterwards, so the list shows the result, failed or not.
 * A file is turned into an Entry by readSmallFile and PresetLibrary::fromJson, and any problem is
 * kept on the entry rather than stopping the reload.
 */
#include "processor/UserPresets.h"

#include <filesystem>

namespace
{
const juce::String extension (".json");

// The text of a regular file no larger than the limit. A device, a pipe or
// a folder under a preset's name is never opened: reading one could block
// or never end.
std::optional<juce::String> readSmallFile (const juce::File& file, juce::String& problem)
{
    // The error_code overloads report failures through `error` instead of throwing;
    // is_regular_file gives false on an error.
    std::error_code error;
    const std::filesystem::path path (file.getFullPathName().toStdString());
    if (! std::filesystem::is_regular_file (path, error))
        return (problem = "not a regular file"), std::nullopt;
    const auto size = std::filesystem::file_size (path, error);
    if (error || size > (std::uintmax_t) UserPresets::maximumFileSize)
        return (problem = "larger than a preset can be"), std::nullopt;

    juce::FileInputStream stream (file);
    if (! stream.openedOk())
        return (problem = "cannot be opened"), std::nullopt;

    juce::MemoryBlock bytes;
    // At most one byte past the limit is read, so a file that grew after the size check still
    // shows as too large: 65537 bytes against 65536.
    stream.readIntoMemoryBlock (bytes, UserPresets::maximumFileSize + 1);
    if (bytes.getSize() > (size_t) UserPresets::maximumFileSize)
        return (problem = "larger than a preset can be"), std::nullopt;
    const auto* text = static_cast<const char*> (bytes.getData());
    // The check is bounded by the byte count, as the block has no terminating zero.
    if (! juce::CharPointer_UTF8::isValidString (text, (int) bytes.getSize()))
        return (problem = "not text"), std::nullopt;
    return juce::String::fromUTF8 (text, (int) bytes.getSize());
}
} // namespace

UserPresets::UserPresets (juce::File presetFolder) : folder (std::move (presetFolder)) { reload(); }

juce::File UserPresets::defaultFolder()
{
    const auto dataHome = juce::SystemStats::getEnvironmentVariable ("XDG_DATA_HOME", {});
    // An empty or relative XDG_DATA_HOME falls back to ~/.local/share, so a path is never resolved
    // against the working directory.
    const auto base = juce::File::isAbsolutePath (dataHome) ? juce::File (dataHome)
                                                            : juce::File::getSpecialLocation (juce::File::userHomeDirectory).getChildFile (".local/share");
    return base.getChildFile ("Nebulon").getChildFile ("Presets");
}

juce::String UserPresets::nameProblem (const juce::String& name)
{
    // Checked first, so a name of only spaces gets this message rather than the one about spaces
    // at the ends.
    if (name.trim().isEmpty())
        return "A preset needs a name.";
    if (name != name.trim())
        return "A name cannot start or end with a space.";
    if (name.length() > maximumNameLength)
        return "A name can be at most " + juce::String (maximumNameLength) + " characters long.";
    // A name becomes a file name: a leading dot would make the file hidden, and reload skips
    // hidden files.
    if (name.startsWithChar ('.') || name.containsAnyOf ("/\\:\"<>|*?"))
        return "A name cannot start with a dot or hold any of / \\ : \" < > | * ?";
    for (auto c : name)
        if (c < 32 || c == 127)
            return "A name cannot hold control characters.";
    return {};
}

UserPresets::Entry UserPresets::read (const juce::File& file)
{
    Entry entry;
    entry.file = file;
    // An unusable file keeps its file name, by which it is listed and can be removed.
    entry.name = file.getFileNameWithoutExtension();

    const auto text = readSmallFile (file, entry.problem);
    if (! text.has_value())
        return entry;

    juce::StringArray problems;
    const auto library = PresetLibrary::fromJson (*text, problems);
    // A file must hold exactly one preset; an empty or multi-preset library is refused.
    if (! problems.isEmpty() || library.all().size() != 1)
    {
        entry.problem = problems.isEmpty() ? juce::String ("not one preset") : problems[0];
        return entry;
    }

    const auto& preset = library.all().front();
    // The name inside the file may differ from the file's name; it is checked like a new name and
    // is the one listed.
    if (const auto problem = nameProblem (preset.name); problem.isNotEmpty())
    {
        entry.problem = problem;
        return entry;
    }
    entry.name = preset.name;
    entry.preset = preset;
    return entry;
}

void UserPresets::reload()
{
    list.clear();
    if (! folder.isDirectory())
        return;

    auto files = folder.findChildFiles (juce::File::findFiles | juce::File::ignoreHiddenFiles, false, "*" + extension);
    // Natural order puts "Echo 2" before "Echo 10"; this order also decides which of two files
    // claiming one name is kept, the first.
    std::sort (files.begin(), files.end(), [] (const juce::File& a, const juce::File& b) {
        return a.getFileName().compareNatural (b.getFileName()) < 0;
    });

    for (const auto& file : files)
    {
        auto entry = read (file);
        // find also matches earlier unusable entries by their file names, so a clash with those is
        // refused too.
        if (entry.preset.has_value() && find (entry.name) != nullptr)
        {
            entry.problem = "the name \"" + entry.name + "\" is taken by another file";
            entry.preset.reset();
            entry.name = file.getFileNameWithoutExtension();
        }
        list.push_back (std::move (entry));
    }
}

const UserPresets::Entry* UserPresets::find (const juce::String& name) const
{
    for (const auto& entry : list)
        if (entry.name.equalsIgnoreCase (name))
            return &entry;
    return nullptr;
}

juce::File UserPresets::fileFor (const juce::String& name) const { return folder.getChildFile (name + extension); }

juce::Result UserPresets::write (const Preset& preset, const juce::File& file)
{
    // createDirectory succeeds when the folder already exists.
    if (! folder.createDirectory())
        return juce::Result::fail ("The folder " + folder.getFullPathName() + " cannot be created.");
    // Written to a temporary file and moved into place, so a failed write
    // leaves the old file whole.
    if (! file.replaceWithText (PresetLibrary::toJson ({ preset })))
        return juce::Result::fail ("The file " + file.getFullPathName() + " cannot be written.");
    return juce::Result::ok();
}

juce::Result UserPresets::saveAs (const Preset& preset)
{
    reload();
    if (const auto problem = nameProblem (preset.name); problem.isNotEmpty())
        return juce::Result::fail (problem);
    const auto file = fileFor (preset.name);
    // The file check also catches something at that path that is not listed, such as a folder
    // named like a preset.
    if (find (preset.name) != nullptr || file.exists())
        return juce::Result::fail ("A preset called \"" + preset.name + "\" exists already.");

    const auto result = write (preset, file);
    reload();
    return result;
}

juce::Result UserPresets::overwrite (const Preset& preset)
{
    reload();
    const auto* entry = find (preset.name);
    if (entry == nullptr || ! entry->preset.has_value())
        return juce::Result::fail ("There is no preset called \"" + preset.name + "\" to overwrite.");

    auto replacement = preset;
    // The stored name's case is kept: overwriting "lead" when "Lead" is listed keeps "Lead".
    replacement.name = entry->name;
    const auto result = write (replacement, entry->file);
    reload();
    return result;
}

juce::Result UserPresets::rename (const juce::String& from, const juce::String& to)
{
    reload();
    const auto* entry = find (from);
    if (entry == nullptr || ! entry->preset.has_value())
        return juce::Result::fail ("There is no preset called \"" + from + "\" to rename.");
    if (const auto problem = nameProblem (to); problem.isNotEmpty())
        return juce::Result::fail (problem);

    const auto* taken = find (to);
    const auto target = fileFor (to);
    // Renaming only the case ("lead" to "Lead") finds the entry itself as taken, and on a
    // case-insensitive disk the target exists; both are allowed for the same entry.
    const bool sameFile = target.getFullPathName().equalsIgnoreCase (entry->file.getFullPathName());
    if ((taken != nullptr && taken != entry) || (target.exists() && ! sameFile))
        return juce::Result::fail ("A preset called \"" + to + "\" exists already.");

    auto renamed = *entry->preset;
    renamed.name = to;
    const auto old = entry->file;
    auto result = write (renamed, target);
    // The new file is written before the old one is deleted, so a failed write leaves the preset
    // under its old name.
    if (result.wasOk() && old != target && ! old.deleteFile())
        result = juce::Result::fail ("The file " + old.getFullPathName() + " cannot be removed.");
    reload();
    return result;
}

juce::Result UserPresets::remove (const juce::String& name)
{
    reload();
    // Unusable entries are found by their listed name too, so a damaged file can be removed.
    const auto* entry = find (name);
    if (entry == nullptr)
        return juce::Result::fail ("There is no preset called \"" + name + "\".");
    const auto result = entry->file.deleteFile() ? juce::Result::ok() : juce::Result::fail ("The file " + entry->file.getFullPathName() + " cannot be removed.");
    reload();
    return result;
}
