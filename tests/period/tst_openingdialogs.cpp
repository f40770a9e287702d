#include "period/openingbalances.h"
#include "period/windows/qc_balanceeditfrm.h"
#include "shell/dataaccess.h"
#include "support/fixture.h"
#include "support/guitest.h"
#include "support/modalprompter.h"

#include <QLineEdit>
#include <QPushButton>
#include <QtTest>

#include <memory>

// The opening dialogs with message boxes as the user meets them: a figure
// refused where its field is left, or at 保存 with the caret still in it,
// shows one box, and nothing is written.
class tst_OpeningDialogs : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void oneBoxPerRefusal_data();
    void oneBoxPerRefusal();

private:
    std::unique_ptr<Fixture> f;
};

void tst_OpeningDialogs::init()
{
    f = std::make_unique<Fixture>();
    QVERIFY(f->open());
    QVERIFY(f->exec(QStringLiteral("insert into T_kh (khnum, khname, snum, Qcys, Qcyus, Balances) values ('K1','城东批发部','00',70,20,50)")));
    QVERIFY(f->exec(QStringLiteral("insert into T_gys (gysnum, gysname, snum, Qcyf, Balances) values ('S1','杭州饮品','00',40,40)")));
    QVERIFY(f->exec(QStringLiteral("insert into T_bankkey (num, Bankkey, keynum, orgbalance) values ('0002','工商银行','6222',300)")));
}

void tst_OpeningDialogs::cleanup() { f.reset(); }

void tst_OpeningDialogs::oneBoxPerRefusal_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("field"); // "debit" or "credit"
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("way");   // how the field is left
    QTest::addColumn<QString>("message");
    const int receivable = int(OpeningBalanceKind::Receivable), payable = int(OpeningBalanceKind::Payable),
              account = int(OpeningBalanceKind::Account);
    for (const char *way : {"Tab", "Enter", "click 保存", "Alt+A"}) {
        QTest::addRow("期初应收 past the range, %s", way) << receivable << "debit" << "1000000000000" << way << "期初应收超出范围！";
        QTest::addRow("期初预收 past the range, %s", way) << receivable << "credit" << "99999999999999" << way << "期初预收超出范围！";
        QTest::addRow("期初应付 past the range, %s", way) << payable << "debit" << "1000000000000" << way << "期初应付超出范围！";
        QTest::addRow("期初预付 past the range, %s", way) << payable << "credit" << QString(400, u'9') << way << "期初预付超出范围！";
        QTest::addRow("期初账户余额 past the range, %s", way) << account << "debit" << "1000000000000" << way << "期初余额超出范围！";
        // Pasted past the key filter.
        QTest::addRow("期初应收 9,999, %s", way) << receivable << "debit" << "9,999" << way << "期初应收必须是数字！";
        QTest::addRow("期初账户余额 full-width, %s", way) << account << "debit" << QString::fromUtf8("１２３") << way
                                                       << "期初余额必须是数字！";
        QTest::addRow("期初应付 -5, %s", way) << payable << "debit" << "-5" << way << "期初应付款不能小零";
    }
    // The advance's negative words differ between leaving and saving.
    for (const char *way : {"Tab", "Enter"})
        QTest::addRow("期初预收 -5, %s", way) << receivable << "credit" << "-5" << way << "期初预收款不能小零";
    for (const char *way : {"click 保存", "Alt+A"})
        QTest::addRow("期初预收 -5, %s", way) << receivable << "credit" << "-5" << way << "期初应预款不能小零";
}

// The figure is typed (the key filter keeps digits whole) or pasted, and the
// field left the given way, with every box a real modal box. The field then
// holds 0 and has the caret.
void tst_OpeningDialogs::oneBoxPerRefusal()
{
    QFETCH(int, kind);
    QFETCH(QString, field);
    QFETCH(QString, typed);
    QFETCH(QString, way);
    QFETCH(QString, message);
    const auto k = OpeningBalanceKind(kind);
    const OpeningBalanceQuery q = openingBalanceRows(k);
    SqlQuery rows;
    QVERIFY(OpenSQL(rows, q.sql, q.params));
    QVERIFY(rows.first());
    const QString before = f->dump();
    ScriptedPrompter record;
    ModalBoxPrompter boxes(record);
    TQc_balanceeditfrm d(k);
    d.TargetDataSet = &rows;
    d.loadRow();
    d.show();
    QVERIFY(QTest::qWaitForWindowActive(&d));
    QLineEdit *edit = field == u"credit" ? d.credit : d.debit;
    QVERIFY(edit);
    edit->setFocus();
    edit->selectAll();
    bool digits = true;
    for (QChar c : typed)
        digits = digits && c >= u'0' && c <= u'9';
    if (digits)
        QTest::keyClicks(edit, typed);
    else
        pasteInto(edit, typed);
    QCOMPARE(edit->text(), typed);
    if (way == u"Tab")
        QTest::keyClick(edit, Qt::Key_Tab);
    else if (way == u"Enter")
        QTest::keyClick(edit, Qt::Key_Return);
    else if (way == u"click 保存")
        QTest::mouseClick(d.BtSave, Qt::LeftButton);
    else
        QTest::keyClick(&d, Qt::Key_A, Qt::AltModifier);
    QTest::qWait(300); // a queued check and a shortcut's delayed click
    QCOMPARE(record.shownMessages(), QStringList{message});
    QVERIFY(d.isVisible());
    QCOMPARE(d.focusWidget(), edit);
    QCOMPARE(edit->text(), QStringLiteral("0"));
    QCOMPARE(f->dump(), before);
}

QTEST_MAIN(tst_OpeningDialogs)
#include "tst_openingdialogs.moc"
