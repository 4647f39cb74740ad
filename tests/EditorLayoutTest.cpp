/*
 * Checks that the layout tables put every control of both views on a known pixel rectangle, both
 * when placed directly and inside a live editor. Each view case pairs a record table from
 * EditorLayout with an expected-pixel map and the view's default window size. The tests walk the
 * table, get a rectangle from EditorLayout::place or from the control's bounds in an open editor,
 * and compare it with expectMatches. Other tests cover doubling the size, the rack knob row, edge
 * rounding, the settings button and the knob row a Rack model shows.
 */
#include "EditorTestSupport.h"
#include "editor/EditorLayout.h"

#include <gtest/gtest.h>

#include <map>
#include <utility>

namespace
{
using C = EditorControl;
using Key = std::pair<C, int>;

// Pixel rectangles at the default sizes, as the views are drawn. A width or
// height of 0 stands for "28 or 29" (the model LEDs, 28.8 pixels square,
// land on either depending on their position).
const std::map<Key, juce::Rectangle<int>>& pedalPixels()
{
    // Built once on first call and returned by reference, so every test reads the same map. The
    // key is a control and an index: a position for repeated controls, a named label constant for
    // panel labels. Some rectangles coincide, such as each presetLed and nimbusModeLed, but the
    // keys differ. A repeated key in this initializer list would keep only its first entry, and
    // the size check in the first test would then fail.
    static const std::map<Key, juce::Rectangle<int>> pixels {
        { { C::bypassSwitch, 0 }, { 97, 480, 118, 118 } },
        { { C::tapTempoSwitch, 0 }, { 585, 480, 118, 118 } },
        { { C::statusLed, 0 }, { 228, 519, 40, 40 } },
        { { C::tapTempoLed, 0 }, { 532, 519, 40, 40 } },
        { { C::presetSwitch, 0 }, { 384, 523, 32, 32 } },
        { { C::bypassLabel, 0 }, { 212, 568, 72, 16 } },
        { { C::tapTempoLabel, 0 }, { 500, 568, 104, 16 } },
        { { C::panelLabel, presetSaveLabel }, { 332, 568, 136, 16 } },
        { { C::modelKnob, 0 }, { 107, 111, 136, 136 } },
        { { C::pill, 0 }, { 216, 57, 128, 18 } },
        { { C::trailsSwitch, 0 }, { 364, 57, 104, 18 } },
        { { C::pill, 1 }, { 613, 57, 48, 18 } },
        { { C::pill, 2 }, { 517, 54, 48, 27 } },
        { { C::panelLabel, stereoOutLabel }, { 52, 293, 72, 16 } },
        { { C::panelLabel, stereoOutSuffixLabel }, { 52, 313, 72, 16 } },
        { { C::panelLabel, monoOutLabel }, { 52, 406, 72, 16 } },
        { { C::panelLabel, monoOutSuffixLabel }, { 52, 426, 72, 16 } },
        { { C::panelLabel, stereoInLabel }, { 676, 293, 72, 16 } },
        { { C::panelLabel, stereoInSuffixLabel }, { 676, 313, 72, 16 } },
        { { C::panelLabel, monoInLabel }, { 676, 406, 72, 16 } },
        { { C::panelLabel, monoInSuffixLabel }, { 676, 426, 72, 16 } },
        { { C::controlGroup, 0 }, { 312, 89, 85, 115 } },
        { { C::controlGroup, 1 }, { 454, 89, 84, 115 } },
        { { C::controlGroup, 2 }, { 595, 89, 85, 115 } },
        { { C::controlGroup, 3 }, { 383, 193, 85, 115 } },
        { { C::controlGroup, 4 }, { 524, 193, 85, 115 } },
        { { C::modelLed, 0 }, { 127, 223, 0, 0 } },
        { { C::modelLed, 1 }, { 102, 198, 0, 0 } },
        { { C::modelLed, 2 }, { 93, 164, 0, 0 } },
        { { C::modelLed, 3 }, { 102, 130, 0, 0 } },
        { { C::modelLed, 4 }, { 127, 105, 0, 0 } },
        { { C::modelLed, 5 }, { 161, 96, 0, 0 } },
        { { C::modelLed, 6 }, { 195, 105, 0, 0 } },
        { { C::modelLed, 7 }, { 220, 130, 0, 0 } },
        { { C::modelLed, 8 }, { 229, 164, 0, 0 } },
        { { C::modelLed, 9 }, { 220, 198, 0, 0 } },
        { { C::modelLed, 10 }, { 195, 223, 0, 0 } },
        { { C::modelLabel, 0 }, { 69, 236, 57, 15 } },
        { { C::modelLabel, 1 }, { 44, 207, 58, 15 } },
        { { C::modelLabel, 2 }, { 36, 172, 58, 15 } },
        { { C::modelLabel, 3 }, { 44, 136, 58, 16 } },
        { { C::modelLabel, 4 }, { 69, 107, 57, 15 } },
        { { C::modelLabel, 5 }, { 147, 81, 58, 16 } },
        { { C::modelLabel, 6 }, { 227, 107, 58, 15 } },
        { { C::modelLabel, 7 }, { 249, 136, 57, 16 } },
        { { C::modelLabel, 8 }, { 258, 172, 58, 15 } },
        { { C::modelLabel, 9 }, { 249, 207, 57, 15 } },
        { { C::modelLabel, 10 }, { 227, 236, 58, 15 } },
        { { C::presetLed, 0 }, { 333, 488, 29, 28 } },
        { { C::presetLed, 1 }, { 368, 488, 29, 28 } },
        { { C::presetLed, 2 }, { 403, 488, 29, 28 } },
        { { C::presetLed, 3 }, { 438, 488, 29, 28 } },
        { { C::nimbusModeLed, 0 }, { 333, 488, 29, 28 } },
        { { C::nimbusModeLed, 1 }, { 368, 488, 29, 28 } },
        { { C::nimbusModeLed, 2 }, { 403, 488, 29, 28 } },
        { { C::nimbusModeLed, 3 }, { 438, 488, 29, 28 } },
        { { C::nimbusModeButton, 0 }, { 333, 454, 29, 29 } },
        { { C::nimbusModeButton, 1 }, { 368, 454, 29, 29 } },
        { { C::nimbusModeButton, 2 }, { 403, 454, 29, 29 } },
        { { C::nimbusModeButton, 3 }, { 438, 454, 29, 29 } },
        { { C::headSwitch, 0 }, { 330, 488, 140, 28 } },
        { { C::headLabel, 0 }, { 330, 461, 140, 20 } },
        { { C::headsOffNotice, 0 }, { 304, 591, 192, 16 } },
    };
    return pixels;
}

// The Rack view places far fewer records here; its knob row is checked on its own through
// rackKnobRow.
const std::map<Key, juce::Rectangle<int>>& rackPixels()
{
    static const std::map<Key, juce::Rectangle<int>> pixels {
        { { C::bypassSwitch, 0 }, { 14, 48, 83, 83 } },
        { { C::panelLabel, programPanelLabel }, { 282, 127, 144, 14 } },
        { { C::modelSelector, 0 }, { 280, 142, 144, 22 } },
        { { C::syncSwitchRack, 0 }, { 712, 125, 64, 35 } },
        { { C::nimbusModeLed, 0 }, { 458, 142, 20, 20 } },
        { { C::nimbusModeLed, 1 }, { 482, 142, 20, 20 } },
        { { C::nimbusModeLed, 2 }, { 507, 142, 20, 20 } },
        { { C::nimbusModeLed, 3 }, { 531, 142, 20, 20 } },
        { { C::nimbusModeButton, 0 }, { 458, 119, 20, 20 } },
        { { C::nimbusModeButton, 1 }, { 482, 119, 20, 20 } },
        { { C::nimbusModeButton, 2 }, { 507, 119, 20, 20 } },
        { { C::nimbusModeButton, 3 }, { 531, 119, 20, 20 } },
        { { C::headSwitch, 0 }, { 456, 142, 97, 20 } },
        { { C::headLabel, 0 }, { 456, 125, 97, 14 } },
        { { C::headsOffNotice, 0 }, { 564, 142, 136, 20 } },
    };
    return pixels;
}

// The table and pixel sources are function pointers, so the static maps are only built when a test
// first calls them.
struct ViewCase
{
    const char* name;
    const std::vector<LayoutRecord>& (*table)();
    const std::map<Key, juce::Rectangle<int>>& (*pixels)();
    // Default window size in pixels, passed as floats to place and compared as ints with the open
    // editor's size.
    float width, height;
    ViewTheme theme;
};

// Both views are 800 wide; they differ only in height, 668 against 178.
const ViewCase viewCases[] {
    { "Pedal", EditorLayout::pedalView, pedalPixels, 800.0f, 668.0f, ViewTheme::Pedal },
    { "Rack", EditorLayout::rackView, rackPixels, 800.0f, 178.0f, ViewTheme::Rack },
};

// The x and y are always exact. An expected width of 0 accepts 28 or 29 for both width and height,
// whatever the expected height holds. For example, modelLed 0 must start at (127, 223) and may be
// 28 or 29 on each side.
void expectMatches (const juce::Rectangle<int>& actual, const juce::Rectangle<int>& expected, const std::string& what)
{
    EXPECT_EQ (actual.getX(), expected.getX()) << what;
    EXPECT_EQ (actual.getY(), expected.getY()) << what;
    if (expected.getWidth() == 0)
    {
        EXPECT_TRUE (actual.getWidth() == 28 || actual.getWidth() == 29) << what << " width " << actual.getWidth();
        EXPECT_TRUE (actual.getHeight() == 28 || actual.getHeight() == 29) << what << " height " << actual.getHeight();
    }
    else
    {
        EXPECT_EQ (actual.getWidth(), expected.getWidth()) << what;
        EXPECT_EQ (actual.getHeight(), expected.getHeight()) << what;
    }
}

// Gives failure text such as "Pedal control 7[3]": the view name, the control's enum value as a
// number and the index.
std::string describe (const ViewCase& view, const LayoutRecord& record)
{
    return std::string (view.name) + " control " + std::to_string ((int) record.control) + "[" + std::to_string (record.index) + "]";
}
} // namespace

