// The fund bills' rules without a window: the frame's save checks and grid
// keys, the source class and line checks, allocation and settle in full, the
// zero-line walk and sum check, the account checks a save or delete makes,
// the balances it recomputes and the money rows of every kind; the range of
// every typed figure of the fund bills.
#include "shell/settings.h"
#include "stockfundbills/fundadjust.h"
#include "stockfundbills/fundbillrules.h"
#include "stockfundbills/fundmoney.h"
#include "stockfundbills/fundtransfer.h"
#include "stockfundbills/otherbills.h"
#include "stockfundbills/receiptbills.h"
#include "stockfundbills/writeoffrules.h"
#include "support/fixture.h"
#include "support/scriptedprompter.h"
#include "tradebills/balances.h"
#include "tradebills/goodsbillrules.h"
#include "tradebills/ledgers.h"

#include <QtTest>

namespace {

// Tests the fund bills' rules as functions, table by table: save checks, grid keys, source classes
// and line checks, allocation, settling, zero lines, settled sums, account checks, balance
// recalcs, money rows, adjustments and typed figures. Only accountCheckRefusesWithItsText and
// moneyRowsMoveBalances open a fixture database. Lines are written as compact text, read by
// linesOf and printed back by settledOf. figure prints with 12 significant digits, so binary noise
// such as 50 - 33.333 prints as 16.667. It also adds 0.0, so a negative zero prints as 0.
QString figure(double x) { return QString::number(x + 0.0, 'g', 12); }

// Any name but "payment" gives the receipt side.
const FundSide &sideOf(const QString &name) { return name == u"payment" ? paymentSide() : receiptSide(); }

// "XSCK001:80:0;XSTH002:-30:5": source number, open amount, settled amount.
QVector<FundBillLine> linesOf(const QString &text)
{
    QVector<FundBillLine> lines;
    // Empty text gives no lines; splitting it would otherwise make one line with an empty number.
    if (text.isEmpty())
        return lines;
    for (const QString &item : text.split(u';')) {
        const QStringList p = item.split(u':');
        FundBillLine l;
        l.oldbillnum = p[0];
        // A missing field reads as 0. "A:100" leaves the settled amount 0, and ":0" is a line
        // without a source.
        l.no = p.value(1).toDouble();
        l.thisAmount = p.value(2).toDouble();
        lines << l;
    }
    return lines;
}

// "num=settled,..." as the tests compare it.
QString settledOf(const QVector<FundBillLine> &lines)
{
    QStringList t;
    for (const FundBillLine &l : lines)
        t << l.oldbillnum + u'=' + figure(l.thisAmount);
    return t.join(u',');
}

} // namespace

class tst_FundBillRules : public QObject
{
    Q_OBJECT

private slots:
    void saveChecks_data();
    void saveChecks();
    void gridKeys_data();
    void gridKeys();
    void sourceClass_data();
    void sourceClass();
    void lineChecks_data();
    void lineChecks();
    void appendLine_data();
    void appendLine();
    void allocation_data();
    void allocation();
    void settleInFull_data();
    void settleInFull();
    void zeroLineWalk_data();
    void zeroLineWalk();
    void settledSum_data();
    void settledSum();
    void accountChecks_data();
    void accountChecks();
    void accountCheckRefusesWithItsText();
    void balanceRecalcs_data();
    void balanceRecalcs();
    void moneyRows_data();
    void moneyRows();
    void moneyRowsMoveBalances();
    void adjustments_data();
    void adjustments();
    void typedFigures_data();
    void typedFigures();
};

void tst_FundBillRules::saveChecks_data()
{
    QTest::addColumn<int>("lineCount"); // -1: the line list is closed
    QTest::addColumn<QString>("amount");
    QTest::addColumn<QString>("parties"); // "kh", "gys", "both" or ""
    QTest::addColumn<bool>("noZeroCheck");
    QTest::addColumn<QString>("account"); // "-": must be chosen, hidden
    QTest::addColumn<bool>("mustAccount");
    QTest::addColumn<bool>("mustHandler");
    QTest::addColumn<QString>("messages");
    QTest::addColumn<int>("focus"); // -1: passes

    const int G = int(FundSaveFocus::Grid), A = int(FundSaveFocus::Amount), Z = int(FundSaveFocus::Account),
              H = int(FundSaveFocus::Handler);
    // With no lines the save stops first and sends focus to the grid.
    QTest::newRow("no lines") << 0 << "100" << "kh" << false << "" << false << false << "无明细数据，无法保存！" << G;
    // A closed line list, as on an advance, skips the line count.
    QTest::newRow("advance: list closed") << -1 << "100" << "kh" << false << "" << false << false << "" << -1;
    QTest::newRow("zero") << 1 << "0" << "kh" << false << "" << false << false << "收款金额不能为零！" << A;
    // The amount is read as a figure, so " 0.00 " is zero. Text that isn't a figure, such as "-.",
    // counts as zero too.
    QTest::newRow("0.00 is zero too") << 1 << " 0.00 " << "kh" << false << "" << false << false << "收款金额不能为零！" << A;
    QTest::newRow("empty payment") << 1 << "" << "gys" << false << "" << false << false << "付款金额不能为零！" << A;
    QTest::newRow("not a number") << 1 << "-." << "gys" << false << "" << false << false << "付款金额不能为零！" << A;
    // With both parties shown both zero messages come, payment first.
    QTest::newRow("both parties shown") << 1 << "0" << "both" << false << "" << false << false
                                        << "付款金额不能为零！|收款金额不能为零！" << A;
    // No refusal without words: the bill words its own amount.
    QTest::newRow("neither shown: 0 is the bill's to word") << 1 << "0" << "" << false << "" << false << false << ""
                                                            << -1;
    // With no party shown no zero message is given, whatever the amount text.
    QTest::newRow("neither shown: 0.00 is the bill's to word") << 1 << "0.00" << "" << false << "" << false << false
                                                               << "" << -1;
    // noZeroAmountCheck lets an amount of 0 through.
    QTest::newRow("transfer moves 0") << 1 << "0" << "" << true << "" << false << false << "" << -1;
    QTest::newRow("a cent passes") << 1 << "0.01" << "kh" << false << "现金" << true << false << "" << -1;
    // A zero amount is reported before the required account and handler.
    QTest::newRow("zero before account") << 1 << "0" << "kh" << false << "" << true << true << "收款金额不能为零！" << A;
    // Only zero is refused, so -5 passes the amount check. The account of one blank then counts as
    // none chosen.
    QTest::newRow("account must be chosen") << 1 << "-5" << "kh" << false << " " << true << true
                                            << "收付款账户已设置必选，请选择账户！" << Z;
    // A hidden account skips the account rule, so the required handler, which this input never
    // gives, is reported.
    QTest::newRow("hidden account") << 1 << "5" << "kh" << false << "-" << true << true
                                    << "经办人已设置必选，请选择经办人！" << H;
}

