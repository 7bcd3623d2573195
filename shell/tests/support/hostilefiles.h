// Hostile input for the programs run as from a shell: a file's fields found
// as the suite's field reader finds them, the file cut after a line or with
// one field replaced, a fixed-seed sample of such variants, the signs of a
// report gone wrong (a side file left over, "inf" or "nan" printed), and
// many program runs going on at once, since a batch run costs mostly its
// start-up.  Qt Core and Qt Test only.
#pragma once

#include "testsupport.h"

#include <QByteArray>
#include <QDir>
#include <QDirIterator>
#include <QEventLoop>
#include <QList>
#include <QProcess>
#include <QRegularExpression>
#include <QString>
#include <QStringList>
#include <QThread>
#include <QTimer>

#include <algorithm>
#include <functional>
#include <memory>
#include <numeric>
#include <random>
#include <vector>


namespace suitetest {

// ------------------------------------------------------------ fields

// One field of a text: its line and place on the line (both from 1, as the
// field reader counts them in its messages) and its bytes [begin, end).
struct FieldSpan {
    int line;
    int field;
    qsizetype begin;
    qsizetype end;
    bool text;  // a quoted text, or a line read whole as a text
};

// The fields of `text` as shell::FieldReader splits them: blanks before a
// field passed over, a number running to a blank, comma or line end, a
// quoted text to its closing quote, then blanks and one comma as the
// separator; LF, CR LF and a lone CR end a line.  The lines in `textLines`
// are read whole as one text (a title).
inline QList<FieldSpan> fieldSpans(const QByteArray& text, const QList<int>& textLines = {})
{
    QList<FieldSpan> spans;
    const qsizetype n = text.size();
    qsizetype pos = text.startsWith("\xEF\xBB\xBF") ? 3 : 0;
    int line = 1;
    int onLine = 0;
    const auto blank = [&](qsizetype i) { return text[i] == ' ' || text[i] == '\t'; };
    const auto lineEnd = [&](qsizetype i) { return text[i] == '\n' || text[i] == '\r'; };
    while (pos < n) {
        if (blank(pos)) {
            ++pos;
            continue;
        }
        if (lineEnd(pos)) {
            pos += (text[pos] == '\r' && pos + 1 < n && text[pos + 1] == '\n') ? 2 : 1;
            ++line;
            onLine = 0;
            continue;
        }
        FieldSpan span{line, ++onLine, pos, pos, false};
        if (textLines.contains(line)) {
            while (pos < n && !lineEnd(pos)) {
                ++pos;
            }
            span.end = pos;
            while (span.end > span.begin && (text[span.end - 1] == ' ' || text[span.end - 1] == '\t')) {
                --span.end;
            }
            span.text = true;
            spans.append(span);
            continue;
        }
        if (text[pos] == '"') {
            ++pos;
            while (pos < n && text[pos] != '"' && !lineEnd(pos)) {
                ++pos;
            }
            if (pos < n && text[pos] == '"') {
                ++pos;
            }
            span.text = true;
        } else {
            while (pos < n && !blank(pos) && !lineEnd(pos) && text[pos] != ',') {
                ++pos;
            }
        }
        span.end = pos;
        spans.append(span);
        while (pos < n && blank(pos)) {
            ++pos;
        }
        if (pos < n && text[pos] == ',') {
            ++pos;
        }
    }
    return spans;
}

// Where each line of `text` ends, just after its line end (the last line
// may have none).
inline QList<qsizetype> lineEndOffsets(const QByteArray& text)
{
    QList<qsizetype> ends;
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text[i] == '\n' || (text[i] == '\r' && (i + 1 == text.size() || text[i + 1] != '\n'))) {
            ends.append(i + 1);
        }
    }
    if (ends.isEmpty() || ends.last() != text.size()) {
        ends.append(text.size());
    }
    return ends;
}

// `text` with the bytes of `span` replaced by `value`.
inline QByteArray withField(const QByteArray& text, const FieldSpan& span, const QByteArray& value)
{
    return text.left(span.begin) + value + text.mid(span.end);
}

// The same text in UTF-16, little or big endian, with or without its
// byte-order mark (what an editor saving "Unicode" writes).
inline QByteArray inUtf16(const QByteArray& text, bool bigEndian, bool mark)
{
    QByteArray out;
    const QString s = QString::fromUtf8(text);
    if (mark) {
        out += bigEndian ? QByteArray("\xFE\xFF") : QByteArray("\xFF\xFE");
    }
    for (QChar c : s) {
        const char high = static_cast<char>(c.unicode() >> 8);
        const char low = static_cast<char>(c.unicode() & 0xFF);
        out += bigEndian ? high : low;
        out += bigEndian ? low : high;
    }
    return out;
}

