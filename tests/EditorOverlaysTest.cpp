/*
 * Drives the settings window and the subdivision menu through simulated mouse clicks on an open
 * editor. It checks their bounds, what is shown, and the parameters they write. Clicking the
 * settings toggle unfolds the window over the whole editor, and the toggle or the backdrop folds
 * it again. Its rows switch the view and the trails parameter, and help calls the replaceable
 * openSupportMail hook, which shows the support address when it returns false. The subdivision
 * tile opens the menu, a note button writes the value and leaves the menu open, and the backdrop
 * or the close button closes it.
 */
#include "EditorTestSupport.h"
#include "editor/SupportMail.h"

#include <gtest/gtest.h>

TEST (SettingsWindow, UnfoldsOverTheEditorAndFoldsFromTheSymbolOrTheVeil)
{
    struct FoldCase
    {
        ViewTheme view;
        SettingsWindow::DrawablesColor foldedColour;
    };
    // Folded, the toggle uses the light drawables on Pedal and the grey ones on Rack. Unfolded, it
    // uses the light ones in both views.
    for (const auto c : { FoldCase { ViewTheme::Pedal, SettingsWindow::light }, FoldCase { ViewTheme::Rack, SettingsWindow::grey } })
    {
        OpenEditor open (c.view);
        auto& editor = *open.editor;
        auto& settings = editor.getSettingsWindow();
        // The folded bounds are taken before any click, to check that folding restores them
        // exactly.
        const auto folded = settings.getBounds();
        EXPECT_EQ (&settings.getShownToggleDrawables(), &settings.getToggleDrawables (c.foldedColour));

        // The loop runs twice, closing once with the toggle and once with the backdrop. Each pass
        // opens the window again with the toggle first.
        for (auto* closer : std::initializer_list<juce::Button*> { &settings.getToggle(), &settings.getBackdrop() })
        {
            clickWithMouse (settings.getToggle());
            ASSERT_TRUE (settings.isUnfolded());
            EXPECT_EQ (settings.getBounds(), editor.getLocalBounds());
            EXPECT_EQ (settings.getToggle().getBounds(), folded) << "the symbol stays where it was";
            EXPECT_EQ (&settings.getShownToggleDrawables(), &settings.getToggleDrawables (SettingsWindow::light));
            // The int cast truncates: at 800 wide, 0.333 × 800 = 266.4 gives 266.
            EXPECT_EQ (settings.getBackdrop().getX(), (int) (0.333f * (float) editor.getWidth())) << "the panel is a third of the window";
            EXPECT_TRUE (settings.getHelpButton().isVisible());
            EXPECT_TRUE (settings.getRowLabel (0).isVisible());

            clickWithMouse (*closer);
            EXPECT_FALSE (settings.isUnfolded());
            EXPECT_EQ (settings.getBounds(), folded);
            EXPECT_EQ (&settings.getShownToggleDrawables(), &settings.getToggleDrawables (c.foldedColour));
            EXPECT_FALSE (settings.getHelpButton().isVisible());
            EXPECT_FALSE (settings.getRowSwitch (1).isVisible());
        }
    }
}

// The mail hook is replaced by a lambda that counts its calls and reports success.
TEST (SettingsWindow, RowsSwitchTheViewAndTrailsAndHelpStartsTheMail)
{
    OpenEditor open;
    auto& editor = *open.editor;
    auto& settings = editor.getSettingsWindow();
    int mailsOpened = 0;
    settings.openSupportMail = [&mailsOpened] { ++mailsOpened; return true; };
    clickWithMouse (settings.getToggle());

    // The view row: the window stays open and covers the new size.
    clickWithMouse (settings.getRowLabel (0));
    EXPECT_EQ (editor.getViewTheme(), ViewTheme::Rack);
    EXPECT_EQ (editor.getHeight(), 178);
    EXPECT_TRUE (settings.isUnfolded());
    EXPECT_EQ (settings.getBounds(), editor.getLocalBounds());
    clickWithMouse (settings.getRowSwitch (0));
    EXPECT_EQ (editor.getViewTheme(), ViewTheme::Pedal);
    EXPECT_EQ (editor.getHeight(), 668);

    // The trails row: label and switch both toggle the parameter.
    ASSERT_EQ (open.value ("trails"), 1.0f);
    clickWithMouse (settings.getRowLabel (1));
    EXPECT_EQ (open.value ("trails"), 0.0f);
    clickWithMouse (settings.getRowSwitch (1));
    EXPECT_EQ (open.value ("trails"), 1.0f);

    EXPECT_EQ (settings.getVersionLabel().getText(), "v1.1.1");
    clickWithMouse (settings.getHelpButton());
    EXPECT_EQ (mailsOpened, 1);
    // Because the hook returned true, the support address stays hidden.
    EXPECT_FALSE (settings.getSupportAddress().isVisible()) << "a mail program took it";

    // Resizing the editor while the window is open keeps it covering the
    // editor; folded, the symbol goes to its new place.
    editor.setSize (1600, 1336);
    EXPECT_EQ (settings.getBounds(), editor.getLocalBounds());
    clickWithMouse (settings.getToggle());
    EXPECT_EQ (settings.getBounds(), juce::Rectangle<int> (10, 10, 80, 80));
}

