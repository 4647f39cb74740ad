// The artwork cache: photographs decoded at a reduced size that looks the
// same once rescaled to the window, pictures decoded only when drawn, one
// decoded copy shared by every editor of the process, nothing decoded when
// a plug-in instance is made.

#include "EditorTestSupport.h"

#include "editor/ArtworkCache.h"
#include "editor/ArtworkResources.h"
#include "editor/DeferredImage.h"
#include "editor/ReducedJpeg.h"
#include "editor/ResizedImage.h"

#include <gtest/gtest.h>

#include <cmath>
#include <map>

namespace
{

// Result of comparing two images pixel by pixel. meanRgb[0] holds the first image's mean red,
// green and blue, and meanRgb[1] the second's.
struct Difference
{
    double psnr = 0.0;   // dB, over the three colour channels
    int largest = 0;     // the largest difference of one channel
    double meanRgb[2][3] {};
};

// Reads b at a's coordinates, so both images are walked over a's width and height. Squared channel
// errors feed the PSNR, and each channel's values are summed and later divided into means.
Difference compare (const juce::Image& a, const juce::Image& b)
{
    Difference d;
    double squares = 0.0;
    const int w = a.getWidth(), h = a.getHeight();
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
        {
            const auto p = a.getPixelAt (x, y), q = b.getPixelAt (x, y);
            const int pa[] { p.getRed(), p.getGreen(), p.getBlue() }, qa[] { q.getRed(), q.getGreen(), q.getBlue() };
            for (int c = 0; c < 3; ++c)
            {
                const auto e = pa[c] - qa[c];
                squares += e * e;
                d.largest = std::max (d.largest, std::abs (e));
                d.meanRgb[0][c] += pa[c];
                d.meanRgb[1][c] += qa[c];
            }
        }
    const auto n = (double) w * h;
    for (auto& image : d.meanRgb)
        for (auto& channel : image)
            channel /= n;
    // Mean squared error over every channel of every pixel. For example, a steady error of 1 per
    // channel gives 10 × log10(65025) ≈ 48.1 dB.
    const auto mse = squares / (n * 3.0);
    // Identical images have no error, so they get 99 dB in place of an infinite ratio.
    d.psnr = mse > 0.0 ? 10.0 * std::log10 (255.0 * 255.0 / mse) : 99.0;
    return d;
}

// Looks up an embedded artwork resource by number and records a test failure when it is absent.
const ArtworkResources::Resource& resource (int number)
{
    const auto* r = ArtworkResources::find (number);
    EXPECT_NE (r, nullptr);
    return *r;
}

} // namespace

TEST (ReducedJpeg, ReductionLeavesTwiceTheDisplayWidth)
{
    struct Case
    {
        int fullWidth, displayWidth, reduction;
    };
    // In every case the reduction is 1 or 2, even at 100 pixels, where more would fit. 960 is the
    // widest display that the halved 1920 still doubles, while 961 needs the full width. A zero or
    // negative width decodes in full. For 101 shown at 25, halving gives 50, which is twice 25.
    const Case cases[] {
        { 3840, 800, 2 }, { 3840, 960, 2 }, { 3840, 961, 1 }, { 3840, 1600, 1 }, { 3840, 480, 2 },
        { 3840, 100, 2 }, { 3840, 0, 1 },   { 3840, -5, 1 },  { 100, 30, 1 },    { 101, 25, 2 },
    };
    for (const auto& c : cases)
        EXPECT_EQ (ReducedJpeg::reductionFor (c.fullWidth, c.displayWidth), c.reduction) << c.fullWidth << " shown at " << c.displayWidth;
}

