#include "platform/xlsxread.h"

#include <QDate>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QList>
#include <QSet>
#include <QXmlStreamReader>

#include <algorithm>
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
    // The part's uncompressed bytes. Inflating stops at the size the archive
    // declares for the part, and at the cap: a part that inflates to more is
    // refused as soon as it does (*tooLarge), before it can fill the memory.
    bool read(const QString &name, QByteArray *out, bool *tooLarge) const
    {
        out->clear();
        *tooLarge = false;
        if (!contains(name))
            return false;
        unz_file_info64 info;
        if (unzGetCurrentFileInfo64(m_zip, &info, nullptr, 0, nullptr, 0, nullptr, 0) != UNZ_OK)
            return false;
        if (info.uncompressed_size > quint64(XlsxReader::MaxPartSize)) {
            *tooLarge = true;
            return false;
        }
        const qint64 limit = qint64(info.uncompressed_size);
        if (unzOpenCurrentFile(m_zip) != UNZ_OK)
            return false;
        char buffer[65536];
        int n;
        while ((n = unzReadCurrentFile(m_zip, buffer, sizeof buffer)) > 0) {
            if (out->size() + n > limit) {
                *tooLarge = true;
                out->clear();
                out->squeeze();
                unzCloseCurrentFile(m_zip);
                return false;
            }
            out->append(buffer, n);
        }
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
// are not part of the text. A text longer than a cell can hold sets *tooLong.
QString readStringItem(QXmlStreamReader &xml, bool *tooLong)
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
                // _xHHHH_ escapes only shorten the text: six characters for one.
                if (text.size() > XlsxReader::MaxStringLength && decodeEscapes(text).size() > XlsxReader::MaxStringLength) {
                    *tooLong = true;
                    return QString();
                }
            } else {
                ++depth;
            }
        } else if (xml.isEndElement()) {
            --depth;
        }
    }
    return decodeEscapes(text);
}

