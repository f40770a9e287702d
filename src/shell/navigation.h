#pragma once
#include <QList>
#include <QSize>
#include <QString>

// What the navigation page knows without its widgets: its size on a screen,
// the areas it offers, and which main-menu item every clickable element fires.

// 90 % of the screen width; 80 % of the height on a 4:3 screen, else 85 %;
// whole pixels, halves to even.
QSize navigationPageSize(const QSize &screen);

// A division of the layout: whole pixels, halves to even.
int layoutRound(double x);

enum class NavigationArea { Sales, Purchase, Warehouse, Funds, Analysis, System, Opening };

// The areas offered: all but 期初数据 on a started account set, else only
// 期初数据 and 系统维护; the first is the one selected.
QList<NavigationArea> offeredAreas(bool started);

// Every clickable element of the page and the main-menu item it fires.
struct NavigationElement
{
    QString place;     // the page, list or strip that holds it
    QString element;   // its object name on the page
    QString caption;   // the text it shows
    QString component; // the main-menu item
};
const QList<NavigationElement> &navigationElements();

// A click runs the item as the menu does; an item the main window shows
// disabled (no window behind it) ignores the click and asks nothing.
bool fireMenuItem(const QString &component);
