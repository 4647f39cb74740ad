/*
 * Points XDG_DATA_HOME at a new temporary folder for as long as the object lives. On destruction
 * it restores the earlier value, or unsets the variable if there was none, and deletes the folder.
 */
#pragma once

#include <juce_core/juce_core.h>

#include <cstdlib>
#include <string>

// XDG_DATA_HOME pointed at a fresh temporary folder for one test.
class TemporaryDataHome
{
public:
    TemporaryDataHome()
    {
        folder.createDirectory();
        const char* old = std::getenv ("XDG_DATA_HOME");
        hadOld = old != nullptr;
        if (hadOld)
            oldValue = old;
        setenv ("XDG_DATA_HOME", folder.getFullPathName().toRawUTF8(), 1);
    }
    ~TemporaryDataHome()
    {
        if (hadOld)
            setenv ("XDG_DATA_HOME", oldValue.c_str(), 1);
        else
            unsetenv ("XDG_DATA_HOME");
        folder.deleteRecursively();
    }

    // Initialised before the constructor body creates it. getNonexistentChildFile picks a name not
    // yet in use.
    const juce::File folder { juce::File::getSpecialLocation (juce::File::tempDirectory).getNonexistentChildFile ("nebulon-xdg", {}) };

private:
    bool hadOld = false;
    std::string oldValue;
};
