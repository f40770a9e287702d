/*
 * Lays out the bands of one print template at Scale pixels per millimetre and lets the user edit
 * their objects, table columns and page set-up. The canvas stacks each band under a Strip-high
 * name bar and turns clicks, drags and keys into select, nudge and deleteObject calls on its
 * designer. The designer holds the working copy m_t, the selection pair m_band/m_object and a
 * modified flag, and each editing method ends in changed(), which sets the flag, resizes the
 * canvas and repaints. The property widgets and column table are refilled from the model while
 * m_filling is set, so their change signals do not write back. Closing asks about unsaved changes,
 * and save() writes m_t to the opened path.
 */
#include "printdesigner.h"

#include "platform/windows/printpreview.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QDoubleSpinBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QMouseEvent>
#include <QtMath>
#include <QPainter>
#include <QPushButton>
#include <QScrollArea>
#include <QSplitter>
#include <QTableWidget>
#include <QToolBar>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <QFileInfo>

namespace {

// Runs parallel to kFormatTitles: the format combo's index picks the entry stored on the object,
// and the empty first entry means no format.
const QStringList kFormats = {QString(), QStringLiteral("qty"), QStringLiteral("price"), QStringLiteral("amount"),
                              QStringLiteral("date"), QStringLiteral("capital")};
const QStringList kFormatTitles = {QStringLiteral("原样"), QStringLiteral("数量小数"), QStringLiteral("单价小数"),
                                   QStringLiteral("金额小数"), QStringLiteral("日期"), QStringLiteral("大写金额")};
// Runs parallel to kAlignTitles; the column table's 0, 1 and 2 also index this list.
const QList<int> kAligns = {Qt::AlignLeft | Qt::AlignVCenter, Qt::AlignHCenter | Qt::AlignVCenter,
                            Qt::AlignRight | Qt::AlignVCenter};
const QStringList kAlignTitles = {QStringLiteral("左对齐"), QStringLiteral("居中"), QStringLiteral("右对齐")};

// Maps stored flags back to a combo index, testing centre before right, so AlignRight|AlignVCenter
// gives 2 and anything without either horizontal flag gives 0.
int alignIndex(int align)
{
    if (align & Qt::AlignHCenter)
        return 1;
    if (align & Qt::AlignRight)
        return 2;
    return 0;
}

// A table band is drawn as a title row plus a field row, each b.height tall, so a 6 mm table band
// takes 12 mm on the canvas.
double bandShownHeight(const PrintBand &b)
{
    return b.kind == PrintBandKind::Table ? 2 * b.height : b.height;
}

// Millimetre editor with one decimal and half-millimetre steps, matching the half-millimetre
// snapping of canvas drags.
QDoubleSpinBox *mmBox(QWidget *parent, double max = 1000)
{
    auto *b = new QDoubleSpinBox(parent);
    b->setRange(0, max);
    b->setDecimals(1);
    b->setSingleStep(0.5);
    return b;
}

} // namespace

// --- canvas -----------------------------------------------------------------

PrintDesignCanvas::PrintDesignCanvas(PrintDesigner *designer) : QWidget(designer), m_designer(designer)
{
    setObjectName(QStringLiteral("canvas"));
    // Strong focus lets arrow keys and Delete reach keyPressEvent once the canvas has been
    // clicked.
    setFocusPolicy(Qt::StrongFocus);
    // Move events then arrive only while a button is held, which is the only time a drag is live.
    setMouseTracking(false);
}

// Adds each earlier band's strip and shown height, then this band's own strip. With a plain 10 mm
// band and a 6 mm table band: bandTop(0)=5, bandTop(1)=5+10+5=20, bandTop(2)=20+12+5=37. Indices
// past the end clamp to bands.size().
double PrintDesignCanvas::bandTop(int band) const
{
    double y = 0;
    const auto &bands = m_designer->templ().bands;
    for (int i = 0; i < band && i < bands.size(); ++i)
        y += Strip + bandShownHeight(bands.at(i));
    return y + Strip;
}

// A band's hit range starts at the top of its name strip, so a click on the strip selects that
// band; points below the last band give -1.
int PrintDesignCanvas::bandAt(double yMm) const
{
    const auto &bands = m_designer->templ().bands;
    for (int i = 0; i < bands.size(); ++i)
        if (yMm >= bandTop(i) - Strip && yMm < bandTop(i) + bandShownHeight(bands.at(i)))
            return i;
    return -1;
}

