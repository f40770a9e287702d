#include "period/startofuse.h"
#include "period/windows/backupdialogs.h"
#include "period/windows/periodcommands.h"
#include "period/windows/qc_statrfrm.h"
#include "platform/clock.h"
#include "platform/fileservices.h"
#include "platform/programexit.h"
#include "platform/programfolder.h"
#include "shell/accountsets.h"
#include "shell/commands.h"
#include "shell/dataaccess.h"
#include "shell/logincontext.h"
#include "shell/settings.h"
#include "shell/windows/mainfrm.h"
#include "shell/windows/oth_showmsgfrm.h"
#include "shell/windows/sysdbaddfrm.h"
#include "shell/windows/sysdbselfrm.h"
#include "support/fixture.h"
#include "support/guitest.h"
#include "support/scriptedprompter.h"
#include "tradebills/rowprices.h"
#include "tradebills/salesbills.h"

#include <QCloseEvent>
#include <QDateEdit>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPainter>
#include <QProcess>
#include <QProgressBar>
#include <QPushButton>
#include <QtTest>

#include <csignal>
#include <cstdio>

// Start of use: the month check, the refusals, what the start writes, that a
// failure or a kill writes nothing, and the end of the program after it.

namespace {

struct ExitCalled
{
    int code;
};

const QDate Today(2024, 3, 20);
const QString Live = QStringLiteral("data/T1/QXTStandData.qdb");

void fixClock()
{
    setClockOverride([] { return QDateTime(Today, QTime(9, 30)); });
}

// The opening data of a small shop: one goods item in two warehouses, a
// customer 100/30, a supplier, an account, and leftovers of live data that
// the start replaces.
void fillShop(Fixture &f, const QString &setDate = QStringLiteral("2024-03-10"))
{
    f.exec(QStringLiteral("update SysSetup set SetDate = ? where Autoid = 1"), {setDate});
    f.exec(QStringLiteral("insert into FirstStockpile (Goodsnum, cknum, FirQuantity, FirPrice, FirSum) values "
                          "('G1', '01', 10, 2.5, 25), ('G1', '02', 4, 2.5, 10)"));
    f.exec(QStringLiteral("insert into Stockpile (Goodsnum, Cknum, Quantity, Price, Unitsum) values ('G9', '01', 3, 1, 3)"));
    f.exec(QStringLiteral("insert into V_MonOverGoods (Mons, Goodsnum, Cknum, Lastquan) values ('2023-12-01', 'G9', '01', 3)"));
    f.exec(QStringLiteral("insert into T_kh (khnum, khname, Qcys, Qcyus, Balances, YsSum, YusSum, BalSum) "
                          "values ('K1', '客户一', 100, 30, 70, 5, 6, -1)"));
    f.exec(QStringLiteral("insert into T_gys (gysnum, gysname, Qcyf, Qcyuf, Balances, YfSum) "
                          "values ('S1', '供应商一', 0, 40, -40, 9)"));
    f.exec(QStringLiteral("insert into T_bankkey (num, Bankkey, orgbalance, balance) values ('A1', '现金', 300, 12)"));
    OpenSettingsRow();
}

void openShop(Fixture &f, const QString &setDate = QStringLiteral("2024-03-10"))
{
    fixClock();
    f.addAccountSet(QStringLiteral("T1"), QStringLiteral("一号店"));
    QVERIFY(f.open(QStringLiteral("T1")));
    fillShop(f, setDate);
}

// Runs the start with the end of the program intercepted; true when it ended.
bool runStart(const QDate &month, const StartCloseWindows &closeWindows = {}, StartOfUseResult *result = nullptr)
{
    setProgramExitHandler([](int code) { throw ExitCalled{code}; });
    bool ended = false;
    try {
        const StartOfUseResult r = RunStartOfUse(month, closeWindows);
        if (result)
            *result = r;
    } catch (const ExitCalled &e) {
        ended = e.code == 0;
    }
    setProgramExitHandler({});
    return ended;
}

QString fettle(const QString &code = QStringLiteral("T1"))
{
    if (!connection(ConfigConnectionName).isOpen()) // closed by the start's end
        createTfdmlog();
    SqlQuery q(ConfigConnectionName);
    q.open(QStringLiteral("select Fettle from Dbset where dbnum = ?"), {code});
    return q.text(QStringLiteral("Fettle"));
}

QString rows(const QString &sql)
{
    SqlQuery q;
    if (!q.open(sql))
        return QStringLiteral("failed: ") + q.lastError();
    QStringList out;
    for (int r = 0; r < q.recordCount(); ++r) {
        QStringList cells;
        for (int c = 0; c < q.fieldCount(); ++c)
            cells << q.valueAt(r, c).toString();
        out << cells.join('|');
    }
    return out.join(';');
}

// A child window that will not close, as a bill with a declined question.
class StubbornWindow : public QWidget
{
protected:
    void closeEvent(QCloseEvent *event) override { event->ignore(); }
};

void saveShot(const QPixmap &pixmap, const QString &name)
{
    const QString shots = qEnvironmentVariable("OLMET_SCREENSHOTS");
    if (!shots.isEmpty()) {
        QDir().mkpath(shots);
        pixmap.save(QDir(shots).filePath(name));
    }
}

// A top-level window as the desktop draws it: border and title bar.
QPixmap framed(QWidget *w)
{
    const QPixmap inner = w->grab();
    const int bar = 26;
    QPixmap out(inner.width() + 2, inner.height() + bar + 1);
    out.fill(QColor(52, 88, 140));
    QPainter p(&out);
    p.drawPixmap(1, bar, inner);
    p.setPen(Qt::white);
    QFont font = p.font();
    font.setBold(true);
    p.setFont(font);
    p.drawText(QRect(10, 0, out.width() - 20, bar), Qt::AlignVCenter | Qt::AlignLeft, w->windowTitle());
    return out;
}

// The main window with the dialog over it, and the message box below the
// dialog's month row when one is given, as the user sees them.
QPixmap composed(QWidget *main, QWidget *dialog, QWidget *box = nullptr)
{
    QPixmap shot = main->grab();
    QPainter p(&shot);
    const QPixmap d = framed(dialog);
    const QPoint at((shot.width() - d.width()) / 2, (shot.height() - d.height()) / 2 - 40);
    p.drawPixmap(at, d);
    if (box) {
        box->adjustSize();
        const QPixmap b = framed(box);
        p.drawPixmap(at + QPoint((d.width() - b.width()) / 2 + 60, 190), b);
    }
    return shot;
}

// ---------------------------------------------------------------- kill child

// Runs the start as the program would on the set in `folder`; killAt > 0
// dies before that statement, 0 prints how many statements the start sent.
int runChildStart(const QString &folder, int killAt)
{
    setProgramFolder(folder);
    fixClock();
    createTfdmlog();
    LoginContext &ctx = loginContext();
    ctx.AccountSetNum = QStringLiteral("T1");
    ctx.AccountSetName = QStringLiteral("一号店");
    ctx.AccountSetPath = Live;
    ctx.CurrentUser = QStringLiteral("Admin");
    ctx.CurrentUserGroup = QStringLiteral("管理员");
    createTfdm();
    ScriptedPrompter prompter(QList<int>(5, 1));
    setProgramExitHandler([](int) {
        std::printf("statements=%d\n", statementCount());
        std::fflush(stdout);
        std::_Exit(0);
    });
    setKillAtStatement(killAt);
    RunStartOfUse(Today, {});
    std::printf("not started\n");
    return 1;
}

struct ChildOutcome
{
    bool killed = false;
    int statements = 0;
};

ChildOutcome runChild(const QString &folder, int killAt)
{
    QProcess child;
    child.start(QCoreApplication::applicationFilePath(),
                {QStringLiteral("--start"), folder, QString::number(killAt)});
    ChildOutcome out;
    if (!child.waitForStarted() || !child.waitForFinished(60000))
        return out;
    out.killed = child.exitStatus() == QProcess::CrashExit;
    const QByteArray text = child.readAllStandardOutput();
    const int at = text.indexOf("statements=");
    if (at >= 0)
        out.statements = text.mid(at + 11).trimmed().toInt();
    return out;
}

} // namespace

