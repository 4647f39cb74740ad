/*
 * Narrows the inherited maximum width and height, for one checkBounds call only, to the room left
 * on the display that holds the editor, then restores the configured maxima. The configured limits
 * therefore never shrink between calls.
 */
#include "editor/ScreenBoundConstrainer.h"

ScreenBoundConstrainer::ScreenBoundConstrainer (juce::Component& editorComponent) : editor (editorComponent) {}

void ScreenBoundConstrainer::checkBounds (juce::Rectangle<int>& bounds, const juce::Rectangle<int>& previousBounds, const juce::Rectangle<int>& limits,
                                          bool isStretchingTop, bool isStretchingLeft, bool isStretchingBottom, bool isStretchingRight)
{
    const auto maxWidth = getMaximumWidth(), maxHeight = getMaximumHeight();

    if (editor.isShowing())
    {
        const auto onScreen = editor.getScreenBounds();
        if (const auto* display = juce::Desktop::getInstance().getDisplays().getDisplayForRect (onScreen))
        {
            // The room from the editor's top left to the display's bottom
            // right, but never less than the smallest size.
            const auto room = display->userArea.getBottomRight() - onScreen.getPosition();
            // jlimit keeps the room within minimum and configured maximum: with a minimum of 400,
            // a maximum of 1200 and 900 pixels of room, the limit is 900; with 300 of room it
            // stays 400.
            setMaximumWidth (juce::jlimit (getMinimumWidth(), maxWidth, room.x));
            setMaximumHeight (juce::jlimit (getMinimumHeight(), maxHeight, room.y));
        }
    }

    juce::ComponentBoundsConstrainer::checkBounds (bounds, previousBounds, limits, isStretchingTop, isStretchingLeft, isStretchingBottom, isStretchingRight);
    setMaximumWidth (maxWidth);
    setMaximumHeight (maxHeight);
}
