// 月度结账 and the bills of a closed month, driven in the main window: the
// dialog closes after a close and stays after a reopen, the status bar
// follows the month, and a sales-out of the closed month can be edited
// again only after the reopen.
#include "monthshop.h"
#include "period/monthcost.h"
#include "period/monthend.h"
#include "period/backupfiles.h"
#include "period/windows/backupdialogs.h"
#include "period/windows/oth_mongoodscbinfrm.h"
#include "period/windows/sysmonthbeoverfrm.h"
#include "platform/programexit.h"
#include "platform/programfolder.h"
#include "shell/logincontext.h"
#include "shell/windows/dhfrm.h"
#include "shell/windows/dialogprompter.h"
#include "shell/windows/mainfrm.h"
#include "shell/windows/oth_showmsgfrm.h"
#include "support/guitest.h"
#include "support/modalprompter.h"
#include "tradebills/windows/bill_goodsoutfrm.h"

#include <QDir>
#include <QLabel>
#include <QMdiSubWindow>
#include <QPainter>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QtTest>

#include <optional>

class tst_MonthEndWindows : public QObject
{
    Q_OBJECT
private slots:
    void closeAndReopenInTheDialog();
    void closedMonthBillsOpenAgainAfterTheReopen();
    void costEntryTakesPlainPrices();
    void costEntryRefusesTextThatIsNoFigure();
    void costEntryHoldsPricesToTheRange_data();
    void costEntryHoldsPricesToTheRange();
    void costEntryUnreadableDoesNotOpen();
    void reopenBarIsBackAtZeroWhenItReports();
    void navigationPageStaysThroughBackupReturnsAfterRestore();
};

namespace {

// The main window with a dialog drawn over it where it stands.
void shot(QWidget *main, QWidget *dialog, const QString &name)
{
    const QString shots = qEnvironmentVariable("OLMET_SCREENSHOTS");
    if (shots.isEmpty())
        return;
    QPixmap image = main->grab();
    if (dialog) {
        QPainter painter(&image);
        const QPoint at = dialog->frameGeometry().topLeft() - main->geometry().topLeft();
        // The offscreen platform draws no frame: a plain one with the caption.
        const int bar = 24;
        const QRect frame(at - QPoint(1, bar), QSize(dialog->width() + 2, dialog->height() + bar + 1));
        painter.fillRect(frame, QColor(70, 110, 170));
        painter.setPen(Qt::white);
        painter.drawText(QRect(frame.topLeft(), QSize(frame.width(), bar)), Qt::AlignCenter, dialog->windowTitle());
        painter.drawPixmap(at, dialog->grab());
    }
    image.save(QDir(shots).filePath(name));
}

void centreOver(QWidget *dialog, QWidget *main)
{
    dialog->move(main->geometry().center() - QPoint(dialog->width() / 2, dialog->height() / 2));
}

QString panel3(Tmainfrm &w) { return w.statusPanel(3)->text(); }

// The main window at its start, without the reminders it may open.
void showMain(Tmainfrm &w, QSize size)
{
    w.resize(size);
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    QTest::qWait(50);
    for (QMdiSubWindow *sub : w.findChildren<QMdiSubWindow *>())
        if (sub->windowTitle() == QStringLiteral("超限期提醒"))
            sub->close();
}

void settle() { QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); }

// Answers as the scripted prompter does and notes the month-end bar at each
// information box.
class BarAtInfo final : public Prompter
{
public:
    explicit BarAtInfo(ScriptedPrompter &answers) : m_answers(answers) { installPrompter(this); }
    ~BarAtInfo() override { installPrompter(&m_answers); }
    QList<int> bars;

    int showMsg(int icon, int buttons, const QString &t, const QString &t2) override
    {
        return m_answers.showMsg(icon, buttons, t, t2);
    }
    void showInfo(const QString &text) override
    {
        for (QWidget *top : QApplication::topLevelWidgets())
            if (auto *dlg = qobject_cast<TSysMonthBeoverfrm *>(top); dlg && dlg->isVisible())
                bars << dlg->fpb1->value();
        m_answers.showInfo(text);
    }
    int askUser(int kind, const QString &t, const QString &c) override { return m_answers.askUser(kind, t, c); }
    bool askOkCancel(const QString &c, const QString &t) override { return m_answers.askOkCancel(c, t); }
    void showWait(const QString &t, const QString &a) override { m_answers.showWait(t, a); }
    void showCostProgress(const QString &l1, const QString &l2, const QString &a) override
    {
        m_answers.showCostProgress(l1, l2, a);
    }

private:
    ScriptedPrompter &m_answers;
};