class tst_StartOfUse : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void monthCheck_data();
    void monthCheck();
    void duplicateOpeningPairIsRefused();
    void openingOutOfRangeIsRefused_data();
    void openingOutOfRangeIsRefused();
    void startWritesLiveDataAndEnds();
    void failingStatementWritesNothing();
    void failedCompactionStillEnds();
    void startedSetIsRefusedWhoeverCalls();

    void dialogStaysOpenAfterFailure();
    void refusedChildCloseStopsTheStart();
    void backupButtonProposesTheStartName();
    void exampleSetFromManagerStartsAndSells();

    void killedStartIsAllOrNothing();
};

void tst_StartOfUse::init() { registerPeriodCommands(); }

void tst_StartOfUse::cleanup()
{
    setDataFileStepHook({});
    setProgramExitHandler({});
}

void tst_StartOfUse::monthCheck_data()
{
    QTest::addColumn<QString>("setDate");
    QTest::addColumn<QDate>("month");
    QTest::addColumn<bool>("allowed");
    QTest::newRow("month before creation") << "2024-03-10" << QDate(2024, 2, 29) << false;
    QTest::newRow("creation month, earlier day") << "2024-03-10" << QDate(2024, 3, 1) << true;
    QTest::newRow("later month") << "2024-03-10" << QDate(2024, 4, 1) << true;
    QTest::newRow("December before a January creation") << "2024-01-01" << QDate(2023, 12, 31) << false;
    QTest::newRow("stamp with a time") << "2024-03-31 00:00:00" << QDate(2024, 3, 5) << true;
    QTest::newRow("no creation date") << "" << QDate(2001, 1, 1) << true;
}