// Equal counts plus every record being found means each map entry is matched once, as long as no
// record repeats.
TEST (EditorLayout, EveryRecordLandsOnItsPixelRectangleAtTheDefaultSize)
{
    for (const auto& view : viewCases)
    {
        const auto& pixels = view.pixels();
        EXPECT_EQ (view.table().size(), pixels.size()) << view.name << ": one record per placed control";

        for (const auto& record : view.table())
        {
            const auto expected = pixels.find ({ record.control, record.index });
            // ASSERT stops this test here, so a missing key never reaches the dereference of
            // expected below.
            ASSERT_NE (expected, pixels.end()) << describe (view, record) << " has no known place";
            expectMatches (EditorLayout::place (record, view.width, view.height), expected->second, describe (view, record));
        }
    }
}

TEST (EditorLayout, DoublingTheWindowDoublesEveryRectangleWithinAPixel)
{
    for (const auto& view : viewCases)
    {
        for (const auto& record : view.table())
        {
            const auto single = EditorLayout::place (record, view.width, view.height);
            const auto twice = EditorLayout::place (record, 2.0f * view.width, 2.0f * view.height);
            const auto what = describe (view, record);
            EXPECT_NEAR (twice.getX(), 2 * single.getX(), 1) << what;
            EXPECT_NEAR (twice.getY(), 2 * single.getY(), 1) << what;
            EXPECT_NEAR (twice.getRight(), 2 * single.getRight(), 1) << what;
            EXPECT_NEAR (twice.getBottom(), 2 * single.getBottom(), 1) << what;
        }
    }
}

