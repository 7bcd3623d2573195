#include "printview.h"

#include "monofont.h"
#include "printviewaccessible.h"
#include "text.h"

#include <QAccessible>
#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QFontInfo>
#include <QFontMetricsF>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QScrollBar>
#include <QTimer>

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <new>

namespace shell {

namespace {

// Room between the frame and the first character / first line.
constexpr int kLeftMargin = 4;
constexpr int kTopMargin = 2;
constexpr int kAutoScrollMs = 50;

int clampToInt(std::int64_t v)
{
    return static_cast<int>(std::clamp<std::int64_t>(v, INT_MIN, INT_MAX));
}

// Growth by half the current capacity instead of doubling keeps the spare
// room of a buffer at most half of what it holds.
std::size_t grownCapacity(std::size_t capacity, std::size_t needed, std::size_t minimum)
{
    return std::max({needed, capacity + capacity / 2, minimum});
}

template <typename T>
void reserveFor(std::vector<T>& v, std::size_t needed, std::size_t minimum)
{
    if (needed > v.capacity())
        v.reserve(grownCapacity(v.capacity(), needed, minimum));
}

// A character as copied: itself, or the replacement character for one
// beyond the 16-bit range, so that every character is one QChar.
QChar copiedChar(char32_t c)
{
    return c > 0xFFFF ? QChar(u'\uFFFD') : QChar(static_cast<char16_t>(c));
}

// A character as drawn: control characters would have no glyph (or a glyph
// of another width), so they become blanks and every character keeps
// exactly one cell.
QChar displayChar(char32_t c)
{
    if (c < 0x20 || (c >= 0x7f && c < 0xa0))
        return QChar(u' ');
    return copiedChar(c);
}

bool isWordChar(char32_t c)
{
    return c > 0x20 && c != 0x7f;
}

// The run of word characters that holds character `cell` of a line, as
// [begin, end) columns; empty when that character is not part of a word.
std::pair<std::int64_t, std::int64_t> wordAt(std::string_view line, std::int64_t cell)
{
    std::int64_t begin = 0;
    std::int64_t column = 0;
    for (std::size_t at = 0; at < line.size(); ++column) {
        if (isWordChar(nextCharacter(line, at)))
            continue;
        if (column == cell)
            return {cell, cell};
        if (column > cell)
            return {begin, column};
        begin = column + 1;
    }
    return {begin, column};
}

// Characters of a line from byte `at` on, `count` of them, each through
// `toChar` into dst.
template <typename ToChar>
QChar* decodeCells(std::string_view line, std::size_t at, std::int64_t count, QChar* dst, ToChar toChar)
{
    for (std::int64_t k = 0; k < count && at < line.size(); ++k)
        *dst++ = toChar(nextCharacter(line, at));
    return dst;
}

}  // namespace

PrintView::PrintView(QWidget* parent)
    : QAbstractScrollArea(parent)
{
    setFont(monospaceFont());

    setFocusPolicy(Qt::StrongFocus);
    viewport()->setCursor(Qt::IBeamCursor);
    // Every paint covers its whole rectangle with the background.
    viewport()->setAttribute(Qt::WA_OpaquePaintEvent);

    autoScrollTimer_ = new QTimer(this);
    autoScrollTimer_->setInterval(kAutoScrollMs);
    connect(autoScrollTimer_, &QTimer::timeout, this, &PrintView::autoScroll);

    updateMetrics();
    updateScrollBars();
    installPrintViewAccessibility();
}

// ---------------------------------------------------------------- line store

PrintView::CharBuffer::~CharBuffer()
{
    std::free(data_);
}

void PrintView::CharBuffer::append(std::string_view chars)
{
    const std::size_t needed = size_ + chars.size();
    if (needed > capacity_) {
        const std::size_t cap = grownCapacity(capacity_, needed, 16384);
        void* grown = std::realloc(data_, cap);
        if (!grown)
            throw std::bad_alloc();
        data_ = static_cast<char*>(grown);
        capacity_ = cap;
    }
    if (!chars.empty())
        std::memcpy(data_ + size_, chars.data(), chars.size());
    size_ = needed;
}

void PrintView::CharBuffer::release()
{
    std::free(data_);
    data_ = nullptr;
    size_ = capacity_ = 0;
}

void PrintView::startLine()
{
    reserveFor(starts_, starts_.size() + 1, 256);
    starts_.push_back(chars_.size());
    lineOpen_ = true;
    openLength_ = 0;
}

void PrintView::write(std::string_view chars)
{
    if (!lineOpen_)
        startLine();
    if (!chars.empty()) {
        const std::size_t oldEnd = chars_.size();
        chars_.append(chars);
        countOpenLine(oldEnd, chars);
    }
    scheduleRefresh();
}

// Brings the character count of the open line up to date after `chars` was
// appended at byte `oldEnd`.  The counting so far stands unless the line
// ended in a byte above ASCII and the new text starts with a continuation
// byte (0x80..0xBF): only then can a sequence straddle the two writes, and
// the line is counted afresh.
void PrintView::countOpenLine(std::size_t oldEnd, std::string_view chars)
{
    const std::int64_t last = lineCount() - 1;
    const std::size_t start = starts_.back();
    const auto first = static_cast<unsigned char>(chars.front());
    const bool joined = oldEnd > start && static_cast<unsigned char>(chars_.data()[oldEnd - 1]) >= 0x80 &&
                        first >= 0x80 && first <= 0xBF;
    if (joined)
        openLength_ = static_cast<std::int64_t>(characterCount(lineText(last)));
    else
        openLength_ += static_cast<std::int64_t>(characterCount(chars));

    const std::uint64_t wide = lineBytes(last) - static_cast<std::uint64_t>(openLength_);
    if (!wideLines_.empty() && wideLines_.back().line == last)
        wideLines_.pop_back();
    if (wide > 0) {
        const std::uint64_t before = wideLines_.empty() ? 0 : wideLines_.back().wideBytesThrough;
        wideLines_.push_back(WideLine{last, before + wide});
    }
}

void PrintView::endLine()
{
    if (!lineOpen_)
        startLine();
    lineOpen_ = false;
    longestEnded_ = std::max(longestEnded_, openLength_);
    scheduleRefresh();
}

void PrintView::clear()
{
    chars_.release();
    std::vector<std::uint64_t>().swap(starts_);
    std::vector<WideLine>().swap(wideLines_);
    lineOpen_ = false;
    openLength_ = 0;
    longestEnded_ = 0;
    anchor_ = cursor_ = TextPos{};
    selecting_ = false;
    autoScrollTimer_->stop();
    followEnd_ = false;

    updateScrollBars();
    inScrollUpdate_ = true;
    verticalScrollBar()->setValue(0);
    horizontalScrollBar()->setValue(0);
    inScrollUpdate_ = false;
    viewport()->update();
}

std::int64_t PrintView::lineCount() const
{
    return static_cast<std::int64_t>(starts_.size());
}

std::uint64_t PrintView::lineBytes(std::int64_t i) const
{
    const auto idx = static_cast<std::size_t>(i);
    const std::uint64_t end = idx + 1 < starts_.size() ? starts_[idx + 1] : chars_.size();
    return end - starts_[idx];
}

// The bytes beyond one per character in the lines before `line`.
std::uint64_t PrintView::wideBytesBefore(std::int64_t line) const
{
    const auto after = std::lower_bound(wideLines_.begin(), wideLines_.end(), line,
                                        [](const WideLine& w, std::int64_t l) { return w.line < l; });
    return after == wideLines_.begin() ? 0 : std::prev(after)->wideBytesThrough;
}

std::int64_t PrintView::lineLength(std::int64_t i) const
{
    const std::uint64_t bytes = lineBytes(i);
    if (wideLines_.empty())
        return static_cast<std::int64_t>(bytes);
    return static_cast<std::int64_t>(bytes - (wideBytesBefore(i + 1) - wideBytesBefore(i)));
}

// Characters before line `line` in the whole text (line ends not counted).
std::uint64_t PrintView::characterStart(std::int64_t line) const
{
    return starts_[static_cast<std::size_t>(line)] - wideBytesBefore(line);
}

const char* PrintView::lineData(std::int64_t i) const
{
    return chars_.data() + starts_[static_cast<std::size_t>(i)];
}

std::string_view PrintView::lineText(std::int64_t i) const
{
    const std::uint64_t bytes = lineBytes(i);
    return bytes == 0 ? std::string_view() : std::string_view(lineData(i), static_cast<std::size_t>(bytes));
}

// The byte of line `line` where character `column` starts.
std::size_t PrintView::byteOfColumn(std::int64_t line, std::int64_t column) const
{
    const std::string_view text = lineText(line);
    if (static_cast<std::int64_t>(text.size()) == lineLength(line))
        return static_cast<std::size_t>(std::min<std::int64_t>(column, static_cast<std::int64_t>(text.size())));
    return byteOffsetOfCharacter(text, static_cast<std::size_t>(column));
}

std::string PrintView::line(std::int64_t i) const
{
    if (i < 0 || i >= lineCount())
        return {};
    return std::string(lineText(i));
}

std::int64_t PrintView::longestLine() const
{
    // The open line may still shrink: a multi-byte character written a
    // byte at a time counts as one character only once it is whole.
    return std::max(longestEnded_, lineOpen_ ? openLength_ : 0);
}

std::size_t PrintView::storageBytes() const
{
    return chars_.capacity() * sizeof(char) + starts_.capacity() * sizeof(std::uint64_t) +
           wideLines_.capacity() * sizeof(WideLine);
}

// Text from one position to another (from <= to, both already within the
// text); lines joined with '\n'.
QString PrintView::textBetween(TextPos from, TextPos to) const
{
    if (lineCount() == 0 || !(from < to))
        return {};
    qsizetype total = 0;
    for (std::int64_t l = from.line; l <= to.line; ++l) {
        const std::int64_t b = l == from.line ? from.column : 0;
        const std::int64_t e = l == to.line ? to.column : lineLength(l);
        total += static_cast<qsizetype>(e - b) + (l < to.line ? 1 : 0);
    }
    QString out(total, Qt::Uninitialized);
    QChar* dst = out.data();
    for (std::int64_t l = from.line; l <= to.line; ++l) {
        const std::int64_t b = l == from.line ? from.column : 0;
        const std::int64_t e = l == to.line ? to.column : lineLength(l);
        dst = decodeCells(lineText(l), byteOfColumn(l, b), e - b, dst, copiedChar);
        if (l < to.line)
            *dst++ = QChar(u'\n');
    }
    return out;
}

QString PrintView::text() const
{
    if (lineCount() == 0)
        return {};
    const std::int64_t last = lineCount() - 1;
    return textBetween(TextPos{0, 0}, TextPos{last, lineLength(last)});
}

// ----------------------------------------------------------------- selection

PrintView::TextPos PrintView::clampToText(TextPos p) const
{
    const std::int64_t n = lineCount();
    if (n == 0)
        return {};
    // Before the first line is the start of the text, after the last its end.
    if (p.line < 0)
        return TextPos{0, 0};
    if (p.line >= n)
        return TextPos{n - 1, lineLength(n - 1)};
    p.column = std::clamp<std::int64_t>(p.column, 0, lineLength(p.line));
    return p;
}

// The selection in text order and within the text; false when it is empty.
bool PrintView::selectionRange(TextPos& from, TextPos& to) const
{
    from = clampToText(anchor_);
    to = clampToText(cursor_);
    if (to < from)
        std::swap(from, to);
    return from < to;
}

bool PrintView::hasSelection() const
{
    TextPos from, to;
    return selectionRange(from, to);
}

QString PrintView::selectedText() const
{
    TextPos from, to;
    return selectionRange(from, to) ? textBetween(from, to) : QString();
}

void PrintView::clearSelection()
{
    anchor_ = cursor_;
    viewport()->update();
}

void PrintView::setSelection(std::int64_t anchorLine, std::int64_t anchorColumn,
                             std::int64_t cursorLine, std::int64_t cursorColumn)
{
    anchor_ = TextPos{anchorLine, std::max<std::int64_t>(0, anchorColumn)};
    cursor_ = TextPos{cursorLine, std::max<std::int64_t>(0, cursorColumn)};
    viewport()->update();
}

void PrintView::selectAll()
{
    const std::int64_t n = lineCount();
    anchor_ = TextPos{0, 0};
    cursor_ = n == 0 ? TextPos{} : TextPos{n - 1, lineLength(n - 1)};
    viewport()->update();
}

void PrintView::copy() const
{
    const QString s = selectedText();
    if (!s.isEmpty())
        QGuiApplication::clipboard()->setText(s);
}

// Mouse selections also go to the X11 primary selection, where there is one.
void PrintView::publishSelection() const
{
    QClipboard* cb = QGuiApplication::clipboard();
    if (!cb->supportsSelection())
        return;
    const QString s = selectedText();
    if (!s.isEmpty())
        cb->setText(s, QClipboard::Selection);
}

// ------------------------------------------------------- offsets in the text

std::int64_t PrintView::textLength() const
{
    const std::int64_t n = lineCount();
    if (n == 0)
        return 0;
    const std::uint64_t wide = wideLines_.empty() ? 0 : wideLines_.back().wideBytesThrough;
    return static_cast<std::int64_t>(chars_.size() - wide) + n - 1;
}

std::int64_t PrintView::textOffset(std::int64_t line, std::int64_t column) const
{
    const TextPos p = clampToText(TextPos{line, column});
    if (lineCount() == 0)
        return 0;
    return static_cast<std::int64_t>(characterStart(p.line)) + p.line + p.column;
}

// Line l starts at offset characterStart(l) + l: every line before it adds
// its line end.  That grows with l, so the line of an offset is found by
// halving.
PrintView::TextPos PrintView::positionAt(std::int64_t offset) const
{
    const std::int64_t n = lineCount();
    if (n == 0 || offset <= 0)
        return TextPos{};
    std::int64_t low = 0;
    std::int64_t high = n - 1;
    while (low < high) {
        const std::int64_t mid = low + (high - low + 1) / 2;
        if (static_cast<std::int64_t>(characterStart(mid)) + mid <= offset)
            low = mid;
        else
            high = mid - 1;
    }
    const std::int64_t column = offset - static_cast<std::int64_t>(characterStart(low)) - low;
    return TextPos{low, std::min(column, lineLength(low))};
}

std::int64_t PrintView::lineAtOffset(std::int64_t offset) const
{
    return positionAt(offset).line;
}

std::int64_t PrintView::columnAtOffset(std::int64_t offset) const
{
    return positionAt(offset).column;
}

QString PrintView::textRange(std::int64_t from, std::int64_t to) const
{
    const std::int64_t length = textLength();
    from = std::clamp<std::int64_t>(from, 0, length);
    to = std::clamp<std::int64_t>(to, 0, length);
    if (to <= from)
        return {};
    return textBetween(positionAt(from), positionAt(to));
}

std::int64_t PrintView::cursorOffset() const
{
    const TextPos p = clampToText(cursor_);
    return textOffset(p.line, p.column);
}

std::int64_t PrintView::anchorOffset() const
{
    const TextPos p = clampToText(anchor_);
    return textOffset(p.line, p.column);
}

void PrintView::selectOffsets(std::int64_t anchor, std::int64_t cursor)
{
    anchor_ = positionAt(std::clamp<std::int64_t>(anchor, 0, textLength()));
    cursor_ = positionAt(std::clamp<std::int64_t>(cursor, 0, textLength()));
    ensureVisible(cursor_);
    viewport()->update();
    notifyCursor();
}

std::int64_t PrintView::offsetAt(QPoint viewportPoint) const
{
    const TextPos p = posAt(viewportPoint);
    return textOffset(p.line, p.column);
}

QMenu* PrintView::createContextMenu(QWidget* parent)
{
    auto* menu = new QMenu(parent);
    QAction* copyAction = menu->addAction(tr("Copy"), this, &PrintView::copy);
    copyAction->setShortcut(QKeySequence::Copy);
    copyAction->setEnabled(hasSelection());
    QAction* allAction = menu->addAction(tr("Select All"), this, &PrintView::selectAll);
    allAction->setShortcut(QKeySequence::SelectAll);
    allAction->setEnabled(lineCount() > 0);
    // Actions a window gives the view (printing) follow the view's own.
    if (!actions().isEmpty()) {
        menu->addSeparator();
        menu->addActions(actions());
    }
    return menu;
}

void PrintView::contextMenuEvent(QContextMenuEvent* event)
{
    QMenu* menu = createContextMenu(this);
    menu->setAttribute(Qt::WA_DeleteOnClose);
    menu->popup(event->globalPos());
}

// ------------------------------------------------------- geometry, scrolling

void PrintView::updateMetrics()
{
    const QFontMetricsF fm(font());
    cellWidth_ = std::max<qreal>(1.0, fm.horizontalAdvance(QLatin1Char('M')));
    lineHeight_ = std::max(1, static_cast<int>(std::ceil(fm.lineSpacing())));
    ascent_ = static_cast<int>(std::ceil(fm.ascent()));
    fixedPitch_ = QFontInfo(font()).fixedPitch();
}

qreal PrintView::cellWidth() const
{
    return cellWidth_;
}

int PrintView::lineHeight() const
{
    return lineHeight_;
}

int PrintView::visibleLines() const
{
    return std::max(1, (viewport()->height() - kTopMargin) / lineHeight_);
}

int PrintView::visibleColumns() const
{
    return std::max(1, static_cast<int>((viewport()->width() - kLeftMargin) / cellWidth_));
}

QRect PrintView::cellRect(std::int64_t line, std::int64_t column) const
{
    const qreal x = kLeftMargin
                    + static_cast<qreal>(column - horizontalScrollBar()->value()) * cellWidth_;
    const std::int64_t y =
        kTopMargin + (line - verticalScrollBar()->value()) * std::int64_t{lineHeight_};
    return QRect(static_cast<int>(std::floor(x)), clampToInt(y),
                 static_cast<int>(std::ceil(cellWidth_)), lineHeight_);
}

// Appending only marks the scroll ranges stale; one queued refresh per burst
// of output brings them up to date, so a million appends cost a million
// cheap buffer writes and not a million relayouts.
void PrintView::scheduleRefresh()
{
    dirty_ = true;
    unannounced_ = true;
    if (refreshQueued_)
        return;
    refreshQueued_ = true;
    QMetaObject::invokeMethod(this, &PrintView::refresh, Qt::QueuedConnection);
}

void PrintView::refresh()
{
    refreshQueued_ = false;
    const bool changed = unannounced_;
    unannounced_ = false;
    if (dirty_)
        updateScrollBars();
    viewport()->update();
    if (changed)
        emit linesRefreshed();
}

int PrintView::viewportWidthFor(std::int64_t columns) const
{
    const double width = kLeftMargin + static_cast<double>(columns + 1) * cellWidth_;
    return static_cast<int>(std::min(std::ceil(width), 1.0e6));
}

void PrintView::updateScrollBars()
{
    dirty_ = false;
    inScrollUpdate_ = true;
    const int rows = visibleLines();
    const int cols = visibleColumns();
    QScrollBar* v = verticalScrollBar();
    QScrollBar* h = horizontalScrollBar();
    v->setRange(0, clampToInt(std::max<std::int64_t>(0, lineCount() - rows)));
    v->setPageStep(rows);
    v->setSingleStep(1);
    h->setRange(0, clampToInt(std::max<std::int64_t>(0, longestLine() - cols + 1)));
    h->setPageStep(cols);
    h->setSingleStep(1);
    if (followEnd_)
        v->setValue(v->maximum());
    inScrollUpdate_ = false;
}

void PrintView::scrollToEnd()
{
    followEnd_ = true;
    updateScrollBars();
    viewport()->update();
}

void PrintView::scrollContentsBy(int, int)
{
    if (inScrollUpdate_)
        return;
    // The user scrolled away from the end: stop following new output.
    if (verticalScrollBar()->value() != verticalScrollBar()->maximum())
        followEnd_ = false;
    viewport()->update();
}

void PrintView::resizeEvent(QResizeEvent* event)
{
    QAbstractScrollArea::resizeEvent(event);
    updateScrollBars();
}

void PrintView::changeEvent(QEvent* event)
{
    QAbstractScrollArea::changeEvent(event);
    if (event->type() == QEvent::FontChange) {
        updateMetrics();
        updateScrollBars();
        viewport()->update();
    }
}

void PrintView::ensureVisible(TextPos pos)
{
    QScrollBar* v = verticalScrollBar();
    QScrollBar* h = horizontalScrollBar();
    const int rows = visibleLines();
    const int cols = visibleColumns();
    if (pos.line < v->value())
        v->setValue(clampToInt(pos.line));
    else if (pos.line >= v->value() + rows)
        v->setValue(clampToInt(pos.line - rows + 1));
    if (pos.column < h->value())
        h->setValue(clampToInt(pos.column));
    else if (pos.column >= h->value() + cols)
        h->setValue(clampToInt(pos.column - cols + 1));
}

// ------------------------------------------------------------------ painting

void PrintView::paintEvent(QPaintEvent* event)
{
    // Output may have arrived since the last refresh; the ranges must match
    // the text before the scroll values are used.
    if (dirty_)
        updateScrollBars();

    QPainter p(viewport());
    const QRect area = event->rect();
    p.fillRect(area, Qt::white);

    const std::int64_t n = lineCount();
    if (n == 0)
        return;

    p.setFont(font());
    const QColor highlight = palette().color(QPalette::Highlight);
    const QColor highlightedText = palette().color(QPalette::HighlightedText);

    TextPos selFrom, selTo;
    const bool selection = selectionRange(selFrom, selTo);

    const std::int64_t firstLine = verticalScrollBar()->value();
    const std::int64_t firstCol = horizontalScrollBar()->value();
    const int rows = viewport()->height() / lineHeight_ + 2;
    const std::int64_t lastLine = std::min<std::int64_t>(n, firstLine + rows);
    const std::int64_t colSpan = visibleColumns() + 2;
    const qreal x0 = kLeftMargin;
    auto xOf = [&](std::int64_t col) {
        return x0 + static_cast<qreal>(col - firstCol) * cellWidth_;
    };

    QString buf;
    for (std::int64_t l = firstLine; l < lastLine; ++l) {
        const int y = kTopMargin + static_cast<int>(l - firstLine) * lineHeight_;
        if (y > area.bottom() || y + lineHeight_ <= area.top())
            continue;
        const std::int64_t len = lineLength(l);

        // Selected columns of this line; a selection running on to the next
        // line also covers one cell past the end, standing for the line end.
        QRectF selRect;
        if (selection && l >= selFrom.line && l <= selTo.line) {
            const std::int64_t b = l == selFrom.line ? std::min(selFrom.column, len) : 0;
            std::int64_t e = l == selTo.line ? std::min(selTo.column, len) : len + 1;
            if (e > b) {
                selRect = QRectF(QPointF(xOf(b), y), QPointF(xOf(e), y + lineHeight_));
                p.fillRect(selRect, highlight);
            }
        }

        const std::int64_t c0 = std::min(firstCol, len);
        const std::int64_t c1 = std::min(len, firstCol + colSpan);
        if (c1 <= c0)
            continue;
        buf.resize(static_cast<qsizetype>(c1 - c0));
        decodeCells(lineText(l), byteOfColumn(l, c0), c1 - c0, buf.data(), displayChar);

        auto drawRun = [&] {
            if (fixedPitch_) {
                p.drawText(QPointF(xOf(c0), y + ascent_), buf);
                return;
            }
            // A proportional font still gets one cell per character.
            for (qsizetype i = 0; i < buf.size(); ++i)
                p.drawText(QPointF(xOf(c0 + i), y + ascent_), QString(buf.at(i)));
        };
        p.setPen(Qt::black);
        drawRun();
        if (!selRect.isEmpty()) {
            p.save();
            p.setClipRect(selRect);
            p.setPen(highlightedText);
            drawRun();
            p.restore();
        }
    }
}

// --------------------------------------------------------------------- mouse

PrintView::TextPos PrintView::posAt(QPoint viewportPoint) const
{
    const std::int64_t n = lineCount();
    if (n == 0)
        return {};
    const int dy = viewportPoint.y() - kTopMargin;
    const std::int64_t row = dy >= 0 ? dy / lineHeight_ : -((-dy + lineHeight_ - 1) / lineHeight_);
    const std::int64_t l = verticalScrollBar()->value() + row;
    if (l < 0)
        return TextPos{0, 0};
    if (l >= n)
        return TextPos{n - 1, lineLength(n - 1)};
    // Nearest boundary between characters.
    const qreal cells = (viewportPoint.x() - kLeftMargin) / cellWidth_;
    const std::int64_t col = horizontalScrollBar()->value()
                             + static_cast<std::int64_t>(std::floor(cells + 0.5));
    return TextPos{l, std::clamp<std::int64_t>(col, 0, lineLength(l))};
}

void PrintView::moveCursorTo(TextPos pos, bool extend)
{
    cursor_ = pos;
    if (!extend)
        anchor_ = pos;
    viewport()->update();
    notifyCursor();
}

// A screen reader follows the cursor through the text (only when one
// listens: the offset costs a little).
void PrintView::notifyCursor() const
{
    if (!QAccessible::isActive())
        return;
    QAccessibleTextCursorEvent event(const_cast<PrintView*>(this), clampToInt(cursorOffset()));
    QAccessible::updateAccessibility(&event);
}

void PrintView::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton) {
        QAbstractScrollArea::mousePressEvent(event);
        return;
    }
    lastMousePos_ = event->position().toPoint();
    const bool extend = (event->modifiers() & Qt::ShiftModifier) != 0;
    moveCursorTo(posAt(lastMousePos_), extend);
    selecting_ = true;
    event->accept();
}