// A refused month shows the two-line message and asks nothing; an allowed
// one reaches the question, which declined writes nothing.
void tst_StartOfUse::monthCheck()
{
    QFETCH(QString, setDate);
    QFETCH(QDate, month);
    QFETCH(bool, allowed);
    QCOMPARE(startMonthAllowed(month, setDate), allowed);

    Fixture f;
    openShop(f, setDate);
    const QString before = f.dump();
    ScriptedPrompter p({0});
    StartOfUseResult result = StartOfUseResult::Failed;
    QVERIFY(!runStart(month, {}, &result));
    QCOMPARE(p.calls().size(), 1);
    if (allowed) {
        QCOMPARE(result, StartOfUseResult::Stopped);
        QCOMPARE(p.last().icon, 1);
        QCOMPARE(p.last().text,
                 QStringLiteral("启用月度：") + month.toString("yyyy-MM") + QStringLiteral("，确认启用账套吗？"));
    } else {
        QCOMPARE(result, StartOfUseResult::Refused);
        QCOMPARE(p.last().text, QStringLiteral("建账日期：") + setDate + QStringLiteral(",启用月度期间不能"));
        QCOMPARE(p.last().text2, QStringLiteral("小于建账日期,请重新选择启用月度！"));
    }
    QCOMPARE(f.dump(), before);
}

// Stockpile holds one row per pair, codes compared without regard to case.
void tst_StartOfUse::duplicateOpeningPairIsRefused()
{
    Fixture f;
    openShop(f);
    f.exec(QStringLiteral("insert into FirstStockpile (Goodsnum, cknum, FirQuantity, FirPrice, FirSum) "
                          "values ('g1', '02', 1, 2.5, 2.5)"));
    const QString before = f.dump();
    ScriptedPrompter p({1});
    StartOfUseResult result = StartOfUseResult::Failed;
    QVERIFY(!runStart(Today, {}, &result));
    QCOMPARE(result, StartOfUseResult::Refused);
    QCOMPARE(p.calls().size(), 1);
    QCOMPARE(p.last().text, QStringLiteral("期初库存数据重复：G1/02"));
    QCOMPARE(p.last().text2, QStringLiteral("请在期初库存中合并后再启用账套！"));
    QCOMPARE(f.dump(), before);
}