// The width is the printable width (page width minus side margins). The height uses bandTop(size),
// which is every band plus one spare strip. The extra 2 pixels keep the right and bottom borders
// inside the widget.
QSize PrintDesignCanvas::sizeHint() const
{
    const PrintPageSetup &p = m_designer->templ().page;
    const double w = p.pageWidth() - p.left - p.right;
    return QSize(qCeil(w * Scale) + 2, qCeil(bandTop(int(m_designer->templ().bands.size())) * Scale) + 2);
}

void PrintDesignCanvas::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.fillRect(rect(), Qt::white);
    const PrintPageSetup &page = m_designer->templ().page;
    const double width = page.pageWidth() - page.left - page.right;
    const auto &bands = m_designer->templ().bands;
    for (int i = 0; i < bands.size(); ++i) {
        const PrintBand &b = bands.at(i);
        const double top = bandTop(i);
        // Name strip above the band's area, in canvas millimetres scaled to pixels.
        p.fillRect(QRectF(0, (top - Strip) * Scale, width * Scale, Strip * Scale), QColor(0xdd, 0xe6, 0xf0));
        p.setPen(Qt::darkBlue);
        p.setFont(deviceFont(PrintFont{QStringLiteral("宋体"), 8, false}, Scale));
        QString name = bandKindTitle(b.kind);
        // Table bands also show the dataset they are bound to.
        if (b.kind == PrintBandKind::Table)
            name += QStringLiteral("：") + b.dataset;
        p.drawText(QRectF(2, (top - Strip) * Scale, width * Scale, Strip * Scale), Qt::AlignVCenter, name);
        p.setPen(QPen(Qt::gray, 1, Qt::DashLine));
        // The dashed outline marks the band's drawable area, which for tables is the doubled
        // height.
        p.drawRect(QRectF(0, top * Scale, width * Scale, bandShownHeight(b) * Scale));
        // Columns sit side by side from b.left; row 0 shows titles and row 1 shows the bound field
        // in brackets.
        if (b.kind == PrintBandKind::Table) {
            double x = b.left;
            p.setPen(Qt::black);
            for (const PrintColumn &c : b.columns) {
                for (int row = 0; row < 2; ++row) {
                    const QRectF cell((x)*Scale, (top + row * b.height) * Scale, c.width * Scale, b.height * Scale);
                    p.drawRect(cell);
                    p.setFont(deviceFont(b.font, Scale));
                    p.drawText(cell.adjusted(2, 0, -2, 0), c.align,
                               row == 0 ? c.title : QStringLiteral("[") + c.field + QStringLiteral("]"));
                }
                x += c.width;
            }
        }
        // The band's objects are gathered into a page and drawn by paintPreparedPage at the canvas
        // scale, rather than painted here one by one.
        PreparedPage one;
        for (int o = 0; o < b.objects.size(); ++o) {
            const PrintObject &obj = b.objects.at(o);
            // Object rects are stored relative to their band, so shifting by top puts them in
            // canvas millimetres.
            const QRectF r = obj.rect.translated(0, top);
            if (obj.kind == PrintObjectKind::Text) {
                one.texts.append({r, obj.text, obj.font, obj.align, obj.wordWrap});
                // Any nonzero frame value adds an outline.
                if (obj.frame)
                    one.rects.append(r);
            } else if (obj.kind == PrintObjectKind::Line) {
                // A line runs from the rect's top-left to its bottom-right, so the zero-height
                // rect from addLine draws a horizontal line.
                one.lines.append({QLineF(r.topLeft(), r.bottomRight())});
            } else {
                // Every other kind (the Rect objects) is drawn as an outline.
                one.rects.append(r);
            }
            // The selection box is one pixel larger than the object all round. The 6-pixel square
            // marks the bottom-right corner that mousePressEvent treats as the resize handle.
            if (i == m_designer->selectedBand() && o == m_designer->selectedObject()) {
                p.setPen(QPen(Qt::red, 1, Qt::DashLine));
                p.drawRect(QRectF(r.x() * Scale - 1, r.y() * Scale - 1, r.width() * Scale + 2, r.height() * Scale + 2));
                p.fillRect(QRectF(r.right() * Scale - 3, r.bottom() * Scale - 3, 6, 6), Qt::red);
            }
        }
        paintPreparedPage(p, one, Scale);
    }
}