void tst_FundBillRules::saveChecks()
{
    QFETCH(int, lineCount);
    QFETCH(QString, amount);
    QFETCH(QString, parties);
    QFETCH(bool, noZeroCheck);
    QFETCH(QString, account);
    QFETCH(bool, mustAccount);
    QFETCH(bool, mustHandler);
    QFETCH(QString, messages);
    QFETCH(int, focus);

    FundSaveInput in;
    // The grid is always shown and enabled here. A count of -1 means the list is closed, and it is
    // passed as a count of 0.
    in.gridShown = in.gridEnabled = true;
    in.linesOpen = lineCount >= 0;
    in.lineCount = qMax(lineCount, 0);
    in.amountShown = true;
    in.amountText = amount;
    in.customerShown = parties == u"kh" || parties == u"both";
    in.supplierShown = parties == u"gys" || parties == u"both";
    in.noZeroAmountCheck = noZeroCheck;
    in.mustAccount = mustAccount;
    in.accountShown = account != u"-";
    in.accountText = in.accountShown ? account : QString();
    in.mustHandler = mustHandler;
    const auto r = checkFundBillSave(in);
    QCOMPARE(r.has_value() ? int(r->focus) : -1, focus);
    QCOMPARE(r ? r->messages.join(u'|') : QString(), messages);
}

void tst_FundBillRules::gridKeys_data()
{
    QTest::addColumn<QString>("column");
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("source");
    QTest::addColumn<QString>("editor");
    QTest::addColumn<bool>("editable");
    QTest::addColumn<bool>("accept");
    QTest::addColumn<bool>("pick");
    QTest::addColumn<QString>("cell"); // "<none>": left alone

    const QString none = QStringLiteral("<none>");
    // Enter on a number cell without a source is refused and asks for sources to be picked. With a
    // source, or while browsing, Enter is accepted.
    QTest::newRow("Enter on a line without source") << "oldbillnum" << "\r" << "" << "" << true << false << true << none;
    QTest::newRow("Enter on a source line") << "oldbillnum" << "\r" << "XSCK1" << "" << true << true << false << none;
    QTest::newRow("Enter while browsing") << "oldbillnum" << "\r" << "" << "" << false << true << false << none;
    // In thisget and thissum a digit is refused until the line names a source, and accepted once
    // it does.
    QTest::newRow("amount without source") << "thisget" << "5" << "" << "" << true << false << false << none;
    QTest::newRow("amount with source") << "thisget" << "5" << "XSCK1" << "" << true << true << false << none;
    QTest::newRow("write-off amount without source") << "thissum" << "5" << "" << "" << true << false << false << none;
    // Exponent marks, letters, group separators and blanks are refused in every amount column
    // listed here.
    QTest::newRow("exponent") << "thispay" << "e" << "CGRK1" << "1" << true << false << false << none;
    QTest::newRow("minus in an amount") << "unitsum" << "-" << "" << "" << true << false << false << none;
    QTest::newRow("group separator in an amount") << "unitsum" << "," << "" << "1" << true << false << false << none;
    QTest::newRow("letter in a settled amount") << "thisget" << "x" << "XSCK1" << "1" << true << false << false << none;
    QTest::newRow("blank in a write-off") << "thissum" << " " << "XSCK1" << "1" << true << false << false << none;
    QTest::newRow("letter in a payment line") << "outunitsum" << "e" << "" << "1" << true << false << false << none;
    // On an empty editor a minus is accepted in outunitsum but refused in unitsum.
    QTest::newRow("minus in a payment line") << "outunitsum" << "-" << "" << "" << true << true << false << none;
    QTest::newRow("Backspace in an amount") << "unitsum" << "\b" << "" << "12" << true << true << false << none;
    // A write-off amount refuses a minus even with a source and an amount already typed.
    QTest::newRow("minus in a write-off") << "thissum" << "-" << "XSCK1" << "5" << true << false << false << none;
    // The editor already has a point, so a second one is refused.
    QTest::newRow("second point") << "thisget" << "." << "XSCK1" << " 1.5 " << true << false << false << none;
    QTest::newRow("first point") << "thisget" << "." << "XSCK1" << "15" << true << true << false << none;
    // On a number that isn't zero, minus is refused as a key but the cell is returned with its
    // sign turned: 25 becomes -25 and -25.5 becomes 25.5. A lone "-" becomes empty, and 0.00 is
    // left alone.
    QTest::newRow("minus turns 25") << "thisget" << "-" << "XSCK1" << "25" << true << false << false << "-25";
    QTest::newRow("minus turns -25 back") << "thispay" << "-" << "CGTH1" << "-25.5" << true << false << false << "25.5";
    QTest::newRow("minus on a lone minus") << "thisget" << "-" << "XSCK1" << "-" << true << false << false << "";
    QTest::newRow("minus on 0") << "thisget" << "-" << "XSCK1" << "0.00" << true << false << false << none;
    // On an empty editor minus is accepted as the start of a negative.
    QTest::newRow("minus starts a negative") << "thisget" << "-" << "XSTH1" << "" << true << true << false << none;
    // The rem column is not filtered.
    QTest::newRow("remark") << "rem" << "-" << "" << "x" << true << true << false << none;
}

void tst_FundBillRules::gridKeys()
{
    QFETCH(QString, column);
    QFETCH(QString, key);
    QFETCH(QString, source);
    QFETCH(QString, editor);
    QFETCH(bool, editable);
    QFETCH(bool, accept);
    QFETCH(bool, pick);
    QFETCH(QString, cell);

    const FundGridKeyResult r = filterFundGridKey(column, key.at(0), {true, editable, source}, editor);
    QCOMPARE(r.accept, accept);
    QCOMPARE(r.pickSources, pick);
    QCOMPARE(r.cell.value_or(QStringLiteral("<none>")), cell);
}