// `count` of the numbers 0 .. n-1, chosen with a fixed seed so that every
// run of the test tries the same ones, in ascending order; all of them when
// count >= n.
inline QList<int> fixedSample(int n, int count, unsigned seed)
{
    QList<int> all(n);
    std::iota(all.begin(), all.end(), 0);
    if (count >= n) {
        return all;
    }
    std::mt19937 random(seed);
    std::shuffle(all.begin(), all.end(), random);
    all.resize(count);
    std::sort(all.begin(), all.end());
    return all;
}

// ------------------------------------------------------------ reports

// A number written as infinite or not-a-number ("inf", "-INF", "nan",
// "Infinity"), as a token of its own, not inside a word.
inline bool hasNonFiniteNumber(const QByteArray& text)
{
    static const QRegularExpression token("(?<![A-Za-z0-9_])[-+]?(inf(inity)?|nan)(?![A-Za-z0-9_])",
                                          QRegularExpression::CaseInsensitiveOption);
    return token.match(QString::fromLatin1(text)).hasMatch();
}

// The hidden side files ".NAME.XXXXXXXX.part" a report is written through,
// anywhere under `dir`; none may be left once a program has ended.
inline QStringList sideFilesUnder(const QString& dir)
{
    QStringList found;
    QDirIterator it(dir, {".*.part"}, QDir::Files | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        found.append(it.next());
    }
    return found;
}

// ------------------------------------------------------------ runs

// One program run among many: what to start and, once it ended, what it
// left.  `code` is the exit code; a run that crashed, was stopped by a
// signal, did not start or timed out has `ended` false and says why in
// `failure`.
struct ProgramRun {
    QString exe;
    QStringList args;
    QString workDir;          // empty: the test's own
    QByteArray standardInput;  // written to the program's standard input, then closed
    QStringList environment;   // "NAME=value" added to the test's own environment

    bool ended = false;
    int code = -1;
    QString failure;
    QByteArray out;
    QByteArray err;
};

// Runs every one of `runs`, `atOnce` of them at a time, each stopped after
// `timeoutMs`.  Returns when all have ended.
inline void runConcurrently(const std::vector<ProgramRun*>& runs, int atOnce, int timeoutMs)
{
    QEventLoop loop;
    std::size_t next = 0;
    int running = 0;
    std::function<void()> startNext = [&] {
        while (running < atOnce && next < runs.size()) {
            ProgramRun* run = runs[next++];
            auto* process = new QProcess;
            auto* timer = new QTimer(process);
            timer->setSingleShot(true);
            if (!run->workDir.isEmpty()) {
                process->setWorkingDirectory(run->workDir);
            }
            if (!run->environment.isEmpty()) {
                QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
                for (const QString& entry : run->environment) {
                    environment.insert(entry.section('=', 0, 0), entry.section('=', 1));
                }
                process->setProcessEnvironment(environment);
            }
            ++running;
            // Shared by the three ways a run ends; only the first counts.
            auto state = std::make_shared<int>(0);  // 0 running, 1 ended, 2 being killed
            const auto finish = [&, run, process, timer, state](const QString& failure) {
                if (*state == 1) {
                    return;
                }
                *state = 1;
                timer->stop();
                run->out = process->readAllStandardOutput();
                run->err = process->readAllStandardError();
                run->failure = failure;
                run->ended = failure.isEmpty();
                run->code = failure.isEmpty() ? process->exitCode() : -1;
                process->deleteLater();
                --running;
                startNext();
                if (running == 0 && next == runs.size()) {
                    loop.quit();
                }
            };
            QObject::connect(process, &QProcess::finished, process,
                             [=](int, QProcess::ExitStatus status) {
                                 if (*state == 2) {
                                     return;
                                 }
                                 finish(status == QProcess::NormalExit ? QString()
                                                                       : "ended by a signal or a crash");
                             });
            QObject::connect(process, &QProcess::errorOccurred, process, [=](QProcess::ProcessError error) {
                if (error == QProcess::FailedToStart) {
                    finish("could not start: " + process->errorString());
                }
            });
            QObject::connect(timer, &QTimer::timeout, process, [=] {
                if (*state != 0) {
                    return;
                }
                *state = 2;
                process->kill();
                process->waitForFinished(5000);
                finish("still running after " + QString::number(timeoutMs) + " ms");
            });
            process->start(run->exe, run->args);
            timer->start(timeoutMs);
            if (!run->standardInput.isNull()) {
                process->write(run->standardInput);
            }
            process->closeWriteChannel();
        }
    };
    if (runs.empty()) {
        return;
    }
    startNext();
    if (running > 0) {
        loop.exec();
    }
}

// How many runs go at once: a few, so that the start-ups of several
// programs overlap without crowding a small machine.
inline int runsAtOnce()
{
    return std::clamp(QThread::idealThreadCount(), 2, 4);
}

}  // namespace suitetest
