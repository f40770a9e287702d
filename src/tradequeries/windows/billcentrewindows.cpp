/*
 * Builds the bill query centre's condition dialog and its result list, and registers both with the
 * report openers. The dialog adds two list rows of its own, category and bill kind. Changing the
 * category refills the kind list, and the kind then decides through billCentreParties whether the
 * customer and supplier inputs are enabled; a disabled input also has its picked values cleared.
 * conditions() takes every value from the frame except the category and kind, and passes an empty
 * kind whenever the kind list is disabled. The list window shows the query type next to the header
 * and opens the current row's bill through billOpener.
 */
#include "tradequeries/windows/billcentrewindows.h"

#include "platform/windows/datagrid.h"
#include "tradequeries/salesreports.h"

#include <QComboBox>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QToolButton>

namespace {

// A dialog row of its own: the label at the frame's label width, the list.
QComboBox *addListPanel(TBaseModfindcondfrm *dialog, QFrame *&panel, const QString &name, const QString &label)
{
    panel = new QFrame(dialog->GroupBox1);
    // Object names follow the frame's panels: the name "Ywlb" gives the panel "PYwlb" and the list
    // "Ywlb".
    panel->setObjectName(QStringLiteral("P") + name);
    auto *l = new QHBoxLayout(panel);
    l->setContentsMargins(8, 2, 8, 2);
    auto *caption = new QLabel(label, panel);
    caption->setMinimumWidth(78);
    caption->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    auto *list = new QComboBox(panel);
    list->setObjectName(name);
    caption->setBuddy(list);
    l->addWidget(caption);
    // Stretch factor 1 gives the list all of the row's free width, while the caption keeps its
    // minimum width.
    l->addWidget(list, 1);
    return list;
}

// The write-off has no bill window to open.
const QString WriteOffKind = QStringLiteral("核销单");

} // namespace

// ------------------------------------------------------- TFind_billAllCondfrm

TFind_billAllCondfrm::TFind_billAllCondfrm(QWidget *parent) : TReportCondfrm(billCentreReport(), parent)
{
    // Both rows are built first and then added in this order, so the category row sits above the
    // kind row, below the frame's panels.
    Ywlb = addListPanel(this, PYwlb, QStringLiteral("Ywlb"), QStringLiteral("业务类别："));
    djlb = addListPanel(this, Pdjlb, QStringLiteral("djlb"), QStringLiteral("单据类型："));
    addPanel(PYwlb);
    addPanel(Pdjlb);
    // Filled before the signals are connected, so the current index that addItems sets on the
    // empty list calls no handler yet.
    Ywlb->addItems(billCentreCategories());

    Btreset = new QPushButton(QStringLiteral("条件重置"), Panel2);
    Btreset->setObjectName(QStringLiteral("Btreset"));
    Btreset->setFixedSize(80, 26);
    // The reset button goes just left of 查询 when Panel2's layout is a QHBoxLayout; with any other
    // layout it stays out of the layout.
    if (auto *buttons = qobject_cast<QHBoxLayout *>(Panel2->layout()))
        buttons->insertWidget(buttons->indexOf(Btent), Btreset);

    connect(Ywlb, &QComboBox::currentIndexChanged, this, &TFind_billAllCondfrm::YwlbChange);
    connect(djlb, &QComboBox::currentIndexChanged, this, &TFind_billAllCondfrm::djlbChange);
    connect(Btreset, &QPushButton::clicked, this, &TFind_billAllCondfrm::BtresetClick);
    // What the frame showed on opening, with 所有类别.
    Ywlb->setCurrentIndex(0);
    // Index 0 is already current after addItems, so setCurrentIndex emits nothing; the direct call
    // fills the kind list and sets the parties.
    YwlbChange();
}

ReportConditions TFind_billAllCondfrm::conditions() const
{
    // Dates, number, names, classes, handler, department and operator come from the frame's
    // conditions; only the category and kind are this dialog's own.
    const ReportConditions frame = TReportCondfrm::conditions();
    ReportConditions c = billCentreConditions(frame.start, frame.end, Ywlb->currentText(),
                                              djlb->isEnabled() ? djlb->currentText() : QString(), frame.billNumber,
                                              frame.customerName, frame.supplierName, frame.customerClass,
                                              frame.supplierClass, frame.handler, frame.department, frame.operatorName);
    return c;
}

void TFind_billAllCondfrm::YwlbChange()
{
    const QStringList kinds = billCentreKinds(Ywlb->currentText());
    {
        // Blocked so that clearing, refilling and selecting do not each call djlbChange; it runs
        // once at the end. An empty kind list gets index -1, so nothing is selected, and the list
        // is then disabled.
        const QSignalBlocker block(djlb);
        djlb->clear();
        djlb->addItems(kinds);
        djlb->setCurrentIndex(kinds.isEmpty() ? -1 : 0);
    }
    djlb->setEnabled(!kinds.isEmpty());
    djlbChange();
}

