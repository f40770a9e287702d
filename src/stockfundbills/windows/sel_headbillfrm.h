#pragma once
#include "shell/windows/basewindows.h"
#include "stockfundbills/sourcebills.h"

#include <QStringList>
#include <QVector>

class QLabel;
class QPushButton;

// The source-bill picker of the receipt, the payment and the write-off: one
// of four lists of the party's open items or advances, ticks held in the
// dialog only. "确定(&Z)" hands the ticked rows back through chosenRows(),
// less the sources the calling bill already holds.
class TSel_headbillfrm : public Tbasemodfrm
{
    Q_OBJECT
public:
    TSel_headbillfrm(const QString &callerWord, const QString &partnerCode, const QString &partnerName,
                     const QString &kind, const QStringList &existingNumbers = {}, QWidget *parent = nullptr);

    QLabel *Label1 = nullptr; // the count
    QLabel *Label2 = nullptr; // the title
    // Open payables, prepayments, open receivables, advance receipts; one is shown.
    DataGrid *DBGridEh1 = nullptr, *DBGridEh2 = nullptr, *DBGridEh3 = nullptr, *DBGridEh4 = nullptr;
    QPushButton *FlatSpeedButton2 = nullptr; // 全选
    QPushButton *Btaddlb = nullptr;          // 查看源单
    QPushButton *Btsel = nullptr;            // 确定(&Z)
    QPushButton *Btclose = nullptr;          // 取消(&C)

    SourceList list() const { return m_list; }
    // The grid of the list shown; null when there is none.
    DataGrid *shownGrid() const { return m_grid; }
    // The rows handed back by "确定(&Z)"; empty after a cancel.
    const QVector<SourceBillRow> &chosenRows() const { return m_chosen; }

public slots:
    void FlatSpeedButton2Click();
    void BtaddlbClick();
    void BtselClick();

private:
    void showList(const QString &callerWord, const QString &kind, const QString &partnerCode,
                  const QString &partnerName);

    SourceList m_list = SourceList::None;
    DataGrid *m_grid = nullptr;
    QStringList m_existing;
    QVector<SourceBillRow> m_chosen;
};

// Shows the picker modally and returns the ticked sources not yet among the
// existing numbers, in list order; empty when it was cancelled.
QVector<SourceBillRow> SelectSourceBills(const QString &callerWord, const QString &partnerCode,
                                         const QString &partnerName, const QString &kind,
                                         const QStringList &existingNumbers = {}, QWidget *parent = nullptr);
