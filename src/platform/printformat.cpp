/*
 * Turns a print template into an XML document and back, and reads and writes that document as a
 * file. printFormatXml writes one page element and then one band element per band; table bands
 * carry column elements, and every band carries its text, line and rect objects. parsePrintFormat
 * reads the same layout into a local template and refuses the whole document on an unknown
 * element, an unknown band kind or a malformed number, so out changes only when everything parsed.
 * loadPrintFormat caps the bytes it reads at MaxPrintFormatSize before parsing, and
 * savePrintFormat writes through QSaveFile.
 */
#include "printformat.h"

#include <QFile>
#include <QLocale>
#include <QSaveFile>
#include <QXmlStreamReader>
#include <QXmlStreamWriter>

namespace {

// The parser refuses any other root name and any version other than kVersion; a missing version
// attribute reads as 0 and is refused too.
const QString kRoot = QStringLiteral("olmet-print-format");
const int kVersion = 1;

struct KindName
{
    PrintBandKind kind;
    const char *name;
    const char *title;
};
// Both writing and reading look band kinds up in this table, so the name given here is what the
// file stores; the title is only for display through bandKindTitle.
const KindName kKinds[] = {
    {PrintBandKind::PageHeader, "pageheader", "页眉"}, {PrintBandKind::Title, "title", "报表标题"},
    {PrintBandKind::Header, "header", "主项"},          {PrintBandKind::Table, "table", "明细表格"},
    {PrintBandKind::Summary, "summary", "汇总"},        {PrintBandKind::PageFooter, "pagefooter", "页脚"},
};

// Kinds other than Line and Rect fall through the switch and are written as "text".
const char *objectKindName(PrintObjectKind k)
{
    switch (k) {
    case PrintObjectKind::Line:
        return "line";
    case PrintObjectKind::Rect:
        return "rect";
    case PrintObjectKind::Text:
        break;
    }
    return "text";
}

// The shortest digits that read back to the same double, always with a '.' decimal point whatever
// the locale: 210 gives "210", 0.1 gives "0.1".
QString num(double v)
{
    return QString::number(v, 'g', QLocale::FloatingPointShortest);
}

void writeFont(QXmlStreamWriter &w, const PrintFont &f)
{
    w.writeAttribute(QStringLiteral("font"), f.family);
    w.writeAttribute(QStringLiteral("size"), num(f.pointSize));
    // Bold is written only when set; readFont reads a missing attribute as not bold.
    if (f.bold)
        w.writeAttribute(QStringLiteral("bold"), QStringLiteral("1"));
}

// A missing attribute leaves out at its default and counts as success; a present one that is not a
// number, such as "abc", fails.
bool readDouble(const QXmlStreamAttributes &a, const char *name, double &out)
{
    if (!a.hasAttribute(QLatin1String(name)))
        return true;
    bool ok = false;
    out = a.value(QLatin1String(name)).toDouble(&ok);
    return ok;
}

bool readInt(const QXmlStreamAttributes &a, const char *name, int &out)
{
    if (!a.hasAttribute(QLatin1String(name)))
        return true;
    bool ok = false;
    out = a.value(QLatin1String(name)).toInt(&ok);
    return ok;
}

bool readFont(const QXmlStreamAttributes &a, PrintFont &f)
{
    if (a.hasAttribute(QStringLiteral("font")))
        f.family = a.value(QStringLiteral("font")).toString();
    // Unlike family and size, bold is reset to false when the attribute is absent.
    f.bold = a.value(QStringLiteral("bold")) == QStringLiteral("1");
    // The size, read or left at its default, must be above zero.
    return readDouble(a, "size", f.pointSize) && f.pointSize > 0;
}

bool readRect(const QXmlStreamAttributes &a, QRectF &r)
{
    // A missing coordinate reads as 0.
    double x = 0, y = 0, w = 0, h = 0;
    if (!readDouble(a, "x", x) || !readDouble(a, "y", y) || !readDouble(a, "w", w) || !readDouble(a, "h", h))
        return false;
    r = QRectF(x, y, w, h);
    return true;
}

} // namespace

double PrintPageSetup::pageWidth() const
{
    // Width and height hold the paper upright; in landscape they swap: 210 by 297 gives a page 297
    // wide.
    return landscape ? height : width;
}

double PrintPageSetup::pageHeight() const
{
    return landscape ? width : height;
}

QString bandKindTitle(PrintBandKind kind)
{
    for (const KindName &k : kKinds)
        if (k.kind == kind)
            return QString::fromUtf8(k.title);
    return {};
}