bool parseSharedStrings(const QByteArray &data, QStringList *strings, bool *tooLong)
{
    QXmlStreamReader xml(data);
    while (!xml.atEnd()) {
        xml.readNext();
        if (xml.isStartElement() && xml.name() == QLatin1String("si")) {
            strings->append(readStringItem(xml, tooLong));
            if (*tooLong)
                return false;
        }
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

// The number format id of each cell format (the s attribute of a cell) and
// the custom format codes by id.
bool parseStyles(const QByteArray &data, QList<int> *styleFormats, QHash<int, QString> *codes)
{
    QXmlStreamReader xml(data);
    bool inCellXfs = false;
    while (!xml.atEnd()) {
        xml.readNext();
        if (xml.isStartElement()) {
            if (xml.name() == QLatin1String("numFmt")) {
                codes->insert(xml.attributes().value(QLatin1String("numFmtId")).toInt(),
                              xml.attributes().value(QLatin1String("formatCode")).toString());
            } else if (xml.name() == QLatin1String("cellXfs")) {
                inCellXfs = true;
            } else if (inCellXfs && xml.name() == QLatin1String("xf")) {
                styleFormats->append(xml.attributes().value(QLatin1String("numFmtId")).toInt());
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
    // Fifteen significant digits, as a number reads when taken as text:
    // 0.30000000000000004 is 0.3. An exponent is written 1E-5, 1.5E20.
    QString s = QString::number(v, 'g', 15);
    const qsizetype e = s.indexOf(QLatin1Char('e'));
    if (e < 0)
        return s;
    const int exponent = s.mid(e + 1).toInt();
    return s.left(e) + QLatin1Char('E') + QString::number(exponent);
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

// "AB12" → row 12, column 28. A reference beyond the sheet's limits
// (XFE1, A1048577, A2000000000) reads as 0, 0: it is no cell of a sheet.
bool parseCellRef(QStringView ref, int *row, int *column)
{
    int c = 0, i = 0;
    while (i < ref.size() && i < 4 && ref[i].toUpper() >= 'A' && ref[i].toUpper() <= 'Z') {
        c = c * 26 + (ref[i].toUpper().unicode() - 'A' + 1);
        ++i;
    }
    const QStringView digits = ref.mid(i);
    bool ok = false;
    qint64 r = digits.toLongLong(&ok);
    if (!ok && c > 0 && !digits.isEmpty()
        && std::all_of(digits.begin(), digits.end(), [](QChar d) { return d.isDigit(); })) {
        ok = true; // too many digits for a number: far beyond the last row
        r = qint64(XlsxReader::MaxRows) + 1;
    }
    if (c == 0 || !ok || r <= 0)
        return false;
    const bool inside = r <= XlsxReader::MaxRows && c <= XlsxReader::MaxColumns;
    *row = inside ? int(r) : 0;
    *column = inside ? c : 0;
    return true;
}


quint64 cellKey(int row, int column) { return (quint64(row) << 20) | quint64(column); }

// Formats a cell may name by id alone that show a number otherwise than
// its value reads.
QString builtInNumberFormat(int id)
{
    switch (id) {
    case 1: return QStringLiteral("0");
    case 2: return QStringLiteral("0.00");
    case 3: return QStringLiteral("#,##0");
    case 4: return QStringLiteral("#,##0.00");
    case 9: return QStringLiteral("0%");
    case 10: return QStringLiteral("0.00%");
    default: return QString();
    }
}

// |v| at the given decimals, rounded half away from zero after rounding to
// the fifteen significant digits a cell shows (2.675 shows as 2.68).
QString fixedDigits(double v, int decimals)
{
    const QString e = QString::number(std::fabs(v), 'e', 14); // d.dddddddddddddde±xx
    QString digits = e.left(1) + e.mid(2, 14);
    const int integerDigits = e.mid(e.indexOf(QLatin1Char('e')) + 1).toInt() + 1;
    const int keep = integerDigits + decimals;
    QString n;
    if (keep >= 0) {
        while (digits.size() <= keep)
            digits += QLatin1Char('0');
        n = digits.left(keep);
        if (digits[keep] >= QLatin1Char('5')) {
            int i = int(n.size()) - 1;
            while (i >= 0 && n[i] == QLatin1Char('9'))
                n[i--] = QLatin1Char('0');
            if (i < 0)
                n.prepend(QLatin1Char('1'));
            else
                n[i] = QChar(n[i].unicode() + 1);
        }
    }
    while (n.size() <= decimals)
        n.prepend(QLatin1Char('0'));
    QString whole = n.left(n.size() - decimals);
    while (whole.size() > 1 && whole[0] == QLatin1Char('0'))
        whole.remove(0, 1);
    return decimals > 0 ? whole + QLatin1Char('.') + n.right(decimals) : whole;
}

QString withThousands(const QString &number)
{
    const qsizetype point = number.indexOf(QLatin1Char('.'));
    QString whole = point < 0 ? number : number.left(point);
    for (qsizetype i = whole.size() - 3; i > 0; i -= 3)
        whole.insert(i, QLatin1Char(','));
    return point < 0 ? whole : whole + number.mid(point);
}

// The number as a format of fixed decimals, thousands separators, percent
// and literal text shows it; empty for any other format (fractions,
// exponents, dates, text), which shows the value.
QString shownNumber(double v, const QString &code)
{
    QStringList sections;
    QString current;
    for (qsizetype i = 0; i < code.size(); ++i) {
        const QChar c = code[i];
        if (c == QLatin1Char('"') || c == QLatin1Char('[')) {
            const qsizetype end = code.indexOf(c == QLatin1Char('"') ? QLatin1Char('"') : QLatin1Char(']'), i + 1);
            const qsizetype to = end < 0 ? code.size() - 1 : end;
            current += code.mid(i, to - i + 1);
            i = to;
        } else if (c == QLatin1Char('\\') && i + 1 < code.size()) {
            current += code.mid(i, 2);
            ++i;
        } else if (c == QLatin1Char(';')) {
            sections << current;
            current.clear();
        } else {
            current += c;
        }
    }
    sections << current;
    // A second section is for negative numbers (shown without their sign), a
    // third for zero.
    int which = 0;
    if (v < 0 && sections.size() >= 2)
        which = 1;
    else if (v == 0 && sections.size() >= 3)
        which = 2;
    const bool signShown = which == 0 && v < 0;
    const QString section = sections[which];

    QString prefix, suffix;
    int decimals = 0;
    bool numberSeen = false, afterPoint = false, thousands = false, percent = false;
    auto literal = [&](const QString &s) { (numberSeen ? suffix : prefix) += s; };
    for (qsizetype i = 0; i < section.size(); ++i) {
        const QChar c = section[i];
        if (c == QLatin1Char('"')) {
            const qsizetype end = section.indexOf(QLatin1Char('"'), i + 1);
            literal(section.mid(i + 1, (end < 0 ? section.size() : end) - i - 1));
            i = end < 0 ? section.size() : end;
        } else if (c == QLatin1Char('[')) {
            // [Red] and other colours show nothing; [$¥-804] shows its symbol.
            const qsizetype end = section.indexOf(QLatin1Char(']'), i + 1);
            const QString inside = section.mid(i + 1, (end < 0 ? section.size() : end) - i - 1);
            if (inside.startsWith(QLatin1Char('$')))
                literal(inside.mid(1).section(QLatin1Char('-'), 0, 0));
            i = end < 0 ? section.size() : end;
        } else if (c == QLatin1Char('\\')) {
            if (i + 1 < section.size())
                literal(section.mid(++i, 1));
        } else if (c == QLatin1Char('_')) {
            ++i; // room for a character: shown as a blank
            literal(QStringLiteral(" "));
        } else if (c == QLatin1Char('*')) {
            ++i; // fill character
        } else if (c == QLatin1Char('0') || c == QLatin1Char('#') || c == QLatin1Char('?')) {
            numberSeen = true;
            if (afterPoint)
                ++decimals;
        } else if (c == QLatin1Char('.')) {
            if (numberSeen || (i + 1 < section.size() && QStringView(u"0#?").contains(section[i + 1])))
                afterPoint = numberSeen = true;
            else
                literal(QStringLiteral("."));
        } else if (c == QLatin1Char(',')) {
            if (numberSeen && !afterPoint)
                thousands = true;
        } else if (c == QLatin1Char('%')) {
            percent = true;
            literal(QStringLiteral("%"));
        } else if (c.isLetter() || c == QLatin1Char('@') || c == QLatin1Char('/')) {
            return QString(); // General, exponents, dates, text, fractions
        } else {
            literal(QString(c));
        }
    }
    if (!numberSeen)
        return QString();
    QString number = fixedDigits(percent ? v * 100 : v, decimals);
    if (thousands)
        number = withThousands(number);
    const bool zero = std::none_of(number.cbegin(), number.cend(),
                                   [](QChar d) { return d >= QLatin1Char('1') && d <= QLatin1Char('9'); });
    return (signShown && !zero ? QStringLiteral("-") : QString()) + prefix + number + suffix;
}

} // namespace

bool XlsxReader::fail(Error e)
{
    m_error = e;
    m_sheets.clear();
    m_shared.clear();
    m_styleFormats.clear();
    m_formatCodes.clear();
    m_dateStyles.clear();
    clearSheet();
    return false;
}

bool XlsxReader::readPart(const QString &part, QByteArray *data)
{
    const ZipArchive zip(m_path);
    bool tooLarge = false;
    if (zip.isOpen() && zip.read(part, data, &tooLarge))
        return true;
    m_error = tooLarge ? Error::TooLarge : Error::Damaged;
    return false;
}

void XlsxReader::clearSheet()
{
    m_sheetIndex = -1;
    m_cells.clear();
    m_firstRow = m_lastRow = m_firstColumn = m_lastColumn = 0;
}

bool XlsxReader::open(const QString &path)
{
    m_error = Error::None;
    m_path = path;
    m_date1904 = false;
    fail(Error::None);

    const QFileInfo info(path);
    if (!info.isFile() || !info.isReadable())
        return fail(Error::CannotOpen);
    const ZipArchive zip(path);
    if (!zip.isOpen() || !zip.contains(QStringLiteral("xl/workbook.xml")))
        return fail(Error::NotXlsx);

    QByteArray data;
    bool tooLarge = false;
    // A part that cannot be read: too large, or damaged.
    const auto unreadable = [&] { return fail(tooLarge ? Error::TooLarge : Error::Damaged); };
    if (!zip.read(QStringLiteral("xl/workbook.xml"), &data, &tooLarge))
        return unreadable();
    QList<QPair<QString, QString>> sheets; // name, relationship id
    {
        QXmlStreamReader xml(data);
        while (!xml.atEnd()) {
            xml.readNext();
            if (!xml.isStartElement())
                continue;
            if (xml.name() == QLatin1String("workbookPr")) {
                const QStringView v = xml.attributes().value(QLatin1String("date1904"));
                m_date1904 = v == QLatin1String("1") || v == QLatin1String("true");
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
    if (!zip.read(QStringLiteral("xl/_rels/workbook.xml.rels"), &data, &tooLarge))
        return unreadable();
    const QList<Relationship> rels = parseRelationships(data);

    int firstWorksheet = -1;
    for (const auto &[name, id] : sheets) {
        Sheet sheet{name, QString(), false};
        for (const Relationship &r : rels) {
            if (r.id == id) {
                sheet.part = workbookPart(r.target);
                sheet.hasCells = r.type.endsWith(QLatin1String("/worksheet"));
                break;
            }
        }
        if (sheet.hasCells && firstWorksheet < 0)
            firstWorksheet = int(m_sheets.size());
        m_sheets.append(sheet);
    }
    if (firstWorksheet < 0)
        return fail(Error::Damaged);

    const Relationship *sharedRel = relationshipOfType(rels, QLatin1String("/sharedStrings"));
    const QString sharedPart = sharedRel ? workbookPart(sharedRel->target) : QStringLiteral("xl/sharedStrings.xml");
    if (zip.contains(sharedPart)) {
        if (!zip.read(sharedPart, &data, &tooLarge))
            return unreadable();
        bool tooLong = false;
        if (!parseSharedStrings(data, &m_shared, &tooLong))
            return fail(tooLong ? Error::TooLarge : Error::Damaged);
    }

    const Relationship *stylesRel = relationshipOfType(rels, QLatin1String("/styles"));
    const QString stylesPart = stylesRel ? workbookPart(stylesRel->target) : QStringLiteral("xl/styles.xml");
    if (zip.contains(stylesPart)) {
        if (!zip.read(stylesPart, &data, &tooLarge))
            return unreadable();
        if (!parseStyles(data, &m_styleFormats, &m_formatCodes))
            return fail(Error::Damaged);
    }
    for (const int id : std::as_const(m_styleFormats))
        m_dateStyles.append(m_formatCodes.contains(id) ? isDateFormatCode(m_formatCodes.value(id))
                                                       : isBuiltInDateFormat(id));

    data = QByteArray();
    return loadSheet(firstWorksheet) || fail(m_error == Error::None ? Error::Damaged : m_error);
}

QStringList XlsxReader::sheetNames() const
{
    QStringList out;
    for (const Sheet &s : m_sheets)
        out << s.name;
    return out;
}

QString XlsxReader::sheetName() const
{
    return m_sheetIndex < 0 ? QString() : m_sheets[m_sheetIndex].name;
}

bool XlsxReader::selectSheet(int index)
{
    if (index < 0 || index >= m_sheets.size()) {
        clearSheet();
        return false;
    }
    m_error = Error::None;
    if (loadSheet(index))
        return true;
    clearSheet();
    if (m_error == Error::None)
        m_error = Error::Damaged;
    return false;
}

bool XlsxReader::loadSheet(int index)
{
    clearSheet();
    const Sheet &sheet = m_sheets[index];
    if (!sheet.hasCells) {
        m_sheetIndex = index;
        return true;
    }
    QByteArray data;
    if (!readPart(sheet.part, &data))
        return false;
    // Beyond the sheet's limits: refused at once, before a row loop of the
    // import could walk up to it.
    const auto outside = [this] {
        clearSheet();
        m_error = Error::TooLarge;
        return false;
    };
    QXmlStreamReader xml(data);
    int row = 0, column = 0;
    while (!xml.atEnd()) {
        xml.readNext();
        if (!xml.isStartElement())
            continue;
        if (xml.name() == QLatin1String("row")) {
            const QStringView number = xml.attributes().value(QLatin1String("r"));
            bool ok = false;
            const qint64 r = number.toLongLong(&ok);
            const bool allDigits = !number.isEmpty()
                                   && std::all_of(number.begin(), number.end(), [](QChar d) { return d.isDigit(); });
            if (allDigits && !ok) // too many digits for a number
                return outside();
            row = ok && r > 0 ? int(qMin<qint64>(r, MaxRows + 1)) : row + 1;
            if (row > MaxRows)
                return outside();
            column = 0;
            continue;
        }
        if (xml.name() != QLatin1String("c"))
            continue;
        const QXmlStreamAttributes a = xml.attributes();
        int r = 0, c = 0;
        if (parseCellRef(a.value(QLatin1String("r")), &r, &c)) {
            if (r == 0)
                return outside();
            row = r;
            column = c;
        } else {
            // References are optional: the cell follows the previous one.
            row = qMax(row, 1);
            if (++column > MaxColumns)
                return outside();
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
            else if (xml.name() == QLatin1String("is")) {
                bool tooLong = false;
                inlineText = readStringItem(xml, &tooLong);
                if (tooLong)
                    return outside();
            }
            else
                xml.skipCurrentElement(); // formula, extensions
        }

        if (value.size() > MaxStringLength)
            return outside();
        Cell cell;
        if (type == QLatin1String("s")) {
            bool ok = false;
            const int i = value.toInt(&ok);
            if (!ok || i < 0 || i >= m_shared.size())
                return false;
            cell.value = m_shared[i];
        } else if (type == QLatin1String("inlineStr")) {
            cell.value = inlineText;
        } else if (type == QLatin1String("b")) {
            cell.value = value.isEmpty() ? QString() : value == QLatin1String("1") ? QStringLiteral("TRUE") : QStringLiteral("FALSE");
        } else if (type == QLatin1String("str") || type == QLatin1String("e")) {
            cell.value = decodeEscapes(value);
        } else if (type == QLatin1String("d")) {
            const QString datePart = value.section('T', 0, 0); // ISO date and time
            cell.value = datePart.isEmpty() ? value : datePart;
        } else if (!value.isEmpty()) {
            bool ok = false;
            const double number = value.toDouble(&ok);
            if (!ok) {
                cell.value = value;
            } else if (style >= 0 && style < m_dateStyles.size() && m_dateStyles[style]) {
                cell.value = serialDate(number, m_date1904);
            } else {
                cell.value = generalNumber(number);
                cell.number = number;
                cell.style = style;
            }
        }

        if (!cell.value.isEmpty())
            m_cells.insert(cellKey(row, column), cell);
        // A formatted cell without a value belongs to the used range as well.
        if (m_firstRow == 0 || row < m_firstRow)
            m_firstRow = row;
        m_lastRow = qMax(m_lastRow, row);
        if (m_firstColumn == 0 || column < m_firstColumn)
            m_firstColumn = column;
        m_lastColumn = qMax(m_lastColumn, column);
    }
    if (xml.hasError()) {
        clearSheet();
        return false;
    }
    m_sheetIndex = index;
    return true;
}

int XlsxReader::rowCount() const { return m_lastRow == 0 ? 1 : m_lastRow - m_firstRow + 1; }

int XlsxReader::columnCount() const { return m_lastColumn == 0 ? 1 : m_lastColumn - m_firstColumn + 1; }

QString XlsxReader::cell(int row, int column) const
{
    if (row <= 0 || column <= 0)
        return QString();
    return m_cells.value(cellKey(row, column)).value;
}

bool XlsxReader::isNumber(int row, int column) const
{
    if (row <= 0 || column <= 0)
        return false;
    return m_cells.value(cellKey(row, column)).style >= 0; // set for numeric cells only
}

QString XlsxReader::text(int row, int column) const
{
    if (row <= 0 || column <= 0)
        return QString();
    const Cell c = m_cells.value(cellKey(row, column));
    if (c.style < 0 || c.style >= m_styleFormats.size())
        return c.value;
    const int id = m_styleFormats[c.style];
    const QString code = m_formatCodes.contains(id) ? m_formatCodes.value(id) : builtInNumberFormat(id);
    if (code.isEmpty())
        return c.value;
    const QString shown = shownNumber(c.number, code);
    return shown.isEmpty() ? c.value : shown;
}
