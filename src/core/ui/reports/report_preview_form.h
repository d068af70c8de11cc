#pragma once

#include <QImage>
#include <QWidget>
#include <memory>

#include "core/reports/report_replay.h"
#include "core/reports/report_writer.h"

class QLabel;
class QMdiArea;
class QPushButton;
class QScrollArea;
class QStatusBar;

namespace tolvenix::ui {

// The preview of a spooled report: one page image at a time, three zoom states, and printing of
// any page range. Closing the window frees it and, with the last reference to the document, the
// spool file.
class TReportPreviewForm : public QWidget {
    Q_OBJECT
public:
    static inline const QString kPageLabel = QStringLiteral("Page: %1 of %2");

    explicit TReportPreviewForm(std::shared_ptr<ReportDocument> document,
                                QWidget* parent = nullptr);
    ~TReportPreviewForm() override;

    int PageNo() const { return m_pageNo; }
    int PageCount() const { return m_document->pageCount(); }
    int ZoomState() const { return m_zoomState; }
    double RenderDpi() const { return m_renderDpi; }
    // The screen's pixels per inch (the actual-size zoom).
    double ScreenDpi() const;
    QImage PageImage() const { return m_image; }
    QString PageLabelText() const;
    int VerticalScroll() const;

    void ShowPage(int page);
    void FirstPage();
    void PriorPage();
    void NextPage();
    void LastPage();
    void ZoomIn();
    void ZoomOut();
    void Print();

    QPushButton* ZoomInButton() const { return m_zoomIn; }
    QPushButton* ZoomOutButton() const { return m_zoomOut; }
    QPushButton* CloseButton() const { return m_close; }

protected:
    void keyPressEvent(QKeyEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    bool handleKey(QKeyEvent* event);
    void setZoom(int state);
    QList<int> zoomOrder() const;
    void updateZoomButtons();
    void layoutControls();
    QSize clientSize() const;

    std::shared_ptr<ReportDocument> m_document;
    int m_pageNo = 1;
    int m_zoomState = 0;
    double m_renderDpi = 96;
    QImage m_image;
    QScrollArea* m_scroll;
    QLabel* m_pageImage;
    QPushButton* m_first;
    QPushButton* m_prior;
    QPushButton* m_next;
    QPushButton* m_last;
    QPushButton* m_zoomIn;
    QPushButton* m_zoomOut;
    QPushButton* m_print;
    QPushButton* m_close;
    QLabel* m_pageLabel;
    QStatusBar* m_status;
};

// Shows each finished spooled report in a preview window of the main window's work area (or on
// its own without one).
class ReportPreviewWindows : public ReportPreviewHost {
public:
    explicit ReportPreviewWindows(QMdiArea* area = nullptr) : m_area(area) {}
    void showPreview(std::shared_ptr<ReportDocument> document) override;

private:
    QMdiArea* m_area;
};

}  // namespace tolvenix::ui
