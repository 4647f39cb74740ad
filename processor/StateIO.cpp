#include "processor/EditorSizing.h"
#include "processor/PluginProcessor.h"
#include "processor/Presets.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <optional>
#include <string_view>

namespace
{
constexpr juce::uint32 stateMagic = 0x21324356;
constexpr int headerSize = 8;

// The XML parser, the value tree and the XML writer all recurse once per level
// of nesting, so a damaged block nested deeply enough would exhaust the stack.
// A saved state holds a few dozen elements; text with more than this many
// '<' (an upper bound on the elements, hence on their nesting) is refused.
constexpr std::ptrdiff_t maximumMarkup = 256;

const juce::Identifier idProperty ("id");
const juce::Identifier valueProperty ("value");

juce::uint32 readLittleEndian (const juce::uint8* bytes) noexcept
{
    return (juce::uint32) bytes[0] | ((juce::uint32) bytes[1] << 8) | ((juce::uint32) bytes[2] << 16) | ((juce::uint32) bytes[3] << 24);
}

// The framework's XML parser expands entities declared in a document type,
// and an entity that refers to itself in a roundabout way makes it grow
// without end. A saved state never declares anything: text with "<!" (a
// document type, an entity, a comment or a CDATA section) is refused, and so
// is any entity reference other than the five predefined and the numeric ones.
bool onlyPlainMarkup (const char* text, int length) noexcept
{
    static constexpr std::array<std::string_view, 5> predefined { "amp;", "lt;", "gt;", "quot;", "apos;" };
    const std::string_view all (text, (size_t) length);

    if (all.find ("<!") != std::string_view::npos)
        return false;

    for (auto at = all.find ('&'); at != std::string_view::npos; at = all.find ('&', at + 1))
    {
        const auto rest = all.substr (at + 1);
        const bool known = std::any_of (predefined.begin(), predefined.end(), [&] (std::string_view name) { return rest.substr (0, name.size()) == name; });
        if (known)
            continue;

        // &#digits; or &#xhexdigits;
        const bool hex = rest.substr (0, 2) == "#x";
        if (rest.substr (0, 1) != "#")
            return false;
        const auto digits = rest.substr (hex ? 2 : 1);
        const auto end = digits.find_first_not_of (hex ? "0123456789abcdefABCDEF" : "0123456789");
        if (end == 0 || end == std::string_view::npos || digits[end] != ';')
            return false;
    }
    return true;
}

// The XML text of a saved block, or nothing when the block is not one.
std::unique_ptr<juce::XmlElement> decodeStateBlock (const void* data, int sizeInBytes)
{
    if (data == nullptr || sizeInBytes <= headerSize)
        return {};

    const auto* bytes = static_cast<const juce::uint8*> (data);
    const auto declaredLength = readLittleEndian (bytes + 4);

    // A length field above 2^31 - 1 would be negative as a signed length.
    if (readLittleEndian (bytes) != stateMagic || declaredLength == 0 || declaredLength > 0x7fffffffu)
        return {};

    // A length field beyond the data parses only the bytes present.
    const auto length = (int) juce::jmin ((juce::int64) declaredLength, (juce::int64) sizeInBytes - headerSize);
    const auto* text = reinterpret_cast<const char*> (bytes + headerSize);

    if (! juce::CharPointer_UTF8::isValidString (text, length) || std::count (text, text + length, '<') > maximumMarkup
        || ! onlyPlainMarkup (text, length))
        return {};

    return juce::parseXML (juce::String::fromUTF8 (text, length));
}

// Value trees have no text content; text inside a saved state is dropped.
void removeTextElements (juce::XmlElement& xml)
{
    xml.deleteAllTextElements();
    for (auto* child : xml.getChildIterator())
        removeTextElements (*child);
}

// A decimal number as the state writes it: digits with an optional sign,
// point and exponent. "nan", "inf", empty text and words are not.
bool parseNumber (const juce::String& text, double& number)
{
    const auto trimmed = text.trim();
    if (! trimmed.containsOnly ("0123456789.-+eE") || ! trimmed.containsAnyOf ("0123456789"))
        return false;

    number = trimmed.getDoubleValue();
    return std::isfinite (number);
}

// The framework's parameter state takes a parameter's value from every child
// that carries its ID, and would take "nan" or "inf" as it stands. A value
// that is not a number is removed, so the parameter takes its default; a
// number outside the range is brought into it.
void sanitiseParameterValues (juce::ValueTree& state, juce::AudioProcessorValueTreeState& parameters)
{
    for (auto child : state)
    {
        if (! child.hasProperty (idProperty) || ! child.hasProperty (valueProperty))
            continue;

        auto* parameter = parameters.getParameter (child[idProperty].toString());
        if (parameter == nullptr)
            continue;

        double number = 0.0;
        if (! parseNumber (child[valueProperty].toString(), number))
        {
            child.removeProperty (valueProperty, nullptr);
            continue;
        }

        const auto& range = parameter->getNormalisableRange();
        if (number < (double) range.start || number > (double) range.end)
            child.setProperty (valueProperty, juce::jlimit ((double) range.start, (double) range.end, number), nullptr);
    }
}
} // namespace

