// A print target for tests of report sections: it keeps what a
// shell::Printer prints, line by line, without a file or a window.
#pragma once

#include "textsink.h"

#include <QString>
#include <QStringList>

namespace suitetest {

// The printed lines, read as UTF-8.  The last entry is the line being
// built: empty after a final line end.
class LineSink : public shell::TextSink {
public:
    QStringList lines{QString()};
    void write(std::string_view chars) override
    {
        lines.back() += QString::fromUtf8(chars.data(), qsizetype(chars.size()));
    }
    void endLine() override { lines << QString(); }
};

}  // namespace suitetest
