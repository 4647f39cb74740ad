#pragma once

#include "editor/ViewTheme.h"

// What the processor needs of an open editor when a restored state resizes
// it, and the sizes each view allows.
class EditorSizing
{
public:
    virtual ~EditorSizing() = default;
    // Width stored for the editor's current view in the current state.
    virtual int getEditorWidth() const = 0;
    virtual ViewTheme getViewTheme() const = 0;

    // A view's window: its default size (the width 800 with the aspect ratio
    // of its background) and the limits of a resize, from half the default
    // width to three times it, the heights following the aspect ratio
    // (rounded up at the top, so the largest width is reached).
    struct Sizes
    {
        int defaultWidth, defaultHeight;
        int minWidth, minHeight, maxWidth, maxHeight;
    };

    static constexpr Sizes sizesOf (ViewTheme view) noexcept
    {
        return view == ViewTheme::Pedal ? Sizes { 800, 668, 400, 334, 2400, 2005 } : Sizes { 800, 178, 400, 89, 2400, 537 };
    }

    // Window sizes come from a saved state that may be damaged. A dimension
    // that is not positive takes the view's default; any other is kept
    // within the view's limits, so a bad state never asks for an empty or a
    // gigantic window (and the artwork rescaled to it), and every size a
    // resize allows comes back as it was.
    static int usableWidth (ViewTheme view, int pixels) noexcept
    {
        const auto sizes = sizesOf (view);
        return usable (pixels, sizes.defaultWidth, sizes.minWidth, sizes.maxWidth);
    }

    static int usableHeight (ViewTheme view, int pixels) noexcept
    {
        const auto sizes = sizesOf (view);
        return usable (pixels, sizes.defaultHeight, sizes.minHeight, sizes.maxHeight);
    }

    // The height of a window `width` wide at the view's aspect ratio: the
    // stored height where it belongs to this width (a resize rounds it
    // either way), so a window reopens exactly as it was left.
    static int heightFor (int width, float ratio, int storedHeight) noexcept
    {
        const auto exact = (float) width / ratio;
        const auto off = (float) storedHeight - exact;
        return off >= -1.0f && off <= 1.0f ? storedHeight : (int) exact;
    }

private:
    static int usable (int pixels, int fallback, int minimum, int maximum) noexcept
    {
        if (pixels <= 0)
            return fallback;
        return pixels < minimum ? minimum : (pixels > maximum ? maximum : pixels);
    }
};
