#pragma once
#include "masterdata/windows/basemdizlfrm.h"
#include "period/openingstock.h"

#include <QPointer>

class QTreeWidgetItem;

// "期初库存": the opening stock of each warehouse, typed into the grid and
// saved with 保存. Once the account set is started it only shows the rows.
class FigureCellGuard;

class TQc_goodsfrm : public TbaseMdizlfrm
{
    Q_OBJECT
public:
    explicit TQc_goodsfrm(QWidget *parent = nullptr);
    ~TQc_goodsfrm() override;

    // The selected warehouse; both empty for the root "全部仓库".
    QString CkNum;
    QString CkName;
    // Lower-case field name of the grid's current column.
    QString CurrentColumn;
    // A number or remark was typed and its row's figures are not derived yet.
    bool Edited = false;

    QTreeWidgetItem *rootNode() const { return m_root; }

    bool BaddClick() override;  // 添加
    bool BeditClick() override; // 保存
    bool BdelClick() override;  // 删除
    bool BprintClick() override;
    void QfindChange(const QString &text) override;
    void DBGridEh1DblClick() override {}

protected:
    void FormShow() override;
    void FormResize() override;
    void closeEvent(QCloseEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void nodeChanged(QTreeWidgetItem *node);
    // Unsaved rows before the grid is read again: asked once; declined,
    // they are dropped with the reload.
    void offerSave(const QString &question);
    void loadRows(const QString &searchText = {});
    // The typed cell goes into its row and the row's figures are derived.
    // False when a figure was refused: the row is back at its figures
    // before the edit.
    bool finishTyping();
    bool deriveRow(int row);
    void markChanged(int row);
    // Added or changed since the last load, with their grid rows.
    QList<OpeningStockRow> pendingRows(QList<int> *gridRows = nullptr) const;
    bool saveRows();
    int gridRowOf(const QString &goodsnum) const;
    void setCount(const QString &middle);
    void lockStarted();
    QString nodeText() const;
    bool filterGridKey(QObject *watched, QKeyEvent *event);

    QTreeWidgetItem *m_root = nullptr;
    bool m_started = false;
    FigureCellGuard *m_figureCells = nullptr;
};

extern QPointer<TQc_goodsfrm> Qc_goodsfrm;

// Opens the opening-stock window or brings the open one to the front.
void ShowOpeningStockList(const QString &caller);