// A restore handed to the message thread. Whoever claims it first sets the
// parameters: the message thread, or the caller once it has waited long
// enough, after which the message thread only adopts the rest.
struct NebulonAudioProcessor::PendingRestore
{
    enum Claim
    {
        unclaimed,
        messageThread,
        caller
    };

    juce::ValueTree state; // invalid for data that is no saved state
    bool parametersToo = true;
    std::atomic<int> claim { unclaimed };
    juce::WaitableEvent done;

    bool claimFor (Claim who) noexcept
    {
        int expected = unclaimed;
        return claim.compare_exchange_strong (expected, who);
    }
};

namespace
{
// How long a restore off the message thread waits for it: long enough for an
// idle message thread, short enough not to hold up a host's thread (its
// audio thread, for some hosts) while an editor opens.
constexpr int messageThreadPatienceMs = 10;

bool isParameterChild (const juce::ValueTree& child)
{
    return child.hasType ("PARAM") && findParameterRoute (child[idProperty].toString()) != nullptr;
}

// The preset a block carries, or nothing when it is a whole state or no
// saved data at all.
std::optional<Preset> presetIn (const void* data, int sizeInBytes)
{
    if (const auto xml = decodeStateBlock (data, sizeInBytes))
        return PresetBlock::fromXml (*xml);
    return std::nullopt;
}

// Everything in `state` that is not a parameter's value, from `source`.
void replaceNonParameterChildren (juce::ValueTree state, const juce::ValueTree& source)
{
    for (int i = state.getNumChildren(); --i >= 0;)
        if (! isParameterChild (state.getChild (i)))
            state.removeChild (i, nullptr);
    for (const auto& child : source)
        if (! isParameterChild (child))
            state.appendChild (child.createCopy(), nullptr);
}
} // namespace

juce::ValueTree NebulonAudioProcessor::decodeState (const void* data, int sizeInBytes)
{
    const auto xml = decodeStateBlock (data, sizeInBytes);
    if (xml == nullptr || ! xml->getTagName().equalsIgnoreCase (parameters.state.getType().toString()))
        return {};

    // The root is accepted in any case but always kept as "Parameters".
    xml->setTagName (parameters.state.getType().toString());
    removeTextElements (*xml);

    auto state = juce::ValueTree::fromXml (*xml);
    sanitiseParameterValues (state, parameters);
    return state;
}

// The state as it is, with a restore still on its way to the message thread
// already in it. Off the message thread the tree is not read while the
// message thread may write it: the values come from the parameters, the rest
// from the copy taken after the last change.
juce::ValueTree NebulonAudioProcessor::currentState()
{
    auto* messageManager = juce::MessageManager::getInstanceWithoutCreating();
    const bool mayReadTree = messageManager == nullptr || messageManager->currentThreadHasLockedMessageManager();

    juce::ValueTree state;
    {
        const std::lock_guard<std::mutex> guard (pendingLock);
        state = mayReadTree ? parameters.copyState() : stateSnapshot.copy();
        if (pending != nullptr && pending->state.isValid())
            replaceNonParameterChildren (state, pending->state);
    }

    // The parameter state writes a value into its tree only once it changes,
    // so after a restore that left values out some children have none. Every
    // saved parameter carries its value all the same.
    for (auto child : state)
    {
        if ((mayReadTree && child.hasProperty (valueProperty)) || ! isParameterChild (child))
            continue;
        if (auto* value = parameters.getRawParameterValue (child[idProperty].toString()))
            child.setProperty (valueProperty, value->load(), nullptr);
    }
    return state;
}

