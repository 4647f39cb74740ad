#pragma once

#include <juce_events/juce_events.h>
#include <juce_graphics/juce_graphics.h>

#include <atomic>
#include <cstddef>
#include <map>
#include <mutex>
#include <utility>

// The decoded artwork of every editor in the process, one copy of each
// picture however many plug-in instances show it. Nothing is decoded when
// the cache hands a picture out: its pixels are decoded the first time they
// are drawn (see DeferredImage), so a plug-in instance costs nothing here
// until its editor paints, and states or views never shown are never
// decoded. What no editor holds any more is let go after a short while.
class ArtworkCache : private juce::Timer, private juce::DeletedAtShutdown
{
public:
    // The process's cache, made on first use; on the message thread.
    static ArtworkCache& getInstance();

    // A bitmap resource (PNG) at its full size; an invalid image for a number
    // that is no bitmap.
    juce::Image bitmap (int resource);

    // A photograph resource (JPEG) decoded at the reduced size that suits a
    // display `displayWidth` pixels wide (see ReducedJpeg): the same image
    // for every width that asks for the same reduction.
    juce::Image photograph (int resource, int displayWidth);

    // A photograph's full size, from its header alone; {0, 0} for a number
    // that is no photograph.
    juce::Point<int> photographSize (int resource) const;

    // Bytes of decoded pixels held, pictures whose pixels have not been
    // needed yet are counted as nothing; and the number of decodes so far.
    size_t bytesHeld() const;
    int decodeCount() const noexcept { return decodes.load(); }

    // Lets go of every picture that nothing outside the cache holds.
    void releaseUnused();

    // How long a picture nothing holds stays in the cache.
    static constexpr int keepUnusedMs = 10000;

private:
    ArtworkCache() = default;
    ~ArtworkCache() override;
    void timerCallback() override;
    juce::Image remember (std::pair<int, int> key, juce::Image image);

    mutable std::mutex lock;
    // Keyed by resource number and reduction (0 for bitmaps).
    std::map<std::pair<int, int>, juce::Image> pictures;
    std::atomic<int> decodes { 0 };

    static ArtworkCache* instance;
};
