#pragma once
#include "shell/dataaccess.h"
#include "shell/windows/basewindows.h"
#include "tradebills/billparties.h"
#include "tradequeries/queryconditions.h"

class QComboBox;
class QDateEdit;
class QFrame;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QToolButton;

// Base of every query-condition dialog: one panel per kind of condition,
// hidden until a report shows it, the pickers, the mode switches and the
// checks of 查询. A report's dialog extends BtentClick: it runs the
// frame's part first and stops when that refused.
class TBaseModfindcondfrm : public Tbasemodfrm, public QueryConditionFields
{
    Q_OBJECT
public:
    explicit TBaseModfindcondfrm(QWidget *parent = nullptr);

    QFrame *Ptop = nullptr;
    QLabel *say = nullptr;
    QGroupBox *GroupBox1 = nullptr;
    QFrame *Pdate = nullptr, *PBillnum = nullptr, *Pkh = nullptr, *Pgys = nullptr, *PGoods = nullptr;
    QFrame *Pspec = nullptr, *Pstock = nullptr, *Pyg = nullptr, *czy1 = nullptr, *Panel2 = nullptr;
    QDateEdit *sDate = nullptr, *eDate = nullptr;
    QLineEdit *Billnum = nullptr, *kh = nullptr, *gys = nullptr, *goods = nullptr, *spec = nullptr;
    QLineEdit *ck = nullptr, *yg = nullptr;
    QLabel *khLabel = nullptr, *gysLabel = nullptr, *goodsLabel = nullptr, *ygLabel = nullptr;
    QToolButton *btkh = nullptr, *btgys = nullptr, *btgoods = nullptr, *btck = nullptr, *btyg = nullptr;
    QRadioButton *rbkh = nullptr, *rbkhsort = nullptr, *rbgys = nullptr, *rbgyssort = nullptr;
    QRadioButton *rbgoods = nullptr, *rbgoodssort = nullptr, *rbyg = nullptr, *rbbm = nullptr;
    QComboBox *czy = nullptr;
    QPushButton *Btent = nullptr, *Btclose = nullptr;

    // The state the normalisation reads.
    ConditionDialogState dialogState() const;

public slots:
    // The frame's part: the date check and the normalisation of the
    // fields. False when the click stops (start after end).
    virtual bool BtentClick();
    void BtcloseClick();
    void btkhClick();
    void btgysClick();
    void btgoodsClick();
    void btckClick();
    void btygClick();
    void khExit();
    void gysExit();
    void goodsExit();

protected:
    void FormShow();
    // Adds a report's own panel below the frame's.
    void addPanel(QWidget *panel);
    // For a report of exactly one record, after the frame's part: the name
    // field's text matched to one record, whose code and name the fields
    // and the edit take. False, having said why (the refusal when nothing
    // or more than one record matches), otherwise.
    bool requireOneRecord(BillParty party, QLineEdit *edit, QString &code, QString &name, const QString &refusal);
    void showEvent(QShowEvent *event) override;

private:
    void applyMode(ConditionMode mode, QLineEdit *edit, QLabel *label);
    void afterPartyPick(bool customer);
    bool dropStalePick(BillParty party, const QString &text, QString &code);
    bool m_shown = false;
};
