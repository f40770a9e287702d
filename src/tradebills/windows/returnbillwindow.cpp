/*
 * Provides a return-bill window on top of the shared trade-bill window. It reuses the base browse,
 * add, edit, save and delete flow, and adds a refund amount, a source-bill column pair, red
 * drawing and a picker that copies lines of earlier bills. Each button handler runs the base
 * handler first and stops if that refuses. Save and delete then pass the return checks before
 * WriteReturnBill or DeleteReturnBill runs. billKind().customerSide decides throughout whether the
 * party is a customer (kh, KhNum) or a supplier (gys, GysNum). m_refundNumber follows the bill
 * that is loaded or saved.
 */
#include "tradebills/windows/returnbillwindow.h"

#include "platform/clock.h"
#include "shell/dataaccess.h"
#include "shell/prompter.h"
#include "shell/windows/gridlayout.h"
#include "tradebills/returnbills.h"
#include "tradebills/windows/pickerdialogs.h"
#include "tradebills/windows/tradebillparts.h"

#include <QComboBox>
#include <QDateEdit>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QToolButton>

#include <algorithm>

namespace {

const QColor ReturnRed(Qt::red);

} // namespace

ReturnBillWindow::ReturnBillWindow(const BillKind &kind, const ReturnKind &returnKind, const Texts &texts,
                                   QWidget *parent)
    : TBasemdibillywfrm(kind, parent), m_return(returnKind), m_texts(texts)
{
    addOrderButton(this, texts.pickButton);
    setHeaderLabel(partyEdit(), texts.partyLabel);
    setHeaderLabel(ck, texts.warehouseLabel);
    setHeaderLabel(sfkje, QStringLiteral("退款金额："));
    setHeaderEditShown(yhje, false);
    // The discount edit and cb1 with its label are hidden, and the paid-amount field is relabelled
    // as the refund amount.
    cb1->hide();
    cb1Label->hide();

    // Adds the source bill number as a read-only column and the source row as a hidden column,
    // keeping each line tied to the bill it was picked from. Tax and Taxsum are then removed
    // (matched ignoring case), and Quantity is retitled.
    QList<GridColumn> columns = tradeBillColumns(DBGridEh1, {readOnlyColumn(QStringLiteral("oldBillnum"), texts.sourceTitle, 140),
                                                             hiddenColumn(QStringLiteral("oldbillrow"))});
    // A return carries no tax of its own.
    columns.erase(std::remove_if(columns.begin(), columns.end(),
                                 [](const GridColumn &c) {
                                     return c.field.compare(QStringLiteral("Tax"), Qt::CaseInsensitive) == 0
                                            || c.field.compare(QStringLiteral("Taxsum"), Qt::CaseInsensitive) == 0;
                                 }),
                  columns.end());
    for (GridColumn &c : columns) {
        if (c.field.compare(QStringLiteral("Quantity"), Qt::CaseInsensitive) == 0)
            c.title = QStringLiteral("退货数量*");
    }
    DBGridEh1->setColumns(columns);
    // The saved layout is applied after the columns are set. LayoutChanged is then reset, so
    // loading the layout itself does not count as a change.
    LoadGridLayout(caption(), DBGridEh1);
    LayoutChanged = false;

    // Returned goods are drawn in red; the footer follows the grid's palette.
    QPalette cells = DBGridEh1->palette();
    cells.setColor(QPalette::Text, ReturnRed);
    if (texts.redFooters)
        cells.setColor(QPalette::ButtonText, ReturnRed);
    DBGridEh1->setPalette(cells);
    QPalette titles = DBGridEh1->horizontalHeader()->palette();
    titles.setColor(QPalette::ButtonText, ReturnRed);
    DBGridEh1->horizontalHeader()->setPalette(titles);

    connectGoodsDoubleClick(this);
    connect(btsk, &QToolButton::clicked, this, [this] { btskClick(); });
}

// partyEdit and partyCodeRef pick the customer or supplier pair. partyCodeRef returns a reference,
// so loadReturn and other callers assign the code through it.
QLineEdit *ReturnBillWindow::partyEdit() const { return billKind().customerSide ? kh : gys; }

QString &ReturnBillWindow::partyCodeRef() { return billKind().customerSide ? KhNum : GysNum; }

// Clears the refund number too, so an empty bill does not keep the previous bill's refund bill.
void ReturnBillWindow::openEmptyLines()
{
    TBasemdibillywfrm::openEmptyLines();
    m_refundNumber.clear();
}

// Clears the refund number along with the bill for the same reason.
void ReturnBillWindow::clearBill()
{
    TBasemdibillywfrm::clearBill();
    m_refundNumber.clear();
}

