#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

// The desktop's scale as the X desktop settings give it: the font
// resolution "Xft.dpi" of the X resources (what desktop settings write
// there, and what `xrdb` sets), over the usual 96. The framework reads the
// desktop's scale from other places, so the standalone application applies
// this one itself; hosts give their plug-ins' windows a scale of their own.
namespace DesktopScale
{

// Xft.dpi / 96 from the text of the X resources; 1 when it is missing,
// unreadable or outside 48..576 dpi.
float fromResources (const juce::String& resources);

// The same from the resources of the X display the process uses; 1 when
// there is none.
float ofXDesktop();

// In the standalone application, scales every window of the process by
// ofXDesktop() (once; later calls do nothing). Elsewhere nothing.
void applyInStandalone (juce::AudioProcessor::WrapperType wrapper);

}  // namespace DesktopScale