void PrintDesignCanvas::mousePressEvent(QMouseEvent *e)
{
    // Takes focus so the arrow keys act on the object just picked.
    setFocus();
    const QPointF mm = e->position() / Scale;
    const int band = bandAt(mm.y());
    int picked = -1;
    if (band >= 0) {
        const auto &objects = m_designer->templ().bands.at(band).objects;
        const double top = bandTop(band);
        // Searches from the last object backwards because later objects are drawn on top, so the
        // topmost hit wins.
        for (int o = int(objects.size()) - 1; o >= 0 && picked < 0; --o) {
            // Normalizing and growing by 1 mm on each side lets zero-height lines and reversed
            // rects still be hit.
            const QRectF r = objects.at(o).rect.normalized().translated(0, top).adjusted(-1, -1, 1, 1);
            if (r.contains(mm))
                picked = o;
        }
    }
    // A click on empty band space selects the band with no object, and a click outside all bands
    // selects nothing; either way the property panel is refilled.
    m_designer->select(band, picked);
    if (picked >= 0) {
        const QRectF r = m_designer->currentObject()->rect.translated(0, bandTop(band));
        // Resizes when the press is within 2 mm of the bottom-right corner; with the corner at
        // (42,7), a press at (41,6) is 1.41 mm away, so the drag resizes.
        m_resizing = QLineF(mm, r.bottomRight()).length() < 2;
        m_dragging = true;
        m_dragFrom = mm;
    }
}

void PrintDesignCanvas::mouseMoveEvent(QMouseEvent *e)
{
    if (!m_dragging)
        return;
    const QPointF mm = e->position() / Scale;
    // Moves snap to half millimetres.
    const double dx = qRound((mm.x() - m_dragFrom.x()) * 2) / 2.0;
    const double dy = qRound((mm.y() - m_dragFrom.y()) * 2) / 2.0;
    // A move under a quarter millimetre rounds to zero and is ignored until it builds up.
    if (dx == 0 && dy == 0)
        return;
    m_designer->nudge(dx, dy, m_resizing);
    // The anchor advances by the applied step, not to the cursor, so the rounding remainder
    // carries into the next event.
    m_dragFrom += QPointF(dx, dy);
}

void PrintDesignCanvas::mouseReleaseEvent(QMouseEvent *)
{
    m_dragging = false;
    m_resizing = false;
}

void PrintDesignCanvas::keyPressEvent(QKeyEvent *e)
{
    // Holding Shift makes the arrow keys grow or shrink the object instead of moving it.
    const bool resize = e->modifiers() & Qt::ShiftModifier;
    const double step = 0.5;
    switch (e->key()) {
    case Qt::Key_Left:
        m_designer->nudge(-step, 0, resize);
        return;
    case Qt::Key_Right:
        m_designer->nudge(step, 0, resize);
        return;
    case Qt::Key_Up:
        m_designer->nudge(0, -step, resize);
        return;
    case Qt::Key_Down:
        m_designer->nudge(0, step, resize);
        return;
    case Qt::Key_Delete:
        m_designer->deleteObject();
        return;
    default:
        // Keys other than arrows and Delete go to the base class.
        QWidget::keyPressEvent(e);
    }
}

// --- designer ---------------------------------------------------------------