void PrintView::mouseMoveEvent(QMouseEvent* event)
{
    if (!selecting_ || !(event->buttons() & Qt::LeftButton)) {
        QAbstractScrollArea::mouseMoveEvent(event);
        return;
    }
    lastMousePos_ = event->position().toPoint();
    moveCursorTo(posAt(lastMousePos_), true);
    if (viewport()->rect().contains(lastMousePos_))
        autoScrollTimer_->stop();
    else if (!autoScrollTimer_->isActive())
        autoScrollTimer_->start();
    event->accept();
}

void PrintView::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton || !selecting_) {
        QAbstractScrollArea::mouseReleaseEvent(event);
        return;
    }
    lastMousePos_ = event->position().toPoint();
    moveCursorTo(posAt(lastMousePos_), true);
    selecting_ = false;
    autoScrollTimer_->stop();
    publishSelection();
    event->accept();
}

void PrintView::mouseDoubleClickEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton || lineCount() == 0) {
        QAbstractScrollArea::mouseDoubleClickEvent(event);
        return;
    }
    // The word is the run of non-blank characters under the pointer.
    const QPoint pt = event->position().toPoint();
    const TextPos at = posAt(pt);
    const std::int64_t cell = horizontalScrollBar()->value()
        + static_cast<std::int64_t>(std::floor((pt.x() - kLeftMargin) / cellWidth_));
    const auto [b, e] = cell >= 0 && cell < lineLength(at.line) ? wordAt(lineText(at.line), cell)
                                                                 : std::pair<std::int64_t, std::int64_t>{0, 0};
    if (b < e) {
        anchor_ = TextPos{at.line, b};
        cursor_ = TextPos{at.line, e};
        viewport()->update();
        publishSelection();
    }
    // The button is still down: dragging on from here extends the selection.
    selecting_ = false;
    event->accept();
}

