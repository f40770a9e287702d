#pragma once
#include "analysis/partnerstatement.h"
#include "tradequeries/windows/basemdifindfrm.h"
#include "tradequeries/windows/basemodfindcondfrm.h"

class QCheckBox;
class QComboBox;

// The partner statement's condition dialog: date range, the partner kind
// with its one panel, and whether goods lines are listed. Partners are
// picked by name only.
class TFindzj_Wldzcontfrm : public TBaseModfindcondfrm
{
    Q_OBJECT
public:
    explicit TFindzj_Wldzcontfrm(QWidget *parent = nullptr);

    QComboBox *wltype = nullptr; // "客户", "供应商"
    QCheckBox *goodsMx = nullptr;

public slots:
    bool BtentClick() override;
    void wltypeChange();
};

// "往来对账单": the statement of the kept conditions, in one of four grids
// (customer or supplier, by bill or by goods line), each with its layout.
class TFindzj_WldzListfrm : public TBaseMdifindfrm
{
    Q_OBJECT
public:
    explicit TFindzj_WldzListfrm(QWidget *parent = nullptr);
    void FormShow() override;

    DataGrid *YFK = nullptr, *yskmx = nullptr, *yfkmx = nullptr;
    QLabel *Label4 = nullptr;
    DataGrid *shownGrid() const;
    // The layout key of a grid: the caption, plus "yfk", "yskmx" or "yfkmx".
    QString layoutKey(const DataGrid *grid) const;

public slots:
    void BfindClick() override;
    void SelzlClick() override;
    bool BtalClick() override;
    bool BprintClick() override;
    bool BoutClick() override;

protected:
    void FormClose() override;
    bool resultOpen() const override { return m_rowsOpen; }

private:
    bool hasRows() const;
    QList<DataGrid *> m_grids;    // DBGridEh1, YFK, yskmx, yfkmx
    QList<bool> m_layoutChanged;  // DBGridEh1 uses the frame's flag
    QList<bool> m_layoutLoaded;
    bool m_rowsOpen = false;
};

// The condition dialog, modally; it opens the report itself. Returns false.
bool ShowPartnerStatementQuery(const QString &owner);
// Keeps the conditions and runs the statement in the single window.
TFindzj_WldzListfrm *ShowPartnerStatementReport(const QString &owner, const QString &start, const QString &end,
                                                const QString &khNum, const QString &khName, const QString &gysNum,
                                                const QString &gysName, int kind, bool goodsLines);