// A plain child window in the document area, like any list or bill.
QPointer<QWidget> openPlainChild()
{
    auto *child = new QWidget;
    child->setObjectName(QStringLiteral("plainChild"));
    addMdiChild(child);
    return child;
}

} // namespace

void tst_MonthEndWindows::closeAndReopenInTheDialog()
{
    MonthShop s;
    Tmainfrm w;
    showMain(w, QSize(1100, 700));
    QCOMPARE(panel3(w), QStringLiteral("业务期间：2024-03"));
    ScriptedPrompter p(QList<int>(10, 1));

    // The close: the dialog shows the month, runs and closes.
    bool ran = false;
    whenModal<TSysMonthBeoverfrm>([&](TSysMonthBeoverfrm *dlg) {
        centreOver(dlg, &w);
        QCOMPARE(dlg->windowTitle(), QStringLiteral("月度结账"));
        QCOMPARE(dlg->Label2->text(), QStringLiteral("当前业务期间：2024年03月"));
        QVERIFY(dlg->jz->isChecked() && !dlg->fpb1->isVisible());
        shot(&w, dlg, "monthend_before_close.png");
        QTest::mouseClick(dlg->Btent, Qt::LeftButton);
        ran = true;
    });
    ShowMonthEnd("mainfrm");
    QVERIFY(ran);
    QCOMPARE(p.last().text, QStringLiteral("结账完成！ 当前业务月度期间：2024-04"));
    QCOMPARE(panel3(w), QStringLiteral("业务期间：2024-04"));

    // Opened again: the next month; a reopen keeps the dialog open.
    ran = false;
    whenModal<TSysMonthBeoverfrm>([&](TSysMonthBeoverfrm *dlg) {
        centreOver(dlg, &w);
        QCOMPARE(dlg->Label2->text(), QStringLiteral("当前业务期间：2024年04月"));
        shot(&w, dlg, "monthend_after_close.png");
        dlg->fjz->setChecked(true);
        QTest::mouseClick(dlg->Btent, Qt::LeftButton);
        QVERIFY(dlg->isVisible());
        QCOMPARE(dlg->Label2->text(), QStringLiteral("当前业务期间：2024年03月"));
        QCOMPARE(panel3(w), QStringLiteral("业务期间：2024-03"));
        shot(&w, dlg, "monthend_after_reopen.png");
        ran = true;
        dlg->Btclose->click();
    });
    ShowMonthEnd("mainfrm");
    QVERIFY(ran);
    QCOMPARE(p.last().text, QStringLiteral("反结账完成！ 当前业务月度期间：2024-03"));
    setMonthCostEntry({});
}

void tst_MonthEndWindows::closedMonthBillsOpenAgainAfterTheReopen()
{
    MonthShop s;
    // March and April closed: the April sale is of the last closed month.
    {
        ScriptedPrompter p(QList<int>(10, 1));
        QCOMPARE(RunMonthClose(), MonthEndResult::Done);
        QCOMPARE(RunMonthClose(), MonthEndResult::Done);
    }
    Tmainfrm w;
    showMain(w, QSize(1280, 800));
    DialogPrompter dialogs;
    installPrompter(&dialogs);
    TBill_goodsoutfrm *bill = ShowSalesOutBill("mainfrm", s.april, 0);
    QVERIFY(bill);
    QCOMPARE(bill->Billnum->text(), s.april);
    QVERIFY(!bill->jzimg->isHidden()); // the closed month's stamp

    // 修改 of the closed month's bill is refused.
    QString refusal;
    whenModal<TOth_showmsgfrm>([&](TOth_showmsgfrm *box) {
        centreOver(box, &w);
        for (QLabel *l : box->findChildren<QLabel *>())
            refusal += l->text();
        shot(&w, box, "sales_out_closed_month_refused.png");
        box->close();
    });
    QVERIFY(!bill->BeditClick());
    QVERIFY2(refusal.contains(QStringLiteral("该单据所在期间已结账，无法修改!")), qPrintable(refusal));
    installPrompter(nullptr);

    // Reopened in the dialog, the bill opened again is edited and saved.
    ScriptedPrompter p(QList<int>(10, 1));
    whenModal<TSysMonthBeoverfrm>([](TSysMonthBeoverfrm *dlg) {
        dlg->fjz->setChecked(true);
        dlg->Btent->click();
        dlg->Btclose->click();
    });
    ShowMonthEnd("mainfrm");
    QCOMPARE(panel3(w), QStringLiteral("业务期间：2024-04"));
    delete bill;
    settle();
    bill = ShowSalesOutBill("mainfrm", s.april, 0);
    QVERIFY(bill);
    QVERIFY(bill->jzimg->isHidden());
    QVERIFY2(bill->BeditClick(), qPrintable(p.texts().join('|')));
    TradeLine line = bill->lineAt(0);
    CalcTradeRowAmount(line, 1, line.Price, line.Rebate, line.Tax);
    bill->storeLine(0, line);
    bill->Modified = true;
    QVERIFY2(bill->BsaveClick(), qPrintable(p.texts().join('|')));
    QCOMPARE(s.number("select OutQuantity from V_GoodsAllList where Billnum=?", {s.april}), 1.0);
    QCOMPARE(s.number("select SetAcc from B_Goodsout where Billnum=?", {s.april}), 0.0);
    shot(&w, nullptr, "sales_out_saved_after_reopen.png");
    w.close();
    settle();
}