void TFind_billAllCondfrm::djlbChange()
{
    // Sales and purchase decide by category; 所有类别 takes both.
    const BillCentreParties p =
        billCentreParties(Ywlb->currentText(), djlb->isEnabled() ? djlb->currentText() : QString());
    // Each party is enabled or disabled on its own. For example, a kind that takes only customers
    // disables the supplier input and clears it.
    setCustomerEnabled(p.customer);
    setSupplierEnabled(p.supplier);
}

void TFind_billAllCondfrm::setCustomerEnabled(bool enabled)
{
    // The text field, its picker and both mode radios are switched together.
    for (QWidget *w : std::initializer_list<QWidget *>{kh, btkh, rbkh, rbkhsort})
        w->setEnabled(enabled);
    if (!enabled) {
        // A party that cannot be entered filters nothing.
        kh->clear();
        // Clearing only the text would keep the name, code and class code from an earlier pick in
        // the frame's fields.
        KhName.clear();
        KhNum.clear();
        KhSortNum.clear();
    }
}

void TFind_billAllCondfrm::setSupplierEnabled(bool enabled)
{
    for (QWidget *w : std::initializer_list<QWidget *>{gys, btgys, rbgys, rbgyssort})
        w->setEnabled(enabled);
    if (!enabled) {
        gys->clear();
        GysName.clear();
        GysNum.clear();
        GysSortNum.clear();
    }
}

void TFind_billAllCondfrm::BtresetClick()
{
    FormShow(); // dates and the operator list as on opening
    Billnum->clear();
    rbkh->setChecked(true);
    rbgys->setChecked(true);
    rbyg->setChecked(true);
    kh->clear();
    gys->clear();
    yg->clear();
    // Assigning a default QueryConditionFields to the base part resets every picked name and code
    // at once; the widgets above are reset one by one.
    QueryConditionFields &fields = *this;
    fields = QueryConditionFields{};
    czy->setCurrentIndex(0);
    {
        // Blocked so the change does not call YwlbChange; it is called once below, including when
        // the index was already 0 and no signal would have come.
        const QSignalBlocker block(Ywlb);
        Ywlb->setCurrentIndex(0);
    }
    YwlbChange();
}

// ------------------------------------------------------- TFind_billalllistfrm

TFind_billalllistfrm::TFind_billalllistfrm(QWidget *parent) : TLineListfrm(billCentreReport(), parent)
{
    Label4 = new QLabel(QStringLiteral("查询类型："), Panel2);
    Label4->setObjectName(QStringLiteral("Label4"));
    // Label4 joins the header after a 20-pixel gap, but only when Panel2 is laid out by a
    // QHBoxLayout.
    if (auto *header = qobject_cast<QHBoxLayout *>(Panel2->layout())) {
        header->addSpacing(20);
        header->addWidget(Label4);
    }
    // A list of bills of every kind: no footer, no sums.
    DBGridEh1->setFooterVisible(false);
}

void TFind_billalllistfrm::FormShow()
{
    // Label4 is set from the current conditions before the base FormShow runs.
    const ReportConditions c = conditions();
    Label4->setText(billCentreQueryTypeText(c.kind, c.subKind));
    TLineListfrm::FormShow();
}

void TFind_billalllistfrm::SelzlClick()
{
    const int row = DBGridEh1->currentRowIndex();
    // Nothing opens when there is no result, no row, or no current row.
    if (!resultOpen() || DBGridEh1->gridModel()->rowCount() == 0 || row < 0)
        return;
    if (DBGridEh1->value(row, QStringLiteral("Fbilltype")).toString() == WriteOffKind)
        return;
    const QString number = DBGridEh1->value(row, QStringLiteral("Fbillnum")).toString();
    // The bill window checks its own run right and shows the bill browsing.
    if (billOpener() && !number.isEmpty())
        billOpener()(objectName(), number);
}

QString TFind_billalllistfrm::printTextLine() const
{
    return billCentreBeforeGridLine(Label1->text(), Label4->text());
}

// ------------------------------------------------------------------- openers

bool ShowBillCentreQuery(const QString &owner)
{
    // Registers the windows before the caption is looked up, so the first call works as well as
    // any later one.
    registerBillCentreWindows();
    return ShowReportQuery(BillCentreCaption, owner);
}

TReportfrm *ShowBillCentreReport(const QString &owner, const QDate &start, const QDate &end, const QString &category,
                                 const QString &kind, const QString &billNumber, const QString &customerName,
                                 const QString &supplierName, const QString &customerClass,
                                 const QString &supplierClass, const QString &handler, const QString &department,
                                 const QString &operatorName)
{
    registerBillCentreWindows();
    return ShowReport(BillCentreCaption, owner,
                      billCentreConditions(start, end, category, kind, billNumber, customerName, supplierName,
                                           customerClass, supplierClass, handler, department, operatorName));
}

void registerBillCentreWindows()
{
    // The flag is set before the registering calls, and every call after the first returns at
    // once.
    static bool done = false;
    if (done)
        return;
    done = true;
    registerReportFamily(QStringLiteral("billcentre"), &billCentreReports);
    registerReportWindow(BillCentreCaption, [] { return new TFind_billAllCondfrm; },
                         [] { return new TFind_billalllistfrm; });
}