PrintDesigner::PrintDesigner(const QString &path, const PrintTemplate &t, const QMap<QString, QStringList> &fields,
                             const PrintContext &previewContext, QWidget *parent)
    : QDialog(parent), m_path(path), m_t(t), m_context(previewContext)
{
    setObjectName(QStringLiteral("PrintDesigner"));
    setWindowTitle(QStringLiteral("报表设计 - ") + QFileInfo(path).fileName());

    auto *bar = new QToolBar(this);
    // Adds a toolbar action with a findable object name and wires its triggered signal to the
    // given slot.
    auto act = [&](const char *name, const QString &text, auto slot) {
        QAction *a = bar->addAction(text);
        a->setObjectName(QLatin1String(name));
        connect(a, &QAction::triggered, this, slot);
        return a;
    };
    // A lambda is used so that addText runs with its default empty text, giving the placeholder.
    act("actAddText", QStringLiteral("文本"), [this] { addText(); });
    act("actAddLine", QStringLiteral("线条"), &PrintDesigner::addLine);
    act("actAddRect", QStringLiteral("矩形"), &PrintDesigner::addRect);
    act("actDelete", QStringLiteral("删除"), &PrintDesigner::deleteObject);
    bar->addSeparator();
    act("actPage", QStringLiteral("页面设置"), &PrintDesigner::pageSetup);
    act("actPreview", QStringLiteral("预览"), &PrintDesigner::preview);
    act("actSave", QStringLiteral("保存"), &PrintDesigner::save);
    // Goes through close() so that closeEvent can ask about unsaved changes.
    act("actClose", QStringLiteral("关闭"), [this] { close(); });

    fieldTree = new QTreeWidget(this);
    fieldTree->setObjectName(QStringLiteral("fieldTree"));
    fieldTree->setHeaderLabel(QStringLiteral("数据字段（双击加入）"));
    // One top-level item per dataset with its field names as children.
    for (auto it = fields.cbegin(); it != fields.cend(); ++it) {
        auto *top = new QTreeWidgetItem(fieldTree, {it.key()});
        for (const QString &f : it.value())
            new QTreeWidgetItem(top, {f});
    }
    // These top-level items have no children, so double-clicking one inserts the bare name.
    for (const QString &v : {QStringLiteral("公司名称"), QStringLiteral("页码"), QStringLiteral("总页数"),
                             QStringLiteral("打印日期")})
        new QTreeWidgetItem(fieldTree, {v});
    fieldTree->expandAll();
    // Only leaves insert text: a child becomes "[dataset.field]" and a childless top item becomes
    // "[name]". A dataset with an empty field list is also a leaf.
    connect(fieldTree, &QTreeWidget::itemDoubleClicked, this, [this](QTreeWidgetItem *item) {
        if (item->childCount() > 0)
            return;
        const QString name = item->parent() ? item->parent()->text(0) + QLatin1Char('.') + item->text(0) : item->text(0);
        addText(QStringLiteral("[") + name + QStringLiteral("]"));
    });

    canvas = new PrintDesignCanvas(this);
    auto *scroll = new QScrollArea(this);
    scroll->setWidget(canvas);
    // The canvas keeps its own size; changed() resizes it to sizeHint so the scroll range follows
    // the template.
    scroll->setWidgetResizable(false);
    canvas->resize(canvas->sizeHint());

    auto *props = new QWidget(this);
    auto *form = new QFormLayout(props);
    m_text = new QLineEdit(props);
    m_text->setObjectName(QStringLiteral("propText"));
    m_x = mmBox(props);
    m_y = mmBox(props);
    m_w = mmBox(props);
    m_h = mmBox(props);
    m_size = mmBox(props, 72);
    // Font size is limited to 4–72, replacing mmBox's lower bound of 0.
    m_size->setRange(4, 72);
    m_bold = new QCheckBox(QStringLiteral("粗体"), props);
    m_frame = new QCheckBox(QStringLiteral("边框"), props);
    m_wrap = new QCheckBox(QStringLiteral("自动换行"), props);
    m_align = new QComboBox(props);
    m_align->addItems(kAlignTitles);
    m_format = new QComboBox(props);
    m_format->addItems(kFormatTitles);
    m_bandHeight = mmBox(props, 300);
    m_bandHeight->setObjectName(QStringLiteral("propBandHeight"));
    form->addRow(QStringLiteral("内容："), m_text);
    form->addRow(QStringLiteral("左(mm)："), m_x);
    form->addRow(QStringLiteral("上(mm)："), m_y);
    form->addRow(QStringLiteral("宽(mm)："), m_w);
    form->addRow(QStringLiteral("高(mm)："), m_h);
    form->addRow(QStringLiteral("字号："), m_size);
    form->addRow(m_bold);
    form->addRow(m_frame);
    form->addRow(m_wrap);
    form->addRow(QStringLiteral("对齐："), m_align);
    form->addRow(QStringLiteral("格式："), m_format);
    form->addRow(QStringLiteral("栏高(mm)："), m_bandHeight);
    // Every editor routes to propertiesEdited, which rewrites the whole selected object from all
    // widgets at once.
    for (QDoubleSpinBox *b : {m_x, m_y, m_w, m_h, m_size, m_bandHeight})
        connect(b, &QDoubleSpinBox::valueChanged, this, &PrintDesigner::propertiesEdited);
    for (QCheckBox *b : {m_bold, m_frame, m_wrap})
        connect(b, &QCheckBox::toggled, this, &PrintDesigner::propertiesEdited);
    for (QComboBox *b : {m_align, m_format})
        connect(b, &QComboBox::currentIndexChanged, this, &PrintDesigner::propertiesEdited);
    // textEdited fires only on user typing, not on setText from fillProperties.
    connect(m_text, &QLineEdit::textEdited, this, &PrintDesigner::propertiesEdited);

    // The six columns match the cell order used by fillColumns and columnsEdited.
    columnTable = new QTableWidget(0, 6, props);
    columnTable->setObjectName(QStringLiteral("columnTable"));
    columnTable->setHorizontalHeaderLabels({QStringLiteral("标题"), QStringLiteral("字段"), QStringLiteral("宽"),
                                            QStringLiteral("对齐"), QStringLiteral("格式"), QStringLiteral("合计")});
    columnTable->verticalHeader()->hide();
    // itemChanged also fires for setItem during refills, which is why columnsEdited checks
    // m_filling.
    connect(columnTable, &QTableWidget::itemChanged, this, &PrintDesigner::columnsEdited);
    auto *colButtons = new QHBoxLayout;
    auto colButton = [&](const QString &text, auto slot) {
        auto *b = new QPushButton(text, props);
        connect(b, &QPushButton::clicked, this, slot);
        colButtons->addWidget(b);
    };
    colButton(QStringLiteral("加列"), &PrintDesigner::addColumn);
    colButton(QStringLiteral("删列"), &PrintDesigner::removeColumn);
    colButton(QStringLiteral("左移"), [this] { moveColumn(-1); });
    colButton(QStringLiteral("右移"), [this] { moveColumn(1); });
    form->addRow(new QLabel(QStringLiteral("表格列（对齐 0左 1中 2右；格式 qty/price/amount/date/capital；合计 1）："), props));
    form->addRow(columnTable);
    form->addRow(colButtons);

    auto *split = new QSplitter(this);
    split->addWidget(fieldTree);
    split->addWidget(scroll);
    split->addWidget(props);
    split->setStretchFactor(1, 1);
    auto *all = new QVBoxLayout(this);
    all->addWidget(bar);
    all->addWidget(split, 1);
    resize(1100, 700);
    // Starts with nothing selected, so the object editors are disabled and the column table is
    // empty. This needs the canvas to exist already, because select repaints it.
    select(-1, -1);
}

