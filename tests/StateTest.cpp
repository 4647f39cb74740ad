#include "MessageLoop.h"
#include "ProcessorTestUtils.h"
#include "RecordingModel.h"

#include "processor/CurrentPreset.h"
#include "processor/EditorSizing.h"
#include "processor/PresetSlots.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <set>
#include <stdexcept>
#include <thread>

namespace
{
// Saves through the processor's own getStateInformation, so comparing two saves compares the exact
// bytes a host would store.
juce::MemoryBlock save (NebulonAudioProcessor& processor)
{
    juce::MemoryBlock block;
    processor.getStateInformation (block);
    return block;
}

// Passes the size as int, the type setStateInformation takes; every block used here is small
// enough to fit.
void restore (NebulonAudioProcessor& processor, const juce::MemoryBlock& block)
{
    processor.setStateInformation (block.getData(), (int) block.getSize());
}

// A saved block around `utf8`: magic, length field, the text, a zero byte.
juce::MemoryBlock blockWithBytes (const std::string& utf8, std::optional<juce::uint32> lengthField = std::nullopt,
                                 juce::uint32 magic = 0x21324356)
{
    juce::MemoryOutputStream out;
    // writeInt writes little-endian. The default is the magic the processor accepts; the
    // wrong-magic case differs from it by one.
    out.writeInt ((int) magic);
    // Without a length field the text's byte count is written. The bytes are the same either way,
    // but read back as int, 0x80000000 and 0xffffffff are negative, which the rejection cases rely
    // on.
    out.writeInt ((int) lengthField.value_or ((juce::uint32) utf8.size()));
    out.write (utf8.data(), utf8.size());
    // The trailing zero matches what a save writes and is not counted in the length field.
    out.writeByte (0);
    return out.getMemoryBlock();
}

juce::MemoryBlock blockWithText (const juce::String& text, std::optional<juce::uint32> lengthField = std::nullopt)
{
    return blockWithBytes (text.toStdString(), lengthField);
}

juce::String xmlText (const juce::MemoryBlock& block)
{
    // Skips the 8-byte header and drops the final zero byte, so a 62-byte block gives 53 bytes of
    // text. Assumes at least 9 bytes, as every saved block has.
    return juce::String::fromUTF8 (static_cast<const char*> (block.getData()) + 8, (int) block.getSize() - 9);
}

std::vector<float> allValues (NebulonAudioProcessor& processor)
{
    // Values come in the order of parameterDefinitions, so two vectors compare parameter by
    // parameter and index i matches parameterDefinitions[i].
    std::vector<float> values;
    for (const auto& definition : parameterDefinitions)
        values.push_back (parameterValue (processor, definition.id));
    return values;
}

const ParameterDefinition& specOf (const juce::String& id)
{
    for (const auto& definition : parameterDefinitions)
        if (id == definition.id)
            return definition;
    // An ID that no definition has throws, so a saved child with an unknown ID fails the test that
    // looks it up instead of passing unnoticed.
    throw std::invalid_argument (id.toStdString());
}

// Every parameter is a finite number within its range.
void expectAllInRange (NebulonAudioProcessor& processor)
{
    for (const auto& definition : parameterDefinitions)
    {
        // Checks the plain value against the definition's own bounds, so a value held exactly at
        // start or end passes.
        const float value = parameterValue (processor, definition.id);
        EXPECT_TRUE (std::isfinite (value) && value >= definition.start && value <= definition.end) << definition.id << " = " << value;
    }
}

// Moves a handful of parameters away from their defaults.
void setNonDefaults (NebulonAudioProcessor& processor)
{
    // A save after this differs from a default instance's save, which lets the rejection tests
    // tell a changed state from an untouched one.
    setParameters (processor, { { "delayTime", 750.0f }, { "feedback", 70.0f }, { "mix", 35.0f }, { "outputLevel", -2.5f },
                                { "tempoSync", 1.0f }, { "subdivision", 6.0f }, { "modRateFlanger", 3.21f }, { "trails", 0.0f } });
}

// A state block saved by an instance with the given values.
juce::MemoryBlock stateWith (std::initializer_list<std::pair<const char*, float>> values)
{
    // A separate processor, so the block holds the full saved layout with only the listed values
    // changed.
    NebulonAudioProcessor source (createRecordingModel);
    for (const auto& [id, value] : values)
        setParameter (source, id, value);
    return save (source);
}

// A stand-in for the editor: reports the width stored for its view, the way
// the real editor does.
class SizingEditor : public juce::AudioProcessorEditor, public EditorSizing
{
public:
    SizingEditor (NebulonAudioProcessor& owner, ViewTheme viewTheme)
        : AudioProcessorEditor (owner), processor (owner), theme (viewTheme)
    {
        // Starts at 300 x 200 at (10, 20), a size no restore produces, so a test can see that a
        // restore resized the editor and left its position alone.
        setBounds (10, 20, 300, 200);
    }

    int getEditorWidth() const override
    {
        // Reads the live tree on each call. With no editorSize child, the invalid tree returned
        // gives the default 800; the key read follows the theme given at construction.
        const auto sizes = processor.getParameters().state.getChildWithName ("editorSize");
        return sizes.getProperty (theme == ViewTheme::Pedal ? "pedalWidth" : "rackWidth", 800);
    }

    ViewTheme getViewTheme() const override { return theme; }

private:
    NebulonAudioProcessor& processor;
    const ViewTheme theme;
};

struct ProcessorWithSizingEditor : NebulonAudioProcessor
{
    explicit ProcessorWithSizingEditor (ViewTheme viewTheme) : NebulonAudioProcessor (createRecordingModel), theme (viewTheme) {}
    // Makes createEditorIfNeeded build a SizingEditor, so the processor has an active editor with
    // a known theme and no real user interface.
    juce::AudioProcessorEditor* createEditor() override { return new SizingEditor (*this, theme); }
    const ViewTheme theme;
};
} // namespace