void tst_FundBillRules::sourceClass_data()
{
    QTest::addColumn<QString>("side");
    QTest::addColumn<QString>("number");
    QTest::addColumn<QString>("type");
    QTest::addColumn<int>("expected");

    const int P = int(SourceClass::Positive), N = int(SourceClass::Negative), O = int(SourceClass::None);
    // The class depends on the side, the number's prefix and the type text together. The prefix is
    // matched ignoring case ("xsth"), and 期初数据 is positive with any number. A purchase or a
    // payable adjustment on the receipt side has no class.
    QTest::newRow("sales-out") << "receipt" << "XSCK202401010001" << "销售出库" << P;
    QTest::newRow("advance refunded") << "receipt" << "XSSK202401010001" << "预收款" << P;
    QTest::newRow("opening, any number") << "receipt" << "QC-K1" << "期初数据" << P;
    QTest::newRow("receivable increase") << "receipt" << "YSTZ202401010001" << "应收款增加" << P;
    QTest::newRow("receivable decrease") << "receipt" << "YSTZ202401010002" << "应收款减少" << N;
    QTest::newRow("sales return") << "receipt" << "xsth202401010001" << "销售退货" << N;
    QTest::newRow("purchase on the receipt") << "receipt" << "CGRK202401010001" << "采购入库" << O;
    QTest::newRow("payable adjustment on the receipt") << "receipt" << "YFTZ1" << "应付款增加" << O;
    QTest::newRow("purchase-in") << "payment" << "CGRK202401010001" << "采购入库" << P;
    QTest::newRow("prepayment refunded") << "payment" << "JHFK202401010001" << "预付款" << P;
    QTest::newRow("purchase return") << "payment" << "CGTH202401010001" << "采购退货" << N;
    QTest::newRow("payable decrease") << "payment" << "YFTZ202401010001" << "应付款减少" << N;
    // A payable number with receivable text gets no class, so a number alone does not decide the
    // class.
    QTest::newRow("receivable text on a payable number") << "payment" << "YFTZ1" << "应收款增加" << O;
}

void tst_FundBillRules::sourceClass()
{
    QFETCH(QString, side);
    QFETCH(QString, number);
    QFETCH(QString, type);
    QFETCH(int, expected);
    QCOMPARE(int(sourceClassOf(sideOf(side), number, type)), expected);
}

void tst_FundBillRules::lineChecks_data()
{
    QTest::addColumn<QString>("side");
    QTest::addColumn<int>("cls");
    QTest::addColumn<double>("settled");
    QTest::addColumn<double>("open");
    QTest::addColumn<QString>("before"); // icon|text before leaving the line, "" when accepted
    QTest::addColumn<QString>("onExit"); // text on leaving the column

    const int P = int(SourceClass::Positive), N = int(SourceClass::Negative), O = int(SourceClass::None);
    // The message before leaving the line carries an icon: 2 for an amount over the open one, and
    // 3 for a wrong sign on the receipt side. It can differ from the text on leaving the column,
    // even in punctuation.
    QTest::newRow("sales-out 90 of 80") << "receipt" << P << 90.0 << 80.0 << "2|本次收款额不能大于未收款金额！"
                                        << "本次收款额不能大于未收款金额！";
    QTest::newRow("sales-out -5") << "receipt" << P << -5.0 << 80.0 << "3|收款金额必需与未收金额的正负值相同！"
                                  << "收款金额必需与未收金额的正负值相同！！！";
    QTest::newRow("sales-out in full") << "receipt" << P << 80.0 << 80.0 << "" << "";
    // A difference of 1e-11 above the open amount is tolerated.
    QTest::newRow("noise above the open amount") << "receipt" << P << 80.00000000001 << 80.0 << "" << "";
    // For a negative source, "over" means beyond the open amount in the negative direction: -40
    // against -30.
    QTest::newRow("return -40 of -30") << "receipt" << N << -40.0 << -30.0 << "2|本次收款额不能大于未收款金额！"
                                       << "本次收款额不能大于未收款金额！";
    QTest::newRow("return 10") << "receipt" << N << 10.0 << -30.0 << "3|收款金额必需与未收金额的正负值相同！"
                               << "收款金额必需与未收金额的正负值相同！！！";
    QTest::newRow("return part") << "receipt" << N << -10.0 << -30.0 << "" << "";
    // Without a class nothing is checked, not even 1e6 against -30.
    QTest::newRow("no rule") << "receipt" << O << 1e6 << -30.0 << "" << "";
    QTest::newRow("purchase-in 90 of 80") << "payment" << P << 90.0 << 80.0 << "2|本次付款额不能大于未付款金额！"
                                          << "本次付款额不能大于未付款金额!";
    // On the payment side a wrong sign gets icon 2, not 3.
    QTest::newRow("purchase return 10") << "payment" << N << 10.0 << -30.0 << "2|付款金额必需与未付金额的正负值相同！"
                                        << "付款金额必需与未付金额的正负值相同！";
}

void tst_FundBillRules::lineChecks()
{
    QFETCH(QString, side);
    QFETCH(int, cls);
    QFETCH(double, settled);
    QFETCH(double, open);
    QFETCH(QString, before);
    QFETCH(QString, onExit);

    const LineFault fault = checkFundLine(SourceClass(cls), settled, open);
    const FundMessage b = lineFaultMessage(sideOf(side), fault, false);
    // The before text is compared only when there is a fault; the exit text is always compared and
    // is empty when there is none.
    QCOMPARE(fault == LineFault::None ? QString() : QString::number(b.icon) + u'|' + b.text, before);
    QCOMPARE(lineFaultMessage(sideOf(side), fault, true).text, onExit);
}

void tst_FundBillRules::appendLine_data()
{
    QTest::addColumn<int>("lineCount");
    QTest::addColumn<QString>("current");
    QTest::addColumn<bool>("mayAppend");

    // A new line is allowed on an empty list or when the current line names a source. A blank
    // number counts as none.
    QTest::newRow("empty list") << 0 << "" << true;
    QTest::newRow("current line has no source") << 2 << " " << false;
    QTest::newRow("current line names a source") << 2 << "XSCK1" << true;
}

void tst_FundBillRules::appendLine()
{
    QFETCH(int, lineCount);
    QFETCH(QString, current);
    QFETCH(bool, mayAppend);
    QCOMPARE(mayAppendFundLine(lineCount, current), mayAppend);
}

void tst_FundBillRules::allocation_data()
{
    QTest::addColumn<QString>("lines");
    QTest::addColumn<double>("amount");
    QTest::addColumn<double>("discount");
    QTest::addColumn<QString>("settled");
    QTest::addColumn<bool>("over");

    // Lines are filled in order, each with what is left up to its open amount, and a return adds
    // its amount back. Here 120 - 100 = 20, the return makes it 50, and C takes 50.
    QTest::newRow("a return is taken in full") << "A:100;R:-30;C:50" << 120.0 << 0.0 << "A=100,R=-30,C=50" << false;
    // 200 against 180 open leaves 20, reported as over-allocated.
    QTest::newRow("20 left over") << "A:100;B:80" << 200.0 << 0.0 << "A=100,B=80" << true;
    // The discount counts with the amount: 95 + 5 = 100 = 60 + 40.
    QTest::newRow("with discount") << "A:60;B:40" << 95.0 << 5.0 << "A=60,B=40" << false;
    // With 50 to share, A takes it all and the later lines get 0.
    QTest::newRow("short") << "A:100;B:80;C:10" << 50.0 << 0.0 << "A=50,B=0,C=0" << false;
    QTest::newRow("exactly the first") << "A:100;B:80" << 100.0 << 0.0 << "A=100,B=0" << false;
    // Amounts aren't rounded: B gets 50 - 33.333 = 16.667.
    QTest::newRow("not rounded") << "A:33.333;B:33.333" << 50.0 << 0.0 << "A=33.333,B=16.667" << false;
    // 100 against 99.999 leaves 0.001, which still counts as over.
    QTest::newRow("a thousandth left over") << "A:33.333;B:33.333;C:33.333" << 100.0 << 0.0
                                            << "A=33.333,B=33.333,C=33.333" << true;
    // 0.1 + 0.2 is slightly above 0.3 in binary, and that noise is not handed to C.
    QTest::newRow("noise settles nothing more") << "A:0.1;B:0.2;C:5" << 0.1 << 0.2 << "A=0.1,B=0.2,C=0" << false;
    // With a negative amount, -30 covers R exactly and S gets nothing.
    QTest::newRow("only returns") << "R:-30;S:-20" << -30.0 << 0.0 << "R=-30,S=0" << false;
    // Earlier settled amounts (7 and 9) are overwritten, not added to.
    QTest::newRow("earlier amounts are replaced") << "A:100:7;B:80:9" << 30.0 << 0.0 << "A=30,B=0" << false;
    QTest::newRow("no lines") << "" << 100.0 << 0.0 << "" << false;
}

