#include "shell/sharedfunctions.h"

#include "platform/clock.h"
#include "shell/dataaccess.h"

#include <QRegularExpression>
#include <QStringEncoder>
#include <cmath>

QString EditOriginalCode;
QStringList SelectedGoods;
int SelectedGoodsCount = 0;

namespace {

// Table and column names go into SQL text; only plain identifiers may.
bool isIdentifier(const QString &name)
{
    static const QRegularExpression re(QStringLiteral("^[A-Za-z_][A-Za-z0-9_]*$"));
    return re.match(name).hasMatch();
}

bool isAsciiDigits(QStringView s)
{
    if (s.isEmpty())
        return false;
    for (QChar c : s)
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return false;
    return true;
}

QString escapeLike(const QString &text)
{
    QString out;
    out.reserve(text.size());
    for (QChar c : text) {
        if (c == QLatin1Char('\\') || c == QLatin1Char('%') || c == QLatin1Char('_'))
            out += QLatin1Char('\\');
        out += c;
    }
    return out;
}

} // namespace

double RoundDecimals(int n, double x)
{
    n = qBound(0, n, 9);
    qint32 p = 1;
    for (int i = 0; i < n; ++i)
        p *= 10;
    // nearbyintl rounds ties to even under the default rounding mode; its
    // result is already an integer, so no cast to int64 (which could overflow).
    const long double r = std::nearbyintl(static_cast<long double>(x) * p);
    // + 0.0 turns -0 into 0, as an integer quotient would be.
    return static_cast<double>(r / p) + 0.0;
}

QString MakeDisplayFormat(int n)
{
    if (n <= 0)
        return QStringLiteral("#0");
    return QStringLiteral("#0.") + QString(n, QLatin1Char('0'));
}

QString formatNumber(double value, int decimals)
{
    QString s = QString::number(value, 'f', qMax(0, decimals));
    if (s.startsWith(QLatin1Char('-'))) {
        bool allZero = true;
        for (QChar c : QStringView(s).mid(1))
            if (c != QLatin1Char('0') && c != QLatin1Char('.'))
                allZero = false;
        if (allZero)
            s.remove(0, 1);
    }
    return s;
}

bool NewBillNumber(const QString &code, const QString &table, QString &number)
{
    if (!isIdentifier(table))
        return false;
    const QString d = CurrentDate().toString(QStringLiteral("yyyyMMdd"));
    SqlQuery q;
    // Highest serial of the day over every bill type the table holds, so two
    // types sharing a table never get the same number. The header tables keep
    // an index on these expressions: the read is one step at any history size.
    if (!OpenSQL(q,
                 QStringLiteral("select Billnum from %1 where substr(Billnum,5,8)=? "
                                "order by substr(Billnum,-4) desc, Billnum desc limit 1")
                     .arg(table),
                 {d}))
        return false;
    if (!q.first()) {
        number = code + d + QStringLiteral("0001");
        return true;
    }
    const QString serial = q.text(QStringLiteral("Billnum")).right(4);
    if (serial.size() != 4 || !isAsciiDigits(serial))
        return false;
    const int next = serial.toInt() + 1;
    // A fifth digit would not fit the 16-character number columns.
    if (next > 9999)
        return false;
    number = code + d + QStringLiteral("%1").arg(next, 4, 10, QLatin1Char('0'));
    return true;
}

namespace {

// The newest code with the prefix, by Autoid (not the highest code); empty
// when no record has one.
bool readNewestMasterCode(const QString &table, const QString &column, const QString &prefix, QString &newest)
{
    if (!isIdentifier(table) || !isIdentifier(column))
        return false;
    SqlQuery q;
    const QString sql =
        QStringLiteral("select %2 as mMax from %1 where %2 like ? escape '\\' order by Autoid desc limit 1")
            .arg(table, column);
    if (!OpenSQL(q, sql, {escapeLike(prefix) + QLatin1Char('%')}))
        return false;
    newest = q.first() ? q.text(QStringLiteral("mMax")) : QString();
    return true;
}

// The code after `last` (empty: the first code), zero-padded to six
// characters; false when last's tail is not a number.
bool masterCodeAfter(const QString &prefix, const QString &last, QString &code)
{
    const int width = 6 - int(prefix.size());
    if (last.isEmpty()) {
        code = prefix + QString(qMax(0, width - 1), QLatin1Char('0')) + QLatin1Char('1');
        return true;
    }
    // At most six characters of the tail count: a longer code's next one
    // follows its first six digits.
    const QStringView tail = QStringView(last).mid(prefix.size(), 6);
    if (!isAsciiDigits(tail))
        return false;
    const qint64 k = tail.toLongLong();
    code = prefix + QStringLiteral("%1").arg(k + 1, qMax(0, width), 10, QLatin1Char('0'));
    return true;
}

} // namespace