TEST (State, UntouchedInstanceSavesEveryParameterValueAndNoEditorChildren)
{
    NebulonAudioProcessor processor (createRecordingModel);
    const auto block = save (processor);
    const auto xml = juce::AudioProcessor::getXmlFromBinary (block.getData(), (int) block.getSize());
    ASSERT_NE (xml, nullptr);

    EXPECT_EQ (xml->getTagName(), "Parameters");
    // 17 is the number of parameters; together with the set size of 17 below, it shows that each
    // parameter is saved once and nothing else is.
    EXPECT_EQ (xml->getNumChildElements(), 17);
    EXPECT_EQ (xml->getChildByName ("editor"), nullptr);
    EXPECT_EQ (xml->getChildByName ("editorSize"), nullptr);

    std::set<juce::String> seen;
    for (auto* child : xml->getChildIterator())
    {
        EXPECT_EQ (child->getTagName(), "PARAM");
        const auto id = child->getStringAttribute ("id");
        seen.insert (id);
        // specOf throws for an unknown ID. The comparison is made in float, the type the parameter
        // holds.
        EXPECT_EQ ((float) child->getDoubleAttribute ("value"), parameterValue (processor, specOf (id).id)) << id;
    }
    EXPECT_EQ (seen.size(), 17u);
}

TEST (State, BlockIsMagicLengthSingleLineXmlAndAZeroByte)
{
    NebulonAudioProcessor processor (createRecordingModel);
    setNonDefaults (processor);
    juce::MemoryBlock block;
    block.append ("stale content", 13); // replaced, not appended to
    processor.getStateInformation (block);

    const auto* bytes = static_cast<const juce::uint8*> (block.getData());
    ASSERT_GT (block.getSize(), 9u);
    // The first four bytes are the magic and the next four a little-endian length counting only
    // the text: the block size minus the 8-byte header and the 1 trailing zero byte.
    EXPECT_EQ (std::memcmp (bytes, "VC2!", 4), 0);
    EXPECT_EQ (juce::ByteOrder::littleEndianInt (bytes + 4), (juce::uint32) block.getSize() - 9);
    EXPECT_EQ (bytes[block.getSize() - 1], 0);

    const auto text = xmlText (block);
    // The declaration and the root are joined by one space; with the check on CR, LF and tab
    // below, this shows the XML is written on a single line without indentation.
    EXPECT_TRUE (text.startsWith ("<?xml version=\"1.0\" encoding=\"UTF-8\"?> <Parameters>")) << text;
    EXPECT_FALSE (text.containsAnyOf ("\r\n\t"));
    EXPECT_TRUE (text.endsWith ("</Parameters>"));
}

TEST (State, SaveRestoreSaveIsByteIdenticalAndKeepsEditorChildrenAndUnknownEntries)
{
    NebulonAudioProcessor source (createRecordingModel);
    setNonDefaults (source);
    // An editor child, view sizes, an unknown child and a PARAM whose ID names no parameter are
    // all added, so the round trip can show that each is carried through.
    source.getParameters().state.getOrCreateChildWithName ("editor", nullptr).setProperty (source.themeId, 0, nullptr);
    auto sizes = source.getParameters().state.getOrCreateChildWithName ("editorSize", nullptr);
    sizes.setProperty ("pedalWidth", 1000, nullptr);
    sizes.setProperty ("pedalHeight", 835, nullptr);
    sizes.setProperty ("rackWidth", 1200, nullptr);
    sizes.setProperty ("rackHeight", 267, nullptr);
    source.getParameters().state.appendChild (juce::ValueTree ("futureThing").setProperty ("x", "kept", nullptr), nullptr);
    source.getParameters().state.appendChild (juce::ValueTree ("PARAM").setProperty ("id", "notAParameter", nullptr).setProperty ("value", 3, nullptr), nullptr);
    const auto first = save (source);

    NebulonAudioProcessor target (createRecordingModel);
    restore (target, first);
    // The values match before the second save, so any byte difference between the saves would come
    // from the other children or their order.
    EXPECT_EQ (allValues (target), allValues (source));

    const auto second = save (target);
    // Prints both texts on failure, since the raw blocks are not readable.
    EXPECT_EQ (second, first) << xmlText (first) << "\n" << xmlText (second);

    const auto& state = target.getParameters().state;
    EXPECT_EQ ((int) state.getChildWithName ("editor")["theme"], 0);
    EXPECT_EQ ((int) state.getChildWithName ("editorSize")["rackHeight"], 267);
    EXPECT_EQ (state.getChildWithName ("futureThing")["x"].toString(), "kept");
}

TEST (State, RestoreReplacesTheWholeTreeAndFillsInWhatIsMissing)
{
    NebulonAudioProcessor processor (createRecordingModel);
    setNonDefaults (processor);
    // This child must not survive: the restore replaces the whole tree rather than merging into
    // it.
    processor.getParameters().state.getOrCreateChildWithName ("editorSize", nullptr).setProperty ("rackWidth", 999, nullptr);

    // Only mix has a usable value; feedback has a child with no value, and the other fifteen
    // parameters have no child at all.
    restore (processor, blockWithText ("<Parameters><PARAM id=\"mix\" value=\"80\"/><PARAM id=\"feedback\"/></Parameters>"));

    EXPECT_EQ (parameterValue (processor, "mix"), 80.0f);
    EXPECT_EQ (parameterValue (processor, "feedback"), 50.0f);   // child without a value: default
    EXPECT_EQ (parameterValue (processor, "delayTime"), 400.0f); // no child: default
    EXPECT_FALSE (processor.getParameters().state.getChildWithName ("editorSize").isValid());

    // A save after this partial restore still writes all 17 children, each with a value, so the
    // missing ones were filled into the tree and not only into the live parameters.
    const auto block = save (processor);
    const auto xml = juce::AudioProcessor::getXmlFromBinary (block.getData(), (int) block.getSize());
    ASSERT_NE (xml, nullptr);
    EXPECT_EQ (xml->getNumChildElements(), 17);
    for (auto* child : xml->getChildIterator())
        EXPECT_TRUE (child->hasAttribute ("value")) << child->getStringAttribute ("id");
}