void tst_StartOfUse::openingOutOfRangeIsRefused_data()
{
    // An opening an earlier build or another tool left; empty words: a
    // figure the start replaces, so it starts.
    QTest::addColumn<QString>("setup");
    QTest::addColumn<QString>("words");
    QTest::addColumn<bool>("onClosingWindows"); // written by a window that saves as it closes
    QTest::newRow("opening receivable")
        << "update T_kh set Qcys=99999999999999" << "客户 “K1 客户一” 的期初应收超出范围！" << false;
    QTest::newRow("opening saved as the windows close")
        << "update T_kh set Qcyus=-1e13" << "客户 “K1 客户一” 的期初预收超出范围！" << true;
    QTest::newRow("opening balance of a supplier")
        << "update T_gys set Balances=-1e13" << "供应商 “S1 供应商一” 的期初余额超出范围！" << false;
    QTest::newRow("opening of an account")
        << "update T_bankkey set orgbalance=88888888888888" << "结算账户 “A1 现金” 的期初余额超出范围！" << false;
    QTest::newRow("opening stock amount")
        << "update FirstStockpile set FirSum=1234567890123*999999 where cknum='02'"
        << "商品 “G1” 在 “02” 的期初金额超出范围！" << false;
    QTest::newRow("opening quantity that is no number")
        << "update FirstStockpile set FirQuantity='x' where cknum='01'" << "商品 “G1” 在 “01” 的期初数量超出范围！" << false;
    QTest::newRow("infinite opening price")
        << "update FirstStockpile set FirPrice=1e999 where cknum='01'" << "商品 “G1” 在 “01” 的成本价超出范围！" << false;
    QTest::newRow("a current balance the start replaces") << "update T_kh set YsSum=1e20" << "" << false;
}

// Refused before the question, or before the write when a window saved it
// as it closed; the file as it was.
void tst_StartOfUse::openingOutOfRangeIsRefused()
{
    QFETCH(QString, setup);
    QFETCH(QString, words);
    QFETCH(bool, onClosingWindows);
    Fixture f;
    openShop(f);
    if (!onClosingWindows)
        QVERIFY2(f.exec(setup), qPrintable(setup));
    ScriptedPrompter p({1});
    StartOfUseResult result = StartOfUseResult::Failed;
    QString before, state;
    const auto snapshot = [&] {
        before = f.dump();
        state = fettle();
    };
    snapshot();
    const bool ended = runStart(
        Today,
        [&] {
            if (onClosingWindows && f.exec(setup))
                snapshot();
            return true;
        },
        &result);
    if (words.isEmpty()) {
        QVERIFY(ended);
        QCOMPARE(p.last().text, QStringLiteral("账套启用成功！系统将自动关闭！"));
        return;
    }
    QVERIFY(!ended);
    QCOMPARE(result, StartOfUseResult::Refused);
    if (onClosingWindows)
        QCOMPARE(p.texts(), (QStringList{QStringLiteral("启用月度：2024-03，确认启用账套吗？"), words}));
    else
        QCOMPARE(p.texts(), QStringList{words});
    QCOMPARE(f.dump(), before);
    QCOMPARE(fettle(), state);
}

