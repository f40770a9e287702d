/*
 * Builds the purchase reports' condition dialogs and result windows, pairs each caption with its
 * two factories, and supplies the query and report openers. The goods-in summary dialog adds a
 * reset button. On the first showing only, showEvent records the condition fields and the state of
 * the dialog's date edits, standalone line edits, radio buttons and combo boxes, plus four labels.
 * BtresetClick writes that record back in a fixed order. Constructors reach their description
 * through purchaseDescribed, which runs the whole window registration (and so
 * registerPurchaseReports) before looking the caption up.
 */
#include "tradequeries/windows/purchasereportwindows.h"

#include "shell/windows/basewindows.h"
#include "tradequeries/salesreports.h"

#include <QBoxLayout>
#include <QComboBox>
#include <QDateEdit>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

#include <tuple>

namespace {
// After the first call the registration is a no-op because of its guard. The caption must be
// registered, since findReport's result is dereferenced directly.
const ReportDescription &purchaseDescribed(const QString &caption)
{
    registerPurchaseReportWindows();
    return *findReport(caption);
}
} // namespace

TFindCg_GoodsInmxContfrm::TFindCg_GoodsInmxContfrm(QWidget *parent) : TReportCondfrm(purchaseDescribed(PurchaseReport::InDetail), parent) {}
TFindCg_GoodsInmxListfrm::TFindCg_GoodsInmxListfrm(QWidget *parent) : TLineListfrm(purchaseDescribed(PurchaseReport::InDetail), parent) {}
// Registers first, so the caption's factories exist even when this is the first purchase entry
// point reached.
bool ShowPurchaseInDetailQuery(const QString &owner)
{
    registerPurchaseReportWindows();
    return ShowReportQuery(PurchaseReport::InDetail, owner);
}
TReportfrm *ShowPurchaseInDetailReport(const QString &owner, const ReportConditions &conditions)
{
    registerPurchaseReportWindows();
    return ShowReport(PurchaseReport::InDetail, owner, conditions);
}

// What the dialog's own controls showed when it opened.
struct TFindcg_goodsinhzcontfrm::Opening
{
    // A copy of the dialog's QueryConditionFields base, so that condition values held outside the
    // widgets come back too.
    QueryConditionFields fields;
    QList<QPair<QDateEdit *, QDate>> dates;
    // Each edit keeps its read-only flag as well as its text, so a reset also undoes any change to
    // whether the user may type there.
    QList<std::tuple<QLineEdit *, QString, bool>> edits;
    QList<QPair<QLabel *, QString>> labels;
    QList<QPair<QRadioButton *, bool>> radios;
    QList<QPair<QComboBox *, int>> combos;
};

TFindcg_goodsinhzcontfrm::TFindcg_goodsinhzcontfrm(QWidget *parent)
    : TReportCondfrm(purchaseDescribed(PurchaseReport::InSummary), parent)
{
    // Placed directly after Btent in Panel2's layout; the cast assumes that layout is a
    // QBoxLayout.
    Btreset = makeButton(Panel2, QStringLiteral("条件重置"), "Btreset", QSize(80, 26));
    static_cast<QBoxLayout *>(Panel2->layout())->insertWidget(Panel2->layout()->indexOf(Btent) + 1, Btreset);
    connect(Btreset, &QPushButton::clicked, this, &TFindcg_goodsinhzcontfrm::BtresetClick);
}

TFindcg_goodsinhzcontfrm::~TFindcg_goodsinhzcontfrm() = default;

void TFindcg_goodsinhzcontfrm::showEvent(QShowEvent *event)
{
    TReportCondfrm::showEvent(event);
    // Only the first showing is recorded, so a reset returns to the opening conditions rather than
    // to whatever was set before a later hide and show.
    if (m_opening)
        return;
    m_opening = std::make_unique<Opening>();
    // Copies only the QueryConditionFields part of this dialog.
    m_opening->fields = *this;
    for (QDateEdit *d : findChildren<QDateEdit *>())
        m_opening->dates.append({d, d->date()});
    for (QLineEdit *e : findChildren<QLineEdit *>()) {
        // Skips the line edits that live inside date edits and combo boxes; those come back
        // through setDate and setCurrentIndex instead.
        if (!qobject_cast<QDateEdit *>(e->parent()) && !qobject_cast<QComboBox *>(e->parent()))
            m_opening->edits.append({e, e->text(), e->isReadOnly()});
    }
    // These four labels must exist by the first showing, because each one is dereferenced without
    // a check.
    for (QLabel *l : {khLabel, gysLabel, goodsLabel, ygLabel})
        m_opening->labels.append({l, l->text()});
    for (QRadioButton *r : findChildren<QRadioButton *>())
        m_opening->radios.append({r, r->isChecked()});
    for (QComboBox *c : findChildren<QComboBox *>())
        m_opening->combos.append({c, c->currentIndex()});
}