TEST (State, RestoredProgramSwitchesBothSlots)
{
    NebulonAudioProcessor processor (createRecordingModel);
    // The first model shows effect 1 before the restore, so effect 7 afterwards can only come from
    // the restored program.
    processor.prepareToPlay (48000.0, 256);
    ASSERT_EQ (dynamic_cast<RecordingModel&> (*processor.getModel (0)).effect, 1);

    restore (processor, stateWith ({ { "program", 7.0f }, { "nimbusMode", 2.0f } }));

    EXPECT_EQ (parameterValue (processor, "program"), 7.0f);
    for (int channel = 0; channel < 2; ++channel)
    {
        // Each channel's model is checked both for the new effect and for its own channel index:
        // both channels switched, and neither took the other's place.
        auto* model = dynamic_cast<RecordingModel*> (processor.getModel (channel));
        ASSERT_NE (model, nullptr);
        EXPECT_EQ (model->effect, 7);
        EXPECT_EQ (model->getChannel(), channel);
    }
}

TEST (State, RootNameIsMatchedWithoutRegardToCase)
{
    for (const auto* root : { "parameters", "PARAMETERS", "Parameters" })
    {
        // Each spelling of the root is restored and then saved; the save writes the root as
        // Parameters whatever spelling was read.
        SCOPED_TRACE (root);
        NebulonAudioProcessor processor (createRecordingModel);
        restore (processor, blockWithText (juce::String ("<") + root + "><PARAM id=\"mix\" value=\"12\"/></" + root + ">"));
        EXPECT_EQ (parameterValue (processor, "mix"), 12.0f);
        EXPECT_TRUE (xmlText (save (processor)).contains ("<Parameters>"));
    }
}

TEST (State, LengthFieldSelectsTheTextUpToTheBytesPresent)
{
    const juce::String text ("<Parameters><PARAM id=\"mix\" value=\"12\"/></Parameters>");
    // 53 bytes: 12 for the opening root, 28 for the PARAM element and 13 for the closing root.
    const auto length = (juce::uint32) text.getNumBytesAsUTF8();

    struct Case
    {
        juce::uint32 lengthField;
        float mix;
    };
    // A field 20 short is 33, which ends 21 bytes into the PARAM element, so the text is not XML
    // and mix keeps its default 50. 0x7fffffff stays positive as an int and is treated like any
    // other length past the data, unlike the negative and all-ones fields that the rejection test
    // refuses.
    const std::vector<Case> cases {
        { length, 12.0f },
        { length + 1, 12.0f },    // the zero byte ends the text
        { length + 5000, 12.0f }, // beyond the data: only the bytes present
        { 0x7fffffffu, 12.0f },
        { length - 20, 50.0f },   // cut inside an element: not XML, nothing changes
    };

    for (const auto& row : cases)
    {
        SCOPED_TRACE (row.lengthField);
        NebulonAudioProcessor processor (createRecordingModel);
        restore (processor, blockWithText (text, row.lengthField));
        EXPECT_EQ (parameterValue (processor, "mix"), row.mix);
    }
}

