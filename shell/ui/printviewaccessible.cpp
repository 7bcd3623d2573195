/*
 * Exposes PrintView to assistive technology: a factory, registered once with QAccessible, builds
 * an accessible object for each PrintView. That object reports the view as read-only, multi-line,
 * selectable text, and it answers text queries by calling the view's offset API (textLength,
 * textRange, cursorOffset, selectOffsets, lineAtOffset and so on). Offsets are character positions
 * in the view's text(), where a line end counts as one character. Boundary queries all go through
 * unitAt, which splits the text by line and, for words, by QTextBoundaryFinder within one line.
 * The factory only affects interfaces that Qt creates after installPrintViewAccessibility has run.
 */
#include "printviewaccessible.h"

#include "printview.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QTextBoundaryFinder>

#include <algorithm>
#include <climits>
#include <utility>

namespace shell {

namespace {

// The accessibility interface works in int, so 64-bit offsets are pinned to [0, INT_MAX]: a
// negative value becomes 0, and a text of 3e9 characters reports INT_MAX.
int toInt(std::int64_t v)
{
    return static_cast<int>(std::clamp<std::int64_t>(v, 0, INT_MAX));
}

class PrintViewAccessible : public QAccessibleWidget, public QAccessibleTextInterface {
public:
    // The role is EditableText, and state() below marks it read-only, so the text can be navigated
    // and selected but not edited.
    explicit PrintViewAccessible(PrintView* view) : QAccessibleWidget(view, QAccessible::EditableText) {}

    void* interface_cast(QAccessible::InterfaceType type) override
    {
        // The text interface is this same object; every other interface type is left to the base
        // class.
        if (type == QAccessible::TextInterface)
            return static_cast<QAccessibleTextInterface*>(this);
        return QAccessibleWidget::interface_cast(type);
    }

    // The view has no caption of its own: it is the body of its window, so
    // it goes by the window's.
    QString text(QAccessible::Text t) const override
    {
        if (t == QAccessible::Name) {
            const QString own = widget()->accessibleName();
            return own.isEmpty() ? widget()->window()->windowTitle() : own;
        }
        return QAccessibleWidget::text(t);
    }

    QAccessible::State state() const override
    {
        QAccessible::State s = QAccessibleWidget::state();
        s.readOnly = true;
        s.multiLine = true;
        s.selectableText = true;
        s.focusable = true;
        return s;
    }

    // ------------------------------------------------------------- text

    QString text(int startOffset, int endOffset) const override
    {
        return view()->textRange(startOffset, endOffset);
    }

    int characterCount() const override { return toInt(view()->textLength()); }

    int cursorPosition() const override { return toInt(view()->cursorOffset()); }

    void setCursorPosition(int position) override { view()->selectOffsets(position, position); }

    // The view holds at most one selection, so the count is 0 or 1.
    int selectionCount() const override { return view()->hasSelection() ? 1 : 0; }

    void selection(int selectionIndex, int* startOffset, int* endOffset) const override
    {
        *startOffset = *endOffset = 0;
        // The outputs are zeroed first, so a wrong index or an empty selection yields the span
        // [0,0); the anchor may lie after the cursor, hence the min/max.
        if (selectionIndex != 0 || !view()->hasSelection())
            return;
        const std::int64_t a = view()->anchorOffset();
        const std::int64_t c = view()->cursorOffset();
        *startOffset = toInt(std::min(a, c));
        *endOffset = toInt(std::max(a, c));
    }

    // There is only one selection, so "adding" one replaces the current selection.
    void addSelection(int startOffset, int endOffset) override { view()->selectOffsets(startOffset, endOffset); }

    void removeSelection(int selectionIndex) override
    {
        if (selectionIndex == 0)
            view()->clearSelection();
    }

    void setSelection(int selectionIndex, int startOffset, int endOffset) override
    {
        if (selectionIndex == 0)
            view()->selectOffsets(startOffset, endOffset);
    }

    QString textAtOffset(int offset, QAccessible::TextBoundaryType type, int* startOffset,
                         int* endOffset) const override
    {
        const auto [from, to] = unitAt(offset, type);
        return spanText(from, to, startOffset, endOffset);
    }

    QString textBeforeOffset(int offset, QAccessible::TextBoundaryType type, int* startOffset,
                             int* endOffset) const override
    {
        // Takes the unit before the one holding the offset. In "ab cd", offset 4 lies in [3,5),
        // and unitAt(2) then gives the space [2,3); at the start of the text an empty span at 0 is
        // returned.
        const auto [from, to] = unitAt(offset, type);
        if (type == QAccessible::NoBoundary || from <= 0)
            return spanText(0, 0, startOffset, endOffset);
        const auto [before, end] = unitAt(from - 1, type);
        return spanText(before, end, startOffset, endOffset);
    }

