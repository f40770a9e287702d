#pragma once
#include <QList>
#include <QString>
#include <QStringList>

#include <functional>

class XlsxReader;

// Import of goods, customers and suppliers from a sheet of a workbook: the
// working tables Oth_indata (the importable fields of each target and their
// pairing with the sheet's titles) and Oth_Tempindata (the sheet's titles),
// and the import itself. Each step shows its own messages.

struct ImportTarget
{
    QString modname;   // "goods", "kh", "gys": Oth_indata.Modname
    QString table;     // the table that receives the records
    QString codeField; // its code column
    QString nameField; // its name column (pinyin initials)
    QString prefix;    // automatic codes
    QString afterNote; // shown after the report
};

// The target of a Modname; nullptr for any other text.
const ImportTarget *FindImportTarget(const QString &modname);

// Clears the working columns of every target's fields and the title list.
bool ClearImportWork();
// Clears the title list: the titles of another sheet must be read first.
bool ClearSheetTitles();

// One importable field with its pairing.
struct ImportField
{
    qint64 autoid = 0;
    QString fieldname; // a column of the target table
    QString colname;
    QString coltype; // "数字" marks a numeric field
    QString rem;
    bool required = false; // isMastIn
    bool isCode = false;   // Isnum
    QString indata;        // the paired title; empty when unpaired
    QString indatanum;     // the sheet column of that title
};

// What the import does with a number field's cell, shown as its note (说明).
inline const QString ImportNumberNote = QStringLiteral("为空时导入为0，不是数字时不导入并提示所在行");

// The target's fields in Autoid order; with automatic codes the code field
// is left out. A field whose fieldname is no column of the target table is
// left out as well: the name goes into SQL as an identifier. A number
// field's note is ImportNumberNote, whatever the file's note says: files
// made before the import refused text promise a 0 for it.
QList<ImportField> LoadImportFields(const ImportTarget &target, bool autoCodes);

// A title of the sheet: its column and trimmed text.
struct SheetTitle
{
    int column = 0;
    QString text;
};

// Reads the titles of the selected sheet of the reader from startColumn on
// in startRow into Oth_Tempindata and *titles. A sheet whose used range is
// one row or one column is refused (nothing read). False when refused or
// the list could not be written.
bool ReadSheetTitles(const XlsxReader &sheet, int startRow, int startColumn, QList<SheetTitle> *titles);

// How the import goes through the sheet's rows: `rows` steps in turn, each
// `step(i)` handling the i-th and answering false to stop there (Done).
// Cancelled when the rows were given up before their end (取消), Failed
// when the runner could not go through them.
enum class ImportRowsEnd { Done, Cancelled, Failed };
using ImportRowsRunner =
    std::function<ImportRowsEnd(const QString &label, int rows, const std::function<bool(int i)> &step)>;

struct ImportOptions
{
    int startRow = 1;    // the title row; data start below it
    int startColumn = 1; // first title column
    bool overwrite = false; // a record whose code exists is replaced (else skipped)
    bool autoCodes = false; // codes as NewMasterCode gives them; the sheet's codes are ignored
    // Empty: the rows run straight through, behind ShowWait(label).
    ImportRowsRunner runRows;
};

struct ImportCounts
{
    int imported = 0;
    int missing = 0; // rows without a value for a required field
    int skipped = 0;
    int overwritten = 0;
};

enum class ImportResult {
    Imported, // the report was shown
    Refused,  // a check refused; nothing written
    Failed,   // a database error; nothing written
    Cancelled // the rows were given up (取消); nothing written, nothing said
};

// Imports every row of the selected sheet below the title row with the
// pairing of `fields` (as the dialog's grid holds them): checks the titles
// were read, the required fields are paired and the start row and column lie
// within the sheet, then stores the pairing and writes one record per row in
// one transaction, and reports the counts. A database error rolls all of it
// back and shows the failure message in place of the report. A number
// field's cell past what a typed figure holds (1e12 or more, digits past a
// double) refuses the whole sheet the same way, with the field's name +
// "超出范围！" and the sheet row; so does a text cell that is no figure
// ("9,999", "1e5", "abc"), with the field's name + "必须是数字！". An empty
// cell is 0. The rows go through options.runRows; given up, they are rolled
// back with the rest.
ImportResult ImportSheetRows(const ImportTarget &target, const XlsxReader &sheet, const QList<ImportField> &fields,
                             const ImportOptions &options, ImportCounts *counts = nullptr);
