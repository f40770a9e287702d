#pragma once
#include "shell/windows/basewindows.h"

#include <QLineEdit>

class AutoCodeEdit;
class QCheckBox;
class QComboBox;
class QLabel;
class QPushButton;
class QToolButton;

// A date typed as "yyyy-mm-dd": only digits go in, and Backspace empties
// the whole date to "    -  -  ".
class DateMaskEdit : public QLineEdit
{
    Q_OBJECT
public:
    explicit DateMaskEdit(QWidget *parent = nullptr);
    // The text as shown, "    -  -  " when empty.
    QString dateText() const { return displayText(); }
    // A stored date, or empty.
    void setDate(const QString &date);

protected:
    void keyPressEvent(QKeyEvent *event) override;
};

// "员工": adds employees to, or edits the current row of, the caller's query
// (TargetDataSet), which is read again after each save and stands on the
// row written.
class TFz_yg_add : public Tbasemodfrm
{
    Q_OBJECT
public:
    explicit TFz_yg_add(QWidget *parent = nullptr);

    QLineEdit *ygnum = nullptr;
    QLineEdit *ygname = nullptr;
    QComboBox *sex = nullptr;
    QLineEdit *bmname = nullptr;
    QToolButton *btbm = nullptr; // department picker
    QComboBox *zwlx = nullptr;
    QLineEdit *zw = nullptr;
    QToolButton *btzw = nullptr; // word button, 职务
    QLineEdit *wh = nullptr;
    QToolButton *btwh = nullptr; // word button, 学历
    QLineEdit *jg = nullptr;
    QLineEdit *sfznum = nullptr;
    QLineEdit *add = nullptr;
    QLineEdit *tel = nullptr;
    QLineEdit *phone = nullptr;
    QLineEdit *Email = nullptr;
    QLineEdit *rem = nullptr;
    DateMaskEdit *sr = nullptr;
    DateMaskEdit *indate = nullptr;
    DateMaskEdit *outdate = nullptr;
    QCheckBox *stop = nullptr;
    QCheckBox *Autonum = nullptr;
    QLabel *zt = nullptr;
    QPushButton *Btadd = nullptr;
    QPushButton *Btclose = nullptr;
    QCheckBox *cb1 = nullptr; // 连续新增

    // "add" (with the preset department and the automatic-code flag), or
    // "edit" (loads the current row of TargetDataSet).
    void setMode(const QString &mode, const QString &departmentCode = {}, const QString &departmentName = {},
                 bool autoCode = false);
    QString Mode;
    QString DepartmentCode; // behind the department name edit

public slots:
    void BtaddClick();
    void btbmClick();
    void btzwClick();
    void btwhClick();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void loadCurrentRow();
    void clearForNext();
    AutoCodeEdit *m_autoCode = nullptr;
    qint64 m_autoid = 0; // the row being edited
};

// Shows the dialog over the caller's open query on T_Employee: "add"
// appends (the department preset, autoCode ticks 自动编码), "edit" edits its
// current row. The caller changes nothing.
void EditEmployee(SqlQuery *dataset, const QString &mode, const QString &caller, const QString &departmentCode,
                  const QString &departmentName, bool autoCode);
