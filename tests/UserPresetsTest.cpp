// The user's own presets: files in a temporary XDG data folder, saved,
// listed, renamed, deleted and read again; damaged and hostile files beside
// them are listed as unusable and stop nothing.

#include "TemporaryDataHome.h"
#include "processor/UserPresets.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

namespace
{
// Starts from the defaults, so only the name, the model and the delay differ between presets.
Preset presetNamed (const juce::String& name, int model, float delay)
{
    auto preset = Preset::withDefaults();
    preset.name = name;
    preset.setValue ("program", (float) model);
    preset.setValue ("delayTime", delay);
    return preset;
}

// An entry counts as usable when it holds a parsed preset, and as unusable when it does not.
juce::StringArray namesOf (const UserPresets& presets, bool usable)
{
    juce::StringArray names;
    for (const auto& entry : presets.entries())
        if (entry.preset.has_value() == usable)
            names.add (entry.name);
    return names;
}
} // namespace

TEST (UserPresets, TheFolderFollowsXdgDataHomeOrTheHomeFolder)
{
    TemporaryDataHome home;
    EXPECT_EQ (UserPresets::defaultFolder(), home.folder.getChildFile ("Nebulon/Presets"));
    // The saved absolute value is still restored by home's destructor, whatever is set here.
    for (const char* unusable : { "", "relative/path" })
    {
        setenv ("XDG_DATA_HOME", unusable, 1);
        EXPECT_EQ (UserPresets::defaultFolder(),
                   juce::File::getSpecialLocation (juce::File::userHomeDirectory).getChildFile (".local/share/Nebulon/Presets"));
    }
}

TEST (UserPresets, SavedListedRenamedDeletedAndReadAgain)
{
    TemporaryDataHome home;
    UserPresets presets;
    // The folder does not exist yet; the first saveAs creates it, and the file is named after the
    // preset.
    EXPECT_TRUE (presets.entries().empty()); // no folder yet

    auto lead = presetNamed ("Lead Echo", 1, 420.0f);
    lead.setValue ("modRate", 2.5f); // between steps: stored as the nearest
    lead.setValue ("feedback", 33.0f);
    ASSERT_TRUE (presets.saveAs (lead).wasOk());
    ASSERT_TRUE (presets.saveAs (presetNamed ("Ambient", 9, 1300.0f)).wasOk());
    EXPECT_TRUE (home.folder.getChildFile ("Nebulon/Presets/Lead Echo.json").existsAsFile());
    EXPECT_EQ (namesOf (presets, true), juce::StringArray ({ "Ambient", "Lead Echo" }));

    // The file is the factory library's form, and reads back to the same values.
    juce::StringArray problems;
    // The saved file is parsed by the library's own JSON reader, which collects problems instead
    // of failing.
    const auto file = PresetLibrary::fromJson (home.folder.getChildFile ("Nebulon/Presets/Lead Echo.json").loadFileAsString(), problems);
    EXPECT_TRUE (problems.isEmpty());
    ASSERT_EQ (file.all().size(), 1u);
    EXPECT_EQ (file.all()[0].values, lead.values);
    EXPECT_EQ (file.all()[0].fullName(), "Analog - Lead Echo");

    // Names are unique regardless of case; Overwrite replaces the values.
    EXPECT_FALSE (presets.saveAs (presetNamed ("lead echo", 3, 100.0f)).wasOk());
    // The name matches without regard to case, but the stored name keeps its first spelling, as
    // the find below shows.
    EXPECT_TRUE (presets.overwrite (presetNamed ("lead echo", 3, 100.0f)).wasOk());
    EXPECT_EQ (presets.find ("Lead Echo")->preset->value ("delayTime"), 100.0f);
    EXPECT_EQ (presets.find ("Lead Echo")->preset->model(), 3);
    EXPECT_EQ (presets.find ("Lead Echo")->name, "Lead Echo");
    // Overwrite of a name that does not exist fails and creates nothing.
    EXPECT_FALSE (presets.overwrite (presetNamed ("Nothing Like It", 3, 100.0f)).wasOk());

    // Rename: to a free name, not onto another preset, and a change of case.
    EXPECT_FALSE (presets.rename ("Lead Echo", "AMBIENT").wasOk());
    EXPECT_TRUE (presets.rename ("Lead Echo", "Solo").wasOk());
    // A rename that changes only case is allowed, even though names clash without regard to case.
    EXPECT_TRUE (presets.rename ("Solo", "SOLO").wasOk());
    // The old file is gone, so a rename moves the file rather than copying it.
    EXPECT_FALSE (home.folder.getChildFile ("Nebulon/Presets/Lead Echo.json").exists());
    EXPECT_EQ (namesOf (presets, true), juce::StringArray ({ "Ambient", "SOLO" }));
    EXPECT_EQ (presets.find ("solo")->preset->value ("delayTime"), 100.0f);

    // Another instance (another plug-in window) reads the same list.
    UserPresets other;
    // A new instance reads the folder when it is built.
    EXPECT_EQ (namesOf (other, true), juce::StringArray ({ "Ambient", "SOLO" }));

    EXPECT_TRUE (presets.remove ("ambient").wasOk());
    EXPECT_FALSE (presets.remove ("ambient").wasOk());
    // other still lists Ambient until reload reads the folder again.
    other.reload();
    EXPECT_EQ (namesOf (other, true), juce::StringArray ({ "SOLO" }));
}