void tst_StartOfUse::startWritesLiveDataAndEnds()
{
    Fixture f;
    openShop(f);
    ScriptedPrompter p({1});
    QVERIFY(runStart(QDate(2024, 3, 31)));
    QCOMPARE(p.texts(), QStringList({QStringLiteral("启用月度：2024-03，确认启用账套吗？"),
                                     QStringLiteral("账套启用成功！系统将自动关闭！")}));
    QCOMPARE(p.last().text2, QStringLiteral("请重新登陆！"));
    QVERIFY(!connection().isOpen()); // closed for the compaction

    QVERIFY(f.open(QStringLiteral("T1")));
    QCOMPARE(rows("select Goodsnum, Cknum, Quantity, Price, Unitsum from Stockpile order by Cknum"),
             QStringLiteral("G1|01|10|2.5|25;G1|02|4|2.5|10"));
    QCOMPARE(rows("select Mons, Goodsnum, Cknum, Lastquan, Lastprice, Lastsums, overdate from V_MonOverGoods "
                     "order by Cknum"),
             QStringLiteral("2024-03-01|G1|01|10|2.5|25|2024-03-20;2024-03-01|G1|02|4|2.5|10|2024-03-20"));
    QCOMPARE(rows("select YsSum, YusSum, BalSum from T_kh"), QStringLiteral("100|30|70"));
    QCOMPARE(rows("select YfSum, YufSum, BalSum from T_gys"), QStringLiteral("0|40|-40"));
    QCOMPARE(rows("select balance from T_bankkey"), QStringLiteral("300"));
    QCOMPARE(rows("select SysStat, StartDate, NowDate from SysSetup"), QStringLiteral("1|2024-03-01|2024-03-01"));
    QCOMPARE(rows("select Username, Modname, cztype, Somelist, Indates from Syslogs"),
             QStringLiteral("Admin|启用账套|||2024-03-20"));
    QCOMPARE(fettle(), QStringLiteral("正常-启用"));
    QCOMPARE(f.scalar("PRAGMA freelist_count").toInt(), 0);
}

// Every statement of the start fails in turn: before the commit nothing is
// written and the connection message is shown; after it the set is started
// and the program still ends.
void tst_StartOfUse::failingStatementWritesNothing()
{
    Fixture f;
    openShop(f);
    closeAllConnections();
    const QString live = f.folder() + Live;
    const QString pristine = f.folder() + "pristine.qdb";
    QVERIFY(QFile::copy(live, pristine));
    QVERIFY(f.open(QStringLiteral("T1")));
    const QString before = f.dump();

    int failedBeforeCommit = 0;
    bool sawEnd = false;
    for (int n = 1; n < 60; ++n) {
        closeAllConnections();
        QFile::remove(live);
        QVERIFY(QFile::copy(pristine, live));
        QVERIFY(f.open(QStringLiteral("T1")));
        execStatement(ConfigConnectionName, QStringLiteral("update Dbset set Fettle = '正常-未启用'"));
        OpenSettingsRow();
        ScriptedPrompter p({1});
        setFailAtStatement(n);
        const bool ended = runStart(Today);
        const bool triggered = statementCount() >= n;
        setFailAtStatement(0);
        const QString at = QStringLiteral("failing statement %1").arg(n);
        if (!ended) {
            QVERIFY2(triggered, qPrintable(at));
            QVERIFY2(!p.texts().contains(QStringLiteral("账套启用成功！系统将自动关闭！")), qPrintable(at));
            QCOMPARE(p.last().text, QStringLiteral("数据库连接错误！请重新登录！"));
            QVERIFY2(f.dump() == before, qPrintable(at));
            QCOMPARE(fettle(), QStringLiteral("正常-未启用"));
            ++failedBeforeCommit;
            QVERIFY2(!sawEnd, qPrintable(at + ": a failure after an earlier end"));
            continue;
        }
        sawEnd = true;
        QVERIFY(f.open(QStringLiteral("T1")));
        QVERIFY2(f.scalar("select SysStat from SysSetup").toInt() == 1, qPrintable(at));
        if (!triggered)
            break; // ran through without meeting the failure
        // After the commit a failed Dbset write is reported, then the end's own message.
        if (fettle() != QStringLiteral("正常-启用"))
            QVERIFY2(p.texts().contains(QStringLiteral("数据库连接错误！请重新登录！")), qPrintable(at));
        QCOMPARE(p.last().text, QStringLiteral("账套启用成功！系统将自动关闭！"));
    }
    QVERIFY(sawEnd);
    QVERIFY2(failedBeforeCommit >= 9, qPrintable(QString::number(failedBeforeCommit)));
}

