#include "masterdata/windows/fz_bank_add.h"
#include "masterdata/windows/fz_goods_add.h"
#include "masterdata/windows/fz_gys_add.h"
#include "masterdata/windows/fz_kh_add.h"
#include "shell/dataaccess.h"
#include "support/guitest.h"
#include "support/masterdatatest.h"
#include "support/modalprompter.h"

#include <QClipboard>
#include <QLineEdit>
#include <QPushButton>
#include <QtTest>

#include <string_view>

// The figure fields of the goods, customer, supplier and account dialogs,
// pasted as a clerk pastes, with every box a real modal box: a text that is
// no figure gets one "<caption>必须是数字！" and the field the figure it held
// before the paste, at Tab and at 保存 alike; a figure with blanks and line
// breaks around it (a copied spreadsheet cell) is taken.
class tst_FigureFields : public MasterDataTest
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void pastedFigure_data();
    void pastedFigure();
};

namespace {
struct Field
{
    const char *dialog; // "goods", "customer", "supplier", "account"
    const char *edit;   // the edit's object name
    const char *caption;
    const char *table;
    const char *column;
};

const Field fields[] = {
    {"goods", "jhpric", "进货参考价", "T_Goods", "jhprice"},
    {"goods", "Minstock", "最低库存", "T_Goods", "Minstock"},
    {"customer", "Qcys", "期初应收", "T_kh", "Qcys"},
    {"customer", "xyed", "信誉额度", "T_kh", "xyed"},
    {"supplier", "Qcyuf", "期初预付款", "T_gys", "Qcyuf"},
    {"account", "balance", "期初余额", "T_bankkey", "orgbalance"},
};

// The add dialog of a master record, filled so that 保存 can take it.
std::unique_ptr<Tbasemodfrm> openDialog(const QString &dialog, SqlQuery *target)
{
    if (dialog == u"goods") {
        auto d = std::make_unique<TFz_goods_add>();
        d->TargetDataSet = target;
        d->setMode("add", "00", QStringLiteral("未分类"), true);
        d->Goodsname->setText(QStringLiteral("可乐"));
        return d;
    }
    if (dialog == u"account") {
        auto d = std::make_unique<TFz_bank_add>();
        d->TargetDataSet = target;
        d->setMode("add");
        d->num->setText("0009");
        d->meybank->setText(QStringLiteral("农行"));
        return d;
    }
    std::unique_ptr<TPartyAddfrm> d;
    if (dialog == u"customer")
        d = std::make_unique<TFz_kh_add>();
    else
        d = std::make_unique<TFz_gys_add>();
    d->TargetDataSet = target;
    d->setMode("add", "", "", false);
    d->codeEdit->setText("P01");
    d->nameEdit->setText(QStringLiteral("百货商行"));
    return d;
}
} // namespace

void tst_FigureFields::init()
{
    f = std::make_unique<Fixture>();
    QVERIFY(f->open());
}

void tst_FigureFields::cleanup() { f.reset(); }

void tst_FigureFields::pastedFigure_data()
{
    QTest::addColumn<QString>("dialog");
    QTest::addColumn<QString>("edit");
    QTest::addColumn<QString>("table");
    QTest::addColumn<QString>("column");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("paste");   // how the text is pasted
    QTest::addColumn<QString>("leave");   // "Tab", or 保存 with the caret in the field: "Alt+A", "click 保存"
    QTest::addColumn<QString>("message"); // empty: taken
    QTest::addColumn<QString>("held");    // the field after a refusal
    // The desktop's Ctrl+V carries a control character; a key sent by a
    // test tool or an input tool carries the letter, which the field's key
    // filter must not take for typing. The field may have been emptied first.
    const QStringList pastes = {"Ctrl+V", "Ctrl+A, Ctrl+V keys", "emptied, Ctrl+V key"};
    const QStringList leaves = {"Tab", "Alt+A", "click 保存"};
    const QStringList notFigures = {"1e12", "9,999", QString::fromUtf8("１２３"), "0x10", "abc",
                                    QString::fromUtf8("\t9,999\r\n"), QString::fromUtf8("\u300012元\n")};
    int n = 0;
    for (const Field &field : fields) {
        for (const QString &text : notFigures) {
            // Every paste meets every way of leaving across the rows.
            {
                const QString leave = leaves[n % leaves.size()];
                const QString paste = pastes[(n / leaves.size()) % pastes.size()];
                ++n;
                QTest::addRow("%s %s, %s, %s", field.caption, qPrintable(QString(text).replace('\t', "\\t").replace('\r', "\\r").replace('\n', "\\n")),
                              qPrintable(paste), qPrintable(leave))
                    << field.dialog << field.edit << field.table << field.column << text << paste << leave
                    << QString::fromUtf8(field.caption) + QStringLiteral("必须是数字！") << "777";
            }
        }
        // Typed past the range: the same one box.
        for (const char *leave : {"Tab", "Alt+A", "click 保存"})
            QTest::addRow("%s typed 1e12, %s", field.caption, leave)
                << field.dialog << field.edit << field.table << field.column << "1000000000000" << "typed" << leave
                << QString::fromUtf8(field.caption) + QStringLiteral("超出范围！") << "777";
        for (const QString &text : {QStringLiteral("12\r\n"), QString::fromUtf8("\t12\u3000"), QStringLiteral(" 12\n")}) {
            const QString paste = pastes[n++ % pastes.size()];
            QTest::addRow("%s copied 12, %s", field.caption, qPrintable(paste))
                << field.dialog << field.edit << field.table << field.column << text << paste << "Tab" << "" << "";
        }
    }
    // A negative opening of a party: its own words, and the field 0.
    for (const Field &field : {fields[2], fields[4]}) {
        const QString words = field.dialog == std::string_view("customer") ? QString::fromUtf8("期初应收款不能小零！")
                                                                            : QString::fromUtf8("期初预付款不能小零！");
        for (const char *leave : {"Tab", "Alt+A", "click 保存"})
            QTest::addRow("%s -5, %s", field.caption, leave)
                << field.dialog << field.edit << field.table << field.column << "-5" << "Ctrl+V" << leave << words << "0";
    }
}