TEST (ReducedJpeg, DecodesEachReductionAtItsSizeAndRefusesBadInput)
{
    const auto& pedal = resource (14);
    // The header alone gives photograph 14's full size without decoding its pixels.
    EXPECT_EQ (ReducedJpeg::fullSize (pedal.data, (size_t) pedal.size), juce::Point<int> (3840, 3208));

    // Resource 17 at each power-of-two reduction. Odd heights round up: 858 / 8 = 107.25 gives
    // 108, and 858 / 4 = 214.5 gives 215.
    for (const auto& [reduction, width, height] : { std::tuple { 1, 3840, 858 }, { 2, 1920, 429 }, { 4, 960, 215 }, { 8, 480, 108 } })
    {
        const auto image = ReducedJpeg::decode (resource (17).data, (size_t) resource (17).size, reduction);
        EXPECT_EQ (image.getWidth(), width);
        EXPECT_EQ (image.getHeight(), height);
        EXPECT_EQ (image.getFormat(), juce::Image::RGB);
    }

    const char junk[] = "not a picture at all, not even close";
    EXPECT_FALSE (ReducedJpeg::decode (junk, sizeof (junk), 1).isValid());
    EXPECT_EQ (ReducedJpeg::fullSize (junk, sizeof (junk)), juce::Point<int>());
    // A reduction of 3 is not a power of two and is refused.
    EXPECT_FALSE (ReducedJpeg::decode (pedal.data, (size_t) pedal.size, 3).isValid());
    EXPECT_FALSE (ReducedJpeg::decode (nullptr, 0, 1).isValid());
    // A file cut short decodes what it has, or nothing; it never stops the program.
    const auto half = ReducedJpeg::decode (pedal.data, (size_t) pedal.size / 2, 8);
    // Whatever comes out of half the file still has the full photograph's width at an eighth, 3840
    // / 8 = 480.
    if (half.isValid())
    {
        EXPECT_EQ (half.getWidth(), 480);
    }
}

// The background in the window, from a reduced decode, next to the same
// window from the full photograph: no visible difference.
TEST (ReducedJpeg, RescaledToTheWindowLooksLikeTheFullPhotograph)
{
    struct Case
    {
        int resource, width, height;
    };
    // Full decodes of both photographs, loaded once and reused by every case.
    const std::map<int, juce::Image> photographs { { 14, ArtworkResources::loadImage (14) }, { 17, ArtworkResources::loadImage (17) } };
    for (const auto& c : { Case { 14, 800, 668 }, Case { 14, 400, 334 }, Case { 14, 900, 752 }, Case { 17, 800, 178 }, Case { 17, 300, 67 }, Case { 14, 200, 167 } })
    {
        const auto& r = resource (c.resource);
        const auto reduction = ReducedJpeg::reductionFor (3840, c.width);
        // Each display width here must call for a halved decode. Otherwise both sides would come
        // from the same full decode and the check would prove nothing.
        ASSERT_GT (reduction, 1);
        // The keys differ by resource, width and source, so the full and reduced rescales never
        // share a cached result.
        const auto full = getResizedImage (resizedImageKey ("TestFull" + juce::String (c.resource) + "_" + juce::String (c.width)),
                                           photographs.at (c.resource), c.width, c.height);
        const auto reduced = getResizedImage (resizedImageKey ("TestReduced" + juce::String (c.resource) + "_" + juce::String (c.width)),
                                              ReducedJpeg::decode (r.data, (size_t) r.size, reduction), c.width, c.height);
        const auto d = compare (full, reduced);
        // Limits for "no visible difference": PSNR above 50 dB, no channel off by more than 12
        // levels, and channel means within half a level.
        EXPECT_GT (d.psnr, 50.0) << c.resource << " at " << c.width;
        EXPECT_LE (d.largest, 12) << c.resource << " at " << c.width;
        for (int ch = 0; ch < 3; ++ch)
            EXPECT_NEAR (d.meanRgb[0][ch], d.meanRgb[1][ch], 0.5);
    }
}

