#pragma once
#include "platform/windows/printrenderer.h"

#include <QDialog>
#include <QMap>
#include <QWidget>

#include <functional>

class QCheckBox;
class QComboBox;
class QDoubleSpinBox;
class QLineEdit;
class QTableWidget;
class QTreeWidget;

class PrintDesigner;

// The bands of a format drawn to scale; objects are picked, moved and sized
// with the mouse or the arrow keys (Shift sizes).
class PrintDesignCanvas : public QWidget
{
    Q_OBJECT
public:
    explicit PrintDesignCanvas(PrintDesigner *designer);
    static constexpr double Scale = 3.0; // pixels per mm
    static constexpr double Strip = 5.0; // mm of the band's name above it
    QSize sizeHint() const override;
    // The top of a band's area in mm from the canvas top.
    double bandTop(int band) const;
    // The band under a point (in mm), or -1.
    int bandAt(double yMm) const;

protected:
    void paintEvent(QPaintEvent *) override;
    void mousePressEvent(QMouseEvent *e) override;
    void mouseMoveEvent(QMouseEvent *e) override;
    void mouseReleaseEvent(QMouseEvent *e) override;
    void keyPressEvent(QKeyEvent *e) override;

private:
    PrintDesigner *m_designer;
    QPointF m_dragFrom;
    bool m_dragging = false;
    bool m_resizing = false;
};

// The designer of one format file: bands to scale, the fields of the
// datasets, objects and table columns, page set-up, a preview over the bill
// it was opened for, 保存 into the same file.
class PrintDesigner : public QDialog
{
    Q_OBJECT
public:
    PrintDesigner(const QString &path, const PrintTemplate &t, const QMap<QString, QStringList> &fields,
                  const PrintContext &previewContext, QWidget *parent = nullptr);

    PrintTemplate &templ() { return m_t; }
    const PrintTemplate &templ() const { return m_t; }
    bool isModified() const { return m_modified; }
    // The selected object: band and object index, -1 when none.
    int selectedBand() const { return m_band; }
    int selectedObject() const { return m_object; }
    void select(int band, int object);
    PrintObject *currentObject();
    PrintBand *currentBand();
    // Moves (or, with resize, sizes) the selected object by mm.
    void nudge(double dx, double dy, bool resize = false);
    void changed();

    // The program's message box (icon, buttons, text, second line) as ShowMsg
    // answers; empty: a plain message box.
    std::function<int(int, int, const QString &, const QString &)> showMsg;

    PrintDesignCanvas *canvas = nullptr;
    QTreeWidget *fieldTree = nullptr;
    QTableWidget *columnTable = nullptr;

public slots:
    bool save();
    void addText(const QString &text = QString());
    void addLine();
    void addRect();
    void deleteObject();
    void addColumn();
    void removeColumn();
    void moveColumn(int by);
    void pageSetup();
    void preview();

protected:
    void closeEvent(QCloseEvent *e) override;
    void reject() override;

private:
    void fillProperties();
    void fillColumns();
    void propertiesEdited();
    void columnsEdited();
    int targetBand() const;
    int ask(int icon, int buttons, const QString &text, const QString &text2);

    QString m_path;
    PrintTemplate m_t;
    PrintContext m_context;
    bool m_modified = false;
    bool m_filling = false;
    int m_band = -1;
    int m_object = -1;
    bool m_closing = false;

    QLineEdit *m_text = nullptr;
    QDoubleSpinBox *m_x = nullptr, *m_y = nullptr, *m_w = nullptr, *m_h = nullptr, *m_size = nullptr;
    QDoubleSpinBox *m_bandHeight = nullptr;
    QCheckBox *m_bold = nullptr, *m_frame = nullptr, *m_wrap = nullptr;
    QComboBox *m_align = nullptr, *m_format = nullptr;
};