// Returns a pointer into m_t's lists. Appending or removing objects in that band can move them, so
// re-fetch the pointer instead of keeping it.
PrintObject *PrintDesigner::currentObject()
{
    if (m_band < 0 || m_band >= m_t.bands.size() || m_object < 0 || m_object >= m_t.bands[m_band].objects.size())
        return nullptr;
    return &m_t.bands[m_band].objects[m_object];
}

PrintBand *PrintDesigner::currentBand()
{
    return m_band >= 0 && m_band < m_t.bands.size() ? &m_t.bands[m_band] : nullptr;
}

// No range check is done here; out-of-range indices simply make currentObject and currentBand
// return null.
void PrintDesigner::select(int band, int object)
{
    m_band = band;
    m_object = object;
    fillProperties();
    fillColumns();
    canvas->update();
}

void PrintDesigner::changed()
{
    m_modified = true;
    // Band heights and page size change the canvas extent, so it is resized before repainting.
    canvas->resize(canvas->sizeHint());
    canvas->update();
}

void PrintDesigner::nudge(double dx, double dy, bool resize)
{
    PrintObject *o = currentObject();
    if (!o)
        return;
    // Sizing clamps at zero, so a 0.5 mm wide object shrunk by 1 mm ends at 0 mm; moving is not
    // clamped.
    if (resize)
        o->rect.setSize(QSizeF(qMax(0.0, o->rect.width() + dx), qMax(0.0, o->rect.height() + dy)));
    else
        o->rect.translate(dx, dy);
    // The spin boxes are refreshed under m_filling, so their valueChanged signals do not feed back
    // into the object.
    fillProperties();
    changed();
}

