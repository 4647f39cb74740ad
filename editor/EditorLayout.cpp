/*
 * Builds the static placement tables of the Pedal and Rack views. Each record names a control, an
 * index within its row or ring, and four lengths that mix fractions of the editor's width and
 * height. Each table is built on first use and kept for the life of the process. A caller passes a
 * record and the current size to place(), which evaluates the lengths and rounds the edges, not
 * the sizes, to pixels. Separate functions compute the Rack knob row, whose spacing depends on how
 * many knobs a model shows, and the rectangles of the settings button, the preset menu and the
 * resize corner.
 */
#include "editor/EditorLayout.h"

#include <algorithm>
#include <cmath>

namespace
{
using C = EditorControl;

// Shorthands: w(0.1) is a tenth of the width, h(0.1) a tenth of the height, and wh adds a fraction
// of each.
constexpr LayoutLength w (double fraction) { return { fraction, 0.0 }; }
constexpr LayoutLength h (double fraction) { return { 0.0, fraction }; }
constexpr LayoutLength wh (double ofWidth, double ofHeight) { return { ofWidth, ofHeight }; }

// The angle of each model LED on the ring: model 1 at the lower left, then
// clockwise in steps of 30 degrees over model 6 at the top.
constexpr double sine30[] { -0.5, -0.866025403784439, -1.0, -0.866025403784439, -0.5, 0.0, 0.5, 0.866025403784439, 1.0, 0.866025403784439, 0.5 };
// Entry k pairs with sine30 at the angle k * 30 - 150 degrees. k = 0 gives -150, k = 5 gives 0
// (sine 0, cosine 1, the top) and k = 10 gives +150.
constexpr double cosine30[] { -0.866025403784439, -0.5, 0.0, 0.5, 0.866025403784439, 1.0, 0.866025403784439, 0.5, 0.0, -0.5, -0.866025403784439 };

struct ModelLabelPlace
{
    // The left and top of a model label as fractions of W and H, one entry per LED in ring order.
    double x, y;
};

constexpr ModelLabelPlace modelLabelPlaces[] {
    { 0.086, 0.353 }, { 0.055, 0.31 }, { 0.045, 0.257 }, { 0.055, 0.204 }, { 0.086, 0.16 }, { 0.184, 0.122 },
    { 0.284, 0.16 },  { 0.311, 0.204 }, { 0.323, 0.257 }, { 0.311, 0.31 }, { 0.284, 0.353 },
};

// A row of four equal cells (the head switch and the LEDs and buttons that
// sit over its buttons): items are 14/17 of a cell wide, centred in it.
struct ModeRow
{
    double left, width;

