#pragma once
#include "masterdata/excelimport.h"
#include "platform/xlsxread.h"
#include "shell/windows/basewindows.h"

#include <QHash>
#include <functional>

class QCheckBox;
class QComboBox;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QSpinBox;
class SqlQuery;

// "数据导入": the user picks a workbook and a sheet, reads the sheet's
// titles, pairs each importable field with a title and imports every row
// below the title row.
class TOth_inExcelfrm : public Tbasemodfrm
{
    Q_OBJECT
public:
    TOth_inExcelfrm(const QString &title, const ImportTarget &target, QWidget *parent = nullptr);

    QLineEdit *filename = nullptr;
    QPushButton *openfile = nullptr;
    QComboBox *sheetname = nullptr;
    QSpinBox *StatL = nullptr; // first title column
    QSpinBox *StatH = nullptr; // title row
    QPushButton *readcol = nullptr;
    QRadioButton *RbF = nullptr; // 覆盖
    QRadioButton *RbT = nullptr; // 跳过
    QCheckBox *IsAutonum = nullptr;
    DataGrid *DBGridEh1 = nullptr; // the pairing; Excel标题字段 is picked from TitleList
    QPushButton *Btadd = nullptr;
    QPushButton *Btclose = nullptr;

    QStringList TitleList; // an empty entry, then the titles read
    bool Imported = false;  // an import ran to its end

public slots:
    void openfileClick();
    void readcolClick();
    void BtaddClick();

protected:
    void done(int result) override;

private:
    void loadFields();
    void sheetChanged();
    QList<ImportField> pairing() const;

    const ImportTarget &m_target;
    XlsxReader m_reader;
    QString m_chosenPath; // the file dialog's last answer
    QHash<qint64, ImportField> m_fields;
};

// Shows the dialog for "goods", "kh" or "gys"; the title is the calling
// list's caption. True when an import ran to its end (the caller reloads
// its list); the dataset is not used.
bool ImportFromExcel(const QString &title, const QString &target, SqlQuery *dataset);

// The import's rows behind the long-work progress window (rows done of the
// total, 取消), handled here on this thread and its connection between turns
// of the event loop.
ImportRowsRunner importRowsWithProgress(QWidget *parent);

// Replace the file question (given the folder it starts in, answers the
// path or "" for cancel), for tests; an empty function restores the dialog.
void setExcelImportPathAsker(std::function<QString(const QString &startFolder)> asker);

// The folder the file question starts in: the documents folder, or the home
// folder where there is no documents folder.
QString importStartFolder(const QString &documents, const QString &home);
