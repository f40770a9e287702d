#include "masterdata/windows/basemdizlfrm.h"
#include "masterdata/windows/basemodselfrm.h"
#include "masterdata/windows/masterdatacommands.h"
#include "masterdata/windows/sel_bankfrm.h"
#include "masterdata/windows/sel_bmfrm.h"
#include "masterdata/windows/sel_ckfrm.h"
#include "masterdata/windows/sel_farefrm.h"
#include "masterdata/windows/sel_goodsfrm.h"
#include "masterdata/windows/sel_gysfrm.h"
#include "masterdata/windows/sel_khfrm.h"
#include "masterdata/windows/sel_qtszfrm.h"
#include "masterdata/windows/sel_ygfrm.h"
#include "platform/windows/datagrid.h"
#include "platform/windows/helpwindow.h"
#include "shell/commands.h"
#include "support/guitest.h"
#include "support/masterdatatest.h"

#include <QDirIterator>
#include <QLineEdit>
#include <QMainWindow>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QRegularExpression>
#include <QToolButton>
#include <QtTest>

#include <functional>
#include <memory>

// The master-data lists and selectors as a clerk meets them: opened from
// the menu, their keys work at once; 帮助 shows a topic; a list made as
// small as it goes keeps its controls apart.
class tst_ListWindows : public MasterDataTest
{
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void init();
    void cleanup();
    void openedFromTheMenu_data();
    void openedFromTheMenu();
    void broughtForwardTakesTheFocusAgain();
    void countFollowsAddAndDelete_data();
    void countFollowsAddAndDelete();
    void wordbookShowsItsTopic();
    void selectorsStartInTheSearch_data();
    void selectorsStartInTheSearch();

private:
    std::unique_ptr<QMainWindow> main;
    QMdiArea *area = nullptr;
};

namespace {
// The list window of the active child window.
TbaseMdizlfrm *activeList(QMdiArea *area)
{
    QMdiSubWindow *sub = area->activeSubWindow();
    return sub ? qobject_cast<TbaseMdizlfrm *>(sub->widget()) : nullptr;
}

// Widgets that lie over one another among the visible children of `parent`.
QStringList overlaps(const QWidget *parent)
{
    QList<QWidget *> shown;
    for (QWidget *w : parent->findChildren<QWidget *>(Qt::FindDirectChildrenOnly))
        if (w->isVisible())
            shown << w;
    QStringList out;
    for (int i = 0; i < shown.size(); ++i)
        for (int j = i + 1; j < shown.size(); ++j)
            if (shown[i]->geometry().intersects(shown[j]->geometry()))
                out << shown[i]->objectName() + u'/' + shown[j]->objectName();
    return out;
}

void saveShot(QWidget *w, const QString &name)
{
    const QString shots = qEnvironmentVariable("OLMET_SCREENSHOTS");
    if (!shots.isEmpty())
        w->grab().save(QDir(shots).filePath(name));
}

// The count in the list's status line (the first number in it).
int statusCount(const TbaseMdizlfrm *list)
{
    const QRegularExpressionMatch m = QRegularExpression(QStringLiteral("(\\d+)")).match(list->bar3->text());
    return m.hasMatch() ? m.captured(1).toInt() : -1;
}

// What the user was told, leaving out the wait window of a list's reading.
void copyFolder(const QString &from, const QString &to)
{
    QDirIterator it(from, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString file = it.next();
        const QString target = to + QDir(from).relativeFilePath(file);
        QDir().mkpath(QFileInfo(target).absolutePath());
        QFile::copy(file, target);
    }
}
} // namespace

void tst_ListWindows::initTestCase()
{
    registerMasterDataCommands();
    main = std::make_unique<QMainWindow>();
    area = new QMdiArea(main.get());
    main->setCentralWidget(area);
    main->resize(1000, 700);
    setMainMdiArea(area);
    main->show();
    QVERIFY(QTest::qWaitForWindowActive(main.get()));
}

void tst_ListWindows::cleanupTestCase()
{
    setMainMdiArea(nullptr);
    main.reset();
}

void tst_ListWindows::init()
{
    f = std::make_unique<Fixture>();
    QVERIFY(f->open());
    copyFolder(QStringLiteral(OLMET_TEMPLATE_FOLDER "/help/"), f->folder() + QStringLiteral("help/"));
    // The help window of the test before took the activation away.
    main->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(main.get()));
}

void tst_ListWindows::cleanup()
{
    area->closeAllSubWindows();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    if (QWidget *help = helpWindow())
        help->close();
    f.reset();
}