// Chooses the selected band, else the first Header band, else band 0; returns -1 only when there
// are no bands.
int PrintDesigner::targetBand() const
{
    if (m_band >= 0)
        return m_band;
    for (int i = 0; i < m_t.bands.size(); ++i)
        if (m_t.bands.at(i).kind == PrintBandKind::Header)
            return i;
    return m_t.bands.isEmpty() ? -1 : 0;
}

void PrintDesigner::addText(const QString &text)
{
    int band = targetBand();
    // Only text insertion creates a band when the template has none; lines and rectangles are
    // skipped in that case.
    if (band < 0) {
        PrintBand b;
        m_t.bands.append(b);
        band = 0;
    }
    PrintObject o;
    // Empty text, as sent by the toolbar action, becomes a placeholder.
    o.text = text.isEmpty() ? QStringLiteral("文本") : text;
    o.rect = QRectF(2, 1, 40, 6);
    m_t.bands[band].objects.append(o);
    select(band, int(m_t.bands[band].objects.size()) - 1);
    changed();
}

void PrintDesigner::addLine()
{
    const int band = targetBand();
    if (band < 0)
        return;
    PrintObject o;
    o.kind = PrintObjectKind::Line;
    // Zero height makes this a 100 mm horizontal line.
    o.rect = QRectF(0, 1, 100, 0);
    m_t.bands[band].objects.append(o);
    select(band, int(m_t.bands[band].objects.size()) - 1);
    changed();
}

void PrintDesigner::addRect()
{
    const int band = targetBand();
    if (band < 0)
        return;
    PrintObject o;
    o.kind = PrintObjectKind::Rect;
    o.rect = QRectF(1, 1, 40, 8);
    m_t.bands[band].objects.append(o);
    select(band, int(m_t.bands[band].objects.size()) - 1);
    changed();
}

void PrintDesigner::deleteObject()
{
    if (!currentObject())
        return;
    m_t.bands[m_band].objects.removeAt(m_object);
    // The band stays selected so its height remains editable.
    select(m_band, -1);
    changed();
}

void PrintDesigner::fillProperties()
{
    m_filling = true;
    const PrintObject *o = currentObject();
    // The object editors are enabled only with an object selected; the band height depends on the
    // band alone.
    for (QWidget *w : std::initializer_list<QWidget *>{m_text, m_x, m_y, m_w, m_h, m_size, m_bold, m_frame, m_wrap,
                                                       m_align, m_format})
        w->setEnabled(o != nullptr);
    m_bandHeight->setEnabled(currentBand() != nullptr);
    if (o) {
        m_text->setText(o->text);
        m_x->setValue(o->rect.x());
        m_y->setValue(o->rect.y());
        m_w->setValue(o->rect.width());
        m_h->setValue(o->rect.height());
        m_size->setValue(o->font.pointSize);
        m_bold->setChecked(o->font.bold);
        // The box is checked only for FrameAll, and an edit writes back either FrameAll or 0.
        m_frame->setChecked(o->frame == FrameAll);
        m_wrap->setChecked(o->wordWrap);
        m_align->setCurrentIndex(alignIndex(o->align));
        // A format not in kFormats shows as the first entry.
        m_format->setCurrentIndex(qMax(0, int(kFormats.indexOf(o->format))));
    }
    if (const PrintBand *b = currentBand())
        m_bandHeight->setValue(b->height);
    m_filling = false;
}

void PrintDesigner::propertiesEdited()
{
    if (m_filling)
        return;
    // The band height is written even when no object is selected.
    if (PrintBand *b = currentBand())
        b->height = m_bandHeight->value();
    if (PrintObject *o = currentObject()) {
        o->text = m_text->text();
        // The rect is rebuilt from the spin boxes, so any property edit stores the position and
        // size as those boxes hold them.
        o->rect = QRectF(m_x->value(), m_y->value(), m_w->value(), m_h->value());
        o->font.pointSize = m_size->value();
        o->font.bold = m_bold->isChecked();
        o->frame = m_frame->isChecked() ? FrameAll : 0;
        o->wordWrap = m_wrap->isChecked();
        // The combos' indices line up with kAligns and kFormats, so both lookups stay in range.
        o->align = kAligns.at(m_align->currentIndex());
        o->format = kFormats.at(m_format->currentIndex());
    }
    changed();
}