TEST (DeferredImage, KnowsItsSizeAtOnceAndDecodesOnceWhenFirstDrawn)
{
    int decodes = 0;
    auto image = DeferredImage::create (juce::Image::ARGB, 40, 30, [&decodes] {
        ++decodes;
        juce::Image pixels (juce::Image::ARGB, 40, 30, true);
        pixels.clear (pixels.getBounds(), juce::Colours::red);
        return pixels;
    });

    EXPECT_EQ (image.getWidth(), 40);
    EXPECT_EQ (image.getHeight(), 30);
    EXPECT_EQ (image.getFormat(), juce::Image::ARGB);
    // The copy shares the same deferred pixels, so drawing both the copy and the original must
    // still decode only once.
    auto copy = image;
    EXPECT_FALSE (DeferredImage::isDecoded (copy));
    // Until drawn, the image holds no pixel memory at all.
    EXPECT_EQ (DeferredImage::pixelBytes (image), 0u);
    EXPECT_EQ (decodes, 0);

    juce::Image canvas (juce::Image::ARGB, 40, 30, true);
    {
        juce::Graphics g (canvas);
        g.drawImageAt (copy, 0, 0);
        g.drawImageAt (image, 0, 0);
    }
    EXPECT_EQ (decodes, 1);
    EXPECT_TRUE (DeferredImage::isDecoded (image));
    EXPECT_EQ (canvas.getPixelAt (20, 15), juce::Colours::red);
    EXPECT_EQ (image.getPixelAt (39, 29), juce::Colours::red);
    // Once decoded, ARGB holds 4 bytes per pixel: 40 × 30 × 4 = 4800.
    EXPECT_EQ (DeferredImage::pixelBytes (image), 40u * 30u * 4u);
}

TEST (DeferredImage, KeepsItsPromiseWhateverTheDecoderGives)
{
    struct Case
    {
        const char* what;
        std::function<juce::Image()> decode;
    };
    // The decoder may return nothing, the wrong size or the wrong format, or be missing
    // altogether. The image must still report the 16 × 8 ARGB it was created with, both through
    // BitmapData and through a copy.
    const Case cases[] {
        { "nothing", [] { return juce::Image(); } },
        { "another size", [] { return juce::Image (juce::Image::ARGB, 7, 5, true); } },
        { "another format", [] { return juce::Image (juce::Image::RGB, 16, 8, true); } },
        { "no decoder", nullptr },
    };
    for (const auto& c : cases)
    {
        auto image = DeferredImage::create (juce::Image::ARGB, 16, 8, c.decode);
        const juce::Image::BitmapData pixels (image, juce::Image::BitmapData::readOnly);
        EXPECT_EQ (pixels.width, 16) << c.what;
        EXPECT_EQ (pixels.height, 8) << c.what;
        EXPECT_EQ (pixels.pixelFormat, juce::Image::ARGB) << c.what;
        EXPECT_EQ (image.createCopy().getWidth(), 16) << c.what;
    }
    // A zero width gives no image at all, even before any decoder is asked.
    EXPECT_FALSE (DeferredImage::create (juce::Image::ARGB, 0, 8, nullptr).isValid());
}

TEST (ArtworkCache, HandsOutOnePictureForEachResourceAndReduction)
{
    auto& cache = ArtworkCache::getInstance();
    const auto decodesBefore = cache.decodeCount();

    // Bitmap 124 is handed out as the same image each time it is asked for.
    const auto knob = cache.bitmap (124);
    EXPECT_EQ (knob.getWidth(), 725);
    EXPECT_EQ (knob.getFormat(), juce::Image::ARGB);
    EXPECT_TRUE (cache.bitmap (124) == knob);

    // Shown at 800 or 960, photograph 14 comes from the halved decode, 1920 × 3208 / 2 = 1604. At
    // 1600 it is the separate full 3840-wide image.
    const auto at800 = cache.photograph (14, 800);
    EXPECT_EQ (at800.getWidth(), 1920);
    EXPECT_EQ (at800.getHeight(), 1604);
    EXPECT_TRUE (cache.photograph (14, 960) == at800);
    const auto at1600 = cache.photograph (14, 1600);
    EXPECT_EQ (at1600.getWidth(), 3840);
    EXPECT_FALSE (at1600 == at800);
    EXPECT_EQ (cache.photographSize (17), juce::Point<int> (3840, 858));

    // Each number answers only through the accessor of its kind: 14 is a photograph, so bitmap(14)
    // is invalid, and 124 is a bitmap, so photograph(124) is invalid. 144 and 9999 give no bitmap
    // either.
    EXPECT_FALSE (cache.bitmap (14).isValid());
    EXPECT_FALSE (cache.bitmap (144).isValid());
    EXPECT_FALSE (cache.photograph (124, 800).isValid());
    EXPECT_FALSE (cache.bitmap (9999).isValid());
    EXPECT_EQ (cache.photographSize (124), juce::Point<int>());

    // Handing out and measuring decode nothing.
    EXPECT_EQ (cache.decodeCount(), decodesBefore);
}