void tst_ListWindows::openedFromTheMenu_data()
{
    QTest::addColumn<QString>("component");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QString>("focus");
    QTest::newRow("商品资料") << "N6" << "商品资料" << "Qfind";
    QTest::newRow("客户资料") << "N163" << "客户资料" << "Qfind";
    QTest::newRow("供应商资料") << "N164" << "供应商资料" << "Qfind";
    QTest::newRow("员工资料") << "N21" << "员工资料" << "Qfind";
    QTest::newRow("仓库资料") << "N166" << "仓库资料" << "DBGridEh1";
    QTest::newRow("部门资料") << "N20" << "部门资料" << "DBGridEh1";
    QTest::newRow("结算账户") << "N23" << "结算账户" << "DBGridEh1";
    QTest::newRow("费用项目") << "N27" << "费用项目" << "DBGridEh1";
    QTest::newRow("其他收支项目") << "N28" << "其他收支项目" << "DBGridEh1";
}

void tst_ListWindows::openedFromTheMenu()
{
    QFETCH(QString, component);
    QFETCH(QString, caption);
    QFETCH(QString, focus);
    ScriptedPrompter p;
    QVERIFY(RunCommand(component));
    TbaseMdizlfrm *list = activeList(area);
    QVERIFY(list);
    QCOMPARE(list->windowTitle(), caption);
    QTRY_VERIFY(QApplication::focusWidget());
    QCOMPARE(QApplication::focusWidget()->objectName(), focus);

    // F1 straight away, to whatever has the focus: the add dialog.
    QString added;
    whenModal<Tbasemodfrm>([&added](Tbasemodfrm *d) {
        added = d->windowTitle();
        d->reject();
    });
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_F1);
    QVERIFY2(added.endsWith(QStringLiteral("-新增")), qPrintable(added));

    // 帮助 shows the list's topic.
    list->bthelp->click();
    QCOMPARE(p.messages(), QStringList());
    QVERIFY(helpWindow() && helpWindow()->isVisible());
    QCOMPARE(helpWindow()->windowTitle(), caption);
    helpWindow()->close();

    // Default widths fit a 13-digit barcode, a telephone number with its
    // area code and a date.
    const QList<QPair<QString, QString>> samples = {{"Bar", "6901234567892"}, {"tel", "0571-88886666"},
                                                    {"phone", "13812345678"},  {"fax", "0571-88886666"},
                                                    {"sr", "1990-12-28"},      {"indate", "2024-12-28"}};
    const QFontMetrics metrics(list->DBGridEh1->font());
    for (const auto &[field, text] : samples) {
        const int column = list->DBGridEh1->columnOf(field);
        if (column >= 0)
            QVERIFY2(list->DBGridEh1->columnWidth(column) >= metrics.horizontalAdvance(text) + 8, qPrintable(field));
    }

    // As small as it can be made: toolbar buttons, title band and status line
    // keep their controls apart.
    QMdiSubWindow *sub = area->activeSubWindow();
    sub->resize(sub->minimumSizeHint());
    QTest::qWait(20);
    saveShot(sub, QStringLiteral("list-smallest-%1.png").arg(list->objectName()));
    const QList<QWidget *> bands{list->titleBand, list->statusBand, list->findChild<QWidget *>(QStringLiteral("ToolBar1"))};
    for (const QWidget *band : bands)
        QVERIFY2(overlaps(band).isEmpty(), qPrintable(overlaps(band).join(u' ')));
}

// A list opened again comes forward with the focus where it opened.
void tst_ListWindows::broughtForwardTakesTheFocusAgain()
{
    ScriptedPrompter p;
    QVERIFY(RunCommand(QStringLiteral("N6")));
    TbaseMdizlfrm *goods = activeList(area);
    QVERIFY(RunCommand(QStringLiteral("N166")));
    TbaseMdizlfrm *warehouses = activeList(area);
    QVERIFY(goods && warehouses && goods != warehouses);
    QTRY_COMPARE(QApplication::focusWidget(), warehouses->DBGridEh1);
    goods->DBGridEh1->setFocus();
    QVERIFY(RunCommand(QStringLiteral("N6")));
    QCOMPARE(activeList(area), goods);
    QTRY_COMPARE(QApplication::focusWidget(), goods->Qfind);
    QVERIFY(RunCommand(QStringLiteral("N166")));
    QTRY_COMPARE(QApplication::focusWidget(), warehouses->DBGridEh1);
    QCOMPARE(p.messages(), QStringList());
}

void tst_ListWindows::countFollowsAddAndDelete_data()
{
    QTest::addColumn<QString>("component");
    QTest::addColumn<QString>("table");
    QTest::addColumn<QString>("code"); // object names of the add dialog's code and name edits
    QTest::addColumn<QString>("name");
    QTest::newRow("客户资料") << "N163" << "T_kh" << "khnum" << "khname";
    QTest::newRow("供应商资料") << "N164" << "T_gys" << "gysnum" << "gysname";
    QTest::newRow("员工资料") << "N21" << "T_Employee" << "ygnum" << "ygname";
    QTest::newRow("商品资料") << "N6" << "T_Goods" << "Goodsnum" << "Goodsname";
    QTest::newRow("部门资料") << "N20" << "T_Dept" << "bmnum" << "bmname";
}

