#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <ostream>
#include <vector>

namespace editor_test
{
/** One line of a menu as the user sees it, found with JUCE's own menu item iterator. */
struct MenuRow
{
    int depth = 0; // 0 top level, 1 inside a submenu, ...
    juce::String text;
    int id = 0;
    bool enabled = false;
    bool ticked = false;
    bool separator = false;
    bool header = false;
    bool submenu = false;
    bool hasAction = false;
};

/** Every line of a menu and its submenus in display order, each submenu's lines right
    after the submenu's own line; walked with JUCE's menu item iterator, level by level. */
inline void appendRows (const juce::PopupMenu& menu, int depth, std::vector<MenuRow>& rows)
{
    for (juce::PopupMenu::MenuItemIterator it (menu, false); it.next();)
    {
        const auto& item = it.getItem();
        MenuRow row;
        row.depth = depth;
        row.text = item.text;
        row.id = item.itemID;
        row.enabled = item.isEnabled;
        row.ticked = item.isTicked;
        row.separator = item.isSeparator;
        row.header = item.isSectionHeader;
        row.submenu = item.subMenu != nullptr;
        row.hasAction = item.action != nullptr;
        rows.push_back (row);

        if (item.subMenu != nullptr)
            appendRows (*item.subMenu, depth + 1, rows);
    }
}

inline std::vector<MenuRow> rowsOf (const juce::PopupMenu& menu)
{
    std::vector<MenuRow> rows;
    appendRows (menu, 0, rows);
    return rows;
}

/** A list of menu texts, written as a braced list of strings. */
inline juce::StringArray lines (std::initializer_list<juce::String> texts)
{
    juce::StringArray result;
    for (const auto& text : texts)
        result.add (text);
    return result;
}

/** The row with the given text, or null. */
inline const MenuRow* find (const std::vector<MenuRow>& rows, const juce::String& text)
{
    for (const auto& row : rows)
        if (row.text == text)
            return &row;
    return nullptr;
}

/** Texts of the rows at one depth below the submenu named `parent` (top level when empty). */
inline juce::StringArray textsUnder (const std::vector<MenuRow>& rows, const juce::String& parent)
{
    juce::StringArray texts;
    bool inside = parent.isEmpty();
    int depth = 0;
    for (const auto& row : rows)
    {
        if (!parent.isEmpty() && row.submenu && row.text == parent)
        {
            inside = true;
            depth = row.depth + 1;
            continue;
        }
        if (!inside)
            continue;
        if (row.depth < depth)
            break;
        if (row.depth == depth && !row.separator)
            texts.add (row.text);
    }
    return texts;
}
} // namespace editor_test
