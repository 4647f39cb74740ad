#include "EditorTestSupport.h"

#include <gtest/gtest.h>

namespace
{
juce::MemoryBlock stateBlock (const juce::String& xml)
{
    juce::MemoryBlock block;
    juce::AudioProcessor::copyXmlToBinary (*juce::parseXML (xml), block);
    return block;
}
} // namespace

TEST (EditorViews, FreshInstanceOpensAsPedalAndEachViewKeepsItsOwnSize)
{
    OpenEditor open;
    auto& editor = *open.editor;
    EXPECT_EQ (editor.getViewTheme(), ViewTheme::Pedal);
    EXPECT_EQ (editor.getBounds().getWidth(), 800);
    EXPECT_EQ (editor.getBounds().getHeight(), 668);

    open.setTheme (ViewTheme::Rack);
    EXPECT_EQ (editor.getWidth(), 800);
    EXPECT_EQ (editor.getHeight(), 178);

    // A resize in the Rack view is remembered for the Rack view only.
    editor.setSize (1000, 223);
    EXPECT_EQ ((int) open.sizeTree()["rackWidth"], 1000);
    EXPECT_EQ ((int) open.sizeTree()["rackHeight"], 223);
    EXPECT_EQ ((int) open.sizeTree()["pedalWidth"], 800);
    EXPECT_EQ ((int) open.sizeTree()["pedalHeight"], 668);

    open.setTheme (ViewTheme::Pedal);
    EXPECT_EQ (editor.getWidth(), 800);
    EXPECT_EQ (editor.getHeight(), 668);

    open.setTheme (ViewTheme::Rack);
    EXPECT_EQ (editor.getWidth(), 1000);
    EXPECT_EQ (editor.getHeight(), 223) << "height follows the Rack background's aspect ratio";
}

TEST (EditorViews, AStoredThemeWinsOverTheDefaultWhenAnEditorOpens)
{
    OpenEditor open;
    open.editor.reset();
    open.setTheme (ViewTheme::Rack);
    open.open();

    EXPECT_EQ (open.editor->getViewTheme(), ViewTheme::Rack);
    EXPECT_EQ ((int) open.editorTree()[open.processor.themeId], 0);
    EXPECT_EQ (open.editor->getWidth(), 800);
    EXPECT_EQ (open.editor->getHeight(), 178);
}

TEST (EditorViews, ARestoreResizesTheOpenEditorAndKeepsItsView)
{
    struct RestoreCase
    {
        const char* name;
        ViewTheme openView;
        const char* children;
        int width, height;
    };
    const RestoreCase cases[] {
        { "Rack state into a Pedal editor", ViewTheme::Pedal,
          "<editor theme=\"0\"/><editorSize pedalWidth=\"1000\" pedalHeight=\"835\" rackWidth=\"900\" rackHeight=\"200\"/>", 1000, 835 },
        { "no sizes into a Rack editor", ViewTheme::Rack, "", 800, 178 },
    };

    for (const auto& c : cases)
    {
        OpenEditor open;
        open.setTheme (c.openView);
        const auto block = stateBlock (juce::String ("<Parameters>") + c.children + "</Parameters>");
        open.processor.setStateInformation (block.getData(), (int) block.getSize());

        EXPECT_EQ (open.editor->getWidth(), c.width) << c.name;
        EXPECT_EQ (open.editor->getHeight(), c.height) << c.name;
        EXPECT_EQ (open.editor->getViewTheme(), c.openView) << c.name;
    }
}

TEST (EditorViews, TheHostedEditorIsOursNotTheGenericOne)
{
    NebulonAudioProcessor processor;
    std::unique_ptr<juce::AudioProcessorEditor> editor (processor.createEditorIfNeeded());
    EXPECT_NE (dynamic_cast<NebulonAudioProcessorEditor*> (editor.get()), nullptr);
    EXPECT_EQ (dynamic_cast<juce::GenericAudioProcessorEditor*> (editor.get()), nullptr);
    EXPECT_TRUE (editor->isResizable());
}