void PrintView::autoScroll()
{
    if (!selecting_) {
        autoScrollTimer_->stop();
        return;
    }
    const QRect r = viewport()->rect();
    QScrollBar* v = verticalScrollBar();
    QScrollBar* h = horizontalScrollBar();
    if (lastMousePos_.y() < r.top())
        v->triggerAction(QAbstractSlider::SliderSingleStepSub);
    else if (lastMousePos_.y() > r.bottom())
        v->triggerAction(QAbstractSlider::SliderSingleStepAdd);
    if (lastMousePos_.x() < r.left())
        h->triggerAction(QAbstractSlider::SliderSingleStepSub);
    else if (lastMousePos_.x() > r.right())
        h->triggerAction(QAbstractSlider::SliderSingleStepAdd);
    moveCursorTo(posAt(lastMousePos_), true);
}

// ------------------------------------------------------------------ keyboard

bool PrintView::event(QEvent* event)
{
    // Copy and Select All belong to the view while it has focus, even when
    // the window around it binds the same keys.
    if (event->type() == QEvent::ShortcutOverride) {
        auto* ke = static_cast<QKeyEvent*>(event);
        if (ke->matches(QKeySequence::Copy) || ke->matches(QKeySequence::SelectAll)) {
            event->accept();
            return true;
        }
    }
    return QAbstractScrollArea::event(event);
}

