/*
 * Keeps one process-wide map from a resource number and reduction to an image, so every editor
 * shares one copy of each picture. bitmap and photograph look the key up under the mutex; on a
 * miss they build a DeferredImage whose decoding lambda runs only when the pixels are first
 * needed, and remember stores it and starts the timer. Each timer tick calls releaseUnused, which
 * drops the entries that nothing outside the map holds and stops the timer once the map is empty.
 */
#include "editor/ArtworkCache.h"

#include "editor/ArtworkResources.h"
#include "editor/DeferredImage.h"
#include "editor/ReducedJpeg.h"

ArtworkCache* ArtworkCache::instance = nullptr;

ArtworkCache& ArtworkCache::getInstance()
{
    // Made lazily without locking, which relies on callers staying on the message thread. The
    // destructor clears the pointer, so a call after shutdown builds a new cache.
    if (instance == nullptr)
        instance = new ArtworkCache();
    return *instance;
}

ArtworkCache::~ArtworkCache()
{
    // The timer must not fire on a half-destroyed cache.
    stopTimer();
    if (instance == this)
        instance = nullptr;
}

namespace
{
// A PNG file's width and height, from its header chunk (which the format
// puts first, at a fixed place).
juce::Point<int> pngSize (const ArtworkResources::Resource& r)
{
    // A PNG starts with an 8-byte signature, then the header chunk's 4-byte length and 4-byte
    // type, so width and height are the big-endian words at offsets 16 and 20. Data shorter than
    // 24 bytes gives {0, 0}.
    if (r.size < 24)
        return {};
    const auto* bytes = reinterpret_cast<const juce::uint8*> (r.data);
    return { (int) juce::ByteOrder::bigEndianInt (bytes + 16), (int) juce::ByteOrder::bigEndianInt (bytes + 20) };
}
} // namespace

juce::Image ArtworkCache::remember (std::pair<int, int> key, juce::Image image)
{
    // An invalid image is passed back without being stored. The timer is started only when idle,
    // so a new picture does not push back a release that is already counting down.
    if (image.isValid())
    {
        pictures[key] = image;
        if (! isTimerRunning())
            startTimer (keepUnusedMs);
    }
    return image;
}

juce::Image ArtworkCache::bitmap (int resource)
{
    // The lock covers both the lookup and the insert, so two callers asking at once cannot create
    // two copies. The decode itself runs later, outside this lock.
    const std::lock_guard<std::mutex> guard (lock);
    const std::pair<int, int> key { resource, 0 };
    if (const auto found = pictures.find (key); found != pictures.end())
        return found->second;

    const auto* r = ArtworkResources::find (resource);
    // A missing or non-PNG resource yields an invalid image and is never cached.
    if (r == nullptr || r->format != ArtworkResources::Format::png)
        return {};

    const auto size = pngSize (*r);
    // Bitmaps are drawn with their transparency; one without any comes out
    // of the decoder as RGB and is fitted to ARGB.
    return remember (key, DeferredImage::create (juce::Image::ARGB, size.x, size.y, [this, r] {
                         ++decodes;
                         return juce::ImageFileFormat::loadFrom (r->data, (size_t) r->size);
                     }));
}

juce::Image ArtworkCache::photograph (int resource, int displayWidth)
{
    const auto* r = ArtworkResources::find (resource);
    if (r == nullptr || r->format != ArtworkResources::Format::jpeg)
        return {};

    const auto full = ReducedJpeg::fullSize (r->data, (size_t) r->size);
    // The reduction is worked out before locking, so every display width that maps to the same
    // reduction shares one key and one image.
    const auto reduction = ReducedJpeg::reductionFor (full.x, displayWidth);

    const std::lock_guard<std::mutex> guard (lock);
    const std::pair<int, int> key { resource, reduction };
    if (const auto found = pictures.find (key); found != pictures.end())
        return found->second;

    // The decoder rounds a reduced size up.
    const auto width = (full.x + reduction - 1) / reduction;
    // For example, a height of 1001 with a reduction of 4 gives (1001 + 3) / 4 = 251.
    const auto height = (full.y + reduction - 1) / reduction;
    return remember (key, DeferredImage::create (juce::Image::RGB, width, height, [this, r, reduction] {
                         ++decodes;
                         return ReducedJpeg::decode (r->data, (size_t) r->size, reduction);
                     }));
}

juce::Point<int> ArtworkCache::photographSize (int resource) const
{
    const auto* r = ArtworkResources::find (resource);
    if (r == nullptr || r->format != ArtworkResources::Format::jpeg)
        return {};
    return ReducedJpeg::fullSize (r->data, (size_t) r->size);
}

size_t ArtworkCache::bytesHeld() const
{
    const std::lock_guard<std::mutex> guard (lock);
    size_t bytes = 0;
    for (const auto& [key, picture] : pictures)
        bytes += DeferredImage::pixelBytes (picture);
    return bytes;
}

void ArtworkCache::releaseUnused()
{
    const std::lock_guard<std::mutex> guard (lock);
    for (auto it = pictures.begin(); it != pictures.end();)
        it = it->second.getReferenceCount() <= 1 ? pictures.erase (it) : std::next (it);
    // remember starts the timer again when the next picture arrives.
    if (pictures.empty())
        stopTimer();
}

// Every keeping time, whatever nothing holds goes: an editor closed and
// opened again soon finds its artwork still decoded.
void ArtworkCache::timerCallback() { releaseUnused(); }