void tst_MonthEndWindows::costEntryTakesPlainPrices()
{
    MonthShop s(false);
    s.f.exec("insert into TempMonHsbill(goodsnum,cknum,outquan,oldoutprice,oldoutsum) values('G1','C2',4,-5,-20)");
    ScriptedPrompter p;
    bool confirmed = false;
    whenModal<TOth_MonGoodsCBInfrm>([&](TOth_MonGoodsCBInfrm *dlg) {
        QCOMPARE(dlg->windowTitle(), QStringLiteral("成本价格录入"));
        QCOMPARE(dlg->Label1->text(), QStringLiteral("下列商品成本价格存在异常，请进行调价 "));
        QVERIFY(dlg->DBGridEh1->isHidden() && !dlg->DBGridEh2->isHidden());
        DataGrid *grid = dlg->DBGridEh2;
        QStringList titles;
        for (int c = 0; c < grid->columnCount(); ++c)
            titles << grid->column(c).title;
        QCOMPARE(titles, QStringList({"序号", "商品编码", "商品名称", "规格型号", "仓库", "原成本", "新成本"}));
        // An empty price refuses with its row.
        dlg->Btadd->click();
        QCOMPARE(p.last().text, QStringLiteral("第1行商品成本价格不能小于等于0！"));
        // No sign, no exponent, one point.
        grid->setFocus();
        grid->setCurrentIndex(grid->model()->index(0, grid->columnOf("cbprice")));
        QTest::keyClicks(QApplication::focusWidget(), "6");
        QTest::keyClicks(QApplication::focusWidget(), "-e.5.E, x");
        QCOMPARE(dlg->Gkey->text(), QStringLiteral("6.5"));
        shot(dlg, nullptr, "cost_entry_abnormal.png");
        dlg->Btadd->click();
        confirmed = true;
    });
    QVERIFY(ShowMonthCostDialog("", "2024", "03"));
    QVERIFY(confirmed);
    QCOMPARE(s.number("select Incbsum from V_GoodsAllList where colum1='monsautotj'"), 46.0); // 6.5 x 4 + 20
}

// A price pasted as text that is no figure is refused with words that say
// so, at the cell and at 确定: the cell keeps what it had, nothing is confirmed.
void tst_MonthEndWindows::costEntryRefusesTextThatIsNoFigure()
{
    MonthShop s(false);
    s.f.exec("insert into TempMonHsbill(goodsnum,cknum,outquan,oldoutprice,oldoutsum) values('G1','C2',4,-5,-20)");
    ScriptedPrompter p;
    bool checked = false;
    whenModal<TOth_MonGoodsCBInfrm>([&](TOth_MonGoodsCBInfrm *dlg) {
        DataGrid *grid = dlg->DBGridEh2;
        const QVariant before = grid->value(0, "cbprice");
        for (const QString &text : {QStringLiteral("1e3"), QStringLiteral("6,5"), QString::fromUtf8("６")}) {
            p.clear();
            grid->setFocus();
            grid->setCurrentIndex(grid->model()->index(0, grid->columnOf("cbprice")));
            grid->edit(grid->currentIndex());
            QLineEdit *editor = grid->inPlaceEditor();
            QVERIFY(editor);
            editor->selectAll();
            pasteInto(editor, text);
            dlg->Btadd->click();
            QCOMPARE(p.texts(), QStringList{QStringLiteral("新成本必须是数字！")});
            QVERIFY(dlg->isVisible());
            QCOMPARE(grid->inPlaceEditor()->text(), before.toString());
            p.clear();
            editor->selectAll();
            pasteInto(editor, text);
            QTest::keyClick(editor, Qt::Key_Tab);
            QCOMPARE(p.texts(), QStringList{QStringLiteral("新成本必须是数字！")});
            QCOMPARE(grid->value(0, "cbprice"), before);
        }
        checked = true;
        dlg->reject();
    });
    QVERIFY(!ShowMonthCostDialog("", "2024", "03"));
    QVERIFY(checked);
    QCOMPARE(s.number("select count(*) from V_GoodsAllList where colum1='monsautotj'"), 0.0);
}