void tst_FundBillRules::allocation()
{
    QFETCH(QString, lines);
    QFETCH(double, amount);
    QFETCH(double, discount);
    QFETCH(QString, settled);
    QFETCH(bool, over);

    QVector<FundBillLine> l = linesOf(lines);
    const Allocation a = allocateAmount(l, amount, discount);
    QCOMPARE(settledOf(l), settled);
    QCOMPARE(a.overAllocated, over);
}

void tst_FundBillRules::settleInFull_data()
{
    QTest::addColumn<QString>("lines");
    QTest::addColumn<double>("discount");
    QTest::addColumn<QString>("settled");
    QTest::addColumn<QString>("amount"); // "none": left alone

    // With nothing settled, each line takes its open amount. The amount becomes their sum less the
    // discount: 100 - 30 + 50 - 5 = 115.
    QTest::newRow("nothing settled: all in full") << "A:100;R:-30;C:50" << 5.0 << "A=100,R=-30,C=50" << "115";
    // With something settled, the lines keep their amounts and only the amount is worked out: 40 +
    // 0 - 5 = 35.
    QTest::newRow("something settled: only the amount") << "A:100:40;B:80" << 5.0 << "A=40,B=0" << "35";
    // Lines without a source are removed.
    QTest::newRow("lines without source go") << ":0;A:100;:0" << 0.0 << "A=100" << "100";
    // Settled amounts summing to 0 (30 - 30) count as nothing settled, so the lines fill again:
    // 100 - 30 = 70.
    QTest::newRow("settled amounts summing to 0 fill again") << "A:100:30;R:-30:-30" << 0.0 << "A=100,R=-30" << "70";
    // With no source line the lines are removed and no amount is returned.
    QTest::newRow("no source line") << ":5" << 0.0 << "" << "none";
}

void tst_FundBillRules::settleInFull()
{
    QFETCH(QString, lines);
    QFETCH(double, discount);
    QFETCH(QString, settled);
    QFETCH(QString, amount);

    QVector<FundBillLine> l = linesOf(lines);
    const std::optional<double> r = ::settleInFull(l, discount);
    QCOMPARE(settledOf(l), settled);
    QCOMPARE(r ? figure(*r) : QStringLiteral("none"), amount);
}

void tst_FundBillRules::zeroLineWalk_data()
{
    QTest::addColumn<QString>("side");
    QTest::addColumn<QString>("lines");
    QTest::addColumn<QString>("answers"); // "1": 确定, "0": 取消, in order
    QTest::addColumn<QString>("questions");
    QTest::addColumn<bool>("goesOn");
    QTest::addColumn<QString>("left");

    QTest::newRow("the counter stays on a deleted line")
        << "receipt" << "A:1:10;B:1:0;:0:0;C:1:0;D:1:5" << "11"
        << "第2条单据的本次收款为 0 ，是否删除？|第2条单据的本次收款为 0 ，是否删除？" << true << "A=10,D=5";
    QTest::newRow("declined stops the save") << "payment" << "A:1:0;B:1:0" << "10"
                                             << "第1条单据的本次付款为 0 ，是否删除？|第1条单据的本次付款为 0 ，是否删除？"
                                             << false << "B=0";
    // The sourceless line is dropped without a question. -3 isn't zero, so nothing is asked.
    QTest::newRow("nothing to ask") << "payment" << ":0:0;A:1:-3" << "" << "" << true << "A=-3";
}

void tst_FundBillRules::zeroLineWalk()
{
    QFETCH(QString, side);
    QFETCH(QString, lines);
    QFETCH(QString, answers);
    QFETCH(QString, questions);
    QFETCH(bool, goesOn);
    QFETCH(QString, left);

    QVector<FundBillLine> l = linesOf(lines);
    QStringList asked;
    const bool r = dropEmptyLines(sideOf(side), l, [&](const QString &q) {
        asked << q;
        // answers gives each question's reply in order: '1' deletes, and anything else declines.
        return answers.at(asked.size() - 1) == u'1';
    });
    QCOMPARE(asked.join(u'|'), questions);
    QCOMPARE(r, goesOn);
    QCOMPARE(settledOf(l), left);
}

void tst_FundBillRules::settledSum_data()
{
    QTest::addColumn<QString>("side");
    QTest::addColumn<bool>("refund");
    QTest::addColumn<QString>("lines");
    QTest::addColumn<double>("amount");
    QTest::addColumn<double>("discount");
    QTest::addColumn<QString>("refusal"); // text|detail, "" when the sums match

    // The settled lines must sum to amount plus discount: 95 + 5 = 100 = 60 + 40.
    QTest::newRow("95 and 5 over 60 and 40") << "receipt" << false << "A:1:60;B:1:40" << 95.0 << 5.0 << "";
    // 0.1 + 0.2 against 0.3 passes, because binary noise is tolerated.
    QTest::newRow("binary noise") << "receipt" << false << "A:1:0.1;B:1:0.2" << 0.3 << 0.0 << "";
    // 100 + 5 differs from 100. The detail shows the amount and the settled sum, not the discount.
    QTest::newRow("receipt differs") << "receipt" << false << "A:1:60;B:1:40" << 100.0 << 5.0
                                     << "收款金额与本次收款合计值不一致！|收款金额:100，本次收款合计：100";
    // A refund swaps the side's own word for 退款 in both the text and the detail.
    QTest::newRow("receipt refund differs") << "receipt" << true << "A:1:30" << 40.0 << 0.0
                                            << "退款金额与本次退款合计值不一致！|退款金额:40，本次退款合计：30";
    // The payment side ends its text at "，" and opens the detail with 无法保存！.
    QTest::newRow("payment differs") << "payment" << false << "A:1:0.1;B:1:0.2" << 0.5 << 0.0
                                     << "付款金额与本次付款合计值不一致，|无法保存！\r\r付款金额:0.5，本次付款合计：0.3";
    QTest::newRow("payment refund differs") << "payment" << true << "A:1:30" << 20.0 << 0.0
                                            << "退款金额与本次退款合计值不一致，|无法保存！\r\r退款金额:20，本次退款合计：30";
}