TEST (State, RejectedBlocksLeaveTheStateUnchanged)
{
    const juce::String goodText ("<Parameters><PARAM id=\"mix\" value=\"12\"/></Parameters>");
    const auto good = blockWithText (goodText);

    // Builds long repetitive text for the nesting and element-count cases.
    auto repeated = [] (const char* piece, int times) {
        std::string text;
        for (int i = 0; i < times; ++i)
            text += piece;
        return text;
    };

    // Copies the block and overwrites single bytes; offset 8 is the first byte of the text, just
    // after the header.
    auto withBytes = [] (const juce::MemoryBlock& block, std::initializer_list<std::pair<size_t, juce::uint8>> changes) {
        auto copy = block;
        for (const auto& [offset, byte] : changes)
            copy[offset] = (char) byte;
        return copy;
    };

    struct Case
    {
        const char* name;
        juce::MemoryBlock block;
    };
    // The cases cover the header (too short, wrong magic, a length that is zero or negative as an
    // int), the bytes (invalid or cut-off UTF-8, or a control byte followed by a zero at offset 9
    // that ends the text after one byte) and the XML (unclosed, wrong root, 200000 levels of
    // nesting, 300 elements, a document type, entities, a comment, a character reference without
    // its semicolon).
    const std::vector<Case> cases {
        { "empty", {} },
        { "shorter than its header", juce::MemoryBlock (good.getData(), 5) },
        { "header only", juce::MemoryBlock (good.getData(), 8) },
        { "wrong magic", blockWithBytes (goodText.toStdString(), std::nullopt, 0x21324357) },
        { "zero length", blockWithText (goodText, 0u) },
        { "negative length", blockWithText (goodText, 0x80000000u) },
        { "all-ones length", blockWithText (goodText, 0xffffffffu) },
        { "invalid UTF-8", withBytes (good, { { 8 + 30, 0xff } }) },
        { "truncated UTF-8 sequence", blockWithBytes (goodText.toStdString() + "\xc3") },
        { "not XML", blockWithText ("mix=12") },
        { "unclosed XML", blockWithText ("<Parameters><PARAM id=\"mix\" value=\"12\"/>") },
        { "another root", blockWithText ("<Settings><PARAM id=\"mix\" value=\"12\"/></Settings>") },
        { "nested deeper than the stack allows", blockWithBytes ("<Parameters>" + repeated ("<a>", 200000) + "</Parameters>") },
        { "more elements than any state", blockWithBytes ("<Parameters>" + repeated ("<PARAM id=\"mix\" value=\"12\"/>", 300) + "</Parameters>") },
        { "control bytes instead of XML", withBytes (good, { { 8, 0x01 }, { 9, 0x00 } }) },
        { "document type", blockWithText ("<!DOCTYPE Parameters><Parameters><PARAM id=\"mix\" value=\"12\"/></Parameters>") },
        { "declared entity", blockWithText ("<!DOCTYPE Parameters [<!ENTITY t \"12\">]><Parameters><PARAM id=\"mix\" value=\"&t;\"/></Parameters>") },
        { "undeclared entity", blockWithText ("<Parameters><PARAM id=\"mix\" value=\"&t;\"/></Parameters>") },
        { "comment", blockWithText ("<Parameters><!-- x --><PARAM id=\"mix\" value=\"12\"/></Parameters>") },
        { "unterminated character reference", blockWithText ("<Parameters><PARAM id=\"mix\" value=\"&#49\"/></Parameters>") },
    };

    for (const auto& row : cases)
    {
        SCOPED_TRACE (row.name);
        // Each row runs on its own processor holding non-default values, so a block that changed
        // anything, even back to defaults, would show in the bytes of the next save.
        NebulonAudioProcessor processor (createRecordingModel);
        setNonDefaults (processor);
        const auto before = save (processor);

        processor.setStateInformation (row.block.getData(), (int) row.block.getSize());

        // Compared as whole blocks, so a refused restore must leave the editor children and the
        // parameter values alike.
        EXPECT_EQ (save (processor), before);
    }

    NebulonAudioProcessor processor (createRecordingModel);
    const auto before = save (processor);
    // A null pointer with a size of 100 must leave the state as it was, too.
    processor.setStateInformation (nullptr, 100);
    EXPECT_EQ (save (processor), before);
}

TEST (State, StoredValuesAreBroughtIntoRangeAndNonNumbersTakeTheDefault)
{
    struct Case
    {
        const char* id;
        const char* stored;
        float expected;
    };
    // Numbers beyond the range are clamped: 5000 gives 2000, -3 gives 32, and 1e39, beyond float,
    // gives 2000. Non-numbers, empty or blank text, hexadecimal and infinities give the default,
    // 400 for delayTime, while surrounding spaces are allowed, as " 640 " shows. The choice and
    // switch rows show the same for discrete parameters: program 12 gives 11 and 0 gives 1.
    const std::vector<Case> cases {
        { "delayTime", "5000", 2000.0f },
        { "delayTime", "-3", 32.0f },
        { "delayTime", "nan", 400.0f },
        { "delayTime", "NaN", 400.0f },
        { "delayTime", "inf", 400.0f },
        { "delayTime", "-inf", 400.0f },
        { "delayTime", "1e39", 2000.0f }, // beyond single precision
        { "delayTime", "", 400.0f },
        { "delayTime", "   ", 400.0f },
        { "delayTime", "fast", 400.0f },
        { "delayTime", "0x20", 400.0f },
        { "delayTime", "e", 400.0f },
        { "delayTime", " 640 ", 640.0f },
        { "mix", "100.4", 100.0f },
        { "outputLevel", "-1e30", -6.0f },
        { "program", "12", 11.0f },
        { "program", "0", 1.0f },
        { "program", "nan", 1.0f },
        { "subdivision", "99", 14.0f },
        { "effectState", "7", 1.0f },
        { "tempoSync", "-1", 0.0f },
        { "modRateFlanger", "inf", 0.71f }, // the default snapped to its 0.01 grid
    };

    for (const auto& row : cases)
    {
        SCOPED_TRACE (std::string (row.id) + " = \"" + row.stored + "\"");
        NebulonAudioProcessor processor (createRecordingModel);
        setNonDefaults (processor);
        // program 5 and delayTime 900 differ from both the defaults and the expected results, so
        // no row can pass because the value was left as it was.
        setParameter (processor, "program", 5.0f);
        setParameter (processor, "delayTime", 900.0f);

        restore (processor, blockWithText (juce::String ("<Parameters><PARAM id=\"") + row.id + "\" value=\"" + row.stored + "\"/></Parameters>"));

        // The tolerance allows for the 0.01 grid of modRateFlanger. expectAllInRange then checks
        // that the parameters the block left out are in range too.
        EXPECT_NEAR (parameterValue (processor, row.id), row.expected, 1.0e-4f);
        expectAllInRange (processor);
    }
}

TEST (State, EveryChildNamingAParameterIsCheckedWhateverItsType)
{
    // The framework takes a parameter's value from any child carrying its ID.
    NebulonAudioProcessor processor (createRecordingModel);
    // The expected values show that mix ends at its default 50 rather than the 20 of its PARAM
    // child, and feedback at its top value 100. The NaN in the editor child, the infinity and the
    // 1e9 all count, and the stray text between children changes nothing.
    restore (processor, blockWithText ("<Parameters><PARAM id=\"mix\" value=\"20\"/><editor id=\"mix\" value=\"nan\"/>"
                                       "<PARAM id=\"feedback\" value=\"inf\"/>text<PARAM id=\"feedback\" value=\"1e9\"/></Parameters>"));
    expectAllInRange (processor);
    EXPECT_EQ (parameterValue (processor, "mix"), 50.0f);
    EXPECT_EQ (parameterValue (processor, "feedback"), 100.0f);
}

