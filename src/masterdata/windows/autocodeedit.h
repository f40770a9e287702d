#pragma once
#include <QObject>
#include <QString>

class QCheckBox;
class QLineEdit;
class QWidget;

// The automatic codes of goods ("GS"), customers ("KH"), suppliers ("SP")
// and employees ("YG"): the 自动编码 box fills the next code into the
// disabled code edit; typing the prefix (any case) followed by nothing or
// a non-digit does the same; while the text begins with the prefix only
// digits, "+" and "-" can be typed. Only typing reacts: a code loaded into
// the edit by the program is left alone.
class AutoCodeEdit : public QObject
{
    Q_OBJECT
public:
    // table/field/prefix as NewMasterCode takes them ("T_Goods", "Goodsnum", "GS").
    AutoCodeEdit(QLineEdit *code, QCheckBox *autoBox, QWidget *nameEdit, const QString &table,
                 const QString &field, const QString &prefix);

    // NewMasterCode(table, field, prefix); empty when it cannot be made.
    QString newCode() const;
    // Ticked: a new code into the disabled edit and the focus on the name;
    // unticked: the edit emptied and enabled. Sets the box accordingly.
    void setAutomatic(bool on);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    bool startsWithPrefix(const QString &text) const;
    bool needsNewCode(const QString &text) const; // prefix, then nothing or a non-digit
    void codeEdited(const QString &text);

    QLineEdit *m_code;
    QCheckBox *m_box;
    QWidget *m_name;
    QString m_table;
    QString m_field;
    QString m_prefix;
};