void PrintDesigner::fillColumns()
{
    m_filling = true;
    const PrintBand *b = currentBand();
    // Columns exist only on table bands; for any other band the table is emptied and disabled.
    const bool table = b && b->kind == PrintBandKind::Table;
    columnTable->setEnabled(table);
    columnTable->setRowCount(table ? int(b->columns.size()) : 0);
    if (table)
        for (int r = 0; r < b->columns.size(); ++r) {
            const PrintColumn &c = b->columns.at(r);
            const QStringList cells = {c.title, c.field, QString::number(c.width), QString::number(alignIndex(c.align)),
                                       c.format, c.sum ? QStringLiteral("1") : QStringLiteral("0")};
            // Rows are rebuilt with fresh items on every refill.
            for (int k = 0; k < cells.size(); ++k)
                columnTable->setItem(r, k, new QTableWidgetItem(cells.at(k)));
        }
    m_filling = false;
}

void PrintDesigner::columnsEdited()
{
    if (m_filling)
        return;
    PrintBand *b = currentBand();
    if (!b || b->kind != PrintBandKind::Table)
        return;
    // Every row is read back, up to the smaller of the row count and the column count.
    for (int r = 0; r < columnTable->rowCount() && r < b->columns.size(); ++r) {
        PrintColumn &c = b->columns[r];
        auto cell = [&](int k) { return columnTable->item(r, k) ? columnTable->item(r, k)->text().trimmed() : QString(); };
        c.title = cell(0);
        c.field = cell(1);
        // Widths below 1 mm, including text that does not parse (which gives 0), become 1.
        c.width = qMax(1.0, cell(2).toDouble());
        // Alignment text other than 0, 1 or 2 falls back to left.
        c.align = kAligns.value(cell(3).toInt(), kAligns.at(0));
        // The format must match a list entry exactly; anything else is stored as no format.
        c.format = kFormats.contains(cell(4)) ? cell(4) : QString();
        c.sum = cell(5) == QLatin1String("1");
    }
    // The table is not refilled here, so a cleaned-up value shows only after the next fillColumns.
    changed();
}

void PrintDesigner::addColumn()
{
    PrintBand *b = currentBand();
    if (!b || b->kind != PrintBandKind::Table)
        return;
    // New columns are 20 mm wide, left-aligned and not summed.
    b->columns.append(PrintColumn{QStringLiteral("新列"), QString(), 20, kAligns.at(0), {}, false});
    fillColumns();
    changed();
}

void PrintDesigner::removeColumn()
{
    PrintBand *b = currentBand();
    // Works on the column table's current row; with no current row nothing happens.
    const int r = columnTable->currentRow();
    if (!b || b->kind != PrintBandKind::Table || r < 0 || r >= b->columns.size())
        return;
    b->columns.removeAt(r);
    fillColumns();
    changed();
}

void PrintDesigner::moveColumn(int by)
{
    PrintBand *b = currentBand();
    const int r = columnTable->currentRow();
    if (!b || b->kind != PrintBandKind::Table || r < 0 || r + by < 0 || r + by >= b->columns.size())
        return;
    b->columns.swapItemsAt(r, r + by);
    fillColumns();
    // Keeps the moved column current so repeated clicks keep moving it.
    columnTable->setCurrentCell(r + by, 0);
    changed();
}

