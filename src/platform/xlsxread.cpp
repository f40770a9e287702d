#include "platform/xlsxread.h"

#include <QDate>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QList>
#include <QSet>
#include <QXmlStreamReader>

#include <cmath>
#include <unzip.h>

namespace {

// Read access to the parts of the zip container.
class ZipArchive
{
public:
    explicit ZipArchive(const QString &path) : m_zip(unzOpen64(QFile::encodeName(path).constData())) {}
    ~ZipArchive()
    {
        if (m_zip)
            unzClose(m_zip);
    }
    ZipArchive(const ZipArchive &) = delete;
    ZipArchive &operator=(const ZipArchive &) = delete;

    bool isOpen() const { return m_zip != nullptr; }
    bool contains(const QString &name) const
    {
        return unzLocateFile(m_zip, name.toUtf8().constData(), 2 /* any case */) == UNZ_OK;
    }
    bool read(const QString &name, QByteArray *out) const
    {
        out->clear();
        if (!contains(name) || unzOpenCurrentFile(m_zip) != UNZ_OK)
            return false;
        char buffer[65536];
        int n;
        while ((n = unzReadCurrentFile(m_zip, buffer, sizeof buffer)) > 0)
            out->append(buffer, n);
        const int closed = unzCloseCurrentFile(m_zip); // reports a CRC mismatch
        return n == 0 && closed == UNZ_OK;
    }

private:
    unzFile m_zip;
};

struct Relationship
{
    QString id, type, target;
};

QList<Relationship> parseRelationships(const QByteArray &data)
{
    QList<Relationship> out;
    QXmlStreamReader xml(data);
    while (!xml.atEnd()) {
        xml.readNext();
        if (xml.isStartElement() && xml.name() == QLatin1String("Relationship")) {
            const QXmlStreamAttributes a = xml.attributes();
            out.append({a.value(QLatin1String("Id")).toString(), a.value(QLatin1String("Type")).toString(),
                        a.value(QLatin1String("Target")).toString()});
        }
    }
    return out;
}

// A relationship target of the workbook as a path inside the archive.
QString workbookPart(const QString &target)
{
    if (target.startsWith('/'))
        return target.mid(1);
    return QDir::cleanPath(QStringLiteral("xl/") + target);
}

const Relationship *relationshipOfType(const QList<Relationship> &rels, QLatin1String typeSuffix)
{
    for (const Relationship &r : rels)
        if (r.type.endsWith(typeSuffix))
            return &r;
    return nullptr;
}

// Strings may carry characters XML cannot hold as _xHHHH_.
QString decodeEscapes(const QString &s)
{
    if (!s.contains(QLatin1String("_x")))
        return s;
    QString out;
    out.reserve(s.size());
    for (int i = 0; i < s.size(); ++i) {
        if (s[i] == '_' && i + 6 < s.size() && s[i + 1] == 'x' && s[i + 6] == '_') {
            bool ok = false;
            const ushort code = s.mid(i + 2, 4).toUShort(&ok, 16);
            if (ok) {
                out += QChar(code);
                i += 6;
                continue;
            }
        }
        out += s[i];
    }
    return out;
}

// Text of an <si> or <is> element: plain or in rich-text runs; phonetic runs
// are not part of the text.
QString readStringItem(QXmlStreamReader &xml)
{
    QString text;
    int depth = 1;
    while (depth > 0 && !xml.atEnd()) {
        xml.readNext();
        if (xml.isStartElement()) {
            if (xml.name() == QLatin1String("rPh")) {
                xml.skipCurrentElement();
            } else if (xml.name() == QLatin1String("t")) {
                text += xml.readElementText(QXmlStreamReader::IncludeChildElements);
            } else {
                ++depth;
            }
        } else if (xml.isEndElement()) {
            --depth;
        }
    }
    return decodeEscapes(text);
}

bool parseSharedStrings(const QByteArray &data, QStringList *strings)
{
    QXmlStreamReader xml(data);
    while (!xml.atEnd()) {
        xml.readNext();
        if (xml.isStartElement() && xml.name() == QLatin1String("si"))
            strings->append(readStringItem(xml));
    }
    return !xml.hasError();
}

bool isBuiltInDateFormat(int id)
{
    // 14-17 and 22 everywhere; the rest are the date formats of Chinese,
    // Japanese and Korean Excel (27-31, 36, 50-54, 57, 58), which files
    // from those versions carry without a format code.
    static const QSet<int> ids = {14, 15, 16, 17, 22, 27, 28, 29, 30, 31, 36, 50, 51, 52, 53, 54, 57, 58};
    return ids.contains(id);
}

bool isDateFormatCode(const QString &code)
{
    // Only the format letters count: quoted text, escaped characters,
    // [colour/locale] sections and padding characters are left out.
    QString letters;
    for (int i = 0; i < code.size(); ++i) {
        const QChar c = code[i];
        if (c == '"') {
            const int end = code.indexOf('"', i + 1);
            i = end < 0 ? code.size() : end;
        } else if (c == '[') {
            const int end = code.indexOf(']', i + 1);
            i = end < 0 ? code.size() : end;
        } else if (c == '\\' || c == '_' || c == '*') {
            ++i;
        } else {
            letters += c.toLower();
        }
    }
    if (letters.contains('y') || letters.contains('d'))
        return true;
    // "m" alone is a month; beside h or s it is minutes.
    return letters.contains('m') && !letters.contains('h') && !letters.contains('s');
}

// One flag per cell format (the s attribute of a cell): a date format.
bool parseStyles(const QByteArray &data, QList<bool> *dateStyles)
{
    QHash<int, QString> codes;
    QXmlStreamReader xml(data);
    bool inCellXfs = false;
    while (!xml.atEnd()) {
        xml.readNext();
        if (xml.isStartElement()) {
            if (xml.name() == QLatin1String("numFmt")) {
                codes.insert(xml.attributes().value(QLatin1String("numFmtId")).toInt(),
                             xml.attributes().value(QLatin1String("formatCode")).toString());
            } else if (xml.name() == QLatin1String("cellXfs")) {
                inCellXfs = true;
            } else if (inCellXfs && xml.name() == QLatin1String("xf")) {
                const int id = xml.attributes().value(QLatin1String("numFmtId")).toInt();
                dateStyles->append(codes.contains(id) ? isDateFormatCode(codes.value(id)) : isBuiltInDateFormat(id));
            }
        } else if (xml.isEndElement() && xml.name() == QLatin1String("cellXfs")) {
            inCellXfs = false;
        }
    }
    return !xml.hasError();
}

// A number as a cell in the general format shows it: no exponent for whole
// numbers (codes and bar codes are often stored as numbers), else the
// shortest text that reads back as the same number.
QString generalNumber(double v)
{
    if (v == std::floor(v) && std::fabs(v) < 1e15)
        return QString::number(qint64(v));
    return QString::number(v, 'g', QLocale::FloatingPointShortest);
}

QString serialDate(double serial, bool date1904)
{
    // Round to the millisecond first, as the spreadsheet does.
    const qint64 days = qint64(std::floor(serial + 0.5 / 86400000.0));
    if (date1904) {
        if (days < 0 || days > 2957003)
            return generalNumber(serial);
        return QDate(1904, 1, 1).addDays(days).toString(QStringLiteral("yyyy-MM-dd"));
    }
    if (days < 1 || days > 2958465)
        return generalNumber(serial);
    // Serial 60 is the 29 February 1900 that the 1900 date system counts
    // (kept for compatibility with old spreadsheets); days before it are one off.
    if (days == 60)
        return QStringLiteral("1900-02-29");
    const QDate base = days < 60 ? QDate(1899, 12, 31) : QDate(1899, 12, 30);
    return base.addDays(days).toString(QStringLiteral("yyyy-MM-dd"));
}

// "AB12" → row 12, column 28.
bool parseCellRef(QStringView ref, int *row, int *column)
{
    int c = 0, i = 0;
    while (i < ref.size() && i < 3 && ref[i].toUpper() >= 'A' && ref[i].toUpper() <= 'Z') {
        c = c * 26 + (ref[i].toUpper().unicode() - 'A' + 1);
        ++i;
    }
    bool ok = false;
    const int r = ref.mid(i).toInt(&ok);
    if (c == 0 || !ok || r <= 0)
        return false;
    *row = r;
    *column = c;
    return true;
}

quint64 cellKey(int row, int column) { return (quint64(row) << 20) | quint64(column); }

} // namespace

