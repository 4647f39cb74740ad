#include "editor/lookandfeel/RackDrawables.h"

#include "editor/ArtworkCache.h"
#include "editor/ArtworkResources.h"

#include <array>
#include <map>
#include <vector>

namespace
{

using Entry = RackDrawables::Entry;
constexpr auto D = RackDrawables::drawables;
constexpr auto I = RackDrawables::images;

// How styles of fewer than three resources share them between states.
constexpr Entry three (int style, RackDrawables::Type type, int normal, int hover, int pressed)
{
    return { style, type, normal, hover, pressed };
}
constexpr Entry one (int style, RackDrawables::Type type, int resource)
{
    return { style, type, resource, resource, resource };
}
// Two bitmaps: the second is the look under the mouse and when pressed.
constexpr Entry imagePair (int style, int normal, int hoverAndPressed)
{
    return { style, I, normal, hoverAndPressed, hoverAndPressed };
}
// Selected note buttons of the subdivision menu: the plain drawing under the
// mouse too, the second drawing when pressed.
constexpr Entry menuPair (int style, int normalAndHover, int pressed)
{
    return { style, D, normalAndHover, normalAndHover, pressed };
}
// Slide-switch drawings: the second one under the mouse and when pressed.
constexpr Entry slidePair (int style, int normal, int hoverAndPressed)
{
    return { style, D, normal, hoverAndPressed, hoverAndPressed };
}

// The three-resource and two-resource note buttons of subdivision code n.
struct NoteArtwork
{
    int plain, hover, pressed, selected;
};
constexpr std::array<NoteArtwork, 15> noteArtwork { {
    { 216, 218, 215, 217 }, { 208, 210, 207, 209 }, { 220, 222, 219, 221 }, { 212, 214, 211, 213 },
    { 244, 246, 243, 245 }, { 196, 198, 195, 197 }, { 188, 190, 187, 189 }, { 200, 202, 199, 201 },
    { 192, 194, 191, 193 }, { 204, 206, 203, 205 }, { 232, 234, 231, 233 }, { 224, 226, 223, 225 },
    { 236, 238, 235, 237 }, { 228, 230, 227, 229 }, { 240, 242, 239, 241 },
} };

// Foot switches in further colours: pressed, normal, hover files in a row.
constexpr Entry footSwitch (int style, int firstResource)
{
    return three (style, I, firstResource + 1, firstResource + 2, firstResource);
}
// Further LED colours (pressed, normal, hover files in a row): unlit with the
// colour's hover and pressed looks, or lit.
constexpr int unlitLed = 135;
constexpr Entry ledOff (int style, int firstResource)
{
    return three (style, I, unlitLed, firstResource + 2, firstResource);
}
constexpr Entry ledOn (int style, int firstResource)
{
    return three (style, I, firstResource + 1, firstResource + 2, firstResource);
}

std::map<int, Entry> buildCatalogue()
{
    std::vector<Entry> entries {
        three (0, D, 98, 99, 97),
        three (1, D, 55, 57, 54), three (2, D, 59, 61, 58), three (3, D, 51, 53, 50), three (4, D, 47, 49, 46),
        three (5, I, 37, 39, 38),
        footSwitch (6, 19), footSwitch (7, 22), footSwitch (8, 25),
        footSwitch (9, 28), footSwitch (10, 31), footSwitch (11, 34),
        three (12, I, 41, 42, 40), three (13, I, 44, 45, 43),
        three (14, D, 88, 91, 89), three (15, D, 90, 91, 89),
        ledOff (20, 126), ledOff (21, 129), ledOff (22, 132),
        one (23, I, unlitLed),
        ledOn (24, 126), ledOn (25, 129), ledOn (26, 132),
        three (27, I, unlitLed, 138, 136), three (28, I, unlitLed, 141, 139),
        three (29, I, 137, 138, 136), three (30, I, 140, 141, 139),
        slidePair (31, 92, 95), slidePair (32, 93, 96),
        one (33, D, 63), one (34, D, 66), one (35, D, 69),
        three (36, D, 83, 84, 82), three (37, D, 86, 87, 85),
        three (39, I, 153, 154, 152), three (40, I, 155, 156, 152),
        imagePair (71, 175, 176), imagePair (72, 177, 178), imagePair (73, 179, 180),
        slidePair (74, 162, 163), slidePair (75, 164, 165), slidePair (76, 167, 168),
        one (77, I, 94),
    };

    for (int n = 0; n < (int) noteArtwork.size(); ++n)
    {
        const auto& note = noteArtwork[(size_t) n];
        entries.push_back (three (RackDrawables::subdivisionPlain (n), D, note.plain, note.hover, note.pressed));
        entries.push_back (menuPair (RackDrawables::subdivisionSelected (n), note.selected, note.pressed));
    }

    std::map<int, Entry> catalogue;
    for (const auto& e : entries)
        catalogue[e.style] = e;
    return catalogue;
}

// Decodes each resource of the entry once, so states that share a resource
// share the decoded artwork too.
template <typename Artwork, typename Load>
std::array<Artwork, 3> decodeStates (const Entry& e, Load load)
{
    std::map<int, Artwork> decoded;
    std::array<Artwork, 3> states;
    const int resources[] = { e.normal, e.hover, e.pressed };
    for (size_t i = 0; i < 3; ++i)
    {
        auto found = decoded.find (resources[i]);
        if (found == decoded.end())
            found = decoded.emplace (resources[i], load (resources[i])).first;
        states[i] = found->second;
    }
    return states;
}

}  // namespace

const RackDrawables::Entry* RackDrawables::findEntry (Style style)
{
    static const auto catalogue = buildCatalogue();
    const auto found = catalogue.find ((int) style);
    return found != catalogue.end() ? &found->second : nullptr;
}

RackDrawables::RackDrawables (Style style, Type type)
{
    if (type == drawables)
        drawableSet = createDrawables (style);
    else if (type == images)
        imageSet = createImages (style);
}

DrawableSet RackDrawables::createDrawables (Style style)
{
    const auto* e = findEntry (style);
    if (e == nullptr || e->type != drawables)
        return {};

    const auto states = decodeStates<std::shared_ptr<const juce::Drawable>> (*e, [] (int number) {
        return std::shared_ptr<const juce::Drawable> (ArtworkResources::loadDrawable (number));
    });
    return { states[0], states[1], states[2] };
}

ImageSet RackDrawables::createImages (Style style)
{
    const auto* e = findEntry (style);
    if (e == nullptr || e->type != images)
        return {};

    const auto states = decodeStates<juce::Image> (*e, [] (int number) { return ArtworkCache::getInstance().bitmap (number); });
    return { states[0], states[1], states[2] };
}
