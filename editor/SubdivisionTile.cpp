/*
 * Shows one tempo-sync subdivision as a button icon, a fraction caption and a value line, and
 * keeps it in step with the "subdivision" parameter. The constructor builds each subdivision's
 * plain and selected icon sets, shows the parameter's current value, and then listens. Later
 * changes go to the follower, whose callback calls setKey.
 */
#include "editor/SubdivisionTile.h"

#include "editor/EditorLayout.h"
#include "editor/lookandfeel/RackDrawables.h"
#include "editor/widgets/RackRotarySlider.h"
#include "processor/Subdivisions.h"

SubdivisionTile::SubdivisionTile (juce::AudioProcessorValueTreeState& state)
    : tileButton (nullptr, {}, 1, DrawableSwitch::Mode::Toggle, "SubdivisionTile"),
      parameters (state)
{
    for (int n = 0; n < numSubdivisions; ++n)
    {
        subdivisionIcons[(size_t) n] = RackDrawables::createDrawables (RackDrawables::subdivisionPlain (n));
        // Selected looks sit after the plain ones, offset by numSubdivisions, so subdivision 3's
        // selected look is entry 18.
        subdivisionIcons[(size_t) (numSubdivisions + n)] = RackDrawables::createDrawables (RackDrawables::subdivisionSelected (n));
    }

    tileCaption.setJustificationType (juce::Justification::centred);
    valueLabel.setJustificationType (juce::Justification::centred);

    // The stored value is a float, so it is rounded: 2.9999 shows subdivision 3.
    if (auto* value = parameters.getRawParameterValue (parameterId))
        setKey (juce::roundToInt (value->load()));

    addAndMakeVisible (tileButton);
    addAndMakeVisible (tileCaption);
    addAndMakeVisible (valueLabel);
    parameters.addParameterListener (parameterId, this);
}

SubdivisionTile::~SubdivisionTile()
{
    // Removing the listener stops parameter changes from reaching a destroyed tile.
    parameters.removeParameterListener (parameterId, this);
}

void SubdivisionTile::setKey (int k)
{
    // Out-of-range keys are clamped: -1 shows 0 and 20 shows 14.
    k = juce::jlimit (0, numSubdivisions - 1, k);
    key = k;
    tileButton.setDrawables (subdivisionIcons[(size_t) k], subdivisionIcons[(size_t) k]);
    tileCaption.setText (juce::String (subdivisionFraction (k)).toUpperCase(), juce::dontSendNotification);
}

void SubdivisionTile::parameterChanged (const juce::String&, float newValue)
{
    follower.follow (newValue);
}

void SubdivisionTile::resized()
{
    const auto width = (float) getWidth();
    const auto height = (float) getHeight();
    // The icon is a centred square iconScale of the width, and its top is inset by the same
    // margin: width 100 gives side 70 at (15, 15).
    const auto side = iconScale * width;
    const auto edge = (width - side) / 2.0f;
    tileButton.setBounds (EditorLayout::roundEdges (edge, edge, side, side));

    // The note value and the time where a knob has its title and value, so
    // the time group reads the same with sync on and off.
    const auto places = RackRotarySlider::labelPlaces (width, height, labelHeightRatio);
    tileCaption.setBounds (places.title);
    valueLabel.setBounds (places.value);
}
