#pragma once
#include <QObject>

class QFileDialog;
class QTranslator;

// Qt's file dialog sizes its size, type and date columns for English texts;
// ours are wider (a four-digit year, a size with its unit, a type's Chinese
// name) and were cut, and the name column is so wide that the date ran past
// the list's edge. Installed on the application, this widens the columns to
// their texts when a file dialog shows and whenever it lists a folder, and
// gives the name what they leave, so every column is in view without
// scrolling sideways. It also names folders in Chinese in the type column:
// Qt's translations lack that text.
class FileDialogColumns : public QObject
{
public:
    explicit FileDialogColumns(QObject *parent = nullptr);
    ~FileDialogColumns() override;
    bool eventFilter(QObject *watched, QEvent *event) override;

    // Widens the size, type and date columns of the dialog's detail view to
    // their titles, the texts of the files listed and the widest size and
    // date; a column the user made wider stays so. The name column stretches
    // over the rest of the list's width.
    static void widen(QFileDialog *dialog);

private:
    QTranslator *m_typeNames;
};
