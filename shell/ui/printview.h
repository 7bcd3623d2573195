// A read-only text surface that receives printed lines: the body of every
// results, help and sample-input window.
#pragma once

#include "textsink.h"

#include <QAbstractScrollArea>
#include <QRect>
#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

class QMenu;
class QTimer;

namespace shell {

// Lines are kept in one byte buffer with an offset per line, so a million
// lines of 60 characters take about 70 MB instead of the 400 MB of a
// QPlainTextEdit; only the lines in view are painted.  Monospace font, one
// cell per character of the UTF-8 text (text.h): columns, selections and
// offsets count characters, so a line with a Greek sigma lines up like the
// same line in the report file.  Bytes that are not valid UTF-8 show as
// their Windows-1252 characters, as input text is read; a character beyond
// the 16-bit range (no program prints one) shows as the replacement
// character, so that each character stays one QChar of text().  The user
// can scroll, select with the mouse or keyboard, and copy (Ctrl+C, context
// menu); Ctrl+A selects all.
class PrintView : public QAbstractScrollArea, public TextSink {
    Q_OBJECT
public:
    explicit PrintView(QWidget* parent = nullptr);

    // TextSink: append characters to the open line / close it.
    void write(std::string_view chars) override;
    void endLine() override;

    // Removes every line (a window's "clear").
    void clear();

    // Lines held, counting an open (unended) last line.
    std::int64_t lineCount() const;
    // Text of line i (0-based), without line end: the bytes as printed.
    std::string line(std::int64_t i) const;
    // Characters of line i (0 <= i < lineCount()), its extent in columns.
    std::int64_t lineLength(std::int64_t i) const;
    // The whole text, lines joined with '\n' (what "Select all, Copy" copies).
    QString text() const;
    // Currently selected text ('\n' between lines), empty if none.
    QString selectedText() const;
    void selectAll();
    void copy() const;
    // Scrolls so that the last line is visible.
    void scrollToEnd();
    // Bytes of memory held by the line store (for the memory check).
    std::size_t storageBytes() const;

    bool hasSelection() const;
    void clearSelection();
    // Selects from (line, column) to (line, column); columns may lie past a
    // line's end, lines are clamped to the text.
    void setSelection(std::int64_t anchorLine, std::int64_t anchorColumn,
                      std::int64_t cursorLine, std::int64_t cursorColumn);
    // Longest line, in characters (the horizontal extent).
    std::int64_t longestLine() const;
    // Width of one character cell and height of one line, in pixels.
    qreal cellWidth() const;
    int lineHeight() const;
    // Viewport rectangle of a character cell at the current scroll position.
    QRect cellRect(std::int64_t line, std::int64_t column) const;
    // The context menu ("Copy", "Select All", then the actions added to the
    // view); the caller owns it.
    QMenu* createContextMenu(QWidget* parent);

    // The text as one string of characters, as text() gives it: a
    // position is an offset into it (a line end counts one character).
    // These are what a screen reader walks the text by.
    std::int64_t textLength() const;
    std::int64_t textOffset(std::int64_t line, std::int64_t column) const;
    // Line and column of an offset (clamped to the text).
    std::int64_t lineAtOffset(std::int64_t offset) const;
    std::int64_t columnAtOffset(std::int64_t offset) const;
    // Characters from offset `from` to offset `to` (clamped to the text).
    QString textRange(std::int64_t from, std::int64_t to) const;
    // The offsets of the keyboard cursor and the selection's anchor.
    std::int64_t cursorOffset() const;
    std::int64_t anchorOffset() const;
    // Selects from `anchor` to `cursor` (equal: only moves the cursor) and
    // scrolls the cursor into view.
    void selectOffsets(std::int64_t anchor, std::int64_t cursor);
    // The offset nearest a point of the viewport.
    std::int64_t offsetAt(QPoint viewportPoint) const;

