#include "stockfundbills/windows/basemdibillcwfrm.h"

#include "platform/windows/datagrid.h"
#include "shell/prompter.h"
#include "shell/settings.h"
#include "shell/windows/figureedit.h"
#include "stockfundbills/fundbillrules.h"
#include "tradebills/goodsbillrules.h"
#include "tradebills/windows/tradebillparts.h"

#include <QBoxLayout>
#include <QComboBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QItemSelectionModel>
#include <QLineEdit>
#include <QStyle>
#include <QStyleOptionFrame>
#include <QToolButton>

#include <algorithm>

namespace {
const QString SourceField = QStringLiteral("oldbillnum");

// The width that shows a bill number whole: the bill's code and the twelve
// digits of its date and serial, each digit as wide as the widest.
int billNumberWidth(const QLineEdit *edit, const QString &code)
{
    const QFontMetrics fm(edit->font());
    int digit = 0;
    for (char16_t d = u'0'; d <= u'9'; ++d)
        digit = std::max(digit, fm.horizontalAdvance(QChar(d)));
    const QMargins text = edit->textMargins(), contents = edit->contentsMargins();
    // The line edit keeps 2 px of its own either side of the text.
    const int width = fm.horizontalAdvance(code) + 12 * digit + 4 + text.left() + text.right() + contents.left()
                      + contents.right();
    QStyleOptionFrame frame;
    frame.initFrom(edit);
    frame.rect = edit->rect();
    frame.lineWidth = edit->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &frame, edit);
    return edit->style()->sizeFromContents(QStyle::CT_LineEdit, &frame, QSize(width, fm.height()), edit).width();
}
} // namespace

BillKind TBasemdibillcwfrm::fundKind(BillKind kind)
{
    kind.closeQuestion = QStringLiteral("    单据未保存，是否退出?");
    return kind;
}

TBasemdibillcwfrm::TBasemdibillcwfrm(const BillKind &kind, QWidget *parent)
    : TBasemdibillfrm(fundKind(kind), parent)
{
    setObjectName(QStringLiteral("BaseMdiBillCwfrm"));
    resize(700, 480);
    // Fund bills have neither a preview nor an audit.
    Bsee->hide();
    btsh->hide();
    // The quick-settle button sits beside the amount; a bill that settles shows it.
    Btzdfk = new QToolButton(Panel2);
    Btzdfk->setObjectName(QStringLiteral("Btzdfk"));
    Btzdfk->setFocusPolicy(Qt::NoFocus);
    Btzdfk->hide();
    if (const int at = headerGrid->indexOf(sfkje); at >= 0) {
        int row = 0, column = 0, rows = 0, columns = 0;
        headerGrid->getItemPosition(at, &row, &column, &rows, &columns);
        headerGrid->removeWidget(sfkje);
        auto *amountBox = new QHBoxLayout;
        amountBox->addWidget(sfkje, 1);
        amountBox->addWidget(Btzdfk);
        headerGrid->addLayout(amountBox, row, column, rows, columns);
    }
    connect(DBGridEh1->selectionModel(), &QItemSelectionModel::currentChanged, this,
            [this](const QModelIndex &current, const QModelIndex &previous) {
                if (!current.isValid() || (previous.isValid() && current.row() == previous.row()))
                    return;
                CurrentSourceNumber = DBGridEh1->value(current.row(), SourceField).toString();
                sourceLineEntered(current.row());
            });
    // The bill frame's show step ran in its constructor, before this frame existed.
    fundShowSteps();
    // A saved bill's number shows whole, whatever the font.
    Billnum->setFixedWidth(std::max(Billnum->maximumWidth(), billNumberWidth(Billnum, billKind().code)));
}

void TBasemdibillcwfrm::FormShow()
{
    TBasemdibillfrm::FormShow();
    fundShowSteps();
}

void TBasemdibillcwfrm::fundShowSteps()
{
    // The receipt side's word wins where a bill shows both parties.
    if (!gys->isHidden())
        Btzdfk->setToolTip(QStringLiteral("自动付款"));
    if (!kh->isHidden())
        Btzdfk->setToolTip(QStringLiteral("自动收款"));
    Btzdfk->setText(Btzdfk->toolTip());
}

bool TBasemdibillcwfrm::moveToCurrentSource()
{
    const int row = DBGridEh1->gridModel()->locate(SourceField, CurrentSourceNumber);
    if (CurrentSourceNumber.isEmpty() || row < 0)
        return false;
    DBGridEh1->setCurrentRowIndex(row);
    return true;
}

bool TBasemdibillcwfrm::BaddClick()
{
    if (!TBasemdibillfrm::BaddClick())
        return false;
    cb1->setEnabled(true);
    CurrentSourceNumber.clear();
    if (QWidget *start = newBillFocus())
        start->setFocus(Qt::OtherFocusReason);
    return true;
}