    double cell() const { return width / 4.0; }
    double item() const { return cell() * 14.0 / 17.0; }
    // In the Pedal row the cell is 0.0437 W and the item 0.036 W. itemLeft(0) is 0.4126 + 0.0039 =
    // 0.4164 W, and each further item is one cell to the right.
    double itemLeft (int i) const { return left + (cell() - item()) / 2.0 + i * cell(); }
};

std::vector<LayoutRecord> makePedalView()
{
    // Sizes given with w() for both sides keep controls square; a foot switch is 0.148 W each way.
    // The LED and preset switch tops use wh(): 0.718 H plus half the size difference in W, e.g.
    // (0.148 - 0.05) / 2 = 0.049 W, puts their centres level with the foot switches' centres.
    std::vector<LayoutRecord> table {
        { C::bypassSwitch, 0, w (0.121), h (0.718), w (0.148), w (0.148) },
        { C::tapTempoSwitch, 0, w (0.121 + 0.61), h (0.718), w (0.148), w (0.148) },
        { C::statusLed, 0, w (0.285), wh ((0.148 - 0.05) / 2.0, 0.718), w (0.05), w (0.05) },
        { C::tapTempoLed, 0, w (0.285 + 0.38), wh ((0.148 - 0.05) / 2.0, 0.718), w (0.05), w (0.05) },
        { C::presetSwitch, 0, w (0.48), wh ((0.148 - 0.04) / 2.0, 0.718), w (0.04), w (0.04) },
        { C::bypassLabel, 0, w (0.265), h (0.85), w (0.09), h (0.024) },
        { C::tapTempoLabel, 0, w (0.625), h (0.85), w (0.13), h (0.024) },
        { C::panelLabel, presetSaveLabel, w (0.415), h (0.85), w (0.17), h (0.024) },
        { C::modelKnob, 0, w (0.134), h (0.166), w (0.17), w (0.17) },
        { C::pill, 0, w (0.27), h (0.086), w (0.16), h (0.026) },
        { C::trailsSwitch, 0, w (0.27 + 0.185), h (0.086), w (0.13), h (0.026) },
        { C::pill, 1, w (0.766), h (0.086), w (0.06), h (0.026) },
        { C::pill, 2, w (0.766 - 0.12), h (0.086 - 0.005), w (0.06), h (0.04) },
    };

    // Jack labels: outputs in the left column, inputs in the right one.
    constexpr double jackRows[] { 0.438, 0.468, 0.608, 0.638 };
    constexpr int leftColumn[] { stereoOutLabel, stereoOutSuffixLabel, monoOutLabel, monoOutSuffixLabel };
    constexpr int rightColumn[] { stereoInLabel, stereoInSuffixLabel, monoInLabel, monoInSuffixLabel };
    // Row r places one output label and one input label at the same height, 0.78 W apart.
    for (int row = 0; row < 4; ++row)
    {
        table.push_back ({ C::panelLabel, leftColumn[row], w (0.065), h (jackRows[row]), w (0.09), h (0.024) });
        table.push_back ({ C::panelLabel, rightColumn[row], w (0.065 + 0.78), h (jackRows[row]), w (0.09), h (0.024) });
    }

    // Knob groups: three cells of 0.53 W / 3 from 0.355 W, each group 0.6 of
    // a cell wide and centred in it; the lower row sits between the cells
    // and overlaps the upper one by a tenth of a group's height.
    constexpr double cell = 0.53 / 3.0;
    constexpr double groupHeight = 0.346 / 2.0;
    constexpr double upper = 0.133;
    // 0.133 + 0.9 * 0.173 = 0.2887 H, so the lower groups start 0.9 of a group's height below the
    // upper ones.
    constexpr double lower = upper + 0.9 * groupHeight;
    // An offset of 0.2 cell centres a group that is 0.6 cell wide. The offsets 0.7 and 1.7 shift
    // the lower groups by half a cell. Group 0, for example, starts at 0.355 + 0.2 * 0.1767 =
    // 0.3903 W.
    constexpr double groupCells[] { 0.2, 1.2, 2.2, 0.7, 1.7 };
    for (int group = 0; group < 5; ++group)
        table.push_back ({ C::controlGroup, group, w (0.355 + groupCells[group] * cell), h (group < 3 ? upper : lower), w (0.6 * cell), h (groupHeight) });

    // The LED lefts lie on a circle of radius 0.085 W. For k = 5 the sine is 0 and the cosine 1,
    // so the top LED's left is 0.201 W and its top is 0.246 H - 0.085 W.
    for (int k = 0; k < 11; ++k)
        table.push_back ({ C::modelLed, k, w (0.201 + 0.085 * sine30[k]), wh (-0.085 * cosine30[k], 0.246), w (0.036), w (0.036) });

    for (int k = 0; k < 11; ++k)
        table.push_back ({ C::modelLabel, k, w (modelLabelPlaces[k].x), h (modelLabelPlaces[k].y), w (0.072), h (0.023) });

    // The mode row is centred in the window; the preset LEDs, the Nimbus
    // controls and the head switch take turns on it.
    const ModeRow modeRow { 0.412571429, 0.174857143 };
    for (int i = 0; i < 4; ++i)
    {
        table.push_back ({ C::presetLed, i, w (modeRow.itemLeft (i)), h (0.73), w (modeRow.item()), w (modeRow.item()) });
        // The preset LEDs and the Nimbus mode LEDs share the same cells; the editor shows one set
        // or the other, depending on the model.
        table.push_back ({ C::nimbusModeLed, i, w (modeRow.itemLeft (i)), h (0.73), w (modeRow.item()), w (modeRow.item()) });
        table.push_back ({ C::nimbusModeButton, i, w (modeRow.itemLeft (i)), h (0.68), w (modeRow.item()), w (modeRow.item()) });
    }
    table.push_back ({ C::headSwitch, 0, w (modeRow.left), h (0.73), w (modeRow.width), w (modeRow.item()) });
    table.push_back ({ C::headLabel, 0, w (modeRow.left), h (0.69), w (modeRow.width), h (0.03) });
    // Below the preset caption, centred between the foot switches.
    table.push_back ({ C::headsOffNotice, 0, w (0.38), h (0.885), w (0.24), h (0.024) });
    return table;
}

std::vector<LayoutRecord> makeRackView()
{
    std::vector<LayoutRecord> table {
        { C::bypassSwitch, 0, w (0.017), h (0.268), w (0.103682), w (0.103682) },
        { C::panelLabel, programPanelLabel, w (0.352), h (0.714), w (0.18), h (0.08) },
        { C::modelSelector, 0, w (0.35), h (0.8), w (0.18), h (0.12) },
        { C::syncSwitchRack, 0, w (0.89), h (0.7), w (0.08), h (0.2) },
    };

    // Here the cell is 0.0304 W and the item exactly 0.025 W, matching the LED and button sizes
    // used below.
    const ModeRow modeRow { 0.57, 0.121428572 };
    for (int i = 0; i < 4; ++i)
    {
        table.push_back ({ C::nimbusModeLed, i, w (modeRow.itemLeft (i)), h (0.8), w (0.025), w (0.025) });
        table.push_back ({ C::nimbusModeButton, i, w (modeRow.itemLeft (i)), h (0.67), w (0.025), w (0.025) });
    }
    table.push_back ({ C::headSwitch, 0, w (modeRow.left), h (0.8), w (modeRow.width), w (0.025) });
    table.push_back ({ C::headLabel, 0, w (modeRow.left), h (0.7), w (modeRow.width), h (0.08) });
    // Right of the heads, before the sync switch.
    table.push_back ({ C::headsOffNotice, 0, w (0.705), h (0.8), w (0.17), h (0.11) });
    return table;
}

// nearbyint follows the current rounding mode; under the default, 2.5 gives 2 and 3.5 gives 4.
int roundToEven (float value) noexcept
{
    // The default floating-point environment rounds ties to even.
    return (int) std::nearbyint (value);
}
} // namespace