QByteArray printFormatXml(const PrintTemplate &t)
{
    QByteArray out;
    QXmlStreamWriter w(&out);
    w.setAutoFormatting(true);
    w.writeStartDocument();
    w.writeStartElement(kRoot);
    w.writeAttribute(QStringLiteral("version"), QString::number(kVersion));

    w.writeStartElement(QStringLiteral("page"));
    w.writeAttribute(QStringLiteral("paper"), t.page.paper);
    w.writeAttribute(QStringLiteral("width"), num(t.page.width));
    w.writeAttribute(QStringLiteral("height"), num(t.page.height));
    w.writeAttribute(QStringLiteral("orientation"),
                     t.page.landscape ? QStringLiteral("landscape") : QStringLiteral("portrait"));
    w.writeAttribute(QStringLiteral("left"), num(t.page.left));
    w.writeAttribute(QStringLiteral("top"), num(t.page.top));
    w.writeAttribute(QStringLiteral("right"), num(t.page.right));
    w.writeAttribute(QStringLiteral("bottom"), num(t.page.bottom));
    w.writeEndElement();

    for (const PrintBand &b : t.bands) {
        w.writeStartElement(QStringLiteral("band"));
        for (const KindName &k : kKinds)
            if (k.kind == b.kind)
                w.writeAttribute(QStringLiteral("kind"), QString::fromLatin1(k.name));
        w.writeAttribute(QStringLiteral("height"), num(b.height));
        // Dataset, left edge, sum row, sum label, font and columns belong to table bands alone;
        // every kind of band still writes its objects below.
        if (b.kind == PrintBandKind::Table) {
            w.writeAttribute(QStringLiteral("dataset"), b.dataset);
            w.writeAttribute(QStringLiteral("left"), num(b.left));
            w.writeAttribute(QStringLiteral("sumrow"), b.sumRow ? QStringLiteral("1") : QStringLiteral("0"));
            w.writeAttribute(QStringLiteral("sumlabel"), b.sumLabel);
            writeFont(w, b.font);
            for (const PrintColumn &c : b.columns) {
                w.writeStartElement(QStringLiteral("column"));
                w.writeAttribute(QStringLiteral("title"), c.title);
                w.writeAttribute(QStringLiteral("field"), c.field);
                w.writeAttribute(QStringLiteral("width"), num(c.width));
                w.writeAttribute(QStringLiteral("align"), QString::number(c.align));
                // Format and sum are left out when empty or unset; the reader takes a missing one
                // as empty or false.
                if (!c.format.isEmpty())
                    w.writeAttribute(QStringLiteral("format"), c.format);
                if (c.sum)
                    w.writeAttribute(QStringLiteral("sum"), QStringLiteral("1"));
                w.writeEndElement();
            }
        }
        for (const PrintObject &o : b.objects) {
            w.writeStartElement(QString::fromLatin1(objectKindName(o.kind)));
            w.writeAttribute(QStringLiteral("x"), num(o.rect.x()));
            w.writeAttribute(QStringLiteral("y"), num(o.rect.y()));
            w.writeAttribute(QStringLiteral("w"), num(o.rect.width()));
            w.writeAttribute(QStringLiteral("h"), num(o.rect.height()));
            if (o.kind == PrintObjectKind::Text) {
                writeFont(w, o.font);
                w.writeAttribute(QStringLiteral("align"), QString::number(o.align));
                if (o.frame)
                    w.writeAttribute(QStringLiteral("frame"), QString::number(o.frame));
                if (o.wordWrap)
                    w.writeAttribute(QStringLiteral("wrap"), QStringLiteral("1"));
                if (!o.format.isEmpty())
                    w.writeAttribute(QStringLiteral("format"), o.format);
                // The text is the element's content, which the writer escapes.
                w.writeCharacters(o.text);
            }
            w.writeEndElement();
        }
        w.writeEndElement();
    }
    w.writeEndElement();
    w.writeEndDocument();
    return out;
}

