// nebulon_hosted_editor_check: opens the built bundle's editor through JUCE's
// VST3 hosting in a real window (run it under a virtual X server), resizes
// and closes it, then races "Program" changes on an audio thread against
// closing the editor, and opens and closes it while audio runs. It prints one
// line per finding; the hosted-editor test reads them.
//
//   nebulon_hosted_editor_check BUNDLE

#include <juce_audio_processors/juce_audio_processors.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <atomic>
#include <iostream>
#include <thread>

namespace juce
{
bool dispatchNextMessageOnSystemQueue (bool returnIfNoPendingMessages);
} // namespace juce

namespace
{
juce::JUCEApplicationBase* noApplication() { return nullptr; }

void runMessages (int milliseconds)
{
    const auto end = juce::Time::getMillisecondCounter() + (juce::uint32) milliseconds;
    while (juce::Time::getMillisecondCounter() < end)
        if (! juce::dispatchNextMessageOnSystemQueue (true))
            juce::Thread::sleep (1);
}

// Runs whatever the message queue holds now, and what that posts in turn.
// JUCE's hosting of an embedded X window answers each resize of the
// plug-in's window with a posted callback that holds the window by a raw
// pointer: one still queued when the window is closed would run on a deleted
// window. A host's loop runs it long before a person can click close; this
// check closes windows straight after a resize, so it empties the queue
// first.
void runPendingMessages()
{
    for (int i = 0; i < 10000 && juce::dispatchNextMessageOnSystemQueue (true); ++i)
    {
    }
}

std::unique_ptr<juce::AudioPluginInstance> load (const juce::String& bundle)
{
    juce::VST3PluginFormat format;
    juce::OwnedArray<juce::PluginDescription> types;
    format.findAllTypesForFile (types, bundle);
    if (types.size() != 1)
        return nullptr;
    juce::String error;
    return format.createInstanceFromDescription (*types[0], 48000.0, 512, error);
}

// The saved "editorSize" of the plug-in, as "pedalWidth x pedalHeight".
juce::String savedPedalSize (juce::AudioPluginInstance& instance)
{
    juce::MemoryBlock block;
    instance.getStateInformation (block);
    // The host keeps the plug-in's own block in base 64 under "IComponent".
    const auto hostXml = juce::AudioProcessor::getXmlFromBinary (block.getData(), (int) block.getSize());
    const auto* component = hostXml != nullptr ? hostXml->getChildByName ("IComponent") : nullptr;
    juce::MemoryBlock plugInBlock;
    if (component == nullptr || ! plugInBlock.fromBase64Encoding (component->getAllSubText()))
        return "no state";
    const auto xml = juce::AudioProcessor::getXmlFromBinary (plugInBlock.getData(), (int) plugInBlock.getSize());
    if (xml == nullptr)
        return "no state";
    const auto* sizes = xml->getChildByName ("editorSize");
    if (sizes == nullptr)
        return "none";
    return sizes->getStringAttribute ("pedalWidth") + "x" + sizes->getStringAttribute ("pedalHeight");
}

juce::AudioProcessorParameter* parameterNamed (juce::AudioPluginInstance& instance, const juce::String& name)
{
    for (auto* parameter : instance.getParameters())
        if (parameter->getName (100) == name)
            return parameter;
    return nullptr;
}

std::unique_ptr<juce::AudioProcessorEditor> openWindow (juce::AudioPluginInstance& instance)
{
    std::unique_ptr<juce::AudioProcessorEditor> window (instance.createEditor());
    if (window != nullptr)
    {
        window->addToDesktop (juce::ComponentPeer::windowHasTitleBar | juce::ComponentPeer::windowAppearsOnTaskbar);
        window->setVisible (true);
    }
    return window;
}

// Runs blocks of audio through the instance on a thread of its own, as a
// host's audio thread does, until stopped.
struct AudioThread
{
    explicit AudioThread (juce::AudioPluginInstance& p) : instance (p), thread ([this] { run(); }) {}
    ~AudioThread()
    {
        running = false;
        thread.join();
    }

    void run()
    {
        juce::AudioBuffer<float> buffer (2, 512);
        juce::MidiBuffer midi;
        while (running)
        {
            buffer.clear();
            instance.processBlock (buffer, midi);
            ++blocks;
            std::this_thread::sleep_for (std::chrono::milliseconds (1));
        }
    }

    juce::AudioPluginInstance& instance;
    std::atomic<bool> running { true };
    std::atomic<int> blocks { 0 };
    std::thread thread;
};
} // namespace

int main (int argc, char** argv)
{
    if (argc != 2)
    {
        std::cerr << "usage: nebulon_hosted_editor_check BUNDLE" << std::endl;
        return 2;
    }

    // A host is an application of its own: the framework then sets Xlib up
    // for threads and takes X errors as a host must (a window manager's
    // properties may be missing, as under a bare virtual X server).
    juce::JUCEApplicationBase::createInstance = &noApplication;

    juce::ScopedJuceInitialiser_GUI gui;
    auto instance = load (argv[1]);
    if (instance == nullptr)
    {
        std::cout << "loaded: no" << std::endl;
        return 1;
    }
    instance->prepareToPlay (48000.0, 512);
    // The plug-in's own message thread starts with it; let it settle before
    // the first window asks it for an editor.
    runMessages (500);
    std::cout << "loaded: yes" << std::endl;
    std::cout << "has editor: " << (instance->hasEditor() ? "yes" : "no") << std::endl;

    {
        auto window = openWindow (*instance);
        if (window == nullptr)
        {
            std::cout << "opened: no" << std::endl;
            return 1;
        }
        runMessages (300);
        std::cout << "opened: " << window->getWidth() << "x" << window->getHeight() << std::endl;
        std::cout << "saved size: " << savedPedalSize (*instance) << std::endl;

        window->setSize (1000, 835);
        runMessages (300);
        std::cout << "resized: " << window->getWidth() << "x" << window->getHeight() << std::endl;
        std::cout << "saved size: " << savedPedalSize (*instance) << std::endl;
        runPendingMessages();
    }
    runMessages (100);
    std::cout << "closed: yes" << std::endl;

    auto* program = parameterNamed (*instance, "Program");
    if (program == nullptr)
    {
        std::cout << "program: missing" << std::endl;
        return 1;
    }

    {
        AudioThread audio (*instance);

        // A model change that the audio thread delivers while the editor is
        // closed before the editor's posted update runs.
        for (int i = 0; i < 20; ++i)
        {
            auto window = openWindow (*instance);
            program->setValueNotifyingHost ((float) (i % 11) / 10.0f);
            const auto target = audio.blocks.load() + 2;
            while (audio.blocks.load() < target)
                std::this_thread::sleep_for (std::chrono::milliseconds (1));
            window.reset();
            runMessages (5);
        }
        std::cout << "program races: survived" << std::endl;

        for (int i = 0; i < 100; ++i)
            openWindow (*instance);
        runMessages (100);
        std::cout << "open and close while playing: " << 100 << " times" << std::endl;
    }

    instance->releaseResources();
    instance.reset();
    runMessages (100);
    std::cout << "done" << std::endl;
    return 0;
}