TEST (State, RandomAndMutatedBlocksKeepEveryParameterInRange)
{
    NebulonAudioProcessor source (createRecordingModel);
    setNonDefaults (source);
    const auto valid = save (source);
    const auto validText = xmlText (valid);

    // Replacements for values: non-numbers, numbers beyond float or the range, the smallest
    // subnormal, multi-byte UTF-8, and characters that need escaping in XML.
    const juce::StringArray tokens { "nan", "inf", "-inf", "", "1e40", "-1e40", "abc", "12", "-7", "3.5e2", juce::String::fromUTF8 ("\xc3\xa9"),
                                     "1e-45", "99999999999", "--1", ".", "0x7f", "\"", "<", "&amp;" };

    // One processor takes every round, so each block is restored over whatever the earlier rounds
    // left.
    NebulonAudioProcessor processor (createRecordingModel);
    // A fixed seed makes every run use the same 3000 blocks, so a failing round number reproduces.
    juce::Random random (20240517);

    // Texts for the declared entity, some with stray ampersands and semicolons and some referring
    // to the entity itself.
    const juce::StringArray entityPieces { "ab;;&z", "&e;", "&e;&e;", ";", "&", "&amp;", "&#49;", "x", "&lt;" };

    for (int round = 0; round < 3000; ++round)
    {
        juce::MemoryBlock block;
        juce::MemoryBlock refusedUnchanged; // for blocks that must change nothing
        // round % 5 picks the kind of block: 0 random bytes, 1 changed bytes, 2 cut short or given
        // another length field, 3 values replaced, 4 declared entities.
        switch (round % 5)
        {
            case 4: // a valid block with a document type declaring entities it uses
            {
                juce::String entity;
                for (int pieces = 1 + random.nextInt (4); --pieces >= 0;)
                    entity << entityPieces[random.nextInt (entityPieces.size())];
                // Adds a document type declaring e before the root, then puts &e; in place of the
                // first value's text, keeping the closing quote found after it.
                auto text = validText.replace ("<Parameters>", "<!DOCTYPE Parameters [<!ENTITY e \"" + entity + "\">]><Parameters>");
                const auto start = text.indexOf ("value=\"");
                text = text.substring (0, start + 7) + "&e;" + text.substring (text.indexOf (start + 7, "\""));
                block = blockWithText (text);
                // Only this kind must be refused outright, so the state before the restore is
                // saved for comparison; the other kinds only have to leave the values in range.
                refusedUnchanged = save (processor);
                break;
            }
            case 0: // noise behind a valid or random header
            {
                // 0 to 199 random bytes. Half of those at least 8 long get the real magic, so the
                // length and text checks are reached as well.
                block.setSize ((size_t) random.nextInt (200));
                random.fillBitsRandomly (block.getData(), block.getSize());
                if (block.getSize() >= 8 && random.nextBool())
                    std::memcpy (block.getData(), "VC2!", 4);
                break;
            }
            case 1: // a valid block with a few bytes changed
            {
                block = valid;
                // One to four bytes at random offsets, header included, take random values.
                for (int flips = 1 + random.nextInt (4); --flips >= 0;)
                    block[(size_t) random.nextInt ((int) block.getSize())] = (char) random.nextInt (256);
                break;
            }
            case 2: // a valid block cut short or with another length field
            {
                block = valid;
                // Any size from 0 up to the full block. A block that still holds its header gets a
                // random 32-bit length field half the time, written over bytes 4 to 7.
                block.setSize ((size_t) random.nextInt ((int) valid.getSize() + 1));
                if (block.getSize() >= 8 && random.nextBool())
                {
                    const int lengthField = random.nextInt();
                    block.copyFrom (&lengthField, 4, 4);
                }
                break;
            }
            default: // valid XML with values replaced by odd text
            {
                auto text = validText;
                for (int edits = 1 + random.nextInt (5); --edits >= 0;)
                {
                    // Picks a start at a multiple of 40 characters and edits the next value after
                    // it. jmax keeps nextInt's bound at least 1 for short texts; a start past the
                    // last value finds none, and that edit is skipped.
                    const auto occurrences = text.length() / 40;
                    auto start = text.indexOf (random.nextInt (juce::jmax (1, occurrences)) * 40, "value=\"");
                    if (start < 0)
                        continue;
                    start += 7;
                    const auto end = text.indexOf (start, "\"");
                    // Replaces the text between the quotes with a token, keeping the closing
                    // quote.
                    text = text.substring (0, start) + tokens[random.nextInt (tokens.size())] + text.substring (end);
                }
                block = blockWithText (text);
                break;
            }
        }

        processor.setStateInformation (block.getData(), (int) block.getSize());

        // refusedUnchanged is empty except in entity rounds, so only those rounds compare the
        // whole saved state.
        if (! refusedUnchanged.isEmpty() && save (processor) != refusedUnchanged)
            FAIL() << "round " << round << ": a block declaring entities changed the state";

        const auto values = allValues (processor);
        // FAIL returns from the test at the first bad value, naming the round and the parameter.
        for (size_t i = 0; i < values.size(); ++i)
            if (! (std::isfinite (values[i]) && values[i] >= parameterDefinitions[i].start && values[i] <= parameterDefinitions[i].end))
                FAIL() << "round " << round << ": " << parameterDefinitions[i].id << " = " << values[i];
    }

    // Still a working state afterwards.
    restore (processor, valid);
    // After 3000 bad or odd blocks, restoring the valid block must still give back its exact
    // bytes.
    EXPECT_EQ (save (processor), valid);
}