void tst_FundBillRules::settledSum()
{
    QFETCH(QString, side);
    QFETCH(bool, refund);
    QFETCH(QString, lines);
    QFETCH(double, amount);
    QFETCH(double, discount);
    QFETCH(QString, refusal);

    const QVector<FundBillLine> l = linesOf(lines);
    const bool matches = settledSumMatches(amount, discount, l);
    QCOMPARE(matches, refusal.isEmpty());
    if (!matches) {
        const FundMessage m = sideOf(side).sumsDiffer(refund, figure(amount), ::settledSum(l));
        QCOMPARE(m.icon, 3);
        QCOMPARE(m.text + u'|' + m.detail, refusal);
    }
}

void tst_FundBillRules::accountChecks_data()
{
    QTest::addColumn<QString>("side");
    QTest::addColumn<int>("kind"); // index of cb1
    QTest::addColumn<int>("write");
    QTest::addColumn<QString>("account");
    QTest::addColumn<double>("amount");
    QTest::addColumn<QString>("stored");
    QTest::addColumn<double>("storedAmount");
    QTest::addColumn<QString>("checks"); // "kind,account,new,old;..."

    const int New = int(FundWrite::New), Edit = int(FundWrite::Edit), Del = int(FundWrite::Delete);
    // New bills: what leaves the account.
    QTest::newRow("new receipt") << "receipt" << 0 << New << "A" << 100.0 << "" << 0.0 << "";
    // A negative receipt, from returns, sends money out, so the account must pay 30. A negative
    // payment brings money in and needs no check.
    QTest::newRow("new receipt of returns") << "receipt" << 0 << New << "A" << -30.0 << "" << 0.0 << "0,A,30,0";
    QTest::newRow("new advance refund") << "receipt" << 2 << New << "A" << 100.0 << "" << 0.0 << "0,A,100,0";
    // Without an account nothing is checked.
    QTest::newRow("new refund, no account") << "receipt" << 2 << New << "" << 100.0 << "" << 0.0 << "";
    QTest::newRow("new payment") << "payment" << 0 << New << "A" << 300.0 << "" << 0.0 << "0,A,300,0";
    QTest::newRow("new prepayment") << "payment" << 1 << New << "A" << 50.0 << "" << 0.0 << "0,A,50,0";
    QTest::newRow("new payment of returns") << "payment" << 0 << New << "A" << -30.0 << "" << 0.0 << "";
    QTest::newRow("new prepayment refund") << "payment" << 2 << New << "A" << 40.0 << "" << 0.0 << "";
    // Edits on the same account check the change.
    QTest::newRow("receipt, same account") << "receipt" << 0 << Edit << "a" << 80.0 << "A" << 100.0 << "2,a,80,100";
    // A refund raised from 100 to 300 is kind 1. A payment refund lowered from 40 to 10 is kind 2.
    QTest::newRow("refund, same account") << "receipt" << 2 << Edit << "A" << 300.0 << "A" << 100.0 << "1,A,300,100";
    QTest::newRow("payment, same account") << "payment" << 0 << Edit << "A" << 300.0 << "A" << 100.0 << "1,A,300,100";
    QTest::newRow("payment refund, same account") << "payment" << 2 << Edit << "A" << 10.0 << "A" << 40.0
                                                  << "2,A,10,40";
    // Another account: the stored money taken back, the new money leaving.
    QTest::newRow("receipt, other account") << "receipt" << 1 << Edit << "B" << 120.0 << "A" << 100.0 << "0,A,100,0";
    // A stored bill without an account has nothing to give back, and a receipt only brings money
    // to B.
    QTest::newRow("receipt, account added") << "receipt" << 0 << Edit << "B" << 120.0 << "" << 100.0 << "";
    // Returns moved to B make B pay out the new 30. A only gets back the 20 it paid, so A needs no
    // check.
    QTest::newRow("receipt of returns, other account") << "receipt" << 0 << Edit << "B" << -30.0 << "A" << -20.0
                                                       << "0,B,30,0";
    // Clearing the account still takes the stored 100 back out of A.
    QTest::newRow("receipt, account cleared") << "receipt" << 0 << Edit << "" << 120.0 << "A" << 100.0 << "0,A,100,0";
    QTest::newRow("payment, other account") << "payment" << 0 << Edit << "B" << 300.0 << "A" << 100.0 << "0,B,300,0";
    // A gives back the 30 the returns brought in, and B pays the new 50.
    QTest::newRow("payment of returns, other account") << "payment" << 0 << Edit << "B" << 50.0 << "A" << -30.0
                                                       << "0,A,30,0;0,B,50,0";
    QTest::newRow("prepayment refund, other account") << "payment" << 2 << Edit << "B" << 40.0 << "A" << 40.0
                                                      << "0,A,40,0";
    // Deletes: the stored money that came in leaves again.
    QTest::newRow("delete receipt") << "receipt" << 0 << Del << "" << 0.0 << "A" << 100.0 << "0,A,100,0";
    QTest::newRow("delete advance") << "receipt" << 1 << Del << "" << 0.0 << "A" << 100.0 << "0,A,100,0";
    // Deleting returns or an outflow gives money back to the account, so no check is made.
    QTest::newRow("delete receipt of returns") << "receipt" << 0 << Del << "" << 0.0 << "A" << -30.0 << "";
    QTest::newRow("delete advance refund") << "receipt" << 2 << Del << "" << 0.0 << "A" << 100.0 << "";
    QTest::newRow("delete payment") << "payment" << 0 << Del << "" << 0.0 << "A" << 100.0 << "";
    QTest::newRow("delete payment of returns") << "payment" << 0 << Del << "" << 0.0 << "A" << -30.0 << "0,A,30,0";
    QTest::newRow("delete prepayment refund") << "payment" << 2 << Del << "" << 0.0 << "A" << 40.0 << "0,A,40,0";
    QTest::newRow("delete without account") << "receipt" << 0 << Del << "" << 0.0 << "" << 100.0 << "";
}

void tst_FundBillRules::accountChecks()
{
    QFETCH(QString, side);
    QFETCH(int, kind);
    QFETCH(int, write);
    QFETCH(QString, account);
    QFETCH(double, amount);
    QFETCH(QString, stored);
    QFETCH(double, storedAmount);
    QFETCH(QString, checks);

    QStringList got;
    for (const AccountCheck &c :
         fundAccountChecks(sideOf(side).kinds[kind], FundWrite(write), account, amount, stored, storedAmount))
        got << QStringLiteral("%1,%2,%3,%4").arg(c.kind).arg(c.account, figure(c.newAmount), figure(c.oldAmount));
    // No checks give an empty string, matching the rows that expect none.
    QCOMPARE(got.join(u';'), checks);
}