    // Width of the viewport that shows `columns` characters whole.
    int viewportWidthFor(std::int64_t columns) const;

signals:
    // The printed lines changed and the scroll ranges follow them (once per
    // burst of output).
    void linesRefreshed();

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void scrollContentsBy(int dx, int dy) override;
    void changeEvent(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    bool event(QEvent* event) override;

private:
    struct TextPos {
        std::int64_t line = 0;
        std::int64_t column = 0;
        auto operator<=>(const TextPos&) const = default;
    };

    void startLine();
    void countOpenLine(std::size_t oldEnd, std::string_view chars);
    std::uint64_t wideBytesBefore(std::int64_t line) const;
    std::uint64_t lineBytes(std::int64_t i) const;
    std::uint64_t characterStart(std::int64_t line) const;
    std::string_view lineText(std::int64_t i) const;
    std::size_t byteOfColumn(std::int64_t line, std::int64_t column) const;
    const char* lineData(std::int64_t i) const;
    QString textBetween(TextPos from, TextPos to) const;
    TextPos clampToText(TextPos p) const;
    bool selectionRange(TextPos& from, TextPos& to) const;

    void scheduleRefresh();
    void refresh();
    void updateMetrics();
    void updateScrollBars();
    int visibleLines() const;
    int visibleColumns() const;

    TextPos posAt(QPoint viewportPoint) const;
    void moveCursorTo(TextPos pos, bool extend);
    void ensureVisible(TextPos pos);
    void autoScroll();
    void publishSelection() const;
    void notifyCursor() const;
    TextPos positionAt(std::int64_t offset) const;

    // A growable byte array on malloc/realloc: a large block grows in place
    // (the C library remaps its pages) instead of being copied to a new one,
    // which for tens of megabytes of text is most of the cost of appending.
    class CharBuffer {
    public:
        CharBuffer() = default;
        CharBuffer(const CharBuffer&) = delete;
        CharBuffer& operator=(const CharBuffer&) = delete;
        ~CharBuffer();
        void append(std::string_view chars);
        void release();
        const char* data() const { return data_; }
        std::size_t size() const { return size_; }
        std::size_t capacity() const { return capacity_; }

    private:
        char* data_ = nullptr;
        std::size_t size_ = 0;
        std::size_t capacity_ = 0;
    };

    // All characters, lines back to back without separators.
    CharBuffer chars_;
    // Offset in chars_ where each line starts; line i ends where line i+1
    // starts (the last line at chars_.size()).  Grown by half its size at a
    // time, like chars_, so that the spare room stays small.
    std::vector<std::uint64_t> starts_;
    // The lines that hold characters of more than one byte, in line order,
    // each with the bytes beyond one per character from the start of the
    // text to its end.  Report text is nearly all ASCII, so this stays short
    // where a second offset per line would add 8 bytes to every line.
    struct WideLine {
        std::int64_t line;
        std::uint64_t wideBytesThrough;
    };
    std::vector<WideLine> wideLines_;
    bool lineOpen_ = false;          // the last line is still being written
    std::int64_t openLength_ = 0;    // characters of the open line
    std::int64_t longestEnded_ = 0;  // characters of the longest ended line

    bool dirty_ = false;             // scroll ranges lag behind the text
    bool refreshQueued_ = false;
    // Lines arrived that linesRefreshed has not announced yet (a paint or
    // a scroll may bring the ranges up to date first: the announcement
    // still follows).
    bool unannounced_ = false;
    bool inScrollUpdate_ = false;
    bool followEnd_ = false;         // keep the last line in view as text grows

    qreal cellWidth_ = 8;
    int lineHeight_ = 16;
    int ascent_ = 12;
    bool fixedPitch_ = true;

    TextPos anchor_;
    TextPos cursor_;
    bool selecting_ = false;         // mouse button held for a selection
    QPoint lastMousePos_;
    QTimer* autoScrollTimer_ = nullptr;
};

}  // namespace shell