// The expected lefts step by 94 or 95 for seven knobs (about 94.5 a cell) and by 82 or 83 for
// eight. Every knob shares the top 17 and the height 98, and its width may be 74 or 75.
TEST (EditorLayout, RackKnobRowCentresSevenOrEightKnobsInEqualCells)
{
    struct RowCase
    {
        int count;
        std::vector<int> lefts;
    };
    const RowCase cases[] {
        { 7, { 128, 222, 317, 411, 506, 600, 695 } },
        { 8, { 122, 204, 287, 370, 453, 535, 618, 701 } },
    };

    for (const auto& row : cases)
    {
        const auto knobs = EditorLayout::rackKnobRow (row.count, 800.0f, 178.0f);
        ASSERT_EQ (knobs.size(), row.lefts.size());
        for (size_t i = 0; i < knobs.size(); ++i)
        {
            EXPECT_EQ (knobs[i].getX(), row.lefts[i]) << row.count << " knobs, knob " << i;
            EXPECT_EQ (knobs[i].getY(), 17);
            EXPECT_EQ (knobs[i].getHeight(), 98);
            EXPECT_TRUE (knobs[i].getWidth() == 74 || knobs[i].getWidth() == 75) << knobs[i].getWidth();
        }
    }

    // A count of zero yields an empty row, not a single cell.
    EXPECT_TRUE (EditorLayout::rackKnobRow (0, 800.0f, 178.0f).empty());
}

TEST (EditorLayout, EdgesRoundToNearestWithTiesToEven)
{
    // 0.5 and 2.5 go down to the even neighbour, 1.5 goes up to 2; a width
    // follows from the rounded edges, not from the rounded length.
    EXPECT_EQ (EditorLayout::roundEdges (0.5f, 1.5f, 2.0f, 1.0f), juce::Rectangle<int> (0, 2, 2, 0));
    // 2.5 → 2 and 3.5 → 4. The right edge 3.5 → 4 gives width 2, and the bottom 4.5 → 4 gives
    // height 0.
    EXPECT_EQ (EditorLayout::roundEdges (2.5f, 3.5f, 1.0f, 1.0f), juce::Rectangle<int> (2, 4, 2, 0));
    // The right edge 15.6 → 16 gives width 6 from a length of 5.2, while the bottom 15.8 → 16
    // gives height 5.
    EXPECT_EQ (EditorLayout::roundEdges (10.4f, 10.6f, 5.2f, 5.2f), juce::Rectangle<int> (10, 11, 6, 5));
}