void tst_FundBillRules::accountCheckRefusesWithItsText()
{
    // Editing a refund on the same account from 100 to 300 with 150 left and
    // negative balances forbidden: 150 + 100 < 300.
    Fixture f;
    f.addAccountSet(QStringLiteral("T1"), QStringLiteral("测试"));
    QVERIFY(f.open());
    QVERIFY(f.exec(QStringLiteral("insert into T_bankkey(num, bankkey, orgbalance, balance) values('A', '现金', 150, 150)")));
    QVERIFY(f.exec(QStringLiteral("update SysSetup set Colum5=1")));
    OpenSettingsRow();
    ScriptedPrompter p;
    const FundKind &refund = receiptSide().kinds[2];
    // The same-account text ends with a full stop. It shows 150 + 100 = 250 against 300.
    QVERIFY(!runAccountChecks(fundAccountChecks(refund, FundWrite::Edit, QStringLiteral("A"), 300, QStringLiteral("A"), 100)));
    QCOMPARE(p.texts(), QStringList{QStringLiteral("无法执行：账户余额不足，系统禁止账户余额小于0。\r\r账户：A / 现金"
                                                   "\r\r账户余额:250，本次支出：300")});
    p.clear();
    // A new refund shows the plain balance, 150 against 200, without the full stop.
    QVERIFY(!runAccountChecks(fundAccountChecks(refund, FundWrite::New, QStringLiteral("A"), 200, {}, 0)));
    QCOMPARE(p.texts(), QStringList{QStringLiteral("无法执行：账户余额不足，系统禁止账户余额小于0\r\r账户：A / 现金"
                                                   "\r\r账户余额:150，本次支出：200")});
    p.clear();
    // 250 = 150 + 100 exactly, which passes with no prompt.
    QVERIFY(runAccountChecks(fundAccountChecks(refund, FundWrite::Edit, QStringLiteral("A"), 250, QStringLiteral("A"), 100)));
    QVERIFY(p.calls().isEmpty());
}

void tst_FundBillRules::balanceRecalcs_data()
{
    QTest::addColumn<int>("side");
    QTest::addColumn<QString>("oldParty");
    QTest::addColumn<QString>("party");
    QTest::addColumn<QString>("oldAccount");
    QTest::addColumn<QString>("account");
    QTest::addColumn<QString>("recalcs");

    // A new bill recomputes the party, then the account. The first argument names the party kind,
    // and the side is passed through to the party.
    QTest::newRow("new bill") << 0 << "" << "K1" << "" << "A" << "kh K1 0;bank A 0";
    // On an edit each new code comes before its old one.
    QTest::newRow("edit moves party and account") << 0 << "K0" << "K1" << "B" << "A"
                                                   << "kh K1 0;kh K0 0;bank B 0;bank A 0";
    // Codes compare ignoring case and outer blanks, so "k1" and "K1 " give one recalc, named by
    // the trimmed new code.
    QTest::newRow("same codes in another case") << 1 << "k1" << "K1 " << "a" << "A" << "kh K1 1;bank A 0";
    // Without an account only the party is recomputed.
    QTest::newRow("advance without account") << 1 << "K1" << "K1" << "" << "" << "kh K1 1";
}

void tst_FundBillRules::balanceRecalcs()
{
    QFETCH(int, side);
    QFETCH(QString, oldParty);
    QFETCH(QString, party);
    QFETCH(QString, oldAccount);
    QFETCH(QString, account);
    QFETCH(QString, recalcs);

    QStringList got;
    for (const BalanceRecalc &r : fundBalanceRecalcs(QStringLiteral("kh"), side, oldParty, party, oldAccount, account))
        got << QStringLiteral("%1 %2 %3").arg(r.kind, r.code).arg(r.side);
    QCOMPARE(got.join(u';'), recalcs);
}

void tst_FundBillRules::moneyRows_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("billtype");
    QTest::addColumn<QString>("payGettype");
    QTest::addColumn<double>("get");
    QTest::addColumn<double>("pay");
    QTest::addColumn<double>("discount");
    QTest::addColumn<QString>("banknum");

    // Each row: amount 100, discount 5, account "A" given.
    QTest::newRow("销售收款") << int(FundMoneyKind::SalesReceipt) << "收款单" << "销售收款" << 100.0 << 0.0 << 5.0 << "A";
    QTest::newRow("预收款") << int(FundMoneyKind::AdvanceReceipt) << "收款单" << "预收款" << 100.0 << 0.0 << 0.0 << "A";
    QTest::newRow("预收退款") << int(FundMoneyKind::AdvanceRefund) << "收款单" << "预收退款" << 0.0 << 100.0 << 0.0 << "A";
    // Only the sales receipt and the purchase payment carry the discount; every other kind leaves
    // yhsum at 0.
    QTest::newRow("采购付款") << int(FundMoneyKind::PurchasePayment) << "付款单" << "采购付款" << 0.0 << 100.0 << 5.0 << "A";
    QTest::newRow("预付款") << int(FundMoneyKind::Prepayment) << "付款单" << "预付款" << 0.0 << 100.0 << 0.0 << "A";
    QTest::newRow("预付退款") << int(FundMoneyKind::PrepaymentRefund) << "付款单" << "预付退款" << 100.0 << 0.0 << 0.0 << "A";
    // Adjustments move no money in an account, so their banknum is cleared even though "A" was
    // set.
    QTest::newRow("应收增加") << int(FundMoneyKind::ReceivableIncrease) << "应收款调整" << "应收增加" << 0.0 << 100.0 << 0.0 << "";
    QTest::newRow("应收减少") << int(FundMoneyKind::ReceivableDecrease) << "应收款调整" << "应收减少" << 100.0 << 0.0 << 0.0 << "";
    QTest::newRow("应付增加") << int(FundMoneyKind::PayableIncrease) << "应付款调整" << "应付增加" << 100.0 << 0.0 << 0.0 << "";
    QTest::newRow("应付减少") << int(FundMoneyKind::PayableDecrease) << "应付款调整" << "应付减少" << 0.0 << 100.0 << 0.0 << "";
}