void PrintDesigner::pageSetup()
{
    // A stack dialog whose widgets are parented to it; values are read back after exec returns.
    QDialog dlg(this);
    dlg.setObjectName(QStringLiteral("PageSetup"));
    dlg.setWindowTitle(QStringLiteral("页面设置"));
    auto *form = new QFormLayout(&dlg);
    auto *paper = new QComboBox(&dlg);
    paper->addItems({QStringLiteral("A4"), QStringLiteral("A5"), QStringLiteral("B5"), QStringLiteral("Custom")});
    paper->setCurrentText(m_t.page.paper);
    auto *w = mmBox(&dlg), *h = mmBox(&dlg), *l = mmBox(&dlg, 100), *t = mmBox(&dlg, 100), *r = mmBox(&dlg, 100),
         *b = mmBox(&dlg, 100);
    w->setValue(m_t.page.width);
    h->setValue(m_t.page.height);
    l->setValue(m_t.page.left);
    t->setValue(m_t.page.top);
    r->setValue(m_t.page.right);
    b->setValue(m_t.page.bottom);
    auto *landscape = new QCheckBox(QStringLiteral("横向"), &dlg);
    landscape->setChecked(m_t.page.landscape);
    form->addRow(QStringLiteral("纸张："), paper);
    form->addRow(QStringLiteral("宽(mm)："), w);
    form->addRow(QStringLiteral("高(mm)："), h);
    form->addRow(landscape);
    form->addRow(QStringLiteral("左边距："), l);
    form->addRow(QStringLiteral("上边距："), t);
    form->addRow(QStringLiteral("右边距："), r);
    form->addRow(QStringLiteral("下边距："), b);
    auto *box = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &dlg);
    connect(box, &QDialogButtonBox::accepted, &dlg, &QDialog::accept);
    connect(box, &QDialogButtonBox::rejected, &dlg, &QDialog::reject);
    form->addRow(box);
    if (dlg.exec() != QDialog::Accepted)
        return;
    PrintPageSetup &p = m_t.page;
    p.paper = paper->currentText();
    // Named papers overwrite the width and height boxes with their standard sizes, so typed sizes
    // take effect only with Custom.
    if (p.paper == QLatin1String("A4"))
        w->setValue(210), h->setValue(297);
    else if (p.paper == QLatin1String("A5"))
        w->setValue(148), h->setValue(210);
    else if (p.paper == QLatin1String("B5"))
        w->setValue(176), h->setValue(250);
    // The page is at least 10 mm in each direction; margins are taken as entered.
    p.width = qMax(10.0, w->value());
    p.height = qMax(10.0, h->value());
    p.landscape = landscape->isChecked();
    p.left = l->value();
    p.top = t->value();
    p.right = r->value();
    p.bottom = b->value();
    changed();
}

void PrintDesigner::preview()
{
    // Previews the template as currently edited, saved or not, over the context given at
    // construction.
    showPrintPreview(this, m_t, m_context);
}

bool PrintDesigner::save()
{
    if (!savePrintFormat(m_path, m_t)) {
        // The modified flag is left set and false is returned, so closeEvent can keep the dialog
        // open.
        ask(3, 1, QStringLiteral("报表格式保存失败！"), m_path);
        return false;
    }
    m_modified = false;
    return true;
}

int PrintDesigner::ask(int icon, int buttons, const QString &text, const QString &text2)
{
    // When showMsg is set, its answer is returned unchanged.
    if (showMsg)
        return showMsg(icon, buttons, text, text2);
    // Without the program's prompter: a plain box with the same answers.
    if (buttons == 3) {
        const auto b = QMessageBox::question(this, windowTitle(), text,
                                             QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
        // Yes gives 1, No gives 2, and Cancel or closing the box gives 0, which are the codes
        // closeEvent switches on.
        return b == QMessageBox::Yes ? 1 : b == QMessageBox::No ? 2 : 0;
    }
    // Any other buttons value shows a warning with the second line appended and answers 0.
    QMessageBox::warning(this, windowTitle(), text2.isEmpty() ? text : text + QLatin1Char('\n') + text2);
    return 0;
}

void PrintDesigner::reject()
{
    // Esc and other reject paths go through close(), so the unsaved-change prompt always runs.
    close();
}

void PrintDesigner::closeEvent(QCloseEvent *e)
{
    if (m_modified) {
        // 1 saves and closes, 2 closes without saving, and anything else cancels the close.
        switch (ask(1, 3, QStringLiteral("报表格式已修改，是否保存？"), QString())) {
        case 1:
            // A failed save keeps the dialog open and the changes intact.
            if (!save()) {
                e->ignore();
                return;
            }
            break;
        case 2:
            break;
        default:
            e->ignore();
            return;
        }
    }
    e->accept();
    // Calls the base reject to end exec with Rejected; the overridden reject would call close()
    // again.
    QDialog::reject();
}