void tst_FigureFields::pastedFigure()
{
    QFETCH(QString, dialog);
    QFETCH(QString, edit);
    QFETCH(QString, table);
    QFETCH(QString, column);
    QFETCH(QString, text);
    QFETCH(QString, paste);
    QFETCH(QString, leave);
    QFETCH(QString, message);
    QFETCH(QString, held);
    SqlQuery target;
    QVERIFY(OpenSQL(target, QStringLiteral("select * from %1").arg(table)));
    const int rowsBefore = count(QStringLiteral("select * from %1").arg(table));
    ScriptedPrompter record;
    ModalBoxPrompter boxes(record);
    const std::unique_ptr<Tbasemodfrm> d = openDialog(dialog, &target);
    d->show();
    QVERIFY(QTest::qWaitForWindowActive(d.get()));
    auto *e = d->findChild<QLineEdit *>(edit);
    QVERIFY(e);
    // The field holds 777, typed and left.
    e->setFocus();
    e->selectAll();
    QTest::keyClicks(e, "777");
    QTest::keyClick(e, Qt::Key_Tab);
    QTest::qWait(20);
    QCOMPARE(e->text(), QStringLiteral("777"));
    QCOMPARE(record.shownMessages(), QStringList());

    e->setFocus();
    QTRY_COMPARE(QApplication::focusWidget(), e);
    if (paste == u"typed") {
        e->selectAll();
        QTest::keyClicks(e, text);
    } else if (paste == u"Ctrl+V") {
        e->selectAll();
        pasteInto(e, text);
    } else {
        QApplication::clipboard()->setText(text);
        if (paste == u"emptied, Ctrl+V key") {
            e->selectAll();
            QTest::keyClick(e, Qt::Key_Delete);
            QCOMPARE(e->text(), QString());
        } else {
            QTest::keyClick(e, Qt::Key_A, Qt::ControlModifier);
        }
        QTest::keyClick(e, Qt::Key_V, Qt::ControlModifier);
    }
    QCOMPARE(e->text(), text);
    if (leave == u"Tab")
        QTest::keyClick(e, Qt::Key_Tab);
    else if (leave == u"Alt+A")
        QTest::keyClick(d.get(), Qt::Key_A, Qt::AltModifier);
    else
        QTest::mouseClick(d->findChild<QPushButton *>("Btadd"), Qt::LeftButton);
    QTest::qWait(300); // a queued check, a shortcut's delayed click

    if (message.isEmpty()) {
        QCOMPARE(record.shownMessages(), QStringList());
        if (leave == u"Tab")
            QTest::keyClick(d.get(), Qt::Key_A, Qt::AltModifier);
        QTest::qWait(300);
        QCOMPARE(record.shownMessages(), QStringList());
        QCOMPARE(count(QStringLiteral("select * from %1").arg(table)), rowsBefore + 1);
        QCOMPARE(f->scalar(QStringLiteral("select %1 from %2 order by Autoid desc limit 1").arg(column, table)).toDouble(), 12.0);
        return;
    }
    QCOMPARE(record.shownMessages(), QStringList{message});
    QCOMPARE(e->text(), held);
    QVERIFY(d->isVisible());
    QCOMPARE(d->focusWidget(), e);
    QCOMPARE(count(QStringLiteral("select * from %1").arg(table)), rowsBefore);
}

QTEST_MAIN(tst_FigureFields)
#include "tst_figurefields.moc"