void tst_StartOfUse::failedCompactionStillEnds()
{
    Fixture f;
    openShop(f);
    ScriptedPrompter p({1});
    setDataFileStepHook([](const char *step) { return qstrcmp(step, "rename") != 0; });
    QVERIFY(runStart(Today));
    setDataFileStepHook({});
    QCOMPARE(p.last().text, QStringLiteral("账套启用成功！系统将自动关闭！"));
    QCOMPARE(QDir(f.folder() + "data/T1").entryList(QDir::Files), QStringList{"QXTStandData.qdb"});
    QVERIFY(f.open(QStringLiteral("T1")));
    QCOMPARE(f.scalar("select SysStat from SysSetup").toInt(), 1);
    QCOMPARE(f.scalar("select count(*) from Stockpile").toInt(), 2);
    QCOMPARE(fettle(), QStringLiteral("正常-启用"));
}

// The navigation page runs the command by name, past the hidden menu item;
// the rule refuses too, for a set started while the dialog was open.
void tst_StartOfUse::startedSetIsRefusedWhoeverCalls()
{
    Fixture f;
    openShop(f);
    f.exec(QStringLiteral("update SysSetup set SysStat = 1, NowDate = '2024-03-01' where Autoid = 1"));
    const QString before = f.dump();
    ScriptedPrompter p({1, 1, 1});
    // A dialog that opened by mistake would wait forever.
    QObject scope;
    QTimer::singleShot(2000, &scope, [] {
        if (QWidget *w = QApplication::activeModalWidget())
            w->close();
    });
    RunCommand(QStringLiteral("N48"));
    StartOfUseResult result = StartOfUseResult::Failed;
    QVERIFY(!runStart(Today, {}, &result));
    QCOMPARE(result, StartOfUseResult::Refused);
    QCOMPARE(p.texts(), QStringList(2, QStringLiteral("账套已启用，无法再次启用！")));
    QCOMPARE(p.last().icon, 2);
    QCOMPARE(f.dump(), before);
}

// A statement after the stock delete fails: the dialog stays open, usable,
// and the file is as before.
void tst_StartOfUse::dialogStaysOpenAfterFailure()
{
    Fixture f;
    openShop(f);
    f.exec(QStringLiteral("create trigger NoCarry before insert on V_MonOverGoods begin select raise(abort, 'no'); end"));
    const QString before = f.dump();
    ScriptedPrompter p({1});
    TQc_Statrfrm dlg;
    dlg.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dlg));
    QCOMPARE(dlg.windowTitle(), QStringLiteral("启用账套"));
    QCOMPARE(dlg.Statdate->text(), QStringLiteral("2024-03"));
    QCOMPARE(dlg.Label3->text(), QStringLiteral("帐套建账日期：2024-03-10"));
    QVERIFY(dlg.JDTbar->isHidden());
    setProgramExitHandler([](int code) { throw ExitCalled{code}; });
    dlg.statClick();
    setProgramExitHandler({});
    QCOMPARE(p.last().text, QStringLiteral("数据库连接错误！请重新登录！"));
    QCOMPARE(p.last().icon, 3);
    QVERIFY(dlg.isVisible());
    QVERIFY(dlg.JDTbar->isHidden());
    QVERIFY(dlg.stat->isEnabled() && dlg.Btclose->isEnabled());
    QCOMPARE(f.dump(), before);
    QVERIFY(!SettingFlag(QStringLiteral("SysStat")));
}

// Child windows close after the question; one that refuses stops the start
// before anything is written.
void tst_StartOfUse::refusedChildCloseStopsTheStart()
{
    Fixture f;
    openShop(f);
    Tmainfrm w;
    QVERIFY(w.FormShow());
    const QString before = f.dump();
    auto *stubborn = new StubbornWindow;
    w.documentArea()->addSubWindow(stubborn)->show();
    ScriptedPrompter p({1});
    TQc_Statrfrm dlg;
    dlg.show();
    setProgramExitHandler([](int code) { throw ExitCalled{code}; });
    dlg.statClick();
    setProgramExitHandler({});
    QCOMPARE(p.texts(), QStringList{QStringLiteral("启用月度：2024-03，确认启用账套吗？")});
    QVERIFY(dlg.isVisible());
    QVERIFY(w.documentArea()->subWindowList().contains(qobject_cast<QMdiSubWindow *>(stubborn->parentWidget())));
    QCOMPARE(f.dump(), before);
}

