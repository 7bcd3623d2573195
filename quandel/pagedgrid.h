// The grid of the two paged windows: 31 rows of five text boxes Text1(k)
// to Text5(k) with the row labels Label1(k).  Row 0 holds "No." and the
// headings of the view, rows 1..30 one table entry each; two view buttons
// choose the table, Previous page and Next page step through it.  Each
// window keeps its own page state.
#pragma once

#include "pages.h"

#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>
#include <QVector>
#include <QWidget>

#include <array>
#include <optional>

namespace quandel {

struct PagedGridSpec {
    QString objectName;
    QString caption;
    QString gridCaption;        // Frame1
    QString observationView;    // Command5
    QString pointView;          // Command6
};

class PagedGrid : public QWidget {
    Q_OBJECT
public:
    PagedGrid(const PagedGridSpec& spec, QWidget* parent);

    // Opening from the main window: every data row hidden, no view chosen,
    // the window shown without blocking the main window.
    void open();

    const PageState& pageState() const { return page_; }
    // Text<column>(row), column 1..5, row 0..30.
    QLineEdit* box(int column, int row) const;
    // Label1(row), row 0..30.
    QLabel* rowLabel(int row) const;
    QPushButton* button(const QString& name) const;

protected:
    // The columns and headings of a view in this window.
    virtual const ViewColumns& columns(PageView view) const = 0;
    // The entries of the view's table, or nothing when the window has
    // nothing to show.
    virtual std::optional<std::int32_t> tableCount(PageView view) const = 0;
    virtual RowTexts rowTexts(PageView view, std::int32_t entry) const = 0;
    // Whether the user may edit the box of `column` (0-based) in the row
    // that shows `entry`.
    virtual bool editable(PageView view, std::int32_t entry, std::size_t column) const;
    // Called after the rows of a page have been filled.
    virtual void pageFilled() {}

    // A command button in the Operations frame, in the order added.
    QPushButton* addCommand(const QString& name, const QString& caption);
    // The boxes of data rows 1..rows of the page, their texts with their
    // names.
    std::vector<TypedRow> typedRows() const;

    PageState page_;

private:
    void openTallEnoughForAPage(QWidget* cells, QWidget* commands);
    void chooseView(PageView view);
    void nextPage();
    void previousPage();
    // The page state's page: its rows, headings and values.
    void showPage();
    void hideDataRows();
    void showPageRows();
    void setPageHeadings();
    void fillRows();

    QVBoxLayout* commands_ = nullptr;
    QScrollArea* scroll_ = nullptr;
    QVector<QLabel*> labels_;                   // Label1(0..30)
    std::array<QVector<QLineEdit*>, kGridColumns> boxes_;  // Text1..Text5, (0..30) each
};

}  // namespace quandel
