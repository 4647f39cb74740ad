#pragma once

#include "editor/lookandfeel/DrawableSet.h"
#include "editor/lookandfeel/ImageSet.h"

// The catalogue of ready-made switch and light artwork. A style names one
// set of three states (normal, hover, pressed), either vector drawables or
// bitmaps, decoded from the embedded resources. Styles made of fewer than
// three resources share them between states; a style the catalogue does not
// know gives empty artwork.
class RackDrawables
{
public:
    enum Style : int
    {
        subdivisionClose = 0,
        nimbusMode1 = 1,
        nimbusMode2 = 2,
        nimbusMode3 = 3,
        nimbusMode4 = 4,
        footSwitchUp = 5,
        footSwitchBlackUp = 6,
        footSwitchBlackDown = 7,
        footSwitchGoldUp = 8,
        footSwitchGoldDown = 9,
        footSwitchGreen = 10,
        footSwitchBlue = 11,
        tapFootSwitchDown = 12,
        bypassFootSwitchDown = 13,
        settingsIconGrey = 14,
        settingsIconLight = 15,
        ledGreenOff = 20,
        ledAmberOff = 21,
        ledBlueOff = 22,
        ledUnlit = 23,
        ledGreenOn = 24,
        ledAmberOn = 25,
        ledBlueOn = 26,
        modelLedOff = 27,
        statusLedOff = 28,
        modelLedOn = 29,
        statusLedOn = 30,
        chevronLeft = 31,
        chevronRight = 32,
        pill3 = 33,
        pill2 = 34,
        pill1 = 35,
        trailsOff = 36,
        trailsOn = 37,
        rackBypassOff = 39,
        rackBypassOn = 40,
        subdivisionFirst = 41,  // 41 + 2n plain and 42 + 2n selected look of subdivision code n
        rackSyncFirst = 71,
        rackSyncMiddle = 72,
        rackSyncLast = 73,
        pedalSyncFirst = 74,
        pedalSyncMiddle = 75,
        pedalSyncLast = 76,
        presetSwitch = 77
    };

    enum Type : int
    {
        drawables = 0,
        images = 1
    };

    // The two looks of the note button of subdivision code n (0..14).
    static Style subdivisionPlain (int n) noexcept { return Style (subdivisionFirst + 2 * n); }
    static Style subdivisionSelected (int n) noexcept { return Style (subdivisionFirst + 2 * n + 1); }

    // Type `drawables` fills the drawable half, `images` the image half; the
    // other half stays empty.
    RackDrawables (Style style, Type type);

    static DrawableSet createDrawables (Style style);
    static ImageSet createImages (Style style);

    const DrawableSet& getDrawables() const noexcept { return drawableSet; }
    const ImageSet& getImages() const noexcept { return imageSet; }

    // A style's type and the resource numbers of its normal, hover and
    // pressed states.
    struct Entry
    {
        int style;
        Type type;
        int normal, hover, pressed;
    };
    // nullptr for a style the catalogue does not know.
    static const Entry* findEntry (Style style);

private:
    DrawableSet drawableSet;
    ImageSet imageSet;
};
