#pragma once
#include "shell/dataaccess.h"
#include "shell/windows/basewindows.h"
#include "tradebills/billlookup.h"

class QComboBox;
class QDateEdit;
class QFrame;
class QLabel;
class QLineEdit;
class QPushButton;
class QToolButton;

// "单据查询": the saved bills of one kind for a date range and conditions;
// the chosen bill's number goes back to the bill window.
class TBill_findfrm : public Tbasemodfrm
{
    Q_OBJECT
public:
    explicit TBill_findfrm(const BillLookupSpec &spec, QWidget *parent = nullptr);

    QDateEdit *Dtp1 = nullptr, *dtp2 = nullptr;
    QLabel *titleLabel = nullptr;
    QLineEdit *Billnum = nullptr;
    QFrame *Pgys = nullptr, *Pkh = nullptr, *Pend = nullptr, *Ppjtype = nullptr, *Pck = nullptr;
    QFrame *PGettype = nullptr, *Ppaytype = nullptr, *Pouttype = nullptr, *Pintype = nullptr, *Pckdb = nullptr;
    QFrame *Phx = nullptr, *Ptz = nullptr, *Pbank = nullptr, *Pzjdb = nullptr;
    QLineEdit *gys = nullptr, *kh = nullptr, *ywy = nullptr, *bm = nullptr, *zy = nullptr, *ck = nullptr;
    QLineEdit *bank = nullptr, *Outbank = nullptr, *Inbank = nullptr;
    QToolButton *btgys = nullptr, *btkh = nullptr, *btywy = nullptr, *btbm = nullptr, *btzy = nullptr, *btck = nullptr;
    QToolButton *btbank = nullptr, *btoutbank = nullptr, *btinbank = nullptr;
    QComboBox *cbczy = nullptr, *pjtype = nullptr, *gettype = nullptr, *paytype = nullptr, *outtype = nullptr;
    QComboBox *intype = nullptr, *dbtype = nullptr, *Outck = nullptr, *inck = nullptr, *hxtype = nullptr;
    QComboBox *tztype = nullptr;
    QPushButton *btFind = nullptr, *btcz = nullptr, *Btent = nullptr, *Btcel = nullptr;
    DataGrid *DBGridEh1 = nullptr;

    // The chosen bill number; empty when nothing was chosen.
    QString chosenNumber() const { return m_chosen; }
    // The statement of the list shown (the hidden memo).
    QString listStatement() const { return m_query.sql(); }

    // The list the dialog opens with: this month's bills, newest date first.
    bool showFirstList();

public slots:
    void btFindClick();
    void btczClick();
    void BtentClick();
    void hxtypeChange();

private:
    void FormShow();
    bool showList(const BillLookupSql &statement);
    BillLookupUser user() const;
    void pickParty(QLineEdit *edit, int which);

    BillLookupSpec m_spec;
    BillLookupPanels m_panels;
    SqlQuery m_query;
    QString m_chosen;
};

// Opens the lookup modally; number becomes the chosen bill's number, or empty.
void SelectBill(const QString &title, const QString &view, const QString &baseStatement, int partyPanels,
                bool useBase, bool showWarehouse, QString &number);