void NebulonAudioProcessor::getStateInformation (juce::MemoryBlock& destData)
{
    if (const auto xml = currentState().createXml())
        copyXmlToBinary (*xml, destData);
}

void NebulonAudioProcessor::getStateWithoutParameters (juce::MemoryBlock& destData)
{
    auto state = currentState();
    for (int i = state.getNumChildren(); --i >= 0;)
        if (isParameterChild (state.getChild (i)))
            state.removeChild (i, nullptr);
    if (const auto xml = state.createXml())
        copyXmlToBinary (*xml, destData);
}

// The restore is complete when this returns, whatever the thread: a host
// reads the parameters or saves right after the call. The values are set
// here if the message thread does not take the restore within a few
// milliseconds; the rest of the state follows there.
void NebulonAudioProcessor::setStateInformation (const void* data, int sizeInBytes)
{
    // A preset sets the parameters, which any thread may do, and leaves the
    // rest of the state (the editor's view and sizes) as it is.
    if (const auto preset = presetIn (data, sizeInBytes))
    {
        loadPreset (*preset);
        clearEditHistory();
        return;
    }

    auto* messageManager = juce::MessageManager::getInstanceWithoutCreating();
    if (messageManager == nullptr || messageManager->currentThreadHasLockedMessageManager())
    {
        setStateInfo (data, sizeInBytes);
        editHistory.clear();
        return;
    }

    auto restore = std::make_shared<PendingRestore>();
    restore->state = decodeState (data, sizeInBytes);
    restoreOnMessageThread (restore);
}

bool NebulonAudioProcessor::setStateWithoutParameters (const void* data, int sizeInBytes)
{
    // A preset holds nothing but values.
    if (presetIn (data, sizeInBytes).has_value())
        return true;

    auto restore = std::make_shared<PendingRestore>();
    restore->state = decodeState (data, sizeInBytes);
    restore->parametersToo = false;
    if (! restore->state.isValid())
        return false;

    if (juce::MessageManager::existsAndIsCurrentThread())
    {
        adoptNonParameterChildren (restore->state);
        resizeOpenEditorFromState();
    }
    else
        restoreOnMessageThread (restore);
    return true;
}

void NebulonAudioProcessor::restoreOnMessageThread (std::shared_ptr<PendingRestore> restore)
{
    {
        const std::lock_guard<std::mutex> guard (pendingLock);
        pending = restore;
    }

    const bool posted = juce::MessageManager::callAsync ([life = lifetime, restore] {
        const std::lock_guard<std::mutex> guard (life->lock);
        if (life->processor != nullptr)
            life->processor->finishRestore (*restore);
        restore->done.signal();
    });

    if (posted && restore->done.wait (messageThreadPatienceMs))
        return;

    if (restore->claimFor (PendingRestore::caller))
    {
        if (restore->parametersToo && restore->state.isValid())
            applyParameterValues (restore->state);
        return;
    }

    // The message thread is at it now: the values are set in a moment.
    restore->done.wait();
}

// On the message thread.
void NebulonAudioProcessor::finishRestore (PendingRestore& restore)
{
    const bool setsParameters = restore.claimFor (PendingRestore::messageThread);

    bool latest = false;
    {
        const std::lock_guard<std::mutex> guard (pendingLock);
        latest = pending.get() == &restore;
    }

    // A later restore made on the message thread has replaced this one. The
    // values of one whose caller has set them are left alone: a later
    // change, or a later restore's, stands.
    if (latest && restore.state.isValid())
    {
        if (restore.parametersToo && setsParameters)
            adoptState (restore.state);
        else
            adoptNonParameterChildren (restore.state);
    }

    {
        const std::lock_guard<std::mutex> guard (pendingLock);
        if (pending.get() == &restore)
            pending.reset();
    }
    resizeOpenEditorFromState();

    // The editor's undo steps were made on the state this one replaces.
    if (restore.parametersToo)
        editHistory.clear();
}

// The editor's history lives on the message thread.
void NebulonAudioProcessor::clearEditHistory()
{
    if (juce::MessageManager::existsAndIsCurrentThread())
    {
        editHistory.clear();
        return;
    }
    juce::MessageManager::callAsync ([life = lifetime] {
        const std::lock_guard<std::mutex> guard (life->lock);
        if (life->processor != nullptr)
            life->processor->editHistory.clear();
    });
}

