/*
 * Checks the shared window behaviour with Qt Test: a Tbasemodfrm dialog moves focus on Return and
 * rejects on Escape. SetupTitleSort and CycleTitleSort step a grid's proxy through three orders on
 * a column that has a FieldNameRole header. OpenMdiChild and addMdiChild place children in the
 * area given to setMainMdiArea. OpenMdiChild fills an empty QPointer with a new child of that
 * type, or returns the open child of that type instead of opening another. Each MDI test clears
 * the area at its end, because the area dies with the local main window.
 */
#include "shell/windows/basewindows.h"
#include "support/scriptedprompter.h"

#include <QApplication>
#include <QLineEdit>
#include <QMainWindow>
#include <QSortFilterProxyModel>
#include <QStandardItemModel>
#include <QTableView>
#include <QtTest>

class tst_BaseWindows : public QObject
{
    Q_OBJECT
private slots:
    void enterMovesEscCloses();
    void titleSortCycles();
    void openMdiChildKeepsOneWindow();
    void openMdiChildFocusesTheOpeningControl();
};

namespace {
// Two edits made in order, so the focus chain runs from first to second; the move keeps them from
// overlapping.
class Dialog : public Tbasemodfrm
{
public:
    Dialog()
    {
        first = new QLineEdit(this);
        second = new QLineEdit(this);
        second->move(0, 30);
    }
    QLineEdit *first;
    QLineEdit *second;
};

class ChildA : public TBaseMdiFrm
{
};
class ChildB : public TBaseMdiFrm
{
};
class ChildC : public TBaseMdiFrm
{
};
// A child with a control of its own for the focus, behind another one.
class ChildWithFind : public TBaseMdiFrm
{
public:
    ChildWithFind()
    {
        other = new QLineEdit(this);
        find = new QLineEdit(this);
        find->move(0, 30);
    }
    // find is made after other, so focusing it shows the child's choice wins over the first
    // control in the chain.
    QWidget *openingFocus() override { return find; }
    QLineEdit *other;
    QLineEdit *find;
};
// A type of its own, so OpenMdiChild opens a second window for it even while a ChildWithFind is
// open.
class OtherChild : public ChildWithFind
{
};
} // namespace

void tst_BaseWindows::enterMovesEscCloses()
{
    Dialog d;
    d.show();
    QVERIFY(QTest::qWaitForWindowExposed(&d));
    d.first->setFocus();
    QTest::keyClick(d.first, Qt::Key_Return);
    QCOMPARE(d.focusWidget(), d.second);
    QVERIFY(d.isVisible());
    QTest::keyClick(d.second, Qt::Key_Escape);
    QVERIFY(!d.isVisible());
    // Escape hides the dialog through a rejection, not an accept.
    QCOMPARE(d.result(), int(QDialog::Rejected));
}

void tst_BaseWindows::titleSortCycles()
{
    QStandardItemModel source(4, 2);
    const QStringList names = {"b", "d", "a", "c"};
    for (int r = 0; r < 4; ++r) {
        // Column 0 has no FieldNameRole header, so a click on it must leave the rows as inserted:
        // b, d, a, c.
        source.setItem(r, 0, new QStandardItem(QString::number(r + 1))); // row number: no field
        source.setItem(r, 1, new QStandardItem(names[r]));
    }
    source.setHeaderData(1, Qt::Horizontal, QStringLiteral("Goodsname"), FieldNameRole);
    QSortFilterProxyModel proxy;
    proxy.setSourceModel(&source);
    QWidget form;
    auto *grid = new QTableView(&form);
    grid->setModel(&proxy);
    SetupTitleSort(&form);
    auto column = [&] {
        QStringList out;
        for (int r = 0; r < proxy.rowCount(); ++r)
            out << proxy.index(r, 1).data().toString();
        return out;
    };
    ScriptedPrompter p;
    CycleTitleSort(grid, 0);
    QCOMPARE(column(), names);
    // On a named column the first click sorts descending, the second ascending and the third
    // restores source order.
    CycleTitleSort(grid, 1);
    QCOMPARE(column(), (QStringList{"d", "c", "b", "a"}));
    CycleTitleSort(grid, 1);
    QCOMPARE(column(), (QStringList{"a", "b", "c", "d"}));
    CycleTitleSort(grid, 1);
    QCOMPARE(column(), names);
    // No prompter calls means sorting never asked or warned.
    QVERIFY(p.calls().isEmpty());
}