float LayoutLength::at (float width, float height) const noexcept
{
    const auto fromWidth = (float) (ofWidth * (double) width);
    const auto fromHeight = (float) (ofHeight * (double) height);
    // A length that uses only one dimension returns that single product: w(0.5) at a width of 801
    // gives 400.5.
    if (ofHeight == 0.0)
        return fromWidth;
    if (ofWidth == 0.0)
        return fromHeight;
    return fromWidth + fromHeight;
}

namespace EditorLayout
{
const std::vector<LayoutRecord>& pedalView()
{
    static const auto table = makePedalView();
    return table;
}

const std::vector<LayoutRecord>& rackView()
{
    static const auto table = makeRackView();
    return table;
}

juce::Rectangle<int> roundEdges (float x, float y, float width, float height) noexcept
{
    const auto left = roundToEven (x);
    const auto top = roundToEven (y);
    // Width and height come from the rounded right and bottom edges, not from rounding the sizes.
    // For x 10.4 and width 20.4, left is 10, right is nearbyint(30.8) = 31, and the width is 21.
    return { left, top, roundToEven (x + width) - left, roundToEven (y + height) - top };
}

juce::Rectangle<int> place (const LayoutRecord& record, float width, float height) noexcept
{
    return roundEdges (record.x.at (width, height), record.y.at (width, height), record.width.at (width, height), record.height.at (width, height));
}

std::vector<juce::Rectangle<int>> rackKnobRow (int count, float width, float height)
{
    std::vector<juce::Rectangle<int>> row;
    // A count of zero or less gives an empty row.
    if (count <= 0)
        return row;

    const auto left = (float) (0.1385 * (double) width);
    const auto top = (float) (0.093 * (double) height);
    const auto rowWidth = (float) (0.844 * (double) width);
    const auto knobHeight = (float) (0.552 * (double) height);
    // The knob width does not depend on the count; only the spacing does. At a width of 800 with 7
    // knobs, the row is 675.2 wide, a cell 94.53 and a knob 74.27.
    const auto cell = std::max (0.0f, (float) (0.98 * (double) rowWidth / count));
    const auto knobWidth = (float) (0.11 * (double) rowWidth);

    // The first knob starts 1 % of the row in and is centred in its cell: 110.8 + 6.75 + 10.13 =
    // 127.68 in the example above. Each further knob starts one cell to the right.
    auto x = left + (float) (0.01 * (double) rowWidth) + (cell - knobWidth) / 2.0f;
    for (int i = 0; i < count; ++i, x += cell)
        row.push_back (roundEdges (x, top, knobWidth, knobHeight));
    return row;
}

juce::Rectangle<int> settingsButton (int width) noexcept
{
    // The values are truncated, not rounded: a width of 800 gives a corner of 5 and a side of 40.
    const auto corner = (int) (0.0065 * width);
    const auto side = (int) (0.05 * width);
    return { corner, corner, side, side };
}

juce::Rectangle<int> presetMenu (bool pedal, int width, int height) noexcept
{
    const auto w = (float) width;
    const auto h = (float) height;
    // The Pedal bar sits between 0.33 W and 0.67 W, centred at the top; the Rack bar sits low,
    // right of the model selector.
    if (pedal)
        return roundEdges (0.33f * w, 0.012f * h, 0.34f * w, 0.045f * h);
    return roundEdges (0.555f * w, 0.8f * h, 0.22f * w, 0.12f * h);
}

juce::Rectangle<int> resizeCorner (int width, int height) noexcept
{
    // A width of 800 gives a side of 18 and 1600 gives 36; a width of 400 gives 9, which the floor
    // lifts to 12.
    const auto side = juce::jmax (12, juce::roundToInt (18.0 * width / 800.0));
    return { width - side, height - side, side, side };
}
} // namespace EditorLayout