void tst_StartOfUse::backupButtonProposesTheStartName()
{
    Fixture f;
    openShop(f);
    TQc_Statrfrm dlg;
    dlg.show();
    QString proposed;
    whenModal<TSysBackupfrm>([&proposed](TSysBackupfrm *b) {
        proposed = b->backname->text();
        b->reject();
    });
    dlg.FlatSpeedButton1->click();
    QCOMPARE(proposed, QStringLiteral("一号店启用前20240320"));
}

// The example set as a newcomer makes it in the account-set manager: not
// started, created on the first of the month; the start accepts that month,
// refuses the one before, and a sale can be saved at once.
void tst_StartOfUse::exampleSetFromManagerStartsAndSells()
{
    Fixture f;
    fixClock();
    ScriptedPrompter p(QList<int>(10, 1));
    {
        TSysDbselfrm manager;
        manager.show();
        whenModal<TSysdbaddfrm>([](TSysdbaddfrm *d) {
            d->lzcb->setChecked(true);
            d->btok->click();
        });
        manager.btAdd->click();
    }
    QCOMPARE(fettle(QStringLiteral("example")), QStringLiteral("正常-未启用"));
    QVERIFY(f.open(QStringLiteral("example")));
    QCOMPARE(SettingText(QStringLiteral("SetDate")), QStringLiteral("2024-03-01"));
    QVERIFY(!SettingFlag(QStringLiteral("SysStat")));
    p.clear();

    {
        Tmainfrm w;
        QVERIFY(w.FormShow());
        w.resize(1000, 640);
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        TQc_Statrfrm dlg(&w);
        dlg.show();
        dlg.Statdate->setDate(QDate(2024, 2, 1));
        setProgramExitHandler([](int code) { throw ExitCalled{code}; });
        dlg.statClick();
        QCOMPARE(p.last().text, QStringLiteral("建账日期：2024-03-01,启用月度期间不能"));
        {
            TOth_showmsgfrm box(2, 1, p.last().text, p.last().text2);
            saveShot(composed(&w, &dlg, &box), "qc_statrfrm-refused.png");
        }
        dlg.Statdate->setDate(Today);
        saveShot(composed(&w, &dlg), "qc_statrfrm.png");
        bool ended = false;
        try {
            dlg.statClick();
        } catch (const ExitCalled &e) {
            ended = e.code == 0;
        }
        setProgramExitHandler({});
        QVERIFY(ended);
        QCOMPARE(p.last().text, QStringLiteral("账套启用成功！系统将自动关闭！"));
        TOth_showmsgfrm box(2, 1, p.last().text, p.last().text2);
        saveShot(composed(&w, &dlg, &box), "qc_statrfrm-started.png");
    }
    QCOMPARE(fettle(QStringLiteral("example")), QStringLiteral("正常-启用"));

    // A new login.
    QVERIFY(f.open(QStringLiteral("example")));
    OpenSettingsRow();
    {
        Tmainfrm w;
        QVERIFY(w.FormShow());
        w.resize(1000, 640);
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        QVERIFY(w.statusPanel(1)->text().endsWith(QStringLiteral("状态：启用")));
        QCOMPARE(w.statusPanel(3)->text(), QStringLiteral("业务期间：2024-03"));
        QVERIFY(!w.menuItem(QStringLiteral("N48"))->isVisible());
        saveShot(w.grab(), "mainfrm-started.png");
    }
    QCOMPARE(f.scalar("select count(*) from Stockpile").toInt(), f.scalar("select count(*) from FirstStockpile").toInt());
    QCOMPARE(f.scalar("select count(*) from V_MonOverGoods where Mons = '2024-03-01'").toInt(),
             f.scalar("select count(*) from FirstStockpile").toInt());
    QCOMPARE(rows("select YsSum, YusSum, BalSum from T_kh where khnum = 'KH0004'"), QStringLiteral("800|200|600"));
    QCOMPARE(rows("select YfSum, YufSum, BalSum from T_gys where gysnum = 'SP0004'"), QStringLiteral("0|500|-500"));

    // The newcomer's first sale, from the main warehouse's opening stock.
    SalesOutBill b;
    b.billdate = Today.toString("yyyy-MM-dd");
    b.khnum = QStringLiteral("KH0002");
    b.khname = QStringLiteral("华联超市");
    b.cknum = QStringLiteral("01");
    b.ckname = QStringLiteral("主仓库");
    b.banknum = QStringLiteral("0001");
    b.receivedText = b.discountText = QStringLiteral("0");
    b.billRebate = QStringLiteral("100");
    TradeBillLine l;
    l.line.goodsnum = QStringLiteral("GS0001");
    l.line.goodsname = QStringLiteral("矿泉水");
    CalcTradeRowAmount(l.line, 12, 2, 100, 0);
    b.lines = {l};
    QCOMPARE(CheckSalesOutSave(b), SaveCheck::Ok);
    QString receipt;
    QVERIFY(WriteSalesOutBill(b, QStringLiteral("销售出库单"), QStringLiteral("新增"), receipt));
    QCOMPARE(f.scalar("select Quantity from Stockpile where Goodsnum = 'GS0001' and Cknum = '01'").toDouble(), 228.0);
    QCOMPARE(f.scalar("select YsSum from T_kh where khnum = 'KH0002'").toDouble(), 24.0);
}