TEST (State, RestoreResizesAnOpenEditorFromTheRestoredSizes)
{
    struct Case
    {
        const char* name;
        ViewTheme view;
        const char* sizes; // the "editorSize" child, or empty for none
        int width;
        int height;
    };
    // Widths and heights outside the limits are each clamped on their own: 2000000000 x 3 in the
    // rack gives 2400 x 89, 40 x 9 gives 400 x 89, and 5357 x 4475 in the pedal gives 2400 x 2005.
    // Missing or damaged sizes give 800 wide, with 668 high for the pedal and 178 for the rack.
    const std::vector<Case> cases {
        { "pedal", ViewTheme::Pedal, "<editorSize pedalWidth=\"1000\" pedalHeight=\"835\" rackWidth=\"1200\" rackHeight=\"267\"/>", 1000, 835 },
        { "rack", ViewTheme::Rack, "<editorSize pedalWidth=\"1000\" pedalHeight=\"835\" rackWidth=\"1200\" rackHeight=\"267\"/>", 1200, 267 },
        { "pedal, no sizes", ViewTheme::Pedal, "", 800, 668 },
        { "rack, no sizes", ViewTheme::Rack, "", 800, 178 },
        { "damaged sizes", ViewTheme::Pedal, "<editorSize pedalWidth=\"-5\" pedalHeight=\"big\"/>", 800, 668 },
        { "gigantic sizes", ViewTheme::Rack, "<editorSize rackWidth=\"2000000000\" rackHeight=\"3\"/>", 2400, 89 },
        { "largest pedal", ViewTheme::Pedal, "<editorSize pedalWidth=\"2400\" pedalHeight=\"2005\"/>", 2400, 2005 },
        { "beyond the largest", ViewTheme::Pedal, "<editorSize pedalWidth=\"5357\" pedalHeight=\"4475\"/>", 2400, 2005 },
        { "smallest rack", ViewTheme::Rack, "<editorSize rackWidth=\"400\" rackHeight=\"89\"/>", 400, 89 },
        { "below the smallest", ViewTheme::Rack, "<editorSize rackWidth=\"40\" rackHeight=\"9\"/>", 400, 89 },
    };

    for (const auto& row : cases)
    {
        SCOPED_TRACE (row.name);
        ProcessorWithSizingEditor processor (row.view);
        std::unique_ptr<juce::AudioProcessorEditor> editor (processor.createEditorIfNeeded());
        // The processor must know this editor as its active one, or the restore would have no
        // editor to resize.
        ASSERT_EQ (processor.getActiveEditor(), editor.get());

        // Each block has an editor child with theme 0; the editor's own theme comes from its
        // constructor.
        restore (processor, blockWithText (juce::String ("<Parameters><editor theme=\"0\"/>") + row.sizes + "</Parameters>"));

        // The position set by SizingEditor stays and only the size changes. The restore leaves an
        // editorSize child in the tree even when the block had none.
        EXPECT_EQ (editor->getBounds(), juce::Rectangle<int> (10, 20, row.width, row.height));
        EXPECT_TRUE (processor.getParameters().state.getChildWithName ("editorSize").isValid());
    }

    // A rejected block still sizes the editor from the current state.
    ProcessorWithSizingEditor processor (ViewTheme::Rack);
    std::unique_ptr<juce::AudioProcessorEditor> editor (processor.createEditorIfNeeded());
    // A refused block still resizes: the editor goes from 300 x 200 to the rack default of 800 x
    // 178 held in the current state.
    processor.setStateInformation ("garbage", 7);
    EXPECT_EQ (editor->getBounds(), juce::Rectangle<int> (10, 20, 800, 178));
}

// Runs `call` on another thread, as a host does, while this (the message)
// thread keeps its loop running; true when the call has returned.
template <typename Call>
bool onHostThread (Call&& call)
{
    std::atomic<bool> returned { false };
    // The host thread sets returned only after call has returned. The loop runs until then, or
    // until runMessageLoopUntil gives up, and join waits for the thread either way, so the
    // captured references stay valid.
    std::thread host ([&] {
        call();
        returned = true;
    });
    const bool done = runMessageLoopUntil ([&] { return returned.load(); });
    host.join();
    return done;
}

TEST (State, RestoreFromAnotherThreadIsCompleteWhenTheCallReturns)
{
    NebulonAudioProcessor processor (createRecordingModel);
    // Prepared so the models exist and can be checked for the restored program at the end.
    processor.prepareToPlay (48000.0, 64);
    const auto block = stateWith ({ { "mix", 12.0f }, { "delayTime", 1234.0f }, { "program", 11.0f }, { "tempoSync", 1.0f }, { "trails", 1.0f } });

    // A host may leave a switch at any value that reads as on or off.
    processor.getParameters().getParameter ("tempoSync")->setValueNotifyingHost (0.6f);
    // Both switches are left at in-between normalised values before the restore; the checks below
    // expect the exact normalised values a message-thread restore gives.
    processor.getParameters().getParameter ("trails")->setValueNotifyingHost (0.7f);

    std::vector<float> valuesAtReturn, hostValuesAtReturn;
    juce::MemoryBlock savedAtReturn;
    ASSERT_TRUE (onHostThread ([&] {
        // The block is copied into a buffer the host thread owns and zeroed once the call returns,
        // so anything read from it later would see zeros instead of the state.
        std::vector<char> hostData ((const char*) block.getData(), (const char*) block.getData() + block.getSize());
        processor.setStateInformation (hostData.data(), (int) hostData.size());
        std::fill (hostData.begin(), hostData.end(), 0); // the host's data is gone after the call
        // Values, normalised values and a save are all taken on the host thread right after the
        // call returns, so they show what the restore had finished by then.
        valuesAtReturn = allValues (processor);
        for (const auto& definition : parameterDefinitions)
            hostValuesAtReturn.push_back (processor.getParameters().getParameter (definition.id)->getValue());
        processor.getStateInformation (savedAtReturn);
    }));

    // A restore of the same block on the message thread gives the reference values and bytes.
    NebulonAudioProcessor expected (createRecordingModel);
    restore (expected, block);
    EXPECT_EQ (valuesAtReturn, allValues (expected));
    for (size_t i = 0; i < parameterDefinitions.size(); ++i)
        EXPECT_EQ (hostValuesAtReturn[i], expected.getParameters().getParameter (parameterDefinitions[i].id)->getValue()) << parameterDefinitions[i].id;
    EXPECT_EQ (savedAtReturn, save (expected));

    // A restored "program" switches both models like any other change.
    for (int channel = 0; channel < 2; ++channel)
        EXPECT_EQ (dynamic_cast<RecordingModel&> (*processor.getModel (channel)).effect, 11) << channel;
}