// The status line counts a record as soon as it is added through 新增 and
// stops counting it as soon as 删除 has taken it away.
void tst_ListWindows::countFollowsAddAndDelete()
{
    QFETCH(QString, component);
    QFETCH(QString, table);
    QFETCH(QString, code);
    QFETCH(QString, name);
    ScriptedPrompter p;
    QVERIFY(RunCommand(component));
    TbaseMdizlfrm *list = activeList(area);
    QVERIFY(list);
    const int before = count(QStringLiteral("select * from ") + table);
    QCOMPARE(statusCount(list), before);
    for (const QString &added : {QStringLiteral("N1"), QStringLiteral("N2")}) {
        whenModal<Tbasemodfrm>([&](Tbasemodfrm *d) {
            auto *codeEdit = d->findChild<QLineEdit *>(code);
            auto *nameEdit = d->findChild<QLineEdit *>(name);
            auto *add = d->findChild<QPushButton *>(QStringLiteral("Btadd"));
            QVERIFY(codeEdit && nameEdit && add);
            if (codeEdit->text().isEmpty())
                codeEdit->setText(QStringLiteral("T") + added);
            nameEdit->setText(QStringLiteral("新") + added);
            add->click();
        });
        list->Badd->click();
    }
    QCOMPARE(p.messages(), QStringList());
    QCOMPARE(count(QStringLiteral("select * from ") + table), before + 2);
    QCOMPARE(statusCount(list), before + 2);

    // 删除 of the current row, answered 确定; the lists delete a record
    // from the grid when it has the focus (a category from the tree).
    QVERIFY(list->DBGridEh1->rowCount() > 0);
    main->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(main.get()));
    list->DBGridEh1->setFocus();
    QTRY_VERIFY(list->DBGridEh1->hasFocus());
    list->DBGridEh1->setCurrentRowIndex(list->DBGridEh1->rowCount() - 1);
    p.answer(1);
    list->Bdel->click();
    QCOMPARE(count(QStringLiteral("select * from ") + table), before + 1);
    QCOMPARE(statusCount(list), before + 1);
}

// The tenth list, the word book, has a 帮助 button of its own.
void tst_ListWindows::wordbookShowsItsTopic()
{
    ScriptedPrompter p;
    QVERIFY(RunCommand(QStringLiteral("N89")));
    QVERIFY(area->activeSubWindow());
    auto *help = area->activeSubWindow()->widget()->findChild<QPushButton *>(QStringLiteral("Bhelp"));
    QVERIFY(help);
    help->click();
    QCOMPARE(p.messages(), QStringList());
    QVERIFY(helpWindow());
    QCOMPARE(helpWindow()->windowTitle(), QStringLiteral("数据字典"));
}

void tst_ListWindows::selectorsStartInTheSearch_data()
{
    QTest::addColumn<QString>("title");
    for (const char *title : {"商品选择", "仓库选择", "客户选择", "供应商选择", "现金银行账户选择", "部门选择",
                              "员工选择", "其他收支类别", "选择费用项目"})
        QTest::newRow(title) << QString::fromUtf8(title);
}

void tst_ListWindows::selectorsStartInTheSearch()
{
    QFETCH(QString, title);
    QString shown;
    QString focused;
    whenModal<TBaseModSelfrm>([&](TBaseModSelfrm *s) {
        QTRY_VERIFY(QApplication::focusWidget());
        shown = s->windowTitle();
        focused = QApplication::focusWidget() == s->Edit1 ? QStringLiteral("Edit1")
                                                          : QApplication::focusWidget()->objectName();
        s->reject();
    });
    ScriptedPrompter p;
    const QString me = QStringLiteral("test");
    QString code;
    const QMap<QString, std::function<void()>> open = {
        {"商品选择", [&] { SelectGoods(me, {}, false, code); }},
        {"仓库选择", [&] { SelectWarehouse(me, code); }},
        {"客户选择", [&] { SelectCustomer(1, me, code); }},
        {"供应商选择", [&] { SelectSupplier(1, me, code); }},
        {"现金银行账户选择", [&] { SelectAccount(me, code); }},
        {"部门选择", [&] { SelectDepartment(me, code); }},
        {"员工选择", [&] { SelectEmployee(me, code); }},
        {"其他收支类别", [&] { SelectIOItem(2, me, code); }},
        {"选择费用项目", [&] { SelectFeeItem(me, code); }},
    };
    open.value(title)();
    QCOMPARE(shown, title);
    QCOMPARE(focused, QStringLiteral("Edit1"));
}

QTEST_MAIN(tst_ListWindows)
#include "tst_listwindows.moc"