void NebulonAudioProcessor::setStateInfo (const void* data, int sizeInBytes)
{
    // This restore supersedes any still on its way here.
    {
        const std::lock_guard<std::mutex> guard (pendingLock);
        pending.reset();
    }

    if (const auto preset = presetIn (data, sizeInBytes))
    {
        loadPreset (*preset);
        return;
    }

    if (auto state = decodeState (data, sizeInBytes); state.isValid())
        adoptState (state);

    resizeOpenEditorFromState();
}

void NebulonAudioProcessor::adoptState (juce::ValueTree state)
{
    parameters.replaceState (state);
    matchHostValuesToRestoredValues();
}

// Off the message thread: each parameter the state names takes its value (the
// last one given, or its default where the state gives none), as the
// parameter state would on adopting the tree.
void NebulonAudioProcessor::applyParameterValues (const juce::ValueTree& state)
{
    for (const auto& id : parameterIds)
    {
        juce::ValueTree child;
        for (const auto& candidate : state)
            if (candidate.hasType ("PARAM") && candidate[idProperty].toString() == id)
                child = candidate;
        if (! child.isValid())
            continue;

        auto* parameter = parameters.getParameter (id);
        const float normalised = child.hasProperty (valueProperty) ? parameter->convertTo0to1 ((float) child[valueProperty])
                                                                   : parameter->getDefaultValue();
        if (parameter->getValue() != normalised)
            parameter->setValueNotifyingHost (normalised);
    }
}

// Replaces everything that is not a parameter's value, in place: the
// parameters are not touched. Saves copy the tree under the same lock.
void NebulonAudioProcessor::adoptNonParameterChildren (const juce::ValueTree& state)
{
    const std::lock_guard<std::mutex> guard (pendingLock);
    replaceNonParameterChildren (parameters.state, state);
}

// The parameter state skips a restored value that equals the parameter's
// current value once snapped, so a switch a host had set to 0.6 ("on") would
// keep reporting 0.6 after a restore of 1.0. Every parameter reports exactly
// its restored value.
void NebulonAudioProcessor::matchHostValuesToRestoredValues()
{
    for (const auto& id : parameterIds)
    {
        auto* parameter = parameters.getParameter (id);
        const float restored = parameter->convertTo0to1 (parameters.getRawParameterValue (id)->load());
        if (parameter->getValue() != restored)
            parameter->setValueNotifyingHost (restored);
    }
}

void NebulonAudioProcessor::resizeOpenEditorFromState()
{
    auto* editor = getActiveEditor();
    auto* sizing = dynamic_cast<EditorSizing*> (editor);
    if (editor == nullptr || sizing == nullptr)
        return;

    const auto view = sizing->getViewTheme() == ViewTheme::Pedal ? ViewTheme::Pedal : ViewTheme::Rack;
    const int width = EditorSizing::usableWidth (view, sizing->getEditorWidth());
    const auto sizes = parameters.state.getOrCreateChildWithName ("editorSize", nullptr);
    const int height = EditorSizing::usableHeight (view, sizes.getProperty (view == ViewTheme::Pedal ? "pedalHeight" : "rackHeight", 0));

    auto resize = [target = juce::Component::SafePointer<juce::AudioProcessorEditor> (editor), width, height] {
        if (auto* open = target.getComponent())
            open->setBounds (open->getX(), open->getY(), width, height);
    };

    // A window is resized on the message thread only; from a host thread the
    // resize follows there, and does nothing if the editor has closed since.
    if (juce::MessageManager::existsAndIsCurrentThread())
        resize();
    else
        juce::MessageManager::callAsync (resize);
}

// Parameters may be set from any thread; a model change made off the message
// thread is built on the model builder's, so nothing here waits for the
// message thread. The model is set last: a change of model builds the new
// models with every other value already in place, so they start at the
// preset's settings instead of gliding to them.
void NebulonAudioProcessor::loadPreset (const Preset& preset)
{
    auto set = [this] (size_t index, float value) {
        auto* parameter = parameters.getParameter (parameterDefinitions[index].id);
        const float normalised = parameter->convertTo0to1 (value);
        if (parameter->getValue() != normalised)
            parameter->setValueNotifyingHost (normalised);
    };

    const auto programIndex = (size_t) parameterIndexOf ("program");
    for (size_t i = 0; i < parameterDefinitions.size(); ++i)
        if (i != programIndex)
            set (i, preset.values[i]);
    set (programIndex, preset.values[programIndex]);
}