// Returns false without changing any field when the header query fails or finds no row. If the
// lines query fails afterwards, the header fields are already filled and false is returned.
bool ReturnBillWindow::loadReturn(const QString &number)
{
    const QString n = number.trimmed();
    SqlQuery h;
    if (!OpenSQL(h, QStringLiteral("select * from %1 where Billnum=?").arg(billKind().headerView), {n}) || h.isEmpty())
        return false;
    Billnum->setText(h.text(QStringLiteral("Billnum")));
    // Signals are blocked so that setting the loaded date does not trigger the date edit's
    // handlers. Only the first ten characters are parsed, so any time part is dropped, and an
    // unreadable date falls back to today.
    Billdate->blockSignals(true);
    const QDate d = QDate::fromString(h.text(QStringLiteral("Billdate")).left(10), QStringLiteral("yyyy-MM-dd"));
    Billdate->setDate(d.isValid() ? d : CurrentDate());
    Billdate->blockSignals(false);
    m_refundNumber = h.text(m_texts.refundNumber);
    const bool customer = billKind().customerSide;
    partyCodeRef() = h.text(customer ? QStringLiteral("khnum") : QStringLiteral("gysnum"));
    partyEdit()->setText(h.text(m_texts.partyName));
    CkNum = h.text(QStringLiteral("cknum"));
    YgNum = h.text(QStringLiteral("ygnum"));
    BmNum = h.text(QStringLiteral("bmnum"));
    BankNum = h.text(QStringLiteral("Banknum"));
    ck->setText(h.text(QStringLiteral("ckname")));
    yg->setText(h.text(QStringLiteral("ygname")));
    bm->setText(h.text(QStringLiteral("bmname")));
    sfkzh->setText(h.text(QStringLiteral("bankkey")));
    sfkje->setText(amountText(h.number(m_texts.refundColumn)));
    pjnum->setText(h.text(QStringLiteral("pjnum")));
    lxmode->setText(h.text(QStringLiteral("lxmode")));
    czy->setText(h.text(QStringLiteral("czy")));
    zy->setText(h.text(QStringLiteral("zy")));
    sh->setText(h.text(QStringLiteral("shr")));
    if (!openLines(QStringLiteral("select * from %1 where Billnum=? order by Rownum").arg(billKind().lineView), {n}))
        return false;
    if (DBGridEh1->rowCount() > 0)
        DBGridEh1->setCurrentRowIndex(0);
    return true;
}

bool ReturnBillWindow::showBill(const QString &number) { return loadReturn(number); }

bool ReturnBillWindow::BaddClick()
{
    if (!TBasemdibillywfrm::BaddClick())
        return false;
    partyEdit()->setFocus();
    return true;
}

bool ReturnBillWindow::BeditClick()
{
    if (!TBasemdibillywfrm::BeditClick())
        return false;
    // The edit shows the delete texts, as the bill always has.
    if (!CheckReturnChange(m_return, Billnum->text().trimmed()))
        return false;
    SetEditState();
    return true;
}

bool ReturnBillWindow::BsaveClick()
{
    if (!TBasemdibillywfrm::BsaveClick())
        return false;
    ReturnBill bill;
    // A new bill is passed with an empty number. After the write, the number displayed is read
    // back from bill.billnum.
    bill.billnum = EditState == BillNew ? QString() : Billnum->text().trimmed();
    bill.billdate = Billdate->date().toString(QStringLiteral("yyyy-MM-dd"));
    bill.party = partyCodeRef();
    bill.partyName = partyEdit()->text();
    bill.cknum = CkNum;
    bill.ckname = ck->text();
    bill.ygnum = YgNum;
    bill.bmnum = BmNum;
    bill.banknum = BankNum;
    bill.pjnum = pjnum->text();
    bill.lxmode = lxmode->text();
    bill.zy = zy->text();
    bill.shr = sh->text();
    bill.refundText = sfkje->text().trimmed();
    bill.refund = amountOfText(sfkje->text());
    bill.lines = tradeBillLines(this, sourceLinkFields());
    // RefusedAtReceived moves focus to the refund amount so the user can correct it; a plain
    // Refused just stops the save.
    switch (CheckReturnSave(m_return, bill)) {
    case SaveCheck::Ok:
        break;
    case SaveCheck::RefusedAtReceived:
        sfkje->setFocus();
        return false;
    case SaveCheck::Refused:
        return false;
    }
    QString refund;
    const BillWriteResult written = WriteReturnBill(m_return, bill, caption(), PendingLogAction, refund);
    if (!written) {
        // Nothing was written: the window keeps its number and refund bill.
        if (!written.wasRefused())
            showWriteFailure(QStringLiteral("保存失败,请关闭程序后再试"));
        return false;
    }
    Billnum->setText(bill.billnum);
    m_refundNumber = refund;
    SetSavedState();
    return true;
}

bool ReturnBillWindow::BdelClick()
{
    if (!TBasemdibillywfrm::BdelClick())
        return false;
    const QString number = Billnum->text().trimmed();
    // The change check runs before the delete check, and the confirmation prompt comes only after
    // both pass. Only a reply of 1 goes on to delete.
    if (!CheckReturnChange(m_return, number) || !CheckReturnDelete(m_return, number))
        return false;
    if (ShowMsg(1, 2, QStringLiteral("确认删除此单据吗？")) != 1)
        return false;
    const BillWriteResult erased = DeleteReturnBill(m_return, number, caption());
    if (!erased) {
        if (!erased.wasRefused())
            ShowMsg(3, 1, QStringLiteral("删除失败，数据库连接错误！"), QStringLiteral("请重新登录软件后再试！"));
        return false;
    }
    ClearAfterDelete();
    return true;
}

// Refused in browse mode, and refused without a party, in which case focus moves to the party
// edit. A cancelled picker or one with nothing ticked returns false and leaves the lines and
// Modified untouched. Otherwise the picked lines are appended with their source link fields.
bool ReturnBillWindow::btskClick()
{
    if (EditState == BillBrowse)
        return false;
    if (partyEdit()->text().trimmed().isEmpty()) {
        ShowMsg(2, 1, m_texts.noParty);
        partyEdit()->setFocus();
        return false;
    }
    const QVector<TradeBillLine> lines = SelectReturnSourceLines(partyCodeRef(), caption(), this);
    if (lines.isEmpty())
        return false;
    appendTradeBillLines(this, lines, sourceLinkFields());
    Modified = true;
    return true;
}

// Works only while editing with the lines open. Each picked goods item takes its default price
// from pickPrice.
void ReturnBillWindow::pickGoods()
{
    if (EditState == BillBrowse || !linesOpen)
        return;
    pickGoodsIntoLines(this, CkNum, sourceLinkFields(),
                       [this](const QString &goods) { return DefaultPrice{pickPrice(goods), 100}; });
}
