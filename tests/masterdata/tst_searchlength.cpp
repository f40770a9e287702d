#include "masterdata/windows/fz_goods.h"
#include "masterdata/windows/sel_bankfrm.h"
#include "masterdata/windows/sel_goodsfrm.h"
#include "platform/windows/datagrid.h"
#include "shell/windows/sharedwidgets.h"
#include "support/fixture.h"
#include "support/scriptedprompter.h"

#include <QLineEdit>
#include <QtTest>

#include <memory>

// A pasted text of any length never reaches a search statement whole: the
// quick-find and search edits stop at their maximum length, and a search at
// that length runs like any other.
class tst_SearchLength : public QObject
{
    Q_OBJECT
private slots:
    void pasteStopsAtTheLimit_data();
    void pasteStopsAtTheLimit();
};

void tst_SearchLength::pasteStopsAtTheLimit_data()
{
    QTest::addColumn<QString>("window");
    QTest::newRow("goods list quick find") << "list";
    QTest::newRow("goods selector search") << "goods selector";
    QTest::newRow("account selector search") << "account selector";
}

void tst_SearchLength::pasteStopsAtTheLimit()
{
    QFETCH(QString, window);
    Fixture f;
    f.addAccountSet("T1", QStringLiteral("例子"), true);
    QVERIFY(f.open("T1"));
    ScriptedPrompter p;
    std::unique_ptr<QWidget> owner;
    QLineEdit *edit = nullptr;
    DataGrid *grid = nullptr;
    if (window == QLatin1String("list")) {
        ShowGoodsList("mainfrm");
        QVERIFY(Fz_goods);
        owner.reset(Fz_goods.data());
        edit = Fz_goods->Qfind;
        grid = Fz_goods->DBGridEh1;
    } else if (window == QLatin1String("goods selector")) {
        auto *s = new TSel_goodsfrm(QString(), false);
        owner.reset(s);
        edit = s->Edit1;
        grid = s->DBGridEh1;
    } else {
        auto *s = new TSel_bankfrm;
        owner.reset(s);
        edit = s->Edit1;
        grid = s->DBGridEh1;
    }
    owner->show();
    QVERIFY(QTest::qWaitForWindowExposed(owner.get()));
    QVERIFY(grid->rowCount() > 0);
    p.clear();

    QCOMPARE(edit->maxLength(), MaxSearchTextLength);
    // A paste far beyond what SQLite takes as a LIKE pattern.
    edit->clear();
    edit->insert(QString(32767, u'Z'));
    QCOMPARE(edit->text().size(), MaxSearchTextLength);
    QCOMPARE(grid->rowCount(), 0);
    QCOMPARE(p.texts(), QStringList()); // no failure box
    // Back to an empty text, every row is there again.
    edit->clear();
    QVERIFY(grid->rowCount() > 0);
}

QTEST_MAIN(tst_SearchLength)
#include "tst_searchlength.moc"
