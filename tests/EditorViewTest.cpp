/*
 * Checks the window size of each view: how it is stored in the processor's "editorSize" tree,
 * restored from saved state, limited by the constrainer, and served by the resize corner. The view
 * is switched by writing the theme into the editor tree through setTheme, and the editor resizes
 * in response. stateBlock wraps an XML string as the binary state that setStateInformation reads.
 */
#include "EditorTestSupport.h"

#include <gtest/gtest.h>

namespace
{
juce::MemoryBlock stateBlock (const juce::String& xml)
{
    juce::MemoryBlock block;
    // The XML must parse, because the result of parseXML is dereferenced without a check.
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
    // 1000 × 858 / 3840 = 223.4, which gives 223.
    EXPECT_EQ (editor.getHeight(), 223) << "height follows the Rack background's aspect ratio";
}

TEST (EditorViews, AStoredThemeWinsOverTheDefaultWhenAnEditorOpens)
{
    OpenEditor open;
    // The theme is written while no editor exists, so the new editor can only learn it from the
    // stored state.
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
    // The first case restores all four sizes but expects the Pedal pair, since the open editor
    // keeps its Pedal view. The second has no sizes and expects the Rack defaults.
    const RestoreCase cases[] {
        { "Rack state into a Pedal editor", ViewTheme::Pedal,
          "<editor theme=\"0\"/><editorSize pedalWidth=\"1000\" pedalHeight=\"835\" rackWidth=\"900\" rackHeight=\"200\"/>", 1000, 835 },
        { "no sizes into a Rack editor", ViewTheme::Rack, "", 800, 178 },
    };

    for (const auto& c : cases)
    {
        OpenEditor open (c.openView);
        const auto block = stateBlock (juce::String ("<Parameters>") + c.children + "</Parameters>");
        open.processor.setStateInformation (block.getData(), (int) block.getSize());

        EXPECT_EQ (open.editor->getWidth(), c.width) << c.name;
        EXPECT_EQ (open.editor->getHeight(), c.height) << c.name;
        EXPECT_EQ (open.editor->getViewTheme(), c.openView) << c.name;
    }
}

TEST (EditorViews, ResizesStayWithinEachViewsLimitsAndEverySizeComesBack)
{
    struct Case
    {
        ViewTheme view;
        juce::Rectangle<int> asked;
        int width, height;
    };
    // A width of 0 means any size within the limits at the view's aspect ratio. Asks that are too
    // small clamp to 400 wide and asks that are too large to 2400. Pedal: 400 × 3208 / 3840 =
    // 334.2 gives 334, and 2400 gives 2005. Rack: 400 × 858 / 3840 = 89.4 gives 89, and 2400 gives
    // 536.
    const Case cases[] {
        { ViewTheme::Pedal, { 0, 0, 40, 9 }, 400, 334 },
        { ViewTheme::Pedal, { 0, 0, 5357, 1197 }, 2400, 2005 },
        { ViewTheme::Pedal, { 0, 0, 1234, 1031 }, 0, 0 },
        { ViewTheme::Pedal, { 0, 0, 2400, 2005 }, 2400, 2005 },
        { ViewTheme::Pedal, { 0, 0, 1001, 500 }, 0, 0 },
        { ViewTheme::Rack, { 0, 0, 40, 9 }, 400, 89 },
        { ViewTheme::Rack, { 0, 0, 5357, 1197 }, 2400, 536 },
        { ViewTheme::Rack, { 0, 0, 401, 90 }, 0, 0 },
        { ViewTheme::Rack, { 0, 0, 1717, 383 }, 0, 0 },
    };
    const auto aspect = [] (ViewTheme view) { return view == ViewTheme::Pedal ? 3840.0 / 3208.0 : 3840.0 / 858.0; };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.asked.toString());
        OpenEditor open (c.view);
        auto& editor = *open.editor;

        // As the corner or the host asks: through the editor's constrainer.
        editor.getConstrainer()->setBoundsForComponent (&editor, c.asked, false, false, true, true);
        const auto width = editor.getWidth(), height = editor.getHeight();
        if (c.width > 0)
        {
            EXPECT_EQ (width, c.width);
            EXPECT_EQ (height, c.height);
        }
        else
        {
            // Within the limits, at the view's aspect ratio.
            const auto sizes = EditorSizing::sizesOf (c.view);
            EXPECT_GE (width, sizes.minWidth);
            EXPECT_LE (width, sizes.maxWidth);
            EXPECT_NEAR (height, width / aspect (c.view), 1.0);
        }
        EXPECT_EQ (editor.getResizeCorner().getBounds(), EditorLayout::resizeCorner (width, height));

        // Saved and reloaded into a new instance, it opens at that size.
        juce::MemoryBlock saved;
        // The state is saved, then loaded into a fresh processor whose editor is closed, and only
        // then is the editor opened.
        open.processor.getStateInformation (saved);
        OpenEditor reloaded;
        reloaded.editor.reset();
        reloaded.processor.setStateInformation (saved.getData(), (int) saved.getSize());
        reloaded.open();
        EXPECT_EQ (reloaded.editor->getWidth(), width);
        EXPECT_EQ (reloaded.editor->getHeight(), height);
    }
}

TEST (EditorViews, TheResizeCornerScalesWithTheWindow)
{
    // The expected side is 18 per 800 of width whatever the height, so 54 at 2400 wide even at a
    // height of 536. The corner sits flush in the bottom-right.
    EXPECT_EQ (EditorLayout::resizeCorner (800, 668), juce::Rectangle<int> (782, 650, 18, 18));
    EXPECT_EQ (EditorLayout::resizeCorner (1600, 1336), juce::Rectangle<int> (1564, 1300, 36, 36));
    EXPECT_EQ (EditorLayout::resizeCorner (2400, 536), juce::Rectangle<int> (2346, 482, 54, 54));
    // At 400 wide, 9 would follow from the width, but the side stays 12.
    EXPECT_EQ (EditorLayout::resizeCorner (400, 89), juce::Rectangle<int> (388, 77, 12, 12)) << "never too small to grab";

    OpenEditor open;
    auto& corner = open.editor->getResizeCorner();
    EXPECT_TRUE (corner.isVisible());
    EXPECT_EQ (corner.getBounds(), juce::Rectangle<int> (782, 650, 18, 18));
    // JUCE's getComponentAt finds nothing in a component that is not visible, so the editor is
    // shown before the hit test.
    open.editor->setVisible (true);
    for (const auto view : bothViews)
    {
        open.setTheme (view);
        EXPECT_EQ (open.editor->getComponentAt (corner.getBounds().getCentre()), &corner) << "the pointer finds it over every control";
    }
}

TEST (EditorViews, TheHostedEditorIsOursNotTheGenericOne)
{
    NebulonAudioProcessor processor;
    // The processor must create its own editor rather than JUCE's generic one, and the editor must
    // be resizable.
    std::unique_ptr<juce::AudioProcessorEditor> editor (processor.createEditorIfNeeded());
    EXPECT_NE (dynamic_cast<NebulonAudioProcessorEditor*> (editor.get()), nullptr);
    EXPECT_EQ (dynamic_cast<juce::GenericAudioProcessorEditor*> (editor.get()), nullptr);
    EXPECT_TRUE (editor->isResizable());
}