bool XlsxReader::open(const QString &path)
{
    m_error = Error::None;
    m_sheetName.clear();
    m_cells.clear();
    m_firstRow = m_lastRow = m_firstColumn = m_lastColumn = 0;
    auto fail = [this](Error e) {
        m_error = e;
        m_cells.clear();
        m_sheetName.clear();
        m_firstRow = m_lastRow = m_firstColumn = m_lastColumn = 0;
        return false;
    };

    const QFileInfo info(path);
    if (!info.isFile() || !info.isReadable())
        return fail(Error::CannotOpen);
    const ZipArchive zip(path);
    if (!zip.isOpen() || !zip.contains(QStringLiteral("xl/workbook.xml")))
        return fail(Error::NotXlsx);

    QByteArray data;
    if (!zip.read(QStringLiteral("xl/workbook.xml"), &data))
        return fail(Error::Damaged);
    QList<QPair<QString, QString>> sheets; // name, relationship id
    bool date1904 = false;
    {
        QXmlStreamReader xml(data);
        while (!xml.atEnd()) {
            xml.readNext();
            if (!xml.isStartElement())
                continue;
            if (xml.name() == QLatin1String("workbookPr")) {
                const QStringView v = xml.attributes().value(QLatin1String("date1904"));
                date1904 = v == QLatin1String("1") || v == QLatin1String("true");
            } else if (xml.name() == QLatin1String("sheet")) {
                QString id;
                // r:id, whatever prefix the writer chose for its namespace
                for (const QXmlStreamAttribute &a : xml.attributes())
                    if (a.name() == QLatin1String("id") && !a.namespaceUri().isEmpty())
                        id = a.value().toString();
                sheets.append({xml.attributes().value(QLatin1String("name")).toString(), id});
            }
        }
        if (xml.hasError())
            return fail(Error::Damaged);
    }
    if (!zip.read(QStringLiteral("xl/_rels/workbook.xml.rels"), &data))
        return fail(Error::Damaged);
    const QList<Relationship> rels = parseRelationships(data);

    QString sheetPart;
    for (const auto &[name, id] : sheets) {
        for (const Relationship &r : rels) {
            if (r.id == id && r.type.endsWith(QLatin1String("/worksheet"))) {
                m_sheetName = name;
                sheetPart = workbookPart(r.target);
                break;
            }
        }
        if (!sheetPart.isEmpty())
            break;
    }
    if (sheetPart.isEmpty())
        return fail(Error::Damaged);

    QStringList shared;
    const Relationship *sharedRel = relationshipOfType(rels, QLatin1String("/sharedStrings"));
    const QString sharedPart = sharedRel ? workbookPart(sharedRel->target) : QStringLiteral("xl/sharedStrings.xml");
    if (zip.contains(sharedPart) && (!zip.read(sharedPart, &data) || !parseSharedStrings(data, &shared)))
        return fail(Error::Damaged);

    QList<bool> dateStyles;
    const Relationship *stylesRel = relationshipOfType(rels, QLatin1String("/styles"));
    const QString stylesPart = stylesRel ? workbookPart(stylesRel->target) : QStringLiteral("xl/styles.xml");
    if (zip.contains(stylesPart) && (!zip.read(stylesPart, &data) || !parseStyles(data, &dateStyles)))
        return fail(Error::Damaged);

    if (!zip.read(sheetPart, &data))
        return fail(Error::Damaged);
    QXmlStreamReader xml(data);
    int row = 0, column = 0;
    while (!xml.atEnd()) {
        xml.readNext();
        if (!xml.isStartElement())
            continue;
        if (xml.name() == QLatin1String("row")) {
            bool ok = false;
            const int r = xml.attributes().value(QLatin1String("r")).toInt(&ok);
            row = ok && r > 0 ? r : row + 1;
            column = 0;
            continue;
        }
        if (xml.name() != QLatin1String("c"))
            continue;
        const QXmlStreamAttributes a = xml.attributes();
        int r = 0, c = 0;
        if (parseCellRef(a.value(QLatin1String("r")), &r, &c)) {
            row = r;
            column = c;
        } else {
            // References are optional: the cell follows the previous one.
            row = qMax(row, 1);
            ++column;
        }
        const QString type = a.value(QLatin1String("t")).toString();
        const int style = a.value(QLatin1String("s")).toInt();
        QString value, inlineText;
        while (!xml.atEnd()) {
            xml.readNext();
            if (xml.isEndElement() && xml.name() == QLatin1String("c"))
                break;
            if (!xml.isStartElement())
                continue;
            if (xml.name() == QLatin1String("v"))
                value = xml.readElementText();
            else if (xml.name() == QLatin1String("is"))
                inlineText = readStringItem(xml);
            else
                xml.skipCurrentElement(); // formula, extensions
        }

        QString text;
        if (type == QLatin1String("s")) {
            bool ok = false;
            const int index = value.toInt(&ok);
            if (!ok || index < 0 || index >= shared.size())
                return fail(Error::Damaged);
            text = shared[index];
        } else if (type == QLatin1String("inlineStr")) {
            text = inlineText;
        } else if (type == QLatin1String("b")) {
            text = value.isEmpty() ? QString() : value == QLatin1String("1") ? QStringLiteral("TRUE") : QStringLiteral("FALSE");
        } else if (type == QLatin1String("str") || type == QLatin1String("e")) {
            text = decodeEscapes(value);
        } else if (type == QLatin1String("d")) {
            const QString datePart = value.section('T', 0, 0); // ISO date and time
            text = datePart.isEmpty() ? value : datePart;
        } else if (!value.isEmpty()) {
            bool ok = false;
            const double number = value.toDouble(&ok);
            if (!ok)
                text = value;
            else if (style >= 0 && style < dateStyles.size() && dateStyles[style])
                text = serialDate(number, date1904);
            else
                text = generalNumber(number);
        }

        if (!text.isEmpty())
            m_cells.insert(cellKey(row, column), text);
        // A formatted cell without a value belongs to the used range as well.
        if (m_firstRow == 0 || row < m_firstRow)
            m_firstRow = row;
        m_lastRow = qMax(m_lastRow, row);
        if (m_firstColumn == 0 || column < m_firstColumn)
            m_firstColumn = column;
        m_lastColumn = qMax(m_lastColumn, column);
    }
    if (xml.hasError())
        return fail(Error::Damaged);
    return true;
}

int XlsxReader::rowCount() const { return m_lastRow == 0 ? 1 : m_lastRow - m_firstRow + 1; }

int XlsxReader::columnCount() const { return m_lastColumn == 0 ? 1 : m_lastColumn - m_firstColumn + 1; }

QString XlsxReader::cell(int row, int column) const
{
    if (row <= 0 || column <= 0)
        return QString();
    return m_cells.value(cellKey(row, column));
}