void TFindcg_goodsinhzcontfrm::BtresetClick()
{
    // Before the first showing there is no record, so the button does nothing.
    if (!m_opening)
        return;
    // The mode switches first, unheard: their handlers would rewrite the
    // fields put back after them.
    for (const auto &[radio, checked] : std::as_const(m_opening->radios))
        radio->blockSignals(true);
    // Only the recorded checked radios are set. Qt radios are auto-exclusive among siblings, so
    // checking one clears the others in its group.
    for (const auto &[radio, checked] : std::as_const(m_opening->radios)) {
        if (checked)
            radio->setChecked(true);
    }
    for (const auto &[radio, checked] : std::as_const(m_opening->radios))
        radio->blockSignals(false);
    // Dates, edits, labels and combos are restored with their signals live, so their handlers may
    // run during the restore.
    for (const auto &[date, value] : std::as_const(m_opening->dates))
        date->setDate(value);
    for (const auto &[edit, text, readOnly] : std::as_const(m_opening->edits)) {
        edit->setText(text);
        edit->setReadOnly(readOnly);
    }
    for (const auto &[label, text] : std::as_const(m_opening->labels))
        label->setText(text);
    // A combo's index change can fire handlers that write into the condition fields.
    for (const auto &[combo, index] : std::as_const(m_opening->combos))
        combo->setCurrentIndex(index);
    // Restored last, so anything the date, edit or combo handlers wrote into the condition fields
    // during the restore is overwritten by the recorded values.
    static_cast<QueryConditionFields &>(*this) = m_opening->fields;
}
TFindcg_goodsinhzlistfrm::TFindcg_goodsinhzlistfrm(QWidget *parent) : TSummaryfrm(purchaseDescribed(PurchaseReport::InSummary), parent) {}
bool ShowPurchaseInSummaryQuery(const QString &owner)
{
    registerPurchaseReportWindows();
    return ShowReportQuery(PurchaseReport::InSummary, owner);
}
TReportfrm *ShowPurchaseInSummaryReport(const QString &owner, const ReportConditions &conditions)
{
    registerPurchaseReportWindows();
    return ShowReport(PurchaseReport::InSummary, owner, conditions);
}

TFindCg_InOrderMxContfrm::TFindCg_InOrderMxContfrm(QWidget *parent) : TReportCondfrm(purchaseDescribed(PurchaseReport::OrderDetail), parent) {}
TFindCg_InOrderMxlistfrm::TFindCg_InOrderMxlistfrm(QWidget *parent) : TLineListfrm(purchaseDescribed(PurchaseReport::OrderDetail), parent) {}
bool ShowPurchaseOrderDetailQuery(const QString &owner)
{
    registerPurchaseReportWindows();
    return ShowReportQuery(PurchaseReport::OrderDetail, owner);
}
TReportfrm *ShowPurchaseOrderDetailReport(const QString &owner, const ReportConditions &conditions)
{
    registerPurchaseReportWindows();
    return ShowReport(PurchaseReport::OrderDetail, owner, conditions);
}

TFindcg_Inorderhzcontfrm::TFindcg_Inorderhzcontfrm(QWidget *parent) : TReportCondfrm(purchaseDescribed(PurchaseReport::OrderSummary), parent) {}
TFindCg_InOrderhzListfrm::TFindCg_InOrderhzListfrm(QWidget *parent) : TSummaryfrm(purchaseDescribed(PurchaseReport::OrderSummary), parent) {}
bool ShowPurchaseOrderSummaryQuery(const QString &owner)
{
    registerPurchaseReportWindows();
    return ShowReportQuery(PurchaseReport::OrderSummary, owner);
}
TReportfrm *ShowPurchaseOrderSummaryReport(const QString &owner, const ReportConditions &conditions)
{
    registerPurchaseReportWindows();
    return ShowReport(PurchaseReport::OrderSummary, owner, conditions);
}