bool parsePrintFormat(const QByteArray &xml, PrintTemplate &out)
{
    QXmlStreamReader r(xml);
    if (!r.readNextStartElement() || r.name() != kRoot)
        return false;
    if (r.attributes().value(QStringLiteral("version")).toInt() != kVersion)
        return false;
    // Parsing fills this local template and assigns out only at the end, so any refusal leaves out
    // untouched.
    PrintTemplate t;
    // Cleared so that the result holds only the bands in the document, whatever a default template
    // starts with.
    t.bands.clear();
    // Walks the children of the root; it returns false at the root's end tag or on an XML error,
    // which is checked after the loop.
    while (r.readNextStartElement()) {
        const QXmlStreamAttributes a = r.attributes();
        if (r.name() == QStringLiteral("page")) {
            PrintPageSetup &p = t.page;
            p.paper = a.value(QStringLiteral("paper")).toString();
            p.landscape = a.value(QStringLiteral("orientation")) == QStringLiteral("landscape");
            // Missing margins keep their defaults; the width and height, read or default, must be
            // above zero.
            if (!readDouble(a, "width", p.width) || !readDouble(a, "height", p.height) || !readDouble(a, "left", p.left)
                || !readDouble(a, "top", p.top) || !readDouble(a, "right", p.right)
                || !readDouble(a, "bottom", p.bottom) || p.width <= 0 || p.height <= 0)
                return false;
            // Skips whatever the page element contains, so the next read starts at its next
            // sibling.
            r.skipCurrentElement();
        } else if (r.name() == QStringLiteral("band")) {
            PrintBand b;
            bool known = false;
            // A kind value that matches no entry of kKinds leaves known false and the document is
            // refused.
            for (const KindName &k : kKinds)
                if (a.value(QStringLiteral("kind")) == QLatin1String(k.name)) {
                    b.kind = k.kind;
                    known = true;
                }
            // A missing height keeps the band's default; a negative one is refused.
            if (!known || !readDouble(a, "height", b.height) || b.height < 0)
                return false;
            if (b.kind == PrintBandKind::Table) {
                b.dataset = a.value(QStringLiteral("dataset")).toString();
                b.sumRow = a.value(QStringLiteral("sumrow")) == QStringLiteral("1");
                // Without the attribute the band keeps its default sum label.
                if (a.hasAttribute(QStringLiteral("sumlabel")))
                    b.sumLabel = a.value(QStringLiteral("sumlabel")).toString();
                if (!readDouble(a, "left", b.left) || !readFont(a, b.font))
                    return false;
            }
            while (r.readNextStartElement()) {
                const QXmlStreamAttributes oa = r.attributes();
                if (r.name() == QStringLiteral("column")) {
                    PrintColumn c;
                    c.title = oa.value(QStringLiteral("title")).toString();
                    c.field = oa.value(QStringLiteral("field")).toString();
                    c.format = oa.value(QStringLiteral("format")).toString();
                    c.sum = oa.value(QStringLiteral("sum")) == QStringLiteral("1");
                    // Width and align keep their defaults when missing but must be numbers when
                    // present.
                    if (!readDouble(oa, "width", c.width) || !readInt(oa, "align", c.align))
                        return false;
                    b.columns.append(c);
                    r.skipCurrentElement();
                    continue;
                }
                PrintObject o;
                if (r.name() == QStringLiteral("text"))
                    o.kind = PrintObjectKind::Text;
                else if (r.name() == QStringLiteral("line"))
                    o.kind = PrintObjectKind::Line;
                else if (r.name() == QStringLiteral("rect"))
                    o.kind = PrintObjectKind::Rect;
                else
                    return false;
                if (!readRect(oa, o.rect))
                    return false;
                if (o.kind == PrintObjectKind::Text) {
                    o.format = oa.value(QStringLiteral("format")).toString();
                    o.wordWrap = oa.value(QStringLiteral("wrap")) == QStringLiteral("1");
                    if (!readFont(oa, o.font) || !readInt(oa, "align", o.align) || !readInt(oa, "frame", o.frame))
                        return false;
                    // readElementText leaves the reader at the element's end tag, so no skip is
                    // needed here; content holding child elements sets an error, checked next.
                    o.text = r.readElementText();
                    if (r.hasError())
                        return false;
                } else {
                    // Line and rect elements take their geometry from attributes alone; any
                    // content is skipped.
                    r.skipCurrentElement();
                }
                b.objects.append(o);
            }
            t.bands.append(b);
        } else {
            return false;
        }
    }
    // Catches XML broken after the last complete element, such as an unclosed tag, which ends the
    // loop like a normal end would.
    if (r.hasError())
        return false;
    out = t;
    return true;
}

PrintFormatLoad loadPrintFormat(const QString &path, PrintTemplate &out)
{
    QFile f(path);
    // Missing is kept apart from Unrecognised so a caller can tell a file that is absent from one
    // it cannot use; a file that cannot be opened or is over the cap counts as Unrecognised.
    if (!f.exists())
        return PrintFormatLoad::Missing;
    if (!f.open(QIODevice::ReadOnly) || f.size() > MaxPrintFormatSize)
        return PrintFormatLoad::Unrecognised;
    // Read in pieces up to the cap: a file that grew since its size was taken
    // (or reports none) is refused as soon as it passes it.
    QByteArray bytes;
    bytes.reserve(f.size());
    for (;;) {
        // Pieces of 1 MiB; an empty piece ends the loop.
        const QByteArray piece = f.read(1024 * 1024);
        if (piece.isEmpty())
            break;
        bytes += piece;
        if (bytes.size() > MaxPrintFormatSize)
            return PrintFormatLoad::Unrecognised;
    }
    return parsePrintFormat(bytes, out) ? PrintFormatLoad::Loaded : PrintFormatLoad::Unrecognised;
}

bool savePrintFormat(const QString &path, const PrintTemplate &t)
{
    // QSaveFile writes to a temporary file and replaces the target only on commit.
    QSaveFile f(path);
    if (!f.open(QIODevice::WriteOnly))
        return false;
    const QByteArray xml = printFormatXml(t);
    // On a short write, cancelWriting makes the commit below unreachable, and the existing file
    // stays as it was.
    if (f.write(xml) != xml.size()) {
        f.cancelWriting();
        return false;
    }
    return f.commit();
}