TEST (UserPresets, NamesThatCannotBeFileNamesAreRefused)
{
    TemporaryDataHome home;
    UserPresets presets;
    // Empty, padded, path-like, hidden, punctuated, control-character and over-long names. None of
    // them may become a file.
    for (const char* name : { "", "  ", " padded", "../escape", "a/b", "back\\slash", ".hidden", "what?", "tab\there",
                              "a name far longer than sixty-four characters, which no menu can show whole" })
    {
        EXPECT_FALSE (presets.saveAs (presetNamed (name, 1, 300.0f)).wasOk()) << name;
        EXPECT_FALSE (UserPresets::nameProblem (name).isEmpty()) << name;
    }
    // The slash alone makes the first name fail; letters outside ASCII and the dash are accepted.
    EXPECT_TRUE (UserPresets::nameProblem ("Äther – 3/4").isNotEmpty());
    EXPECT_TRUE (UserPresets::nameProblem ("Äther – three quarters").isEmpty());
    presets.reload();
    EXPECT_TRUE (presets.entries().empty());
    // Nothing reached the folder's parent through "../escape".
    EXPECT_FALSE (home.folder.getChildFile ("escape.json").exists());
}

TEST (UserPresets, DamagedAndHostileFilesAreListedAsUnusableAndStopNothing)
{
    TemporaryDataHome home;
    UserPresets presets;
    ASSERT_TRUE (presets.saveAs (presetNamed ("Good", 2, 500.0f)).wasOk());
    const auto folder = presets.getFolder();

    const auto good = folder.getChildFile ("Good.json").loadFileAsString();
    juce::String deep;
    // An unterminated array nested 100000 deep.
    for (int i = 0; i < 100000; ++i)
        deep << "[";
    // "same name" holds GOOD, which clashes with Good without regard to case. "huge" pads a valid
    // preset past maximumFileSize. "path in name" puts a path inside the file.
    const std::pair<const char*, juce::String> files[] {
        { "cut off", good.substring (0, good.length() / 2) },
        { "not json", "this is no preset" },
        { "deeply nested", "{\"presets\": " + deep },
        { "two presets", PresetLibrary::toJson ({ presetNamed ("One", 1, 100.0f), presetNamed ("Two", 1, 200.0f) }) },
        { "unknown model", good.replace ("Wet Analog", "Unknown Model") },
        { "path in name", good.replace ("\"Good\"", "\"../../escape\"") },
        { "same name", good.replace ("\"Good\"", "\"GOOD\"") },
        { "huge", good + juce::String::repeatedString (" ", (int) UserPresets::maximumFileSize) },
        { "entity", "<!DOCTYPE x [<!ENTITY a \"aaaa\">]><x>&a;</x>" },
    };
    for (const auto& [name, text] : files)
        ASSERT_TRUE (folder.getChildFile (juce::String (name) + ".json").replaceWithText (text));
    // Bytes that are no text, a folder and a pipe under a preset's name.
    const unsigned char bytes[] { 0xff, 0xfe, 0x00, 0x80, '{' };
    ASSERT_TRUE (folder.getChildFile ("binary.json").replaceWithData (bytes, sizeof (bytes)));
    ASSERT_TRUE (folder.getChildFile ("folder.json").createDirectory());
    // A named pipe. Opening one for reading can block while nothing writes to it, which is why
    // reload must still return.
    ASSERT_EQ (mkfifo (folder.getChildFile ("pipe.json").getFullPathName().toRawUTF8(), 0600), 0);

    presets.reload(); // returns, a pipe with no writer notwithstanding
    EXPECT_EQ (namesOf (presets, true), juce::StringArray ({ "Good" }));
    auto unusable = namesOf (presets, false);
    unusable.sort (true);
    // Unusable entries are listed by their file names, not by any name inside the file.
    EXPECT_EQ (unusable, juce::StringArray ({ "binary", "cut off", "deeply nested", "entity", "huge", "not json", "path in name",
                                              "pipe", "same name", "two presets", "unknown model" }));
    // Every entry has either a preset or a problem text, never both and never neither.
    for (const auto& entry : presets.entries())
        EXPECT_EQ (entry.problem.isEmpty(), entry.preset.has_value()) << entry.name << ": " << entry.problem;

    // The good preset works on; an unusable file can be deleted, not overwritten.
    EXPECT_TRUE (presets.overwrite (presetNamed ("Good", 4, 250.0f)).wasOk());
    // An unusable entry's name still counts as taken, so neither overwrite nor saveAs can use it.
    // Only remove clears it.
    EXPECT_FALSE (presets.overwrite (presetNamed ("not json", 4, 250.0f)).wasOk());
    EXPECT_FALSE (presets.saveAs (presetNamed ("not json", 4, 250.0f)).wasOk());
    EXPECT_TRUE (presets.remove ("not json").wasOk());
    EXPECT_FALSE (folder.getChildFile ("not json.json").exists());
}

TEST (UserPresets, EveryFactoryPresetWrittenAsJsonReadsBackTheSame)
{
    juce::StringArray problems;
    const auto& factory = PresetLibrary::factory().all();
    // Writing all factory presets to JSON and reading them back must give no problems and the same
    // order, names, purposes and values.
    const auto again = PresetLibrary::fromJson (PresetLibrary::toJson (factory), problems);
    EXPECT_TRUE (problems.isEmpty()) << problems.joinIntoString ("; ");
    ASSERT_EQ (again.all().size(), factory.size());
    for (size_t i = 0; i < factory.size(); ++i)
    {
        EXPECT_EQ (again.all()[i].fullName(), factory[i].fullName());
        EXPECT_EQ (again.all()[i].purpose, factory[i].purpose);
        EXPECT_EQ (again.all()[i].values, factory[i].values) << factory[i].fullName();
    }
}