void tst_FundBillRules::moneyRows()
{
    QFETCH(int, kind);
    QFETCH(QString, billtype);
    QFETCH(QString, payGettype);
    QFETCH(double, get);
    QFETCH(double, pay);
    QFETCH(double, discount);
    QFETCH(QString, banknum);

    MoneyLedgerRow r;
    r.banknum = QStringLiteral("A");
    r.Getsum = r.Paysum = r.yhsum = 7; // whatever was there before
    // Both flags are set so the check below shows fillFundMoney clears them.
    r.NoAccount = r.Iogoods = true;
    r.khnum = QStringLiteral("K1");
    fillFundMoney(r, FundMoneyKind(kind), 100, 5);
    QCOMPARE(r.billtype, billtype);
    QCOMPARE(r.PayGettype, payGettype);
    QCOMPARE(r.Getsum, get);
    QCOMPARE(r.Paysum, pay);
    QCOMPARE(r.yhsum, discount);
    QCOMPARE(r.banknum, banknum);
    QVERIFY(!r.NoAccount && !r.Iogoods);
    QCOMPARE(r.khnum, QStringLiteral("K1")); // the header's columns stay the caller's
}

void tst_FundBillRules::moneyRowsMoveBalances()
{
    // One row of every kind for customer K1, supplier G1 and account A, then
    // the balances recomputed against figures worked out by hand.
    Fixture f;
    f.addAccountSet(QStringLiteral("T1"), QStringLiteral("测试"));
    QVERIFY(f.open());
    QVERIFY(f.exec(QStringLiteral("insert into T_kh(khnum, khname, Qcys, Qcyus) values('K1', '城东批发部', 200, 10)")));
    QVERIFY(f.exec(QStringLiteral("insert into T_gys(gysnum, gysname, Qcyf, Qcyuf) values('G1', '华北食品', 300, 20)")));
    QVERIFY(f.exec(QStringLiteral("insert into T_bankkey(num, bankkey, orgbalance) values('A', '现金', 1000)")));
    struct Row
    {
        FundMoneyKind kind;
        double amount, discount;
    };
    const Row rows[] = {
        {FundMoneyKind::SalesReceipt, 100, 5},    {FundMoneyKind::AdvanceReceipt, 50, 0},
        {FundMoneyKind::AdvanceRefund, 20, 0},    {FundMoneyKind::ReceivableIncrease, 30, 0},
        {FundMoneyKind::ReceivableDecrease, 10, 0}, {FundMoneyKind::PurchasePayment, 80, 4},
        {FundMoneyKind::Prepayment, 40, 0},       {FundMoneyKind::PrepaymentRefund, 15, 0},
        {FundMoneyKind::PayableIncrease, 25, 0},  {FundMoneyKind::PayableDecrease, 5, 0},
    };
    int n = 0;
    for (const Row &row : rows) {
        // The kinds up to AdvanceRefund in the enum and the two receivable adjustments go to
        // customer K1. The rest go to supplier G1.
        const bool customer = row.kind <= FundMoneyKind::AdvanceRefund || row.kind == FundMoneyKind::ReceivableIncrease
                              || row.kind == FundMoneyKind::ReceivableDecrease;
        MoneyLedgerRow m = billMoneyRow(QStringLiteral("2024-01-05"), QStringLiteral("B%1").arg(++n),
                                        customer ? QStringLiteral("K1") : QString(),
                                        customer ? QString() : QStringLiteral("G1"), QStringLiteral("2024-01-05 10:00:00"),
                                        {}, {}, {}, {});
        // Every row names account A, adjustments included. The count at the end shows
        // fillFundMoney cleared it on all four.
        m.banknum = QStringLiteral("A");
        fillFundMoney(m, row.kind, row.amount, row.discount);
        QVERIFY(WriteMoneyLedgerRow(m));
    }
    QVERIFY(RecalcPartyBalances(QStringLiteral("kh"), QStringLiteral("K1")));
    QVERIFY(RecalcPartyBalances(QStringLiteral("gys"), QStringLiteral("G1")));
    // The account is recomputed with side 0, as balanceRecalcs gives for a bank.
    QVERIFY(RecalcBalance(QStringLiteral("bank"), QStringLiteral("A"), 0));
    // Receivable 200 - 100 - 5 + 20 (the refund counts here) + 30 - 10; advance 10 + 50.
    QCOMPARE(f.scalar(QStringLiteral("select YsSum from T_kh where khnum='K1'")).toDouble(), 135.0);
    QCOMPARE(f.scalar(QStringLiteral("select YusSum from T_kh where khnum='K1'")).toDouble(), 60.0);
    // Payable 300 - 80 - 4 + 15 + 25 - 5; prepaid 20 + 40.
    QCOMPARE(f.scalar(QStringLiteral("select YfSum from T_gys where gysnum='G1'")).toDouble(), 251.0);
    QCOMPARE(f.scalar(QStringLiteral("select YufSum from T_gys where gysnum='G1'")).toDouble(), 60.0);
    // Account 1000 + 100 + 50 - 20 - 80 - 40 + 15; the adjustments move no money.
    QCOMPARE(f.scalar(QStringLiteral("select balance from T_bankkey where num='A'")).toDouble(), 1025.0);
    QCOMPARE(f.scalar(QStringLiteral("select count(*) from V_BankAllList where billtype like '%调整' and "
                                     "coalesce(banknum,'')=''")).toInt(), 4);
}

void tst_FundBillRules::adjustments_data()
{
    QTest::addColumn<bool>("payable");
    QTest::addColumn<QString>("party");
    QTest::addColumn<double>("amount");
    QTest::addColumn<QString>("refusal");
    QTest::addColumn<QString>("type");
    QTest::addColumn<QString>("payGettype");

    QTest::newRow("receivable increase") << false << "K1" << 100.0 << "" << "应收款增加" << "应收增加";
    QTest::newRow("receivable decrease") << false << "K1" << 100.0 << "" << "应收款减少" << "应收减少";
    // A party of one blank counts as none chosen.
    QTest::newRow("no customer") << false << " " << 100.0 << "请选择客户！" << "应收款增加" << "应收增加";
    QTest::newRow("negative") << false << "K1" << -5.0 << "调整金额必需大于零！" << "应收款增加" << "应收增加";
    QTest::newRow("payable increase") << true << "G1" << 100.0 << "" << "应付款增加" << "应付增加";
    QTest::newRow("payable decrease") << true << "G1" << 0.01 << "" << "应付款减少" << "应付减少";
    // The party is checked before the amount: no supplier and 0 report the supplier.
    QTest::newRow("no supplier") << true << "" << 0.0 << "请选择供应商！" << "应付款减少" << "应付减少";
    QTest::newRow("payable zero") << true << "G1" << 0.0 << "调整金额必需大于零！" << "应付款减少" << "应付减少";
    // Past what the books hold: the amount edit's caption for the type.
    QTest::newRow("receivable increase, 1e13") << false << "K1" << 1e13 << "增加金额超出范围！" << "应收款增加"
                                               << "应收增加";
    QTest::newRow("payable decrease, nan") << true << "G1" << qQNaN() << "减少金额超出范围！" << "应付款减少"
                                           << "应付减少";
}

