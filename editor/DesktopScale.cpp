/*
 * Reads the font resolution from the X resources and turns it into a global scale factor, which
 * the standalone application applies once.
 */
#include "editor/DesktopScale.h"

#include <X11/Xlib.h>

namespace DesktopScale
{

float fromResources (const juce::String& resources)
{
    // The first Xft.dpi line decides and later ones are ignored. For example, "Xft.dpi: 144" gives
    // 1.5.
    for (const auto& line : juce::StringArray::fromLines (resources))
    {
        const auto name = line.upToFirstOccurrenceOf (":", false, false).trim();
        if (name != "Xft.dpi")
            continue;
        const auto value = line.fromFirstOccurrenceOf (":", false, false).trim();
        // Signs, exponents and other characters count as unreadable, so getFloatValue only sees
        // digits and dots.
        if (value.isEmpty() || ! value.containsOnly ("0123456789."))
            return 1.0f;
        const auto dpi = value.getFloatValue();
        // A value of 192 gives 2.0; a value of 600 falls outside the range and gives 1.
        return dpi >= 48.0f && dpi <= 576.0f ? dpi / 96.0f : 1.0f;
    }
    return 1.0f;
}

float ofXDesktop()
{
    auto* display = XOpenDisplay (nullptr);
    if (display == nullptr)
        return 1.0f;
    const auto* resources = XResourceManagerString (display);
    const auto scale = resources != nullptr ? fromResources (juce::String::fromUTF8 (resources)) : 1.0f;
    XCloseDisplay (display);
    return scale;
}

void applyInStandalone (juce::AudioProcessor::WrapperType wrapper)
{
    // The flag is process-wide, so editors opened later in the same process skip the display
    // query.
    static bool applied = false;
    if (wrapper != juce::AudioProcessor::wrapperType_Standalone || applied)
        return;
    applied = true;
    const auto scale = ofXDesktop();
    if (scale != 1.0f)
        juce::Desktop::getInstance().setGlobalScaleFactor (scale);
}

}  // namespace DesktopScale