void tst_BaseWindows::openMdiChildKeepsOneWindow()
{
    QMainWindow main;
    auto *area = new QMdiArea(&main);
    main.setCentralWidget(area);
    main.resize(900, 700);
    setMainMdiArea(area);
    main.show();
    QVERIFY(QTest::qWaitForWindowExposed(&main));

    QPointer<ChildA> a;
    QPointer<ChildB> b;
    ChildA *first = OpenMdiChild(a);
    // A known position, so the next window's offset can be checked against it.
    first->parentWidget()->move(120, 80);
    QCOMPARE(area->subWindowList().size(), 1);
    OpenMdiChild(b);
    QCOMPARE(area->subWindowList().size(), 2);
    // A new window opens a title bar below and right of the one before it,
    // which stays where it was.
    QCOMPARE(first->parentWidget()->pos(), QPoint(120, 80));
    const int step = b->parentWidget()->style()->pixelMetric(QStyle::PM_TitleBarHeight, nullptr, b->parentWidget());
    QCOMPARE(b->parentWidget()->pos(), QPoint(120 + step, 80 + step));

    // A minimized child asked for again is restored and made active, and no third window opens.
    first->parentWidget()->showMinimized();
    QPointer<ChildA> again;
    QCOMPARE(OpenMdiChild(again), first);
    QCOMPARE(area->subWindowList().size(), 2);
    QVERIFY(!first->parentWidget()->isMinimized());
    QCOMPARE(area->activeSubWindow(), first->parentWidget());

    // A window as wide as the area is not stepped past its edge; one opened
    // beside a maximized window stays maximized where it is.
    b->resize(area->viewport()->width(), 300);
    // Both the child and its subwindow are sized so the maximized window fills the viewport.
    b->parentWidget()->resize(area->viewport()->width(), 300);
    b->parentWidget()->showMaximized();
    QPointer<ChildC> c;
    OpenMdiChild(c);
    QVERIFY(c->parentWidget()->isMaximized());
    QCOMPARE(c->parentWidget()->pos(), QPoint(0, 0));
    c->parentWidget()->showNormal();
    b->parentWidget()->showNormal();
    c->parentWidget()->close();
    // Runs any deferred deletion from the close now, so the closed window no longer takes part in
    // the next placement.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    first->parentWidget()->move(0, 0);
    // b now spans the full width at the origin, so a step past it would cross the right edge; the
    // check shows the wide window stays inside.
    b->parentWidget()->setGeometry(0, 0, area->viewport()->width(), 300);
    QPointer<ChildC> wide;
    ChildC *w = new ChildC;
    w->resize(area->viewport()->width(), 300);
    wide = w;
    addMdiChild(w);
    QVERIFY(wide->parentWidget()->geometry().right() < area->viewport()->width());
    setMainMdiArea(nullptr);
}

// A child window takes the focus where it says, when it opens and when it
// is brought forward again.
void tst_BaseWindows::openMdiChildFocusesTheOpeningControl()
{
    QMainWindow main;
    auto *area = new QMdiArea(&main);
    main.setCentralWidget(area);
    main.resize(900, 700);
    setMainMdiArea(area);
    main.show();
    // Focus only lands in an active window, so exposure alone is not enough here.
    QVERIFY(QTest::qWaitForWindowActive(&main));

    QPointer<ChildWithFind> a;
    OpenMdiChild(a);
    // QTRY_COMPARE waits, because the focus may arrive through queued events after the call
    // returns.
    QTRY_COMPARE(QApplication::focusWidget(), a->find);
    QPointer<OtherChild> b;
    OpenMdiChild(b);
    QTRY_COMPARE(QApplication::focusWidget(), b->find);
    // Focus is moved off find before a is brought back, so the check below can tell whether the
    // reopen sets it again.
    b->other->setFocus();
    QPointer<ChildWithFind> again;
    OpenMdiChild(again);
    QCOMPARE(again.data(), a.data());
    // Bringing a forward again puts focus back on its find control.
    QTRY_COMPARE(QApplication::focusWidget(), a->find);
    setMainMdiArea(nullptr);
}

QTEST_MAIN(tst_BaseWindows)
#include "tst_basewindows.moc"
