#pragma once

#include <juce_graphics/juce_graphics.h>

#include <vector>

// Where the editor's controls sit, as fractions of the editor's width W and
// height H. The editor keeps the aspect ratio of its background, so scaling
// the window scales every control with it; one `resized` walks these tables.

// A length as a multiple of W plus a multiple of H. Each product is formed in
// double precision and rounded to float before the two are added.
struct LayoutLength
{
    double ofWidth = 0.0;
    double ofHeight = 0.0;

    float at (float width, float height) const noexcept;
};

// The controls that the tables place; `index` picks one of a row or ring.
enum class EditorControl
{
    bypassSwitch,
    tapTempoSwitch,
    statusLed,
    tapTempoLed,
    presetSwitch,
    bypassLabel,
    tapTempoLabel,
    panelLabel,
    modelKnob,
    pill,
    trailsSwitch,
    controlGroup,
    modelLed,
    modelLabel,
    presetLed,
    nimbusModeLed,
    nimbusModeButton,
    headSwitch,
    headLabel,
    headsOffNotice,
    modelSelector,
    syncSwitchRack,
};

struct LayoutRecord
{
    EditorControl control;
    int index;
    LayoutLength x, y, width, height;
};

// The order of the editor's ten panel labels.
enum PanelLabel
{
    programPanelLabel,
    monoInLabel,
    monoInSuffixLabel,
    stereoInLabel,
    stereoInSuffixLabel,
    monoOutLabel,
    monoOutSuffixLabel,
    stereoOutLabel,
    stereoOutSuffixLabel,
    presetSaveLabel,
    numPanelLabels
};

namespace EditorLayout
{
const std::vector<LayoutRecord>& pedalView();
const std::vector<LayoutRecord>& rackView();

// A rectangle given in floating point, turned into pixels by rounding its
// edges to the nearest integer (ties to even), so that controls sharing an
// edge in floating point share it in pixels.
juce::Rectangle<int> roundEdges (float x, float y, float width, float height) noexcept;

juce::Rectangle<int> place (const LayoutRecord& record, float width, float height) noexcept;

// The Rack view's row of `count` knobs (the time control first), centred in
// equal cells with a margin of 1 % of the row at each end.
std::vector<juce::Rectangle<int>> rackKnobRow (int count, float width, float height);

// The settings button: a square in the top left corner in both views.
juce::Rectangle<int> settingsButton (int width) noexcept;

// The preset menu's bar: in the Pedal view centred at the top, in the Rack
// view beside the model selector.
juce::Rectangle<int> presetMenu (bool pedal, int width, int height) noexcept;

// The resize corner at the bottom right: 18 pixels square at the default
// width of 800, scaled with the window, never under 12.
juce::Rectangle<int> resizeCorner (int width, int height) noexcept;
} // namespace EditorLayout
