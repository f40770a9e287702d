#pragma once
#include "platform/windows/printrenderer.h"
#include "shell/dataaccess.h"
#include "shell/windows/basewindows.h"

class DataGrid;
class QPushButton;

// "打印报表格式选择": the print formats of one bill title in this account
// set; adds, renames, deletes, designs, previews and prints them over the
// bill's datasets.
class TOth_Printfrm : public Tbasemodfrm
{
    Q_OBJECT
public:
    TOth_Printfrm(const QString &title, const QString &billnum, QWidget *parent = nullptr);

    DataGrid *DBGridEh1 = nullptr;
    QPushButton *BtAdd = nullptr;     // 新增格式
    QPushButton *BtDelete = nullptr;  // 删除格式
    QPushButton *BtRename = nullptr;  // 重命名
    QPushButton *BtDesign = nullptr;  // 设计报表
    QPushButton *BtPreview = nullptr; // 预览(&C)
    QPushButton *BtPrint = nullptr;   // 打印(&P)
    QPushButton *BtHelp = nullptr;    // 帮   助
    QPushButton *BtClose = nullptr;   // 取消(&X)
    QPushButton *BtRestore = nullptr; // 恢复默认: hidden, does nothing

    SqlQuery ADOQuery1; // the formats of the title
    const QString &billTitle() const { return m_title; }
    // The bill's datasets, variables and decimals as the formats print them.
    const PrintContext &printContext() const { return m_context; }

public slots:
    void BtAddClick();
    void BtRenameClick();
    void BtDeleteClick();
    void BtDesignClick();
    void BtPreviewClick();
    void BtPrintClick();
    void BtHelpClick();

private:
    void openFormats();
    // The current format's template: its path when it loads, else the
    // refusal has been shown (`action` "设计", "预览" or "打印").
    bool loadCurrent(const QString &action, PrintTemplate &t, QString &path);

    QString m_title;
    QString m_billnum;
    PrintContext m_context;
};

// Shows the print formats of a bill (title, number) in a modal window.
void ShowPrintFormats(const QString &title, const QString &billnum);