TEST (SubdivisionMenu, ShowsTheSelectionKeepsOpenOnAChoiceAndClosesOutsideTheButtons)
{
    OpenEditor open;
    auto& editor = *open.editor;
    auto& tile = editor.getSubdivisionTile();
    auto& menu = editor.getSubdivisionMenu();
    // The parameter is set before any click, so the tile already shows key 6.
    open.set ("subdivision", 6.0f);
    EXPECT_EQ (tile.getKey(), 6);

    // Exactly one note button may be on: the one at the selected index.
    const auto expectSelected = [&menu] (int selected) {
        for (int i = 0; i < SubdivisionMenu::numSubdivisions; ++i)
            EXPECT_EQ (menu.getNoteButton (i).isOn(), i == selected) << "button " << i << ", selected " << selected;
    };

    // The tile opens the menu and never changes the value.
    open.set ("tempoSync", 1.0f);
    ASSERT_FALSE (menu.isVisible());
    clickWithMouse (tile.getButton());
    EXPECT_TRUE (menu.isVisible());
    EXPECT_EQ (open.value ("subdivision"), 6.0f);
    expectSelected (6);
    // The note button is a direct child of the menu.
    EXPECT_EQ (menu.getNoteButton (6).getParentComponent(), &menu);

    // A choice writes the value, shows it at once and leaves the menu open.
    clickWithMouse (menu.getNoteButton (3));
    EXPECT_EQ (open.value ("subdivision"), 3.0f);
    EXPECT_TRUE (menu.isVisible());
    EXPECT_EQ (tile.getKey(), 3);
    expectSelected (3);

    // A host change while the menu is open shows too.
    open.set ("subdivision", 11.0f);
    EXPECT_EQ (tile.getKey(), 11);
    expectSelected (11);

    // The menu is shown with setVisible instead of the tile, and closing it must leave the value
    // at 11.
    for (auto* closer : std::initializer_list<juce::Button*> { &menu.getBackdrop(), &menu.getCloseButton() })
    {
        menu.setVisible (true);
        clickWithMouse (*closer);
        EXPECT_FALSE (menu.isVisible());
        EXPECT_EQ (open.value ("subdivision"), 11.0f);
    }
}

TEST (SubdivisionMenu, PanelIsSevenTenthsAsHighAsWideAndCentredWithAFiveByThreeGrid)
{
    struct PanelCase
    {
        ViewTheme view;
        float scale;
    };
    // The expected ratio of panel width to menu width differs per view.
    for (const auto c : { PanelCase { ViewTheme::Pedal, 0.6f }, PanelCase { ViewTheme::Rack, 0.3192194f } })
    {
        OpenEditor open (c.view);
        auto& menu = open.editor->getSubdivisionMenu();
        const auto panel = menu.getPanel();
        EXPECT_FLOAT_EQ (panel.getWidth(), c.scale * (float) menu.getWidth());
        EXPECT_NEAR (panel.getHeight(), 0.7f * panel.getWidth(), 1e-3f);
        EXPECT_NEAR (panel.getCentreX(), menu.getWidth() / 2.0f, 1e-3f);
        EXPECT_NEAR (panel.getCentreY(), menu.getHeight() / 2.0f, 1e-3f);

        // Rows of five: plain, dotted, triplet values, left to right, inside the panel.
        for (int i = 0; i < SubdivisionMenu::numSubdivisions; ++i)
        {
            const auto bounds = menu.getNoteButton (i).getBounds();
            // The rectangle is grown by a pixel because the buttons have int bounds while the
            // panel is float.
            EXPECT_TRUE (panel.expanded (1.0f).contains (bounds.toFloat())) << "button " << i;
            // Every button except the first of its row of five starts at or after the right of the
            // one before it and shares its top. From the second row on, a button starts below the
            // button five places earlier.
            if (i % 5 != 0)
            {
                EXPECT_GT (bounds.getX(), menu.getNoteButton (i - 1).getRight() - 1) << "button " << i;
                EXPECT_EQ (bounds.getY(), menu.getNoteButton (i - 1).getY()) << "button " << i;
            }
            if (i >= 5)
            {
                EXPECT_GE (bounds.getY(), menu.getNoteButton (i - 5).getBottom()) << "button " << i;
            }
        }
        // The first note button must start at or below the close button's bottom.
        EXPECT_GT (menu.getNoteButton (0).getY(), menu.getCloseButton().getBottom() - 1) << "the grid lies below the header";
    }
}

TEST (SettingsWindow, WithoutAMailProgramHelpShowsTheAddressReadyToCopy)
{
    OpenEditor open;
    auto& settings = open.editor->getSettingsWindow();
    // A hook that reports failure takes the path where no mail program opened.
    settings.openSupportMail = [] { return false; };
    clickWithMouse (settings.getToggle());
    auto& address = settings.getSupportAddress();
    EXPECT_FALSE (address.isVisible());

    clickWithMouse (settings.getHelpButton());
    EXPECT_TRUE (address.isVisible());
    EXPECT_EQ (address.getText(), SupportMail::recipient);
    EXPECT_TRUE (address.isReadOnly());
    // The address must be read-only, hold SupportMail::recipient and be fully highlighted, inside
    // the window and clear of the help button.
    EXPECT_EQ (address.getHighlightedText(), SupportMail::recipient) << "selected, so a copy takes it whole";
    EXPECT_TRUE (settings.getBounds().contains (address.getBounds()));
    EXPECT_FALSE (address.getBounds().intersects (settings.getHelpButton().getBounds()));

    // Folded and unfolded again, it is still there; it goes with the panel.
    clickWithMouse (settings.getToggle());
    EXPECT_FALSE (address.isVisible());
    clickWithMouse (settings.getToggle());
    EXPECT_TRUE (address.isVisible());
}