// A child process starts a copy of the shop and dies before each statement
// of the start in turn, and once after the commit: reopened, the file holds
// the shop as it was or the finished start, row for row.
void tst_StartOfUse::killedStartIsAllOrNothing()
{
    Fixture f;
    openShop(f);
    closeAllConnections();
    const QString live = f.folder() + Live;
    const QString pristine = f.folder() + "pristine.qdb";
    QVERIFY(QFile::copy(live, pristine));
    const auto reset = [&] {
        closeAllConnections();
        for (const char *suffix : {"", "-journal"})
            QFile::remove(live + suffix);
        QFile::copy(pristine, live);
        createTfdmlog();
        execStatement(ConfigConnectionName, QStringLiteral("update Dbset set Fettle = '正常-未启用'"));
    };
    const auto current = [&] {
        if (!f.open(QStringLiteral("T1")))
            return QStringLiteral("does not open");
        const QString d = f.scalar("PRAGMA integrity_check").toString() == QLatin1String("ok") ? f.dump()
                                                                                              : QStringLiteral("damaged");
        closeAllConnections();
        return d;
    };
    const QString before = current();

    reset();
    const ChildOutcome whole = runChild(f.folder(), 0);
    QVERIFY(!whole.killed);
    QVERIFY2(whole.statements >= 10, qPrintable(QString::number(whole.statements)));
    const QString after = current();
    QVERIFY(after != before);
    QVERIFY(after.contains(QStringLiteral("启用账套")));

    int endedOld = 0, endedNew = 0;
    for (int n = 1; n <= whole.statements; ++n) {
        reset();
        const ChildOutcome o = runChild(f.folder(), n);
        QVERIFY2(o.killed, qPrintable(QStringLiteral("statement %1").arg(n)));
        const QString now = current();
        QVERIFY2(now == before || now == after, qPrintable(QStringLiteral("killed before statement %1").arg(n)));
        (now == before ? endedOld : endedNew) += 1;
        if (now == before)
            QCOMPARE(fettle(), QStringLiteral("正常-未启用"));
    }
    // The last kill comes after the commit, before Dbset is written.
    QVERIFY(endedOld > 0 && endedNew > 0);
    std::printf("start of use killed before each of %d statements: %d left the shop, %d the started set\n",
                whole.statements, endedOld, endedNew);
    std::fflush(stdout);
}

int main(int argc, char **argv)
{
    if (argc == 4 && qstrcmp(argv[1], "--start") == 0) {
        QCoreApplication app(argc, argv);
        return runChildStart(QString::fromLocal8Bit(argv[2]), atoi(argv[3]));
    }
    QApplication app(argc, argv);
    tst_StartOfUse test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_startofuse.moc"