void tst_FundBillRules::adjustments()
{
    QFETCH(bool, payable);
    QFETCH(QString, party);
    QFETCH(double, amount);
    QFETCH(QString, refusal);
    QFETCH(QString, type);
    QFETCH(QString, payGettype);

    const AdjustSide &s = payable ? payableAdjustSide() : receivableAdjustSide();
    const auto r = checkAdjustSave(s, party, amount, type);
    QCOMPARE(r ? r->text : QString(), refusal);
    MoneyLedgerRow m;
    // The type text picks the money kind. The row is filled even where the save is refused.
    fillFundMoney(m, adjustMoneyKind(s, type), amount);
    QCOMPARE(m.PayGettype, payGettype);
    // lockText depends only on the side.
    QCOMPARE(s.lockText, payable ? QStringLiteral("该单据已执行付款操作，无法删除！")
                                 : QStringLiteral("该单据已执行收款操作，无法删除！"));
}

// Every typed figure of the fund bills, as typed, where its field is left
// and where the bill is saved: the books hold figures below 1e12 only.
void tst_FundBillRules::typedFigures_data()
{
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("message"); // at the field and at save; "" when the figure stands

    const QList<std::pair<QString, QString>> fields = {
        {"receipt amount", "收款金额超出范围！"},
        {"payment amount", "付款金额超出范围！"},
        {"receipt discount", "优惠金额超出范围！"},
        {"receipt line", "本次收款超出范围！"},
        {"payment line", "本次付款超出范围！"},
        {"write-off advance line", "本次核销超出范围！"},
        {"write-off item line", "本次核销超出范围！"},
        {"other receipt line", "收款金额超出范围！"},
        {"other payment line", "付款金额超出范围！"},
        {"fee line", "费用金额超出范围！"},
        {"fund transfer", "调拨金额超出范围！"},
        {"fund adjustment", "增加金额超出范围！"},
        {"receivable adjustment", "增加金额超出范围！"},
        {"payable adjustment", "增加金额超出范围！"},
    };
    for (const auto &[field, message] : fields) {
        // 999999999999.99 stands, while 1e12 and above, nan and inf are refused with the field's
        // own caption. The three adjustments are checked with type index 0, hence 增加.
        QTest::addRow("%s, 1e12 - 0.01", qPrintable(field)) << field << "999999999999.99" << "";
        QTest::addRow("%s, 1e12", qPrintable(field)) << field << "1000000000000" << message;
        QTest::addRow("%s, 9.3e12", qPrintable(field)) << field << "9300000000000" << message;
        QTest::addRow("%s, nan", qPrintable(field)) << field << "nan" << message;
        QTest::addRow("%s, inf", qPrintable(field)) << field << "inf" << message;
    }
}

void tst_FundBillRules::typedFigures()
{
    QFETCH(QString, field);
    QFETCH(QString, typed);
    QFETCH(QString, message);

    const double v = fundAmountOf(typed);
    QString atField, atSave;
    auto source = [](const QString &number, double amount) {
        FundBillLine l;
        l.oldbillnum = number;
        l.no = l.thisAmount = amount;
        return l;
    };
    if (field.startsWith(u"receipt ") || field.startsWith(u"payment ")) {
        const FundSide &side = field.startsWith(u"payment") ? paymentSide() : receiptSide();
        ReceiptBill bill;
        bill.party = QStringLiteral("K1");
        bill.kind = side.kinds[0].text;
        if (field.endsWith(u"line")) {
            bill.amount = isLineFigure(v) ? v : 10; // the amount's own check comes first
            bill.lines = {source(QStringLiteral("XSCK001"), v)};
            // A line amount the books cannot hold is over whatever is open.
            atField = lineFaultMessage(side, checkFundLine(SourceClass::Positive, v, 1e12), false).text;
        } else {
            const bool discount = field.endsWith(u"discount");
            bill.amount = discount ? 10 : v;
            bill.discount = discount ? v : 0;
            // The lines split amount plus discount in half, so the settled sum always matches and
            // only the range can refuse.
            const double half = (bill.amount + bill.discount) / 2;
            bill.lines = {source(QStringLiteral("XSCK001"), half), source(QStringLiteral("XSCK002"), half)};
            atField = isFigureText(typed) ? QString() : message; // the edit's own word, shown by the window
        }
        const auto r = receiptSaveRefusal(side, bill, typed);
        atSave = r ? r->message.text : QString();
    } else if (field.startsWith(u"write-off")) {
        // Advance and item carry the same figure, with open amounts equal to it, so only the range
        // can refuse the save.
        const FundBillLine a = source(QStringLiteral("XSSK001"), v), i = source(QStringLiteral("XSCK001"), v);
        atField = field.contains(u"advance") ? checkWriteOffAdvanceLine(a).value_or(QString())
                                             : writeOffFigureRefusal(i).value_or(QString());
        WriteOffSaveInput in;
        in.kind = &customerWriteOff();
        in.partyCode = QStringLiteral("K1");
        in.advances = {a};
        in.items = {i};
        in.advanceOpen = {{QStringLiteral("XSSK001"), v}};
        in.itemOpen = {{QStringLiteral("XSCK001"), v}};
        const auto r = checkWriteOffSave(in);
        atSave = r ? r->text : QString();
    } else if (field.endsWith(u" line")) {
        const OtherBillKind &kind = field.startsWith(u"fee")          ? feeBillKind()
                                    : field.startsWith(u"other pay") ? otherPaymentKind()
                                                                      : otherReceiptKind();
        atField = otherLineFigureRefusal(kind, v).value_or(QString());
        // The save names the line; a line without an item is not counted.
        const auto r = otherBillFigureRefusal(kind, {{QString(), qQNaN(), {}}, {QStringLiteral("利息"), v, {}}});
        atSave = r ? r->mid(QStringLiteral("第1条单据的").size()) : QString();
        QVERIFY(!r || r->startsWith(QStringLiteral("第1条单据的")));
    } else if (field == u"fund transfer") {
        const auto r = checkFundTransfer(v, QStringLiteral("现金"), QStringLiteral("银行"));
        atField = atSave = r ? r->text : QString();
    } else if (field == u"fund adjustment") {
        // Type index 0 is the increase, hence the 增加 caption.
        const auto r = checkFundAdjustSave(v, QStringLiteral("现金"), fundAdjustTypes().value(0));
        atField = atSave = r ? r->text : QString();
    } else {
        const AdjustSide &side = field.startsWith(u"payable") ? payableAdjustSide() : receivableAdjustSide();
        // Each side's first type is its increase, so the caption reads 增加 on both.
        const auto r = checkAdjustSave(side, QStringLiteral("K1"), v, side.types.value(0));
        atField = atSave = r ? r->text : QString();
    }
    QCOMPARE(atField, message);
    QCOMPARE(atSave, message);
}

QTEST_GUILESS_MAIN(tst_FundBillRules)
#include "tst_fundbillrules.moc"