TEST (State, ALaterRestoreOnTheMessageThreadIsNotUndoneByAnEarlierOne)
{
    NebulonAudioProcessor processor (createRecordingModel);
    // Two blocks that differ only in mix.
    const auto older = stateWith ({ { "mix", 12.0f } });
    const auto newer = stateWith ({ { "mix", 88.0f } });

    // The older restore runs on a host thread and has returned before the newer one runs here. The
    // 50 ms of loop afterwards let any work the older one left for the message thread run, and
    // that work must not bring mix back to 12.
    ASSERT_TRUE (onHostThread ([&] { restore (processor, older); }));
    restore (processor, newer);
    runMessageLoopFor (50);

    EXPECT_EQ (parameterValue (processor, "mix"), 88.0f);
}

// From a host thread, the open editor is resized on the message thread.
TEST (State, RestoreFromAnotherThreadResizesTheOpenEditorOnTheMessageThread)
{
    // Sizes only; the rack view reads 1200 x 267 from them.
    const auto block = blockWithText ("<Parameters><editorSize rackWidth=\"1200\" rackHeight=\"267\"/></Parameters>");

    ProcessorWithSizingEditor processor (ViewTheme::Rack);
    std::unique_ptr<juce::AudioProcessorEditor> editor (processor.createEditorIfNeeded());
    ASSERT_TRUE (onHostThread ([&] { restore (processor, block); }));
    // The resize may come after the call returns, so the loop runs until the width reaches 1200.
    EXPECT_TRUE (runMessageLoopUntil ([&] { return editor->getWidth() == 1200; }));
    EXPECT_EQ (editor->getBounds(), juce::Rectangle<int> (10, 20, 1200, 267));
    // Tells the processor its editor is going before the unique_ptr deletes it, so the processor
    // keeps no pointer to a deleted editor.
    processor.editorBeingDeleted (editor.get());
}

// The message thread writes the state (the editor's size, the preset slots,
// the current preset) while a host saves on a thread of its own, as every LV2
// host does: no save reads the tree while it is written, each is whole, and
// one made after a write holds it.
TEST (State, SavesOnAHostThreadWhileTheMessageThreadWritesAreWholeAndHoldTheWrites)
{
    NebulonAudioProcessor processor (createRecordingModel);
    // A handle to the processor's own tree, so writes through it reach what a save reads.
    auto state = processor.getParameters().state;
    const auto settings = Preset::withDefaults();

    std::atomic<bool> writing { true };
    std::atomic<int> saves { 0 }, broken { 0 };
    // Each save is parsed and its PARAM children with a value are counted. Any count other than
    // numParameters, including a block that does not parse, counts as broken.
    std::thread host ([&] {
        while (writing.load())
        {
            const auto block = save (processor);
            const auto xml = juce::AudioProcessor::getXmlFromBinary (block.getData(), (int) block.getSize());
            int values = 0;
            if (xml != nullptr)
                for (auto* child : xml->getChildWithTagNameIterator ("PARAM"))
                    values += child->hasAttribute ("value") ? 1 : 0;
            broken += values == numParameters ? 0 : 1;
            ++saves;
        }
    });
    // 200 rounds of editor-like writes: a width, the active slot cycling through
    // PresetSlots::count slots, a stored preset, and a current preset named after the round.
    for (int i = 0; i < 200; ++i)
    {
        state.getOrCreateChildWithName ("editorSize", nullptr).setProperty ("pedalWidth", 400 + i, nullptr);
        PresetSlots slots (state);
        slots.setActive (i % PresetSlots::count);
        slots.store (settings);
        CurrentPreset (state).set (CurrentPreset::Kind::slot, "Slot " + juce::String (i), settings);
    }
    writing = false;
    host.join();
    EXPECT_GT (saves.load(), 0);
    EXPECT_EQ (broken.load(), 0);

    // Once the saving thread has stopped, one more width is written and a save is made on a new
    // host thread. It must hold both that width and the last round's name, Slot 199.
    state.getOrCreateChildWithName ("editorSize", nullptr).setProperty ("pedalWidth", 1234, nullptr);
    juce::String saved;
    ASSERT_TRUE (onHostThread ([&] { saved = xmlText (save (processor)); }));
    EXPECT_TRUE (saved.contains ("pedalWidth=\"1234\"")) << saved;
    EXPECT_TRUE (saved.contains ("name=\"Slot 199\"")) << saved;
}