void tst_MonthEndWindows::costEntryHoldsPricesToTheRange_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("paste"); // else typed
    QTest::addColumn<QString>("message");
    QTest::addColumn<bool>("setBack"); // the cell gets the price it had
    // 确定 "pressed" with the mouse, the same with "real boxes", or clicked
    // with the "editor open"
    QTest::addColumn<QString>("how");
    const QString range = QStringLiteral("成本价格超出范围！");
    for (const char *how : {"pressed", "real boxes", "editor open"}) {
        QTest::addRow("1e12 typed, %s", how) << "1000000000000" << false << range << true << how;
        QTest::addRow("1e12 pasted, %s", how) << "1000000000000" << true << range << true << how;
        QTest::addRow("400 digits pasted, %s", how) << QString(400, u'9') << true << range << true << how;
        QTest::addRow("9,999 pasted, %s", how) << "9,999" << true << "成本价格必须是数字！" << true << how;
        QTest::addRow("-5 pasted, %s", how) << "-5" << true << "第1行商品成本价格不能小于等于0！" << false << how;
    }
}

// G2 sold from an empty warehouse, then the close: in 成本价格录入 a price is
// entered, then the text typed or pasted over it and 确定 pressed with the
// mouse (which takes the editor's text as it takes the focus; the box a
// real one or not) or clicked with the editor open. One box, the dialog
// stays with the caret in the cell; cancelled, the close stops: no month
// cost, the sale's cost as it was, the month open.
void tst_MonthEndWindows::costEntryHoldsPricesToTheRange()
{
    QFETCH(QString, text);
    QFETCH(bool, paste);
    QFETCH(QString, message);
    QFETCH(bool, setBack);
    QFETCH(QString, how);
    MonthShop s;
    s.f.exec("update SysSetup set fkc=1, IsFstockover=1 where Autoid=1");
    OpenSettingsRow();
    ScriptedPrompter p(QList<int>(10, 1));
    QVERIFY(!s.salesOut("2024-03-12", "G2", 2, 12, 0, "C2").isEmpty());
    const QString books = QStringLiteral("select (select count(*) from T_GoodsMoncb), (select group_concat(CPrice||'@'||"
                                         "CUnitsum) from B_GoodsOutList), (select NowDate from SysSetup)");
    const QString before = s.f.rows(books);
    setMonthCostEntry(ShowMonthCostDialog);
    bool checked = false;
    whenModal<TOth_MonGoodsCBInfrm>([&](TOth_MonGoodsCBInfrm *dlg) {
        DataGrid *grid = dlg->DBGridEh1;
        typeIntoCell(grid, 0, "cbprice", "7");
        QCOMPARE(grid->value(0, "cbprice").toDouble(), 7.0);
        p.clear();
        if (paste) {
            grid->edit(grid->currentIndex());
            QVERIFY(grid->inPlaceEditor());
            grid->inPlaceEditor()->selectAll();
            pasteInto(grid->inPlaceEditor(), text);
        } else {
            typeIntoCell(grid, 0, "cbprice", text, false);
        }
        if (how == u"editor open") {
            dlg->Btadd->click();
        } else {
            std::optional<ModalBoxPrompter> boxes;
            if (how == u"real boxes")
                boxes.emplace(p);
            QTest::mouseClick(dlg->Btadd, Qt::LeftButton);
        }
        QCOMPARE(p.shownMessages(), QStringList{message});
        QVERIFY(dlg->isVisible());
        if (setBack) {
            QCOMPARE(grid->value(0, "cbprice").toDouble(), 7.0);
            // The caret is in the cell's editor (offscreen, a real box leaves
            // no window active after it: the dialog's focus is checked).
            QVERIFY(grid->inPlaceEditor());
            QCOMPARE(dlg->focusWidget(), grid->inPlaceEditor());
        }
        checked = true;
        dlg->reject();
    });
    QCOMPARE(RunMonthClose(), MonthEndResult::Refused);
    setMonthCostEntry({});
    QVERIFY(checked);
    QCOMPARE(p.last().text, QStringLiteral("有商品缺少成本价格，无法完成本期结算！ 终止结账！"));
    QCOMPARE(s.f.rows(books), before);
}