void PrintView::keyPressEvent(QKeyEvent* event)
{
    if (dirty_)
        updateScrollBars();
    if (event->matches(QKeySequence::Copy)) {
        copy();
        return;
    }
    if (event->matches(QKeySequence::SelectAll)) {
        selectAll();
        return;
    }

    const bool shift = (event->modifiers() & Qt::ShiftModifier) != 0;
    const bool ctrl = (event->modifiers() & Qt::ControlModifier) != 0;
    QScrollBar* v = verticalScrollBar();
    QScrollBar* h = horizontalScrollBar();
    const int key = event->key();

    if (shift && lineCount() > 0) {
        // Shift with a movement key moves the selection's free end.
        const std::int64_t n = lineCount();
        TextPos p = clampToText(cursor_);
        const std::int64_t page = visibleLines();
        bool moved = true;
        switch (key) {
        case Qt::Key_Left:
            if (p.column > 0)
                --p.column;
            else if (p.line > 0)
                p = TextPos{p.line - 1, lineLength(p.line - 1)};
            break;
        case Qt::Key_Right:
            if (p.column < lineLength(p.line))
                ++p.column;
            else if (p.line + 1 < n)
                p = TextPos{p.line + 1, 0};
            break;
        case Qt::Key_Up:
            p.line = std::max<std::int64_t>(0, p.line - 1);
            break;
        case Qt::Key_Down:
            p.line = std::min<std::int64_t>(n - 1, p.line + 1);
            break;
        case Qt::Key_PageUp:
            p.line = std::max<std::int64_t>(0, p.line - page);
            break;
        case Qt::Key_PageDown:
            p.line = std::min<std::int64_t>(n - 1, p.line + page);
            break;
        case Qt::Key_Home:
            p = ctrl ? TextPos{0, 0} : TextPos{p.line, 0};
            break;
        case Qt::Key_End:
            p = ctrl ? TextPos{n - 1, lineLength(n - 1)} : TextPos{p.line, lineLength(p.line)};
            break;
        default:
            moved = false;
        }
        if (moved) {
            p.column = std::min(p.column, lineLength(p.line));
            if (!hasSelection())
                anchor_ = clampToText(cursor_);
            cursor_ = p;
            ensureVisible(p);
            viewport()->update();
            notifyCursor();
            return;
        }
    }

    switch (key) {
    case Qt::Key_Up:
        v->triggerAction(QAbstractSlider::SliderSingleStepSub);
        return;
    case Qt::Key_Down:
        v->triggerAction(QAbstractSlider::SliderSingleStepAdd);
        return;
    case Qt::Key_PageUp:
        v->triggerAction(QAbstractSlider::SliderPageStepSub);
        return;
    case Qt::Key_PageDown:
        v->triggerAction(QAbstractSlider::SliderPageStepAdd);
        return;
    case Qt::Key_Left:
        h->triggerAction(QAbstractSlider::SliderSingleStepSub);
        return;
    case Qt::Key_Right:
        h->triggerAction(QAbstractSlider::SliderSingleStepAdd);
        return;
    case Qt::Key_Home:
        if (ctrl)
            v->triggerAction(QAbstractSlider::SliderToMinimum);
        h->triggerAction(QAbstractSlider::SliderToMinimum);
        return;
    case Qt::Key_End:
        if (ctrl) {
            v->triggerAction(QAbstractSlider::SliderToMaximum);
            h->triggerAction(QAbstractSlider::SliderToMinimum);
        } else {
            h->triggerAction(QAbstractSlider::SliderToMaximum);
        }
        return;
    default:
        break;
    }
    QAbstractScrollArea::keyPressEvent(event);
}

}  // namespace shell
