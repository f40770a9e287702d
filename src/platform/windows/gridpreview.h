#pragma once
#include "platform/gridpageplan.h"
#include "platform/windows/gridpass.h"
#include "platform/windows/printing/printoutcome.h"

#include <QDialog>
#include <QImage>
#include <QList>

#include <functional>
#include <memory>
#include <optional>

class GridModel;
class GridPageArt;
class QAction;
class QPagedPaintDevice;
class QThread;
class RowRead;
class QComboBox;
class QIntValidator;
class QLabel;
class QLineEdit;
class QPrinter;
class QScrollArea;

// The print preview of a grid ("打印预览"): one page of the grid printer's
// plan at a time, drawn when it is shown (a few drawn pages kept), so a
// result of any length opens at once and any page, the last included, costs
// the read of its rows and its drawing. The rows of a page far into a long
// result are read beside the window; the page shows its rows when they
// come. Pages, zoom, orientation, page set-up and 打印. PgUp/PgDn,
// Home/End and Return in the page box turn the pages; Esc closes.
// What the preview asks of the printer it shows the pages of: the art the
// pages are drawn from, their rows, the pass again on a printer of another
// resolution, and the print of a plan's pages (a failure shows its words).
struct GridPreviewSource
{
    std::shared_ptr<const GridPageArt> art;
    const GridModel *rows = nullptr; // none: a title and text lines only
    std::function<std::optional<GridPass>(QPagedPaintDevice *paper, QWidget *parent)> measure;
    std::function<PrintOutcome(QPrinter *printer, const GridPagePlan &plan, QWidget *parent)> print;
};

class GridPreview : public QDialog
{
    Q_OBJECT
public:
    // `pass` is the source's pass over the rows on `paper`, the printer that
    // prints (its paper turns with the preview).
    GridPreview(GridPreviewSource source, GridPass pass, QPrinter *paper, QWidget *parent = nullptr);
    ~GridPreview() override;

    const GridPagePlan &plan() const { return m_plan; }
    int pageCount() const { return m_plan.pageCount(); }
    int currentPage() const { return m_page; } // 0-based
    void setCurrentPage(int page);
    PageOrientation orientation() const { return m_plan.orientation; }
    void setOrientation(PageOrientation orientation); // lays the pages out again

    enum class Zoom { FitWidth, FitPage, Factor };
    void fitToWidth();
    void fitToPage();
    void setZoomFactor(double factor); // 1: the paper's size on screen
    Zoom zoomMode() const { return m_zoom; }
    // The resolution the shown page is drawn at.
    int pageDpi() const;
    // The current page as it is drawn on screen.
    QImage shownPage();
    // Whether the current page's rows are in (a far page's are read apart).
    bool isPageComplete() const;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    class Sheet;
    struct Drawn
    {
        int page = -1;
        int dpi = 0;
        int layout = 0; // m_layout when drawn
        QImage image;
    };

    void replan(std::optional<PageOrientation> orientation);
    bool rowsAtHand(const GridPage &page) const;
    void readFarRows(const GridPage &page);
    void stopFarRead();
    void placeSheet();
    void showState();
    void zoomBy(int steps);
    void setUpPage();
    void printPages();
    const QImage &drawn(int page);

    GridPreviewSource m_source;
    GridPass m_pass;
    int m_measuredDpi = 0;
    QPrinter *m_paper;
    GridPagePlan m_plan;
    int m_layout = 0; // counts the plans, for the drawn pages
    int m_page = 0;
    Zoom m_zoom = Zoom::FitWidth;
    double m_factor = 1;
    QList<Drawn> m_drawn; // the pages drawn last, the newest first
    // Rows far into a long result, read apart around the page asked for.
    int m_farFirst = -1; // the first row of m_farRows
    QVector<QVector<QVariant>> m_farRows;
    std::shared_ptr<RowRead> m_farRead;
    QThread *m_farThread = nullptr;
    int m_farAsked = -1; // the first row of the page whose rows are being read
    QImage m_pending;    // a far page drawn before its rows came

    QScrollArea *m_scroll = nullptr;
    Sheet *m_sheet = nullptr;
    QLineEdit *m_pageEdit = nullptr;
    QIntValidator *m_pageRange = nullptr;
    QLabel *m_pageTotal = nullptr;
    QComboBox *m_zoomBox = nullptr;
    QAction *m_first = nullptr, *m_previous = nullptr, *m_next = nullptr, *m_last = nullptr;
    QAction *m_fitWidth = nullptr, *m_fitPage = nullptr, *m_portrait = nullptr, *m_landscape = nullptr;
};