bool NewMasterCode(const QString &table, const QString &column, const QString &prefix, QString &code)
{
    QString newest;
    return readNewestMasterCode(table, column, prefix, newest) && masterCodeAfter(prefix, newest, code);
}

MasterCodeSequence::MasterCodeSequence(const QString &table, const QString &column, const QString &prefix)
    : m_table(table), m_column(column), m_prefix(prefix)
{
}

bool MasterCodeSequence::next(QString &code)
{
    if (m_state == State::Unread)
        m_state = readNewestMasterCode(m_table, m_column, m_prefix, m_last) ? State::Counting : State::Failed;
    QString made;
    if (m_state != State::Counting || !masterCodeAfter(m_prefix, m_last, made)) {
        m_state = State::Failed;
        return false;
    }
    m_last = made;
    code = made;
    return true;
}

QChar FilterNumericKey(const QString &text, int caret, int selLength, int decimals, int kind, QChar key)
{
    const QChar refused(0);
    const QChar minus(u'-'), plus(u'+'), point(u'.');

    // 1. Esc, Backspace and free boxes
    if (key == QChar(27) || key == QChar(8) || kind == 1)
        return key;

    // 2. the characters each kind may hold
    const bool digit = key >= QLatin1Char('0') && key <= QLatin1Char('9');
    const bool sign = key == minus || key == plus;
    if ((kind == 2 && !(digit || sign)) || (kind == 3 && !(digit || sign || key == point))
        || (kind == 4 && !(digit || key == point)))
        key = refused;

    // 3. one sign, and only in front
    if (key == minus || key == plus) {
        if ((text.contains(minus) || text.contains(plus)) && selLength == 0)
            key = refused;
        if (caret != 0)
            key = refused;
    }

    // 4. one point, never in front
    if (key == point && (kind == 3 || kind == 4)) {
        if (text.contains(point) || caret == 0)
            key = refused;
    }

    // 5. no more decimals than allowed behind the point
    if (key != refused && decimals > 0 && caret + selLength != 0 && (kind == 3 || kind == 4)) {
        const int q = int(text.indexOf(point)) + 1; // 1-based, 0 when absent
        if (q > 0 && caret >= q && int(text.size()) - q >= decimals)
            key = refused;
    }
    return key;
}

QString NormalizeNumberText(const QString &text)
{
    if (text.isEmpty() || text == QLatin1String("-") || text == QLatin1String(".") || text == QLatin1String("-.")
        || text == QLatin1String("0.0"))
        return QStringLiteral("0");
    return text;
}

bool IsNumber(const QString &text)
{
    bool ok = false;
    const double v = text.trimmed().toDouble(&ok);
    // toDouble also takes "inf" and "nan", which are no amounts.
    return ok && std::isfinite(v);
}

QString TruncateText(const QString &text, int n)
{
    QStringEncoder gbk("GBK");
    qsizetype bytes = 0;
    qsizetype i = 0;
    while (i < text.size()) {
        const qsizetype len = (text.at(i).isHighSurrogate() && i + 1 < text.size()) ? 2 : 1;
        // A character GBK lacks is written as "?": one byte.
        const qsizetype charBytes = QByteArray(gbk.encode(QStringView(text).mid(i, len))).size();
        if (bytes + charBytes > n)
            return text.left(i);
        bytes += charBytes;
        i += len;
    }
    return text;
}