TEST (EditorLayout, SettingsButtonIsASquareInTheTopLeftCorner)
{
    // The square scales with the width: inset 5 and side 40 at 800, both doubled at 1600.
    EXPECT_EQ (EditorLayout::settingsButton (800), juce::Rectangle<int> (5, 5, 40, 40));
    EXPECT_EQ (EditorLayout::settingsButton (1600), juce::Rectangle<int> (10, 10, 80, 80));
}

// This checks the live editor rather than the tables: every record must have a control whose
// parent is the editor itself, sitting on the same rectangle as in the first test.
TEST (EditorLayout, TheOpenEditorPlacesEveryControlOnItsPixelRectangle)
{
    for (const auto& view : viewCases)
    {
        OpenEditor open (view.theme);
        auto& editor = *open.editor;
        // The size is asserted first, since every expected rectangle assumes the default size.
        ASSERT_EQ (editor.getWidth(), (int) view.width) << view.name;
        ASSERT_EQ (editor.getHeight(), (int) view.height) << view.name;

        const auto& pixels = view.pixels();
        for (const auto& record : view.table())
        {
            auto* control = editor.getControl (record.control, record.index);
            ASSERT_NE (control, nullptr) << describe (view, record);
            EXPECT_EQ (control->getParentComponent(), &editor) << describe (view, record) << " is not placed by the editor";
            expectMatches (control->getBounds(), pixels.at ({ record.control, record.index }), describe (view, record));
        }

        // The settings component sits at the same square in both views, because both are 800 wide.
        // The shade and the subdivision menu each cover the whole editor.
        EXPECT_EQ (editor.getSettingsComponent().getBounds(), juce::Rectangle<int> (5, 5, 40, 40)) << view.name;
        EXPECT_EQ (editor.getShade().getBounds(), editor.getLocalBounds()) << view.name;
        EXPECT_EQ (editor.getSubdivisionMenu().getBounds(), editor.getLocalBounds()) << view.name;
    }
}

// Programs 1 and 3 show seven knobs and programs 4 and 8 show eight, at the same lefts the
// rackKnobRow test expects for those counts.
TEST (EditorLayout, TheRackKnobRowHoldsTheModelsControlsInOrder)
{
    struct ModelCase
    {
        int model;
        std::vector<int> lefts;
    };
    const ModelCase cases[] {
        { 1, { 128, 222, 317, 411, 506, 600, 695 } },
        { 3, { 128, 222, 317, 411, 506, 600, 695 } },
        { 4, { 122, 204, 287, 370, 453, 535, 618, 701 } },
        { 8, { 122, 204, 287, 370, 453, 535, 618, 701 } },
    };

    OpenEditor open (ViewTheme::Rack);
    for (const auto& c : cases)
    {
        // The program parameter is set first, and the same number is then passed to
        // getActiveRackSliders.
        open.set ("program", (float) c.model);
        const auto row = open.editor->getActiveRackSliders (c.model);
        ASSERT_EQ (row.size(), c.lefts.size()) << "model " << c.model;
        for (size_t i = 0; i < row.size(); ++i)
        {
            EXPECT_TRUE (row[i]->isVisible()) << "model " << c.model << ", knob " << i;
            EXPECT_EQ (row[i]->getX(), c.lefts[i]) << "model " << c.model << ", knob " << i;
            EXPECT_EQ (row[i]->getY(), 17);
            EXPECT_EQ (row[i]->getHeight(), 98);
        }
    }
}

// The bounds at the default size are collected first, in table order, so that the same index finds
// them again after the resize.
TEST (EditorLayout, DoublingTheOpenEditorDoublesEveryControl)
{
    for (const auto& view : viewCases)
    {
        OpenEditor open (view.theme);
        auto& editor = *open.editor;

        std::vector<juce::Rectangle<int>> single;
        for (const auto& record : view.table())
            single.push_back (editor.getControl (record.control, record.index)->getBounds());

        // The test reads the bounds right after setSize, so the relayout has to have happened by
        // the time setSize returns.
        editor.setSize (2 * editor.getWidth(), 2 * editor.getHeight());
        for (size_t i = 0; i < view.table().size(); ++i)
        {
            const auto& record = view.table()[i];
            const auto twice = editor.getControl (record.control, record.index)->getBounds();
            EXPECT_NEAR (twice.getX(), 2 * single[i].getX(), 1) << describe (view, record);
            EXPECT_NEAR (twice.getY(), 2 * single[i].getY(), 1) << describe (view, record);
            EXPECT_NEAR (twice.getRight(), 2 * single[i].getRight(), 1) << describe (view, record);
            EXPECT_NEAR (twice.getBottom(), 2 * single[i].getBottom(), 1) << describe (view, record);
        }
    }
}