TEST (ArtworkCache, MakingPluginInstancesDecodesNothing)
{
    auto& cache = ArtworkCache::getInstance();
    const auto decodes = cache.decodeCount();
    const auto bytes = cache.bytesHeld();
    {
        // Three processors, one restoring another's saved state. None of this may touch the
        // artwork.
        NebulonAudioProcessor first, second, third;
        juce::MemoryBlock state;
        second.getStateInformation (state);
        third.setStateInformation (state.getData(), (int) state.getSize());
    }
    EXPECT_EQ (cache.decodeCount(), decodes);
    EXPECT_EQ (cache.bytesHeld(), bytes);
}

namespace
{
// Painting an editor and its children into a fresh transparent canvas of its size is what makes
// its deferred pictures decode.
juce::Image paintWhole (juce::Component& editor)
{
    juce::Image canvas (juce::Image::ARGB, editor.getWidth(), editor.getHeight(), true);
    juce::Graphics g (canvas);
    editor.paintEntireComponent (g, true);
    return canvas;
}
} // namespace

// Every editor of the process draws from the same decoded pictures; what a
// view does not show is not decoded; closed editors let them go.
TEST (ArtworkCache, EditorsShareOneDecodeOfWhatTheyShowAndLetGoWhenClosed)
{
    auto& cache = ArtworkCache::getInstance();
    // Dropping what earlier tests left unused makes the counts start from this test's own
    // pictures.
    cache.releaseUnused();

    auto first = std::make_unique<OpenEditor>();
    first->setTheme (ViewTheme::Pedal);
    paintWhole (*first->editor);
    const auto decodesAfterFirst = cache.decodeCount();
    const auto bytesAfterFirst = cache.bytesHeld();
    EXPECT_GT (bytesAfterFirst, 0u);
    // The background at 800 pixels comes from the half-size decode.
    EXPECT_TRUE (DeferredImage::isDecoded (cache.photograph (14, 800)));
    // Only the 800-pixel background is drawn, so the full-width photograph stays undecoded.
    EXPECT_FALSE (DeferredImage::isDecoded (cache.photograph (14, 1600)));

    // Artwork of the other view and of states not shown stays undecoded:
    // the Rack view's bypass button and sync switch, the foot switch under
    // the mouse and pressed.
    for (const int hidden : { 153, 155, 175, 177, 39, 38, 42 })
        EXPECT_FALSE (DeferredImage::isDecoded (cache.bitmap (hidden))) << hidden;
    // Artwork the Pedal view draws is decoded by that one paint.
    for (const int shown : { 37, 122, 123, 124, 125 })
        EXPECT_TRUE (DeferredImage::isDecoded (cache.bitmap (shown))) << shown;

    // The second editor paints without raising either count, so it draws from the pictures the
    // first one decoded.
    auto second = std::make_unique<OpenEditor>();
    paintWhole (*second->editor);
    EXPECT_EQ (cache.decodeCount(), decodesAfterFirst);
    EXPECT_EQ (cache.bytesHeld(), bytesAfterFirst);

    // Closed and reopened soon: nothing decoded again.
    first->editor.reset();
    // Destroying the editor, opening it again and painting must also decode nothing more.
    first->open();
    paintWhole (*first->editor);
    EXPECT_EQ (cache.decodeCount(), decodesAfterFirst);

    first.reset();
    second.reset();
    cache.releaseUnused();
    // With both editors gone, releasing unused pictures must drop below a quarter of what the
    // first editor held. The halved background then reads as undecoded again.
    EXPECT_LT (cache.bytesHeld(), bytesAfterFirst / 4);
    EXPECT_FALSE (DeferredImage::isDecoded (cache.photograph (14, 800)));
}
