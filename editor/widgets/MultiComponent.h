#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <vector>

// A group of controls that shows its first control at rest and unfolds
// downwards to show them all, one below the other, while the mouse is over
// it: the group grows to n times its height, brings itself to the front and
// draws a dark rounded frame with bars between the controls. Folded, a group
// that unfolds shows a small mark in its ink colour (UnfoldMark). The group
// does not own the controls it shows. A group of one control never unfolds.
class MultiComponent : public juce::Component
{
public:
    MultiComponent() = default;
    explicit MultiComponent (const std::vector<juce::Component*>& components);
    ~MultiComponent() override;

    // Replaces the grouped controls (nullptr entries are skipped); the group
    // listens to the mouse over each of them and their children.
    void setComponents (const std::vector<juce::Component*>& components);
    // The grouped controls still alive, in order.
    std::vector<juce::Component*> getComponents() const;

    bool isExpanded() const noexcept { return expanded; }

    // 0 unfolds downwards, the only direction the editor uses.
    void setDirection (int newDirection) noexcept { direction = newDirection; }
    int getDirection() const noexcept { return direction; }

    // The colour of the mark that shows the group unfolds; transparent (the
    // default) shows none.
    void setMarkInk (juce::Colour ink);
    bool showsMark() const noexcept;

    void mouseEnter (const juce::MouseEvent&) override;
    void mouseExit (const juce::MouseEvent&) override;
    void resized() override;
    void paint (juce::Graphics&) override;
    void paintOverChildren (juce::Graphics&) override;

private:
    void release();
    void showAllOrFirst();

    // Weak references: a grouped control may be destroyed before the group.
    std::vector<juce::Component::SafePointer<juce::Component>> components;
    bool expanded = false;
    int direction = 0;
    juce::Colour markInk { juce::Colours::transparentBlack };

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (MultiComponent)
};
