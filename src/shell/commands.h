#pragma once
#include <QList>
#include <QString>
#include <functional>

// The main menu as a command table: every item with its component name
// (the navigation page fires items by these names), its caption, the rights
// key and the rule its command follows.

enum class CommandRule {
    None,     // no rights check
    Right,    // the right "isRun" of the key, then the opener
    Bill,     // the account set must be started, then the right, then a new bill
    Modal,    // the right, then a modal system window owned by the main window
};

enum class CommandGate {
    None,
    StartedForMonthEnd,   // 月度结账: after the right
    StartedForCarryOver,  // 账套结转: after the right
    NotOperator,          // 启用账套: tested instead of a right
};

struct MenuEntry
{
    enum Kind { Item, Separator, Submenu } kind = Item;
    QString component;  // e.g. "N43"
    QString caption;    // e.g. "销售出库单"; a submenu's caption
    QString rightKey;   // module name of the right; empty for commands without a check
    CommandRule rule = CommandRule::None;
    CommandGate gate = CommandGate::None;
    bool hiddenByDesign = false;
    QList<MenuEntry> children; // top-level menus and submenus
};

// Top-level menus in order; 【系统挂起】 is a top-level command itself.
const QList<MenuEntry> &mainMenu();
// The item of a component name, or nullptr.
const MenuEntry *findCommand(const QString &component);
// Every item (not separators or submenus) in menu order.
QList<const MenuEntry *> allCommands();

// Openers registered by the program for the windows that exist.
using CommandOpener = std::function<void()>;
void registerCommand(const QString &component, CommandOpener opener);
void unregisterCommand(const QString &component);
bool hasCommand(const QString &component);

// Runs a command with its checks: the started gate of business bills before
// the right; the right; the gates of month-end, carry-over and start of use.
// False when a check refused it or no opener is registered.
bool RunCommand(const QString &component);