    QString textAfterOffset(int offset, QAccessible::TextBoundaryType type, int* startOffset,
                            int* endOffset) const override
    {
        // Takes the unit that begins where the current one ends; past the last unit an empty span
        // at the end is returned.
        const auto [from, to] = unitAt(offset, type);
        const int count = characterCount();
        if (type == QAccessible::NoBoundary || to >= count)
            return spanText(count, count, startOffset, endOffset);
        const auto [start, after] = unitAt(to, type);
        return spanText(start, after, startOffset, endOffset);
    }

    QRect characterRect(int offset) const override
    {
        const std::int64_t line = view()->lineAtOffset(offset);
        const std::int64_t column = view()->columnAtOffset(offset);
        const QRect cell = view()->cellRect(line, column);
        // cellRect is in viewport coordinates, and the interface wants screen coordinates.
        return QRect(view()->viewport()->mapToGlobal(cell.topLeft()), cell.size());
    }

    int offsetAtPoint(const QPoint& point) const override
    {
        return toInt(view()->offsetAt(view()->viewport()->mapFromGlobal(point)));
    }

    void scrollToSubstring(int startIndex, int endIndex) override
    {
        // Selecting the span brings its end into view, its start first.
        view()->selectOffsets(endIndex, endIndex);
        // With equal offsets the selection is left empty and the cursor stays at startIndex.
        view()->selectOffsets(startIndex, startIndex);
    }

    QString attributes(int offset, int* startOffset, int* endOffset) const override
    {
        // No text attributes exist, so one attribute run covers the whole text.
        Q_UNUSED(offset);
        *startOffset = 0;
        *endOffset = characterCount();
        return {};
    }

private:
    // The factory only builds this class for PrintView objects, so the widget is a PrintView.
    PrintView* view() const { return static_cast<PrintView*>(widget()); }

    QString spanText(int from, int to, int* startOffset, int* endOffset) const
    {
        *startOffset = from;
        *endOffset = to;
        return text(from, to);
    }

    // The unit of text (character, word, line...) that holds `offset`, as
    // [start, end) offsets.  A line takes its line end with it; sentences
    // and paragraphs are lines, since the printed lines are not prose.
    std::pair<int, int> unitAt(int offset, QAccessible::TextBoundaryType type) const
    {
        const int count = characterCount();
        offset = std::clamp(offset, 0, count);
        if (count == 0)
            return {0, 0};
        if (type == QAccessible::NoBoundary)
            return {0, count};
        if (type == QAccessible::CharBoundary)
            return {std::min(offset, count - 1), std::min(offset, count - 1) + 1};

        const std::int64_t line = view()->lineAtOffset(std::min(offset, count - 1));
        const int lineStart = toInt(view()->textOffset(line, 0));
        const int lineLength = toInt(view()->lineLength(line));
        const int lineEnd = std::min(count, lineStart + lineLength + 1);
        if (type != QAccessible::WordBoundary)
            return {lineStart, lineEnd};

        // Words within the line; the line end is a unit of its own.
        const int column = offset - lineStart;
        // An offset on the line end gives that one character: offset 2 in "ab\ncd" gives [2,3).
        if (column >= lineLength)
            return {lineStart + lineLength, lineEnd};
        const QString lineText = view()->textRange(lineStart, lineStart + lineLength);
        QTextBoundaryFinder finder(QTextBoundaryFinder::Word, lineText);
        finder.setPosition(column);
        // QTextBoundaryFinder returns -1 when no boundary lies in that direction, so those results
        // are pinned to the line's start and end below.
        int from = finder.isAtBoundary() ? column : static_cast<int>(finder.toPreviousBoundary());
        finder.setPosition(column);
        int to = static_cast<int>(finder.toNextBoundary());
        if (from < 0)
            from = 0;
        if (to < 0)
            to = lineLength;
        return {lineStart + from, lineStart + to};
    }
};

QAccessibleInterface* printViewFactory(const QString& className, QObject* object)
{
    // The class name comes from the object's meta-object, which includes the namespace; for any
    // other object it returns nullptr, so Qt falls back to its other factories.
    if (className == QLatin1String("shell::PrintView") && object != nullptr && object->isWidgetType())
        return new PrintViewAccessible(static_cast<PrintView*>(object));
    return nullptr;
}

}  // namespace

void installPrintViewAccessibility()
{
    // The function-local static's initializer runs only once, so repeated calls never register the
    // factory twice.
    static const bool installed = [] {
        QAccessible::installFactory(printViewFactory);
        return true;
    }();
    Q_UNUSED(installed);
}

}  // namespace shell