// Rows that cannot be read open no empty entry: the failure is said once,
// without its statement, and nothing is confirmed.
void tst_MonthEndWindows::costEntryUnreadableDoesNotOpen()
{
    MonthShop s(false);
    s.f.exec("insert into TempMonHsbill(goodsnum,cknum,outquan,oldoutprice,oldoutsum) values('G1','C2',4,-5,-20)");
    ScriptedPrompter p;
    bool opened = false;
    whenModal<TOth_MonGoodsCBInfrm>([&](TOth_MonGoodsCBInfrm *dlg) {
        opened = true;
        dlg->reject();
    });
    setFailAtStatement(1);
    const bool confirmed = ShowMonthCostDialog("", "2024", "03");
    setFailAtStatement(0);
    QVERIFY(!confirmed);
    QVERIFY(!opened);
    QCOMPARE(p.texts(), QStringList({QStringLiteral("数据库连接错误！请重新登录！")}));
    settle();
}

// The reopen's message says it is done; the bar behind it says so too.
void tst_MonthEndWindows::reopenBarIsBackAtZeroWhenItReports()
{
    MonthShop s;
    ScriptedPrompter p(QList<int>(10, 1));
    QCOMPARE(RunMonthClose(), MonthEndResult::Done);
    BarAtInfo recorder(p);
    bool ran = false;
    whenModal<TSysMonthBeoverfrm>([&](TSysMonthBeoverfrm *dlg) {
        dlg->fjz->setChecked(true);
        dlg->Btent->click();
        QCOMPARE(dlg->fpb1->value(), 0);
        ran = true;
        dlg->Btclose->click();
    });
    ShowMonthEnd("mainfrm");
    QVERIFY(ran);
    QCOMPARE(p.last().text, QStringLiteral("反结账完成！ 当前业务月度期间：2024-03"));
    QCOMPARE(recorder.bars, QList<int>({0}));
}

// A backup leaves the navigation page where it is; a restore closes it with
// every other window and, when the restore stops, brings it back.
void tst_MonthEndWindows::navigationPageStaysThroughBackupReturnsAfterRestore()
{
    MonthShop s;
    s.f.exec("update SysSetup set updowncall=0 where Autoid=1");
    Tmainfrm w;
    showMain(w, QSize(1100, 700));
    QTRY_VERIFY(Dhfrm && Dhfrm->isVisible());
    const QPointer<TDhfrm> page = Dhfrm;
    ScriptedPrompter p(QList<int>(10, 1));

    QPointer<QWidget> child = openPlainChild();
    {
        TSysBackupfrm backup(w.windowTitle());
        backup.backlj->setText(s.f.folder() + "Backup");
        backup.backname->setText("nav");
        backup.BtentClick();
    }
    QCOMPARE(p.last().text, QStringLiteral("账套备份成功！"));
    settle();
    QVERIFY(!child);
    QCOMPARE(Dhfrm, page);
    QVERIFY(page->isVisible());

    // Another program holds the books: the restore stops after the windows closed.
    child = openPlainChild();
    QVERIFY(openDataFile(QStringLiteral("other"), resolveProgramPath(loginContext().AccountSetPath)));
    struct Exited {};
    setProgramExitHandler([](int) { throw Exited{}; });
    const LoginContext &ctx = loginContext();
    {
        TSysDbRestorefrm restore("m", ctx.AccountSetNum, ctx.AccountSetName, ctx.AccountSetPath);
        restore.backlj->setText(s.f.folder() + "Backup/nav.bak");
        try {
            restore.BtentClick();
        } catch (const Exited &) {
            QFAIL("the restore ended the program");
        }
    }
    setProgramExitHandler({});
    closeConnection(QStringLiteral("other"));
    QCOMPARE(p.last().text, QStringLiteral("账套仍被其它外部程序使用，无法恢复！"));
    settle();
    QVERIFY(!child);
    QVERIFY(!page); // closed with the others
    QVERIFY(Dhfrm && Dhfrm->isVisible());
    w.close();
    settle();
}

QTEST_MAIN(tst_MonthEndWindows)
#include "tst_monthendwindows.moc"