void TBasemdibillcwfrm::showHeaderOnly()
{
    DBGridEh1->hide();
    if (auto *box = qobject_cast<QBoxLayout *>(layout()))
        box->setStretchFactor(Panel2, 1);
    // Below every row a bill may add, the spare height.
    headerGrid->setRowStretch(8, 1);
    // The narrow window of such a bill holds its tool bar and title band.
    for (QToolButton *b : Panel1->findChildren<QToolButton *>())
        b->setMinimumWidth(std::min(b->minimumWidth(), 48));
    // The whole bill number beside the date: the date as wide as it needs,
    // the band's right margin narrower.
    Billnum->setFixedWidth(billNumberWidth(Billnum, billKind().code));
    Billdate->setFixedWidth(Billdate->sizeHint().width());
    if (QLayout *band = Billnum->parentWidget()->layout()) {
        QMargins m = band->contentsMargins();
        m.setRight(8);
        band->setContentsMargins(m);
    }
}

void TBasemdibillcwfrm::hideAccountEdit()
{
    setHeaderEditShown(sfkzh, false, btzh);
    // The bill frame's first show ran while the edit was still shown.
    sfkzh->clear();
    BankNum.clear();
}

bool TBasemdibillcwfrm::BqxClick()
{
    TBasemdibillfrm::BqxClick();
    cb1->setEnabled(true);
    return true;
}

bool TBasemdibillcwfrm::finishSourceLineEntry()
{
    const int row = DBGridEh1->currentRowIndex();
    if (!linesOpen || DBGridEh1->isGridReadOnly() || row < 0)
        return true;
    return finishGridEntry(DBGridEh1, [this](int r) { return leaveLineCell(r, true); });
}

bool TBasemdibillcwfrm::BsaveClick()
{
    if (!TBasemdibillfrm::BsaveClick())
        return false;
    const bool gridShown = !DBGridEh1->isHidden();
    // A line the rules refuse as it is taken over stops the save there.
    if (gridShown && DBGridEh1->isEnabled() && linesOpen && !finishSourceLineEntry())
        return false;
    if (gridShown && !DBGridEh1->isGridReadOnly() && DBGridEh1->rowCount() > 0)
        DBGridEh1->setCurrentRowIndex(0);
    for (QLineEdit *e : {sfkje, yhje}) {
        if (!e->isHidden() && e->text().trimmed().isEmpty())
            e->setText(QStringLiteral("0"));
    }
    FundSaveInput in;
    in.gridShown = gridShown;
    in.gridEnabled = DBGridEh1->isEnabled();
    in.linesOpen = linesOpen;
    in.lineCount = DBGridEh1->rowCount();
    in.amountShown = !sfkje->isHidden();
    in.amountText = sfkje->text();
    in.supplierShown = !gys->isHidden();
    in.customerShown = !kh->isHidden();
    in.noZeroAmountCheck = billKind().noZeroAmountCheck;
    in.mustAccount = SettingFlag(QStringLiteral("Mustzh"));
    in.accountShown = !sfkzh->isHidden();
    in.accountText = sfkzh->text();
    in.mustHandler = SettingFlag(QStringLiteral("MustSelyg"));
    in.handlerText = yg->text();
    if (const auto refusal = checkFundBillSave(in)) {
        for (const QString &text : refusal->messages)
            ShowMsg(2, 1, text);
        switch (refusal->focus) {
        case FundSaveFocus::Grid:
            DBGridEh1->setFocus();
            break;
        case FundSaveFocus::Amount:
            sfkje->setFocus();
            break;
        case FundSaveFocus::Account:
            sfkzh->setFocus();
            break;
        case FundSaveFocus::Handler:
            yg->setFocus();
            break;
        }
        return false;
    }
    PendingLogAction = fundLogAction(EditState);
    return true;
}

bool TBasemdibillcwfrm::amountEditsHoldFigures()
{
    for (QLineEdit *e : {sfkje, yhje}) {
        if (e->isHidden() || isFigureText(e->text()))
            continue;
        // Text that is no figure goes back to what the field held.
        if (refuseNonFigureEdit(e, amountEditCaption(e)))
            return false;
        ShowMsg(2, 1, amountEditRefusal(e));
        e->setText(QStringLiteral("0"));
        e->setFocus();
        return false;
    }
    return true;
}

bool TBasemdibillcwfrm::gridKeyFiltered(QChar ch, QLineEdit *editor)
{
    const int row = DBGridEh1->currentRowIndex();
    FundGridLine line;
    line.linesOpen = linesOpen;
    line.gridEditable = !DBGridEh1->isHidden() && !DBGridEh1->isGridReadOnly();
    line.oldbillnum = row >= 0 ? DBGridEh1->value(row, SourceField).toString() : QString();
    const QString field = CurrentColumn;
    // A "-" on a cell not being typed turns the figure it shows.
    QString text = editor ? editor->text() : QString();
    if (!editor && ch == u'-' && row >= 0)
        text = DBGridEh1->value(row, field).toString();
    const FundGridKeyResult r = filterFundGridKey(field, ch, line, text);
    if (r.pickSources) {
        pickSourceBills();
        return true;
    }
    if (r.cell && row >= 0) {
        // The figure is stored at once; an open editor shows it, so closing it keeps it.
        DBGridEh1->setValue(row, field, r.cell->isEmpty() ? QVariant() : QVariant(fundAmountOf(*r.cell)));
        if (editor)
            editor->setText(*r.cell);
        Modified = true;
    }
    return !r.accept;
}
