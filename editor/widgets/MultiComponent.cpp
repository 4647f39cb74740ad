/*
 * Folds controls it does not own into one slot. setComponents adds them as hidden children and
 * listens to mouse events on them and their children; showAllOrFirst decides which are visible and
 * resized lays them out. mouseEnter unfolds the group by multiplying its height by the number of
 * controls, and mouseExit divides it back. Controls are held by SafePointer, and each pass skips
 * entries whose control has been destroyed.
 */
#include "editor/widgets/MultiComponent.h"

#include "editor/widgets/UnfoldMark.h"

MultiComponent::MultiComponent (const std::vector<juce::Component*>& list)
{
    setComponents (list);
}

MultiComponent::~MultiComponent()
{
    release();
}

std::vector<juce::Component*> MultiComponent::getComponents() const
{
    // Destroyed controls are left out, so the indices here can differ from the rows of the layout.
    std::vector<juce::Component*> alive;
    for (const auto& c : components)
        if (c != nullptr)
            alive.push_back (c.getComponent());
    return alive;
}

void MultiComponent::release()
{
    for (const auto& c : components)
    {
        if (c == nullptr)
            continue;
        // Undoes the listening and parenting done by setComponents; destroyed controls need
        // neither.
        c->removeMouseListener (this);
        removeChildComponent (c.getComponent());
    }
    components.clear();
}

void MultiComponent::showAllOrFirst()
{
    // Visibility follows the index in the list, so a folded group shows entry 0 alone.
    for (size_t i = 0; i < components.size(); ++i)
        if (auto* c = components[i].getComponent())
            c->setVisible (i == 0 || expanded);
}

void MultiComponent::setComponents (const std::vector<juce::Component*>& list)
{
    // Drops the previous controls first, so calling this twice never listens to a control twice.
    release();

    for (auto* c : list)
    {
        if (c == nullptr)
            continue;
        components.emplace_back (c);
        // Added hidden; showAllOrFirst then makes the right ones visible.
        addChildComponent (c);
        c->addMouseListener (this, true);
    }
    showAllOrFirst();
    resized();
}

void MultiComponent::mouseEnter (const juce::MouseEvent&)
{
    if (expanded)
        return;

    expanded = true;
    // Brought to the front without taking focus, so the unfolded rows draw over neighbouring
    // components.
    toFront (false);
    showAllOrFirst();
    const auto n = (int) components.size();
    // Example: a 30 px group of three controls grows to 90 px; an empty group keeps its size.
    if (n >= 1)
        setSize (getWidth(), n * getHeight());
    resized();
    repaint();
}

void MultiComponent::mouseExit (const juce::MouseEvent&)
{
    // The group listens to its children, so moving from the group onto one of its controls also
    // reports an exit here; isMouseOver(true) keeps it unfolded in that case.
    if (! expanded || isMouseOver (true))
        return;

    expanded = false;
    showAllOrFirst();
    const auto n = (int) components.size();
    // Dividing by the same count undoes the growth, taking 90 px back to 30 px.
    if (n >= 1)
        setSize (getWidth(), getHeight() / n);
    resized();
    repaint();
}

void MultiComponent::resized()
{
    if (components.empty())
        return;

    const auto w = (float) getWidth(), h = (float) getHeight();
    if (! expanded)
    {
        if (auto* first = components.front().getComponent())
            first->setBounds (0, 0, juce::roundToInt (w), juce::roundToInt (h));
        return;
    }

    const auto n = (float) components.size();
    // Example: 90 px over three controls gives rows at 0, 30 and 60, each 30 px tall.
    const auto rowHeight = h / n;
    for (size_t k = 0; k < components.size(); ++k)
        if (auto* c = components[k].getComponent())
            c->setBounds (0, (int) ((float) k * h / n), (int) w, (int) rowHeight);
}

void MultiComponent::paint (juce::Graphics& g)
{
    const auto n = (int) components.size();
    if (! expanded || n < 2)
        return;

    const auto w = (float) getWidth(), h = (float) getHeight();
    // The frame's stroke is 1 % of the width and its corner radius 20 %. The frame is inset by
    // half a stroke so the stroke stays inside the bounds.
    const auto t = (float) (0.01 * w);
    const auto r = (float) (0.2 * w);
    const juce::Rectangle<float> frame (t / 2, t / 2, juce::jmax (0.0f, w - t), juce::jmax (0.0f, h - t));

    g.setColour (juce::Colour (0xD0000000));
    g.fillRoundedRectangle (frame, r);
    g.setColour (juce::Colour (0xFFDBDBDB));
    g.drawRoundedRectangle (frame, r, t);

    g.setColour (juce::Colour (0xFF202020));
    // One bar goes between each pair of rows, 80 % of the width starting at 10 % and two strokes
    // tall; at 100 px wide the bars run from x 10 to x 90.
    for (int k = 1; k < n; ++k)
        g.fillRoundedRectangle (0.1f * w, (float) k * h / (float) n + t / 2, 0.8f * w, 2 * t, r / 2);
}

void MultiComponent::setMarkInk (juce::Colour ink)
{
    markInk = ink;
    repaint();
}

bool MultiComponent::showsMark() const noexcept
{
    // A group of one control never unfolds, so it shows no mark.
    return ! expanded && components.size() >= 2 && ! markInk.isTransparent();
}

void MultiComponent::paintOverChildren (juce::Graphics& g)
{
    // Drawn over the children so the mark stays visible on top of the first control.
    if (showsMark())
        UnfoldMark::paint (g, (float) getWidth(), (float) getHeight(), markInk);
}
