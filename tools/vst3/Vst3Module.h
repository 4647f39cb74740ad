#pragma once

// A built VST3 bundle's binary opened as a host opens it, to read its
// factory directly: the module's entry is called on opening, its exit on
// closing, and the factory is held in between.

#include <juce_core/juce_core.h>

#include <pluginterfaces/base/ipluginbase.h>

class Vst3Module
{
public:
    explicit Vst3Module (const juce::File& bundle)
    {
        const auto binary = bundle.getChildFile ("Contents/x86_64-linux").getChildFile (bundle.getFileNameWithoutExtension() + ".so");
        if (! library.open (binary.getFullPathName()))
            return;

        using ModuleEntry = bool (*) (void*);
        using GetFactory = Steinberg::IPluginFactory* (*) ();
        auto entry = reinterpret_cast<ModuleEntry> (library.getFunction ("ModuleEntry"));
        auto exit = reinterpret_cast<ModuleExit> (library.getFunction ("ModuleExit"));
        auto getFactory = reinterpret_cast<GetFactory> (library.getFunction ("GetPluginFactory"));
        if (entry == nullptr || exit == nullptr || getFactory == nullptr || ! entry (library.getNativeHandle()))
            return;

        moduleExit = exit;
        pluginFactory = getFactory();
    }

    ~Vst3Module()
    {
        if (pluginFactory != nullptr)
            pluginFactory->release();
        if (moduleExit != nullptr)
            moduleExit();
    }

    // The module's factory; nullptr where the bundle could not be opened.
    Steinberg::IPluginFactory* factory() const { return pluginFactory; }

private:
    using ModuleExit = bool (*)();

    juce::DynamicLibrary library;
    ModuleExit moduleExit = nullptr;
    Steinberg::IPluginFactory* pluginFactory = nullptr;

    JUCE_DECLARE_NON_COPYABLE (Vst3Module)
};