TFindCg_inorderZXcontfrm::TFindCg_inorderZXcontfrm(QWidget *parent) : TReportCondfrm(purchaseDescribed(PurchaseReport::OrderExecution), parent) {}
TFindCg_inorderZXlistfrm::TFindCg_inorderZXlistfrm(QWidget *parent) : TLineListfrm(purchaseDescribed(PurchaseReport::OrderExecution), parent) {}
bool ShowPurchaseOrderExecutionQuery(const QString &owner)
{
    registerPurchaseReportWindows();
    return ShowReportQuery(PurchaseReport::OrderExecution, owner);
}
TReportfrm *ShowPurchaseOrderExecutionReport(const QString &owner, const ReportConditions &conditions)
{
    registerPurchaseReportWindows();
    return ShowReport(PurchaseReport::OrderExecution, owner, conditions);
}

TFindCg_InbackMxContfrm::TFindCg_InbackMxContfrm(QWidget *parent) : TReportCondfrm(purchaseDescribed(PurchaseReport::ReturnDetail), parent) {}
TFindCg_InbackMxListfrm::TFindCg_InbackMxListfrm(QWidget *parent) : TLineListfrm(purchaseDescribed(PurchaseReport::ReturnDetail), parent) {}
bool ShowPurchaseReturnDetailQuery(const QString &owner)
{
    registerPurchaseReportWindows();
    return ShowReportQuery(PurchaseReport::ReturnDetail, owner);
}
TReportfrm *ShowPurchaseReturnDetailReport(const QString &owner, const ReportConditions &conditions)
{
    registerPurchaseReportWindows();
    return ShowReport(PurchaseReport::ReturnDetail, owner, conditions);
}

TFindCg_Inbackhzcontfrm::TFindCg_Inbackhzcontfrm(QWidget *parent) : TReportCondfrm(purchaseDescribed(PurchaseReport::ReturnSummary), parent) {}
TFindCg_Inbackhzlistfrm::TFindCg_Inbackhzlistfrm(QWidget *parent) : TSummaryfrm(purchaseDescribed(PurchaseReport::ReturnSummary), parent) {}
bool ShowPurchaseReturnSummaryQuery(const QString &owner)
{
    registerPurchaseReportWindows();
    return ShowReportQuery(PurchaseReport::ReturnSummary, owner);
}
TReportfrm *ShowPurchaseReturnSummaryReport(const QString &owner, const ReportConditions &conditions)
{
    registerPurchaseReportWindows();
    return ShowReport(PurchaseReport::ReturnSummary, owner, conditions);
}

// Guarded like the other families: the flag is set before registering, and registerPurchaseReports
// runs ahead of the window factories that depend on its descriptions.
void registerPurchaseReportWindows()
{
    static bool done = false;
    if (done)
        return;
    done = true;
    registerPurchaseReports();
    registerReportWindow(PurchaseReport::InDetail, [] { return new TFindCg_GoodsInmxContfrm; }, [] { return new TFindCg_GoodsInmxListfrm; });
    // Only this caption gets the dialog with the reset button.
    registerReportWindow(PurchaseReport::InSummary, [] { return new TFindcg_goodsinhzcontfrm; }, [] { return new TFindcg_goodsinhzlistfrm; });
    registerReportWindow(PurchaseReport::OrderDetail, [] { return new TFindCg_InOrderMxContfrm; }, [] { return new TFindCg_InOrderMxlistfrm; });
    registerReportWindow(PurchaseReport::OrderSummary, [] { return new TFindcg_Inorderhzcontfrm; }, [] { return new TFindCg_InOrderhzListfrm; });
    registerReportWindow(PurchaseReport::OrderExecution, [] { return new TFindCg_inorderZXcontfrm; }, [] { return new TFindCg_inorderZXlistfrm; });
    registerReportWindow(PurchaseReport::ReturnDetail, [] { return new TFindCg_InbackMxContfrm; }, [] { return new TFindCg_InbackMxListfrm; });
    registerReportWindow(PurchaseReport::ReturnSummary, [] { return new TFindCg_Inbackhzcontfrm; }, [] { return new TFindCg_Inbackhzlistfrm; });
}
