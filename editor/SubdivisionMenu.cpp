/*
 * Builds the note-value overlay: fifteen radio buttons on the "subdivision" parameter, plus a
 * full-size backdrop button, a title and a close button. getPanel centres a panel whose width is
 * panelScale of the overlay and whose height is 7/10 of that width. resized and paint both derive
 * from it, so setPanelScale re-runs both.
 */
#include "editor/SubdivisionMenu.h"

#include "editor/EditorLayout.h"
#include "editor/lookandfeel/ArtworkDrawing.h"
#include "editor/lookandfeel/RackDrawables.h"

#include <algorithm>

SubdivisionMenu::SubdivisionMenu (juce::AudioProcessorValueTreeState& state, const std::array<DrawableSet, 2 * numSubdivisions>& icons)
    : backdropButton (nullptr, {}, 1, DrawableSwitch::Mode::Toggle, "SubdivisionBackdrop"),
      closeButton (nullptr, {}, 1, DrawableSwitch::Mode::Toggle, "SubdivisionClose")
{
    // Button i is bound in radio mode to value i of "subdivision".
    for (int i = 0; i < numSubdivisions; ++i)
        noteButtons[(size_t) i] = std::make_unique<DrawableSwitch> (&state, "subdivision", i, DrawableSwitch::Mode::Radio, "Subdivision" + juce::String (i));

    // Later children lie above earlier ones: the note buttons, the title and
    // the close button take their clicks before the backdrop does.
    addAndMakeVisible (backdropButton);
    backdropButton.addListener (this);

    menuTitle.setJustificationType (juce::Justification::centred);
    addAndMakeVisible (menuTitle);

    for (int i = 0; i < numSubdivisions; ++i)
    {
        auto& button = *noteButtons[(size_t) i];
        // icons[i] is the plain look of note i and icons[15 + i] its selected look.
        button.setDrawables (icons[(size_t) i], icons[(size_t) (numSubdivisions + i)]);
        addAndMakeVisible (button);
        button.addListener (this);
    }

    const auto close = RackDrawables::createDrawables (RackDrawables::subdivisionClose);
    closeButton.setDrawables (close, close);
    addAndMakeVisible (closeButton);
    closeButton.addListener (this);
}

SubdivisionMenu::~SubdivisionMenu()
{
    closeButton.removeListener (this);
    for (auto& button : noteButtons)
        button->removeListener (this);
    backdropButton.removeListener (this);
}

void SubdivisionMenu::setPanelScale (float scale)
{
    panelScale = scale;
    resized();
    repaint();
}

void SubdivisionMenu::setTitleLookAndFeel (juce::LookAndFeel* look)
{
    menuTitle.setLookAndFeel (look);
}

juce::Rectangle<float> SubdivisionMenu::getPanel() const noexcept
{
    const auto width = (float) getWidth();
    const auto height = (float) getHeight();
    const auto panelWidth = panelScale * width;
    // Example: a 1000 by 600 overlay at the default scale gives a panel of about 319.2 by 223.5 at
    // x 340.4, y 188.3.
    const auto panelHeight = (float) ((double) panelWidth * 7.0 / 10.0);
    return { width / 2.0f - panelWidth / 2.0f, height / 2.0f - panelHeight / 2.0f, panelWidth, panelHeight };
}

void SubdivisionMenu::resized()
{
    const auto margin = 0.002f * (float) getWidth();
    const auto panel = getPanel();
    const auto left = panel.getX(), top = panel.getY(), panelWidth = panel.getWidth(), panelHeight = panel.getHeight();

    backdropButton.setBounds (getLocalBounds());

    // The header is a tenth of the panel width, capped by the panel height for a flat panel. The
    // close button fills it less two margins each way, and never goes below zero.
    const auto header = std::min (panelWidth / 10.0f, panelHeight);
    const auto closeSide = std::max (0.0f, header - 4.0f * margin);
    closeButton.setBounds (EditorLayout::roundEdges (left + 2.0f * margin, top + 2.0f * margin, closeSide, closeSide));
    menuTitle.setBounds (EditorLayout::roundEdges (left + header, top + header / 4.0f, panelWidth - 2.0f * header, header / 2.0f));

    // Five columns span the panel width less two margins, and three rows lie below the header.
    // Each button is inset half a margin on every side of its cell.
    const auto cellWidth = std::max (0.0f, (panelWidth - 2.0f * margin) / 5.0f);
    const auto cellHeight = std::max (0.0f, (panelHeight - header - 2.0f * margin) / 3.0f);
    for (int i = 0; i < numSubdivisions; ++i)
    {
        // Index i fills rows first: i = 7 is row 1, column 2.
        const auto row = i / 5, column = i % 5;
        noteButtons[(size_t) i]->setBounds (EditorLayout::roundEdges (left + margin + (float) column * cellWidth + margin / 2.0f,
                                                                      top + header + margin + (float) row * cellHeight + margin / 2.0f,
                                                                      cellWidth - margin,
                                                                      cellHeight - margin));
    }
}

void SubdivisionMenu::paint (juce::Graphics& g)
{
    const auto width = (float) getWidth();
    const auto panel = getPanel();
    const auto corner = 0.005f * width;
    const auto line = 0.002f * width;

    ArtworkDrawing::drawOverlayPanel (g, panel, corner, line);
}

void SubdivisionMenu::buttonClicked (juce::Button* button)
{
    // Note-button clicks also arrive here and are ignored, so a choice keeps the menu open.
    if (button == &backdropButton || button == &closeButton)
        setVisible (false);
}