// A host may restore on its own thread (its audio thread, for some) while the
// message thread is busy, an editor opening say. The restore does not wait
// for it: here the message thread is held until the restore has returned,
// complete as far as the host can see; the rest of the state (the editor's
// view) follows once the message thread is free. Both kinds of restore: with
// the values, and without them for hosts that keep the values themselves.
TEST (State, ARestoreOffTheMessageThreadReturnsWhileTheMessageThreadIsBusy)
{
    // The block carries values for mix and program and an editor child, so the editor part can be
    // followed separately from the values.
    const auto block = blockWithText ("<Parameters><PARAM id=\"mix\" value=\"12\"/><PARAM id=\"program\" value=\"11\"/><editor theme=\"0\"/></Parameters>");

    for (const bool withValues : { true, false })
    {
        SCOPED_TRACE (withValues ? "with values" : "without values");
        NebulonAudioProcessor processor (createRecordingModel);
        NebulonAudioProcessor expected (createRecordingModel);
        // The reference is restored on the message thread with the same kind of call, with or
        // without values.
        if (withValues)
            restore (expected, block);
        else
            expected.setStateWithoutParameters (block.getData(), (int) block.getSize());

        juce::WaitableEvent restored;
        std::atomic<bool> releasedByTheHost { false };
        // Posts a job that holds the message thread until the host signals that its restore has
        // returned, for at most 20 s; true means the job was released by the signal and not by the
        // timeout.
        juce::MessageManager::callAsync ([&] { releasedByTheHost = restored.wait (20000); });

        std::vector<float> valuesAtReturn;
        juce::String savedAtReturn;
        // While the job holds the message thread, the host thread restores, reads the values and
        // saves, and only then releases the message thread.
        ASSERT_TRUE (onHostThread ([&] {
            if (withValues)
                restore (processor, block);
            else
                EXPECT_TRUE (processor.setStateWithoutParameters (block.getData(), (int) block.getSize()));
            valuesAtReturn = allValues (processor);
            savedAtReturn = xmlText (save (processor));
            restored.signal();
        }));

        // The editor child is already in the save made at return, yet appears in the live tree
        // only once the message thread runs; after that, a save matches the one made at return.
        EXPECT_TRUE (releasedByTheHost.load());
        EXPECT_EQ (valuesAtReturn, allValues (expected));
        EXPECT_TRUE (savedAtReturn.contains ("<editor theme=\"0\"/>")) << savedAtReturn;
        EXPECT_TRUE (runMessageLoopUntil ([&] { return processor.getParameters().state.getChildWithName ("editor").isValid(); }));
        EXPECT_EQ (xmlText (save (processor)), savedAtReturn);
    }
}

// Entities declared in a document type can make the framework's parser expand
// without end (memory grows until the host dies). Such blocks are refused
// before parsing: the state stays as it was, at once. The restore runs on a
// host thread; one still running after 20 s counts as a hang and ends the
// test program, since a runaway parser cannot be stopped.
TEST (State, DeclaredEntitiesAreRefusedBeforeTheParserSeesThem)
{
    // Three documents that declare entities: one whose text has stray ampersands and semicolons,
    // two entities defined in terms of each other, and three levels of tenfold references, whose
    // value would come to 10 x 10 x 10 x 10 characters.
    const std::vector<std::string> texts {
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?> <!DOCTYPE Parameters [<!ENTITY e \"ab;;&z\">]><Parameters><PARAM id=\"mix\" value=\"&e;\"/></Parameters>",
        "<!DOCTYPE Parameters [<!ENTITY a \"&b;&b;\"><!ENTITY b \"&a;&a;\">]><Parameters><PARAM id=\"mix\" value=\"&a;\"/></Parameters>",
        "<!DOCTYPE Parameters [<!ENTITY a \"xxxxxxxxxx\"><!ENTITY b \"&a;&a;&a;&a;&a;&a;&a;&a;&a;&a;\"><!ENTITY c \"&b;&b;&b;&b;&b;&b;&b;&b;&b;&b;\">]>"
        "<Parameters><PARAM id=\"mix\" value=\"&c;&c;&c;&c;&c;&c;&c;&c;&c;&c;\"/></Parameters>",
    };

    for (const auto& text : texts)
    {
        SCOPED_TRACE (text);
        NebulonAudioProcessor processor (createRecordingModel);
        setNonDefaults (processor);
        const auto before = save (processor);
        const auto block = blockWithBytes (text);

        // The restore runs on its own thread so a hang can be timed from the message thread, which
        // keeps its loop running meanwhile.
        std::atomic<bool> returned { false };
        std::thread host ([&] {
            restore (processor, block);
            returned = true;
        });
        if (! runMessageLoopUntil ([&] { return returned.load(); }, 20000))
        {
            // std::_Exit ends the process without unwinding. The thread that is still running
            // could not be joined, and destroying a joinable std::thread would call
            // std::terminate.
            std::fprintf (stderr, "A restore of a state with declared entities has not returned after 20 s: the parser hangs.\n");
            std::_Exit (1);
        }
        host.join();
        // Refused outright: the save matches the one made before the restore.
        EXPECT_EQ (save (processor), before);
    }

    // The five predefined and the numeric references still read as text.
    NebulonAudioProcessor processor (createRecordingModel);
    // &#49; and &#x32; read as 1 and 2, giving mix 12, and the five predefined entities decode to
    // their characters in an unknown child's attribute.
    restore (processor, blockWithText ("<Parameters><PARAM id=\"mix\" value=\"&#49;&#x32;\"/><futureThing x=\"&amp;&lt;&gt;&quot;&apos;\"/></Parameters>"));
    EXPECT_EQ (parameterValue (processor, "mix"), 12.0f);
    EXPECT_EQ (processor.getParameters().state.getChildWithName ("futureThing")["x"].toString(), "&<>\"'");
}
