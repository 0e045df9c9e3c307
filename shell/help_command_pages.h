#pragma once
// The help pages of the commands, made from the menu and key definition as it was loaded: one page for each
// menu of the menu bar ("menu1", "menu2" ...), with an entry for each of its items, and the page "keys" with
// the commands that only keys run. An entry names the functions in brackets as the definition file writes
// them ([Cacu-All]), gives the item's menu text, every key bound to the same commands, and what each command
// does.

#include "shell/definition_loader.h"

class HelpBook;

// The page that lists the commands bound to keys only.
inline constexpr char kKeysHelpPage[] = "keys";

// Adds the command pages and their entries to the book.
void AddCommandPages(HelpBook& book, const CMenuItemArray& menuItems, const KeyBindingTable& bindings);

// The entry of a menu item of the lists (its index in menuItems): "menuN#anchor"; empty when the item runs
// nothing.
std::string MenuItemHelpTarget(const CMenuItemArray& menuItems, int index);
